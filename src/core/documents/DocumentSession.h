#pragma once

#include "app/DocumentMarks.h"
#include "app/Settings.h"
#include "common/Clock.h"
#include "common/FileOps.h"
#include "common/Prompter.h"
#include "common/Result.h"
#include "documents/DocumentHeader.h"
#include "documents/HeaderRefresh.h"
#include "documents/RowsFiles.h"
#include "editing/BenefitPairs.h"
#include "editing/RowReactions.h"
#include "editing/RowsSuspension.h"
#include "org/PersonNames.h"
#include "store/DbfCursor.h"

#include <functional>
#include <optional>
#include <string>

namespace zvit {

class Database;

// The open document, one for every front end: the registry record it belongs to, its rows
// and their reactions, the header values, the marks (open, modified, period), the
// organisation and the person names the rows show, the compatibility table of signs on
// first use. A front end shows what it holds and asks it to open, save, close, reopen or
// make a version current; it never assembles a save of its own.
//
// It talks to the user only through the Prompter. Errors come back as values for the front
// end to show, except the warnings of opening (recalculation switched off, totals the
// registry cannot hold), which it gives itself.
class DocumentSession {
public:
    // How the front end edits. Interactive (the window): the rows are taken out into the
    // loose file <DOCID>.dbf, which stays while the document is open, and a large document
    // opens with automatic recalculation switched off when the settings say so. Batch (the
    // command line): the rows go into a file of its own under a temporary name, never the
    // loose file a window may have open, removed when the document closes.
    enum class Editing { Interactive, Batch };
    // What an opening is for: Change takes the rows out into a file to save; Read reads
    // them straight out of the archive into memory and writes nothing at all.
    enum class Use { Change, Read };

    // What the front end follows; either may be empty.
    struct Listeners {
        std::function<void()> rowCountChanged;
        std::function<void()> marksChanged;
    };

    // decimalSeparator: the one the user types amounts and the debt sum with.
    DocumentSession(Database& database, fs::path dataFolder, Settings& settings, const Clock& clock, Prompter& prompter,
                    Editing editing, char decimalSeparator);
    ~DocumentSession();
    DocumentSession(const DocumentSession&) = delete;
    DocumentSession& operator=(const DocumentSession&) = delete;

    void setListeners(Listeners listeners) { m_listeners = std::move(listeners); }
    // The front end's own suspension of the row reactions (a window freezes its grid and
    // boxes too); without one the reactions' own.
    void setSuspender(RowsSuspension::Suspender suspender) { m_suspender = std::move(suspender); }
    RowsSuspension::Suspender suspender();

    // --- opening and closing -----------------------------------------------------------------
    // Opens a document of the registry. The registry record's totals and row count are
    // mended when they are not the rows' (looked at only, when reading). A document not in
    // the registry, a rows file missing from the archive or held by another copy of the
    // program comes back as the error before the rows open until then are let go.
    Status open(int docId, Use use = Use::Change);
    // Saves what was changed: the header values as they stand, the rows, the registry
    // record from the rows (their totals and count). Every value is checked before anything
    // is stored; a refusal changes nothing and the document stays open and modified. When
    // close, the document is closed after a save that succeeded.
    Status save(bool close);
    // Closes without saving: the rows file goes, the archive holds the rows of the last save.
    void close();
    // Drops what was changed here and opens the document again as the archive and the
    // registry hold it now (another program saved it meanwhile).
    Status reopen();
    // The rows taken out of the archive again, the header as it stands: after a version
    // was made current.
    Status reloadRows();
    // Makes a stored version of the open document its current rows and takes them out.
    Status makeVersionCurrent(std::string_view storedName);

    // --- what the document holds -------------------------------------------------------------
    const DocumentMarks& marks() const { return m_marks; }
    DocumentMarks& marks() { return m_marks; }
    bool isOpen() const { return m_marks.open(); }
    int docId() const { return m_marks.docId; }
    // The file the rows were taken out into; empty when they were read into memory.
    const fs::path& rowsFile() const { return m_rowsFile; }
    HeaderValues& header() { return m_header; }
    const HeaderValues& header() const { return m_header; }
    DbfCursor& registry() { return m_registry; }
    DbfCursor& organisation() { return m_organisation; }
    DbfCursor& rows() { return m_rows; }
    // The printed form's own cursor over the rows, closed with the document.
    DbfCursor& printRows() { return m_printRows; }
    RowsFiles& files() { return m_files; }
    RowReactions& reactions() { return m_reactions; }
    const PersonNames& names() const { return m_names; }
    char decimalSeparator() const { return m_decimalSeparator; }
    const fs::path& dataFolder() const { return m_dataFolder; }
    // The rows as the registry record counts them: those not deleted, whatever a filter shows.
    long long rowCount() const;

    // --- the tables and look-ups it needs ------------------------------------------------
    Status openRegistry();
    // Org.dbf, on its (only) record.
    Status openOrganisation();
    // Lets go of every table it holds, for a command that replaces the data folder's tables
    // while no document is open; openRegistry and openOrganisation take them again.
    void releaseTables();
    // The name maps from a persons table; the table's rows may have changed.
    void loadNames(DbfCursor& persons);
    // Forgets the names (the persons were replaced): the next opening reads them again.
    void forgetNames();
    // The compatibility table Checkplg.dbf, read on first use.
    Result<const BenefitPairs*> benefitPairs();

    // --- changes -----------------------------------------------------------------------------
    void markModified();
    void setModified(bool modified);
    // The marks of a document open on a period, as the registry sets them.
    void setOpenMarks(int docId, int quarter, int year, const std::string& periodDate);
    // The report type of the header; a regular report carries no correction marks, so its
    // rows' marks are zeroed.
    Status changeReportType(ReportType type);
    // "Поновити дані": the registry record takes the organisation's people, and so do the
    // header values.
    Result<HeaderPeople> refreshHeader();
    // Automatic recalculation on or off, remembered in the settings.
    Status setAutoCalc(bool on);

private:
    // The front end's suspension, or nothing when the reactions are already suspended (a
    // front end that wraps a whole command resumes them itself).
    RowsSuspension::Suspender unlessSuspended();
    Status takeRowsOut(Use use);
    void applyRecalculationRule();
    void setUpReactions();
    void closeRows();
    void notifyMarks() const;

    Database& m_database;
    fs::path m_dataFolder;
    Settings& m_settings;
    const Clock& m_clock;
    Prompter& m_prompter;
    Editing m_editing;
    char m_decimalSeparator;
    RowsFiles m_files;
    DbfCursor m_registry;
    DbfCursor m_organisation;
    DbfCursor m_rows;
    DbfCursor m_printRows;
    PersonNames m_names;
    bool m_namesLoaded = false;
    std::optional<BenefitPairs> m_pairs;
    RowReactions m_reactions;
    HeaderValues m_header;
    DocumentMarks m_marks;
    Use m_use = Use::Change;
    fs::path m_rowsFile;
    Listeners m_listeners;
    RowsSuspension::Suspender m_suspender;
};

}  // namespace zvit
