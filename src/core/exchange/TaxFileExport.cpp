/*
 * Builds the tax-authority file for one document: it copies the template under a temporary name,
 * writes one record per row that has a tax number, then the head's, the chief accountant's and the
 * totals' service records, and renames the file over the target. FileBuilder holds the output
 * cursor and the Stamp that every record shares. writeRecords drives it over the rows, and
 * buildFile wraps that in bulk mode and closes the file. exportTaxFile first takes the folder
 * lock, finds the registry record and reads the organisation card; only after the file is built
 * does it store the totals, zero empty phones, sync and rename, and it removes the temporary file
 * on any failure.
 */
#include "exchange/TaxFileExport.h"

#include "common/CodePage.h"
#include "common/Prompter.h"
#include "exchange/TaxFile.h"
#include "org/TaxInspTexts.h"
#include "store/DbfCursor.h"
#include "store/DbfError.h"
#include "store/FieldCopy.h"
#include "store/FolderLock.h"

#include <array>
#include <optional>

namespace zvit {

namespace {

// Amounts are held as integer hundredths; setScaled writes them and scaled reads them with this
// many decimals.
constexpr int kCents = 2;

// The four amounts in hundredths, in the order S_NAR, S_DOX, S_TAXN, S_TAXP.
using Amounts = std::array<std::int64_t, 4>;
// Index i here matches index i of kTotalFields and of Amounts, so a row's S_NAR sum ends up in the
// registry's TA31.
constexpr const char* kAmountFields[] = {"S_NAR", "S_DOX", "S_TAXN", "S_TAXP"};
constexpr const char* kTotalFields[] = {"TA31", "TA3", "TA41", "TA4"};

// What every record of the file takes from the organisation and the period.
struct Stamp {
    std::string edrpou;  // Windows-1251
    int typ = 0;
    int quarter = 0;
    int year = 0;
};

// The tax numbers stay as stored bytes for the file; the phones are read as text so they can be
// reduced to digits.
struct OrganisationPeople {
    std::string headTin, accountantTin;  // Windows-1251
    std::string headPhone, accountantPhone;
};

// The tax-authority file being written under its temporary name.
class FileBuilder {
public:
    // Field indexes are resolved once here. A template that lacks one of these fields ends in the
    // DbfError catch of buildFile.
    FileBuilder(DbfCursor& file, const Stamp& stamp)
        : m_file(file), m_stamp(stamp), m_np(file.field("NP")), m_period(file.field("PERIOD")),
          m_rik(file.field("RIK")), m_kod(file.field("KOD")), m_typ(file.field("TYP")), m_tin(file.field("TIN"))
    {
        for (std::size_t i = 0; i < m_amounts.size(); ++i)
            m_amounts[i] = file.field(kAmountFields[i]);
    }

    // Copies the row's same-named fields, then overwrites the stamp fields. TYP, KOD, PERIOD and
    // RIK therefore come from the Stamp. Without np the record keeps the NP the copy gave it.
    Status addRow(const RecordView& row, const FieldCopy& copy, std::optional<long long> np)
    {
        m_file.append();
        copy.apply(row, m_file);
        stampRecord();
        if (np)
            m_file.setInteger(m_np, *np);
        return m_file.post();
    }

    // Service records take no copy: only NP, TIN, the amounts that are present and the stamp are
    // set. An amount given as nullopt is not written.
    Status addService(long long np, std::string_view tin, const std::array<std::optional<std::int64_t>, 4>& amounts)
    {
        m_file.append();
        m_file.setInteger(m_np, np);
        m_file.setBytes(m_tin, tin);
        for (std::size_t i = 0; i < amounts.size(); ++i) {
            if (amounts[i])
                m_file.setScaled(m_amounts[i], *amounts[i], kCents);
        }
        stampRecord();
        return m_file.post();
    }

private:
    // Called after the copy in addRow so the stamp wins over any same-named field of the row.
    void stampRecord()
    {
        m_file.setInteger(m_typ, m_stamp.typ);
        m_file.setBytes(m_kod, m_stamp.edrpou);
        m_file.setInteger(m_period, m_stamp.quarter);
        m_file.setInteger(m_rik, m_stamp.year);
    }

    DbfCursor& m_file;
    const Stamp& m_stamp;
    // Column indexes in the output file, looked up by name in the constructor.
    int m_np, m_period, m_rik, m_kod, m_typ, m_tin;
    std::array<int, 4> m_amounts{};
};

// Writes the rows and the service records into the open file; gives the exported rows' totals.
Result<Amounts> writeRecords(DbfCursor& file, DbfCursor& rows, const Stamp& stamp, const OrganisationPeople& people,
                             const TaxFileExportRequest& request, Prompter& prompter)
{
    // Pairs the rows' fields with the file's fields by name, leaving kRowsOnlyFields out of the
    // copy; the template's file name goes into any error.
    auto copy = FieldCopy::byName(rows.fields(), file.fields(), request.templateFile.filename().string(),
                                  tax_file::kRowsOnlyFields);
    if (!copy)
        return copy.error();
    FileBuilder builder(file, stamp);
    const int tin = rows.field("TIN");
    const int npField = rows.field("NP");
    std::array<int, 4> amount{};
    for (std::size_t i = 0; i < amount.size(); ++i)
        amount[i] = rows.field(kAmountFields[i]);

    const int count = rows.recordCount();
    ProgressScope progress(prompter, "Експорт даних...", count);
    Amounts sums{};
    // Used only for regular reports and advanced only for written rows, so skipped rows leave no
    // gaps: rows with TIN A, a blank TIN and TIN B get NP 1 and 2.
    long long counter = 1;
    for (int i = 0; i < count; ++i) {
        const RecordView row = rows.recordAt(i);
        // A row with an empty TIN is neither written nor summed, but its progress step still
        // counts.
        if (!row.bytes(tin).empty()) {
            std::optional<long long> np;
            if (request.reportType == ReportType::Regular)
                np = counter++;
            // A reader takes such numbers for service records and would drop the row.
            if (np.value_or(row.integer(npField)) >= tax_file::kFirstServiceNp)
                return makeError(ErrorCode::Invalid, "Рядок " + std::to_string(i + 1) + ": номер " +
                                                         std::to_string(np.value_or(row.integer(npField))) +
                                                         " не може бути у файлі, номери від " +
                                                         std::to_string(tax_file::kFirstServiceNp) +
                                                         " належать службовим записам.");
            // A value the file's field cannot hold stops the export at this row, named.
            try {
                if (auto s = builder.addRow(row, *copy, np); !s)
                    return s.error();
            } catch (const DbfError& e) {
                // Cancels this row's pending append before returning the error.
                file.cancel();
                return makeError(ErrorCode::Invalid, "Рядок " + std::to_string(i + 1) + " (ІНН " +
                                                         cp1251ToUtf8(row.bytes(tin)) + "): " + e.what() +
                                                         " файлу " + request.templateFile.filename().string() +
                                                         ". Файл не створено.");
            }
            // Summed only after the row is posted, so the totals cover exactly the rows written.
            // The values are read from the rows, not from the file.
            for (std::size_t a = 0; a < sums.size(); ++a)
                sums[a] += row.scaled(amount[a], kCents);
        }
        progress.step(i + 1);
    }

    // The totals record sums the rows the file holds, whatever the registry says.
    const Amounts& totals = sums;
    // phoneDigits keeps at most 9 characters and gives "0" when no digit remains, so stoll always
    // gets digits that fit. "(044) 234-56-78" gives 44234.
    const std::int64_t headPhone = std::stoll(tax_file::phoneDigits(people.headPhone));
    const std::int64_t accountantPhone = std::stoll(tax_file::phoneDigits(people.accountantPhone));
    // The phone goes into S_DOX as hundredths so that it shows as a whole number: 44234 becomes
    // 4423400, written with two decimals as 44234.00. The other three amounts stay unwritten.
    if (auto s = builder.addService(tax_file::kHeadNp, people.headTin, {std::nullopt, headPhone * 100, {}, {}}); !s)
        return s.error();
    if (auto s = builder.addService(tax_file::kAccountantNp, people.accountantTin,
                                    {std::nullopt, accountantPhone * 100, {}, {}});
        !s)
        return s.error();
    // The totals record has an empty TIN and all four sums.
    if (auto s = builder.addService(tax_file::kTotalsNp, {}, {totals[0], totals[1], totals[2], totals[3]}); !s)
        return s.error();
    return sums;
}

// Copies the template under the temporary name and fills it; the file is closed afterwards.
Result<Amounts> buildFile(Database& database, const fs::path& temporary, DbfCursor& rows, const Stamp& stamp,
                          const OrganisationPeople& people, const TaxFileExportRequest& request, Prompter& prompter)
{
    // Replaces any earlier temporary file. A full disk gets its own user message; other failures
    // pass through unchanged.
    if (auto s = copyFileReplacing(request.templateFile, temporary); !s) {
        if (s.error().code == ErrorCode::DiskFull)
            return makeError(ErrorCode::DiskFull, "Недостатньо місця на диску.");
        return s.error();
    }
    auto opened = DbfCursor::open(database, temporary.parent_path(), temporary.filename().string(), {true, false});
    if (!opened)
        return opened.error();
    DbfCursor file = std::move(*opened);
    // Bulk mode is ended below on every path, success or failure, before the file is closed.
    file.table().beginBulk();
    // Room for every row plus the three service records.
    file.table().reserveRecords(static_cast<std::size_t>(rows.recordCount()) + 3);
    // Placeholder only; the call or the catch below always replaces it.
    Result<Amounts> written = makeError(ErrorCode::Invalid, "");
    try {
        written = writeRecords(file, rows, stamp, people, request, prompter);
    } catch (const DbfError& e) {
        // A template without one of the fields, or a value wider than the file's field.
        file.cancel();
        written = makeError(ErrorCode::Invalid, e.what());
    }
    const Status flushed = file.table().endBulk();
    file.close();
    // An error from writing is returned ahead of a flush error; a flush failure after a good write
    // still fails the export.
    if (written && !flushed)
        return flushed.error();
    return written;
}

// Fills the stamp's EDRPOU and TYP from the first organisation record and gives the people. All
// six fields are checked before any of them is read.
Result<OrganisationPeople> readPeople(DbfCursor& organisation, Stamp& stamp)
{
    if (organisation.recordCount() == 0)
        return makeError(ErrorCode::NotFound, "Картку підприємства не заповнено.");
    const RecordView org = organisation.recordAt(0);
    auto bytes = [&org](const char* name) { return std::string(org.bytes(org.findField(name))); };
    auto text = [&org](const char* name) { return org.text(org.findField(name)); };
    for (const char* name : {"EDRPOU", "JUR", "LEADINDTAX", "CHIEFACCIN", "LEADTELW", "CHIEFACCTE"}) {
        if (org.findField(name) < 0)
            return makeError(ErrorCode::NotFound, std::string("Поле ") + name + " не знайдено в таблиці Org.dbf");
    }
    stamp.edrpou = bytes("EDRPOU");
    // TYP is 1 when JUR is 0, and 0 for any other value.
    stamp.typ = org.integer(org.findField("JUR")) == 0 ? 1 : 0;
    return OrganisationPeople{bytes("LEADINDTAX"), bytes("CHIEFACCIN"), text("LEADTELW"), text("CHIEFACCTE")};
}

// An empty string also counts as blank.
bool blankText(const std::string& text)
{
    return text.find_first_not_of(' ') == std::string::npos;
}

// Whether the card has an empty telephone of the head or the chief accountant.
bool emptyPhone(DbfCursor& organisation)
{
    // With no card there is nothing to write back, so the phones need no exclusive lock.
    if (organisation.recordCount() == 0)
        return false;
    const RecordView org = organisation.recordAt(0);
    for (const char* name : {"LEADTELW", "CHIEFACCTE"}) {
        const int field = org.findField(name);
        // A card that lacks the field does not count as having an empty phone.
        if (field >= 0 && blankText(org.text(field)))
            return true;
    }
    return false;
}

// An empty telephone of the head or the chief accountant is written "0" on the card.
Status zeroEmptyPhones(DbfCursor& organisation)
{
    // Moves the organisation cursor to its first record and reads through the cursor by field
    // name, unlike readPeople.
    organisation.first();
    const bool head = organisation.text("LEADTELW").find_first_not_of(' ') == std::string::npos;
    const bool accountant = organisation.text("CHIEFACCTE").find_first_not_of(' ') == std::string::npos;
    // Nothing is edited when both phones have text.
    if (!head && !accountant)
        return {};
    if (auto s = organisation.edit(); !s)
        return s;
    if (head)
        organisation.setText("LEADTELW", "0");
    if (accountant)
        organisation.setText("CHIEFACCTE", "0");
    return organisation.post();
}

Status storeTotals(DbfCursor& registry, const Amounts& sums)
{
    // Edits whichever registry record is current; exportTaxFile makes that the document's record
    // by locating its DOCID.
    if (auto s = registry.edit(); !s)
        return s;
    for (std::size_t i = 0; i < sums.size(); ++i)
        registry.setScaled(kTotalFields[i], sums[i], kCents);
    return registry.post();
}

}  // namespace

// Without a card this gives 0, the value exportTaxFile refuses as a missing inspection.
Result<long long> organisationInspectionNumber(DbfCursor& organisation, TaxInspTexts& inspections)
{
    if (organisation.recordCount() == 0)
        return 0LL;
    const RecordView org = organisation.recordAt(0);
    const int taxInsp = org.findField("TAXINSP");
    // A card without a TAXINSP field looks up entry 0. The text found must read as a whole number.
    auto number = inspections.number(taxInsp < 0 ? 0 : org.integer(taxInsp));
    if (!number)
        return number.error();
    return tax_file::wholeNumber(*number);
}

Message missingInspectionMessage()
{
    return Message::error("Потрібно заповнити поле 'Податкова інспекція' в картці підприємства.");
}

Result<fs::path> exportTaxFile(Database& database, DbfCursor& rows, DbfCursor& registry, DbfCursor& organisation,
                               const TaxFileExportRequest& request, Prompter& prompter)
{
    // An inspection of 0 is refused before any lock is taken or any file is touched.
    if (request.inspection == 0)
        return makeError(ErrorCode::Invalid, missingInspectionMessage().text);
    // The export writes back into the registry (recalculation off) and the organisation card
    // (an empty telephone); without either it only reads, as readers do, and works on a
    // folder it may not write.
    const fs::path dataFolder = registry.table().path().parent_path();
    // The shared lock is held for the whole export; the exclusive lock is taken in addition only
    // when something will be written back.
    auto lock = FolderLock::shared(dataFolder);
    if (!lock)
        return lock.error();
    std::optional<FolderLock> writing;
    // The same conditions as the writes below: totals are stored only with recalculation off, and
    // phones are changed only when one is blank.
    if (!request.footerSumsActive || emptyPhone(organisation)) {
        auto raised = FolderLock::exclusive(dataFolder);
        if (!raised)
            return raised.error();
        writing.emplace(std::move(*raised));
    }
    // Leaves the registry on the document's record for storeTotals.
    if (!registry.locate("DOCID", static_cast<long long>(request.docId)))
        return makeError(ErrorCode::NotFound, "Документ " + std::to_string(request.docId) + " не знайдено в реєстрі.");
    // readPeople fills EDRPOU and TYP.
    Stamp stamp{{}, 0, request.quarter, request.year};
    auto people = readPeople(organisation, stamp);
    if (!people)
        return people.error();

    const fs::path target = request.folder / tax_file::fileName(request.inspection, request.portion, request.quarter);
    const fs::path temporary = temporarySibling(target);
    // The target is untouched until the rename below.
    auto sums = buildFile(database, temporary, rows, stamp, *people, request, prompter);
    Status done = sums ? Status() : Status(sums.error());
    // The registry and card writes happen before syncing and renaming; a later failure removes the
    // temporary file but does not undo them.
    if (done && !request.footerSumsActive)
        done = storeTotals(registry, *sums);
    if (done)
        done = zeroEmptyPhones(organisation);
    if (done)
        done = syncFile(temporary);
    if (done)
        done = replaceFile(temporary, target);
    // The result of removing the file is ignored, so the first error is the one returned.
    if (!done) {
        (void)removeFileIfExists(temporary);
        return done.error();
    }
    return target;
}

}  // namespace zvit
