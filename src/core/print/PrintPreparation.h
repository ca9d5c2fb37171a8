#pragma once

#include "common/DateTime.h"
#include "common/FileOps.h"
#include "common/Result.h"
#include "print/FormPages.h"
#include "print/PrintFields.h"
#include "print/RowsPrintSource.h"
#include "print/ReportLayout.h"
#include "store/DbfTable.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace zvit {

class Database;
class DbfCursor;
class Prompter;
class Settings;

// The answer of the submission-date dialog "Дата подання".
struct SubmissionDateAnswer {
    std::optional<Date> date;   // none: the dialog was cancelled
    bool dontAskAgain = false;  // "Більше не показувати це повідомлення" ticked
};
// Shows the dialog with the given date and gives the user's answer.
using AskSubmissionDate = std::function<SubmissionDateAnswer(const Date& initial)>;
// Saves the open document without a question; false when it was not saved (the save has
// already told the user why).
using SaveWithoutAsking = std::function<bool()>;

struct PrintPreparationRequest {
    int docId = 0;
    fs::path dataFolder;     // where the open document's rows file lies
    fs::path rowsFile;       // the rows file when not <DOCID>.dbf in the data folder
    std::shared_ptr<DbfTable> rowsTable;  // the rows already read into memory: no file is opened
    fs::path templateFile;   // TMPL/J0500103.frf in the program folder
    bool modified = false;   // the open document has unsaved changes
    std::string headerDate;  // the header's submission date box, the dialog's first date
};

// The first half of the preparation: saves a modified document without asking, reopens the
// print cursor `printRows` on the document's rows file and loads the layout file (a
// missing one shows "Не знайдено файл TMPL\J0500103.frf", a damaged one the line at
// fault). Gives the layout, or nothing when the command stops.
std::optional<ReportLayout> openPrintSources(Database& database, DbfCursor& printRows,
                                             const PrintPreparationRequest& request, const SaveWithoutAsking& save,
                                             Prompter& prompter);

// The second half: while INPUT_DATE is on, asks for the submission date starting from the
// header's date and on OK stores it; INPUT_DATE is written back as "not ticked" whatever
// the answer. False when the user cancelled or the date could not be stored (shown).
bool confirmSubmissionDate(DbfCursor& registry, Settings& settings, const PrintPreparationRequest& request,
                           const AskSubmissionDate& askDate, Prompter& prompter);

// Puts the submission date into MODDATE of the document's registry record, in the short
// date form. A registry without the document gives ErrorCode::NotFound.
Status storeSubmissionDate(DbfCursor& registry, int docId, const Date& date);

// What preview, print, the form's designer and the Word export run first. In order:
// saves a modified document without asking; reopens the print cursor `printRows` on the
// document's rows file; loads the layout file (a missing one shows
// "Не знайдено файл TMPL\J0500103.frf", a damaged one the line at fault); then, while
// INPUT_DATE is on, asks for the submission date starting from the header's date and on
// OK stores it into MODDATE of the document's registry record in the short date form.
// INPUT_DATE is written back as "not ticked" whatever the answer. Gives the layout when
// the command may go on; every refusal has been shown through the prompter.
std::optional<ReportLayout> preparePrintedForm(Database& database, DbfCursor& registry, DbfCursor& printRows,
                                               Settings& settings, const PrintPreparationRequest& request,
                                               const SaveWithoutAsking& save, const AskSubmissionDate& askDate,
                                               Prompter& prompter);

// The print fields' context as the settings and the open document give it now.
PrintFieldsContext printFieldsContext(const Settings& settings, ReportType reportType, char decimalSeparator);

// What a box of the layout can name, as "frClientDataSet1.EDRPOU" and "frClientDataSet2.NPP1":
// the registry's fields, then the rows' stored and calculated fields (for the designer).
std::vector<std::string> layoutFieldChoices(const DbfCursor& registry, const DbfCursor& printRows);

// The pages of the open document over its registry record and the print cursor's rows.
// A registry without the document gives ErrorCode::NotFound; a layout naming a field the
// sources lack gives ErrorCode::Damaged. The pages copy the rows unless told to read the
// print cursor's table, which then must not change while they are used.
Result<FormPages> prepareFormPages(ReportLayout layout, DbfCursor& registry, int docId, DbfCursor& printRows,
                                   const PrintFieldsContext& context,
                                   RowsPrintSource::Rows rowsHeld = RowsPrintSource::Rows::Copied);

}  // namespace zvit
