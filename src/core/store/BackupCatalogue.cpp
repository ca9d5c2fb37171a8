/*
 * Lists and trims the backups in a folder. backupFiles finds the regular files whose names count
 * as backups; list reads each one's manifest and runs the reader's full check, then sorts newest
 * first, while removeOldAutomatic keeps only the newest automatic backups of one organisation and
 * deletes the rest.
 */
#include "store/BackupCatalogue.h"

#include "store/BackupContent.h"
#include "store/BackupReader.h"

#include <algorithm>
#include <tuple>

namespace zvit {

namespace {

std::vector<fs::path> backupFiles(const fs::path& folder)
{
    std::vector<fs::path> files;
    std::error_code ec;
    // A folder that cannot be read yields no files rather than an error.
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        std::error_code kindError;
        if (backup_content::isBackupFileName(it->path().filename().string()) && it->is_regular_file(kindError))
            files.push_back(it->path());
    }
    return files;
}

}  // namespace

std::vector<BackupListing> BackupCatalogue::list(const fs::path& folder, const Clock& clock)
{
    std::vector<BackupListing> listed;
    for (const fs::path& file : backupFiles(folder)) {
        BackupListing item;
        item.file = file;
        std::error_code ec;
        item.size = fs::file_size(file, ec);
        if (auto manifest = BackupReader::readManifest(file))
            item.manifest = std::move(*manifest);
        // Every listed backup is checked in full, so its listing also says whether it would pass a
        // restore check and why not.
        auto checked = BackupReader::check(file, clock);
        item.passes = checked.ok();
        if (!checked)
            item.problem = checked.error().message;
        listed.push_back(std::move(item));
    }
    // Newest first; a backup without a readable manifest by its name, after those with one.
    std::sort(listed.begin(), listed.end(), [](const BackupListing& a, const BackupListing& b) {
        const bool aKnown = a.manifest.has_value(), bKnown = b.manifest.has_value();
        if (aKnown != bKnown)
            return aKnown;
        if (aKnown && a.manifest->made != b.manifest->made)
            return a.manifest->made > b.manifest->made;
        return a.file.filename() > b.file.filename();
    });
    return listed;
}

std::vector<fs::path> BackupCatalogue::removeOldAutomatic(const fs::path& folder, const std::string& orgCode,
                                                          long long keep)
{
    std::vector<std::pair<DateTime, fs::path>> automatic;
    for (const fs::path& file : backupFiles(folder)) {
        auto manifest = BackupReader::readManifest(file);
        if (manifest && manifest->kind == BackupKind::Automatic && manifest->orgCode == orgCode)
            automatic.emplace_back(manifest->made, file);
    }
    // Newest first; equal times fall back to the path in descending order, so the order is always
    // the same.
    std::sort(automatic.begin(), automatic.end(), [](const auto& a, const auto& b) {
        return std::tie(a.first, a.second) > std::tie(b.first, b.second);
    });
    // At least one is always kept: keep 0 or a negative value counts as 1.
    const auto kept = static_cast<std::size_t>(std::max<long long>(keep, 1));
    std::vector<fs::path> removed;
    // With keep 10 and 13 automatic backups, the three oldest (positions 10 to 12) are removed;
    // only those reported as removed are returned.
    for (std::size_t i = kept; i < automatic.size(); ++i) {
        if (removeFileIfExists(automatic[i].second))
            removed.push_back(automatic[i].second);
    }
    return removed;
}

}  // namespace zvit
