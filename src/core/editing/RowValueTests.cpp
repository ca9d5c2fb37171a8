/*
 * Tests a value typed into one of a row's fields and reports what becomes of it: each setter
 * returns the value to keep, an outcome, the messages to show and whether the document is marked,
 * and leaves the row itself to the caller. What they need of the open document comes in through
 * RowContext, and the two sign fields share the stripping, whole-number reading and range check
 * below.
 */
#include "editing/RowValueTests.h"

#include "common/CodePage.h"

#include <charconv>
#include <cstdint>
#include <cmath>

namespace zvit {

namespace {

std::string_view strip(std::string_view s)
{
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t'))
        s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t'))
        s.remove_suffix(1);
    return s;
}

bool oldCorrection(const RowContext& c) { return c.year < 2004 && c.reportType == ReportType::Correcting; }

Message conversionError(std::string_view text, const char* what)
{
    return Message::error("'" + std::string(text) + "' " + what);
}

// A whole number as the platform reads one: optional sign, digits, nothing else.
std::optional<long long> wholeNumber(std::string_view text)
{
    // A leading '+' is dropped here because from_chars takes only a minus; the empty check after
    // parsing also refuses a lone '+'.
    if (!text.empty() && text.front() == '+')
        text.remove_prefix(1);
    long long v = 0;
    const auto [p, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
    if (ec != std::errc() || p != text.data() + text.size() || text.empty())
        return std::nullopt;
    return v;
}

// A blank text reads as 0 and then meets the range like any number, so the income sign refuses it
// while the benefit sign stores 0.
SignCheck checkSign(std::string_view text, const RowContext& context, int low, int high, const char* error)
{
    SignCheck r;
    const std::string_view t = strip(text);
    long long value = 0;
    if (!t.empty()) {
        const auto v = wholeNumber(t);
        // Beyond the range of a whole number of the field layer: not a number it can take.
        if (!v || *v > INT32_MAX || *v < INT32_MIN) {
            r.outcome = ValueOutcome::Refused;
            r.messages.push_back(conversionError(t, "не є правильним цілим числом."));
            return r;
        }
        value = *v;
    }
    // Example: 999 as an income sign is refused, unless the document is an old correction, where
    // the range is not applied at all.
    if ((value < low || value > high) && !oldCorrection(context)) {
        r.outcome = ValueOutcome::Refused;
        r.messages.push_back(Message::error(error));
        return r;
    }
    r.value = static_cast<int>(value);
    r.modified = true;
    return r;
}

}  // namespace

// The key is measured in code-page bytes, one per letter, so a key that is eight characters but
// more UTF-8 bytes still counts eight; text the code page cannot hold is refused before
// converting.
bool validPassportKey(std::string_view utf8)
{
    if (!fitsCp1251(utf8))
        return false;
    const std::string bytes = utf8ToCp1251(utf8);
    if (bytes.size() != 8)
        return false;
    auto letter = [](unsigned char c) {
        return (c >= 0xC0 && c <= 0xD9) || c == 0xDC || c == 0xDE || c == 0xDF || c == 0xAA || c == 0xAF ||
               c == 0xB2;
    };
    if (!letter(static_cast<unsigned char>(bytes[0])) || !letter(static_cast<unsigned char>(bytes[1])))
        return false;
    for (std::size_t i = 2; i < 8; ++i) {
        if (bytes[i] < '0' || bytes[i] > '9')
            return false;
    }
    return true;
}

TinCheck DocDSNPSetText(std::string_view text, const RowContext& context)
{
    TinCheck r;
    r.value = std::string(strip(text));
    r.modified = true;
    // The stripped value is stored whatever follows, and only a warning is added: passport-key
    // rules in passport mode, otherwise a length of ten code-page characters.
    if (context.byPassport) {
        if (!validPassportKey(r.value))
            r.messages.push_back(Message::warning("Невірне значення серії паспорта."));
    } else if (utf8ToCp1251(r.value).size() != 10) {
        r.messages.push_back(Message::warning("Увага! Поле 'ІНН' повинно мати значення довжиною 10 символів!"));
    }
    return r;
}

AmountCheck DocDSS_NARSetText(std::string_view text, const RowContext& context)
{
    AmountCheck r;
    std::string t;
    // Spaces are dropped and both '.' and ',' become the locale's separator, so with ',' the text
    // "1 234.567" becomes "1234,567".
    for (char c : text) {
        if (c == ' ')
            continue;
        t += (c == '.' || c == ',') ? context.decimalSeparator : c;
    }
    if (t == std::string(1, context.decimalSeparator)) {
        r.cents = 0;  // an untouched amount: 0, and the document is not marked
        return r;
    }
    // The number, read exactly: sign, digits, at most one separator, digits.
    std::string_view s = t;
    bool negative = false;
    if (!s.empty() && (s.front() == '-' || s.front() == '+')) {
        negative = s.front() == '-';
        s.remove_prefix(1);
    }
    // Beyond this many digits a whole part cannot be read into 64 bits at all.
    constexpr int kMostWholeDigits = 15;
    std::int64_t whole = 0;
    int wholeDigits = 0;
    int fraction[3] = {0, 0, 0};  // two kept digits and the one that rounds
    int fractionDigits = 0;
    bool fractionBeyondZero = false;  // any digit after the separator other than 0
    bool seenDigit = false;
    bool valid = true;
    bool seenSeparator = false;
    for (char c : s) {
        if (c == context.decimalSeparator && !seenSeparator) {
            seenSeparator = true;
        } else if (c >= '0' && c <= '9') {
            seenDigit = true;
            if (!seenSeparator) {
                // Leading zeros are not counted, so "000123" has three whole digits.
                if (whole > 0 || c != '0')
                    ++wholeDigits;
                // Stopping at 15 digits keeps whole * 100 plus the cents well within 64 bits
                // before the nine-digit limit below refuses the amount.
                if (wholeDigits > kMostWholeDigits) {
                    valid = false;
                    break;
                }
                whole = whole * 10 + (c - '0');
            } else {
                fractionBeyondZero = fractionBeyondZero || c != '0';
                // Only three decimals are kept: the third rounds the second, and any later ones
                // only feed the over-a-million warning.
                if (fractionDigits < 3)
                    fraction[fractionDigits++] = c - '0';
            }
        } else {
            valid = false;
            break;
        }
    }
    // An empty text, a lone sign, a second separator or any other character ends here as not a
    // number.
    if (!valid || !seenDigit) {
        r.outcome = ValueOutcome::Refused;
        r.messages.push_back(conversionError(t, "не є правильним числом."));
        return r;
    }
    // The tax-authority file holds an amount in twelve places, the point and two decimals
    // included, and the grid's mask takes as much: a sign or a digit and eight more digits.
    if (wholeDigits > kAmountWholeDigits - (negative ? 1 : 0)) {
        r.outcome = ValueOutcome::Refused;
        r.messages.push_back(conversionError(t, "— завелика сума: до коми можна ввести не більше 9 цифр "
                                                "(у від'ємній сумі — 8)."));
        return r;
    }
    // Rounding works on the magnitude before the sign: "1234,567" gives 123400 + 50 + 6 + 1 =
    // 123457, and "-0,125" gives -13.
    std::int64_t cents = whole * 100 + fraction[0] * 10 + fraction[1] + (fraction[2] >= 5 ? 1 : 0);
    if (negative)
        cents = -cents;
    // The value as typed, before rounding: 1000000.001 is more than a million too.
    if (!negative && (whole > 1'000'000 || (whole == 1'000'000 && fractionBeyondZero)))
        r.messages.push_back(Message::warning("Увага! Поле має значення більше 1 млн.грн.!"));
    r.cents = cents;
    r.modified = true;
    return r;
}

SignCheck DocDSOZN_DOXSetText(std::string_view text, const RowContext& context)
{
    return checkSign(text, context, 1, 998, "Ознака доходу має значення від 1 до 64 якщо рік менше 2011.");
}

SignCheck DocDSOZN_PILGSetText(std::string_view text, const RowContext& context)
{
    return checkSign(text, context, 0, 4, "Ознака пільги має значення від 0 до 4.");
}

Date quarterEnd(int year, int quarter)
{
    // Any quarter other than 1, 2 or 3 is taken as the fourth.
    switch (quarter) {
    case 1: return Date{year, 3, 31};
    case 2: return Date{year, 6, 30};
    case 3: return Date{year, 9, 30};
    default: return Date{year, 12, 31};
    }
}

DateCheck DocDSD_PRIYNSetText(std::string_view text, RowDate which, std::optional<Date> other,
                              std::optional<Date> before, const RowContext& context)
{
    DateCheck r;
    const std::string_view t = strip(text);
    // Both texts clear the field with no message and leave modified false.
    if (t == ".  ." || t.empty()) {
        r.outcome = ValueOutcome::Cleared;
        return r;
    }
    const auto date = parseShortDate(t);
    if (!date) {
        r.outcome = ValueOutcome::Refused;
        r.value = before;
        r.messages.push_back(Message::error("Невірний формат даних."));
        return r;
    }
    r.value = date;
    r.modified = true;
    // The edited date takes its own side of the pair and the other stays as given, so both tests
    // see the dates as they would be after storing.
    const std::optional<Date> hiring = which == RowDate::Hiring ? date : other;
    const std::optional<Date> dismissal = which == RowDate::Dismissal ? date : other;
    // Example: setting the dismissal to the same day as the hiring date, or an earlier one, gives
    // this error.
    if (hiring && dismissal && *hiring >= *dismissal) {
        r.messages.push_back(Message::error("Дата прийняття повинна бути меншою за дату звільнення!"));
        r.outcome = ValueOutcome::Restored;
    }
    const Date end = quarterEnd(context.year, context.quarter);
    // Both dates are held to the quarter's end, so an untouched other date beyond it also restores
    // the edited one; both errors can come together.
    if ((hiring && *hiring > end) || (dismissal && *dismissal > end)) {
        r.messages.push_back(Message::error("Дата не повинна бути більшою за  дату кінця звітного періоду."));
        r.outcome = ValueOutcome::Restored;
    }
    if (r.outcome == ValueOutcome::Restored)
        r.value = before;
    return r;
}

MarkCheck DocDSOZNAKASetText(std::string_view text)
{
    MarkCheck r;
    // The text is compared as typed, with no stripping, so " 1" is refused.
    if (text != "0" && text != "1") {
        r.outcome = ValueOutcome::Refused;
        r.messages.push_back(Message::error("Увага! Поле 'Ознака' повинно мати значення 0 чи 1."));
        return r;
    }
    r.value = text == "1" ? 1 : 0;
    r.modified = true;
    return r;
}

std::string twoDigitSign(long long value)
{
    std::string text = std::to_string(value);
    // Only values below 10 gain a zero; taking two characters then gives "05" for 5 and "10" for
    // 101.
    if (value < 10)
        text = "0" + text;
    return text.substr(0, 2);
}

}  // namespace zvit
