#include "app/Settings.h"
#include "common/ScriptedPrompter.h"
#include "documents/DocumentSave.h"
#include "documents/RowsFiles.h"
#include "editing/ColumnTotals.h"
#include "store/Archive.h"
#include "store/DbfCursor.h"
#include "support/FolderBytes.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace zvit {
namespace {

class DocumentSaveTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        for (const char* t : {"Card.dbf", "EmptyDoc.dbf"})
            ASSERT_TRUE(copyFileReplacing(fs::path(ZVIT_SHARE_DIR) / "DB" / t, dir / t).ok());
        card = *DbfCursor::open(db, dir.path(), "Card.dbf");
        card.append();
        card.setInteger("DOCID", 7);
        ASSERT_TRUE(card.post().ok());
        ASSERT_TRUE(files.CreateRowsFile(7).ok());
        rows = *DbfCursor::open(db, dir.path(), "7.dbf");
        rows.append();
        rows.setText("TIN", "1234567890");
        rows.setScaled("S_NAR", 12345, 2);
        ASSERT_TRUE(rows.post().ok());
        request.docId = 7;
        request.header.staffCount = "4";
        request.header.debt = "0";
        request.totals.nar = 1234500;
        request.stamp = SaveStamp{Date{2011, 4, 14}, "12345678", true, '.'};
    }

    std::vector<std::string> entries()
    {
        std::vector<std::string> names;
        const auto listed = Archive(dir / "1DFData", clock).list();
        EXPECT_TRUE(listed.ok());
        for (const auto& e : *listed)
            names.push_back(e.name);
        return names;
    }

    test::TempDir dir;
    FixedClock clock{DateTime{Date{2011, 4, 14}, 9, 0, 0}};
    Database db{clock};
    Settings settings{dir / "Params.ini"};
    ScriptedPrompter prompter;
    RowsFiles files{dir.path(), settings, clock, prompter};
    DbfCursor card;
    DbfCursor rows;
    SaveRequest request;
};

TEST_F(DocumentSaveTest, WritesTheRecordAndStoresTheRowsThatWereJustTyped)
{
    rows.append();
    rows.setText("TIN", "2222222222");  // still being edited: the save posts it
    ASSERT_TRUE(saveDocument(card, rows, files, request).ok());
    EXPECT_EQ(card.integer("WORKSH"), 4);
    EXPECT_EQ(card.scaled("TA31", 2), 12345);
    EXPECT_EQ(entries(), std::vector<std::string>{"7.dbf"});
    EXPECT_TRUE(fs::exists(files.rowsFile(7)));  // not closing: the loose file stays

    // What the archive holds is what was typed, both rows.
    rows.close();
    fs::remove(files.rowsFile(7));
    ASSERT_TRUE(files.ExtractRowsFile(7).ok());
    auto back = DbfCursor::open(db, dir.path(), "7.dbf");
    ASSERT_TRUE(back.ok());
    EXPECT_EQ(back->recordCount(), 2);
}

TEST_F(DocumentSaveTest, ClosingDeletesTheLooseFileAfterStoring)
{
    request.deleteLooseFile = true;
    ASSERT_TRUE(saveDocument(card, rows, files, request).ok());
    EXPECT_FALSE(fs::exists(files.rowsFile(7)));
    EXPECT_EQ(entries(), std::vector<std::string>{"7.dbf"});
}

TEST_F(DocumentSaveTest, AFailedStoreLeavesTheRecordAsItWasAndKeepsTheRows)
{
    ASSERT_TRUE(saveDocument(card, rows, files, request).ok());
    const std::string recordBefore(card.current().raw());
    // A read-only archive is never replaced, whoever saves.
    ASSERT_EQ(::chmod((dir / "1DFData").c_str(), 0444), 0);
    const std::string archiveBefore = *readWholeFile(dir / "1DFData");

    request.header.staffCount = "99";
    request.deleteLooseFile = true;
    const Status s = saveDocument(card, rows, files, request);
    ASSERT_FALSE(s.ok());
    EXPECT_EQ(s.error().code, ErrorCode::ReadOnly) << s.error().message;
    EXPECT_NE(s.error().message.find((dir / "1DFData").string()), std::string::npos) << s.error().message;
    EXPECT_EQ(std::string(card.current().raw()), recordBefore);
    EXPECT_EQ(card.integer("WORKSH"), 4);
    EXPECT_EQ(*readWholeFile(dir / "1DFData"), archiveBefore);
    EXPECT_TRUE(fs::exists(files.rowsFile(7)));
}

TEST_F(DocumentSaveTest, TheRecordTakesTheTotalsOfTheRowsStoredWhateverTheFooter)
{
    // Recalculation off: the footer shows nothing, the record still gets the rows' sums.
    request.stamp.autoCalc = false;
    request.totals = AmountTotals{};
    rows.append();
    rows.setScaled("S_DOX", 5000, 2);
    ASSERT_TRUE(rows.post().ok());
    ASSERT_TRUE(saveDocument(card, rows, files, request).ok());
    EXPECT_EQ(card.scaled("TA31", 2), 12345);
    EXPECT_EQ(card.scaled("TA3", 2), 5000);
    EXPECT_EQ(card.scaled("TA41", 2), 0);
}

TEST_F(DocumentSaveTest, OpeningMendsTotalsThatDisagreeWithTheRows)
{
    ASSERT_TRUE(saveDocument(card, rows, files, request).ok());
    // The rows went into the archive, then the save was cut off before the record.
    rows.append();
    rows.setScaled("S_NAR", 100, 2);
    ASSERT_TRUE(rows.post().ok());
    ASSERT_TRUE(files.StoreRowsFile(7, false).ok());
    EXPECT_EQ(card.scaled("TA31", 2), 12345);

    auto mended = mendRegistryTotals(card, rows.table(), 7, dir.path());
    ASSERT_TRUE(mended.ok());
    EXPECT_TRUE(mended->changed);
    EXPECT_EQ(mended->notStored, "");
    ASSERT_TRUE(card.locate("DOCID", 7LL));
    EXPECT_EQ(card.scaled("TA31", 2), 12445);
    EXPECT_EQ(card.integer("KK"), 2);  // the row count follows the rows with the totals
    EXPECT_EQ(card.integer("WORKSH"), 4);  // the rest of the record stays
    mended = mendRegistryTotals(card, rows.table(), 7, dir.path());
    ASSERT_TRUE(mended.ok());
    EXPECT_FALSE(mended->changed);
}

TEST_F(DocumentSaveTest, OpeningMendsARowCountThatDisagreesWithTheRows)
{
    request.header.rowCount = "1";
    ASSERT_TRUE(saveDocument(card, rows, files, request).ok());
    ASSERT_EQ(card.integer("KK"), 1);
    // A row of no amount stored, then the save cut off before the record: the totals agree.
    rows.append();
    rows.setText("TIN", "2222222222");
    ASSERT_TRUE(rows.post().ok());
    ASSERT_TRUE(files.StoreRowsFile(7, false).ok());

    // Reading commands only look: the record stays for an opening that may write.
    const std::string before = test::readFile(dir / "Card.dbf");
    auto looked = mendRegistryTotals(card, rows.table(), 7, dir.path(), MendWrite::No);
    ASSERT_TRUE(looked.ok());
    EXPECT_FALSE(looked->changed);
    EXPECT_EQ(test::readFile(dir / "Card.dbf"), before);

    auto mended = mendRegistryTotals(card, rows.table(), 7, dir.path());
    ASSERT_TRUE(mended.ok());
    EXPECT_TRUE(mended->changed);
    ASSERT_TRUE(card.locate("DOCID", 7LL));
    EXPECT_EQ(card.integer("KK"), 2);
    EXPECT_EQ(card.scaled("TA31", 2), 12345);
}

// A row of the largest amount the field takes, as another program or an older version may
// have written it (typing stops at nine whole digits).
void appendLargest(DbfCursor& rows, const char* field, std::int64_t cents)
{
    rows.append();
    rows.setText("TIN", "3333333333");
    rows.setScaled(field, cents, 2);
    ASSERT_TRUE(rows.post().ok());
}

TEST_F(DocumentSaveTest, ValuesTheRecordCannotHoldStopTheSaveBeforeAnyByteChanges)
{
    ASSERT_TRUE(saveDocument(card, rows, files, request).ok());
    struct Case {
        const char* what;
        const char* field;        // a row's amount field, or nullptr
        std::int64_t cents;
        const char* debt;
        const char* named;        // what the refusal names
    };
    const Case cases[] = {
        {"income beyond TA31", "S_NAR", 99999999999999, "0", "TA31"},
        {"paid beyond TA3", "S_DOX", 99999999999999, "0", "TA3"},
        {"negative tax beyond TA4", "S_TAXP", -9999999999999, "0", "TA4"},
        {"a debt sum beyond N9", nullptr, 0, "99999999999999999999", "N9"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.field) {
            appendLargest(rows, c.field, c.cents);
            appendLargest(rows, c.field, c.cents > 0 ? 100 : -9999999999999);
            ASSERT_TRUE(rows.table().flush().ok());
        }
        request.header.debt = c.debt;
        request.header.staffCount = "9";
        request.deleteLooseFile = true;
        // The rows file being edited is what it is; the save must change nothing else, nor it.
        const auto before = test::folderBytes(dir.path(), {"zvit1df.lock"});
        const std::string recordBefore(card.current().raw());
        const Status s = saveDocument(card, rows, files, request);
        ASSERT_FALSE(s.ok());
        EXPECT_EQ(s.error().code, ErrorCode::Invalid);
        EXPECT_NE(s.error().message.find(c.named), std::string::npos) << s.error().message;
        EXPECT_EQ(test::folderBytes(dir.path(), {"zvit1df.lock"}), before);
        EXPECT_EQ(card.state(), DbfCursor::State::Browse);
        EXPECT_EQ(std::string(card.current().raw()), recordBefore);
        EXPECT_EQ(entries(), std::vector<std::string>{"7.dbf"});
        // Back to rows that fit.
        while (c.field && rows.recordCount() > 1) {
            rows.last();
            ASSERT_TRUE(rows.deleteRecord().ok());
        }
    }
    request.header.debt = "0";
    ASSERT_TRUE(saveDocument(card, rows, files, request).ok());
    EXPECT_EQ(card.integer("WORKSH"), 9);
}

TEST_F(DocumentSaveTest, OpeningKeepsTotalsItCannotStoreAndSaysWhy)
{
    ASSERT_TRUE(saveDocument(card, rows, files, request).ok());
    appendLargest(rows, "S_NAR", 99999999999999);
    ASSERT_TRUE(files.StoreRowsFile(7, false).ok());
    const auto before = test::folderBytes(dir.path(), {"zvit1df.lock"});

    for (const MendWrite write : {MendWrite::Yes, MendWrite::No}) {
        auto mended = mendRegistryTotals(card, rows.table(), 7, dir.path(), write);
        ASSERT_TRUE(mended.ok()) << mended.error().message;
        EXPECT_FALSE(mended->changed);
        EXPECT_NE(mended->notStored.find("S_NAR (1000000000123.44) не вміщується в поле TA31"), std::string::npos)
            << mended->notStored;
        EXPECT_EQ(test::folderBytes(dir.path(), {"zvit1df.lock"}), before);
    }
}

TEST_F(DocumentSaveTest, SumsBeyondSixtyFourBitsAreRefusedNotWrappedAround)
{
    // 923 rows of the largest amount the field holds pass 2^63 ten-thousandths.
    rows.table().beginBulk();
    for (int i = 0; i < 1000; ++i)
        appendLargest(rows, "S_DOX", 99999999999999);
    ASSERT_TRUE(rows.table().endBulk().ok());

    const auto counted = ColumnTotals::ofTable(rows.table());
    ASSERT_FALSE(counted.ok());
    EXPECT_NE(counted.error().message.find("S_DOX"), std::string::npos) << counted.error().message;

    ColumnTotals footer;
    footer.recount(rows);
    EXPECT_FALSE(footer.beyond(0));
    EXPECT_EQ(footer.totals().nar, 1234500);
    EXPECT_TRUE(footer.beyond(1));
    EXPECT_GT(footer.totals().dox, 0);  // the last sum that could be kept, never a wrapped one
    // Row by row the same: the amount that would pass the limit is refused.
    ColumnTotals typed;
    for (int position = 0; position < rows.recordCount(); ++position)
        typed.add(rows.recordAt(position));
    EXPECT_TRUE(typed.beyond(1));
    EXPECT_EQ(typed.totals().dox, footer.totals().dox);

    // The save says so and stores nothing.
    const Status s = saveDocument(card, rows, files, request);
    ASSERT_FALSE(s.ok());
    EXPECT_NE(s.error().message.find("S_DOX"), std::string::npos) << s.error().message;
    EXPECT_FALSE(fs::exists(dir / "1DFData"));

    // Fewer rows: a recount makes the sum exact again.
    while (rows.recordCount() > 1) {
        rows.last();
        ASSERT_TRUE(rows.deleteRecord().ok());
    }
    typed.recount(rows);
    EXPECT_FALSE(typed.beyond(1));
    EXPECT_EQ(typed.totals().dox, 0);
}


TEST_F(DocumentSaveTest, ASaveOverWhatAnotherProgramSavedMeanwhileAsksFirst)
{
    ASSERT_TRUE(saveDocument(card, rows, files, request).ok());
    // Another copy of the program stores document 7 while it is open here.
    ScriptedPrompter otherPrompter;
    RowsFiles other(dir.path(), settings, clock, otherPrompter);
    ASSERT_TRUE(copyFileReplacing(dir / "EmptyDoc.dbf", dir / "other.dbf").ok());
    ASSERT_TRUE(other.storeFrom(7, dir / "other.dbf", true).ok());
    const std::string archiveBefore = *readWholeFile(dir / "1DFData");
    const std::string recordBefore(card.current().raw());

    const Message question = Message::question(
        "Збереження даних",
        "Документ 7 (запис 7.dbf архіву " + (dir / "1DFData").string() +
            ") було збережено іншою програмою після того, як його відкрили тут.\n\nЗамінити збережене там даними, "
            "які відкрито тут?",
        {Button::Yes, Button::No}, Button::No);
    request.header.staffCount = "5";
    prompter.expect(question, Button::No);
    const Status refused = saveDocument(card, rows, files, request);
    ASSERT_FALSE(refused.ok());
    EXPECT_EQ(refused.error().code, ErrorCode::Cancelled);
    EXPECT_EQ(*readWholeFile(dir / "1DFData"), archiveBefore);
    EXPECT_EQ(std::string(card.current().raw()), recordBefore);

    prompter.expect(question, Button::Yes);
    ASSERT_TRUE(saveDocument(card, rows, files, request).ok());
    EXPECT_EQ(card.integer("WORKSH"), 5);
    // The other program's rows stay as a version; saving again asks nothing.
    EXPECT_EQ(entries(), (std::vector<std::string>{"7.2", "7.3", "7.dbf"}));
    ASSERT_TRUE(saveDocument(card, rows, files, request).ok());
    // Rows removed from the archive meanwhile lose nothing when stored again: no question.
    ASSERT_TRUE(other.RemoveRowsFile(7).ok());
    ASSERT_TRUE(saveDocument(card, rows, files, request).ok());
    EXPECT_TRUE(prompter.ok()) << prompter.report();
}

TEST_F(DocumentSaveTest, ABadDebtSumChangesNeitherTheRecordNorTheArchive)
{
    request.header.debt = "abc";
    const std::string recordBefore(card.current().raw());
    const Status s = saveDocument(card, rows, files, request);
    ASSERT_FALSE(s.ok());
    EXPECT_EQ(s.error().code, ErrorCode::Conversion);
    EXPECT_EQ(std::string(card.current().raw()), recordBefore);
    EXPECT_FALSE(fs::exists(dir / "1DFData"));
}

TEST_F(DocumentSaveTest, WithoutARegistryRecordTheRowsAreStoredAllTheSame)
{
    request.docId = 7;
    ASSERT_TRUE(card.edit().ok());
    card.setInteger("DOCID", 8);
    ASSERT_TRUE(card.post().ok());
    ASSERT_TRUE(saveDocument(card, rows, files, request).ok());
    EXPECT_EQ(entries(), std::vector<std::string>{"7.dbf"});
    EXPECT_TRUE(card.isNull("WORKSH"));
}

}  // namespace
}  // namespace zvit
