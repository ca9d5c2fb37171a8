#pragma once

#include "common/Clock.h"
#include "common/FileOps.h"
#include "common/Result.h"
#include "store/BackupManifest.h"

#include <string>
#include <string_view>
#include <vector>

namespace zvit {

class Settings;

// What of a program folder is the user's data, which a backup holds and a restore
// replaces: every table of DB with the archive 1DFData, Params.ini, the files of TMPL
// and Tmpl, Import.ini. Paths are relative to the program folder with '/' between parts.
// The lock file, temporary files and the version 1.x import's copies are not data.
namespace backup_content {

// The data files there are now, sorted.
std::vector<std::string> dataFiles(const fs::path& programFolder);

// Whether a backup may hold the path and a restore may write it: nothing outside those
// places, no folder above, no hidden or temporary name.
bool isDataPath(std::string_view relative);

// The organisation and the documents as the tables' bytes tell them; a table that
// cannot be read gives blank facts rather than no backup.
struct Facts {
    std::string orgCode;
    std::string orgName;
    int documents = 0;
    std::vector<BackupPeriod> periods;
};
Facts readFacts(std::string_view orgBytes, std::string_view cardBytes, const Clock& clock);
// The same from the program folder's files.
Facts readFacts(const fs::path& programFolder, const Clock& clock);

// BACKUP_DIR, a relative one under the program folder; Backup/ there when unset.
fs::path backupFolder(const Settings& settings, const fs::path& programFolder);

// "zvit1df-<code>-<yyyymmdd-hhmmss>.zip"; a code with characters no file name takes
// keeps its digits and letters only.
std::string backupFileName(const std::string& orgCode, const DateTime& made);
// Whether a file name is a backup's, of any organisation.
bool isBackupFileName(std::string_view name);

}  // namespace backup_content

}  // namespace zvit
