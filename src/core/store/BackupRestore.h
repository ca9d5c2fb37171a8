#pragma once

#include "common/Clock.h"
#include "common/FileOps.h"
#include "common/Prompter.h"
#include "common/Result.h"
#include "store/BackupContent.h"
#include "store/BackupManifest.h"

#include <functional>
#include <optional>

namespace zvit {

class Settings;

struct RestoreOutcome {
    BackupManifest manifest;
    fs::path formerState;  // the automatic backup of the data the restore replaced
};

// Puts a backup's data in place of the program folder's, all or nothing, under the data
// folder's exclusive lock: the backup is checked whole and its files prepared beside the
// folder first (a damaged or foreign file is refused, nothing changed); the user is asked
// (naming both organisations when the backup is another's); the current data is backed up;
// then the files are moved in through RestoreJournal, so that a failure puts the former
// data back and a kill leaves what the next start finishes.
//
// Tables of the data folder must not be open in this process (the window lets go of its
// own first): that is refused with ErrorCode::Busy, nothing changed.
class BackupRestore {
public:
    BackupRestore(fs::path programFolder, const Settings& settings, const Clock& clock, Prompter& prompter);

    // For tests: asked before each step that changes a file (numbered from 0). Fail makes
    // the step fail as a full disk would; Stop leaves the restore there untidied, as a
    // kill would (the next start finishes it).
    enum class Fault { None, Fail, Stop };
    void setFault(std::function<Fault(int step)> fault) { m_fault = std::move(fault); }

    Result<RestoreOutcome> run(const fs::path& backup);

    // The question before the data is replaced.
    static Message question(const fs::path& backup, const BackupManifest& manifest,
                            const backup_content::Facts& current);

private:
    Status faultAt();
    Result<RestoreOutcome> replace(const fs::path& backup, const BackupManifest& manifest);

    fs::path m_root;
    const Settings& m_settings;
    const Clock& m_clock;
    Prompter& m_prompter;
    std::function<Fault(int)> m_fault;
    int m_step = 0;
    bool m_stopped = false;
};

}  // namespace zvit
