#pragma once

#include "common/Clock.h"
#include "common/FileOps.h"
#include "common/Result.h"
#include "store/BackupManifest.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace zvit {

// One backup file of a folder as the list shows it.
struct BackupListing {
    fs::path file;
    std::uint64_t size = 0;
    std::optional<BackupManifest> manifest;  // when it could be read
    bool passes = false;                     // the whole check
    std::string problem;                     // what the check found, when it failed
};

// The backups kept in a folder: the list, and the rotation of the automatic ones.
class BackupCatalogue {
public:
    // Every "zvit1df-*.zip" of the folder, checked whole, the newest first.
    static std::vector<BackupListing> list(const fs::path& folder, const Clock& clock);

    // Removes the automatic backups of the organisation beyond the `keep` newest (at least
    // one is kept). Backups the user made, and files whose manifest does not say they are
    // automatic, are never removed. Gives what was removed.
    static std::vector<fs::path> removeOldAutomatic(const fs::path& folder, const std::string& orgCode,
                                                    long long keep);
};

}  // namespace zvit
