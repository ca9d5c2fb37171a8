// The bulk commands of the rows: the bulk entry, the selection by conditions and the
// bulk deletion, with their progress, messages and clean ending after a failure.
#include "RowsDocumentFixture.h"

#include "editing/RowConditions.h"
#include "editing/RowDeletion.h"
#include "editing/RowFill.h"
#include "editing/RowSelection.h"

#include <stdexcept>

namespace zvit {
namespace {

// Tests the bulk row commands on the fixture's document: filling chosen rows with given values,
// selecting rows through a filter built from conditions, and deleting chosen rows after a
// confirmation. Each command runs through the fixture's reactions, prompter and cursor. The tests
// check the suspend and resume calls, the progress titles and messages the prompter recorded, and
// how often the document was marked modified. Failures part way through are caused from
// prompter.onStep, either by deleting a row through a second cursor or by throwing. After success,
// failure or exception alike, expectClosedCleanly checks that progress, reactions, cursor state
// and totals were all restored.
class BulkEditingTest : public test::RowsDocumentFixture {
protected:
    // Rows numbered 1..n, S_NAR = 100 × NP, all of income sign 101.
    void numberedRows(int n)
    {
        // For n = 3 this adds NP 1, 2, 3 with S_NAR 100, 200, 300, which the column checks read
        // back with two decimals, as "300.00".
        for (int np = 1; np <= n; ++np)
            addRow({{"NP", std::to_string(np)}, {"S_NAR", std::to_string(100 * np)}, {"OZN_DOX", "101"}});
    }

    // What the frame leaves behind on every way out.
    void expectClosedCleanly(const char* what)
    {
        // A depth above zero means the command opened a progress it never closed.
        EXPECT_EQ(prompter.depth, 0) << what << ": progress left open";
        EXPECT_FALSE(reactions.suspended()) << what << ": reactions left suspended";
        EXPECT_EQ(rows.state(), DbfCursor::State::Browse) << what;
        // Compares the kept totals with a fresh recount, so a command that changed rows while
        // reactions were suspended must have recounted when it resumed them.
        EXPECT_EQ(reactions.totals(), recounted()) << what << ": totals not recounted";
    }
};

// --- selection helpers ---------------------------------------------------------------------

TEST_F(BulkEditingTest, TheCurrentRowJoinsTheSelectionOnceInRowOrder)
{
    // The current row 6 joins {4, 1} and the result is sorted. A current row already in the
    // selection is not added twice. An empty selection gives just the current row, and a current
    // row of -1 adds nothing.
    EXPECT_EQ(selectionWithCurrentRow({4, 1}, 6), (std::vector<int>{1, 4, 6}));
    EXPECT_EQ(selectionWithCurrentRow({4, 1}, 4), (std::vector<int>{1, 4}));
    EXPECT_EQ(selectionWithCurrentRow({}, 2), (std::vector<int>{2}));
    EXPECT_EQ(selectionWithCurrentRow({3}, -1), (std::vector<int>{3}));

    // An open cursor with no rows disables the row commands, and so does a default-constructed
    // cursor that was never opened, below.
    EXPECT_FALSE(rowCommandsEnabled(rows));  // an empty document offers only "Додати"
    EXPECT_TRUE(allRowPositions(rows).empty());
    numberedRows(3);
    EXPECT_TRUE(rowCommandsEnabled(rows));
    // Positions are zero-based, so three rows give 0, 1, 2.
    EXPECT_EQ(allRowPositions(rows), (std::vector<int>{0, 1, 2}));
    DbfCursor closed;
    EXPECT_FALSE(rowCommandsEnabled(closed));
}

// --- bulk entry ----------------------------------------------------------------------------

TEST_F(BulkEditingTest, BulkEntryWritesOnlyTheGivenValuesIntoTheChosenRows)
{
    numberedRows(5);
    ASSERT_TRUE(rows.edit().ok());
    // The cursor is on the last added row, the fifth. It gets a TIN written straight through the
    // cursor, so the fill can be shown not to clear fields it was not given.
    rows.setText("TIN", "1111111111");
    ASSERT_TRUE(rows.post().ok());
    // The edit above bypassed the reactions, so the totals are recounted here. Otherwise the
    // closing check would not start from matching totals.
    reactions.recountTotals();

    RowFill fill;
    // The lower-case name is accepted and the spaces and decimal comma are dealt with. The value
    // is later read back as "1500.50".
    ASSERT_TRUE(fill.set("s_dox", " 1500,5 ").ok());
    ASSERT_TRUE(fill.set("OZN_PILG", "2").ok());
    fill.setDate(RowDate::Dismissal, Date{2011, 3, 15});
    // The list comes back as S_DOX, D_ZVILN, OZN_PILG rather than in the order the values were
    // set, so the order is RowFill's own. The dismissal date is stored in D_ZVILN.
    EXPECT_EQ(fill.fields(), (std::vector<std::string>{"S_DOX", "D_ZVILN", "OZN_PILG"}));

    int suspends = 0, resumes = 0;
    // Counts the calls by direction and forwards each one to the reactions. The counts of one
    // below show a single suspend and resume around the whole fill, not one pair per row.
    auto suspend = [&](bool on) {
        (on ? suspends : resumes)++;
        reactions.SuspendRowReactions(on);
    };
    // Rows 2 and 4 selected, the cursor on row 5.
    const auto filled = fillRows(reactions, selectionWithCurrentRow({1, 3}, 4), fill, prompter, suspend);
    ASSERT_TRUE(filled.ok()) << filled.error().message;
    EXPECT_EQ(*filled, 3);
    EXPECT_EQ(column("S_DOX"), (std::vector<std::string>{"", "1500.50", "", "1500.50", "1500.50"}));
    EXPECT_EQ(column("OZN_PILG"), (std::vector<std::string>{"", "2", "", "2", "2"}));
    EXPECT_EQ(column("D_ZVILN"), (std::vector<std::string>{"", "15.03.2011", "", "15.03.2011", "15.03.2011"}));
    // Nothing else changes, and nothing is cleared.
    EXPECT_EQ(column("S_NAR"), (std::vector<std::string>{"100.00", "200.00", "300.00", "400.00", "500.00"}));
    EXPECT_EQ(column("TIN"), (std::vector<std::string>{"", "", "", "", "1111111111"}));
    EXPECT_EQ(column("NP"), (std::vector<std::string>{"1", "2", "3", "4", "5"}));

    EXPECT_EQ(suspends, 1);
    EXPECT_EQ(resumes, 1);
    // One modified mark for the whole run of three rows.
    EXPECT_EQ(modifiedMarked, 1);
    // The progress title carries the row count after the slash: three rows give ".../3".
    EXPECT_EQ(prompter.progress, (std::vector<std::string>{"Внесення даних.../3"}));
    ASSERT_EQ(prompter.shown.size(), 1u);
    EXPECT_EQ(prompter.shown[0], Message::information("Заповнено записів: 3"));
    expectClosedCleanly("success");
}

TEST_F(BulkEditingTest, BulkEntryOfTheMarkAloneTouchesOnlyTheCurrentRowWithoutASelection)
{
    numberedRows(3);
    RowFill fill;
    ASSERT_TRUE(fill.set("OZNAKA", "1").ok());
    // With no selection, only the current position 1 is filled, and the mark leaves S_NAR
    // untouched.
    const auto filled = fillRows(reactions, selectionWithCurrentRow({}, 1), fill, prompter);
    ASSERT_TRUE(filled.ok());
    EXPECT_EQ(column("OZNAKA"), (std::vector<std::string>{"", "1", ""}));
    EXPECT_EQ(column("S_NAR"), (std::vector<std::string>{"100.00", "200.00", "300.00"}));
    ASSERT_EQ(prompter.shown.size(), 1u);
    EXPECT_EQ(prompter.shown[0].text, "Заповнено записів: 1");
}

TEST_F(BulkEditingTest, ARowLeftInEditingIsWrittenBeforeTheBulkWork)
{
    numberedRows(2);
    RowFill fill;
    ASSERT_TRUE(fill.set("OZNAKA", "1").ok());

    // A changed row not yet left keeps the change.
    ASSERT_TRUE(reactions.editRow(0).ok());
    // The stored value leaves row 0 in editing. The fill must post it before moving on, as the
    // S_TAXN check then shows "12.00" kept.
    ASSERT_EQ(reactions.setFieldText("S_TAXN", "12", prompter), ValueOutcome::Stored);
    ASSERT_TRUE(fillRows(reactions, {1}, fill, prompter).ok());
    EXPECT_EQ(column("S_TAXN"), (std::vector<std::string>{"12.00", ""}));

    // A new row not yet left is written with its number and defaults and becomes row 3.
    reactions.insertRow();
    ASSERT_EQ(reactions.setFieldText("TIN", "1234567899", prompter), ValueOutcome::Stored);
    ASSERT_TRUE(fillRows(reactions, {2}, fill, prompter).ok());
    EXPECT_EQ(column("NP"), (std::vector<std::string>{"1", "2", "3"}));
    EXPECT_EQ(column("TIN"), (std::vector<std::string>{"", "", "1234567899"}));
    EXPECT_EQ(column("OZN_DOX"), (std::vector<std::string>{"101", "101", "101"}));
    EXPECT_EQ(column("OZNAKA"), (std::vector<std::string>{"", "1", "1"}));
}

TEST_F(BulkEditingTest, BulkEntryRefusesBadValuesAndPositionsBeforeTouchingARow)
{
    struct Case {
        const char* field;
        const char* text;
        const char* message;  // part of the refusal
    };
    const Case cases[] = {
        {"TIN", "12345678901", "Поле TIN: лише цифри, не більше 10."},
        {"TIN", "12ab", "Поле TIN: лише цифри"},
        {"S_NAR", "12x", "Поле S_NAR: \"12x\" не є сумою."},
        {"S_NAR", "1.2.3", "не є сумою"},
        {"OZN_DOX", "1000", "Поле OZN_DOX: \"1000\" не є цілим числом від 0 до 999."},
        {"OZN_DOX", "-1", "від 0 до 999"},
        {"OZN_PILG", "100", "від 0 до 99"},
        {"D_PRIYN", "31.02.2011", "Поле D_PRIYN: \"31.02.2011\" не є датою"},
        {"OZNAKA", "2", "Поле OZNAKA: 0 (доданий запис) або 1 (вилучений запис)."},
        {"S_TAXP", "   ", "Поле S_TAXP: не вказано значення."},
        {"NP", "1", "Поле NP не заповнюється"},
        {"PERSNAME", "x", "не заповнюється"},
    };
    // Each refusal has code Invalid and contains the expected fragment, and the fill stays empty,
    // so a refused value is never kept. NP and PERSNAME are refused as fields that are not filled.
    for (const Case& c : cases) {
        RowFill fill;
        const Status s = fill.set(c.field, c.text);
        ASSERT_FALSE(s.ok()) << c.field << "=" << c.text;
        EXPECT_EQ(s.error().code, ErrorCode::Invalid);
        EXPECT_NE(s.error().message.find(c.message), std::string::npos) << s.error().message;
        EXPECT_TRUE(fill.empty()) << c.field;
    }

    numberedRows(2);
    // The raw bytes of record 1, kept to prove the refusals below never touch it.
    const std::string before(rows.table().record(1));
    RowFill fill;
    ASSERT_TRUE(fill.set("S_NAR", "5").ok());
    // A row the data set does not show, and an amount wider than the field.
    auto refused = fillRows(reactions, {0, 2}, fill, prompter);
    ASSERT_FALSE(refused.ok());
    EXPECT_EQ(refused.error().message, "Рядка 3 немає в документі (рядків: 2).");
    // An amount wider than can be typed is refused as it is given, before any row.
    RowFill wide;
    // Fourteen digits are refused when the value is set, so no fill with that value can ever
    // start.
    const Status tooWide = wide.set("S_NAR", "12345678901234");
    ASSERT_FALSE(tooWide.ok());
    EXPECT_NE(tooWide.error().message.find("завелика сума"), std::string::npos) << tooWide.error().message;
    EXPECT_TRUE(wide.empty());
    EXPECT_EQ(std::string(rows.table().record(1)), before);
    // No progress, message or modified mark proves that neither refused fill began its work.
    EXPECT_TRUE(prompter.progress.empty());
    EXPECT_TRUE(prompter.shown.empty());
    EXPECT_EQ(modifiedMarked, 0);
}

TEST_F(BulkEditingTest, BulkEntryFailingMidwayKeepsTheRowsWrittenAndClosesCleanly)
{
    numberedRows(5);
    reactions.recountTotals();
    RowFill fill;
    ASSERT_TRUE(fill.set("S_NAR", "7").ok());

    // Another data set takes row 4 away while row 2 is being reached: the write stops there.
    DbfCursor other = *DbfCursor::open(db, dir.path(), "7.dbf");
    // Step 2 fires before the third row is written. Deleting position 3 there removes row 4, so
    // the old row 5 moves into position 3.
    prompter.onStep = [&](int step) {
        if (step == 2) {
            ASSERT_TRUE(other.moveToPosition(3));
            ASSERT_TRUE(other.deleteRecord().ok());
        }
    };
    const auto failed = fillRows(reactions, {0, 1, 2, 3, 4}, fill, prompter);
    ASSERT_FALSE(failed.ok());
    EXPECT_EQ(failed.error().message, "Рядка 4 більше немає в документі.");
    // Three rows got 7.00, and the row now at position 3 keeps 500.00. The fill stopped on finding
    // its row gone and did not write whatever row now stood at that position.
    EXPECT_EQ(column("S_NAR"), (std::vector<std::string>{"7.00", "7.00", "7.00", "500.00"}));
    // The rows already written still count as a change, so the document is marked once despite the
    // failure.
    EXPECT_EQ(modifiedMarked, 1);
    EXPECT_TRUE(prompter.shown.empty());  // no count after a failure
    expectClosedCleanly("failed write");

    // An exception on the way (the progress window failing) ends the frame the same way.
    prompter.onStep = [](int step) {
        if (step == 2)
            throw std::runtime_error("progress window gone");
    };
    RowFill other8;
    ASSERT_TRUE(other8.set("OZN_PILG", "3").ok());
    EXPECT_THROW((void)fillRows(reactions, {0, 1, 2, 3}, other8, prompter), std::runtime_error);
    EXPECT_EQ(column("OZN_PILG"), (std::vector<std::string>{"3", "3", "", ""}));
    // The second run adds its own mark, taking the total to 2.
    EXPECT_EQ(modifiedMarked, 2);
    expectClosedCleanly("exception");
}

// --- selection by conditions ----------------------------------------------------------------

TEST_F(BulkEditingTest, ConditionsSelectTheRowsThatPassAndSwitchTheFilterOff)
{
    // NP S_NAR   OZN_DOX OZN_PILG D_PRIYN     OZNAKA TIN
    addRow({{"NP", "1"}, {"S_NAR", "6000"}, {"OZN_DOX", "101"}, {"OZN_PILG", "0"}, {"D_PRIYN", "10.12.2010"},
            {"OZNAKA", "0"}, {"TIN", "1111111111"}});
    // Row 4 below has no D_PRIYN and row 5 no OZNAKA, to show how missing values compare.
    addRow({{"NP", "2"}, {"S_NAR", "4000"}, {"OZN_DOX", "126"}, {"OZN_PILG", "0"}, {"D_PRIYN", "15.02.2011"},
            {"OZNAKA", "1"}, {"TIN", "2222222222"}});
    addRow({{"NP", "3"}, {"S_NAR", "5000.01"}, {"OZN_DOX", "101"}, {"OZN_PILG", "1"}, {"D_PRIYN", "01.02.2011"},
            {"OZNAKA", "1"}, {"TIN", "x'OR'1'='1"}});
    addRow({{"NP", "4"}, {"S_NAR", "9000"}, {"OZN_DOX", "140"}, {"OZN_PILG", "0"}, {"OZNAKA", "0"}});
    addRow({{"NP", "5"}, {"S_NAR", "5000"}, {"OZN_DOX", "101"}, {"OZN_PILG", "0"}, {"D_PRIYN", "20.01.2011"}});

    struct Case {
        std::vector<const char*> words;
        std::vector<int> positions;
    };
    // Conditions combine with AND. For example, S_NAR>5000 passes 6000, 5000.01 and 9000, and
    // OZN_PILG=0 then drops 5000.01, leaving positions 0 and 3. S_NAR<5000,5 takes a decimal comma
    // and passes 4000, 5000.01 and 5000.
    const Case cases[] = {
        {{"S_NAR>5000", "OZN_PILG=0"}, {0, 3}},
        {{"OZN_DOX<>101"}, {1, 3}},
        {{"OZNAKA=1"}, {1, 2}},
        {{}, {0, 1, 2, 3, 4}},  // no value given: every row
        {{"NP<3", "NP>1"}, {1}},
        {{"S_NAR=5000.01"}, {2}},
        {{"S_NAR<5000,5"}, {1, 2, 4}},
        // Dates compare as dates (as texts 10.12.2010 would come after 01.02.2011); a row
        // without a date is neither before nor after one.
        {{"D_PRIYN>01.02.2011"}, {1}},
        {{"D_PRIYN<01.02.2011"}, {0, 4}},
        {{"D_PRIYN=1.2.2011"}, {2}},
        {{"D_PRIYN<>01.02.2011"}, {0, 1, 3, 4}},
        {{"TIN=2222222222"}, {1}},
        // A quote in the value is part of the value, never of an expression.
        {{"TIN=x'OR'1'='1"}, {2}},
        {{"TIN=x'OR'1'='2"}, {}},
    };
    // The cursor is placed on position 2, so each run can check that it returns there.
    ASSERT_TRUE(rows.moveToPosition(2));
    for (const Case& c : cases) {
        prompter.shown.clear();
        RowConditions conditions;
        for (const char* word : c.words)
            ASSERT_TRUE(conditions.addWord(word).ok()) << word;
        // The selection is reported as positions in the unfiltered document, not in the filtered
        // view.
        const auto selected = selectByConditions(reactions, conditions.filter(), prompter);
        ASSERT_TRUE(selected.ok()) << selected.error().message;
        EXPECT_EQ(*selected, c.positions) << (c.words.empty() ? "" : c.words[0]);
        ASSERT_EQ(prompter.shown.size(), 1u);
        // Every run, even one selecting nothing, ends with exactly one count message.
        EXPECT_EQ(prompter.shown[0], Message::information("Виділено записів: " + std::to_string(c.positions.size())));
        EXPECT_FALSE(rows.filtered());
        EXPECT_EQ(rows.recordCount(), 5);
        EXPECT_EQ(rows.position(), 2);  // back where it stood
        EXPECT_FALSE(reactions.suspended());
    }

    // The dialog's way: a ticked date picker and a line per box.
    RowConditions dialog;
    // The date comes from a picker and " 101 " is trimmed. Rows dated before 01.02.2011 with
    // OZN_DOX 101 are rows 1 and 5, positions 0 and 4.
    ASSERT_TRUE(dialog.addDate("D_PRIYN", CompareOp::Less, Date{2011, 2, 1}).ok());
    ASSERT_TRUE(dialog.add("OZN_DOX", CompareOp::Equal, " 101 ").ok());
    const auto selected = selectByConditions(reactions, dialog.filter(), prompter);
    ASSERT_TRUE(selected.ok());
    EXPECT_EQ(*selected, (std::vector<int>{0, 4}));
}

TEST_F(BulkEditingTest, ASelectionResumesTheReactionsOverEveryRow)
{
    // Resuming recounts the footer sums and lets the grid take its rows again: with the
    // filter still on, both would see only the rows that passed.
    numberedRows(5);
    reactions.recountTotals();
    std::vector<bool> filteredAtResume;
    // Records whether the cursor was still filtered at the moment of resuming. The single false
    // shows the filter goes off before the reactions resume.
    auto suspend = [&](bool on) {
        if (!on)
            filteredAtResume.push_back(rows.filtered());
        reactions.SuspendRowReactions(on);
    };
    RowConditions conditions;
    ASSERT_TRUE(conditions.addWord("S_NAR>250").ok());
    const auto selected = selectByConditions(reactions, conditions.filter(), prompter, suspend);
    ASSERT_TRUE(selected.ok()) << selected.error().message;
    EXPECT_EQ(*selected, (std::vector<int>{2, 3, 4}));
    EXPECT_EQ(filteredAtResume, std::vector<bool>{false});
    EXPECT_FALSE(rows.filtered());
    expectClosedCleanly("selection");
    // 100.00 + 200.00 + … + 500.00 = 1500.00, which is 15 000 000 ten-thousandths. That is all
    // five rows, not the 1200.00 of the three that passed.
    EXPECT_EQ(reactions.totals().nar, 1500'0000);  // 100.00 to 500.00, in ten-thousandths
}

TEST_F(BulkEditingTest, ConditionsRefuseWhatTheDialogCannotSay)
{
    struct Case {
        const char* word;
        const char* message;
    };
    const Case cases[] = {
        {"TIN>1", "Умова для поля TIN: можна лише =."},
        {"OZNAKA<>0", "Умова для поля OZNAKA: можна лише =."},
        {"OZNAKA=2", "Умова для поля OZNAKA: 0 (доданий запис) або 1 (вилучений запис)."},
        {"NP>=3", "Умова для поля NP: можна лише =, >, < або <>."},
        {"S_NAR>abc", "Умова для поля S_NAR: \"abc\" не є сумою."},
        {"NP=1.5", "Умова для поля NP: \"1.5\" не є цілим числом."},
        {"OZN_DOX=99999999999999999999", "не є цілим числом"},
        {"D_PRIYN=32.01.2011", "Умова для поля D_PRIYN: \"32.01.2011\" не є датою дд.мм.рррр."},
        {"S_DOX=", "Умова для поля S_DOX: не вказано значення."},
        {"PERSNAME=Ко", "Поле PERSNAME не бере участі у відборі"},
        {"S_NAR", "очікується ПОЛЕ, знак (=, >, <, <>) і значення."},
        {"=5", "очікується ПОЛЕ"},
    };
    // Each word is refused as Invalid and adds nothing. TIN and OZNAKA allow only =, >= is not an
    // operator at all, an integer too large to hold is refused, and PERSNAME cannot be filtered
    // on.
    for (const Case& c : cases) {
        RowConditions conditions;
        const Status s = conditions.addWord(c.word);
        ASSERT_FALSE(s.ok()) << c.word;
        EXPECT_EQ(s.error().code, ErrorCode::Invalid);
        EXPECT_NE(s.error().message.find(c.message), std::string::npos) << s.error().message;
        EXPECT_TRUE(conditions.empty()) << c.word;
    }
}

TEST_F(BulkEditingTest, ASelectionThatCannotRunLeavesTheFilterOff)
{
    numberedRows(3);
    // The filter names a field the table does not have, so it fails with NotFound. The filter is
    // still left off and no count is shown.
    const auto failed = selectByConditions(reactions, DbfFilter().where("NOPE", CompareOp::Equal, 1LL), prompter);
    ASSERT_FALSE(failed.ok());
    EXPECT_EQ(failed.error().code, ErrorCode::NotFound);
    EXPECT_FALSE(rows.filtered());
    EXPECT_EQ(rows.recordCount(), 3);
    EXPECT_FALSE(reactions.suspended());
    EXPECT_TRUE(prompter.shown.empty());
}

// --- bulk deletion -------------------------------------------------------------------------

struct DeletionCase {
    ReportType type;
    // The NP column expected after the deletion, in row order.
    std::vector<std::string> numbers;
    // The progress titles expected in order, each with its step count after the slash.
    std::vector<std::string> progress;
};

// Runs the same deletion once for each report type below.
class DeletionByReportType : public BulkEditingTest, public ::testing::WithParamInterface<DeletionCase> {};

TEST_P(DeletionByReportType, TakesTheCurrentRowAndRenumbersOnlyARegularReport)
{
    const DeletionCase& c = GetParam();
    numberedRows(9);
    reactions.setReportType(c.type);
    // The queued Yes answers the single confirmation question.
    prompter.answers = {Button::Yes};
    // Rows 2 and 5 selected, the cursor on row 7.
    const auto deleted = deleteRows(reactions, selectionWithCurrentRow({1, 4}, 6), prompter);
    ASSERT_TRUE(deleted.ok()) << deleted.error().message;
    EXPECT_EQ(*deleted, 3);
    ASSERT_EQ(prompter.asked.size(), 1u);
    EXPECT_EQ(prompter.asked[0], deleteRowsQuestion());
    EXPECT_EQ(prompter.asked[0].text, "Ви дійсно бажаєте видалити виділені записи?");
    EXPECT_EQ(prompter.asked[0].caption, "Підтвердження");
    EXPECT_EQ(column("NP"), c.numbers);
    EXPECT_EQ(column("S_NAR"), (std::vector<std::string>{"100.00", "300.00", "400.00", "600.00", "800.00", "900.00"}));
    EXPECT_EQ(prompter.progress, c.progress);
    EXPECT_EQ(modifiedMarked, 1);
    // Deleted records are only marked, so the file still holds all 9.
    EXPECT_EQ(rows.table().physicalCount(), 9u);  // marked deleted, never packed
    expectClosedCleanly("deletion");
}

// Only the Regular report renumbers the six remaining rows, with a second progress over 6 rows.
// NewRegular and Correcting keep the old numbers and show only the deletion progress.
INSTANTIATE_TEST_SUITE_P(
    Reports, DeletionByReportType,
    ::testing::Values(DeletionCase{ReportType::Regular,
                                   {"1", "2", "3", "4", "5", "6"},
                                   {"Вилучення записів.../3", "Перенумерація записів.../6"}},
                      DeletionCase{ReportType::NewRegular, {"1", "3", "4", "6", "8", "9"}, {"Вилучення записів.../3"}},
                      DeletionCase{ReportType::Correcting, {"1", "3", "4", "6", "8", "9"}, {"Вилучення записів.../3"}}));

TEST_F(BulkEditingTest, DeletionAsksFirstAndDoesNothingOnNoOrInAnEmptyDocument)
{
    // With no rows, position 0 is not even checked and nothing is asked; the result is 0.
    auto deleted = deleteRows(reactions, {0}, prompter);  // empty: nothing asked
    ASSERT_TRUE(deleted.ok());
    EXPECT_EQ(*deleted, 0);
    EXPECT_TRUE(prompter.asked.empty());

    numberedRows(3);
    // No Yes is queued, so the confirmation counts as refused. The result is 0, and there is no
    // progress or mark.
    deleted = deleteRows(reactions, {0, 2}, prompter);  // answered No
    ASSERT_TRUE(deleted.ok());
    EXPECT_EQ(*deleted, 0);
    EXPECT_EQ(prompter.asked.size(), 1u);
    EXPECT_EQ(rows.recordCount(), 3);
    EXPECT_EQ(modifiedMarked, 0);
    EXPECT_TRUE(prompter.progress.empty());

    // Position 5 of 3 rows is row 6. The question count stays at 1, so the range check comes
    // before the question.
    deleted = deleteRows(reactions, {5}, prompter);  // a row that is not there: not even asked
    ASSERT_FALSE(deleted.ok());
    EXPECT_EQ(deleted.error().message, "Рядка 6 немає в документі (рядків: 3).");
    EXPECT_EQ(prompter.asked.size(), 1u);
}

TEST_F(BulkEditingTest, DeletionFailingMidwayKeepsWhatWasDoneAndClosesCleanly)
{
    numberedRows(5);
    reactions.recountTotals();
    prompter.answers = {Button::Yes};
    // The throw at step 2 stops the deletion after two rows.
    prompter.onStep = [](int step) {
        if (step == 2)
            throw std::runtime_error("progress window gone");
    };
    EXPECT_THROW((void)deleteRows(reactions, {0, 1, 2}, prompter), std::runtime_error);
    EXPECT_EQ(column("NP"), (std::vector<std::string>{"3", "4", "5"}));  // two deleted, none renumbered
    // Even the interrupted deletion marks the document modified once.
    EXPECT_EQ(modifiedMarked, 1);
    expectClosedCleanly("exception");
    // The deletions reached the file.
    rows.close();
    // A fresh cursor on the closed file shows that the two deletions were written to disk.
    DbfCursor reopened = *DbfCursor::open(db, dir.path(), "7.dbf");
    EXPECT_EQ(reopened.recordCount(), 3);
}

}  // namespace
}  // namespace zvit
