/*
 * Exercises the table engine through DbfCursor and DbfTable on T.dbf, which each test creates
 * empty in its own temporary folder. Cursors opened through the fixture's single Database on the
 * same file share one table, so appends, deletions and record images written by one show at once
 * in another's count and moves. The tests cover write and read of every field kind, header upkeep,
 * bulk writes, filters, locate, sorting, exclusive opens and emptying. Each cursor state is
 * checked against its expected value. The last test drives a cursor at random and checks each step
 * against ListedCursor, which recomputes the visible records from the table every time.
 */
#include "common/CodePage.h"
#include "store/Database.h"
#include "store/DbfCursor.h"
#include "store/DbfError.h"
#include "support/FileBytes.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <random>

namespace zvit {
namespace {

using test::readFile;

// Eight fields making a 93-byte record (1 + 10 + 5 + 10 + 15 + 3 + 8 + 1 + 40). OZN_DOX is 3 wide,
// so 999 is its largest value.
const std::vector<DbfFieldSpec> kRowsFields = {
    {"CARDID", FieldKind::Numeric, 10},   {"NP", FieldKind::Numeric, 5},     {"TIN", FieldKind::Character, 10},
    {"S_NAR", FieldKind::Numeric, 15, 2}, {"OZN_DOX", FieldKind::Numeric, 3}, {"D_PRIYN", FieldKind::Date, 8},
    {"SHARED", FieldKind::Logical, 1},    {"NAME", FieldKind::Character, 40},
};

class DbfEngine : public ::testing::Test {
protected:
    // An ASSERT here stops the test before its body runs.
    void SetUp() override { ASSERT_TRUE(DbfTable::create(dir / "T.dbf", kRowsFields).ok()); }

    // Reports the open's error message and moves the cursor out of the Result.
    DbfCursor openCursor(OpenOptions options = {})
    {
        auto c = DbfCursor::open(db, dir.path(), "T.dbf", options);
        EXPECT_TRUE(c.ok()) << (c.ok() ? "" : c.error().message);
        return std::move(*c);
    }

    // Appends, sets four fields and posts, leaving CARDID, OZN_DOX, D_PRIYN and SHARED null. A
    // failed ASSERT returns only from this helper.
    void addRow(DbfCursor& c, int np, const std::string& tin, double sum, const std::string& name = {})
    {
        c.append();
        c.setInteger("NP", np);
        c.setText("TIN", tin);
        c.setNumber("S_NAR", sum);
        c.setText("NAME", name);
        ASSERT_TRUE(c.post().ok());
    }

    test::TempDir dir;
    FixedClock clock{DateTime{Date{2011, 4, 14}, 10, 0, 0}};
    // Members are destroyed in reverse order, so the Database goes before the temporary folder's
    // destructor runs.
    Database db{clock};
};

TEST_F(DbfEngine, WritesAndReadsBackEveryKindWithNullKeptApartFromZero)
{
    {
        auto c = openCursor();
        c.append();
        c.setInteger("cardid", 12);  // any letter case reaches the field
        c.setInteger("NP", 0);
        c.setText("TIN", "АБ123456");
        c.setNumber("S_NAR", 1234.5);
        c.setDate("D_PRIYN", Date{2011, 2, 1});
        c.setBoolean("SHARED", true);
        c.setText("NAME", "Їжак Ґанна Євгенівна і є");
        ASSERT_TRUE(c.post().ok());
    }
    auto c = openCursor();
    ASSERT_EQ(c.recordCount(), 1);
    EXPECT_EQ(c.integer("CardId"), 12);
    // NP was set to 0 and is not null, while OZN_DOX was never set and reads as null.
    EXPECT_FALSE(c.isNull("NP"));
    EXPECT_EQ(c.integer("NP"), 0);
    EXPECT_TRUE(c.isNull("OZN_DOX"));
    EXPECT_EQ(c.text("TIN"), "АБ123456");
    EXPECT_EQ(c.bytes("TIN"), utf8ToCp1251("АБ123456"));
    EXPECT_DOUBLE_EQ(c.number("S_NAR"), 1234.5);
    // Scale 4 gives 1234.5 × 10^4 = 12345000.
    EXPECT_EQ(c.scaled("S_NAR", 4), 12345000);
    EXPECT_EQ(c.date("D_PRIYN"), (Date{2011, 2, 1}));
    EXPECT_TRUE(c.boolean("SHARED"));
    EXPECT_EQ(c.text("NAME"), "Їжак Ґанна Євгенівна і є");
    // An unknown field name throws DbfError.
    EXPECT_THROW(c.integer("NO_SUCH"), DbfError);
}

TEST_F(DbfEngine, HeaderCountDateAndEndMarkFollowEveryWrite)
{
    auto c = openCursor();
    addRow(c, 1, "1111111111", 1);
    addRow(c, 2, "2222222222", 2);
    const std::string bytes = readFile(dir / "T.dbf");
    const auto& h = c.table().header();
    // The file holds the header, two records and the end mark.
    ASSERT_EQ(bytes.size(), h.headerSize + 2u * h.recordSize + 1u);
    EXPECT_EQ(bytes.back(), '\x1A');
    // Byte 4 is the low byte of the record count. Bytes 1..3 hold the fixed clock's 14.04.2011 as
    // year − 1900, month and day.
    EXPECT_EQ(static_cast<unsigned char>(bytes[4]), 2);
    EXPECT_EQ(static_cast<unsigned char>(bytes[1]), 111);  // 2011
    EXPECT_EQ(bytes[2], 4);
    EXPECT_EQ(bytes[3], 14);
}

TEST_F(DbfEngine, TableInMemoryGivesTheFileATableOnDiskWouldHold)
{
    const std::string empty = readFile(dir / "T.dbf");
    // Builds a table from the empty file's bytes.
    auto made = DbfTable::inMemory(empty, "T.dbf", clock);
    ASSERT_TRUE(made.ok()) << made.error().message;
    DbfCursor inMemory(std::shared_ptr<DbfTable>(std::move(*made)));
    auto onDisk = openCursor();
    // Both get the same two appends and a deletion of the first record.
    for (DbfCursor* c : {&inMemory, &onDisk}) {
        addRow(*c, 1, "1111111111", 10.5, "Їжак");
        addRow(*c, 2, "АБ123456", 0, "");
        c->first();
        ASSERT_TRUE(c->deleteRecord().ok());
    }
    // The in-memory image must equal the file byte for byte.
    EXPECT_EQ(inMemory.table().fileImage(), readFile(dir / "T.dbf"));

    // The bytes get the checks a file gets.
    for (const std::string& bad : {std::string("not a table"), empty.substr(0, empty.size() - 40),
                                   readFile(dir / "T.dbf").substr(0, readFile(dir / "T.dbf").size() - 20)}) {
        const auto refused = DbfTable::inMemory(bad, "bad.dbf", clock);
        ASSERT_FALSE(refused.ok());
        EXPECT_EQ(refused.error().code, ErrorCode::Damaged) << refused.error().message;
        EXPECT_NE(refused.error().message.find("bad.dbf"), std::string::npos);
    }
}

TEST_F(DbfEngine, BulkScopeWritesOnceAtTheEnd)
{
    auto c = openCursor();
    c.table().beginBulk();
    for (int i = 1; i <= 50; ++i)
        addRow(c, i, "1", i);
    // Nothing of the batch is in the file yet...
    EXPECT_EQ(static_cast<unsigned char>(readFile(dir / "T.dbf")[4]), 0);
    ASSERT_TRUE(c.table().endBulk().ok());
    // ...and all of it afterwards.
    auto reread = DbfTable::open(dir / "T.dbf", {}, clock);
    ASSERT_TRUE(reread.ok());
    EXPECT_EQ((*reread)->physicalCount(), 50u);
}

TEST_F(DbfEngine, DeletedRecordsAreHiddenButKeepTheirPlace)
{
    auto c = openCursor();
    for (int i = 1; i <= 3; ++i)
        addRow(c, i, std::to_string(i), i);
    const auto sizeBefore = fs::file_size(dir / "T.dbf");
    // Deleting record 2 moves the cursor to record 3. The count drops, but the file keeps its size
    // because the record is only marked.
    ASSERT_TRUE(c.moveToRecNo(2));
    ASSERT_TRUE(c.deleteRecord().ok());
    EXPECT_EQ(c.integer("NP"), 3);  // moved on to the next record
    EXPECT_EQ(c.recordCount(), 2);
    EXPECT_EQ(fs::file_size(dir / "T.dbf"), sizeBefore);

    // A second cursor sees records 1 and 3, yet the table still holds 3 physical records.
    auto other = openCursor();  // a second cursor on the same table
    std::vector<long long> seen;
    for (other.first(); !other.eof(); other.next())
        seen.push_back(other.integer("NP"));
    EXPECT_EQ(seen, (std::vector<long long>{1, 3}));
    EXPECT_EQ(other.table().physicalCount(), 3u);
}

// A record whose whole image is written over with another's (a copied record, say) may
// change its deletion mark: every cursor's count and places follow, not only its moves.
TEST_F(DbfEngine, ADeletionMarkWrittenWithAWholeRecordChangesWhatIsVisible)
{
    auto c = openCursor();
    for (int i = 1; i <= 3; ++i)
        addRow(c, i, std::to_string(i), i);
    auto other = openCursor();
    EXPECT_EQ(other.recordCount(), 3);

    ASSERT_TRUE(c.moveToRecNo(2));
    // Byte 0 of a record image is its deletion flag: '*' deleted, ' ' live.
    std::string image(c.current().raw());
    image[0] = '*';
    ASSERT_TRUE(c.edit().ok());
    c.setRecordBytes(image);
    ASSERT_TRUE(c.post().ok());
    // The other cursor's count drops although it never moved, and its position 1 (0-based) is now
    // record 3.
    EXPECT_EQ(other.recordCount(), 2);
    ASSERT_TRUE(other.moveToPosition(1));
    EXPECT_EQ(other.integer("NP"), 3);

    image[0] = ' ';
    // Writing through the table with a live flag brings record 2 back for the other cursor too.
    ASSERT_TRUE(c.table().writeRecord(2, image).ok());
    EXPECT_EQ(other.recordCount(), 3);
    ASSERT_TRUE(other.moveToPosition(1));
    EXPECT_EQ(other.integer("NP"), 2);
}

TEST_F(DbfEngine, CursorsOnOneFileShareAppendsAndNeverLoseThem)
{
    auto a = openCursor();
    auto b = openCursor();
    addRow(a, 1, "a", 1);
    addRow(b, 2, "b", 2);
    addRow(a, 3, "a", 3);
    EXPECT_EQ(a.recordCount(), 3);
    EXPECT_EQ(b.recordCount(), 3);
    // After both cursors close, a fresh cursor still finds all three records.
    a.close();
    b.close();
    auto c = openCursor();
    EXPECT_EQ(c.recordCount(), 3);
}

TEST_F(DbfEngine, EditCancelAndStates)
{
    auto c = openCursor();
    addRow(c, 1, "1", 10);
    // In browse state a field write throws DbfError. edit() has to come first.
    EXPECT_THROW(c.setInteger("NP", 5), DbfError);  // browse state refuses writes
    ASSERT_TRUE(c.edit().ok());
    c.setInteger("NP", 7);
    EXPECT_EQ(c.integer("NP"), 7);  // the buffer is what the cursor shows while editing
    // cancel drops the buffer and shows the stored 1 again.
    c.cancel();
    EXPECT_EQ(c.integer("NP"), 1);
    ASSERT_TRUE(c.edit().ok());
    c.setNull("S_NAR");
    ASSERT_TRUE(c.post().ok());
    EXPECT_TRUE(c.isNull("S_NAR"));
    EXPECT_EQ(c.state(), DbfCursor::State::Browse);
}

TEST_F(DbfEngine, NumberTooWideForItsFieldIsRefused)
{
    auto c = openCursor();
    c.append();
    // 1000 needs 4 digits in a 3-wide field. S_NAR is 15 wide with 2 decimals, leaving 12 integer
    // digits, and 1e13 has 14.
    EXPECT_THROW(c.setInteger("OZN_DOX", 1000), DbfError);
    EXPECT_NO_THROW(c.setInteger("OZN_DOX", 999));
    EXPECT_THROW(c.setNumber("S_NAR", 1e13), DbfError);
}

struct FilterCase {
    const char* text;
    std::vector<long long> nps;
};

TEST_F(DbfEngine, FiltersInTheirWrittenForms)
{
    auto c = openCursor();
    addRow(c, 1, "111", 100.5);
    addRow(c, 2, "O'Neil", 5000);
    addRow(c, 3, "333", 6000.25);
    addRow(c, 100, "100", 0);
    // Leading spaces, =, <>, >=, >, <=, <, AND, and a quote doubled inside a quoted value are
    // accepted. Empty text lets every record through.
    const FilterCase cases[] = {
        {"NP=3", {3}},
        {" NP>=100", {100}},
        {"NP<>1", {2, 3, 100}},
        {" S_NAR>5000 AND NP<100", {3}},
        {" TIN='O''Neil'", {2}},
        {" TIN='111' AND S_NAR<=100.5", {1}},
        {"", {1, 2, 3, 100}},
    };
    for (const auto& fc : cases) {
        auto filter = DbfFilter::parse(fc.text);
        ASSERT_TRUE(filter.ok()) << fc.text;
        ASSERT_TRUE(c.setFilter(*filter).ok()) << fc.text;
        ASSERT_TRUE(c.setFiltered(true).ok());
        std::vector<long long> nps;
        for (c.first(); !c.eof(); c.next())
            nps.push_back(c.integer("NP"));
        EXPECT_EQ(nps, fc.nps) << fc.text;
        // recordCount counts only the records the filter passes.
        EXPECT_EQ(c.recordCount(), static_cast<int>(fc.nps.size())) << fc.text;
    }
    // With the filter off, all four records count again.
    ASSERT_TRUE(c.setFiltered(false).ok());
    EXPECT_EQ(c.recordCount(), 4);
}

TEST(DbfFilterParse, RefusesWhatIsNotACondition)
{
    // Refused: a bare field, a missing value, OR, an unclosed quote, a missing field, a trailing
    // AND and trailing text.
    for (const char* bad : {"NP", "NP=", "NP=1 OR NP=2", "TIN='open", "=3", "NP=1 AND", "NP=3; DELETE"})
        EXPECT_FALSE(DbfFilter::parse(bad).ok()) << bad;
}

TEST_F(DbfEngine, QuotedValueCannotWidenTheFilter)
{
    auto c = openCursor();
    addRow(c, 1, "111", 1);
    addRow(c, 2, "222", 2);
    // The whole text is one value to compare with, not part of an expression.
    ASSERT_TRUE(c.setFilter(DbfFilter().where("TIN", CompareOp::Equal, std::string("x' OR 'a'='a"))).ok());
    ASSERT_TRUE(c.setFiltered(true).ok());
    EXPECT_EQ(c.recordCount(), 0);
    // A filter on an unknown field is refused by setFilter.
    EXPECT_FALSE(c.setFilter(DbfFilter().where("NOPE", CompareOp::Equal, 1LL)).ok());
}

TEST_F(DbfEngine, FilteredCursorFollowsItsOwnEdits)
{
    auto c = openCursor();
    for (int i = 1; i <= 4; ++i)
        addRow(c, i, "1", 0);
    ASSERT_TRUE(c.setFilter(*DbfFilter::parse("S_NAR=0")).ok());
    ASSERT_TRUE(c.setFiltered(true).ok());
    c.first();
    ASSERT_TRUE(c.edit().ok());
    c.setNumber("S_NAR", 5);
    ASSERT_TRUE(c.post().ok());
    // The edited record no longer matches S_NAR=0, so the count drops to 3.
    EXPECT_EQ(c.recordCount(), 3);
}

TEST_F(DbfEngine, LocateExactPartialAndCaseInsensitiveCyrillic)
{
    auto c = openCursor();
    addRow(c, 1, "1", 0, "Петренко Іван");
    addRow(c, 2, "2", 0, "іваненко Їжак");
    addRow(c, 3, "3", 0, "Ґудзь Євген");
    // Without options the match is exact and minds case. With both options on, case is ignored and
    // a leading part matches.
    EXPECT_FALSE(c.locate("NAME", std::string("Іваненко")));
    EXPECT_TRUE(c.locate("NAME", std::string("ІВАНЕНКО"), {true, true}));
    EXPECT_EQ(c.integer("NP"), 2);
    EXPECT_TRUE(c.locate("NAME", std::string("ґУДЗЬ є"), {true, true}));
    EXPECT_EQ(c.integer("NP"), 3);
    EXPECT_TRUE(c.locate("NP", 1LL));
    EXPECT_EQ(c.text("NAME"), "Петренко Іван");
    EXPECT_FALSE(c.locate("NP", 9LL));
    // The cursor stays on the record the last successful locate found.
    EXPECT_EQ(c.integer("NP"), 1);  // a failed locate does not move
    // lookup gives the NAME of the record whose TIN matches, or nullopt when none does.
    EXPECT_EQ(c.lookup("TIN", std::string("3"), "NAME"), std::optional<std::string>("Ґудзь Євген"));
    EXPECT_EQ(c.lookup("TIN", std::string("9"), "NAME"), std::nullopt);
}

TEST_F(DbfEngine, SortToOrdersByOneFieldIntoANewFile)
{
    auto c = openCursor();
    addRow(c, 1, "b", 300);
    addRow(c, 2, "a", 100);
    addRow(c, 3, "c", 200);
    addRow(c, 4, "a", 50);
    ASSERT_TRUE(c.moveToRecNo(3));
    // Record 3 is deleted, so every sorted file holds only the other three.
    ASSERT_TRUE(c.deleteRecord().ok());
    struct Case {
        const char* field;
        bool descending;
        std::vector<long long> nps;
    };
    // S_NAR ascending is 50, 100, 300, giving NP 4, 2, 1. Equal TINs "a" keep their order, 2 then
    // 4, in both directions.
    for (const Case& sc : {Case{"S_NAR", false, {4, 2, 1}}, Case{"S_NAR", true, {1, 2, 4}},
                           Case{"TIN", false, {2, 4, 1}}, Case{"TIN", true, {1, 2, 4}}}) {
        // Each pass writes S.dbf again.
        ASSERT_TRUE(c.sortTo(dir / "S.dbf", sc.field, sc.descending).ok());
        auto s = DbfCursor::open(db, dir.path(), "S.dbf");
        ASSERT_TRUE(s.ok());
        std::vector<long long> nps;
        for (s->first(); !s->eof(); s->next())
            nps.push_back(s->integer("NP"));
        EXPECT_EQ(nps, sc.nps) << sc.field << (sc.descending ? " down" : " up");
        EXPECT_EQ(s->table().physicalCount(), 3u);
    }
}

TEST_F(DbfEngine, SortInPlaceWritesWhatWriteSortedWritesAndKeepsTheRecordsInThatOrder)
{
    auto c = openCursor();
    // Keys repeated and out of order, so that the permutation has cycles of several
    // lengths and equal keys keep their order; one record deleted travels with its mark.
    const std::vector<std::pair<const char*, double>> rows = {
        {"e", 5}, {"b", 300}, {"a", 100}, {"d", 0}, {"c", 200}, {"a", 50}, {"", 7}, {"b", 300}, {"f", -1},
    };
    int np = 0;
    for (const auto& [tin, sum] : rows) {
        ++np;
        addRow(c, np, tin, sum, "Рядок " + std::to_string(np));
    }
    ASSERT_TRUE(c.moveToRecNo(4));
    // Record 4 is deleted and must keep its mark through every sort.
    ASSERT_TRUE(c.deleteRecord().ok());
    DbfTable& table = c.table();
    for (const char* field : {"S_NAR", "TIN", "NP", "NAME"}) {
        for (const bool descending : {false, true}) {
            const std::string label = std::string(field) + (descending ? " down" : " up");
            const int index = table.fieldIndex(field);
            // Lists every physical record, deleted ones included, so writeSorted copies them all.
            std::vector<std::uint32_t> every(table.physicalCount());
            for (std::uint32_t i = 0; i < every.size(); ++i)
                every[i] = i + 1;
            ASSERT_TRUE(table.writeSorted(dir / "Expected.dbf", index, descending, every).ok()) << label;
            // Sorts T.dbf through a scratch file that must be gone afterwards, leaving the same
            // bytes writeSorted gives.
            ASSERT_TRUE(table.sortInPlace(index, descending, dir / "Scratch.dbf").ok()) << label;
            EXPECT_FALSE(fs::exists(dir / "Scratch.dbf")) << label;
            const std::string expected = readFile(dir / "Expected.dbf");
            EXPECT_EQ(readFile(dir / "T.dbf"), expected) << label;
            // The memory holds what the file does: header size, then the records.
            const std::string fileRecords = expected.substr(expected.size() - 1 - table.recordBlock().size(),
                                                            table.recordBlock().size());
            EXPECT_EQ(table.recordBlock(), fileRecords) << label;
            // The cursor sees the new order, the deleted record still hidden.
            std::vector<long long> seen;
            for (c.first(); !c.eof(); c.next())
                seen.push_back(c.integer("NP"));
            // Eight of the nine records are visible.
            EXPECT_EQ(seen.size(), rows.size() - 1) << label;
        }
    }
    // The table goes on to be written and read as usual.
    addRow(c, 99, "z", 1);
    auto again = DbfTable::open(dir / "T.dbf", {}, clock);
    ASSERT_TRUE(again.ok());
    EXPECT_EQ((*again)->recordBlock(), table.recordBlock());
}

TEST_F(DbfEngine, ExclusiveOpenReallyExcludes)
{
    {
        auto shared = openCursor();
        // An exclusive open fails with Busy while a shared cursor is open.
        auto excl = DbfCursor::open(db, dir.path(), "T.dbf", {true, false});
        ASSERT_FALSE(excl.ok());
        EXPECT_EQ(excl.error().code, ErrorCode::Busy);
    }
    auto excl = DbfCursor::open(db, dir.path(), "T.dbf", {true, false});
    ASSERT_TRUE(excl.ok());
    // Another program (another open file description) is kept out as well.
    auto elsewhere = DbfTable::open(dir / "T.dbf", {}, clock);
    ASSERT_FALSE(elsewhere.ok());
    EXPECT_EQ(elsewhere.error().code, ErrorCode::Busy);
    EXPECT_FALSE(DbfCursor::open(db, dir.path(), "T.dbf").ok());
}

TEST_F(DbfEngine, EmptyingNeedsExclusiveAndLeavesAHeaderOnlyFile)
{
    {
        auto c = openCursor();
        addRow(c, 1, "1", 1);
        // Emptying through a shared cursor fails with Busy.
        EXPECT_EQ(c.emptyTable().error().code, ErrorCode::Busy);
    }
    auto c = openCursor({true, false});
    ASSERT_TRUE(c.emptyTable().ok());
    EXPECT_EQ(c.recordCount(), 0);
    EXPECT_TRUE(c.bof() && c.eof());
    const auto& h = c.table().header();
    // Only the header and the end mark remain.
    EXPECT_EQ(fs::file_size(dir / "T.dbf"), h.headerSize + 1u);
}

TEST_F(DbfEngine, NavigationOnAnEmptyTable)
{
    auto c = openCursor();
    EXPECT_TRUE(c.isEmpty());
    EXPECT_TRUE(c.bof());
    EXPECT_TRUE(c.eof());
    // On an empty table recNo is 0, edit is refused and fields read as empty text.
    EXPECT_EQ(c.recNo(), 0u);
    EXPECT_FALSE(c.edit().ok());
    EXPECT_EQ(c.text("TIN"), "");
    c.next();
    EXPECT_TRUE(c.eof());
}

// What a cursor's moves give, worked out from the visible records listed afresh each time:
// the cursor reads deletion marks as it moves when no filter is on and keeps a list when
// one is, and both must give this, whatever another cursor deletes or appends meanwhile.
struct ListedCursor {
    // Visible record numbers in ascending order.
    std::vector<std::uint32_t> visible;
    std::uint32_t recNo = 0;
    bool bof = true;
    bool eof = true;

    void first()
    {
        // bof is set on reaching the first record as well, and eof only when nothing is visible.
        recNo = visible.empty() ? 0 : visible.front();
        bof = true;
        eof = visible.empty();
    }
    void last()
    {
        recNo = visible.empty() ? 0 : visible.back();
        eof = true;
        bof = visible.empty();
    }
    void next()
    {
        if (visible.empty()) {
            recNo = 0;
            bof = eof = true;
            return;
        }
        // With visible {2, 5, 9}: from 5, next gives 9. From 9 it stays on 9 with eof. From a 4
        // deleted meanwhile, it gives 5.
        const auto it = std::upper_bound(visible.begin(), visible.end(), recNo);
        bof = false;
        eof = it == visible.end();
        recNo = eof ? visible.back() : *it;
    }
    void prior()
    {
        if (visible.empty()) {
            recNo = 0;
            bof = eof = true;
            return;
        }
        // lower_bound finds the current record or the next one, so one step back is the previous
        // visible record. From 5 this gives 2; from 2 it stays on 2 with bof.
        const auto it = std::lower_bound(visible.begin(), visible.end(), recNo);
        eof = false;
        bof = it == visible.begin();
        recNo = bof ? visible.front() : *(it - 1);
    }
    bool moveToRecNo(std::uint32_t r)
    {
        // Only a visible record can be reached.
        if (!std::binary_search(visible.begin(), visible.end(), r))
            return false;
        recNo = r;
        bof = eof = false;
        return true;
    }
    int position() const
    {
        const auto it = std::lower_bound(visible.begin(), visible.end(), recNo);
        // Gives the 0-based place of the current record, or −1 when it is not visible.
        return it == visible.end() || *it != recNo ? -1 : static_cast<int>(it - visible.begin());
    }
};

TEST_F(DbfEngine, MovesGiveTheSameWithOrWithoutFilterWhateverOthersDeleteOrAppend)
{
    auto c = openCursor();
    auto other = openCursor();
    // A fixed seed makes every run take the same steps.
    std::mt19937 random(20110414);
    std::vector<bool> marked;  // OZN_DOX = 1, what the filter lets through, by record number - 1
    // Appends through the other cursor, half of the records at random with OZN_DOX 1, and stores
    // the mark under the new record number.
    const auto addOther = [&] {
        const bool mark = random() % 2 == 0;
        other.append();
        other.setInteger("NP", static_cast<long long>(marked.size() + 1));
        other.setInteger("OZN_DOX", mark ? 1 : 0);
        ASSERT_TRUE(other.post().ok());
        marked.push_back(mark);
    };
    for (int i = 0; i < 30; ++i)
        addOther();
    ASSERT_TRUE(c.setFilter(*DbfFilter::parse("OZN_DOX=1")).ok());
    bool filtered = false;
    ListedCursor model;
    // Recomputes the visible list from the table's deletion marks and, when filtered, the stored
    // marks.
    const auto relist = [&] {
        model.visible.clear();
        for (std::uint32_t r = 1; r <= c.table().physicalCount(); ++r) {
            if (!c.table().isDeleted(r) && (!filtered || marked[r - 1]))
                model.visible.push_back(r);
        }
    };
    relist();
    c.first();
    model.first();
    for (int step = 0; step < 6000; ++step) {
        // Of 14 ops: 0 first, 1 last, 2..5 next, 6..7 prior, 8 moveToRecNo, 9 delete or restore,
        // 10 append, 11 toggle the filter, 12 compare counts, 13 a delete by the cursor itself.
        const unsigned op = random() % 14;
        std::string what;
        if (op == 0) {
            c.first(), model.first(), what = "first";
        } else if (op == 1) {
            c.last(), model.last(), what = "last";
        } else if (op <= 5) {
            c.next(), model.next(), what = "next";
        } else if (op <= 7) {
            c.prior(), model.prior(), what = "prior";
        } else if (op == 8) {
            // r runs from 0 to size + 1, so record 0 and numbers past the end are tried too.
            const auto r = static_cast<std::uint32_t>(random() % (marked.size() + 2));
            EXPECT_EQ(c.moveToRecNo(r), model.moveToRecNo(r)) << "record " << r;
            what = "moveToRecNo " + std::to_string(r);
        } else if (op == 9) {
            // Another cursor deletes or brings back a record, by the table directly.
            const auto r = static_cast<std::uint32_t>(1 + random() % marked.size());
            // Three times in four the record is deleted, otherwise brought back. Writing through
            // the table means c sees the change without moving.
            ASSERT_TRUE(c.table().setDeleted(r, random() % 4 != 0).ok());
            relist();
            what = "deleted or back " + std::to_string(r);
        } else if (op == 10) {
            addOther();
            relist();
            what = "appended";
        } else if (op == 11) {
            filtered = !filtered;
            ASSERT_TRUE(c.setFiltered(filtered).ok());
            relist();
            // Turning the filter on or off puts the cursor on the first record, and the model does
            // the same.
            model.first();  // switching the filter goes to the first record
            what = filtered ? "filter on" : "filter off";
        } else if (op == 12) {
            EXPECT_EQ(c.recordCount(), static_cast<int>(model.visible.size()));
            EXPECT_EQ(c.position(), model.position());
            EXPECT_EQ(c.isEmpty(), model.visible.empty());
            what = "count";
        } else if (model.position() >= 0 && random() % 3 == 0) {
            // The cursor itself deletes its record and moves on.
            const std::uint32_t gone = c.recNo();
            ASSERT_TRUE(c.deleteRecord().ok());
            relist();
            // The deleted record is no longer visible, so lower_bound gives the next visible one.
            // Without one the cursor sits on the last with eof, and with none visible it is empty.
            const auto it = std::lower_bound(model.visible.begin(), model.visible.end(), gone);
            if (it != model.visible.end())
                model.recNo = *it, model.bof = model.eof = false;
            else if (!model.visible.empty())
                model.recNo = model.visible.back(), model.bof = false, model.eof = true;
            else
                model.recNo = 0, model.bof = model.eof = true;
            what = "deleteRecord " + std::to_string(gone);
        } else {
            // Op 13, when the cursor is off a visible record or the draw skips it, checks nothing.
            continue;
        }
        // After each op the record number and both ends must agree with the model.
        ASSERT_EQ(c.recNo(), model.recNo) << "step " << step << " " << what << (filtered ? " filtered" : "");
        ASSERT_EQ(c.bof(), model.bof) << "step " << step << " " << what;
        ASSERT_EQ(c.eof(), model.eof) << "step " << step << " " << what;
    }
    // Appends come about once in 14 steps, so the table grows well past its first 30 records.
    EXPECT_GT(c.table().physicalCount(), 300u);
}

}  // namespace
}  // namespace zvit
