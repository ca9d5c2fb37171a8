/*
 * Moves each document's rows table between a loose file in the data folder and an archive entry of
 * the same name, and keeps in m_seen, per document, the archive entry it last took out or stored.
 * Extraction and readRows record that entry. Each store compares it with the entry its commit
 * finds and asks the user before replacing one that changed meanwhile. noteStored then re-reads
 * the archive, so the next store compares against what was just written. Removals drop the
 * document from m_seen, so no stale entry can prompt a question.
 */
#include "documents/RowsFiles.h"

#include "app/SettingKeys.h"
#include "documents/DocumentVersions.h"
#include "store/Archive.h"
#include "store/DbfTable.h"
#include "store/FolderLock.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <system_error>
#include <unistd.h>

namespace zvit {

namespace {

// Whether a loose rows file is open in another program (every open table holds a flock on
// its file); a file this process has open itself cannot be told apart and is taken as free.
bool openElsewhere(const fs::path& file)
{
    // flock locks belong to each open file description, so a fresh open of a file this process
    // already holds locked would also find it busy; such files are answered as free before any
    // attempt.
    if (FolderLock::tableOpenHere(file))
        return false;
    const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
    // A file that cannot be opened, an absent one for instance, counts as not held, and extraction
    // goes on to write it.
    if (fd < 0)
        return false;
    // Only EWOULDBLOCK means another holder; any other flock failure counts as free. When the lock
    // is obtained, closing the descriptor releases it at once.
    const bool held = ::flock(fd, LOCK_EX | LOCK_NB) != 0 && errno == EWOULDBLOCK;
    ::close(fd);
    return held;
}

// Both absent counts as the same. One present and one absent differ. Two present entries match
// only when CRC, size and modification time all agree.
bool sameEntry(const std::optional<ArchiveEntry>& a, const std::optional<ArchiveEntry>& b)
{
    if (!a || !b)
        return a.has_value() == b.has_value();
    return a->crc32 == b->crc32 && a->size == b->size && a->modified == b->modified;
}

// Removes, inside a commit, every entry of the program's that belongs to one of the documents.
Status removeEntriesOf(ArchiveEdit& edit, const std::set<int>& docIds)
{
    // Names that ownerOf gives no document, or a document outside the set, are left; the first
    // failed removal is returned and ends the commit with that error.
    for (const std::string& name : edit.names()) {
        const auto owner = DocumentVersions::ownerOf(name);
        if (!owner || !docIds.count(*owner))
            continue;
        if (auto s = edit.remove(name); !s)
            return s;
    }
    return {};
}

}  // namespace

RowsFiles::RowsFiles(fs::path dataFolder, const Settings& settings, const Clock& clock, Prompter& prompter)
    : m_dataFolder(std::move(dataFolder)), m_settings(settings), m_clock(clock), m_prompter(prompter)
{
}

// Document 42 gives "42.dbf", which is both the loose file's name and the archive entry's name.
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
    // Any existing loose file of the document is overwritten with the empty template.
    Status copied = copyFileReplacing(emptyDocument(), rowsFile(docId));
    // Only a full disk is told to the user here; the caller's open of the file reports the rest.
    if (!copied && copied.error().code == ErrorCode::DiskFull)
        m_prompter.inform(Message::error("Недостатньо місця на диску."));
    return copied;
}

Status RowsFiles::StoreRowsFile(int docId, bool deleteAfter)
{
    return storeFrom(docId, rowsFile(docId), deleteAfter);
}

Status RowsFiles::confirmReplacing(int docId, const std::optional<ArchiveEntry>& current)
{
    // Only rows another program stored would be lost; an entry gone meanwhile loses nothing.
    const auto seen = m_seen.find(docId);
    // No question when this object never took out or stored the document, when the commit finds no
    // entry, or when the entry found matches the one remembered.
    if (seen == m_seen.end() || !current || sameEntry(seen->second, current))
        return {};
    const Message question = Message::question(
        "Збереження даних",
        "Документ " + std::to_string(docId) + " (запис " + entryName(docId) + " архіву " +
            displayPath(archivePath()) +
            ") було збережено іншою програмою після того, як його відкрили тут.\n\nЗамінити збережене там "
            "даними, які відкрито тут?",
        {Button::Yes, Button::No}, Button::No);
    // Any answer but Yes, the default No included, yields Cancelled, which fails the commit so
    // nothing is stored.
    if (m_prompter.ask(question) == Button::Yes)
        return {};
    return makeError(ErrorCode::Cancelled, "Документ " + std::to_string(docId) +
                                               " не збережено: його вже збережено іншою програмою.");
}

void RowsFiles::noteStored(int docId)
{
    // What the commit wrote is what the next store of this document must find.
    const auto entries = Archive(archivePath(), m_clock).list();
    // When the archive cannot be listed, the memory is dropped; the next store then asks nothing,
    // as for a document never seen.
    if (!entries) {
        m_seen.erase(docId);
        return;
    }
    std::optional<ArchiveEntry> current;
    // Only an entry whose name equals entryName ignoring letter case is taken. When none matches,
    // "none" is remembered, so a later store that finds an entry made by someone else asks first.
    for (const ArchiveEntry& e : *entries) {
        if (DocumentVersions(docId).owns(e.name) && e.name.size() == entryName(docId).size() &&
            std::equal(e.name.begin(), e.name.end(), entryName(docId).begin(), [](char a, char b) {
                return std::tolower(static_cast<unsigned char>(a)) == std::tolower(static_cast<unsigned char>(b));
            }))
            current = e;
    }
    m_seen[docId] = current;
}

Status RowsFiles::storeFrom(int docId, const fs::path& loose, bool deleteAfter)
{
    // The lock comes before the existence test, so the loose file and the archive are checked and
    // changed under one hold.
    auto lock = FolderLock::exclusive(m_dataFolder);
    if (!lock)
        return lock.error();
    std::error_code ec;
    // No loose file is success: the archive and m_seen stay as they were.
    if (!fs::exists(loose, ec))
        return {};

    // SaveVersions is read at each store and counts as on when unset.
    const bool keepVersion = m_settings.readBool(keys::SaveVersions, true);
    const int level = packLevel(m_settings);
    Archive archive(archivePath(), m_clock);
    Status stored = archive.edit([&](ArchiveEdit& edit) -> Status {
        // The comparison runs inside the commit against the entry the commit itself sees, so no
        // other store can slip in between the question and the write.
        if (auto s = confirmReplacing(docId, edit.entry(entryName(docId))); !s)
            return s;
        // The previous entry is kept before add replaces it; a failure here is returned and ends
        // the commit.
        if (keepVersion) {
            Status kept = DocumentVersions(docId).keep(edit);
            if (!kept)
                return kept;
        }
        return edit.add(loose, entryName(docId), level);
    });
    if (!stored)
        return stored;
    // Reached only after a successful commit, so m_seen never records an entry that was not
    // written.
    noteStored(docId);
    if (!deleteAfter)
        return stored;
    // The loose file goes only after the archive holds its copy; a failure to delete it is
    // returned even though the store itself succeeded.
    return removeFileIfExists(loose);
}

Status RowsFiles::storeNew(const std::vector<std::pair<int, fs::path>>& files)
{
    auto lock = FolderLock::exclusive(m_dataFolder);
    if (!lock)
        return lock.error();
    const int level = packLevel(m_settings);
    Archive archive(archivePath(), m_clock);
    Status stored = archive.edit([&](ArchiveEdit& edit) -> Status {
        // A new document inherits nothing: entries a deletion cut off by a kill left under
        // its number go in the same commit.
        std::set<int> docIds;
        // Duplicate numbers collapse into one set.
        for (const auto& item : files)
            docIds.insert(item.first);
        if (auto s = removeEntriesOf(edit, docIds); !s)
            return s;
        for (const auto& [docId, file] : files) {
            // Additions follow the removals in the same commit; the first failing add is returned
            // as the commit's result.
            if (auto s = edit.add(file, entryName(docId), level); !s)
                return s;
        }
        return {};
    });
    if (!stored)
        return stored;
    for (const auto& item : files)
        m_seen.erase(item.first);  // a new document: nothing of it was seen before
    return {};
}

Status RowsFiles::takeOut(int docId)
{
    return takeOutTo(docId, rowsFile(docId));
}

Status RowsFiles::takeOutTo(int docId, const fs::path& file)
{
    if (auto s = extractTo(docId, file); !s)
        return s;
    std::error_code ec;
    // extractTo reports success when there is no entry, so absence shows up only here, as a
    // missing file.
    if (!fs::exists(file, ec))
        return makeError(ErrorCode::NotFound,
                         "Не знайдено файл DB\\" + std::to_string(docId) + ".dbf, що містить дані документа");
    return {};
}

Result<std::shared_ptr<DbfTable>> RowsFiles::readRows(int docId)
{
    Archive archive(archivePath(), m_clock);
    ArchiveEntry entry;
    auto table = archive.readTable(entryName(docId), m_clock, &entry);
    if (!table) {
        // Errors other than NotFound leave m_seen as it was.
        if (table.error().code != ErrorCode::NotFound)
            return table.error();
        // Remembering "none" means a later store that finds an entry made meanwhile will ask
        // before replacing it.
        m_seen[docId] = std::nullopt;
        return makeError(ErrorCode::NotFound,
                         "Не знайдено файл DB\\" + std::to_string(docId) + ".dbf, що містить дані документа");
    }
    m_seen[docId] = entry;
    return std::shared_ptr<DbfTable>(std::move(*table));
}

Status RowsFiles::ExtractRowsFile(int docId)
{
    return extractTo(docId, rowsFile(docId));
}

Status RowsFiles::extractTo(int docId, const fs::path& file)
{
    auto lock = FolderLock::exclusive(m_dataFolder);
    if (!lock)
        return lock.error();
    // Checked under the lock and before anything is written, so a busy file is left untouched.
    if (openElsewhere(file))
        return makeError(ErrorCode::Busy, "Документ " + std::to_string(docId) + " відкрито в іншій копії програми (файл " +
                                              displayPath(file) + " зайнятий); його не відкрито вдруге.");
    Archive archive(archivePath(), m_clock);
    ArchiveEntry entry;
    Status extracted = archive.extract(entryName(docId), file, &entry);
    // A missing entry is success. m_seen records "none", so a later store that meets someone
    // else's new entry asks first.
    if (!extracted && extracted.error().code == ErrorCode::NotFound) {
        m_seen[docId] = std::nullopt;
        return {};
    }
    // Other failures leave m_seen untouched.
    if (extracted)
        m_seen[docId] = entry;
    return extracted;
}

Status RowsFiles::RemoveRowsFile(int docId)
{
    Archive archive(archivePath(), m_clock);
    Status removed = archive.remove(entryName(docId));
    // The memory is dropped whatever the removal's outcome.
    m_seen.erase(docId);
    if (!removed && removed.error().code == ErrorCode::NotFound)
        return {};
    return removed;
}

Status RowsFiles::removeWithVersions(int docId)
{
    return removeWithVersions(std::set<int>{docId});
}

Status RowsFiles::removeWithVersions(const std::set<int>& docIds)
{
    auto lock = FolderLock::exclusive(m_dataFolder);
    if (!lock)
        return lock.error();
    Archive archive(archivePath(), m_clock);
    // Nothing to remove: the archive is not rewritten (nor made, where there is none).
    auto listed = archive.list();
    // A listing failure is returned before anything changes; m_seen also stays as it was.
    if (!listed)
        return listed.error();
    const bool any = std::any_of(listed->begin(), listed->end(), [&docIds](const ArchiveEntry& entry) {
        const auto owner = DocumentVersions::ownerOf(entry.name);
        return owner && docIds.count(*owner) > 0;
    });
    // The archive is edited only when some entry belongs to one of the documents.
    Status removed = !any ? Status() : archive.edit([&docIds](ArchiveEdit& edit) -> Status {
        return removeEntriesOf(edit, docIds);
    });
    // The memory is dropped even when the edit failed.
    for (const int docId : docIds)
        m_seen.erase(docId);
    return removed;
}

} // namespace zvit
