// The preparation that preview, print, the designer and the Word export run first: saving,
// the print cursor, the layout file and the submission date, branch by branch.
#include "PrintFixture.h"

#include "app/Settings.h"
#include "common/ScriptedPrompter.h"

#include <gtest/gtest.h>

namespace zvit {
namespace {

class PrintPreparationTest : public test::PrintFixture {
protected:
    void SetUp() override
    {
        PrintFixture::SetUp();
        addRow(1, "1234567890", 100);
        fs::create_directories(m_dir / "TMPL");
        // The copy replaces any file of that name, so a test that deletes or overwrites the
        // template never affects the next one.
        ASSERT_TRUE(copyFileReplacing(fs::path(ZVIT_SHARE_DIR) / "TMPL" / "J0500103.frf", templateFile()).ok());
        m_request.docId = 1;
        m_request.dataFolder = m_dir.path();
        m_request.templateFile = templateFile();
        // This header date is what the date dialog is offered; the ask callback logs it as "ask
        // 20.10.2011".
        m_request.headerDate = "20.10.2011";
    }

    fs::path templateFile() const { return m_dir / "TMPL" / "J0500103.frf"; }

    std::optional<ReportLayout> prepare()
    {
        // Both callbacks write into m_events, so a test can read from it which of saving and
        // asking ran, and in which order.
        return preparePrintedForm(m_database, m_card, m_printRows, m_settings, m_request, save(), ask(), m_prompter);
    }

    SaveWithoutAsking save()
    {
        // Returning m_saveSucceeds lets a test make saving fail; a false return ends preparation
        // before the date is asked.
        return [this] {
            m_events.push_back("save");
            return m_saveSucceeds;
        };
    }

    AskSubmissionDate ask()
    {
        // Hands back m_answer whatever date is offered, so the stored date comes from the test and
        // not from the header.
        return [this](const Date& initial) {
            m_events.push_back("ask " + formatShortDate(initial));
            return m_answer;
        };
    }

    std::string storedDate()
    {
        // Moves m_card to document 1's record, so a test that added another card reads the right
        // one.
        EXPECT_TRUE(m_card.locate("DOCID", 1LL));
        return m_card.text("MODDATE");
    }

    Settings m_settings{m_dir / "Params.ini"};
    ScriptedPrompter m_prompter;
    PrintPreparationRequest m_request;
    DbfCursor m_printRows;
    std::vector<std::string> m_events;
    bool m_saveSucceeds = true;
    // By default the dialog picks 21.10.2011 and leaves its don't-ask box clear, which keeps
    // INPUT_DATE at "1".
    SubmissionDateAnswer m_answer{Date{2011, 10, 21}, false};
};

TEST_F(PrintPreparationTest, TheChosenDateIsStoredAndThePrintCursorReadsTheRows)
{
    m_request.modified = true;
    const auto layout = prepare();
    ASSERT_TRUE(layout.has_value()) << m_prompter.report();
    EXPECT_TRUE(m_prompter.ok()) << m_prompter.report();
    // Saving comes before asking only because the document is marked modified; an unmodified one
    // logs no "save".
    EXPECT_EQ(m_events, (std::vector<std::string>{"save", "ask 20.10.2011"}));
    EXPECT_EQ(storedDate(), "21.10.2011");
    EXPECT_EQ(m_settings.find("INPUT_DATE"), std::optional<std::string>("1"));
    ASSERT_TRUE(m_printRows.active());
    EXPECT_EQ(m_printRows.recordCount(), 1);
    // The print cursor shares the open table: what the editor posts it sees.
    addRow(2, "2222222222", 200);
    EXPECT_EQ(m_printRows.recordCount(), 2);
    EXPECT_NE(layout->band(BandKind::Row), nullptr);
}

TEST_F(PrintPreparationTest, AnUnmodifiedDocumentIsNotSaved)
{
    ASSERT_TRUE(prepare().has_value()) << m_prompter.report();
    EXPECT_EQ(m_events, std::vector<std::string>{"ask 20.10.2011"});
}

TEST_F(PrintPreparationTest, AMissingTemplateStopsBeforeTheDate)
{
    fs::remove(templateFile());
    m_prompter.expect(Message::error("Не знайдено файл TMPL\\J0500103.frf"));
    // The missing template is found before saving or asking. So nothing is logged, the date stays
    // 14.10.2011 and INPUT_DATE is never written.
    EXPECT_FALSE(prepare().has_value());
    EXPECT_TRUE(m_prompter.ok()) << m_prompter.report();
    EXPECT_EQ(m_events, std::vector<std::string>{});
    EXPECT_EQ(storedDate(), "14.10.2011");
    EXPECT_EQ(m_settings.find("INPUT_DATE"), std::nullopt);
}

TEST_F(PrintPreparationTest, ADamagedTemplateNamesItsLine)
{
    ASSERT_TRUE(writeFileAtomically(templateFile(), "layout 1\nband row height=5\ntext x=one \"a\"\n").ok());
    EXPECT_FALSE(prepare().has_value());
    ASSERT_EQ(m_prompter.shown().size(), 1u);
    EXPECT_EQ(m_prompter.shown()[0].caption, "Помилка");
    EXPECT_EQ(m_prompter.shown()[0].text,
              "Файл TMPL\\J0500103.frf пошкоджено: рядок 3: значення «one» параметра x не є числом.");
    EXPECT_EQ(m_events, std::vector<std::string>{});
}

TEST_F(PrintPreparationTest, AFailedSaveStopsEverything)
{
    m_request.modified = true;
    m_saveSucceeds = false;
    // A failed save stops before the date dialog and before the print cursor is opened.
    EXPECT_FALSE(prepare().has_value());
    EXPECT_EQ(m_events, std::vector<std::string>{"save"});
    EXPECT_FALSE(m_printRows.active());
    EXPECT_TRUE(m_prompter.ok()) << m_prompter.report();
}

// An empty chosen date stands for a cancelled dialog, and goesOn says whether a layout comes back.
// inputDate is what the don't-ask box writes: "0" when it is ticked.
struct DateCase {
    std::optional<Date> chosen;
    bool dontAskAgain;
    bool goesOn;
    std::string stored;
    std::string inputDate;
};

TEST_F(PrintPreparationTest, TheDateDialogsAnswerAndItsBoxAreKept)
{
    const std::vector<DateCase> cases = {
        {Date{2011, 10, 21}, false, true, "21.10.2011", "1"},
        {Date{2011, 10, 22}, true, true, "22.10.2011", "0"},
        {std::nullopt, false, false, "14.10.2011", "1"},
        {std::nullopt, true, false, "14.10.2011", "0"},
    };
    // Each case starts again from INPUT_DATE on and 14.10.2011 stored, so one case's answer cannot
    // carry into the next. A cancelled dialog keeps the old date but still records its box.
    for (const auto& c : cases) {
        ASSERT_TRUE(m_settings.writeBool("INPUT_DATE", true).ok());
        ASSERT_TRUE(storeSubmissionDate(m_card, 1, Date{2011, 10, 14}).ok());
        m_answer = SubmissionDateAnswer{c.chosen, c.dontAskAgain};
        EXPECT_EQ(prepare().has_value(), c.goesOn) << c.stored;
        EXPECT_EQ(storedDate(), c.stored);
        EXPECT_EQ(m_settings.find("INPUT_DATE"), std::optional<std::string>(c.inputDate)) << c.stored;
    }
    EXPECT_TRUE(m_prompter.ok()) << m_prompter.report();
}

TEST_F(PrintPreparationTest, WithoutInputDateNoDateIsAskedAndNoneStored)
{
    // With INPUT_DATE off the dialog never opens, nothing is stored and the setting stays "0".
    ASSERT_TRUE(m_settings.writeBool("INPUT_DATE", false).ok());
    ASSERT_TRUE(prepare().has_value());
    EXPECT_EQ(m_events, std::vector<std::string>{});
    EXPECT_EQ(storedDate(), "14.10.2011");
    EXPECT_EQ(m_settings.find("INPUT_DATE"), std::optional<std::string>("0"));
}

TEST_F(PrintPreparationTest, AHeaderDateThatIsNoDateEndsTheCommand)
{
    // February has no 31st, so the header date is refused before the dialog opens and INPUT_DATE
    // is never written.
    m_request.headerDate = "31.02.2011";
    m_prompter.expect(Message::error("«31.02.2011» не є правильною датою."));
    EXPECT_FALSE(prepare().has_value());
    EXPECT_TRUE(m_prompter.ok()) << m_prompter.report();
    EXPECT_EQ(m_events, std::vector<std::string>{});
    EXPECT_EQ(m_settings.find("INPUT_DATE"), std::nullopt);
}

TEST_F(PrintPreparationTest, TheDateGoesToTheDocumentsOwnRecord)
{
    // A second card, DOCID 2, shows that storing the date touches only document 1's record.
    m_card.append();
    m_card.setInteger("DOCID", 2);
    m_card.setText("MODDATE", "01.01.2011");
    ASSERT_TRUE(m_card.post().ok());
    ASSERT_TRUE(prepare().has_value());
    EXPECT_EQ(storedDate(), "21.10.2011");
    ASSERT_TRUE(m_card.locate("DOCID", 2LL));
    EXPECT_EQ(m_card.text("MODDATE"), "01.01.2011");
    // DOCID 9 has no record, so storing its date fails with NotFound and does not append a record.
    const Status missing = storeSubmissionDate(m_card, 9, Date{2011, 1, 1});
    ASSERT_FALSE(missing.ok());
    EXPECT_EQ(missing.error().code, ErrorCode::NotFound);
}

}  // namespace
}  // namespace zvit
