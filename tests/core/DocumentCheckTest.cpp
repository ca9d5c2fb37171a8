// The document check: each rule with its text and kind, the order of the entries, the
// duplicate rule, the tax number's check digit, and the frame around the walk.
#include "RowsDocumentFixture.h"

#include "editing/ColumnSort.h"
#include "editing/DocumentCheck.h"

namespace zvit {
namespace {

using Kind = CheckEntry::Kind;

// A valid ten-digit tax number whose check digit is right.
constexpr const char* kGoodTin = "1234567899";

// check() runs the document check and also asserts its frame: prompter depth back at 0 and
// reactions no longer suspended. On failure it returns an empty list so each caller can still
// compare.
class DocumentCheckTest : public test::RowsDocumentFixture {
protected:
    std::vector<CheckEntry> check()
    {
        const auto entries = checkDocument(reactions, pairs, prompter);
        EXPECT_TRUE(entries.ok()) << entries.error().message;
        EXPECT_EQ(prompter.depth, 0);
        EXPECT_FALSE(reactions.suspended());
        return entries.ok() ? *entries : std::vector<CheckEntry>{};
    }

    // A correct row with the given changes.
    void row(const std::string& np, std::vector<std::pair<const char*, std::string>> changes = {})
    {
        // Defaults that pass every rule: a ten-digit tax number with the right check digit,
        // amounts of 100, income sign 101 with benefit 0, and dates inside the fixture's reporting
        // period.
        std::vector<std::pair<const char*, std::string>> values = {
            {"NP", np},           {"TIN", kGoodTin},      {"S_NAR", "100"},         {"S_DOX", "100"},
            {"S_TAXN", "15"},     {"S_TAXP", "15"},       {"OZN_DOX", "101"},       {"OZN_PILG", "0"},
            {"OZNAKA", "0"},      {"D_PRIYN", "01.01.2011"}, {"D_ZVILN", "31.03.2011"},
        };
        // A change replaces the default of the same field, or is appended when that field has no
        // default.
        for (const auto& [field, value] : changes) {
            bool replaced = false;
            for (auto& v : values) {
                if (std::string(v.first) == field) {
                    v.second = value;
                    replaced = true;
                }
            }
            if (!replaced)
                values.emplace_back(field, value);
        }
        addRow(values);
    }

    BenefitPairs pairs = usualPairs();
};

// Each case runs alone and lists the exact entries it must produce; an empty list means the row
// passes. A case with two entries shows that one row can break several rules in a fixed order.
TEST_F(DocumentCheckTest, EachRuleGivesItsTextAndKind)
{
    struct Case {
        std::vector<std::pair<const char*, std::string>> changes;
        std::vector<CheckEntry> expected;  // the NP is filled in below
    };
    const Case cases[] = {
        {{{"TIN", "123456789"}}, {{Kind::Remark, "Поле 'ІНН' повинно мати значення довжиною 10 символів.", ""}}},
        {{{"TIN", ""}}, {{Kind::Remark, "Поле 'ІНН' повинно мати значення довжиною 10 символів.", ""}}},
        {{{"S_NAR", "1000000"}}, {}},
        {{{"S_NAR", "1000000.01"}}, {{Kind::Remark, "Поле 'нараховано доходу' має значення більше 1 млн.грн.", ""}}},
        {{{"S_DOX", "2000000"}}, {{Kind::Remark, "Поле 'виплачено доходу' має значення більше 1 млн.грн.", ""}}},
        {{{"S_TAXN", "1000001"}}, {{Kind::Remark, "Поле 'нараховано податку' має значення більше 1 млн.грн.", ""}}},
        {{{"S_TAXP", "1000000.5"}},
         {{Kind::Remark, "Поле 'перераховано податку' має значення більше 1 млн.грн.", ""}}},
        {{{"OZN_DOX", "100"}}, {}},  // 100 passes, and benefit 0 needs no pair
        {{{"OZN_DOX", "99"}}, {{Kind::Error, "Ознака доходу повинна мати значення від 101 до 999.", ""}}},
        {{{"OZN_DOX", "64"}}, {{Kind::Error, "Ознака доходу повинна мати значення від 101 до 999.", ""}}},
        {{{"OZN_DOX", ""}}, {{Kind::Error, "Ознака доходу повинна мати значення від 101 до 999.", ""}}},
        {{{"OZN_DOX", "140"}, {"OZN_PILG", "1"}}, {{Kind::Remark, "Ознака доходу (140) пільг не має.", ""}}},
        {{{"OZN_DOX", "999"}, {"OZN_PILG", "1"}},
         {{Kind::Remark, "Ознака доходу (999) не відповідає ознаці пільг (1).", ""}}},
        {{{"OZN_PILG", "5"}},
         {{Kind::Error, "Ознака пільги повинна мати значення від 0 до 4.", ""},
          {Kind::Remark, "Ознака доходу (101) не відповідає ознаці пільг (5).", ""}}},
        {{{"OZN_PILG", ""}}, {}},  // an empty benefit sign is no benefit
        {{{"OZN_DOX", "126"}, {"OZN_PILG", "2"}}, {{Kind::Remark, "Ознака доходу (126) пільг не має.", ""}}},
        {{{"OZN_DOX", "126"}, {"OZN_PILG", ""}}, {}},
        {{{"OZN_PILG", "3"}}, {}},
        {{{"OZNAKA", "2"}}, {{Kind::Remark, "Поле 'oзнака' повинно мати значення 0 чи 1.", ""}}},
        {{{"OZNAKA", ""}}, {}},
        {{{"D_PRIYN", "31.03.2011"}},
         {{Kind::Error, "Дата прийняття повинна бути меншою за дату звільнення.", ""}}},
        {{{"D_ZVILN", "01.04.2011"}},
         {{Kind::Error, "Дата звільнення не повинна бути більшою за дату кінця звітного періоду.", ""}}},
        {{{"D_PRIYN", "02.04.2011"}, {"D_ZVILN", ""}},
         {{Kind::Error, "Дата прийняття не повинна бути більшою за дату кінця звітного періоду.", ""}}},
        {{{"D_PRIYN", "05.04.2011"}, {"D_ZVILN", "02.04.2011"}},
         {{Kind::Error, "Дата прийняття повинна бути меншою за дату звільнення.", ""},
          {Kind::Error, "Дата прийняття не повинна бути більшою за дату кінця звітного періоду.", ""},
          {Kind::Error, "Дата звільнення не повинна бути більшою за дату кінця звітного періоду.", ""}}},
        {{{"D_PRIYN", "01.01.2010"}, {"D_ZVILN", ""}}, {}},
        {{{"TIN", "1234567890"}}, {{Kind::Remark, "Поле 'ІНН' має невірну контрольну цифру.", ""}}},
    };
    // Each case gets a fresh NP, so its entries carry that number.
    int np = 0;
    for (const Case& c : cases) {
        // The trace names the first change, for example "TIN=123456789".
        SCOPED_TRACE(c.changes.empty() ? "" : c.changes[0].first + std::string("=") + c.changes[0].second);
        const std::string number = std::to_string(++np);
        // Each case alone in the document, so that no duplicate enters.
        for (rows.first(); !rows.eof();)
            ASSERT_TRUE(rows.deleteRecord().ok());
        row(number, c.changes);
        // Cleared so each case sees only its own messages.
        prompter.shown.clear();
        std::vector<CheckEntry> expected = c.expected;
        for (CheckEntry& e : expected)
            e.np = number;
        EXPECT_EQ(check(), expected);
        // A clean check shows one message and a check with entries shows none, so shown is empty
        // exactly when entries are expected.
        EXPECT_EQ(prompter.shown.empty(), !expected.empty());
    }
}

TEST_F(DocumentCheckTest, EntriesComeInRowOrderThenRuleOrder)
{
    row("1");
    // Row 2 breaks four rules at once; row 4 repeats it, so row 4 also gets a duplicate entry.
    row("2", {{"S_NAR", "2000000"}, {"OZN_PILG", "7"}, {"OZNAKA", "3"}, {"TIN", "1234567890"}});
    row("3", {{"TIN", "12345"}});
    row("4", {{"S_NAR", "2000000"}, {"OZN_PILG", "7"}, {"OZNAKA", "3"}, {"TIN", "1234567890"}});
    const std::vector<CheckEntry> expected = {
        {Kind::Remark, "Поле 'нараховано доходу' має значення більше 1 млн.грн.", "2"},
        {Kind::Error, "Ознака пільги повинна мати значення від 0 до 4.", "2"},
        {Kind::Remark, "Ознака доходу (101) не відповідає ознаці пільг (7).", "2"},
        {Kind::Remark, "Поле 'oзнака' повинно мати значення 0 чи 1.", "2"},
        {Kind::Remark, "Поле 'ІНН' має невірну контрольну цифру.", "2"},
        {Kind::Remark, "Поле 'ІНН' повинно мати значення довжиною 10 символів.", "3"},
        {Kind::Remark, "Поле 'нараховано доходу' має значення більше 1 млн.грн.", "4"},
        {Kind::Error, "Ознака пільги повинна мати значення від 0 до 4.", "4"},
        {Kind::Remark, "Ознака доходу (101) не відповідає ознаці пільг (7).", "4"},
        {Kind::Remark, "Поле 'oзнака' повинно мати значення 0 чи 1.", "4"},
        {Kind::Error, "рядок 4 дублює рядок 2", "4"},  // the duplicate rule comes before the check digit
        {Kind::Remark, "Поле 'ІНН' має невірну контрольну цифру.", "4"},
    };
    EXPECT_EQ(check(), expected);
    // One progress title, with the row count 4 after the slash.
    EXPECT_EQ(prompter.progress, (std::vector<std::string>{"Перевірка даних.../4"}));
    // Counts rows marked as changed; zero means nothing was written.
    EXPECT_EQ(modifiedMarked, 0);  // the check writes nothing
}

// The key is the tax number, income sign and benefit sign; S_NAR differs between copies, so
// amounts are outside it.
TEST_F(DocumentCheckTest, EveryLaterCopyNamesTheFirstRowWithTheSameKey)
{
    for (int np = 1; np <= 10; ++np) {
        // Rows 2, 5 and 9 share a tax number and income sign 101; the others each get a distinct
        // income sign 110 + np.
        const bool copy = np == 2 || np == 5 || np == 9;
        row(std::to_string(np), {{"TIN", copy ? "1111111118" : "2000000000"}, {"S_NAR", std::to_string(np)},
                                 {"OZN_DOX", copy ? "101" : std::to_string(110 + np)}});
    }
    // The same tax number with another income sign, and empty tax numbers.
    row("11", {{"TIN", "1111111118"}, {"OZN_DOX", "126"}});
    // Rows 12 and 13 both have an empty tax number and sign 127 and form a pair, so an empty tax
    // number still takes part in the key.
    row("12", {{"TIN", ""}, {"OZN_DOX", "127"}});
    row("13", {{"TIN", ""}, {"OZN_DOX", "127"}});
    // Same income sign as 12 and 13 but another tax number, so no entry.
    row("14", {{"TIN", "3000000000"}, {"OZN_DOX", "127"}});
    // Row 15 differs from row 2 only by an empty benefit sign, and is still reported against row
    // 2.
    row("15", {{"TIN", "1111111118"}, {"OZN_PILG", ""}});  // an empty benefit sign is 0

    std::vector<CheckEntry> duplicates;
    // Keeps only duplicate entries, found by a word their text contains.
    for (const CheckEntry& e : check()) {
        if (e.text.find("дублює") != std::string::npos)
            duplicates.push_back(e);
    }
    const std::vector<CheckEntry> expected = {
        {Kind::Error, "рядок 5 дублює рядок 2", "5"},
        {Kind::Error, "рядок 9 дублює рядок 2", "9"},
        {Kind::Error, "рядок 13 дублює рядок 12", "13"},
        {Kind::Error, "рядок 15 дублює рядок 2", "15"},
    };
    EXPECT_EQ(duplicates, expected);
}

// After sorting NP descending, row 3 is walked first, so row 1 is reported as its copy: the first
// row in current order is named, not the lowest number.
TEST_F(DocumentCheckTest, AfterADescendingSortTheHigherNumberIsNamed)
{
    row("1", {{"TIN", "1111111118"}});
    row("2");
    row("3", {{"TIN", "1111111118"}});
    ASSERT_TRUE(sortTableByField(rows, "NP", true, dir.path()).ok());
    const std::vector<CheckEntry> expected = {{Kind::Error, "рядок 1 дублює рядок 3", "1"}};
    EXPECT_EQ(check(), expected);
}

TEST_F(DocumentCheckTest, ACleanOrEmptyDocumentSaysSo)
{
    EXPECT_TRUE(check().empty());
    ASSERT_EQ(prompter.shown.size(), 1u);
    EXPECT_EQ(prompter.shown[0], Message::information("Помилок не знайдено."));

    row("1");
    // 3012345670 has a valid check digit, and income sign 140 with benefit 0 raises no remark.
    row("2", {{"TIN", "3012345670"}, {"OZN_DOX", "140"}});
    prompter.shown.clear();
    EXPECT_TRUE(check().empty());
    ASSERT_EQ(prompter.shown.size(), 1u);
    EXPECT_EQ(prompter.shown[0].text, "Помилок не знайдено.");
}

TEST_F(DocumentCheckTest, APassportDocumentTestsTheSeriesAndNoCheckDigit)
{
    // A copy of the fixture's context with passport mode turned on.
    RowContext passport = context;
    passport.byPassport = true;
    setContext(passport);
    // The uppercase Cyrillic series passes; lowercase and digits-only fail. Row 3's check digit is
    // wrong, yet no digit remark appears in this mode.
    row("1", {{"TIN", "АБ123456"}});
    row("2", {{"TIN", "аб123456"}});
    row("3", {{"TIN", "1234567890"}});
    const std::vector<CheckEntry> expected = {
        {Kind::Remark, "Невірне значення серії паспорта.", "2"},
        {Kind::Remark, "Невірне значення серії паспорта.", "3"},
    };
    EXPECT_EQ(check(), expected);
}

TEST(TaxNumberCheckDigit, TheTenthDigitFollowsFromTheFirstNine)
{
    struct Case {
        const char* tin;
        bool valid;
    };
    const Case cases[] = {
        {"1234567899", true},  {"1234567890", false}, {"3012345670", true}, {"3012345671", false},
        {"0000000000", true},  {"1000000000", true},  // a negative sum modulo 11 is 10, so 0
        {"2876543211", true},  {"2876543212", false},
        {"123456789", true},   {"12345678901", true}, {"12345А7899", true}, {"", true},  // no check digit to test
    };
    // Only a ten-digit string is tested; other lengths and strings with non-digits count as valid.
    for (const Case& c : cases)
        EXPECT_EQ(taxNumberCheckDigitValid(c.tin), c.valid) << c.tin;
}

TEST_F(DocumentCheckTest, ADoubleClickGoesToTheFirstRowWithTheNumber)
{
    // Two rows share number 7; the first of them is at position 1, after row 5 at 0.
    row("5");
    row("7", {{"S_NAR", "1"}});
    row("7", {{"S_NAR", "2"}});
    ASSERT_TRUE(goToCheckedRow(rows, {Kind::Error, "x", "7"}));
    EXPECT_EQ(rows.position(), 1);
    // A number no row has returns false and leaves the cursor where it was.
    EXPECT_FALSE(goToCheckedRow(rows, {Kind::Error, "x", "8"}));
    EXPECT_EQ(rows.position(), 1);
}

// Without the correction mark the check fails as Damaged, but the frame is still restored and no
// message is shown.
TEST_F(DocumentCheckTest, ACheckThatCannotRunClosesCleanly)
{
    // A rows file without the correction mark cannot be checked.
    ASSERT_TRUE(DbfTable::create(dir / "8.dbf", {{"NP", FieldKind::Numeric, 5}, {"TIN", FieldKind::Character, 10}})
                    .ok());
    // Replaces the fixture's rows cursor with one on the table that lacks the mark.
    rows = *DbfCursor::open(db, dir.path(), "8.dbf");
    const auto failed = checkDocument(reactions, pairs, prompter);
    ASSERT_FALSE(failed.ok());
    EXPECT_EQ(failed.error().code, ErrorCode::Damaged);
    EXPECT_EQ(prompter.depth, 0);
    EXPECT_FALSE(reactions.suspended());
    EXPECT_TRUE(prompter.shown.empty());
}

}  // namespace
}  // namespace zvit
