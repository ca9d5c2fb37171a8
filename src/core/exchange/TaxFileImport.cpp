#include "exchange/TaxFileImport.h"

#include "common/CodePage.h"
#include "common/Prompter.h"
#include "common/TextTrim.h"
#include "documents/OrganisationSnapshot.h"
#include "documents/RegistryCard.h"
#include "documents/RowsFiles.h"
#include "exchange/TaxFile.h"
#include "store/DbfError.h"
#include "store/FieldCopy.h"

namespace zvit {

namespace {

// The rows of the new document being written from the file.
Status writeRows(DbfCursor& file, DbfCursor& rows, const FieldCopy& copy, int docId,
                 const TaxFileImportRequest& request, Prompter& prompter)
{
    const int cardId = rows.field("CARDID");
    const int np = rows.field("NP");
    const int rik = rows.field("RIK");
    const int period = rows.field("PERIOD");
    const int fileNp = file.findField("NP");
    const int count = file.recordCount();
    ProgressScope progress(prompter, "Імпорт даних...", count);
    for (int i = 0; i < count; ++i) {
        const RecordView record = file.recordAt(i);
        // Service records carry the people and the totals, not rows.
        if (fileNp < 0 || record.integer(fileNp) < tax_file::kFirstServiceNp) {
            rows.append();
            rows.setInteger(cardId, docId);
            copy.apply(record, rows);
            rows.setInteger(np, i + 1);
            rows.setInteger(rik, request.year);
            rows.setInteger(period, request.quarter);
            if (auto s = rows.post(); !s)
                return s;
        }
        progress.step(i + 1);
    }
    return {};
}

// Fills the open rows file; it is closed afterwards.
Status fillRowsFile(Database& database, DbfCursor& file, RowsFiles& files, int docId,
                    const TaxFileImportRequest& request, Prompter& prompter)
{
    const fs::path path = files.rowsFile(docId);
    auto opened = DbfCursor::open(database, path.parent_path(), path.filename().string(), {true, false});
    if (!opened)
        return opened.error();
    DbfCursor rows = std::move(*opened);
    auto copy = FieldCopy::byName(file.fields(), rows.fields(), rows.table().fileName());
    if (!copy)
        return copy.error();
    rows.table().beginBulk();
    rows.table().reserveRecords(static_cast<std::size_t>(file.recordCount()));
    Status written;
    try {
        written = writeRows(file, rows, *copy, docId, request, prompter);
    } catch (const DbfError& e) {
        rows.cancel();
        written = makeError(ErrorCode::Invalid, e.what());
    }
    const Status flushed = rows.table().endBulk();
    rows.close();
    return written ? flushed : written;
}

// Takes back what a failed import made: the registry record and the loose rows file.
void undo(DbfCursor& registry, RowsFiles& files, int docId)
{
    registry.cancel();
    if (registry.locate("DOCID", static_cast<long long>(docId)))
        (void)registry.deleteRecord();
    (void)removeFileIfExists(files.rowsFile(docId));
}

}  // namespace

Result<DbfCursor> openTaxFileForImport(Database& database, const fs::path& path, std::string_view organisationCode)
{
    auto opened = DbfCursor::open(database, path.parent_path(), path.filename().string(), {false, true});
    if (!opened)
        return opened.error();
    DbfCursor file = std::move(*opened);
    const int kod = file.findField("KOD");
    if (kod < 0 || file.findField("OZNAKA") < 0)
        return makeError(ErrorCode::Invalid, "Невірний формат зовнішніх даних.");
    // Only the first record's code is compared; the message shows it as the file holds it.
    const std::string_view stored = file.recordCount() > 0 ? file.recordAt(0).stored(kod) : std::string_view();
    if (trimBlanks(stored) != trimBlanks(utf8ToCp1251(organisationCode)))
        return makeError(ErrorCode::Invalid,
                         "Невірний код ЕДРПОУ (" + cp1251ToUtf8(stored) + ") в файлі зовнішніх даних.");
    if (file.recordCount() < 4)
        return makeError(ErrorCode::Invalid, "Відсутні дані для імпорту.");
    file.first();
    return file;
}

Result<int> importTaxFile(Database& database, DbfCursor& file, DbfCursor& registry, RowsFiles& files,
                          const OrganisationSnapshot& org, const TaxFileImportRequest& request, Prompter& prompter)
{
    if (request.quarter < 1 || request.quarter > 4 || request.year < 1 || request.year > 9999)
        return makeError(ErrorCode::Invalid, "Неправильний період: " + std::to_string(request.quarter) +
                                                 " квартал " + std::to_string(request.year) + " року.");
    // Every field of the file must have a place in the rows before anything is made.
    {
        const fs::path empty = files.emptyDocument();
        auto rowsTemplate = DbfCursor::open(database, empty.parent_path(), empty.filename().string(), {false, true});
        if (!rowsTemplate)
            return rowsTemplate.error();
        if (auto copy = FieldCopy::byName(file.fields(), rowsTemplate->fields(), "EmptyDoc.dbf"); !copy)
            return copy.error();
    }
    auto numbers = nextDocumentNumbers(registry, request.quarter);
    if (!numbers)
        return numbers.error();
    const int docId = numbers->docId;
    const bool marked = file.recordCount() > 0 && file.recordAt(0).integer(file.field("OZNAKA")) != 0;

    registry.append();
    fillImportCard(registry, CardStamp{*numbers, request.year, request.quarter, request.today}, marked, org);
    if (auto s = registry.post(); !s) {
        registry.cancel();
        return s.error();
    }
    // A full disk is told by CreateRowsFile itself.
    Status done = files.CreateRowsFile(docId);
    if (done)
        done = fillRowsFile(database, file, files, docId, request, prompter);
    if (done)
        done = files.StoreRowsFile(docId, true);
    if (!done) {
        undo(registry, files, docId);
        return done.error();
    }
    return docId;
}

}  // namespace zvit
