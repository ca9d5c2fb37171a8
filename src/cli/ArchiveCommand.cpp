/*
 * Lists the documents in the archive under the data folder's 1DFData, one tab-separated line per
 * entry: name, modification time, size, compressed size and CRC-32. Any arguments other than the
 * single word "list" print the usage and fail.
 */
#include "CliCommands.h"

#include "store/Archive.h"

namespace zvit {

int runArchive(CliContext& context, const CliArgs& args)
{
    if (args.size() != 1 || args[0] != "list")
        return context.fail("використання: archive list");
    const Archive archive(context.folder.dataFolder() / "1DFData", context.clock);
    const auto entries = archive.list();
    if (!entries)
        return context.fail(entries.error().message);
    for (const auto& e : *entries) {
        context.out << e.name << "\t" << formatDateTime(e.modified) << "\t" << e.size << "\t" << e.compressedSize
                    << "\t" << e.crc32 << "\n";
    }
    return 0;
}

}  // namespace zvit
