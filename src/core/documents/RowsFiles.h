#pragma once

#include "app/Settings.h"
#include "common/Clock.h"
#include "common/FileOps.h"
#include "common/Prompter.h"
#include "common/Result.h"

namespace zvit {

// The rows files of documents: the loose table "<DOCID>.dbf" in the data folder while a
// document is open or being written, and its entry of the same name in the archive
// 1DFData between uses. Settings are read at the moment of each store.
//
// Errors come back as values for the caller to show; only a full disk while creating a
// rows file is shown here, through the Prompter.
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
    // Takes the current entry out over the loose file. Without an entry nothing happens;
    // the caller finds out by looking for the loose file.
    Status ExtractRowsFile(int docId);
    // Extracts the rows file and insists on it: without a loose file afterwards gives
    // ErrorCode::NotFound with the message the user is shown.
    Status takeOut(int docId);
    // Deletes the current entry; the document's versions stay. A missing entry is no error.
    Status RemoveRowsFile(int docId);

private:
    static std::string entryName(int docId);

    fs::path m_dataFolder;
    const Settings& m_settings;
    const Clock& m_clock;
    Prompter& m_prompter;
};

} // namespace zvit
