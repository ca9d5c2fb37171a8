/*
 * Checks the row editors' value checks: what each typed text becomes, whether it is stored,
 * refused, restored or cleared, and which messages come with it. Each check takes the typed text
 * and a RowContext (year, quarter, report type, passport flag, decimal separator) and returns an
 * outcome, a value, a modified flag and a message list. The tests compare the messages as whole
 * caption-and-text lines through one helper. The last test builds a table of income and benefit
 * sign pairs and checks the warnings it gives for combinations that are not in it.
 */
#include "editing/BenefitPairs.h"
#include "editing/RowValueTests.h"

#include <gtest/gtest.h>

namespace zvit {
namespace {

// Joins each message's caption and text with ": ", so the expectations below are whole lines that
// can be compared as one vector, in the order the check produced them.
std::vector<std::string> texts(const ValueCheck& c)
{
    std::vector<std::string> out;
    for (const auto& m : c.messages)
        out.push_back(m.caption + ": " + m.text);
    return out;
}

// Shared expected lines: the length warning for a tax number that is not 10 characters, and the
// warning for a malformed passport series and number.
const std::string kTinLength = "Попередження: Увага! Поле 'ІНН' повинно мати значення довжиною 10 символів!";
const std::string kPassport = "Попередження: Невірне значення серії паспорта.";

// Whatever warning comes with it, a tax number or passport text is always stored. Surrounding
// spaces are trimmed, and the modified flag is always set.
TEST(RowValueTests, TaxNumberOrPassportIsStoredStrippedWhateverTheWarning)
{
    struct Case {
        const char* typed;
        bool byPassport;
        const char* stored;
        std::vector<std::string> messages;
    };
    // Passports: two capital letters followed by six digits pass, as the three accepted cases
    // show. Lowercase letters, the four other letters tried, seven or nine digits, and ten digits
    // where a passport is expected all give the passport warning.
    const Case cases[] = {
        {" 1234567890 ", false, "1234567890", {}},
        {"123456789", false, "123456789", {kTinLength}},
        {"ABCDEFGHIJ", false, "ABCDEFGHIJ", {}},  // digits are not tested
        {"АБ123456", true, "АБ123456", {}},
        {"ІЇ123456", true, "ІЇ123456", {}},
        {"ЄЯ000000", true, "ЄЯ000000", {}},
        {"аб123456", true, "аб123456", {kPassport}},
        {"ЁЖ123456", true, "ЁЖ123456", {kPassport}},
        {"ҐА123456", true, "ҐА123456", {kPassport}},
        {"ЫЭ123456", true, "ЫЭ123456", {kPassport}},
        {"АБ12345", true, "АБ12345", {kPassport}},
        {"АБ1234567", true, "АБ1234567", {kPassport}},
        {"1234567890", true, "1234567890", {kPassport}},
    };
    // A fresh context per case, so only byPassport differs between cases.
    for (const Case& c : cases) {
        RowContext context;
        context.byPassport = c.byPassport;
        const TinCheck r = DocDSNPSetText(c.typed, context);
        EXPECT_EQ(r.outcome, ValueOutcome::Stored) << c.typed;
        EXPECT_EQ(r.value, c.stored) << c.typed;
        EXPECT_EQ(texts(r), c.messages) << c.typed;
        EXPECT_TRUE(r.modified);
    }
}

// Amounts are kept as whole hundredths in 64 bits. The typed text may use either the point or the
// comma, whatever the context's separator, and spaces anywhere in it are dropped.
TEST(RowValueTests, AmountsInHundredthsWithEitherSeparator)
{
    const std::string big = "Попередження: Увага! Поле має значення більше 1 млн.грн.!";
    struct Case {
        const char* typed;
        char separator;
        ValueOutcome outcome;
        std::int64_t cents;
        bool modified;
        std::vector<std::string> messages;
    };
    // Worked examples: " 1 234,5 " becomes 1234.50, that is 123450 hundredths. "0.005" rounds up
    // to 1 hundredth. A text with no digits, just a separator, stores 0 but is not counted as a
    // change. The warning depends on the typed value, not the rounded one: "999999.999" rounds to
    // exactly a million and gives no warning.
    const Case cases[] = {
        {" 1 234,5 ", '.', ValueOutcome::Stored, 123450, true, {}},
        {"1234.56", ',', ValueOutcome::Stored, 123456, true, {}},
        {"  .  ", '.', ValueOutcome::Stored, 0, false, {}},
        {" , ", ',', ValueOutcome::Stored, 0, false, {}},
        {"1000000", '.', ValueOutcome::Stored, 100000000, true, {}},
        {"1000000.01", '.', ValueOutcome::Stored, 100000001, true, {big}},
        // More than a million as typed, though it rounds to one.
        {"1000000.001", '.', ValueOutcome::Stored, 100000000, true, {big}},
        {"1000000.0000001", '.', ValueOutcome::Stored, 100000000, true, {big}},
        {"1000000.000", '.', ValueOutcome::Stored, 100000000, true, {}},
        {"999999.999", '.', ValueOutcome::Stored, 100000000, true, {}},
        // Digits beyond any amount field and beyond 64 bits are no amount.
        {"9999999999999999999", '.', ValueOutcome::Refused, 0, false,
         {"Помилка: '9999999999999999999' не є правильним числом."}},
        {"000000000000000000001.5", '.', ValueOutcome::Stored, 150, true, {}},
        // Nine whole digits, eight after a minus sign: what the grid's mask and the tax file take.
        {"999999999.99", '.', ValueOutcome::Stored, 99999999999, true, {big}},
        {"-99999999,99", ',', ValueOutcome::Stored, -9999999999, true, {}},
        {"1000000000", '.', ValueOutcome::Refused, 0, false,
         {"Помилка: '1000000000' — завелика сума: до коми можна ввести не більше 9 цифр (у від'ємній сумі — 8)."}},
        {"-100000000", '.', ValueOutcome::Refused, 0, false,
         {"Помилка: '-100000000' — завелика сума: до коми можна ввести не більше 9 цифр (у від'ємній сумі — 8)."}},
        {"999999999999.99", '.', ValueOutcome::Refused, 0, false,
         {"Помилка: '999999999999.99' — завелика сума: до коми можна ввести не більше 9 цифр (у від'ємній сумі — 8)."}},
        {"-12.5", '.', ValueOutcome::Stored, -1250, true, {}},
        {"0.005", '.', ValueOutcome::Stored, 1, true, {}},
        {"12a", '.', ValueOutcome::Refused, 0, false, {"Помилка: '12a' не є правильним числом."}},
        {"1.2.3", '.', ValueOutcome::Refused, 0, false, {"Помилка: '1.2.3' не є правильним числом."}},
    };
    // Only the separator differs between cases. A refused text leaves 0 hundredths and no
    // modification.
    for (const Case& c : cases) {
        RowContext context;
        context.decimalSeparator = c.separator;
        const AmountCheck r = DocDSS_NARSetText(c.typed, context);
        EXPECT_EQ(r.outcome, c.outcome) << c.typed;
        EXPECT_EQ(r.cents, c.cents) << c.typed;
        EXPECT_EQ(r.modified, c.modified) << c.typed;
        EXPECT_EQ(texts(r), c.messages) << c.typed;
    }
}

// The income sign must lie between 1 and 998, and the benefit sign between 0 and 4, with an empty
// benefit read as 0. An old correcting document (year 2003, report type Correcting) accepts signs
// outside these ranges. A new regular report of the same year does not.
TEST(RowValueTests, SignsRefusedOutsideTheirRangeExceptOldCorrections)
{
    const std::string income = "Помилка: Ознака доходу має значення від 1 до 64 якщо рік менше 2011.";
    const std::string benefit = "Помилка: Ознака пільги має значення від 0 до 4.";
    struct Case {
        bool incomeSign;
        const char* typed;
        int year;
        ReportType type;
        ValueOutcome outcome;
        int value;
    };
    // 999 is refused even in a 2011 correcting report, so the exception depends on the year as
    // well as the report type.
    const Case cases[] = {
        {true, "101", 2011, ReportType::Regular, ValueOutcome::Stored, 101},
        {true, "998", 2011, ReportType::Regular, ValueOutcome::Stored, 998},
        {true, "0", 2011, ReportType::Regular, ValueOutcome::Refused, 0},
        {true, "", 2011, ReportType::Regular, ValueOutcome::Refused, 0},
        {true, "999", 2011, ReportType::Correcting, ValueOutcome::Refused, 0},
        {true, "0", 2003, ReportType::Correcting, ValueOutcome::Stored, 0},
        {true, "0", 2003, ReportType::NewRegular, ValueOutcome::Refused, 0},
        {false, "4", 2011, ReportType::Regular, ValueOutcome::Stored, 4},
        {false, "", 2011, ReportType::Regular, ValueOutcome::Stored, 0},
        {false, "5", 2011, ReportType::Regular, ValueOutcome::Refused, 0},
        {false, "5", 2003, ReportType::Correcting, ValueOutcome::Stored, 5},
    };
    // The year and report type are the only context that changes. Each refusal gives the same
    // fixed message for its sign, whatever the typed value.
    for (const Case& c : cases) {
        RowContext context;
        context.year = c.year;
        context.reportType = c.type;
        const SignCheck r = c.incomeSign ? DocDSOZN_DOXSetText(c.typed, context) : DocDSOZN_PILGSetText(c.typed, context);
        EXPECT_EQ(r.outcome, c.outcome) << c.typed << " " << c.year;
        // A sign is marked modified exactly when it is stored.
        EXPECT_EQ(r.modified, c.outcome == ValueOutcome::Stored);
        if (c.outcome == ValueOutcome::Stored)
            EXPECT_EQ(r.value, c.value) << c.typed;
        else
            EXPECT_EQ(texts(r), std::vector<std::string>{c.incomeSign ? income : benefit}) << c.typed;
    }
    // A default context, where text that is not a whole number gets its own refusal message.
    RowContext context;
    EXPECT_EQ(texts(DocDSOZN_DOXSetText("x1", context)),
              std::vector<std::string>{"Помилка: 'x1' не є правильним цілим числом."});
    // An old correcting document takes any sign, but not one that would wrap around.
    RowContext old{2003, 1, ReportType::Correcting, false, '.'};
    // 4294967397 is 2^32 + 101. Cut to 32 bits it would become 101, a valid sign, so it has to be
    // refused before any such conversion.
    EXPECT_EQ(DocDSOZN_DOXSetText("4294967397", old).outcome, ValueOutcome::Refused);
    EXPECT_EQ(DocDSOZN_DOXSetText("1000", old).value, 1000);
}

// A hiring or dismissal date is checked against the other date of the row and against the end of
// the context's quarter. `before` is the value the field held before the edit.
TEST(RowValueTests, DatesCheckedAgainstEachOtherAndTheQuarterEnd)
{
    const std::string order = "Помилка: Дата прийняття повинна бути меншою за дату звільнення!";
    const std::string late = "Помилка: Дата не повинна бути більшою за  дату кінця звітного періоду.";
    const std::optional<Date> none;
    const Date before{2011, 1, 5};
    struct Case {
        const char* typed;
        RowDate which;
        std::optional<Date> other;
        ValueOutcome outcome;
        std::optional<Date> value;
        std::vector<std::string> messages;
    };
    // Restored puts `before` back and still counts as modified. Equal hiring and dismissal dates
    // break the order rule, so the hiring date must be strictly earlier. When both rules fail, the
    // order message comes before the lateness message. An empty date mask clears the field. An
    // impossible day is refused and the value stays as it was.
    const Case cases[] = {
        {"31.03.2011", RowDate::Dismissal, none, ValueOutcome::Stored, Date{2011, 3, 31}, {}},
        {"01.04.2011", RowDate::Dismissal, none, ValueOutcome::Restored, before, {late}},
        {"01.01.2000", RowDate::Hiring, none, ValueOutcome::Stored, Date{2000, 1, 1}, {}},
        {"10.02.2011", RowDate::Hiring, Date{2011, 2, 10}, ValueOutcome::Restored, before, {order}},
        {"10.02.2011", RowDate::Dismissal, Date{2011, 2, 9}, ValueOutcome::Stored, Date{2011, 2, 10}, {}},
        {"05.05.2011", RowDate::Hiring, Date{2011, 2, 1}, ValueOutcome::Restored, before, {order, late}},
        // The other date being late is reported too.
        {"01.02.2011", RowDate::Hiring, Date{2011, 4, 2}, ValueOutcome::Restored, before, {late}},
        {".  .", RowDate::Hiring, none, ValueOutcome::Cleared, none, {}},
        {"32.01.2011", RowDate::Hiring, none, ValueOutcome::Refused, before, {"Помилка: Невірний формат даних."}},
    };
    // Quarter 1 of 2011, so its end is 31.03.2011: that date is stored, while 01.04.2011 is late.
    RowContext context;
    context.year = 2011;
    context.quarter = 1;
    for (const Case& c : cases) {
        const DateCheck r = DocDSD_PRIYNSetText(c.typed, c.which, c.other, before, context);
        EXPECT_EQ(r.outcome, c.outcome) << c.typed;
        EXPECT_EQ(r.value, c.value) << c.typed;
        EXPECT_EQ(texts(r), c.messages) << c.typed;
        // Cleared and Refused both leave the row unmodified.
        EXPECT_EQ(r.modified, c.outcome == ValueOutcome::Stored || c.outcome == ValueOutcome::Restored) << c.typed;
    }
    // Each quarter ends on the last day of its third month: quarter 2 on 30 June, quarter 4 on 31
    // December.
    EXPECT_EQ(quarterEnd(2011, 2), (Date{2011, 6, 30}));
    EXPECT_EQ(quarterEnd(2012, 4), (Date{2012, 12, 31}));
}

// The mark must be exactly the text "0" or "1". Spaces, leading zeros, other digits and the empty
// text are all refused with one message.
TEST(RowValueTests, MarkIsExactlyZeroOrOne)
{
    for (const char* ok : {"0", "1"})
        EXPECT_EQ(DocDSOZNAKASetText(ok).outcome, ValueOutcome::Stored) << ok;
    for (const char* bad : {" 1", "1 ", "2", "", "01"}) {
        const MarkCheck r = DocDSOZNAKASetText(bad);
        EXPECT_EQ(r.outcome, ValueOutcome::Refused) << bad;
        EXPECT_EQ(texts(r), std::vector<std::string>{"Помилка: Увага! Поле 'Ознака' повинно мати значення 0 чи 1."});
    }
}

// Two-character sign texts: values below 10 get a leading zero, and a longer value keeps its first
// two digits, as 101 gives "10".
TEST(RowValueTests, TwoDigitSignTexts)
{
    EXPECT_EQ(twoDigitSign(1), "01");
    EXPECT_EQ(twoDigitSign(0), "00");
    EXPECT_EQ(twoDigitSign(12), "12");
    EXPECT_EQ(twoDigitSign(101), "10");
}

// Sign 101 allows benefits 0 to 2 here, and 102 allows only 0. A sign missing from the table, like
// 150, passes only with benefit 0.
TEST(BenefitPairsTest, CompatibilityWarnings)
{
    const BenefitPairs pairs = BenefitPairs::fromPairs({{101, 0}, {101, 1}, {101, 2}, {102, 0}});
    struct Case {
        const char* d;
        const char* p;
        const char* warning;  // nullptr: none
    };
    const Case cases[] = {
        {"101", "2", nullptr},
        {"101", "0", nullptr},
        {"101", "3", "Увага! ознака доходу (101) не відповідає ознаці пільг (3)."},
        {"102", "0", nullptr},
        {"102", "", nullptr},
        {"102", "2", "Увага! ознака доходу (102) пільг не має."},
        {"150", "1", "Увага! ознака доходу (150) не відповідає ознаці пільг (1)."},
        {"150", "0", nullptr},
    };
    // 101 with 3 gets the mismatch warning. 102 with 2 gets the warning for a sign that allows no
    // benefit. An empty benefit behaves like 0 and gives no warning.
    for (const Case& c : cases) {
        const auto warning = pairs.CheckDoxPilg(c.d, c.p);
        if (!c.warning) {
            EXPECT_FALSE(warning) << c.d << "/" << c.p;
        } else {
            ASSERT_TRUE(warning) << c.d << "/" << c.p;
            EXPECT_EQ(*warning, Message::warning(c.warning));
        }
    }
}

}  // namespace
}  // namespace zvit
