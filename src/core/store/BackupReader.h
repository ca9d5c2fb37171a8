#pragma once

#include "common/Clock.h"
#include "common/FileOps.h"
#include "common/Result.h"
#include "store/BackupManifest.h"

#include <optional>

namespace zvit {

// Reads a backup file and checks it whole: the manifest is there and of this format;
// the backup holds exactly the files it lists, each only where data may live, each of the
// size and CRC-32 it gives (counted here, and checked by the zip library as it inflates);
// every table opens; the document archive opens and every entry of it reads with its
// CRC. A file that is no zip or no backup of this program gives ErrorCode::Unsupported,
// a damaged or lying one ErrorCode::Damaged, each naming the backup and what is wrong.
class BackupReader {
public:
    // When `extractInto` is given, every file is also written there under its relative
    // path and flushed to the disk (a restore's prepared files); on a failure what was
    // written there is left for the caller to remove.
    static Result<BackupManifest> check(const fs::path& backup, const Clock& clock,
                                        const std::optional<fs::path>& extractInto = std::nullopt);

    // The manifest alone, without checking the files (for telling automatic backups apart).
    static Result<BackupManifest> readManifest(const fs::path& backup);
};

}  // namespace zvit
