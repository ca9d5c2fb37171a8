#pragma once

#include "common/Clock.h"
#include "common/FileOps.h"
#include "common/Result.h"
#include "store/BackupManifest.h"

namespace zvit {

// Makes a backup of a program folder's data: one zip file with every data file and the
// manifest, in a folder of the user's choice (made when missing). It is made under the
// data folder's shared lock, so that no copy of the program changes a file while it is
// read; written under a temporary name, read back and checked whole (BackupReader), and
// only then renamed to "zvit1df-<code>-<yyyymmdd-hhmmss>.zip". Any failure leaves no
// file of it behind. Gives the backup's path.
class BackupMaker {
public:
    static Result<fs::path> make(const fs::path& programFolder, const fs::path& into, BackupKind kind,
                                 const Clock& clock);
};

}  // namespace zvit
