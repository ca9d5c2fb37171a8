// libFuzzer target: any bytes as a backup file, checked whole as a restore checks it while
// preparing its files. What is no backup, or a damaged one, is refused with an error value;
// a backup that passes has put every file its manifest lists, of its size, where data may
// live, and nowhere else.
#include "FuzzSupport.h"
#include "store/BackupContent.h"
#include "store/BackupReader.h"

#include <system_error>

using namespace zvit;

namespace {

void checkBackup(const fs::path& folder, const fs::path& backup)
{
    (void)BackupReader::readManifest(backup);
    const fs::path prepared = folder / "new";
    fs::create_directories(prepared);
    const auto manifest = BackupReader::check(backup, fuzz::fuzzClock(), prepared);
    if (!manifest)
        return;
    std::size_t files = 0;
    for (const BackupFile& file : manifest->files) {
        if (!backup_content::isDataPath(file.path))
            fuzz::fail("a backup passed with a file where no data lives");
        std::error_code ec;
        const auto size = fs::file_size(prepared / file.path, ec);
        if (ec || size != file.size)
            fuzz::fail("a backup passed without a file of its manifest, or of another size");
    }
    for (const auto& entry : fs::recursive_directory_iterator(prepared)) {
        if (entry.is_regular_file())
            ++files;
    }
    if (files != manifest->files.size())
        fuzz::fail("a backup passed that put files its manifest does not list");
    (void)backup_content::readFacts(prepared, fuzz::fuzzClock());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const fs::path folder = fuzz::scratchFolder() / "backup";
    fuzz::removeFolder(folder);
    fs::create_directories(folder);
    const fs::path backup = folder / "zvit1df-12345678-20111014-100000.zip";
    if (fuzz::writeBytes(backup, fuzz::asText(data, size)))
        checkBackup(folder, backup);
    fuzz::removeFolder(folder);
    return 0;
}
