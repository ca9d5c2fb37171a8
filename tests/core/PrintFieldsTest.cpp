// The print fields: the splitting of numbers and tax numbers into the paper form's boxes,
// the amounts' whole and fraction parts, and the display rules of the signs.
#include "PrintFixture.h"

#include "app/Settings.h"
#include "print/PrintFields.h"
#include "print/RegistryPrintSource.h"
#include "print/RowsPrintSource.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace zvit {
namespace {

using namespace print_fields;

// One text with the number of boxes it fills, and the character expected in each box from left to
// right.
struct BoxCase {
    std::string text;
    int boxes;
    std::vector<std::string> expected;  // box 1 .. boxes
};

// Text is right-aligned, so "37" in 5 boxes puts "3" in box 4 and "7" in box 5. Each Cyrillic
// letter takes one box, so the eight characters of "ЖК123456" fill boxes 3 to 10.
TEST(PrintFields, NumbersAndTaxNumbersAreRightAlignedInTheirBoxes)
{
    const std::vector<BoxCase> cases = {
        {"12345", 5, {"1", "2", "3", "4", "5"}},
        {"7", 5, {"", "", "", "", "7"}},
        {"37", 5, {"", "", "", "3", "7"}},
        {"", 5, {"", "", "", "", ""}},
        // No room for a sixth digit: the first box stays empty, the last four keep the end.
        {"123456", 5, {"", "3", "4", "5", "6"}},
        {"1234567890", 10, {"1", "2", "3", "4", "5", "6", "7", "8", "9", "0"}},
        {"123456789", 10, {"", "1", "2", "3", "4", "5", "6", "7", "8", "9"}},
        // A passport series and number: two letters and six digits from TIN3 on.
        {"ЖК123456", 10, {"", "", "Ж", "К", "1", "2", "3", "4", "5", "6"}},
    };
    for (const auto& c : cases) {
        std::vector<std::string> got;
        for (int box = 1; box <= c.boxes; ++box)
            got.push_back(boxCharacter(c.text, c.boxes, box));
        EXPECT_EQ(got, c.expected) << "\"" << c.text << "\" in " << c.boxes;
    }
    // Box numbers start at 1. Box 0, or one past the box count, gives empty text and does not
    // fail.
    EXPECT_EQ(boxCharacter("12", 5, 0), "");
    EXPECT_EQ(boxCharacter("12", 5, 6), "");
}

// An amount in hundredths, or none at all, with the separator and the expected full text, whole
// part and fraction.
struct AmountCase {
    std::optional<std::int64_t> cents;
    char separator;
    std::string text, whole, fraction;
};

// amountText drops trailing fraction zeros, so 10010 gives "100.1" and 10000 gives "100" with no
// separator. fractionPart pads back to two digits, giving "10" and "00". A missing amount gives
// empty text but still a "00" fraction. For -550 the minus stays on the whole part, "-5".
TEST(PrintFields, AmountsSplitIntoHryvniasAndTwoDigitKopiykas)
{
    const std::vector<AmountCase> cases = {
        {10000, '.', "100", "100", "00"},
        {10010, '.', "100.1", "100", "10"},
        {0, '.', "0", "0", "00"},
        {5, '.', "0.05", "0", "05"},
        {123450, '.', "1234.5", "1234", "50"},
        {123456, '.', "1234.56", "1234", "56"},
        {std::nullopt, '.', "", "", "00"},
        {10010, ',', "100,1", "100", "10"},
        {-550, '.', "-5.5", "-5", "50"},
        {99999999999999, '.', "999999999999.99", "999999999999", "99"},
    };
    for (const auto& c : cases) {
        const std::string text = amountText(c.cents, c.separator);
        EXPECT_EQ(text, c.text) << c.cents.value_or(-1);
        EXPECT_EQ(wholePart(text, c.separator), c.whole) << text;
        EXPECT_EQ(fractionPart(text, c.separator), c.fraction) << text;
    }
    // A comma system splits at the comma only.
    EXPECT_EQ(wholePart("100.5", ','), "100.5");
    EXPECT_EQ(fractionPart("100.5", ','), "00");
    // twoDecimalText, unlike amountText, keeps both fraction digits: 10010 gives "100.10" and 5
    // gives "0,05".
    EXPECT_EQ(twoDecimalText(10010, '.'), "100.10");
    EXPECT_EQ(twoDecimalText(5, ','), "0,05");
    EXPECT_EQ(twoDecimalText(-300, '.'), "-3.00");
}

TEST(PrintFields, SignsFollowTheirDisplayRules)
{
    // A one-digit income sign is padded to two digits ("1" gives "01"). Longer signs are kept, and
    // an empty one stays empty.
    const std::vector<std::pair<std::string, std::string>> income = {
        {"1", "01"}, {"101", "101"}, {"12", "12"}, {"", ""}};
    for (const auto& [stored, shown] : income)
        EXPECT_EQ(incomeSignText(stored), shown) << stored;
    // A benefit sign of "0" prints as a dash. Other one-digit signs are padded like income signs.
    const std::vector<std::pair<std::string, std::string>> benefit = {{"0", "-"}, {"5", "05"}, {"12", "12"}, {"", ""}};
    for (const auto& [stored, shown] : benefit)
        EXPECT_EQ(benefitSignText(stored), shown) << stored;
    const std::vector<std::tuple<ReportType, std::string, std::string>> marks = {
        {ReportType::Regular, "1", ""}, {ReportType::NewRegular, "1", "1"}, {ReportType::Correcting, "0", "0"}};
    for (const auto& [type, stored, shown] : marks)
        EXPECT_EQ(correctionMarkText(stored, type), shown) << static_cast<int>(type);
}

class RowsPrintSourceTest : public test::PrintFixture {};

// Row 0 has NP 37 and TIN "123456789"; row 1 has NP 12345 and a passport TIN. The numbered fields
// give single boxes: NPP1 to NPP5 split NP, TIN1 to TIN10 split TIN. Field names match without
// regard to case ("npp5"). S_TAXN is never set by addRow, so its whole part is empty and its
// fraction is "00".
TEST_F(RowsPrintSourceTest, GivesStoredAndCalculatedFieldsOfEachRow)
{
    addRow(37, "123456789", 10010, 1, 0);
    addRow(12345, "ЖК123456", 5, 101, 5);
    const PrintFieldsContext context{',', ReportType::Correcting, 0};
    RowsPrintSource source(m_rows, context);
    ASSERT_EQ(source.rowCount(), 2);
    // Looks up the field id, checks that the name exists, then reads that row.
    auto text = [&source](int row, const char* field) {
        const int id = source.fieldId(field);
        EXPECT_GE(id, 0) << field;
        return source.textAt(row, id);
    };
    const std::vector<std::tuple<int, const char*, std::string>> cases = {
        {0, "NPP1", ""},      {0, "NPP4", "3"},       {0, "npp5", "7"},       {1, "NPP1", "1"},
        {0, "TIN1", ""},      {0, "TIN2", "1"},       {0, "TIN10", "9"},      {1, "TIN3", "Ж"},
        {1, "TIN2", ""},      {0, "S_NAR", "100,10"}, {0, "S_NAR1", "100"},   {0, "S_NAR2", "10"},
        {1, "S_DOX1", "0"},   {1, "S_DOX2", "05"},    {0, "S_TAXN1", ""},     {0, "S_TAXN2", "00"},
        {0, "OZN_DOX", "01"}, {1, "OZN_DOX", "101"},  {0, "OZN_PILG", "-"},   {1, "OZN_PILG", "05"},
        {0, "OZNAKA", "1"},   {0, "DECSEP", ","},     {0, "SETPORTION", "0"}, {0, "TIN", "123456789"},
    };
    for (const auto& [row, field, expected] : cases)
        EXPECT_EQ(text(row, field), expected) << "row " << row << " " << field;

    // Without a row only the fields that do not depend on one have a text.
    EXPECT_EQ(source.textAt(-1, source.fieldId("DECSEP")), ",");
    EXPECT_EQ(source.textAt(-1, source.fieldId("NPP5")), "");
    EXPECT_EQ(source.textAt(2, source.fieldId("TIN")), "");
    EXPECT_EQ(source.fieldId("NOSUCH"), -1);
    // setRow picks the current row that text(id) reads.
    source.setRow(1);
    EXPECT_EQ(source.text(source.fieldId("NPP5")), "5");

    // A regular report prints no correction mark.
    RowsPrintSource regular(m_rows, PrintFieldsContext{'.', ReportType::Regular, 1});
    EXPECT_EQ(regular.textAt(0, regular.fieldId("OZNAKA")), "");
    EXPECT_EQ(regular.textAt(0, regular.fieldId("SETPORTION")), "1");
    EXPECT_EQ(regular.textAt(0, regular.fieldId("S_NAR")), "100.10");
}

// The card must be in edit before setScaled and posted afterwards. TA3 stores 1234550 at scale 2,
// so it prints as 12345 and 50. TA41 is never set, so it prints empty with a "00" fraction.
TEST_F(RowsPrintSourceTest, TheRegistrysAmountsPrintAsTheRowsAmountsDo)
{
    ASSERT_TRUE(m_card.edit().ok());
    m_card.setScaled("TA3", 1234550, 2);
    m_card.setScaled("TA4", 5, 2);
    ASSERT_TRUE(m_card.post().ok());
    for (const char separator : {',', '.'}) {
        RegistryPrintSource source(m_card.current(), m_card.fields(), separator);
        const std::string s(1, separator);
        const std::vector<std::pair<const char*, std::string>> cases = {
            {"TA31", "300" + s + "10"},
            {"TA31_1", "300"},
            {"ta31_2", "10"},
            {"TA3", "12345" + s + "50"},
            {"TA3_1", "12345"},
            {"TA3_2", "50"},
            {"TA4_1", "0"},
            {"TA4_2", "05"},
            {"TA41", ""},
            {"TA41_1", ""},
            {"TA41_2", "00"},
            {"EDRPOU", "12345678"},
            {"CARDYEAR", "2011"},
            {"DOCID", "1"},
            {"MODDATE", "14.10.2011"},
        };
        for (const auto& [field, expected] : cases) {
            const int id = source.fieldId(field);
            ASSERT_GE(id, 0) << field;
            EXPECT_EQ(source.text(id), expected) << field << " with " << separator;
        }
        // The _1 and _2 suffixes exist only for amounts, so EDRPOU_1 is no field.
        EXPECT_EQ(source.fieldId("EDRPOU_1"), -1);
        const auto names = source.fieldNames();
        EXPECT_NE(std::find(names.begin(), names.end(), "TA4_2"), names.end());
    }
}

// The rows are appended with NP 2, 1 and 3. first() then next() lands on the second record in file
// order, NP 1, which is deleted. The copy keeps file order, not NP order.
TEST_F(RowsPrintSourceTest, RowsAreCopiedInTheFilesOrderWithoutDeletedOnes)
{
    addRow(2, "2222222222", 200);
    addRow(1, "1111111111", 100);
    addRow(3, "3333333333", 300);
    m_rows.first();
    m_rows.next();
    ASSERT_TRUE(m_rows.deleteRecord().ok());
    RowsPrintSource source(m_rows, {});
    ASSERT_EQ(source.rowCount(), 2);
    const int tin = source.fieldId("TIN");
    EXPECT_EQ(source.textAt(0, tin), "2222222222");
    EXPECT_EQ(source.textAt(1, tin), "3333333333");
    // Later changes to the table do not reach the copy.
    m_rows.first();
    ASSERT_TRUE(m_rows.edit().ok());
    m_rows.setText("TIN", "9999999999");
    ASSERT_TRUE(m_rows.post().ok());
    EXPECT_EQ(source.textAt(0, tin), "2222222222");
}

// Both sources see the same rows after the delete, so row 1 of each is the third row appended. The
// loop also checks row -1 and one row past the end.
TEST_F(RowsPrintSourceTest, ASourceReadingTheTableGivesWhatACopyGives)
{
    addRow(2, "2222222222", 200, 101, 5);
    addRow(1, "1111111111", 100);
    addRow(3, "ЖК123456", 10010, 1, 0);
    m_rows.first();
    m_rows.next();
    ASSERT_TRUE(m_rows.deleteRecord().ok());
    const PrintFieldsContext context{',', ReportType::Correcting, 0};
    const RowsPrintSource copied(m_rows, context);
    RowsPrintSource shared(m_rows, context, RowsPrintSource::Rows::Shared);
    ASSERT_EQ(shared.rowCount(), copied.rowCount());
    ASSERT_EQ(shared.fieldNames(), copied.fieldNames());
    // The shared source keeps the table open after the cursor lets it go.
    m_rows.close();
    for (int row = -1; row <= copied.rowCount(); ++row) {
        for (const std::string& field : copied.fieldNames()) {
            const int id = copied.fieldId(field);
            EXPECT_EQ(shared.textAt(row, id), copied.textAt(row, id)) << "row " << row << " " << field;
        }
    }
    EXPECT_EQ(shared.textAt(1, shared.fieldId("TIN")), "ЖК123456");
}

// An absent setting reads as 1, and so does text that is no number ("abc"). "0x2" is read with its
// hexadecimal prefix as 2.
TEST_F(RowsPrintSourceTest, ThePortionSettingIsReadAsAWholeNumber)
{
    const std::vector<std::pair<std::optional<std::string>, long long>> cases = {
        {std::nullopt, 1}, {"0", 0}, {"1", 1}, {"0x2", 2}, {"abc", 1}};
    for (const auto& [stored, expected] : cases) {
        // Each case writes its own file, named from the expected value and the stored text, so no
        // case reads the setting of another.
        Settings settings(m_dir / ("Params" + std::to_string(expected) + stored.value_or("-") + ".ini"));
        if (stored) {
            ASSERT_TRUE(settings.writeText("NOPORTION", *stored).ok());
        }
        EXPECT_EQ(printFieldsContext(settings, ReportType::Regular, '.').portionSetting, expected)
            << stored.value_or("absent");
    }
}

}  // namespace
}  // namespace zvit
