/*
 * Gets the printed form ready. openPrintSources saves pending changes when asked to, opens the
 * rows table and reads the layout file. confirmSubmissionDate, when the setting asks for it, has
 * the user confirm the submission date and stores it in the registry row under a folder lock;
 * preparePrintedForm runs these two in that order. printFieldsContext, layoutFieldChoices and
 * prepareFormPages then give the field list for the designer and the pages built from the registry
 * row and the rows. Each failure is shown through the Prompter and ends with no layout.
 */
#include "print/PrintPreparation.h"

#include "app/SettingKeys.h"
#include "app/Settings.h"
#include "common/Prompter.h"
#include "print/LayoutFile.h"
#include "store/DbfCursor.h"
#include "store/FolderLock.h"

namespace zvit {

Status storeSubmissionDate(DbfCursor& registry, int docId, const Date& date)
{
    // An exclusive lock on the registry's folder, held until return, so that locate, edit and post
    // run under it.
    auto lock = FolderLock::exclusive(registry.table().path().parent_path());
    if (!lock)
        return lock.error();
    if (!registry.locate("DOCID", static_cast<long long>(docId)))
        return makeError(ErrorCode::NotFound, "Документ " + std::to_string(docId) + " не знайдено в реєстрі.");
    if (auto s = registry.edit(); !s)
        return s;
    registry.setText("MODDATE", formatShortDate(date));
    return registry.post();
}

std::optional<ReportLayout> openPrintSources(Database& database, DbfCursor& printRows,
                                             const PrintPreparationRequest& request, const SaveWithoutAsking& save,
                                             Prompter& prompter)
{
    // The pages are made from what is stored, so unsaved changes go in first.
    if (request.modified && save && !save())
        return std::nullopt;

    // Whatever printRows held is closed first; if opening fails, it stays closed.
    printRows.close();
    // A table given in the request is used as it is; otherwise the file is rowsFile, or
    // "<docId>.dbf" in the data folder, so docId 17 gives 17.dbf.
    if (request.rowsTable) {
        printRows = DbfCursor(request.rowsTable);
    } else {
        const fs::path rowsFile =
            request.rowsFile.empty() ? request.dataFolder / (std::to_string(request.docId) + ".dbf") : request.rowsFile;
        auto opened = DbfCursor::open(database, rowsFile.parent_path(), rowsFile.filename().string());
        if (!opened) {
            prompter.inform(Message::error(opened.error().message));
            return std::nullopt;
        }
        printRows = std::move(*opened);
    }

    // Read with the default label, so messages name the shipped file whatever templateFile is.
    auto layout = layout_file::read(request.templateFile);
    if (!layout) {
        prompter.inform(Message::error(layout.error().message));
        return std::nullopt;
    }
    return std::move(*layout);
}

bool confirmSubmissionDate(DbfCursor& registry, Settings& settings, const PrintPreparationRequest& request,
                           const AskSubmissionDate& askDate, Prompter& prompter)
{
    // With the setting off (it defaults to on) nothing is asked, and the date counts as confirmed.
    if (!settings.readBool(keys::InputDate, true))
        return true;
    const auto initial = parseShortDate(request.headerDate);
    if (!initial || !initial->valid()) {
        prompter.inform(Message::error("«" + request.headerDate + "» не є правильною датою."));
        return false;
    }
    const SubmissionDateAnswer answer = askDate(*initial);
    // An answer with no date stops the printing.
    bool goOn = answer.date.has_value();
    if (goOn) {
        if (auto s = storeSubmissionDate(registry, request.docId, *answer.date); !s) {
            prompter.inform(Message::error(s.error().message));
            goOn = false;
        }
    }
    // Written whether or not the date was stored; a failed write is only reported and does not
    // stop the printing.
    if (auto s = settings.writeBool(keys::InputDate, !answer.dontAskAgain); !s)
        prompter.inform(Message::error(s.error().message));
    return goOn;
}

std::optional<ReportLayout> preparePrintedForm(Database& database, DbfCursor& registry, DbfCursor& printRows,
                                               Settings& settings, const PrintPreparationRequest& request,
                                               const SaveWithoutAsking& save, const AskSubmissionDate& askDate,
                                               Prompter& prompter)
{
    auto layout = openPrintSources(database, printRows, request, save, prompter);
    // The date is asked for only after the sources opened; when it is refused, printRows stays
    // open.
    if (!layout || !confirmSubmissionDate(registry, settings, request, askDate, prompter))
        return std::nullopt;
    return layout;
}

PrintFieldsContext printFieldsContext(const Settings& settings, ReportType reportType, char decimalSeparator)
{
    PrintFieldsContext context;
    context.decimalSeparator = decimalSeparator;
    context.reportType = reportType;
    // NOPORTION defaults to 1 when the setting is absent.
    context.portionSetting = settings.readInt(keys::NoPortion, 1);
    return context;
}

std::vector<std::string> layoutFieldChoices(const DbfCursor& registry, const DbfCursor& printRows)
{
    std::vector<std::string> choices;
    // Registry fields are offered only from an open registry, while the rows' calculated names are
    // always offered, even when the rows table is closed.
    if (registry.active()) {
        for (const auto& f : registry.fields())
            choices.push_back(std::string(RegistryPrintSource::kName) + "." + f.name);
        for (const auto& name : RegistryPrintSource::calculatedFieldNames(registry.fields()))
            choices.push_back(std::string(RegistryPrintSource::kName) + "." + name);
    }
    if (printRows.active()) {
        for (const auto& f : printRows.fields())
            choices.push_back(std::string(RowsPrintSource::kName) + "." + f.name);
    }
    for (const auto& name : RowsPrintSource::calculatedFieldNames())
        choices.push_back(std::string(RowsPrintSource::kName) + "." + name);
    return choices;
}

Result<FormPages> prepareFormPages(ReportLayout layout, DbfCursor& registry, int docId, DbfCursor& printRows,
                                   const PrintFieldsContext& context, RowsPrintSource::Rows rowsHeld)
{
    // Positions the registry on the document, because the header source is built from its current
    // row.
    if (!registry.locate("DOCID", static_cast<long long>(docId)))
        return makeError(ErrorCode::NotFound, "Документ " + std::to_string(docId) + " не знайдено в реєстрі.");
    RegistryPrintSource header(registry.current(), registry.fields(), context.decimalSeparator);
    RowsPrintSource rows(printRows, context, rowsHeld);
    return FormPages::prepare(std::move(layout), std::move(header), std::move(rows));
}

}  // namespace zvit
