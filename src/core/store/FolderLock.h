#pragma once

#include "common/FileOps.h"
#include "common/Result.h"

#include <chrono>

namespace zvit {

class DbfTable;

// The lock of a data folder DB: flock(2) on the file DB/zvit1df.lock, so that two copies
// of the program (two windows, a window and the command line, two command lines) never
// change the folder at the same time.
//
// Every change of the folder holds it exclusively for its whole duration: a save, a new,
// copied, imported or deleted document, a version made current, an export's write-back,
// a record of the registry, the organisation, the persons or the inspections. A reader
// that must see one consistent state (a listing of the archive, a command that only
// prints) holds it shared. Settings (Params.ini) are not under it.
//
// Adopting it is one line at the entry of an operation, before it reads anything it
// decides on:
//
//     auto lock = FolderLock::exclusive(dataFolder);
//     if (!lock)
//         return lock.error();
//
// The lock is released when the object goes. Within one process it is re-entrant: an
// operation called inside another's lock shares it, and a shared holder asking for it
// exclusively is raised for as long as the inner holder lives. A program that cannot get
// it waits, up to kWait; then it gives ErrorCode::Busy with a message naming the folder,
// having changed nothing.
//
// Tables of the folder open in this process (their DbfTable) are read again from the disk
// when the lock is taken after another program has held it exclusively, so a record
// appended or changed there is never overwritten from a stale memory. The first time a
// process gets the lock with no other program holding it, it removes the temporary files
// that crashed runs left in the folder and in the program folder above it.
class FolderLock {
public:
    enum class Mode { Shared, Exclusive };
    static constexpr std::chrono::milliseconds kWait{5000};

    static Result<FolderLock> exclusive(const fs::path& dataFolder, std::chrono::milliseconds wait = kWait);
    static Result<FolderLock> shared(const fs::path& dataFolder, std::chrono::milliseconds wait = kWait);

    FolderLock(FolderLock&& other) noexcept;
    FolderLock& operator=(FolderLock&& other) noexcept;
    FolderLock(const FolderLock&) = delete;
    FolderLock& operator=(const FolderLock&) = delete;
    ~FolderLock();

    // The lock file of a data folder.
    static fs::path lockFile(const fs::path& dataFolder);

    // Every DbfTable tells the lock that it is open, and that it goes, so that taking the
    // lock can read again the tables another program has changed meanwhile.
    static void tableOpened(DbfTable& table);
    static void tableClosed(DbfTable& table);
    // Whether this process has the file open as a table.
    static bool tableOpenHere(const fs::path& file);

private:
    FolderLock(fs::path folder, Mode mode, bool raised) : m_folder(std::move(folder)), m_mode(mode), m_raised(raised) {}
    static Result<FolderLock> take(const fs::path& dataFolder, Mode mode, std::chrono::milliseconds wait);
    void release();

    fs::path m_folder;  // canonical; empty once released or moved from
    Mode m_mode = Mode::Shared;
    bool m_raised = false;  // this holder raised a shared lock to an exclusive one
};

}  // namespace zvit
