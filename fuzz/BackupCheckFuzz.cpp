// libFuzzer target: a backup file, checked whole as a restore checks it while preparing its
// files. An input that starts as a zip does ("PK") is the backup's bytes; any other is a
// recipe the target zips first, so that the check's own rules are reached past the CRCs:
// the manifest's text, then each entry as its path, a line break and its bytes, split at
// the lines "--part--". What is no backup, or a damaged one, is refused with an error
// value; a backup that passes has put every file its manifest lists, of its size, where
// data may live, and nowhere else.
#include "FuzzSupport.h"
#include "store/BackupContent.h"
#include "store/BackupManifest.h"
#include "store/BackupReader.h"

#include <system_error>
#include <zip.h>

using namespace zvit;

namespace {

constexpr std::size_t kMostEntries = 8;

// Zips the recipe's entries, the manifest first; false when libzip refuses one.
bool zipRecipe(const fs::path& backup, std::string_view recipe)
{
    const auto parts = fuzz::splitParts(recipe, kMostEntries + 1);
    int code = 0;
    zip_t* zip = zip_open(backup.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &code);
    if (!zip)
        return false;
    bool added = true;
    for (std::size_t i = 0; i < parts.size() && added; ++i) {
        std::string_view name = BackupManifest::kEntryName, bytes = parts[i];
        if (i > 0) {
            const auto nl = bytes.find('\n');
            if (nl == std::string_view::npos)
                continue;
            name = bytes.substr(0, nl);
            bytes.remove_prefix(nl + 1);
        }
        zip_source_t* source = zip_source_buffer(zip, bytes.data(), bytes.size(), 0);
        added = source && zip_file_add(zip, std::string(name).c_str(), source, ZIP_FL_ENC_UTF_8) >= 0;
        if (source && !added)
            zip_source_free(source);
    }
    if (!added) {
        zip_discard(zip);
        return false;
    }
    return zip_close(zip) == 0;
}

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
    const std::string_view input = fuzz::asText(data, size);
    const bool made = input.substr(0, 2) == "PK" ? fuzz::writeBytes(backup, input) : zipRecipe(backup, input);
    if (made)
        checkBackup(folder, backup);
    fuzz::removeFolder(folder);
    return 0;
}
