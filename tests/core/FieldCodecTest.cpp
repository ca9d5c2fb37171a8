// How values are laid into the bytes of a field and read out of them, at the edges:
// empty texts, texts longer than the field, amounts that do not fit, rounding, signs and
// blanks. The sanitizer build runs these too, so a copy from no memory at all shows there.
#include "store/FieldCodec.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <optional>
#include <random>
#include <string>

namespace zvit {
namespace {

TEST(FieldCodec, TextsAreBlankPaddedOrCutToTheFieldWhateverViewTheyComeIn)
{
    // A 5-byte character field; out starts as five x, so a byte putText did not write would show.
    const DbfField field{"TIN", FieldKind::Character, 5, 0, 0};
    struct Case {
        const char* what;
        std::string_view text;
        std::string expected;
    };
    // A default-made view has no pointer at all; the service records of the export write one.
    const Case cases[] = {
        {"a view without a pointer", std::string_view(), "     "},
        {"an empty literal", std::string_view(""), "     "},
        {"shorter than the field", std::string_view("12"), "12   "},
        {"exactly the field", std::string_view("12345"), "12345"},
        {"longer than the field", std::string_view("1234567"), "12345"},
    };
    // Text is cut to the field's 5 bytes or padded with blanks. A view without a pointer and an
    // empty one both give five blanks.
    for (const Case& c : cases) {
        std::string out(5, 'x');
        field_codec::putText(out.data(), field, c.text);
        EXPECT_EQ(out, c.expected) << c.what;
    }
}


// --- amounts read as scaled integers ---------------------------------------------------

TEST(FieldCodec, AmountsReadExactlyAsScaledIntegers)
{
    struct Case {
        std::string_view text;
        int scale;
        std::optional<std::int64_t> expected;
    };
    // Rounding: "1.005" at scale 2 keeps 100, and the dropped 5 makes it 101, while "-1.0049"
    // drops a 4 and stays -100. NUL bytes at the ends count as blanks, so "\0\0 42\0" at scale 1
    // gives 420. The negative limit is -INT64_MAX.
    const Case cases[] = {
        // Right-aligned as the writer leaves them, blanks before.
        {"     1234.56", 2, 123456},
        {"       -0.05", 2, -5},
        {"        0.00", 2, 0},
        {"       -0.00", 2, 0},
        {"           0", 2, 0},
        {"+12.5", 2, 1250},
        {"12.", 2, 1200},
        {".5", 2, 50},
        {"-.5", 2, -50},
        {"  7  ", 0, 7},
        {std::string_view("\0\0 42\0", 6), 1, 420},
        // More decimals than the scale: rounded half away from zero on the first dropped digit.
        {"1.005", 2, 101},
        {"1.004", 2, 100},
        {"-1.005", 2, -101},
        {"-1.0049", 2, -100},
        {"2.5", 0, 3},
        {"-2.5", 0, -3},
        {"0.999", 2, 100},
        // At the 64-bit limit and past it.
        {"92233720368547758.07", 2, INT64_MAX},
        {"-92233720368547758.07", 2, -INT64_MAX},
        {"92233720368547758.08", 2, std::nullopt},
        {"9223372036854775807", 0, INT64_MAX},
        {"9223372036854775808", 0, std::nullopt},
        {"99999999999999999999", 0, std::nullopt},
        {"123456789012345678", 0, 123456789012345678},
        {"1234567890123456.78", 2, 123456789012345678},
        {"000000000000000000001.5", 1, 15},
        // Not amounts: blank, signs or points alone, a second point, inner blanks, letters.
        {"", 2, std::nullopt},
        {"      ", 2, std::nullopt},
        {"-", 2, std::nullopt},
        {".", 2, std::nullopt},
        {"-.", 2, std::nullopt},
        {"1.2.3", 2, std::nullopt},
        {"- 5", 2, std::nullopt},
        {"1 000", 0, std::nullopt},
        {"12a", 0, std::nullopt},
        {"--1", 0, std::nullopt},
        {"1e5", 0, std::nullopt},
        {"1,5", 1, std::nullopt},
        // Scales outside what 64 bits can hold.
        {"1", 19, std::nullopt},
        {"1", -1, std::nullopt},
        {"0.000000000000000001", 18, 1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(field_codec::scaled(c.text, c.scale), c.expected) << "\"" << c.text << "\" scale " << c.scale;
}

// The same rules written the long way, on 128 bits, to hold the reader to on many texts.
std::optional<std::int64_t> scaledTheLongWay(std::string_view t, int scale)
{
    // Blanks and NUL bytes are trimmed from both ends; what remains may hold only digits, one
    // point and one leading sign.
    while (!t.empty() && (t.front() == ' ' || t.front() == '\0'))
        t.remove_prefix(1);
    while (!t.empty() && (t.back() == ' ' || t.back() == '\0'))
        t.remove_suffix(1);
    bool negative = false;
    // Only one sign is taken. A second one stays in whole and fails the digit check.
    if (!t.empty() && (t.front() == '-' || t.front() == '+')) {
        negative = t.front() == '-';
        t.remove_prefix(1);
    }
    // whole is what lies before the first point and fraction what lies after it, so a second point
    // stays in fraction and fails there.
    const std::size_t point = t.find('.');
    const std::string_view whole = t.substr(0, point);
    const std::string_view fraction = point == std::string_view::npos ? std::string_view() : t.substr(point + 1);
    // A lone sign or point leaves both parts empty, so it is no amount.
    if (whole.empty() && fraction.empty())
        return std::nullopt;
    // Wide enough that whole, kept at most INT64_MAX, times ten to the scales the tests pass
    // cannot overflow.
    __int128 value = 0;
    for (char c : whole) {
        if (c < '0' || c > '9')
            return std::nullopt;
        value = value * 10 + (c - '0');
        // Stopping as soon as whole passes INT64_MAX keeps value bounded however many digits
        // follow.
        if (value > INT64_MAX)
            return std::nullopt;
    }
    // Appends the first scale digits of the fraction, zeros where it runs short: "12.5" at scale 2
    // becomes 1250. A non-digit among them is caught by the next loop before value is used.
    for (int i = 0; i < scale; ++i)
        value = value * 10 + (i < static_cast<int>(fraction.size()) ? fraction[static_cast<std::size_t>(i)] - '0' : 0);
    for (char c : fraction) {
        if (c < '0' || c > '9')
            return std::nullopt;
    }
    // Half away from zero: a first dropped digit of 5 or more adds one to the magnitude before the
    // sign goes on, so -1.005 at scale 2 gives -101.
    if (static_cast<int>(fraction.size()) > scale && fraction[static_cast<std::size_t>(scale)] >= '5')
        ++value;
    // Rounding can cross the limit: whole 92233720368547758, fraction 075 at scale 2 reaches
    // INT64_MAX and then rounds past it.
    if (value > INT64_MAX)
        return std::nullopt;
    return negative ? -static_cast<std::int64_t>(value) : static_cast<std::int64_t>(value);
}

TEST(FieldCodec, AmountReaderAgreesWithTheLongWayOnManyTexts)
{
    // A fixed seed draws the same texts in every run, so a failure repeats.
    std::mt19937 random(20110414);
    // Forty digits against two blanks, a point and two signs, so most texts come close to an
    // amount instead of failing at once.
    const std::string_view letters = "  0123456789012345678901234567890123456789.-+";
    int compared = 0;
    for (int i = 0; i < 200000; ++i) {
        // Lengths run from 0 to 23 bytes, and scales from 0 to 5.
        std::string text(random() % 24, ' ');
        for (char& c : text)
            c = letters[random() % letters.size()];
        const int scale = static_cast<int>(random() % 6);
        ASSERT_EQ(field_codec::scaled(text, scale), scaledTheLongWay(text, scale)) << "\"" << text << "\" scale "
                                                                                     << scale;
        ++compared;
    }
    // Plain right-aligned amounts, most of what tables hold, on every width up to 64 bits.
    for (int digits = 1; digits <= 19; ++digits) {
        for (int i = 0; i < 2000; ++i) {
            std::string text;
            for (int d = 0; d < digits; ++d)
                text += static_cast<char>('0' + random() % 10);
            const int scale = static_cast<int>(random() % 4);
            // decimals runs from 0 to digits. A point goes in only when it falls inside the
            // digits, and a minus is added one time in three, with up to three blanks in front.
            const int decimals = static_cast<int>(random() % (digits + 1));
            if (decimals > 0 && decimals < digits)
                text.insert(text.size() - static_cast<std::size_t>(decimals), ".");
            if (random() % 3 == 0)
                text.insert(0, "-");
            text.insert(0, std::string(random() % 4, ' '));
            ASSERT_EQ(field_codec::scaled(text, scale), scaledTheLongWay(text, scale)) << "\"" << text << "\" scale "
                                                                                         << scale;
            ++compared;
        }
    }
    // ASSERT_EQ stops at the first mismatch, so reaching 238000 shows every draw was compared.
    EXPECT_EQ(compared, 200000 + 19 * 2000);
}

// Amounts as number fields hold them, right-aligned in up to 16 bytes with the point where
// the scale puts it, are read all bytes at once; the same texts a little off (the point
// elsewhere or missing, a blank or sign out of place, a byte spoilt) go the general way.
// Both must agree with the long way.
TEST(FieldCodec, RightAlignedAmountsAgreeWithTheLongWayAtEveryWidth)
{
    struct Case {
        std::string_view text;
        int scale;
        std::optional<std::int64_t> expected;
    };
    const Case cases[] = {
        {"  1234567.89", 2, 123456789},
        {"9999999999999.99", 2, 999999999999999},
        {"-999999999999.99", 2, -99999999999999},
        {"9999999999999999", 0, 9999999999999999},
        {"99999999999999999", 0, 99999999999999999},  // 17 bytes: the general way
        {"0.000000000000001", 15, 1},
        {"         .05", 2, 5},
        {"        -.05", 2, -5},
        {"        +.05", 2, 5},
        {"       +1.05", 2, 105},
        {"         1.5", 2, 150},    // the point one place later than the scale
        {"       1.505", 2, 151},    // more decimals than the scale: rounded
        {"       12345", 2, 1234500},  // no point
        {"      123.45", 1, 1235},
        {"      123.45", 3, 123450},
        {"          5.", 0, 5},
        {"   1234.56  ", 2, 123456},  // blanks after
        {"     1234.5 ", 2, 123450},
        {"  - 1234.56", 2, std::nullopt},
        {"  -1234 .56", 2, std::nullopt},
        {" 12 34.56", 2, std::nullopt},
        {"1234.5-", 1, std::nullopt},
        {"       -", 0, std::nullopt},
        {"       +", 0, std::nullopt},
        {"      -.", 0, std::nullopt},
        {"     1234.5a", 2, std::nullopt},
        {"     12.4.56", 2, std::nullopt},
        {"    --123.45", 2, std::nullopt},
        {"    -+123.45", 2, std::nullopt},
        {"  1234:56", 2, std::nullopt},
        {"  1234/56", 2, std::nullopt},
        {std::string_view("   1234.5\0", 10), 2, 123450},
        {std::string_view("\0  1234.56", 10), 2, 123456},
        {"            ", 2, std::nullopt},
        {"                ", 0, std::nullopt},
    };
    for (const Case& c : cases) {
        // Each case is checked against its listed value and against the long way, so both readers
        // are held to the table.
        EXPECT_EQ(field_codec::scaled(c.text, c.scale), c.expected) << "\"" << c.text << "\" scale " << c.scale;
        EXPECT_EQ(field_codec::scaled(c.text, c.scale), scaledTheLongWay(c.text, c.scale))
            << "\"" << c.text << "\" scale " << c.scale;
    }

    std::mt19937 random(20260414);
    // Eleven bytes with a NUL inside, so the view is built with its length.
    const std::string_view spoilers = std::string_view(" .-+0\0a/:9", 11);
    int compared = 0;
    for (int width = 1; width <= 17; ++width) {
        for (int i = 0; i < 4000; ++i) {
            // decimals runs from 0 to min(width, 16) - 1.
            const int decimals = static_cast<int>(random() % static_cast<unsigned>(std::min(width, 16)));
            std::string digits;
            // Between 1 and width digits, then a point decimals from the end, or in front when the
            // digits are no longer than decimals.
            const int length = 1 + static_cast<int>(random() % static_cast<unsigned>(width));
            for (int d = 0; d < length; ++d)
                digits += static_cast<char>('0' + random() % 10);
            if (decimals > 0 && decimals < length)
                digits.insert(digits.size() - static_cast<std::size_t>(decimals), ".");
            else if (decimals > 0)
                digits.insert(0, ".");
            if (random() % 3 == 0)
                digits.insert(0, random() % 2 ? "-" : "+");
            // A sign or point can push the text past width; cutting the front makes it exactly
            // width bytes, which can leave a point or sign at its start.
            if (static_cast<int>(digits.size()) > width)
                digits.erase(0, digits.size() - static_cast<std::size_t>(width));
            std::string text = std::string(static_cast<std::size_t>(width) - digits.size(), ' ') + digits;
            // One in four spoilt in one byte.
            if (random() % 4 == 0)
                text[random() % text.size()] = spoilers[random() % spoilers.size()];
            // Mostly at the field's own decimals, sometimes at another scale.
            const int scale = random() % 5 == 0 ? static_cast<int>(random() % 5) : decimals;
            ASSERT_EQ(field_codec::scaled(text, scale), scaledTheLongWay(text, scale)) << "\"" << text << "\" scale "
                                                                                         << scale;
            ++compared;
        }
    }
    // 17 widths of 4000 texts each make 68000 comparisons.
    EXPECT_EQ(compared, 17 * 4000);
}

// --- amounts and whole numbers written ---------------------------------------------------

TEST(FieldCodec, AmountsAreWrittenRightAlignedOrRefusedWithTheFieldUntouched)
{
    struct Case {
        const char* what;
        int length;
        int decimals;
        std::int64_t value;
        int scale;
        const char* expected;  // nullptr: refused
    };
    // 10050 at scale 4 is 1.0050; to the field's two decimals the dropped 50 is half, giving 1.01.
    // -4 at scale 3 is -0.004, which rounds to zero and is written with no minus.
    const Case cases[] = {
        {"an amount in kopecks", 12, 2, 123456, 2, "     1234.56"},
        {"kopecks alone", 12, 2, 5, 2, "        0.05"},
        {"a negative amount", 12, 2, -123456, 2, "    -1234.56"},
        {"negative kopecks", 12, 2, -5, 2, "       -0.05"},
        {"zero", 12, 2, 0, 2, "        0.00"},
        {"zero without decimals", 5, 0, 0, 0, "    0"},
        {"exactly the width", 7, 2, 999999, 2, "9999.99"},
        {"one digit past the width", 7, 2, 1000000, 2, nullptr},
        {"the sign past the width", 4, 2, -100, 2, nullptr},
        {"the sign filling the width", 5, 2, -100, 2, "-1.00"},
        {"more decimals than the field: half rounds up", 12, 2, 10050, 4, "        1.01"},
        {"more decimals: under half rounds down", 12, 2, 10049, 4, "        1.00"},
        {"negative half rounds away from zero", 12, 2, -10050, 4, "       -1.01"},
        {"rounding to a whole field", 5, 0, 25, 1, "    3"},
        {"negative rounding to a whole field", 5, 0, -25, 1, "   -3"},
        {"rounding to zero keeps no sign", 12, 2, -4, 3, "        0.00"},
        {"fewer decimals than the field", 12, 2, 12, 0, "       12.00"},
        {"one decimal", 6, 1, 7, 1, "   0.7"},
        {"the largest 64-bit value", 19, 0, INT64_MAX, 0, "9223372036854775807"},
        {"the smallest 64-bit value", 20, 0, INT64_MIN, 0, "-9223372036854775808"},
        {"the smallest 64-bit value too wide", 19, 0, INT64_MIN, 0, nullptr},
    };
    for (const Case& c : cases) {
        const DbfField field{"S_NAR", FieldKind::Numeric, c.length, c.decimals, 0};
        // Pre-filled with x, so a refused write can be seen to leave every byte untouched.
        std::string out(static_cast<std::size_t>(c.length), 'x');
        const Status s = field_codec::putScaled(out.data(), field, c.value, c.scale);
        if (c.expected) {
            EXPECT_TRUE(s.ok()) << c.what;
            EXPECT_EQ(out, c.expected) << c.what;
        } else {
            ASSERT_FALSE(s.ok()) << c.what;
            EXPECT_NE(s.error().message.find("не вміщується в поле S_NAR"), std::string::npos) << c.what;
            EXPECT_EQ(out, std::string(static_cast<std::size_t>(c.length), 'x')) << c.what;
        }
    }
}

TEST(FieldCodec, WholeNumbersAreWrittenRightAlignedAndRefusalsNameTheValue)
{
    struct Case {
        int length;
        int decimals;
        long long value;
        const char* expected;  // nullptr: refused
    };
    // A field's decimals add zeros: 12 in six bytes with two decimals is " 12.00", while 1000.00
    // needs seven bytes and is refused.
    const Case cases[] = {
        {5, 0, 12345, "12345"},   {5, 0, 1, "    1"},      {5, 0, 0, "    0"},  {5, 0, -42, "  -42"},
        {5, 0, 99999, "99999"},   {5, 0, 100000, nullptr}, {3, 0, -100, nullptr}, {6, 2, 12, " 12.00"},
        {6, 2, -1, " -1.00"},     {6, 2, 1000, nullptr},
    };
    for (const Case& c : cases) {
        const DbfField field{"NP", FieldKind::Numeric, c.length, c.decimals, 0};
        std::string out(static_cast<std::size_t>(c.length), 'x');
        const Status s = field_codec::putInteger(out.data(), field, c.value);
        if (c.expected) {
            EXPECT_TRUE(s.ok()) << c.value;
            EXPECT_EQ(out, c.expected) << c.value;
        } else {
            ASSERT_FALSE(s.ok()) << c.value;
            // The refusal names the value as it would have been written, with ".00" for these
            // two-decimal fields.
            EXPECT_EQ(s.error().message, "Значення " + std::string(c.decimals > 0 ? std::to_string(c.value) + ".00"
                                                                                    : std::to_string(c.value)) +
                                             " не вміщується в поле NP");
            EXPECT_EQ(out, std::string(static_cast<std::size_t>(c.length), 'x')) << c.value;
        }
    }
}

TEST(FieldCodec, DatesAreWrittenAsTheFieldKeepsThem)
{
    struct Case {
        FieldKind kind;
        int length;
        Date date;
        const char* expected;
    };
    // Date fields hold eight digits, year, month, day; character fields hold day.month.year,
    // padded or cut to their length, so five bytes keep "04.04".
    const Case cases[] = {
        {FieldKind::Date, 8, Date{2011, 4, 14}, "20110414"},
        {FieldKind::Date, 8, Date{1, 1, 1}, "00010101"},
        {FieldKind::Date, 8, Date{9999, 12, 31}, "99991231"},
        {FieldKind::Character, 10, Date{2011, 4, 14}, "14.04.2011"},
        {FieldKind::Character, 12, Date{2011, 4, 4}, "04.04.2011  "},
        {FieldKind::Character, 5, Date{2011, 4, 4}, "04.04"},
    };
    for (const Case& c : cases) {
        const DbfField field{"D_PRIYN", c.kind, c.length, 0, 0};
        std::string out(static_cast<std::size_t>(c.length), 'x');
        field_codec::putDate(out.data(), field, c.date);
        EXPECT_EQ(out, c.expected);
        // Only Date-kind bytes are read back, since field_codec::date takes the eight-digit form.
        if (c.kind == FieldKind::Date) {
            EXPECT_EQ(field_codec::date(out), c.date);
        }
    }
}

}  // namespace
}  // namespace zvit
