#include "documents/RowsFiles.h"

#include "app/SettingKeys.h"
#include "documents/DocumentVersions.h"
#include "store/Archive.h"

#include <system_error>

namespace zvit {

RowsFiles::RowsFiles(fs::path dataFolder, const Settings& settings, const Clock& clock, Prompter& prompter)
    : m_dataFolder(std::move(dataFolder)), m_settings(settings), m_clock(clock), m_prompter(prompter)
{
}

std::string RowsFiles::entryName(int docId)
{
    return std::to_string(docId) + ".dbf";
}

fs::path RowsFiles::rowsFile(int docId) const
{
    return m_dataFolder / entryName(docId);
}

fs::path RowsFiles::archivePath() const
{
    return m_dataFolder / "1DFData";
}

fs::path RowsFiles::emptyDocument() const
{
    return m_dataFolder / "EmptyDoc.dbf";
}

Status RowsFiles::CreateRowsFile(int docId)
{
    Status copied = copyFileReplacing(emptyDocument(), rowsFile(docId));
    // Only a full disk is told to the user here; the caller's open of the file reports the rest.
    if (!copied && copied.error().code == ErrorCode::DiskFull)
        m_prompter.inform(Message::error("Недостатньо місця на диску."));
    return copied;
}

Status RowsFiles::StoreRowsFile(int docId, bool deleteAfter)
{
    const fs::path loose = rowsFile(docId);
    std::error_code ec;
    if (!fs::exists(loose, ec))
        return {};

    const bool keepVersion = m_settings.readBool(keys::SaveVersions, true);
    const int level = packLevel(m_settings);
    Archive archive(archivePath(), m_clock);
    Status stored = archive.edit([&](ArchiveEdit& edit) -> Status {
        if (keepVersion) {
            Status kept = DocumentVersions(docId).keep(edit);
            if (!kept)
                return kept;
        }
        return edit.add(loose, entryName(docId), level);
    });
    if (!stored || !deleteAfter)
        return stored;
    return removeFileIfExists(loose);
}

Status RowsFiles::takeOut(int docId)
{
    if (auto s = ExtractRowsFile(docId); !s)
        return s;
    std::error_code ec;
    if (!fs::exists(rowsFile(docId), ec))
        return makeError(ErrorCode::NotFound,
                         "Не знайдено файл DB\\" + std::to_string(docId) + ".dbf, що містить дані документа");
    return {};
}

Status RowsFiles::ExtractRowsFile(int docId)
{
    Archive archive(archivePath(), m_clock);
    Status extracted = archive.extract(entryName(docId), rowsFile(docId));
    if (!extracted && extracted.error().code == ErrorCode::NotFound)
        return {};
    return extracted;
}

Status RowsFiles::RemoveRowsFile(int docId)
{
    Archive archive(archivePath(), m_clock);
    Status removed = archive.remove(entryName(docId));
    if (!removed && removed.error().code == ErrorCode::NotFound)
        return {};
    return removed;
}

} // namespace zvit
