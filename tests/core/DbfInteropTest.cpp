// Tables the engine writes are read the same by Python's dbfread, and a table written
// by Python's dbf package is read correctly by the engine.
#include "common/CodePage.h"
#include "store/Database.h"
#include "store/DbfCursor.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <map>
#include <sstream>

namespace zvit {
namespace {

// True when the system Python has the module; otherwise the test is skipped.
bool pythonHas(const char* module)
{
    // Runs the interpreter with an import of the module; exit status 0 means the import worked,
    // and any other status, including a missing interpreter, counts as absent.
    return test::runCommand(std::string(ZVIT_PYTHON) + " -c " + test::shellQuote(std::string("import ") + module)) ==
           0;
}

// Builds one shell command from the interpreter, -c and the quoted script, and quotes each
// argument separately so a path with spaces stays one argument; the script sees them as
// sys.argv[1] onward. Returns the exit status, with the output in out.
int runPython(const std::string& script, const std::vector<std::string>& args, std::string* out)
{
    std::string command = std::string(ZVIT_PYTHON) + " -c " + test::shellQuote(script);
    for (const auto& a : args)
        command += " " + test::shellQuote(a);
    return test::runCommand(command, out);
}

// Splits on every tab and keeps empty pieces: "a\t\tb" gives {"a", "", "b"}. A line without tabs
// gives one piece, and an empty line gives {""}, so the result is never empty.
std::vector<std::string> splitTabs(const std::string& line)
{
    std::vector<std::string> parts;
    std::size_t start = 0;
    for (;;) {
        const std::size_t tab = line.find('\t', start);
        // When no tab is left, tab is npos and tab - start wraps to a huge count, so substr takes
        // the rest of the line.
        parts.push_back(line.substr(start, tab - start));
        if (tab == std::string::npos)
            return parts;
        start = tab + 1;
    }
}

// One value as dbfread gives it: "~" none, "T"/"F", "i:" whole number, "f:" float,
// "d:" ISO date, "s:" text.
std::string expectedText(const std::string& s) { return "s:" + s; }

// --- engine -> dbfread -------------------------------------------------------------------

const std::vector<DbfFieldSpec> kFields = {
    {"NAME", FieldKind::Character, 40},  {"CODE", FieldKind::Character, 10}, {"NUM", FieldKind::Numeric, 10},
    {"AMT", FieldKind::Numeric, 12, 2},  {"RATE", FieldKind::Float, 12, 4},  {"FLAG", FieldKind::Logical, 1},
    {"BORN", FieldKind::Date, 8},
};

// One record to write; an empty optional leaves that field unset so it reads back as none. deleted
// marks the record for deletion once it is posted.
struct Row {
    std::optional<std::string> name;
    std::optional<std::string> code;
    std::optional<long long> num;
    // The amount is held in whole hundredths: 123450 is 1234.50.
    std::optional<std::int64_t> amtCents;
    std::optional<double> rate;
    std::optional<bool> flag;
    std::optional<Date> born;
    bool deleted = false;
};

// Cyrillic text through cp1251, negatives, a deleted record, an all-empty row, an empty code, and
// values that fill their widths: 9999999999 is ten digits for NUM, 999999999.99 is twelve
// characters for AMT(12,2), 1234567.1234 is twelve for RATE(12,4).
const Row kRows[] = {
    {"Петренко Іван Ґудзь", "1234567890", 12, 123450, 0.125, true, Date{2011, 4, 14}},
    {"Їжак Євгенія, №5 «ї»", "АБ123456", -7, -25, -3.5, false, Date{1876, 2, 28}},
    {"Видалений запис", "0000000000", 1, 100, 1.0, true, Date{2000, 1, 1}, true},
    {std::nullopt, std::nullopt, std::nullopt, std::nullopt, std::nullopt, std::nullopt, std::nullopt},
    {"ЁёІіЇїЄєҐґ", "", 0, 0, 0.0, false, Date{2055, 8, 2}},
    {"Max", "9", 9999999999LL, 99999999999LL, 1234567.1234, true, Date{1999, 12, 31}},
};

// Each row is appended, only its present fields are set, and it is posted; a deleted row is posted
// first and deleted afterwards, so it lands in the file with its values, where dbfread lists it
// under t.deleted. A failed ASSERT here returns from this helper only, not from the test.
void writeRows(DbfCursor& c)
{
    for (const Row& r : kRows) {
        c.append();
        if (r.name)
            c.setText("NAME", *r.name);
        if (r.code)
            c.setText("CODE", *r.code);
        if (r.num)
            c.setInteger("NUM", *r.num);
        if (r.amtCents)
            c.setScaled("AMT", *r.amtCents, 2);
        if (r.rate)
            c.setNumber("RATE", *r.rate);
        if (r.flag)
            c.setBoolean("FLAG", *r.flag);
        // The optional date is passed as it is, so a missing date is written as empty rather than
        // skipped.
        c.setDate("BORN", r.born);
        ASSERT_TRUE(c.post().ok());
        if (r.deleted) {
            ASSERT_TRUE(c.deleteRecord().ok());
        }
    }
}

// The values of a row as dbfread should report them, field by field.
std::vector<std::string> expectedValues(const Row& r)
{
    char buf[64];
    std::vector<std::string> v;
    // A missing text field is expected as "s:" followed by nothing, not as "~".
    v.push_back(expectedText(r.name.value_or("")));
    v.push_back(expectedText(r.code.value_or("")));
    // NUM has no decimals, so dbfread gives a whole number: 12 becomes "i:12".
    v.push_back(r.num ? "i:" + std::to_string(*r.num) : "~");
    if (r.amtCents) {
        // Hundredths to two decimals: -25 gives "f:-0.25", 123450 gives "f:1234.50".
        std::snprintf(buf, sizeof buf, "f:%.2f", static_cast<double>(*r.amtCents) / 100);
        v.push_back(buf);
    } else {
        v.push_back("~");
    }
    if (r.rate) {
        // Four decimals as the script prints floats: 0.125 gives "f:0.1250".
        std::snprintf(buf, sizeof buf, "f:%.4f", *r.rate);
        v.push_back(buf);
    } else {
        v.push_back("~");
    }
    v.push_back(r.flag ? (*r.flag ? "T" : "F") : "~");
    if (r.born) {
        // Zero-padded like isoformat(): Date{1876, 2, 28} gives "d:1876-02-28".
        std::snprintf(buf, sizeof buf, "d:%04d-%02d-%02d", r.born->year, r.born->month, r.born->day);
        v.push_back(buf);
    } else {
        v.push_back("~");
    }
    return v;
}

// Opens the file as cp1251 with strict decoding, so any byte that is not valid cp1251 fails the
// run. Prints an F line per field (name, type letter, length, decimals), then R lines for live and
// D lines for deleted records. Floats always get four decimals, unlike the two that expectedValues
// gives amounts.
const char* const kDbfreadScript = R"(
import sys
from dbfread import DBF
sys.stdout.reconfigure(encoding='utf-8')
t = DBF(sys.argv[1], encoding='cp1251', char_decode_errors='strict')
for f in t.fields:
    print('\t'.join(['F', f.name, f.type, str(f.length), str(f.decimal_count)]))
def show(v):
    if v is None: return '~'
    if isinstance(v, bool): return 'T' if v else 'F'
    if isinstance(v, int): return 'i:%d' % v
    if isinstance(v, float): return 'f:%.4f' % v
    if isinstance(v, str): return 's:' + v
    return 'd:' + v.isoformat()
for kind, records in (('R', t.records), ('D', t.deleted)):
    for rec in records:
        print('\t'.join([kind] + [show(v) for v in rec.values()]))
)";

// Writes the table through the engine, then compares dbfread's view of the header and of the live
// and deleted records with what kFields and kRows say.
TEST(DbfInterop, EngineTablesReadTheSameInDbfread)
{
    if (!pythonHas("dbfread"))
        GTEST_SKIP() << ZVIT_PYTHON << " has no dbfread module";
    test::TempDir dir;
    FixedClock clock{DateTime{Date{2011, 4, 14}, 10, 0, 0}};
    {
        // The inner scope destroys the cursor and the database before Python reads the file.
        Database db{clock};
        ASSERT_TRUE(DbfTable::create(dir / "OUT.dbf", kFields).ok());
        auto c = DbfCursor::open(db, dir.path(), "OUT.dbf");
        ASSERT_TRUE(c.ok());
        writeRows(*c);
    }

    std::string out;
    // Streaming out shows Python's messages when the script fails.
    ASSERT_EQ(runPython(kDbfreadScript, {(dir / "OUT.dbf").string()}, &out), 0) << out;

    std::vector<std::vector<std::string>> fields, records, deleted;
    std::istringstream in(out);
    // The first piece of each line is its tag; it is removed and the rest goes to the matching
    // list, with any tag other than F or R landing in deleted.
    for (std::string line; std::getline(in, line);) {
        auto parts = splitTabs(line);
        // front() cannot fail, since splitTabs always returns at least one piece.
        const std::string kind = parts.front();
        parts.erase(parts.begin());
        (kind == "F" ? fields : kind == "R" ? records : deleted).push_back(parts);
    }

    ASSERT_EQ(fields.size(), kFields.size()) << out;
    for (std::size_t i = 0; i < kFields.size(); ++i) {
        const DbfFieldSpec& definition = kFields[i];
        // The FieldKind value is cast to a char and compared with dbfread's type letter, so the
        // test relies on each kind's value being its DBF letter, such as 'C' or 'N'.
        EXPECT_EQ(fields[i], (std::vector<std::string>{definition.name, std::string(1, static_cast<char>(definition.kind)),
                                                       std::to_string(definition.length), std::to_string(definition.decimals)}));
    }
    std::vector<std::vector<std::string>> liveRows, deletedRows;
    // Expectations keep kRows order, which must match the order in which dbfread lists records.
    for (const Row& r : kRows)
        (r.deleted ? deletedRows : liveRows).push_back(expectedValues(r));
    // dbfread reads "0.00" as a float but a whole amount such as "1.00" too: floats throughout.
    auto numeric = [](std::vector<std::vector<std::string>> rows) {
        for (auto& row : rows) {
            for (auto& v : row) {
                if (v.rfind("f:", 0) == 0 || v.rfind("i:", 0) == 0) {
                    char buf[64];
                    std::snprintf(buf, sizeof buf, "n:%.4f", std::stod(v.substr(2)));
                    v = buf;
                }
            }
        }
        return rows;
    };
    EXPECT_EQ(numeric(records), numeric(liveRows)) << out;
    EXPECT_EQ(numeric(deleted), numeric(deletedRows)) << out;
    // Whole numbers stay whole numbers for the other reader.
    ASSERT_FALSE(records.empty());
    // The normalised comparison hides the int/float tag, so index 2, NUM of the first live row, is
    // checked raw.
    EXPECT_EQ(records[0][2], "i:12");
}

// --- python dbf -> engine ----------------------------------------------------------------

const char* const kDbfWriteScript = R"(
import sys, dbf
t = dbf.Table(sys.argv[1], 'NAME C(20); N N(10,2); D D; L L', codepage='cp1251')
t.open(mode=dbf.READ_WRITE)
t.append(('Петренко Іван', 1234.5, dbf.Date(2011, 4, 14), True))
t.append(('Ґудзь Євгенія №5', -0.25, None, False))
t.append(('Видалений', 1, dbf.Date(2000, 1, 1), True))
t.append(('', None, None, None))
t.append(('Їжак', 0, dbf.Date(1876, 2, 28), False))
dbf.delete(t[2])
t.close()
)";

TEST(DbfInterop, TablesWrittenByPythonDbfReadCorrectly)
{
    if (!pythonHas("dbf"))
        GTEST_SKIP() << ZVIT_PYTHON << " has no dbf module";
    test::TempDir dir;
    std::string out;
    ASSERT_EQ(runPython(kDbfWriteScript, {(dir / "IN.dbf").string()}, &out), 0) << out;

    FixedClock clock{DateTime{Date{2011, 4, 14}, 10, 0, 0}};
    Database db{clock};
    auto c = DbfCursor::open(db, dir.path(), "IN.dbf", OpenOptions{false, true});
    ASSERT_TRUE(c.ok()) << c.error().message;
    const auto& f = c->fields();
    ASSERT_EQ(f.size(), 4u);
    EXPECT_EQ(f[1].kind, FieldKind::Numeric);
    EXPECT_EQ(f[1].length, 10);
    EXPECT_EQ(f[1].decimals, 2);
    EXPECT_EQ(c->table().physicalCount(), 5u);

    struct Expected {
        std::string name;
        std::optional<std::int64_t> cents;
        std::optional<Date> date;
        std::optional<bool> flag;
    };
    const Expected expected[] = {
        {"Петренко Іван", 123450, Date{2011, 4, 14}, true},
        {"Ґудзь Євгенія №5", -25, std::nullopt, false},
        {"", std::nullopt, std::nullopt, std::nullopt},
        {"Їжак", 0, Date{1876, 2, 28}, false},
    };
    std::size_t i = 0;
    for (c->first(); !c->eof(); c->next(), ++i) {
        ASSERT_LT(i, std::size(expected));
        const Expected& e = expected[i];
        EXPECT_EQ(c->text("NAME"), e.name) << i;
        EXPECT_EQ(c->isNull("N"), !e.cents) << i;
        EXPECT_EQ(c->scaled("N", 2), e.cents.value_or(0)) << i;
        EXPECT_DOUBLE_EQ(c->number("N"), static_cast<double>(e.cents.value_or(0)) / 100) << i;
        EXPECT_EQ(c->date("D"), e.date) << i;
        EXPECT_EQ(c->current().display(c->field("D")), e.date ? formatShortDate(*e.date) : "") << i;
        EXPECT_EQ(c->boolean("L"), e.flag.value_or(false)) << i;
        EXPECT_EQ(c->current().display(c->field("L")), e.flag ? (*e.flag ? "T" : "F") : "") << i;
    }
    EXPECT_EQ(i, std::size(expected));
    EXPECT_TRUE(c->table().isDeleted(3));
    EXPECT_TRUE(c->locate("NAME", std::string("ҐУДЗЬ"), {true, true}));
    EXPECT_EQ(c->scaled("N", 2), -25);
}

}  // namespace
}  // namespace zvit
