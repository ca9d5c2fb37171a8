#pragma once

#include "common/Clock.h"
#include "common/FileOps.h"
#include "common/Result.h"

#include <optional>

namespace zvit {

class Settings;

// The backups the program makes without asking, in BACKUP_DIR, while AUTO_BACKUP is on:
// when it closes after data was saved, and before a command replaces or clears data
// wholesale. Each is followed by the rotation that keeps BACKUP_KEEP of them.
class AutomaticBackup {
public:
    // Makes one unless AUTO_BACKUP is off (then nothing, unless `evenWhenOff`: a restore
    // always keeps what it replaces). Gives its path, or nothing when none was due.
    static Result<std::optional<fs::path>> make(const fs::path& programFolder, const Settings& settings,
                                                const Clock& clock, bool evenWhenOff = false);

    // Whether closing the program should make one: AUTO_BACKUP is on and a data file of DB
    // was written after the newest backup in BACKUP_DIR (or there is none yet).
    static bool dueOnClose(const fs::path& programFolder, const Settings& settings);
};

}  // namespace zvit
