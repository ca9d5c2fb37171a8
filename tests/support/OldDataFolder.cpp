/*
 * Builds a data folder in the old layout for tests. Four lookup tables are made from their shipped
 * field lists, the rows table 1DFData.dbf from a chosen field list, and then fixed records are
 * appended through DbfCursor. Each step returns a Status, and the first failure is returned at
 * once, so a failed build can leave a partly written folder. Tables must exist before records go
 * in, which is why all creation comes before any addRecord. fieldListOf and withField let a test
 * shape the rows table's fields before passing them in.
 */
#include "support/OldDataFolder.h"

#include "store/DbfCursor.h"
#include "store/DbfTable.h"
#include "store/TableSource.h"

#include <fstream>
#include <functional>
#include <iterator>

namespace zvit::test {

namespace {

// Opens the table anew for one record, appends, lets the caller set its fields and posts it; the
// post's Status is the result.
Status addRecord(Database& database, const fs::path& folder, const std::string& file,
                 const std::function<void(DbfCursor&)>& fill)
{
    auto table = DbfCursor::open(database, folder, file);
    if (!table)
        return table.error();
    table->append();
    fill(*table);
    return table->post();
}

// Every row gets the same period 2, year 2011, code 12345678, type and income sign; only the
// OldRow fields differ between rows.
Status writeOldRows(Database& database, const fs::path& folder, const std::vector<OldRow>& rows)
{
    auto opened = DbfCursor::open(database, folder, "1DFData.dbf");
    if (!opened)
        return opened.error();
    DbfCursor& table = *opened;
    for (const OldRow& r : rows) {
        table.append();
        table.setInteger("CARDID", r.cardId);
        table.setInteger("NP", r.np);
        table.setInteger("PERIOD", 2);
        table.setInteger("RIK", 2011);
        table.setText("KOD", "12345678");
        table.setInteger("TYP", 1);
        table.setText("TIN", r.tin);
        table.setText("S_NAR", r.nar);
        table.setText("S_DOX", r.nar);
        table.setInteger("OZN_DOX", 101);
        table.setText("D_PRIYN", r.hired);
        table.setInteger("OZN_PILG", r.oznPilg);
        table.setInteger("OZNAKA", r.oznaka);
        table.setText("TMP", "робоче поле");
        // The default field list adds PERSNAME, but a caller's list may not have it, so the field
        // is filled only when present.
        if (table.hasField("PERSNAME"))
            table.setText("PERSNAME", "Ім'я з довідника");
        if (auto s = table.post(); !s)
            return s;
        if (r.deleted) {
            // The row is posted first and only then marked deleted, so a deleted row still goes
            // into the table and is only flagged.
            if (auto s = table.deleteRecord(); !s)
                return s;
        }
    }
    return {};
}

}  // namespace

std::string fieldListOf(const char* table)
{
    // A missing list file leaves the stream failed, and the result is an empty string.
    std::ifstream in(fs::path(ZVIT_SOURCE_DIR) / "data" / "db" / (std::string(table) + ".fields"), std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::string withField(std::string list, const std::string& name, const std::string& line)
{
    // The search needs a newline before the name and a space after it, so "NP" does not match "NPP
    // C 5"; a field on the very first line has no newline before it and is not found.
    const auto at = list.find("\n" + name + " ");
    if (at == std::string::npos)
        return list + line + "\n";
    const auto end = list.find('\n', at + 1);
    // The range runs from the line's first character through its newline; for "A C 1\nNP N 5\nB C
    // 2\n" and NP, at is 5 and end is 12, so "NP N 5\n" is replaced. On the last line without a
    // newline, end is npos and the range is cut at the string's end.
    return list.replace(at + 1, end - at, line.empty() ? "" : line + "\n");
}

std::vector<OldRow> defaultOldRows()
{
    // Rows are card id, number, TIN, amount, then optional hire date, benefit sign, sign and
    // deleted; card 99 is absent from the registry written below.
    return {
        {5, 5, "1111111111", "100.10"},
        {3, 1, "3333333333", "7.00"},
        {99, 1, "9999999999", "1.00"},
        {5, 9, "2222222222", "250.50", "01.08.2011"},
        {5, 7, "5555555555", "3.00", {}, 0, 0, true},
        {3, 2, "3434343434", "8.00"},
        {5, 12, "4444444444", "0.01", {}, 1, 1},
    };
}

Status writeOldDataFolder(Database& database, const Clock& clock, const fs::path& folder,
                          const std::string& rowsFields, const std::vector<OldRow>& rows)
{
    std::error_code ec;
    fs::create_directories(folder, ec);
    if (ec)
        return makeError(ErrorCode::Io, ec.message());
    for (const char* table : {"Card", "Org", "PhysPersons", "HBTaxInsp"}) {
        const fs::path fields = fs::path(ZVIT_SOURCE_DIR) / "data" / "db" / (std::string(table) + ".fields");
        if (auto s = buildTable(fields, std::nullopt, folder / (std::string(table) + ".dbf"), clock); !s)
            return s;
    }
    const std::string list =
        rowsFields.empty() ? withField(fieldListOf("EmptyDoc"), "PERSNAME", "PERSNAME C 61") : rowsFields;
    const auto fieldList = parseFieldList(list, "1DFData.fields");
    if (!fieldList)
        return fieldList.error();
    if (auto s = DbfTable::create(folder / "1DFData.dbf", *fieldList); !s)
        return s;

    // Registry documents 5, 3 and 8; document 8 gets no rows, and rows of document 99 have no
    // registry record.
    for (const long long id : {5, 3, 8}) {
        const Status s = addRecord(database, folder, "Card.dbf", [&](DbfCursor& c) {
            c.setInteger("DOCID", id);
            c.setInteger("PERIOD", 2);
            c.setText("COMMENT", "Форма 1ДФ");
        });
        if (!s)
            return s;
    }
    if (auto s = addRecord(database, folder, "Org.dbf",
                           [](DbfCursor& c) {
                               c.setText("EDRPOU", "12345678");
                               c.setText("SHORTNAME", "ТОВ «Ґрунт»");
                           });
        !s)
        return s;
    if (auto s = addRecord(database, folder, "PhysPersons.dbf",
                           [](DbfCursor& c) { c.setText("NAME", "Їжак Іван Іванович"); });
        !s)
        return s;
    if (auto s = addRecord(database, folder, "HBTaxInsp.dbf", [](DbfCursor& c) { c.setInteger("CODE", 5); }); !s)
        return s;
    // Rows come last, after the lookup tables are filled.
    return writeOldRows(database, folder, rows);
}

}  // namespace zvit::test
