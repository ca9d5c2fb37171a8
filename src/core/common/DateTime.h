#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace zvit {

struct Date {
    int year = 0;
    int month = 0;
    int day = 0;

    bool valid() const;
    auto operator<=>(const Date&) const = default;
};

struct DateTime {
    Date date;
    int hour = 0;
    int minute = 0;
    int second = 0;

    auto operator<=>(const DateTime&) const = default;
};

// Whole days since 30 December 1899, the usual date-time origin (1 January 1900 is 2).
std::int32_t daySerial(const Date& date);
Date dateFromSerial(std::int32_t serial);

// The 16-bit day number of the persons file and the reporting package: days after
// 27 February 1876, 0 meaning no date. Dates outside 28.02.1876 .. 02.08.2055 have none.
std::optional<std::uint16_t> dayNumber(const Date& date);
// 0 gives no date.
std::optional<Date> dateFromDayNumber(std::uint16_t number);

// The system's short date text, "dd.mm.yyyy".
std::string formatShortDate(const Date& date);
// Reads "d.m.yyyy" (day and month of one or two digits; "/" and "-" also accepted as
// separators). A two-digit year is taken as 20yy below 50 and 19yy otherwise.
std::optional<Date> parseShortDate(std::string_view text);

// "dd.mm.yyyy hh:mm:ss"
std::string formatDateTime(const DateTime& at);

// dBase date field text "YYYYMMDD".
std::string formatDbfDate(const Date& date);
std::optional<Date> parseDbfDate(std::string_view text);

}  // namespace zvit
