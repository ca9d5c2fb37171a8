/*
 * Makes the program's automatic backups and decides when closing calls for one. make checks the
 * setting, has BackupMaker write a backup into the configured folder and then has BackupCatalogue
 * trim the older automatic backups of the same organisation. dueOnClose compares the newest write
 * time of the data files under DB/ with the write times of the files in the backup folder whose
 * names count as backups.
 */
#include "store/AutomaticBackup.h"

#include "app/SettingKeys.h"
#include "app/Settings.h"
#include "store/BackupCatalogue.h"
#include "store/BackupContent.h"
#include "store/BackupMaker.h"
#include "store/BackupReader.h"

namespace zvit {

Result<std::optional<fs::path>> AutomaticBackup::make(const fs::path& programFolder, const Settings& settings,
                                                      const Clock& clock, bool evenWhenOff)
{
    // The setting counts as on when it has never been saved.
    if (!evenWhenOff && !settings.readBool(keys::AutoBackup, true))
        return std::optional<fs::path>();
    const fs::path folder = backup_content::backupFolder(settings, programFolder);
    auto made = BackupMaker::make(programFolder, folder, BackupKind::Automatic, clock);
    if (!made)
        return made.error();
    // Rotation needs the manifest's organisation code, and its result is ignored, so a failed
    // rotation never fails a backup that was made.
    if (auto manifest = BackupReader::readManifest(*made))
        (void)BackupCatalogue::removeOldAutomatic(folder, manifest->orgCode,
                                                  settings.readInt(keys::BackupKeep, 10));
    return std::optional<fs::path>(*made);
}

bool AutomaticBackup::dueOnClose(const fs::path& programFolder, const Settings& settings)
{
    if (!settings.readBool(keys::AutoBackup, true))
        return false;
    std::error_code ec;
    std::optional<fs::file_time_type> newestData;
    for (const std::string& relative : backup_content::dataFiles(programFolder)) {
        // Only data files whose relative path starts with DB/ count.
        if (relative.rfind("DB/", 0) != 0)
            continue;
        const auto written = fs::last_write_time(programFolder / relative, ec);
        if (!ec && (!newestData || written > *newestData))
            newestData = written;
    }
    // With no DB/ file whose time could be read, there is nothing to back up.
    if (!newestData)
        return false;
    const fs::path folder = backup_content::backupFolder(settings, programFolder);
    // A missing or unreadable backup folder ends the loop at once, so a backup is due.
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        std::error_code timeError;
        // Any backup file at least as new as the newest data file means the data is already kept.
        if (backup_content::isBackupFileName(it->path().filename().string()) &&
            fs::last_write_time(it->path(), timeError) >= *newestData && !timeError)
            return false;
    }
    return true;
}

}  // namespace zvit
