#include "exchange/TaxFileImport.h"

#include "common/CodePage.h"
#include "common/Prompter.h"
#include "common/TextTrim.h"
#include "documents/DocumentCreation.h"
#include "documents/OrganisationSnapshot.h"
#include "documents/RegistryCard.h"
#include "documents/RowsFiles.h"
#include "exchange/TaxFile.h"
#include "editing/ColumnTotals.h"
#include "store/DbfError.h"
#include "store/FieldCodec.h"
#include "store/FieldCopy.h"
#include "store/FolderLock.h"

namespace zvit {

namespace {

Error badValue(const DbfCursor& file, std::uint32_t recNo, const DbfField& field, std::string_view stored,
               const char* what)
{
    return makeError(ErrorCode::Invalid, "Запис " + std::to_string(recNo) + " файлу " + file.table().fileName() +
                                             ": у полі " + field.name + " \"" + cp1251ToUtf8(trimBlanks(stored)) +
                                             "\" " + what + ". Імпорт не виконано, нічого не створено.");
}

// Every value the import takes, read as a value before anything is made: numbers that are
// numbers and fit the rows' fields, dates that are dates. The texts of the messages are
// the file's own, never a number read and written again.
Status checkValues(DbfCursor& file, const DbfCursor& rows)
{
    const int npField = file.findField("NP");
    const auto& fields = file.fields();
    // What each of the file's fields is checked as, and the rows' field it goes into, found once.
    struct Check {
        int field;
        const DbfField* into;  // the rows' numeric field of the same name, if any
    };
    std::vector<Check> checks;
    for (std::size_t f = 0; f < fields.size(); ++f) {
        if (fields[f].kind == FieldKind::Character)
            continue;
        const int target = rows.findField(fields[f].name);
        const DbfField* into = target >= 0 ? &rows.fields()[static_cast<std::size_t>(target)] : nullptr;
        // A field no wider than the rows' one, in whole digits and decimals, always fits.
        const DbfField& from = fields[f];
        const bool alwaysFits = into && from.decimals <= into->decimals &&
                                from.length - from.decimals <= into->length - into->decimals;
        checks.push_back(Check{static_cast<int>(f), into && into->numeric() && !alwaysFits ? into : nullptr});
    }
    std::string scratch;
    const int count = file.recordCount();
    for (int i = 0; i < count; ++i) {
        const RecordView record = file.recordAt(i);
        bool isRow = true;
        if (npField >= 0) {
            const std::string_view stored = record.stored(npField);
            if (!field_codec::blank(stored)) {
                const auto value = field_codec::scaled(stored, 0);
                if (!value)
                    return badValue(file, file.recNoAt(i), fields[static_cast<std::size_t>(npField)], stored,
                                    "не є цілим числом");
                isRow = *value < tax_file::kFirstServiceNp;
            }
        }
        if (!isRow)
            continue;  // the service records are not imported
        for (const Check& check : checks) {
            const DbfField& field = fields[static_cast<std::size_t>(check.field)];
            const std::string_view stored = record.stored(check.field);
            if (field_codec::blank(stored))
                continue;
            if (field.kind == FieldKind::Date) {
                const auto date = field_codec::date(stored);
                if (!date || !date->valid())
                    return badValue(file, file.recNoAt(i), field, stored, "не є датою");
                continue;
            }
            if (field.kind == FieldKind::Logical) {
                if (!field_codec::logical(stored))
                    return badValue(file, file.recNoAt(i), field, stored, "не є логічним значенням");
                continue;
            }
            const auto value = field_codec::scaled(stored, field.decimals);
            if (!value)
                return badValue(file, file.recNoAt(i), field, stored, "не є числом");
            // It must also fit the rows' field of the same name, as the copy will write it.
            if (check.into) {
                scratch.assign(static_cast<std::size_t>(check.into->length), ' ');
                if (!field_codec::putScaled(scratch.data(), *check.into, *value, field.decimals))
                    return badValue(file, file.recNoAt(i), field, stored,
                                    ("не вміщується в поле " + check.into->name + " документа (" +
                                     std::to_string(check.into->length) + " знаків)")
                                        .c_str());
            }
        }
    }
    return {};
}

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

// Fills the rows file at `path` (a copy of the template); it is closed afterwards. Gives
// the totals of the rows written.
Result<AmountTotals> fillRowsFile(Database& database, DbfCursor& file, const fs::path& path, int docId,
                                  const TaxFileImportRequest& request, Prompter& prompter)
{
    auto opened = DbfCursor::open(database, path.parent_path(), path.filename().string(), {true, false});
    if (!opened)
        return opened.error();
    DbfCursor rows = std::move(*opened);
    auto copy = FieldCopy::byName(file.fields(), rows.fields(), "EmptyDoc.dbf");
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
    auto totals = ColumnTotals::ofTable(rows.table());
    rows.close();
    if (!written)
        return written.error();
    if (!flushed)
        return flushed.error();
    return totals;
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
    // Only the first record's code is compared, without the blanks, tabs or zero bytes that
    // pad it; the message shows it as the file holds it (zero bytes aside).
    const std::string_view stored = file.recordCount() > 0 ? file.recordAt(0).stored(kod) : std::string_view();
    if (trimPadding(stored) != trimPadding(utf8ToCp1251(organisationCode))) {
        std::string shown;
        for (const char c : stored) {
            if (c != '\0')
                shown += c;
        }
        return makeError(ErrorCode::Invalid,
                         "Невірний код ЕДРПОУ (" + cp1251ToUtf8(shown) + ") в файлі зовнішніх даних.");
    }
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
    auto lock = FolderLock::exclusive(files.dataFolder());
    if (!lock)
        return lock.error();
    // Every field of the file must have a place in the rows, and every value must be one,
    // before anything is made.
    {
        const fs::path empty = files.emptyDocument();
        auto rowsTemplate = DbfCursor::open(database, empty.parent_path(), empty.filename().string(), {false, true});
        if (!rowsTemplate)
            return rowsTemplate.error();
        if (auto copy = FieldCopy::byName(file.fields(), rowsTemplate->fields(), "EmptyDoc.dbf"); !copy)
            return copy.error();
        if (auto s = checkValues(file, *rowsTemplate); !s)
            return s.error();
    }
    auto numbers = nextDocumentNumbers(registry, request.quarter);
    if (!numbers)
        return numbers.error();
    const int docId = numbers->docId;
    const bool marked = file.recordCount() > 0 && file.recordAt(0).integer(file.field("OZNAKA")) != 0;

    // The rows go into a file of their own first; the registry record comes last.
    const fs::path rows = temporarySibling(files.rowsFile(docId));
    struct RemoveAtEnd {
        const fs::path& file;
        ~RemoveAtEnd() { (void)removeFileIfExists(file); }
    } removeAtEnd{rows};
    if (auto s = copyFileReplacing(files.emptyDocument(), rows); !s) {
        if (s.error().code != ErrorCode::DiskFull)
            return s.error();
        prompter.inform(Message::error("Недостатньо місця на диску."));
        return makeError(ErrorCode::DiskFull, "Недостатньо місця на диску.");
    }
    const auto totals = fillRowsFile(database, file, rows, docId, request, prompter);
    if (!totals)
        return totals.error();
    // Totals the registry cannot hold stop the import before the archive changes.
    if (auto s = checkTotalsFit(registry, *totals); !s)
        return s.error();
    const CardStamp stamp{*numbers, request.year, request.quarter, request.today};
    if (auto s = commitNewDocuments(registry, files, {{docId, rows}}, [&]() -> Status {
            registry.append();
            fillImportCard(registry, stamp, marked, org);
            registry.setScaled("TA31", totals->nar, AmountTotals::kScale);
            registry.setScaled("TA3", totals->dox, AmountTotals::kScale);
            registry.setScaled("TA41", totals->taxn, AmountTotals::kScale);
            registry.setScaled("TA4", totals->taxp, AmountTotals::kScale);
            if (auto posted = registry.post(); !posted) {
                registry.cancel();
                return posted;
            }
            return {};
        });
        !s)
        return s.error();
    return docId;
}

}  // namespace zvit
