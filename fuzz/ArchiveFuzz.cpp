// libFuzzer target: any bytes as the document archive. Its entries are listed, read into
// tables in memory and taken out as files; then one entry is added in a commit, which
// reads the old archive as it writes the new. A damaged archive or entry is refused with
// an error value; a commit that succeeds keeps every entry there was and adds its own.
#include "FuzzSupport.h"
#include "store/Archive.h"
#include "store/DbfTable.h"

#include <algorithm>

using namespace zvit;

namespace {

constexpr std::size_t kEntriesRead = 16;

void readArchive(const fs::path& folder)
{
    Archive archive(folder / "1DFData", fuzz::fuzzClock());
    const auto entries = archive.list();
    if (!entries)
        return;
    for (std::size_t i = 0; i < entries->size() && i < kEntriesRead; ++i) {
        const ArchiveEntry& entry = (*entries)[i];
        ArchiveEntry seen;
        if (auto table = archive.readTable(entry.name, fuzz::fuzzClock(), &seen); table) {
            if (seen.name != entry.name)
                fuzz::fail("a table read from another entry than asked");
            fuzz::readWholeTable(std::shared_ptr<DbfTable>(std::move(*table)));
        }
        (void)archive.extract(entry.name, folder / "entry.dbf");
    }
    (void)archive.extract("1.dbf", folder / "entry.dbf");
    (void)archive.snapshot();

    const Status added = archive.edit([](ArchiveEdit& edit) { return edit.addContents("probe", "probe.1", 6); });
    if (!added)
        return;
    const auto after = archive.list();
    if (!after)
        fuzz::fail("an archive just written does not list");
    std::vector<std::string> before, now;
    for (const ArchiveEntry& e : *entries) {
        if (e.name != "probe.1")
            before.push_back(e.name);
    }
    for (const ArchiveEntry& e : *after) {
        if (e.name != "probe.1")
            now.push_back(e.name);
    }
    std::sort(before.begin(), before.end());
    std::sort(now.begin(), now.end());
    if (before != now || after->size() != now.size() + 1)
        fuzz::fail("a commit lost an entry or did not add its own");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const fs::path folder = fuzz::scratchFolder() / "archive";
    fuzz::removeFolder(folder);
    fs::create_directories(folder);
    if (fuzz::writeBytes(folder / "1DFData", fuzz::asText(data, size)))
        readArchive(folder);
    fuzz::removeFolder(folder);
    return 0;
}
