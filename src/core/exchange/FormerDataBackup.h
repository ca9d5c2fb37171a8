#pragma once

#include "common/DateTime.h"
#include "common/FileOps.h"
#include "common/Result.h"

#include <string>
#include <vector>

namespace zvit {

// The state of the data folder that an import is about to replace, kept before its first
// change: the document archive copied to "<stamp>.tmp" and the tables to be replaced
// copied into the folder "<stamp>", both in the data folder, where the stamp is the
// moment as "ddmmyyhhnnss". The copies are the user's: nothing here ever removes them
// once they are whole.
//
// Failures come back as values; a copy that cannot be made leaves nothing of itself.
class FormerDataBackup {
public:
    static std::string stamp(const DateTime& at);

    // Copies the archive (when there is one) and those of the named tables that exist. A
    // file or folder that already has the backup's name is never replaced: that gives
    // ErrorCode::Busy and nothing is made.
    static Result<FormerDataBackup> make(const fs::path& dataFolder, const fs::path& archive,
                                         const std::vector<std::string>& tables, const DateTime& at);

    // Empty when there was no archive to copy.
    const fs::path& archiveCopy() const { return m_archiveCopy; }
    const fs::path& tablesFolder() const { return m_tablesFolder; }

    // Puts the former archive back over the current one, or removes the archive when there
    // was none before.
    Status restoreArchive() const;
    // Puts a former table back, or removes it when it was not there before.
    Status restoreTable(const std::string& name) const;

private:
    fs::path m_dataFolder;
    fs::path m_archive;
    fs::path m_archiveCopy;
    fs::path m_tablesFolder;
};

}  // namespace zvit
