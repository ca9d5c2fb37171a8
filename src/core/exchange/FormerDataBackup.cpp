/*
 * Copies the archive and the tables an import will replace before it starts, and restores them
 * afterwards. A restore tells that a file was not there before by the absence of its copy, so make
 * records the archive copy only once it has succeeded and copies only the tables that exist.
 */
#include "exchange/FormerDataBackup.h"

#include <cstdio>
#include <system_error>

namespace zvit {

namespace {

// symlink_status looks at a link itself, so a dangling link still counts as a taken name.
bool present(const fs::path& path)
{
    std::error_code ec;
    return fs::exists(fs::symlink_status(path, ec));
}

}  // namespace

std::string FormerDataBackup::stamp(const DateTime& at)
{
    char text[40];
    // Each part is taken modulo 100 and zero-padded, so 5 gives "05" and 123 gives "23".
    std::snprintf(text, sizeof text, "%02d%02d%02d%02d%02d%02d", at.date.day % 100, at.date.month % 100,
                  at.date.year % 100, at.hour % 100, at.minute % 100, at.second % 100);
    return text;
}

Result<FormerDataBackup> FormerDataBackup::make(const fs::path& dataFolder, const fs::path& archive,
                                                const std::vector<std::string>& tables, const DateTime& at)
{
    FormerDataBackup backup;
    backup.m_dataFolder = dataFolder;
    backup.m_archive = archive;
    const std::string name = stamp(at);
    const fs::path archiveCopy = dataFolder / (name + ".tmp");
    backup.m_tablesFolder = dataFolder / name;
    for (const fs::path& taken : {archiveCopy, backup.m_tablesFolder}) {
        if (present(taken))
            return makeError(ErrorCode::Busy, "Резервна копія " + displayPath(taken) +
                                                  " вже існує. Повторіть імпорт за кілька секунд.");
    }
    std::error_code ec;
    if (!fs::create_directory(backup.m_tablesFolder, ec))
        return ioError(ec.value(), "Не вдалося створити теку", backup.m_tablesFolder);

    Status copied;
    if (present(archive)) {
        copied = copyFileReplacing(archive, archiveCopy);
        if (copied)
            backup.m_archiveCopy = archiveCopy;
    }
    for (const std::string& table : tables) {
        // Once a copy has failed, no further tables are tried.
        if (copied && present(dataFolder / table))
            copied = copyFileReplacing(dataFolder / table, backup.m_tablesFolder / table);
    }
    if (copied)
        copied = syncFile(backup.m_tablesFolder);
    if (!copied) {
        // Nothing has changed yet, so a backup that could not be made whole is no backup.
        (void)removeFileIfExists(archiveCopy);
        // With an error code, remove_all reports through ec instead of throwing, so the copy
        // failure is the one returned.
        fs::remove_all(backup.m_tablesFolder, ec);
        return copied.error();
    }
    return backup;
}

Status FormerDataBackup::restoreArchive() const
{
    if (m_archiveCopy.empty())
        return removeFileIfExists(m_archive);
    return copyFileReplacing(m_archiveCopy, m_archive);
}

Status FormerDataBackup::restoreTable(const std::string& name) const
{
    const fs::path copy = m_tablesFolder / name;
    if (!present(copy))
        return removeFileIfExists(m_dataFolder / name);
    return copyFileReplacing(copy, m_dataFolder / name);
}

}  // namespace zvit
