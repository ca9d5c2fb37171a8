/*
 * Date arithmetic and the program's date texts. Dates become signed day counts relative to
 * 1970-01-01 through daysFromCivil and civilFromDays, and every other numbering is a fixed offset
 * from that count: daySerial counts from 30.12.1899, and dayNumber adds kDayNumberShift to
 * daySerial. The parsers accept only text they consume completely and then check the result with
 * Date::valid.
 */
#include "common/DateTime.h"

#include <charconv>
#include <cstdio>

namespace zvit {

namespace {

bool isLeap(int year) { return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0; }

int daysInMonth(int year, int month)
{
    static const int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    // The month must be 1..12 because it indexes the table directly; valid() checks the month
    // before calling this.
    return month == 2 && isLeap(year) ? 29 : days[month - 1];
}

// Days from 1 March of year 0 (proleptic Gregorian), after H. Hinnant's civil algorithms.
std::int64_t daysFromCivil(int y, int m, int d)
{
    // Counting March as the first month puts February's leap day at the end of the shifted year,
    // so January and February count as part of the previous year.
    y -= m <= 2;
    const std::int64_t era = (y >= 0 ? y : y - 399) / 400;
    const int yoe = static_cast<int>(y - era * 400);
    const int doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const int doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    // For 1970-01-01: y becomes 1969, era 4, yoe 369, doy 306 and doe 135080, and 4 * 146097 +
    // 135080 - 719468 = 0.
    return era * 146097 + doe - 719468;  // days since 1970-01-01
}

Date civilFromDays(std::int64_t z)
{
    z += 719468;
    const std::int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    const unsigned doe = static_cast<unsigned>(z - era * 146097);
    const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const std::int64_t y = static_cast<std::int64_t>(yoe) + era * 400;
    const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const unsigned mp = (5 * doy + 2) / 153;
    const unsigned d = doy - (153 * mp + 2) / 5 + 1;
    const unsigned m = mp < 10 ? mp + 3 : mp - 9;
    return Date{static_cast<int>(y + (m <= 2)), static_cast<int>(m), static_cast<int>(d)};
}

// daysFromCivil(1899, 12, 30) is -25569, so daySerial of 1970-01-01 is 25569.
const std::int64_t kSerialOrigin = daysFromCivil(1899, 12, 30);
const std::int32_t kDayNumberShift = 8707;  // 30.12.1899 minus 27.02.1876

bool readNumber(std::string_view text, int& out)
{
    if (text.empty())
        return false;
    // The whole text must be a number; empty text or trailing characters fail.
    auto [ptr, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
    return ec == std::errc() && ptr == text.data() + text.size();
}

}  // namespace

bool Date::valid() const
{
    return year >= 1 && year <= 9999 && month >= 1 && month <= 12 && day >= 1 && day <= daysInMonth(year, month);
}

std::int32_t daySerial(const Date& date)
{
    return static_cast<std::int32_t>(daysFromCivil(date.year, date.month, date.day) - kSerialOrigin);
}

Date dateFromSerial(std::int32_t serial) { return civilFromDays(serial + kSerialOrigin); }

std::optional<std::uint16_t> dayNumber(const Date& date)
{
    if (!date.valid())
        return std::nullopt;
    const std::int32_t n = daySerial(date) + kDayNumberShift;
    // 28.02.1876 has serial -8706 and number 1, the first date that fits; a result below 1 or
    // above 65535 has no number.
    if (n < 1 || n > 65535)
        return std::nullopt;
    return static_cast<std::uint16_t>(n);
}

std::optional<Date> dateFromDayNumber(std::uint16_t number)
{
    if (number == 0)
        return std::nullopt;
    // Every value from 1 to 65535 yields a date, so no range check is needed beyond the zero test.
    return dateFromSerial(static_cast<std::int32_t>(number) - kDayNumberShift);
}

std::string formatShortDate(const Date& date)
{
    char buf[32];
    std::snprintf(buf, sizeof buf, "%02d.%02d.%04d", date.day, date.month, date.year);
    return buf;
}

std::optional<Date> parseShortDate(std::string_view text)
{
    while (!text.empty() && text.front() == ' ')
        text.remove_prefix(1);
    while (!text.empty() && text.back() == ' ')
        text.remove_suffix(1);
    // The text is split at its first two separators, which need not match: "5/3-07" reads as 5
    // March 2007.
    auto isSep = [](char c) { return c == '.' || c == '/' || c == '-'; };
    std::size_t a = 0;
    while (a < text.size() && !isSep(text[a]))
        ++a;
    if (a == text.size())
        return std::nullopt;
    std::size_t b = a + 1;
    while (b < text.size() && !isSep(text[b]))
        ++b;
    if (b == text.size())
        return std::nullopt;
    Date d;
    const std::string_view yearText = text.substr(b + 1);
    if (a > 2 || b - a - 1 > 2 || !readNumber(text.substr(0, a), d.day) ||
        !readNumber(text.substr(a + 1, b - a - 1), d.month) || !readNumber(yearText, d.year))
        return std::nullopt;
    // A year of one or two digits is pivoted at 50, so "49" gives 2049 and "50" gives 1950; three
    // digits are refused and four are taken as written.
    if (yearText.size() <= 2)
        d.year += d.year < 50 ? 2000 : 1900;
    else if (yearText.size() != 4)
        return std::nullopt;
    if (!d.valid())
        return std::nullopt;
    return d;
}

std::string formatDateTime(const DateTime& at)
{
    char buf[48];
    std::snprintf(buf, sizeof buf, "%s %02d:%02d:%02d", formatShortDate(at.date).c_str(), at.hour, at.minute,
                  at.second);
    return buf;
}

std::string formatDbfDate(const Date& date)
{
    // Written for every date of every row appended: digits by hand instead of printf.
    if (date.year >= 0 && date.year <= 9999 && date.month >= 0 && date.month <= 99 && date.day >= 0 &&
        date.day <= 99) {
        // Inside these ranges each part fits its digits, so {2024, 3, 5} gives "20240305"; values
        // outside them go through snprintf.
        std::string out(8, '0');
        int y = date.year;
        for (int i = 3; i >= 0; --i, y /= 10)
            out[static_cast<std::size_t>(i)] = static_cast<char>('0' + y % 10);
        out[4] = static_cast<char>('0' + date.month / 10);
        out[5] = static_cast<char>('0' + date.month % 10);
        out[6] = static_cast<char>('0' + date.day / 10);
        out[7] = static_cast<char>('0' + date.day % 10);
        return out;
    }
    char buf[16];
    std::snprintf(buf, sizeof buf, "%04d%02d%02d", date.year, date.month, date.day);
    return buf;
}

std::optional<Date> parseDbfDate(std::string_view text)
{
    // Only text of exactly eight characters is read, and eight spaces fail readNumber and give no
    // date.
    if (text.size() != 8)
        return std::nullopt;
    Date d;
    if (!readNumber(text.substr(0, 4), d.year) || !readNumber(text.substr(4, 2), d.month) ||
        !readNumber(text.substr(6, 2), d.day) || !d.valid())
        return std::nullopt;
    return d;
}

}  // namespace zvit
