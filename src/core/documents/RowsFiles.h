#pragma once

#include "app/Settings.h"
#include "common/Clock.h"
#include "common/FileOps.h"
#include "common/Prompter.h"
#include "common/Result.h"
#include "store/ArchiveEntry.h"

#include <map>
#include <memory>
#include <optional>
#include <set>
#include <utility>
#include <vector>

namespace zvit {

class DbfTable;

// The rows files of documents: the loose table "<DOCID>.dbf" in the data folder while a
// document is open or being written, and its entry of the same name in the archive
// 1DFData between uses. Settings are read at the moment of each store.
//
// Every change takes the data folder's lock (FolderLock) for its duration. The object
// remembers, per document, the current entry it last took out or stored: a store that
// finds another entry there since (another copy of the program saved the document
// meanwhile) asks before it replaces it, and the answer No gives ErrorCode::Cancelled,
// nothing stored. An entry that is gone since is simply stored again. Keep one object for as long as documents are open.
//
// Errors come back as values for the caller to show; a full disk while creating a rows
// file is shown here, and the question above is asked here, through the Prompter.
class RowsFiles {
public:
    RowsFiles(fs::path dataFolder, const Settings& settings, const Clock& clock, Prompter& prompter);

    const fs::path& dataFolder() const { return m_dataFolder; }
    fs::path rowsFile(int docId) const;
    fs::path archivePath() const;
    fs::path emptyDocument() const;

    // Copies the empty rows table EmptyDoc.dbf over the rows file.
    Status CreateRowsFile(int docId);
    // Stores the loose rows file as the document's current entry, keeping the previous one
    // as a version while SAVE_VERSIONS is on, in one commit. Without a loose file it does
    // nothing. The loose file is deleted afterwards only when asked and only on success.
    Status StoreRowsFile(int docId, bool deleteAfter);
    // The same for a rows file kept elsewhere than the loose file's place.
    Status storeFrom(int docId, const fs::path& file, bool deleteAfter);
    // The rows files of new documents, each (DOCID, file), in one commit and without
    // versions: an entry of the number left by a document deleted, or by a creation cut off
    // before its record was written, is replaced. The files stay; they are the caller's.
    Status storeNew(const std::vector<std::pair<int, fs::path>>& files);
    // Takes the current entry out over the loose file. Without an entry nothing happens;
    // the caller finds out by looking for the loose file. A loose file that another copy
    // of the program has open is not replaced: ErrorCode::Busy.
    Status ExtractRowsFile(int docId);
    // Extracts the rows file and insists on it: without a loose file afterwards gives
    // ErrorCode::NotFound with the message the user is shown.
    Status takeOut(int docId);
    // The same into a file of the caller's (a rows file of its own that no one else opens).
    Status takeOutTo(int docId, const fs::path& file);
    // The current entry read straight into a table in memory, for operations that only read
    // the rows (listing, export, the check, printing): no loose file is written. Takes the
    // folder's lock shared while it reads. Without an entry: ErrorCode::NotFound with the
    // message the user is shown, as takeOut gives.
    Result<std::shared_ptr<DbfTable>> readRows(int docId);
    // Deletes the current entry; the document's versions stay. A missing entry is no error.
    Status RemoveRowsFile(int docId);
    // Deletes the current entry and every kept version of the document in one commit, so
    // that a later document given the same number inherits nothing of it. Entries of
    // other documents, and entries that are not the program's, stay.
    Status removeWithVersions(int docId);
    // The same for several documents in one commit (a deleted one and those whose records
    // a killed deletion left deleted while their entries stayed).
    Status removeWithVersions(const std::set<int>& docIds);

private:
    static std::string entryName(int docId);
    Status extractTo(int docId, const fs::path& file);
    // Whether the entry found in a commit is the one last seen; asks when it is not.
    Status confirmReplacing(int docId, const std::optional<ArchiveEntry>& current);
    void noteStored(int docId);

    fs::path m_dataFolder;
    const Settings& m_settings;
    const Clock& m_clock;
    Prompter& m_prompter;
    // The current entry of a document as last taken out or stored; none: there was none.
    std::map<int, std::optional<ArchiveEntry>> m_seen;
};

} // namespace zvit
