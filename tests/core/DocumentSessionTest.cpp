/*
 * Drives DocumentSession end to end in a real program folder. Each test opens document 7 and edits
 * its rows through the session's RowReactions or its header values, then saves. It checks the
 * registry record and the archived rows through a second Database, so only what reached disk
 * counts. Every parameterized test runs twice, with Interactive and with Batch editing, named
 * Window and CommandLine. Byte snapshots of the folder, from folderState and changedSince, show
 * that refused saves and read-only opens change no file. A second program is played by a separate
 * Database and DocumentSession on the same folder, whose save the session under test must then
 * notice and ask about.
 */
#include "documents/DocumentSession.h"

#include "RowsDocumentFixture.h"
#include "app/SettingKeys.h"
#include "app/Settings.h"
#include "documents/DocumentSave.h"
#include "documents/DocumentVersions.h"
#include "store/Archive.h"
#include "store/Database.h"
#include "store/DbfCursor.h"
#include "store/DbfTable.h"
#include "store/ProgramFolder.h"
#include "support/FolderBytes.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace zvit {
namespace {

using Editing = DocumentSession::Editing;
using Use = DocumentSession::Use;

// A program folder laid out from the shipped data with document 7 of the first quarter
// of 2011: its registry record and three rows of 100.00, 200.00 and 300.00 in the archive.
class DocumentSessionTest : public ::testing::TestWithParam<Editing> {
protected:
    void SetUp() override
    {
        // Copies the shipped data into the temporary root; every later step needs its DB folder,
        // and a fatal failure in SetUp keeps the test body from running.
        ASSERT_TRUE(ProgramFolder::layOut(ZVIT_SHARE_DIR, root.path()).ok());
        DbfCursor org = open("Org.dbf");
        // Both cases end with one record whose EDRPOU is set, whether the shipped Org.dbf already
        // held one or was empty.
        if (org.recordCount() == 0)
            org.append();
        else
            ASSERT_TRUE(org.edit().ok());
        org.setText("EDRPOU", "12345678");
        ASSERT_TRUE(org.post().ok());
        DbfCursor card = open("Card.dbf");
        card.append();
        // PERIOD and CARDYEAR come back as marks().quarter and marks().year. KK and TA31 hold the
        // row count and the sum of the three rows below, 3 and 600.00. KF comes back as
        // header().personCount.
        card.setInteger("DOCID", 7);
        card.setInteger("PERIOD", 1);
        card.setInteger("CARDYEAR", 2011);
        card.setText("N5", "X");
        card.setText("KK", "3");
        card.setText("KF", "2");
        card.setScaled("TA31", 60000, 2);
        ASSERT_TRUE(card.post().ok());
        // The rows are stored after the record and agree with it, so a plain open finds nothing to
        // mend.
        storeRows({10000, 20000, 30000});
    }

    fs::path data() const { return root / "DB"; }

    DbfCursor open(const char* file)
    {
        // A failed open is only a non-fatal failure and yields a default DbfCursor, because a
        // helper that returns a value cannot use ASSERT; the caller's own checks then fail.
        auto cursor = DbfCursor::open(db, data(), file);
        EXPECT_TRUE(cursor.ok()) << (cursor.ok() ? "" : cursor.error().message);
        return cursor.ok() ? std::move(*cursor) : DbfCursor();
    }

    // The rows of document 7 stored as its current entry, each with its S_NAR in cents.
    void storeRows(const std::vector<long long>& amounts)
    {
        // CreateRowsFile(7) makes the loose 7.dbf that the cursor below fills. StoreRowsFile(7,
        // true) then puts it into the archive as document 7's current entry.
        RowsFiles files(data(), settings, clock, prompter);
        ASSERT_TRUE(files.CreateRowsFile(7).ok());
        {
            DbfCursor rows = open("7.dbf");
            // NP numbers the rows 1, 2, 3 in order. Cents go in at scale 2, so 10000 is written as
            // 100.00.
            int np = 0;
            for (const long long cents : amounts) {
                rows.append();
                rows.setInteger("NP", ++np);
                rows.setText("TIN", "1234567890");
                rows.setScaled("S_NAR", cents, 2);
                ASSERT_TRUE(rows.post().ok());
            }
        }
        ASSERT_TRUE(files.StoreRowsFile(7, true).ok());
    }

    // The registry record of document 7 as another reader finds it on disk.
    std::string recordText(const char* field)
    {
        Database other(clock);
        auto card = DbfCursor::open(other, data(), "Card.dbf");
        EXPECT_TRUE(card.ok());
        // A missing table or DOCID 7 gives "(no record)" instead of an early return, so a lost
        // record shows up as a mismatch in the caller's EXPECT_EQ.
        if (!card.ok() || !card->locate("DOCID", 7LL))
            return "(no record)";
        return card->text(field);
    }

    // The rows of document 7 as the archive holds them now.
    long long storedRowCount()
    {
        Database other(clock);
        RowsFiles files(data(), settings, clock, prompter);
        // Reads the archive's current entry of document 7, not a loose rows file. -1 lies apart
        // from every real count, so a failed read cannot pass for zero rows.
        auto table = files.readRows(7);
        EXPECT_TRUE(table.ok()) << (table.ok() ? "" : table.error().message);
        return table.ok() ? visibleRowCount(**table) : -1;
    }

    // Every file of the program folder with its bytes; the lock's own counter is no data.
    std::map<std::string, std::string> folderState() const
    {
        return test::folderBytes(root.path(), {"DB/zvit1df.lock"});
    }

    // The files added, removed or changed since a state, by name.
    std::vector<std::string> changedSince(const std::map<std::string, std::string>& before) const
    {
        // Two passes: the first finds names that are gone or hold other bytes, the second finds
        // names that are new. An empty list means nothing but the lock file changed.
        const auto now = folderState();
        std::vector<std::string> changed;
        for (const auto& [name, bytes] : before) {
            const auto found = now.find(name);
            if (found == now.end() || found->second != bytes)
                changed.push_back(name);
        }
        for (const auto& entry : now) {
            if (!before.count(entry.first))
                changed.push_back(entry.first);
        }
        return changed;
    }

    std::unique_ptr<DocumentSession> makeSession(Editing editing)
    {
        // Every session the fixture makes shares the fixture's db, settings, clock and prompter,
        // so prompter.asked gathers the questions of all of them.
        return std::make_unique<DocumentSession>(db, data(), settings, clock, prompter, editing, '.');
    }

    // A new row typed as the grid types it.
    void typeRow(DocumentSession& session, const char* tin, const char* amount)
    {
        // Insert, set each field from text, post: the same calls a user's typing makes, so totals
        // and the modified mark follow as they would. The amount arrives as text such as "50.25".
        RowReactions& reactions = session.reactions();
        reactions.insertRow();
        reactions.setFieldText("TIN", tin, prompter);
        reactions.setFieldText("S_NAR", amount, prompter);
        ASSERT_TRUE(reactions.postRow().ok());
    }

    // Document 7 opened, given rows of these amounts and saved by another program: its
    // own tables, its own rows file.
    void saveInAnotherProgram(const std::vector<const char*>& amounts)
    {
        // The separate Database and session open, add rows and save while the session under test
        // stays open. That is what makes the next save of the session under test meet an entry it
        // did not open.
        Database otherDb(clock);
        DocumentSession other(otherDb, data(), settings, clock, prompter, Editing::Batch, '.');
        ASSERT_TRUE(other.open(7).ok());
        for (const char* amount : amounts)
            typeRow(other, "3333333333", amount);
        ASSERT_TRUE(other.save(true).ok());
    }

    test::TempDir root;
    FixedClock clock{DateTime{Date{2011, 4, 14}, 9, 0, 0}};
    Database db{clock};
    Settings settings{root / "Params.ini"};
    test::RecordingPrompter prompter;
};

TEST_P(DocumentSessionTest, OpensChangesSavesAndClosesLeavingNoRowsFile)
{
    auto session = makeSession(GetParam());
    ASSERT_TRUE(session->open(7).ok());
    EXPECT_TRUE(session->isOpen());
    EXPECT_FALSE(session->marks().modified);
    EXPECT_EQ(session->marks().quarter, 1);
    EXPECT_EQ(session->marks().year, 2011);
    // Rows of 100.00, 200.00 and 300.00 sum to 600.00, which totals().nar carries with four
    // decimals as 6000000.
    EXPECT_EQ(session->rows().recordCount(), 3);
    EXPECT_EQ(session->reactions().totals().nar, 6000000);
    EXPECT_EQ(session->header().personCount, "2");
    // Opening for editing leaves a loose rows file on disk while the document is open.
    EXPECT_TRUE(fs::exists(session->rowsFile()));

    typeRow(*session, "2222222222", "50.25");
    EXPECT_TRUE(session->marks().modified);
    // rowCount is set wrong on purpose: KK below becomes 4, the rows actually held, while
    // staffCount does reach WORKSH.
    session->header().staffCount = "4";
    session->header().rowCount = "3";  // a box that did not follow
    const Status saved = session->save(true);
    ASSERT_TRUE(saved.ok()) << saved.error().message;

    // save(true) also closes the session; save(false) in the next test keeps it open.
    EXPECT_FALSE(session->isOpen());
    EXPECT_EQ(recordText("WORKSH"), "4");
    EXPECT_EQ(recordText("KK"), "4");
    EXPECT_EQ(recordText("KF"), "2");
    // 600.00 plus the typed 50.25 gives 650.25, written with two decimals.
    EXPECT_EQ(recordText("TA31"), "650.25");
    EXPECT_EQ(recordText("EDRPOU"), "12345678");
    EXPECT_EQ(storedRowCount(), 4);
    // The archive holds the rows between uses: no rows file of any name is left.
    for (const auto& entry : fs::directory_iterator(data()))
        EXPECT_EQ(entry.path().filename().string().find("7."), std::string::npos) << entry.path();
}

TEST_P(DocumentSessionTest, ASaveThatStaysOpenKeepsItsRowsFileAndSavesAgain)
{
    auto session = makeSession(GetParam());
    ASSERT_TRUE(session->open(7).ok());
    typeRow(*session, "2222222222", "1");
    ASSERT_TRUE(session->save(false).ok());
    EXPECT_TRUE(session->isOpen());
    EXPECT_FALSE(session->marks().modified);
    // The rows file outlives a save that stays open, so editing goes on in it.
    EXPECT_TRUE(fs::exists(session->rowsFile()));
    typeRow(*session, "3333333333", "2");
    ASSERT_TRUE(session->save(false).ok());
    // Three rows stored plus one typed before each save: 5 rows, and KK follows them.
    EXPECT_EQ(storedRowCount(), 5);
    EXPECT_EQ(recordText("KK"), "5");
    EXPECT_TRUE(prompter.asked.empty()) << "its own save is no other program's";
}

TEST_P(DocumentSessionTest, ASaveThatIsRefusedChangesNoByteAndLeavesTheDocumentModified)
{
    // Captureless lambdas convert to the plain function pointer spoil, so the cases fit in a
    // constant array.
    struct Case {
        const char* what;
        void (*spoil)(HeaderValues&);
    };
    const Case cases[] = {
        {"a debt sum that is no number", [](HeaderValues& h) { h.debt = "12x"; }},
        {"a count that is no number", [](HeaderValues& h) { h.staffCount = "4a"; }},
        {"a name longer than its field", [](HeaderValues& h) { h.headName = std::string(60, 'A'); }},
        {"a portion its field cannot hold", [](HeaderValues& h) { h.portion = "123"; }},
    };
    auto session = makeSession(GetParam());
    ASSERT_TRUE(session->open(7).ok());
    typeRow(*session, "2222222222", "5");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The good header is kept before the spoil and put back at the end of each pass. Each case
        // then meets only its own fault, and the last save below can succeed.
        const HeaderValues good = session->header();
        c.spoil(session->header());
        // The snapshot is taken after the spoil and before save, so any byte save writes before
        // refusing shows up in changedSince.
        const auto before = folderState();
        const Status saved = session->save(true);
        EXPECT_FALSE(saved.ok());
        EXPECT_EQ(changedSince(before), std::vector<std::string>{});
        EXPECT_TRUE(session->isOpen());
        EXPECT_TRUE(session->marks().modified);
        session->header() = good;
    }
    // No refused save stored the typed row: the archive still holds 3, and only the good save
    // makes it 4.
    EXPECT_EQ(storedRowCount(), 3);
    ASSERT_TRUE(session->save(true).ok());
    EXPECT_EQ(storedRowCount(), 4);
}

TEST_P(DocumentSessionTest, OpeningMendsTheRecordsTotalsAndCountFromTheRows)
{
    // The four rows are stored without touching the record, which keeps KK 3 and TA31 600.00 while
    // the archive holds four rows.
    storeRows({10000, 20000, 30000, 40000});  // a save cut off before its record
    auto session = makeSession(GetParam());
    ASSERT_TRUE(session->open(7).ok());
    // open rewrites the record from the rows: 100+200+300+400 = 1000.00 in TA31, and 4 in KK.
    EXPECT_EQ(recordText("TA31"), "1000.00");
    EXPECT_EQ(recordText("KK"), "4");
}

TEST_P(DocumentSessionTest, OpeningToReadWritesNothingAndCannotSave)
{
    // This is the stale state the mending test starts from. Use::Read must leave it stale, or the
    // snapshot below would differ.
    storeRows({10000, 20000, 30000, 40000});
    const auto before = folderState();
    {
        auto session = makeSession(GetParam());
        ASSERT_TRUE(session->open(7, Use::Read).ok());
        // No loose file is made for reading; the four rows, 1000.00 read as 10000000, come
        // straight from the archive.
        EXPECT_TRUE(session->rowsFile().empty());
        EXPECT_EQ(session->rows().recordCount(), 4);
        EXPECT_EQ(session->reactions().totals().nar, 10000000);
        EXPECT_FALSE(session->save(true).ok());
    }
    EXPECT_EQ(changedSince(before), std::vector<std::string>{});
}

TEST_P(DocumentSessionTest, TheRowCountSavedIsThatOfTheRowsLeftAfterDeletions)
{
    auto session = makeSession(GetParam());
    ASSERT_TRUE(session->open(7).ok());
    // 3 stored plus 27 typed make 30, saved as KK 30 while the session stays open.
    for (int i = 0; i < 27; ++i)
        typeRow(*session, "2222222222", "1");
    ASSERT_TRUE(session->save(false).ok());
    EXPECT_EQ(recordText("KK"), "30");
    std::vector<int> positions;
    for (int i = 0; i < 3; ++i)
        positions.push_back(i);
    // Positions 0, 1 and 2 are the first three rows of the table.
    ASSERT_TRUE(session->reactions().deleteRows(positions).ok());
    // Whatever a box showed before the deletion.
    session->header().rowCount = "30";
    ASSERT_TRUE(session->save(true).ok());
    // KK takes the 27 rows left, not the stale 30 put into the header.
    EXPECT_EQ(recordText("KK"), "27");
    EXPECT_EQ(storedRowCount(), 27);
}

TEST_P(DocumentSessionTest, AnotherProgramsSaveInBetweenIsAskedAboutAndCanBeTakenAgain)
{
    // This session holds 4 rows unsaved (3 plus "1"). The other program then stores 3 plus "2" and
    // "3", five rows.
    auto here = makeSession(GetParam());
    ASSERT_TRUE(here->open(7).ok());
    typeRow(*here, "2222222222", "1");
    saveInAnotherProgram({"2", "3"});
    ASSERT_EQ(storedRowCount(), 5);

    // The one question the conflict raises is answered No. save then returns Cancelled and writes
    // nothing.
    prompter.answers = {Button::No};
    const auto before = folderState();
    const Status refused = here->save(false);
    ASSERT_FALSE(refused.ok());
    EXPECT_EQ(refused.error().code, ErrorCode::Cancelled);
    EXPECT_EQ(prompter.asked.size(), 1u);
    EXPECT_EQ(changedSince(before), std::vector<std::string>{});
    EXPECT_TRUE(here->marks().modified);

    // Taken again as the other program left it, what was typed here dropped.
    ASSERT_TRUE(here->reopen().ok());
    EXPECT_FALSE(here->marks().modified);
    EXPECT_EQ(here->rows().recordCount(), 5);
    EXPECT_EQ(here->reactions().totals().nar, 6050000);
    typeRow(*here, "5555555555", "4");
    ASSERT_TRUE(here->save(true).ok());
    EXPECT_EQ(prompter.asked.size(), 1u) << "the entry taken again is the one seen";
    // 5 taken again plus one typed make 6.
    EXPECT_EQ(storedRowCount(), 6);
}

TEST_P(DocumentSessionTest, AnotherProgramsSaveIsReplacedWhenTheUserSaysSo)
{
    auto here = makeSession(GetParam());
    ASSERT_TRUE(here->open(7).ok());
    typeRow(*here, "2222222222", "1");
    // The counts are 4 either way, 3 plus "1" here or 3 plus "2" there; Yes lets this session's
    // save go through after one question.
    saveInAnotherProgram({"2"});
    prompter.answers = {Button::Yes};
    ASSERT_TRUE(here->save(true).ok());
    EXPECT_EQ(prompter.asked.size(), 1u);
    EXPECT_EQ(storedRowCount(), 4);
    EXPECT_EQ(recordText("KK"), "4");
}

TEST_P(DocumentSessionTest, AVersionMadeCurrentReplacesTheRowsAndKeepsTheHeader)
{
    // With SaveVersions on, a save keeps the former current entry as a numbered version.
    ASSERT_TRUE(settings.writeBool(keys::SaveVersions, true));
    auto session = makeSession(GetParam());
    ASSERT_TRUE(session->open(7).ok());
    typeRow(*session, "2222222222", "1");
    ASSERT_TRUE(session->save(false).ok());  // the three rows are kept as a version
    session->header().staffCount = "9";
    // The versions live in 1DFData inside data(); a fresh Archive reads the listing from it.
    const auto listing = DocumentVersions(7).list(Archive(data() / "1DFData", clock));
    ASSERT_TRUE(listing.ok());
    std::string version;
    // Takes the last row whose caption is not the current one. The version kept by the save above
    // holds the three original rows.
    for (const auto& row : listing->rows) {
        if (row.caption != DocumentVersions::kCurrentCaption)
            version = row.name;
    }
    ASSERT_FALSE(version.empty());
    ASSERT_TRUE(session->makeVersionCurrent(version).ok());
    // The rows go back to three, 600.00, but staffCount 9, typed after that save, stays: only the
    // rows come from the version.
    EXPECT_EQ(session->rows().recordCount(), 3);
    EXPECT_EQ(session->reactions().totals().nar, 6000000);
    EXPECT_EQ(session->header().staffCount, "9");
    EXPECT_TRUE(session->isOpen());
}

TEST_P(DocumentSessionTest, ADocumentNotInTheRegistryIsNotOpened)
{
    auto session = makeSession(GetParam());
    // Document 8 has no Card record, so open fails with NotFound and a message naming the number,
    // and no document is left open.
    const Status opened = session->open(8);
    ASSERT_FALSE(opened.ok());
    EXPECT_EQ(opened.error().code, ErrorCode::NotFound);
    EXPECT_EQ(opened.error().message, "Документ 8 не знайдено в реєстрі.");
    EXPECT_FALSE(session->isOpen());
}

TEST_P(DocumentSessionTest, AReportTypeMadeRegularZeroesTheRowsMarks)
{
    auto session = makeSession(GetParam());
    ASSERT_TRUE(session->open(7).ok());
    // Correcting lets row 0 take an OZNAKA mark. Turning back to Regular returns that mark to 0
    // and counts as a change.
    ASSERT_TRUE(session->changeReportType(ReportType::Correcting).ok());
    ASSERT_TRUE(session->reactions().editRow(0).ok());
    session->reactions().setFieldText("OZNAKA", "1", prompter);
    ASSERT_TRUE(session->reactions().postRow().ok());
    ASSERT_TRUE(session->changeReportType(ReportType::Regular).ok());
    EXPECT_EQ(session->rows().recordAt(0).integer(session->rows().field("OZNAKA")), 0);
    EXPECT_TRUE(session->marks().modified);
    ASSERT_TRUE(session->save(true).ok());
    // N5, set to X in SetUp, is unchanged after the round trip through Correcting and back.
    EXPECT_EQ(recordText("N5"), "X");
}

// The empty prefix and the name generator give test names ending in /Window and /CommandLine.
INSTANTIATE_TEST_SUITE_P(, DocumentSessionTest, ::testing::Values(Editing::Interactive, Editing::Batch),
                         [](const auto& info) {
                             return info.param == Editing::Interactive ? "Window" : "CommandLine";
                         });

// A large document opens with automatic recalculation switched off in the window, as the
// settings ask; the command line keeps it as it is and says nothing.
TEST(DocumentSessionRecalculation, ALargeDocumentSwitchesItOffOnlyWhereTheUserTypes)
{
    // Each pass builds its own folder, database and settings, so the AutoCalc value the window
    // pass writes cannot reach the command-line pass.
    for (const Editing editing : {Editing::Interactive, Editing::Batch}) {
        SCOPED_TRACE(editing == Editing::Interactive ? "window" : "command line");
        test::TempDir root;
        ASSERT_TRUE(ProgramFolder::layOut(ZVIT_SHARE_DIR, root.path()).ok());
        const fs::path data = root / "DB";
        FixedClock clock{DateTime{Date{2011, 4, 14}, 9, 0, 0}};
        Database db{clock};
        Settings settings{root / "Params.ini"};
        test::RecordingPrompter prompter;
        {
            auto card = DbfCursor::open(db, data, "Card.dbf");
            ASSERT_TRUE(card.ok());
            // A bare record and 201 rows numbered 1 to 201, which this test takes as a large
            // document.
            card->append();
            card->setInteger("DOCID", 7);
            card->setInteger("PERIOD", 1);
            card->setInteger("CARDYEAR", 2011);
            ASSERT_TRUE(card->post().ok());
            RowsFiles files(data, settings, clock, prompter);
            ASSERT_TRUE(files.CreateRowsFile(7).ok());
            auto rows = DbfCursor::open(db, data, "7.dbf");
            ASSERT_TRUE(rows.ok());
            for (int i = 1; i <= 201; ++i) {
                rows->append();
                rows->setInteger("NP", i);
                ASSERT_TRUE(rows->post().ok());
            }
            // The rows cursor is still in scope here, so it is closed by hand before
            // StoreRowsFile.
            rows->close();
            ASSERT_TRUE(files.StoreRowsFile(7, true).ok());
        }
        DocumentSession session(db, data, settings, clock, prompter, editing, '.');
        // Recalculation is on before open, so any change below comes from opening the document.
        ASSERT_TRUE(session.reactions().autoCalc());
        ASSERT_TRUE(session.open(7).ok());
        const bool window = editing == Editing::Interactive;
        // In the window, open turns recalculation off, writes false to AutoCalc and shows one
        // message. On the command line all three stay as they were.
        EXPECT_EQ(session.reactions().autoCalc(), !window);
        EXPECT_EQ(settings.readBool(keys::AutoCalc, true), !window);
        ASSERT_EQ(prompter.shown.size(), window ? 1u : 0u);
        if (window) {
            EXPECT_EQ(prompter.shown[0].text, "Увага! Автоперерахунок вимкнено!");
        }
    }
}

}  // namespace
}  // namespace zvit
