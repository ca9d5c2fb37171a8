#pragma once

#include "common/FileOps.h"
#include "common/Result.h"
#include "documents/DocumentCreation.h"
#include "documents/DocumentHeader.h"
#include "documents/DocumentProperties.h"
#include "documents/DocumentVersions.h"
#include "documents/OrganisationSnapshot.h"
#include "documents/PeriodChoice.h"
#include "store/Archive.h"

#include <string_view>
#include <vector>

namespace zvit {

class Clock;
class Database;
class DbfCursor;
class Prompter;
class RowsFiles;
class Settings;
struct Message;

// Whether opening a document switches automatic recalculation off, and whether the
// warning follows: above 200 rows with DISABLE_CALC on, and whenever it ends up off.
struct AutoCalcOnOpen {
    bool switchOff = false;
    bool warn = false;

    bool operator==(const AutoCalcOnOpen&) const = default;
};
AutoCalcOnOpen autoCalcOnOpen(bool autoCalcOn, long long rowCount, bool disableCalc);

// What opening a document hands to the main window, its rows file taken out of the archive.
struct OpenedDocument {
    int docId = 0;
    int quarter = 0;                 // PERIOD
    int year = 0;                    // CARDYEAR
    std::string periodDate;          // PERDATE as text
    fs::path rowsFile;               // the loose rows file to open the rows data set on
    HeaderValues header;             // the header boxes; the row count and the submission date are the window's
    std::string statusOrganisation;  // status bar panel 0: "Підприємство: " and the short name
    std::string statusQuarter;       // panel 1: "Квартал: 3"
    std::string statusYear;          // panel 2: "Рік: 2011"
};

// The document registry's operations over the registry table Card.dbf, the organisation,
// the persons and the document archive. The data sets belong to the caller (the main
// window's registry, organisation and persons data sets); operations on "the current
// document" use the registry's current record. Settings are read at each use. Questions
// and progress go through the prompter; failures come back as values for the caller to show.
//
// No data set may stand on a loose rows file that an operation writes: the caller closes
// the document's rows data set before creating, copying or opening.
class DocumentRegistry {
public:
    DocumentRegistry(Database& database, RowsFiles& files, const Settings& settings, const Clock& clock,
                     Prompter& prompter);

    RowsFiles& files() { return m_files; }
    Archive archive() const;

    // MI_MasterActClick: the new DOCIDs, more than one when the persons fill several portions.
    Result<std::vector<int>> create(DbfCursor& registry, DbfCursor& persons, const OrganisationSnapshot& org,
                                    const PeriodChoice& period);

    // P_dupClick: a new record for the period with the current document's rows, unchanged.
    // A source never stored gives ErrorCode::NotFound with the message to show; its new
    // record stays. Gives the new DOCID.
    Result<int> copy(DbfCursor& registry, const OrganisationSnapshot& org, int year, int quarter);

    // MI_DelActClick: asks, then deletes the record and removes the document's rows file and
    // its versions from the archive, with the entries earlier deletions cut off by a kill
    // left behind; an archive that cannot be changed brings the record back. False when the
    // answer was No or the registry is empty.
    Result<bool> remove(DbfCursor& registry);

    // The open step's part before the rows data set is opened: takes the rows file out of
    // the archive. Without it (nor a loose file) gives ErrorCode::NotFound with the message.
    Status takeOut(int docId);
    // MI_ViewActionClick's part in core: takes out the rows file of the registry's current
    // document and reads its header and the status bar texts. The organisation data set is
    // opened when closed and not moved.
    Result<OpenedDocument> open(DbfCursor& registry, DbfCursor& organisation);

    Result<DocumentProperties> properties(DbfCursor& registry);

    Result<DocumentVersions::Listing> versions(int docId) const;
    // The stored name of a version row ("Поточна" or a number as listed).
    Result<std::string> versionEntry(int docId, std::string_view caption) const;
    Status makeCurrent(int docId, std::string_view storedName);

    static Message deleteQuestion();
    static Message autoCalcOffWarning();

private:
    Database& m_database;
    RowsFiles& m_files;
    const Settings& m_settings;
    const Clock& m_clock;
    Prompter& m_prompter;
};

}  // namespace zvit
