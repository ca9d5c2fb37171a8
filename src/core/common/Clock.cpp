/*
 * Turns the current time into local calendar fields, adding 1900 to tm's year and 1 to its
 * zero-based month.
 */
#include "common/Clock.h"

#include <ctime>

namespace zvit {

DateTime SystemClock::now() const
{
    const std::time_t t = std::time(nullptr);
    std::tm local{};
    localtime_r(&t, &local);
    return DateTime{Date{local.tm_year + 1900, local.tm_mon + 1, local.tm_mday}, local.tm_hour, local.tm_min,
                    local.tm_sec};
}

}  // namespace zvit
