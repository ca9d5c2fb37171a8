/*
 * Tests how the row reactions of one document number and fill new rows, check typed values, derive
 * the two-character sign texts and the person name, and keep the four amount totals. The fixture
 * supplies the rows and persons tables, the name index, the context and a full recount. SetUp
 * hooks two counters into the reactions, so each test can count how often the row count is shown
 * and the document is marked modified. Most tests go through insertRow or editRow, then
 * setFieldText, then postRow or cancelRow, as the grid would. Writing to the table directly
 * bypasses all reactions.
 */
#include "editing/RowReactions.h"
#include "RowsDocumentFixture.h"
#include "common/ScriptedPrompter.h"
#include "editing/BenefitPairs.h"
#include "editing/ColumnTotals.h"

#include <map>
#include <random>

namespace zvit {
namespace {

// The reactions of document 7 of the first quarter of 2011 over its rows file and the
// persons table, counting the row counts they show as well as the modified marks.
class RowReactionsTest : public test::RowsDocumentFixture {
protected:
    void SetUp() override
    {
        // The fixture must be set up first, so that the reactions exist before their callbacks are
        // replaced.
        RowsDocumentFixture::SetUp();
        // The first callback counts row-count refreshes and the second counts modified marks, so
        // the order of the two lambdas matters.
        reactions.setCallbacks({[this] { ++rowCountShown; }, [this] { ++modifiedMarked; }});
    }

    // Adds one person to the persons table, keyed both by NUM and by SERDOC with NUMDOC. A failing
    // ASSERT here only leaves this helper, not the calling test.
    void addPerson(const std::string& num, const std::string& name, const std::string& series,
                   const std::string& number)
    {
        persons.append();
        persons.setText("NUM", num);
        persons.setText("NAME", name);
        persons.setText("SERDOC", series);
        persons.setText("NUMDOC", number);
        ASSERT_TRUE(persons.post().ok());
    }

    // A row written straight into the table, as bulk work or an import would.
    void rawRow(long long np, long long nar, const char* tin = "", std::optional<long long> oznaka = std::nullopt)
    {
        // Because this bypasses the reactions, the row gets no numbering or defaults and the kept
        // totals do not change. Tests that use it call recountTotals themselves.
        rows.append();
        rows.setInteger("NP", np);
        rows.setScaled("S_NAR", nar, 2);
        rows.setText("TIN", tin);
        // When no mark is given, OZNAKA stays null, which zeroMarks must later turn into 0.
        if (oznaka)
            rows.setInteger("OZNAKA", *oznaka);
        ASSERT_TRUE(rows.post().ok());
    }

    // Types the values into a new row, as the grid does, and posts it.
    void typedRow(const std::vector<std::pair<const char*, std::string>>& values)
    {
        // Every field goes through setFieldText with the quiet prompter, so any message shown
        // would fail the test's quiet.ok() check.
        reactions.insertRow();
        for (const auto& [field, text] : values)
            ASSERT_NE(reactions.setFieldText(field, text, quiet), ValueOutcome::Refused) << field << "=" << text;
        ASSERT_TRUE(reactions.postRow().ok());
    }

    // Holds no expectations, so quiet.ok() is true only while nothing has been shown through it.
    ScriptedPrompter quiet;  // no message expected
    int rowCountShown = 0;
};

TEST_F(RowReactionsTest, ANewRowIsNumberedAndFilledFromTheDocument)
{
    struct Case {
        const char* name;
        std::optional<long long> incomeSign;  // as the row holds it before the post
        long long expectedSign;
    };
    // An empty or zero income sign is replaced by 101 when the row is posted. Any other value is
    // kept as it is.
    const Case cases[] = {
        {"empty income sign", std::nullopt, 101},
        {"income sign 0", 0, 101},
        {"income sign 5", 5, 5},
        {"income sign 126", 126, 126},
    };
    long long np = 0;
    for (const Case& c : cases) {
        // Both counters are reset for each case, so the expected 1 and 2 below count only this
        // insert and its post.
        rowCountShown = modifiedMarked = 0;
        reactions.insertRow();
        EXPECT_EQ(rowCountShown, 1) << c.name;  // AfterInsert
        if (c.incomeSign)
            rows.setInteger("OZN_DOX", *c.incomeSign);
        ASSERT_TRUE(reactions.postRow().ok());
        EXPECT_EQ(rowCountShown, 2) << c.name;
        EXPECT_EQ(modifiedMarked, 1) << c.name;
        EXPECT_EQ(rows.integer("CARDID"), 7) << c.name;
        // With no deletions the number grows by one per row, from 1 to 4 across the four cases.
        EXPECT_EQ(rows.integer("NP"), ++np) << c.name;
        EXPECT_EQ(rows.integer("PERIOD"), 1) << c.name;
        EXPECT_EQ(rows.integer("RIK"), 2011) << c.name;
        EXPECT_EQ(rows.text("KOD"), "12345678") << c.name;
        EXPECT_EQ(rows.integer("OZN_DOX"), c.expectedSign) << c.name;
    }
    // Numbers are not made consecutive: after a deletion the next row can repeat one.
    ASSERT_TRUE(reactions.deleteRows({0}).ok());
    // Three rows remain, numbered 2, 3 and 4. The new row gets the record count plus one, 3 + 1 =
    // 4, rather than the highest number plus one.
    typedRow({});
    EXPECT_EQ(rows.integer("NP"), 4);
    // Position 2 still holds the old row numbered 4, so two rows now share that number.
    EXPECT_EQ(rows.recordAt(2).integer(rows.field("NP")), 4);
}

TEST_F(RowReactionsTest, AnEditedRowKeepsItsValues)
{
    // The row is filled directly with values that differ from every default, so the test can prove
    // that editRow and postRow do not overwrite them.
    rows.append();
    rows.setInteger("CARDID", 99);
    rows.setInteger("NP", 42);
    rows.setInteger("PERIOD", 3);
    rows.setInteger("RIK", 2009);
    rows.setText("KOD", "87654321");
    rows.setInteger("OZN_DOX", 0);
    ASSERT_TRUE(rows.post().ok());
    ASSERT_TRUE(reactions.editRow(0).ok());
    EXPECT_EQ(reactions.setFieldText("S_NAR", "5.5", quiet), ValueOutcome::Stored);
    ASSERT_TRUE(reactions.postRow().ok());
    const RecordView row = rows.recordAt(0);
    EXPECT_EQ(row.integer(rows.field("CARDID")), 99);
    EXPECT_EQ(row.integer(rows.field("NP")), 42);
    EXPECT_EQ(row.integer(rows.field("PERIOD")), 3);
    EXPECT_EQ(row.integer(rows.field("RIK")), 2009);
    EXPECT_EQ(row.text(rows.field("KOD")), "87654321");
    EXPECT_EQ(row.integer(rows.field("OZN_DOX")), 0);
    // At scale 2, the typed 5.5 is stored as 550.
    EXPECT_EQ(row.scaled(rows.field("S_NAR"), 2), 550);
    EXPECT_TRUE(quiet.ok()) << quiet.report();
}

TEST_F(RowReactionsTest, SignTextsHaveTwoCharacters)
{
    struct Case {
        long long dox, pilg;
        const char* a51;
        const char* a81;
    };
    // The sign is padded to two digits when it is smaller than 10, so 1 gives "01". A three-digit
    // sign keeps only its first two digits, so 101 gives "10" and 998 gives "99".
    const Case cases[] = {
        {1, 0, "01", "00"}, {9, 4, "09", "04"}, {10, 99, "10", "99"}, {101, 12, "10", "12"}, {998, 5, "99", "05"},
    };
    for (const Case& c : cases) {
        rows.append();
        rows.setInteger("OZN_DOX", c.dox);
        rows.setInteger("OZN_PILG", c.pilg);
        const RowReactions::CalcFields calc = reactions.DocDSCalcFields(rows.current());
        EXPECT_EQ(calc.tab1A51, c.a51) << c.dox;
        EXPECT_EQ(calc.tab1A81, c.a81) << c.pilg;
        // The row is never posted. Cancelling it keeps the table empty for the next case.
        rows.cancel();
    }
}

TEST_F(RowReactionsTest, PersonNameFollowsTheDocumentsIdentificationKind)
{
    addPerson("1234567890", "Іваненко Іван", "АБ", "123456");
    // This person has an empty NUM and an empty series and number, so an empty TIN must not match
    // them.
    addPerson("", "Без номера", "", "");
    addPerson("2222222222", "Петренко Петро", "ВГ", "654321");
    names.load(persons);
    struct Case {
        const char* tin;
        bool byPassport;
        const char* name;
    };
    // Without byPassport the TIN is matched against NUM. With byPassport it is matched against
    // SERDOC followed by NUMDOC, as in "АБ" + "123456". A key of one kind never matches the other
    // kind.
    const Case cases[] = {
        {"1234567890", false, "Іваненко Іван"},
        {"АБ123456", false, ""},
        {"АБ123456", true, "Іваненко Іван"},
        {"1234567890", true, ""},
        {"ВГ654321", true, "Петренко Петро"},
        {"", false, ""},  // the empty key is never looked up
        {"", true, ""},
        {"9999999999", false, ""},
    };
    for (const Case& c : cases) {
        // The fixture's context is copied so that only byPassport changes between cases.
        RowContext kind = context;
        kind.byPassport = c.byPassport;
        reactions.setContext(kind);
        rows.append();
        rows.setText("TIN", c.tin);
        EXPECT_EQ(reactions.DocDSPERSNAMEGetText(rows.current()), c.name) << c.tin << " " << c.byPassport;
        rows.cancel();
    }
}

TEST_F(RowReactionsTest, SuspendingIsNotCountedAndResumingRecountsOrClears)
{
    typedRow({{"S_NAR", "10.00"}});
    // Totals are kept in ten-thousandths, so 10.00 becomes 100000.
    EXPECT_EQ(reactions.totals().nar, 100000);

    reactions.SuspendRowReactions(true);
    // Suspending twice is not counted, and the single false further down resumes everything.
    reactions.SuspendRowReactions(true);
    rowCountShown = modifiedMarked = 0;
    reactions.insertRow();
    rows.setScaled("S_DOX", 250, 2);
    ASSERT_TRUE(reactions.postRow().ok());
    // No numbering, no defaults, no calculated fields, no marks, no totals meanwhile.
    EXPECT_TRUE(rows.isNull("NP"));
    EXPECT_TRUE(rows.isNull("CARDID"));
    EXPECT_TRUE(rows.isNull("OZN_DOX"));
    EXPECT_TRUE(reactions.DocDSCalcFields(rows.current()).tab1A51.empty());
    EXPECT_EQ(rowCountShown + modifiedMarked, 0);
    EXPECT_EQ(reactions.totals().dox, 0);

    reactions.SuspendRowReactions(false);  // one false resumes everything
    EXPECT_FALSE(reactions.suspended());
    // The resume recounts the whole table, which picks up the suspended row's S_DOX of 2.50 as
    // 25000.
    EXPECT_EQ(reactions.totals(), (AmountTotals{100000, 25000, 0, 0}));
    typedRow({});
    // The new row gets number 3 because two rows exist. The suspended row never got a number, yet
    // it still counts toward the record count.
    EXPECT_EQ(rows.integer("NP"), 3);
    EXPECT_EQ(modifiedMarked, 1);

    // Off: 0, and a resume leaves 0; on again counts at once.
    reactions.setAutoCalc(false);
    // Turning automatic calculation off zeroes the totals at once, and they stay zero while it is
    // off.
    EXPECT_EQ(reactions.totals(), AmountTotals{});
    typedRow({{"S_TAXN", "1.00"}});
    EXPECT_EQ(reactions.totals(), AmountTotals{});
    reactions.SuspendRowReactions(true);
    reactions.SuspendRowReactions(false);
    EXPECT_EQ(reactions.totals(), AmountTotals{});
    reactions.setAutoCalc(true);
    // Turning it back on recounts at once, adding the 1.00 S_TAXN as 10000.
    EXPECT_EQ(reactions.totals(), (AmountTotals{100000, 25000, 10000, 0}));

    // Switched on while suspended: counted by the resume.
    reactions.setAutoCalc(false);
    reactions.SuspendRowReactions(true);
    reactions.setAutoCalc(true);
    // While suspended, switching calculation on does not count yet. The recount waits for the
    // resume.
    EXPECT_EQ(reactions.totals(), AmountTotals{});
    reactions.SuspendRowReactions(false);
    EXPECT_EQ(reactions.totals(), (AmountTotals{100000, 25000, 10000, 0}));
}

TEST_F(RowReactionsTest, TotalsKeptRowByRowEqualAFullRecountAfterRandomWork)
{
    // The fixed seed makes the 1500 steps repeat the same way on every run.
    std::mt19937 random(20110414);
    // This covers -999.99 to 99999.99 in cents, so negative amounts are tested too.
    std::uniform_int_distribution<long long> cents(-99999, 9999999);  // below one million, no warning
    // The expected values are keyed by record number rather than position, because positions shift
    // after each deletion while record numbers stay.
    std::map<std::uint32_t, std::array<long long, 4>> expected;       // by record number
    const char* fields[4] = {"S_NAR", "S_DOX", "S_TAXN", "S_TAXP"};
    // Formats cents as typed text and uses a comma for odd values and a dot for even ones, so both
    // separators are accepted. For example, -12345 becomes "-123,45" and 200 becomes "2.00".
    auto text = [](long long c) {
        const long long a = c < 0 ? -c : c;
        return std::string(c < 0 ? "-" : "") + std::to_string(a / 100) + (a % 2 ? "," : ".") +
               std::to_string(a % 100 / 10) + std::to_string(a % 10);
    };
    for (int step = 0; step < 1500; ++step) {
        const int count = rows.recordCount();
        // The first 20 steps always insert, so edits and deletions have rows to pick from.
        const int kind = count < 20 ? 0 : static_cast<int>(random() % 3);
        if (kind == 0) {
            reactions.insertRow();
            std::array<long long, 4> values{};
            for (int f = 0; f < 4; ++f) {
                values[f] = cents(random);
                ASSERT_EQ(reactions.setFieldText(fields[f], text(values[f]), quiet), ValueOutcome::Stored);
            }
            ASSERT_TRUE(reactions.postRow().ok());
            // recNo is read after the post, while the cursor still stands on the row just posted.
            expected[rows.recNo()] = values;
        } else if (kind == 1) {
            const int position = static_cast<int>(random() % count);
            const int f = static_cast<int>(random() % 4);
            ASSERT_TRUE(reactions.editRow(position).ok());
            const long long value = cents(random);
            ASSERT_EQ(reactions.setFieldText(fields[f], text(value), quiet), ValueOutcome::Stored);
            ASSERT_TRUE(reactions.postRow().ok());
            expected[rows.recNo()][f] = value;
        } else {
            // One to three positions are drawn and may repeat, which also tests that deleteRows
            // handles duplicates.
            std::vector<int> gone;
            for (int i = 0; i < 1 + static_cast<int>(random() % 3); ++i)
                gone.push_back(static_cast<int>(random() % count));
            for (int position : gone)
                expected.erase(rows.recNoAt(position));
            ASSERT_TRUE(reactions.deleteRows(gone).ok());
        }
        AmountTotals sums;
        for (const auto& [recNo, values] : expected) {
            // The cents are multiplied by 100 to match the ten-thousandths the totals use.
            sums.nar += values[0] * 100;
            sums.dox += values[1] * 100;
            sums.taxn += values[2] * 100;
            sums.taxp += values[3] * 100;
        }
        ASSERT_EQ(reactions.totals(), sums) << "step " << step;
        // The kept totals are checked against a full recount at every step, so any drift shows at
        // the step that caused it.
        ASSERT_EQ(recounted(), sums) << "step " << step;
    }
    EXPECT_TRUE(quiet.ok()) << quiet.report();
}

TEST_F(RowReactionsTest, TenThousandCentsMakeExactlyOneHundred)
{
    // The inserts run inside bulk work, and the kept totals must still be right after endBulk.
    rows.table().beginBulk();
    for (int i = 0; i < 10000; ++i) {
        reactions.insertRow();
        ASSERT_EQ(reactions.setFieldText("S_TAXP", "0.01", quiet), ValueOutcome::Stored);
        ASSERT_TRUE(reactions.postRow().ok());
    }
    ASSERT_TRUE(rows.table().endBulk().ok());
    // 10000 rows of 0.01 make 100.00, which is 100'0000 in ten-thousandths. Summing whole numbers
    // keeps this exact.
    EXPECT_EQ(reactions.totals().taxp, 100'0000);
    EXPECT_EQ(recounted().taxp, 100'0000);
    ASSERT_TRUE(reactions.deleteRows({5000}).ok());
    // Deleting one row of 0.01 removes 100, leaving 99'9900.
    EXPECT_EQ(reactions.totals().taxp, 99'9900);
    ASSERT_TRUE(reactions.editRow(0).ok());
    ASSERT_EQ(reactions.setFieldText("S_TAXP", "0.02", quiet), ValueOutcome::Stored);
    ASSERT_TRUE(reactions.postRow().ok());
    // Editing row 0 from 0.01 to 0.02 adds back exactly the 100 that the deletion removed.
    EXPECT_EQ(reactions.totals().taxp, 100'0000);
    EXPECT_EQ(recounted().taxp, 100'0000);
}

TEST_F(RowReactionsTest, TypedValuesAreStoredRefusedClearedOrRestored)
{
    const Message bigAmount = Message::warning("Увага! Поле має значення більше 1 млн.грн.!");
    const Message badDate = Message::error("Невірний формат даних.");
    const Message order = Message::error("Дата прийняття повинна бути меншою за дату звільнення!");
    const Message late = Message::error("Дата не повинна бути більшою за  дату кінця звітного періоду.");
    struct Case {
        const char* name;
        ReportType type;
        int year;
        const char* field;
        const char* typed;
        ValueOutcome outcome;
        bool marks;          // the document is marked modified
        const char* stored;  // the field's text afterwards
        std::vector<Message> messages;
    };
    // The row before each case: S_NAR 7.00, OZN_DOX 101, OZN_PILG 0, D_PRIYN 01.02.2011, OZNAKA 0.
    const Case cases[] = {
        {"tin short",
         ReportType::Regular,
         2011,
         "TIN",
         "123456789",
         ValueOutcome::Stored,
         true,
         "123456789",
         {Message::warning("Увага! Поле 'ІНН' повинно мати значення довжиною 10 символів!")}},
        {"amount", ReportType::Regular, 2011, "S_NAR", " 1 234,5 ", ValueOutcome::Stored, true, "1234.50", {}},
        {"amount untouched",
         ReportType::Regular,
         2011,
         "S_NAR",
         "        .  ",
         ValueOutcome::Stored,
         false,
         "0.00",
         {}},
        {"one million", ReportType::Regular, 2011, "S_DOX", "1000000", ValueOutcome::Stored, true, "1000000.00", {}},
        {"over a million",
         ReportType::Regular,
         2011,
         "S_DOX",
         "1000000.01",
         ValueOutcome::Stored,
         true,
         "1000000.01",
         {bigAmount}},
        {"not an amount",
         ReportType::Regular,
         2011,
         "S_NAR",
         "1.2.3",
         ValueOutcome::Refused,
         false,
         "7.00",
         {Message::error("'1.2.3' не є правильним числом.")}},
        {"income sign 0",
         ReportType::Regular,
         2011,
         "OZN_DOX",
         "0",
         ValueOutcome::Refused,
         false,
         "101",
         {Message::error("Ознака доходу має значення від 1 до 64 якщо рік менше 2011.")}},
        {"income sign 0, 2003 correcting",
         ReportType::Correcting,
         2003,
         "OZN_DOX",
         "0",
         ValueOutcome::Stored,
         true,
         "0",
         {}},
        {"income sign beyond the field",
         ReportType::Correcting,
         2003,
         "OZN_DOX",
         "1000",
         ValueOutcome::Refused,
         false,
         "101",
         {Message::error("1000 не є допустимим значенням поля 'OZN_DOX'. Допустимі значення від 0 до 999.")}},
        {"benefit sign 5",
         ReportType::Regular,
         2011,
         "OZN_PILG",
         "5",
         ValueOutcome::Refused,
         false,
         "0",
         {Message::error("Ознака пільги має значення від 0 до 4.")}},
        {"benefit sign empty", ReportType::Regular, 2011, "OZN_PILG", "", ValueOutcome::Stored, true, "0", {}},
        {"dismissal", ReportType::Regular, 2011, "D_ZVILN", "31.03.2011", ValueOutcome::Stored, true, "31.03.2011", {}},
        {"dismissal after the quarter",
         ReportType::Regular,
         2011,
         "D_ZVILN",
         "01.04.2011",
         ValueOutcome::Restored,
         true,
         "",
         {late}},
        {"dismissal on the hiring day",
         ReportType::Regular,
         2011,
         "D_ZVILN",
         "01.02.2011",
         ValueOutcome::Restored,
         true,
         "",
         {order}},
        {"hiring after both",
         ReportType::Regular,
         2011,
         "D_PRIYN",
         "02.04.2011",
         ValueOutcome::Restored,
         true,
         "01.02.2011",
         {late}},
        {"not a date",
         ReportType::Regular,
         2011,
         "D_PRIYN",
         "32.01.2011",
         ValueOutcome::Refused,
         false,
         "01.02.2011",
         {badDate}},
        {"date cleared", ReportType::Regular, 2011, "D_PRIYN", "  .  .    ", ValueOutcome::Cleared, false, "", {}},
        {"mark", ReportType::NewRegular, 2011, "OZNAKA", "1", ValueOutcome::Stored, true, "1", {}},
        {"mark with a space",
         ReportType::NewRegular,
         2011,
         "OZNAKA",
         " 1",
         ValueOutcome::Refused,
         false,
         "0",
         {Message::error("Увага! Поле 'Ознака' повинно мати значення 0 чи 1.")}},
        {"row number", ReportType::NewRegular, 2011, "NP", " 17 ", ValueOutcome::Stored, false, "17", {}},
        {"row number not a number",
         ReportType::NewRegular,
         2011,
         "NP",
         "1a",
         ValueOutcome::Refused,
         false,
         "1",
         {Message::error("'1a' не є правильним цілим числом.")}},
        {"name",
         ReportType::Regular,
         2011,
         "PERSNAME",
         "x",
         ValueOutcome::Refused,
         false,
         "",
         {Message::error("Поле PERSNAME не редагується.")}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The context sets the year, the report type and the search by TIN. The allowed income
        // signs depend on the year and the report type: 0 is refused in a 2011 regular report but
        // stored in a 2003 correcting one.
        reactions.setContext(RowContext{c.year, 1, c.type, false, '.'});
        // Each case posts a fresh row and edits it, so the rows from earlier cases stay in the
        // table. Only the edit is cancelled.
        rows.append();
        rows.setInteger("NP", 1);
        rows.setScaled("S_NAR", 700, 2);
        rows.setInteger("OZN_DOX", 101);
        rows.setInteger("OZN_PILG", 0);
        rows.setInteger("OZNAKA", 0);
        rows.setDate("D_PRIYN", Date{2011, 2, 1});
        ASSERT_TRUE(rows.post().ok());
        ASSERT_TRUE(reactions.editRow(rows.position()).ok());
        ScriptedPrompter prompter;
        // The prompter expects exactly these messages in this order. Any other message, or one
        // that is missing, makes ok() false.
        for (const Message& m : c.messages)
            prompter.expect(m);
        modifiedMarked = 0;
        const ValueOutcome outcome = reactions.setFieldText(c.field, c.typed, prompter);
        EXPECT_EQ(outcome, c.outcome);
        EXPECT_TRUE(prompter.ok()) << prompter.report();
        // PERSNAME is derived from the persons table, so it has no stored text to compare.
        if (c.field != std::string("PERSNAME")) {
            EXPECT_EQ(rows.text(c.field), c.stored);
        }
        // Blank input for an amount or a date, and a trimmed row number, are stored without
        // marking the document.
        EXPECT_EQ(modifiedMarked > 0, c.marks);
        reactions.cancelRow();
    }
}

TEST_F(RowReactionsTest, AnAmountTooWideForTheFieldIsRefusedWithTheTablesWords)
{
    rows.append();
    ASSERT_TRUE(rows.post().ok());
    ASSERT_TRUE(reactions.editRow(0).ok());
    ScriptedPrompter prompter;
    // Fourteen digits before the separator do not fit the field, so the value is refused with the
    // field's own limit instead of being stored.
    EXPECT_EQ(reactions.setFieldText("S_DOX", "12345678901234", prompter), ValueOutcome::Refused);
    ASSERT_EQ(prompter.shown().size(), 1u);
    EXPECT_EQ(prompter.shown()[0],
              Message::error("'12345678901234' — завелика сума: до коми можна ввести не більше 9 цифр "
                             "(у від'ємній сумі — 8)."));
    // The row was posted empty, so the refused amount leaves S_DOX null.
    EXPECT_TRUE(rows.isNull("S_DOX"));
}

TEST_F(RowReactionsTest, AStoredSignIsCheckedAgainstTheBenefitPairs)
{
    // Income sign 101 is paired only with benefit 0. Sign 126 is paired with 0, 1 and 2. Sign 150
    // has no pairs at all.
    const BenefitPairs pairs = BenefitPairs::fromPairs({{101, 0}, {126, 0}, {126, 1}, {126, 2}});
    // The provider returns a pointer to the local pairs, which must outlive the loop that uses
    // them.
    reactions.setBenefitPairs([&pairs] { return &pairs; });
    struct Case {
        const char* field;
        const char* typed;
        const char* other;  // the other sign, already in the row
        std::vector<Message> messages;
    };
    // A pair mismatch only warns, whichever sign is typed. An income sign out of range gives only
    // the range error, so no pair check follows it.
    const Case cases[] = {
        {"OZN_PILG", "0", "101", {}},
        {"OZN_PILG", "2", "101", {Message::warning("Увага! ознака доходу (101) пільг не має.")}},
        {"OZN_PILG", "2", "126", {}},
        {"OZN_PILG", "1", "150", {Message::warning("Увага! ознака доходу (150) не відповідає ознаці пільг (1).")}},
        {"OZN_DOX", "150", "1", {Message::warning("Увага! ознака доходу (150) не відповідає ознаці пільг (1).")}},
        {"OZN_DOX", "0", "1", {Message::error("Ознака доходу має значення від 1 до 64 якщо рік менше 2011.")}},
    };
    for (const Case& c : cases) {
        const bool income = std::string(c.field) == "OZN_DOX";
        reactions.insertRow();
        // The other sign is written straight into the new row, so only the typed sign goes through
        // the checks.
        rows.setText(income ? "OZN_PILG" : "OZN_DOX", c.other);
        ScriptedPrompter prompter;
        for (const Message& m : c.messages)
            prompter.expect(m);
        // The outcome is ignored here. Only the messages shown are checked.
        reactions.setFieldText(c.field, c.typed, prompter);
        EXPECT_TRUE(prompter.ok()) << c.field << "=" << c.typed << "\n" << prompter.report();
        reactions.cancelRow();
    }
}

TEST_F(RowReactionsTest, DeletingRowsKeepsTheOtherNumbers)
{
    for (long long np = 1; np <= 5; ++np)
        rawRow(np, np * 100);
    // Rows written by rawRow are not in the kept totals until this recount: 1.00 + … + 5.00 =
    // 15.00, which is 150000.
    reactions.recountTotals();
    EXPECT_EQ(reactions.totals().nar, 150000);
    modifiedMarked = rowCountShown = 0;
    // The positions refer to the order before deletion, and the duplicate 3 is removed only once.
    // Positions 0, 1 and 3 hold numbers 1, 2 and 4, which leaves numbers 3 and 5.
    ASSERT_TRUE(reactions.deleteRows({3, 0, 3, 1}).ok());
    ASSERT_EQ(rows.recordCount(), 2);
    EXPECT_EQ(rows.recordAt(0).integer(rows.field("NP")), 3);
    EXPECT_EQ(rows.recordAt(1).integer(rows.field("NP")), 5);
    // 3.00 + 5.00 = 8.00, which is 80000.
    EXPECT_EQ(reactions.totals().nar, 80000);
    // The whole batch marks the document and shows the row count once, not once per row.
    EXPECT_EQ(modifiedMarked, 1);
    EXPECT_EQ(rowCountShown, 1);
    // The cursor stands on the row that took the first deleted one's place.
    EXPECT_EQ(rows.integer("NP"), 3);
}

TEST_F(RowReactionsTest, ZeroingTheMarksKeepsTheCurrentRowByNumber)
{
    // The rows mix marks of 1, null and 0, so zeroMarks must turn both 1 and null into 0.
    rawRow(1, 0, "", 1);
    rawRow(2, 0, "", std::nullopt);
    rawRow(3, 0, "", 0);
    rawRow(4, 0, "", 1);
    // The cursor stands on the row numbered 3, which must stay current after zeroMarks rewrites
    // every row.
    ASSERT_TRUE(rows.moveToPosition(2));
    reactions.SuspendRowReactions(true);
    ASSERT_TRUE(reactions.zeroMarks().ok());
    reactions.SuspendRowReactions(false);
    for (int position = 0; position < 4; ++position) {
        const RecordView row = rows.recordAt(position);
        // Null is checked separately, because integer() alone could hide a mark that is still
        // null.
        EXPECT_FALSE(row.isNull(rows.field("OZNAKA"))) << position;
        EXPECT_EQ(row.integer(rows.field("OZNAKA")), 0) << position;
    }
    EXPECT_EQ(rows.integer("NP"), 3);
}

TEST_F(RowReactionsTest, OnlyTheFieldsTheUserFillsAreEditable)
{
    for (const char* field :
         {"TIN", "s_nar", "S_DOX", "S_TAXN", "S_TAXP", "OZN_DOX", "D_PRIYN", "D_ZVILN", "OZN_PILG"}) {
        EXPECT_TRUE(RowReactions::editable(field, ReportType::Regular)) << field;
        EXPECT_TRUE(RowReactions::editable(field, ReportType::Correcting)) << field;
    }
    for (const char* field : {"NP", "OZNAKA"}) {
        EXPECT_FALSE(RowReactions::editable(field, ReportType::Regular)) << field;
        // NP and OZNAKA can be edited only in NewRegular and Correcting reports.
        EXPECT_TRUE(RowReactions::editable(field, ReportType::NewRegular)) << field;
        EXPECT_TRUE(RowReactions::editable(field, ReportType::Correcting)) << field;
    }
    for (const char* field : {"PERSNAME", "CARDID", "KOD", "TMP"})
        EXPECT_FALSE(RowReactions::editable(field, ReportType::Correcting)) << field;
}

}  // namespace
}  // namespace zvit
