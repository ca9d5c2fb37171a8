// The column sort: the table file rewritten in a field's order through SortTmp.dbf, kept
// whole or not at all, with the records marked deleted kept; the name column through TMP.
#include "RowsDocumentFixture.h"

#include "editing/ColumnSort.h"
#include "editing/RowDeletion.h"
#include "support/FileBytes.h"

#include <fstream>

namespace zvit {
namespace {

// Tests the sorting of table files and of the rows document. sortTableByField rewrites a table in
// one field's order through a SortTmp.dbf copy. It keeps the records marked deleted after the live
// ones, and on any failure it leaves the file byte for byte as it was. sortRowsByColumn sorts the
// document by a grid column, and for the name column it first writes each person's looked-up name
// into TMP. readByDbfread checks the rewritten file with Python's dbfread, from outside the
// program's own reader.
class ColumnSortTest : public test::RowsDocumentFixture {
protected:
    // Every record of the file as Python's dbfread reads it: "NP S_NAR" a line, the
    // records marked deleted after a "deleted" line.
    std::string readByDbfread(const fs::path& path)
    {
        // dbfread prints amounts as floats, so S_NAR 150 appears as "150.0" in the expected text.
        const std::string script =
            "import sys, dbfread\n"
            "t = dbfread.DBF(sys.argv[1], load=True)\n"
            "for r in t.records: print(r['NP'], r['S_NAR'])\n"
            "print('deleted')\n"
            "for r in t.deleted: print(r['NP'], r['S_NAR'])\n";
        std::string out;
        // ZVIT_PYTHON is the interpreter the build supplies. A nonzero exit fails the test and
        // prints the output.
        const int code =
            test::runCommand(std::string(ZVIT_PYTHON) + " -c " + test::shellQuote(script) + " " + path.string(), &out);
        EXPECT_EQ(code, 0) << out;
        return out;
    }
};

// ascending leaves the Down mark and descending leaves Up. From None the sort is ascending, from
// Down it is descending, and from Up ascending again.
TEST(SortMarks, TitleClicksAlternateAscendingAndDescending)
{
    SortMark mark = SortMark::None;
    std::vector<bool> directions;
    for (int click = 0; click < 3; ++click) {
        const bool descending = sortsDescending(mark);
        directions.push_back(descending);
        mark = markAfterSort(descending);
        EXPECT_EQ(mark, descending ? SortMark::Up : SortMark::Down);
    }
    EXPECT_EQ(directions, (std::vector<bool>{false, true, false}));
    EXPECT_TRUE(sortsDescending(SortMark::Down));   // the NP column re-sorted on opening
    EXPECT_FALSE(sortsDescending(SortMark::Up));
}

TEST_F(ColumnSortTest, SortRewritesTheFileKeepingDeletedRecordsAndEveryDataSetSeesIt)
{
    const char* amounts[] = {"300", "100", "500", "200", "400"};
    for (int i = 0; i < 5; ++i)
        addRow({{"NP", std::to_string(i + 1)}, {"S_NAR", amounts[i]}});
    ASSERT_TRUE(rows.moveToPosition(2));  // S_NAR 500
    // The 500 record is marked deleted before the sort, to show it survives the rewrite.
    ASSERT_TRUE(rows.deleteRecord().ok());
    // A second cursor on the same file, to check that it also sees the new order.
    DbfCursor other = *DbfCursor::open(db, dir.path(), "7.dbf");
    ASSERT_TRUE(rows.moveToPosition(1));
    // The row is left in editing with 150. The sort writes it first, so 150 takes part in the
    // order.
    ASSERT_TRUE(rows.edit().ok());  // a row in editing is written first
    rows.setText("S_NAR", "150");

    ASSERT_TRUE(sortTableByField(rows, "S_NAR", false, dir.path()).ok());
    EXPECT_EQ(column("S_NAR"), (std::vector<std::string>{"150.00", "200.00", "300.00", "400.00"}));
    // Each NP stays with its record: 150 was NP 2, 200 NP 4, 300 NP 1 and 400 NP 5.
    EXPECT_EQ(column("NP"), (std::vector<std::string>{"2", "4", "1", "5"}));  // numbers are not changed
    EXPECT_EQ(rows.position(), 0);
    EXPECT_EQ(rows.table().physicalCount(), 5u);
    std::vector<std::string> seen;
    for (other.first(); !other.eof(); other.next())
        seen.push_back(other.text("S_NAR"));
    EXPECT_EQ(seen, (std::vector<std::string>{"150.00", "200.00", "300.00", "400.00"}));
    EXPECT_FALSE(fs::exists(dir / "SortTmp.dbf"));
    // The deleted NP 3 record with 500 is still in the file, after the live ones.
    EXPECT_EQ(readByDbfread(dir / "7.dbf"), "2 150.0\n4 200.0\n1 300.0\n5 400.0\ndeleted\n3 500.0\n");

    ASSERT_TRUE(sortTableByField(rows, "S_NAR", true, dir.path()).ok());
    EXPECT_EQ(column("S_NAR"), (std::vector<std::string>{"400.00", "300.00", "200.00", "150.00"}));
    EXPECT_EQ(readByDbfread(dir / "7.dbf"), "5 400.0\n1 300.0\n4 200.0\n2 150.0\ndeleted\n3 500.0\n");

    // The file on disk is the sorted one, also to a fresh open.
    rows.close();
    other.close();
    // A fresh cursor finds 4 live records, starting with the descending order's 400.
    DbfCursor reopened = *DbfCursor::open(db, dir.path(), "7.dbf");
    EXPECT_EQ(reopened.recordCount(), 4);
    EXPECT_EQ(reopened.text("S_NAR"), "400.00");
}

TEST_F(ColumnSortTest, TheFilterIsSwitchedBackOnAndEveryRecordIsSorted)
{
    for (int np : {3, 1, 2})
        addRow({{"NP", std::to_string(np)}, {"OZN_DOX", np == 2 ? "126" : "101"}});
    // Only the OZN_DOX 101 rows, NP 3 and 1, stay visible once the filter is on.
    ASSERT_TRUE(rows.setFilter(DbfFilter().where("OZN_DOX", CompareOp::Equal, 101LL)).ok());
    ASSERT_TRUE(rows.setFiltered(true).ok());
    // The sort covers every record, including the hidden NP 2, and switches the filter back on
    // afterwards.
    ASSERT_TRUE(sortTableByField(rows, "NP", false, dir.path()).ok());
    EXPECT_TRUE(rows.filtered());
    EXPECT_EQ(column("NP"), (std::vector<std::string>{"1", "3"}));
    ASSERT_TRUE(rows.setFiltered(false).ok());
    EXPECT_EQ(column("NP"), (std::vector<std::string>{"1", "2", "3"}));
}

TEST_F(ColumnSortTest, AFailedSortLeavesTheFileAsItWas)
{
    for (int np : {2, 1})
        addRow({{"NP", std::to_string(np)}});
    const std::string before = test::readFile(dir / "7.dbf");

    // PERSNAME is not stored in the table, so the sort fails with NotFound.
    Status s = sortTableByField(rows, "PERSNAME", false, dir.path());  // not a stored field
    ASSERT_FALSE(s.ok());
    EXPECT_EQ(s.error().code, ErrorCode::NotFound);

    // With EmptyDoc.dbf renamed away, creating SortTmp.dbf fails.
    fs::rename(dir / "EmptyDoc.dbf", dir / "Template.dbf");  // the copy to SortTmp.dbf fails
    s = sortTableByField(rows, "NP", false, dir.path());
    ASSERT_FALSE(s.ok());
    fs::rename(dir / "Template.dbf", dir / "EmptyDoc.dbf");

    // While the table gathers writes in bulk, the sort refuses with Busy instead of replacing the
    // file.
    rows.table().beginBulk();  // the table cannot be replaced while writes are gathered
    s = sortTableByField(rows, "NP", false, dir.path());
    ASSERT_FALSE(s.ok());
    EXPECT_EQ(s.error().code, ErrorCode::Busy);
    ASSERT_TRUE(rows.table().endBulk().ok());

    // After all three failures the file bytes, the rows, and the absence of any SortTmp.dbf or
    // .tmp file are unchanged.
    EXPECT_EQ(test::readFile(dir / "7.dbf"), before);
    EXPECT_EQ(column("NP"), (std::vector<std::string>{"2", "1"}));
    EXPECT_FALSE(fs::exists(dir / "SortTmp.dbf"));
    for (const auto& entry : fs::directory_iterator(dir.path()))
        EXPECT_EQ(entry.path().filename().string().find(".tmp"), std::string::npos) << entry.path();
}

TEST_F(ColumnSortTest, TheNameColumnSortsByThePersonsNamesThroughTmp)
{
    addPerson("3333333333", "Коваль Іван");
    addPerson("1111111111", "Андрієнко Олег");
    addPerson("2222222222", "Бойко Анна");
    // names maps tax numbers to the persons' names and is what the name column sorts by.
    names.load(persons);
    addRow({{"NP", "1"}, {"TIN", "3333333333"}});
    addRow({{"NP", "2"}, {"TIN", ""}, {"TMP", "Яковенко"}});  // keeps its TMP
    addRow({{"NP", "3"}, {"TIN", "2222222222"}, {"TMP", "Щось старе"}});
    addRow({{"NP", "4"}, {"TIN", "1111111111"}});
    // An unknown tax number gives an empty name, which sorts first. The row with no TIN keeps its
    // own TMP and sorts last, while row 3's old TMP is replaced by the looked-up name.
    addRow({{"NP", "5"}, {"TIN", "9999999999"}});  // nobody: an empty name

    ASSERT_TRUE(sortRowsByColumn(reactions, "PersName", false, names, dir.path(), prompter).ok());
    EXPECT_EQ(column("NP"), (std::vector<std::string>{"5", "4", "3", "1", "2"}));
    EXPECT_EQ(column("TMP"), (std::vector<std::string>{"", "Андрієнко Олег", "Бойко Анна", "Коваль Іван", "Яковенко"}));
    // TMP is rewritten with one progress step per row, five in all. The sort marks nothing
    // modified.
    EXPECT_EQ(prompter.progress, (std::vector<std::string>{"Поновлення даних.../5"}));
    EXPECT_EQ(prompter.depth, 0);
    EXPECT_FALSE(reactions.suspended());
    EXPECT_EQ(modifiedMarked, 0);

    // The upper-case column name also works, and descending gives the reverse order.
    ASSERT_TRUE(sortRowsByColumn(reactions, "PERSNAME", true, names, dir.path(), prompter).ok());
    EXPECT_EQ(column("NP"), (std::vector<std::string>{"2", "1", "3", "4", "5"}));

    // In a passport document the tax-number map is used all the same.
    RowContext passport = context;
    passport.byPassport = true;
    setContext(passport);
    ASSERT_TRUE(sortRowsByColumn(reactions, "PERSNAME", false, names, dir.path(), prompter).ok());
    EXPECT_EQ(column("NP"), (std::vector<std::string>{"5", "4", "3", "1", "2"}));

    // Other columns sort by their field; a calculated one is refused.
    ASSERT_TRUE(sortRowsByColumn(reactions, "NP", false, names, dir.path(), prompter).ok());
    EXPECT_EQ(column("NP"), (std::vector<std::string>{"1", "2", "3", "4", "5"}));
    // TAB1_A51 has no stored field, so sorting by it fails.
    EXPECT_FALSE(sortRowsByColumn(reactions, "TAB1_A51", false, names, dir.path(), prompter).ok());
}

TEST_F(ColumnSortTest, RenumberingAfterADescendingSortFollowsTheNewOrder)
{
    for (int np = 1; np <= 4; ++np)
        addRow({{"NP", std::to_string(np)}, {"S_NAR", std::to_string(np)}});
    // A descending sort by NP leaves the rows as NP 4, 3, 2, 1 with amounts 4, 3, 2, 1.
    ASSERT_TRUE(sortTableByField(rows, "NP", true, dir.path()).ok());
    prompter.answers = {Button::Yes};
    // Position 1 holds NP 3. The renumbering follows the current order, so amounts 4, 2, 1 get NP
    // 1, 2, 3.
    ASSERT_TRUE(deleteRows(reactions, {1}, prompter).ok());  // the row numbered 3
    EXPECT_EQ(column("NP"), (std::vector<std::string>{"1", "2", "3"}));
    EXPECT_EQ(column("S_NAR"), (std::vector<std::string>{"4.00", "2.00", "1.00"}));
}

TEST_F(ColumnSortTest, RegistryAndPersonsFilesSortTheSameWay)
{
    DbfCursor card = *DbfCursor::open(db, dir.path(), "Card.dbf");
    for (int docId : {1, 2, 3}) {
        card.append();
        card.setInteger("DOCID", docId);
        // PERIOD runs opposite to DOCID: 3, 2, 1. Position 1, DOCID 2, is then deleted.
        card.setInteger("PERIOD", 4 - docId);
        ASSERT_TRUE(card.post().ok());
    }
    ASSERT_TRUE(card.moveToPosition(1));
    ASSERT_TRUE(card.deleteRecord().ok());
    ASSERT_TRUE(sortTableByField(card, "PERIOD", false, dir.path()).ok());
    std::vector<long long> order;
    for (card.first(); !card.eof(); card.next())
        order.push_back(card.integer("DOCID"));
    // Ascending by PERIOD puts DOCID 3 (period 1) before DOCID 1 (period 3).
    EXPECT_EQ(order, (std::vector<long long>{3, 1}));
    EXPECT_EQ(card.table().physicalCount(), 3u);  // the deleted document stays in the file
    // After the rewrite the deleted record sits at physical index 2, after the two live ones.
    EXPECT_TRUE(card.table().isDeleted(2));

    addPerson("2", "Бойко");
    addPerson("1", "Андрієнко");
    ASSERT_TRUE(sortTableByField(persons, "NAME", true, dir.path()).ok());
    // Descending by NAME leaves the cursor on the first record, Бойко.
    EXPECT_EQ(persons.text("NAME"), "Бойко");
}

}  // namespace
}  // namespace zvit
