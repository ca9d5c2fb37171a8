/*
 * Tests that writeHeader maps typed header boxes into the current Card.dbf record and that
 * loadHeader maps a record back into boxes. SetUp copies the shipped registry table into a
 * temporary folder and posts one record, so every test starts browsing a stored record with two
 * tax numbers and the N5 mark already set. typed() supplies one full set of box texts. The save
 * tests read the fields back one by one. The failure test compares the table's bytes before and
 * after, to show that a refused save writes nothing and leaves the cursor browsing.
 */
#include "common/FileOps.h"
#include "documents/DocumentHeader.h"
#include "store/DbfCursor.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

namespace zvit {
namespace {

class DocumentHeaderTest : public ::testing::Test {
protected:
    // Each step asserts, so a failed copy or open ends the test before any case runs against a
    // missing table.
    void SetUp() override
    {
        ASSERT_TRUE(copyFileReplacing(fs::path(ZVIT_SHARE_DIR) / "DB" / "Card.dbf", dir / "Card.dbf").ok());
        auto c = DbfCursor::open(db, dir.path(), "Card.dbf");
        ASSERT_TRUE(c.ok());
        card = std::move(*c);
        card.append();
        // The prefilled RUKINN and FIZINN let the save test show that empty tax number boxes keep
        // the stored values. The N5 mark is one that a Correcting save must clear.
        card.setInteger("DOCID", 5);
        card.setText("RUKINN", "1111111111");
        card.setText("FIZINN", "2222222222");
        card.setText("N5", "X");
        ASSERT_TRUE(card.post().ok());
    }

    // Boxes hold text as typed. The empty contractCount, headTin and personCount exercise
    // empty-box handling, and debt uses a comma as its decimal mark.
    HeaderValues typed() const
    {
        HeaderValues h;
        h.staffCount = "12";
        h.contractCount = "";
        h.portion = "2";
        h.reportType = ReportType::Correcting;
        h.headTin = "";
        h.headName = "Петренко П.П.";
        h.headPhone = "0442345678";
        h.accountantTin = "3333333333";
        h.accountantName = "Іваненко І.І.";
        h.accountantPhone = "0449999999";
        h.rowCount = "3";
        h.personCount = "";
        h.sheetCount = "1";
        h.debt = "12,5";
        return h;
    }

    test::TempDir dir;
    // A fixed clock makes every date written by the save predictable.
    FixedClock clock{DateTime{Date{2011, 4, 14}, 9, 0, 0}};
    Database db{clock};
    DbfCursor card;
    const SaveStamp stamp{Date{2011, 4, 14}, "12345678", true, '.'};
};

TEST_F(DocumentHeaderTest, SaveWritesTheBoxesIntoTheRegistryRecord)
{
    // Totals come in ten-thousandths and are read back in hundredths: 1234500 becomes 12345
    // (123.45), 10000 becomes 100, and -5000 becomes -50.
    const AmountTotals totals{1234500, 10000, 0, -5000};
    ASSERT_TRUE(writeHeader(card, typed(), totals, stamp).ok());
    EXPECT_EQ(card.date("MODDATE"), (Date{2011, 4, 14}));
    EXPECT_EQ(card.text("EDRPOU"), "12345678");
    EXPECT_EQ(card.integer("WORKSH"), 12);
    EXPECT_FALSE(card.isNull("WORKSUM"));
    EXPECT_EQ(card.integer("WORKSUM"), 0);  // an empty box gives 0
    EXPECT_EQ(card.integer("DOCNP"), 2);
    // A Correcting report leaves only the N3 mark: N5 and N4 come back empty, so the joined text
    // is "||X".
    EXPECT_EQ(card.text("N5") + "|" + card.text("N4") + "|" + card.text("N3"), "||X");
    EXPECT_EQ(card.text("STATUS"), "Уточнюючий");
    EXPECT_EQ(card.text("RUKINN"), "1111111111");  // an empty head's tax number keeps it
    EXPECT_EQ(card.text("FIZINN"), "2222222222");  // and so does an empty individual's one
    EXPECT_EQ(card.text("RUKFIO"), "Петренко П.П.");
    EXPECT_EQ(card.text("GBINN"), "3333333333");
    EXPECT_EQ(card.integer("KK"), 3);
    // An empty person count stays null, while the empty contract count above became 0.
    EXPECT_TRUE(card.isNull("KF"));
    EXPECT_DOUBLE_EQ(card.number("N9"), 12.5);
    EXPECT_EQ(card.scaled("TA31", 2), 12345);
    EXPECT_EQ(card.scaled("TA3", 2), 100);
    EXPECT_EQ(card.scaled("TA4", 2), -50);
}

TEST_F(DocumentHeaderTest, TotalsAreZeroWhileRecalculationIsOff)
{
    SaveStamp off = stamp;
    off.autoCalc = false;
    ASSERT_TRUE(writeHeader(card, typed(), AmountTotals{1, 2, 3, 4}, off).ok());
    // With recalculation off, all four total fields hold zero rather than null, whatever totals
    // were passed.
    for (const char* f : {"TA31", "TA3", "TA41", "TA4"}) {
        EXPECT_FALSE(card.isNull(f)) << f;
        EXPECT_EQ(card.scaled(f, 2), 0) << f;
    }
}

TEST_F(DocumentHeaderTest, ABadNumberStopsTheSaveAndChangesNothing)
{
    // Raw file bytes are taken so that any write at all, even of unchanged values, would show.
    const std::string before = *readWholeFile(dir / "Card.dbf");
    // Each spoiler breaks one numeric box: letters after digits, an empty debt, and a word where a
    // count should be. Each one must refuse with Conversion and leave the cursor in Browse.
    for (auto spoil : {+[](HeaderValues& h) { h.debt = "12a"; }, +[](HeaderValues& h) { h.debt = ""; },
                       +[](HeaderValues& h) { h.sheetCount = "два"; }}) {
        HeaderValues h = typed();
        spoil(h);
        const Status s = writeHeader(card, h, {}, stamp);
        ASSERT_FALSE(s.ok());
        EXPECT_EQ(s.error().code, ErrorCode::Conversion);
        EXPECT_EQ(card.state(), DbfCursor::State::Browse);
        EXPECT_EQ(*readWholeFile(dir / "Card.dbf"), before);
    }
}

TEST_F(DocumentHeaderTest, LoadingFillsTheBoxesOfTheRightPerson)
{
    ASSERT_TRUE(writeHeader(card, typed(), {}, stamp).ok());
    HeaderValues h = loadHeader(card.current());
    EXPECT_EQ(h.staffCount, "12");
    EXPECT_EQ(h.portion, "2");
    EXPECT_EQ(h.reportType, ReportType::Correcting);
    // The typed head tax number was empty, so this is the value SetUp stored, which the save kept.
    EXPECT_EQ(h.headTin, "1111111111");
    EXPECT_EQ(h.accountantName, "Іваненко І.І.");
    EXPECT_EQ(h.individualTin, "");  // the chief accountant is there, so the individual's boxes are empty
    // The comma typed on save comes back as a point on load.
    EXPECT_EQ(h.debt, "12.5");
    EXPECT_EQ(h.sheetCount, "1");

    ASSERT_TRUE(card.edit().ok());
    // With GBINN cleared there is no chief accountant, so the next load fills the individual's tax
    // number and leaves the head's empty.
    card.setText("GBINN", "");
    card.setText("N3", "");
    card.setText("N4", "X");
    card.setText("N5", "X");  // the last mark that holds wins
    ASSERT_TRUE(card.post().ok());
    h = loadHeader(card.current());
    EXPECT_EQ(h.reportType, ReportType::NewRegular);
    EXPECT_EQ(h.individualTin, "2222222222");
    EXPECT_EQ(h.headTin, "");

    ASSERT_TRUE(card.edit().ok());
    // With no report mark left at all, loadHeader gives no report type.
    card.setText("N4", "");
    card.setText("N5", "");
    ASSERT_TRUE(card.post().ok());
    EXPECT_EQ(loadHeader(card.current()).reportType, std::nullopt);
}

}  // namespace
}  // namespace zvit
