#pragma once

#include "common/FileOps.h"
#include "common/Result.h"

#include <functional>
#include <string>
#include <vector>

namespace zvit {

// How a restore replaces a program folder's data all or nothing. The restored files are
// prepared in a work folder beside the data (".zvit1df-restore/new" in the program
// folder, the same disk, so every move is one rename). Then the journal is written
// whole; it lists the files moved in and the current files moved out. Every file is
// then moved by renames alone: the current one to ".zvit1df-restore/old", the restored
// one into its place. Each move is a rename, so whatever moment a kill comes at, every
// file is in one of a few states that the journal and the two folders tell apart, and
// the moves can be carried on forward (the restored data) or back (the former data).
//
// Without a journal the work folder is only prepared files: nothing of the data has
// moved. The journal goes once every file has moved, and the work folder after it.
// finishInterrupted, run when the data folder's lock is first had, finishes what a
// killed restore left: forward when the journal says so, back when a failed restore was
// putting the former data back.
class RestoreJournal {
public:
    enum class Direction { Forward, Back };

    struct Plan {
        std::vector<std::string> in;   // restored files, relative to the program folder
        std::vector<std::string> out;  // current files the backup does not have
    };

    static fs::path workFolder(const fs::path& programFolder);
    static fs::path preparedFolder(const fs::path& programFolder) { return workFolder(programFolder) / "new"; }
    static fs::path formerFolder(const fs::path& programFolder) { return workFolder(programFolder) / "old"; }
    static fs::path journalFile(const fs::path& programFolder) { return workFolder(programFolder) / "journal"; }

    // Written whole (temporary name, flushed, renamed), the folder's entry flushed too.
    static Status write(const fs::path& programFolder, const Plan& plan, Direction direction);
    static Result<std::pair<Plan, Direction>> read(const fs::path& programFolder);

    // Carries every move of the plan on in the direction, from whatever state the files
    // are in. `beforeMove` is asked before each rename (tests stop or fail there); its
    // error stops the roll at once.
    static Status roll(const fs::path& programFolder, const Plan& plan, Direction direction,
                       const std::function<Status()>& beforeMove = {});

    // Removes the journal, then the work folder, each step flushed to the disk.
    static Status finish(const fs::path& programFolder);

    // What an interrupted restore left, finished forward or back and tidied away; nothing
    // when there was no restore. The caller holds the data folder's lock exclusively.
    static Status finishInterrupted(const fs::path& programFolder);
};

}  // namespace zvit
