/*
 * Helpers for the tax file: its name, a telephone number cut down to its digits, and a strict
 * whole number.
 */
#include "exchange/TaxFile.h"

#include "common/TextTrim.h"

#include <algorithm>
#include <charconv>
#include <cstdio>

namespace zvit::tax_file {

std::string fileName(long long inspection, long long portion, long long quarter)
{
    char name[96];
    // The inspection is padded to 4 digits, the portion to 2 and the quarter is left as it is, so
    // 26, 3 and 4 give "DA002603.4".
    std::snprintf(name, sizeof name, "DA%04lld%02lld.%lld", inspection, portion, quarter);
    return name;
}

std::string phoneDigits(std::string_view phone)
{
    // The telephone comes as UTF-8: a character may take several bytes.
    std::string_view kept = trimPadding(phone);
    std::size_t characters = 0;
    std::size_t end = 0;
    // Counts up to 9 characters by their UTF-8 lead bytes, then keeps only the ASCII digits among
    // them: "(044) 123-45-67" gives "044123", and a number with no digits gives "0".
    while (end < kept.size() && characters < 9) {
        const auto lead = static_cast<unsigned char>(kept[end]);
        std::size_t length = 1;
        if (lead >= 0xC0 && lead < 0xF8)
            length = lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
        end = std::min(kept.size(), end + length);
        ++characters;
    }
    std::string digits;
    for (char c : kept.substr(0, end)) {
        if (c >= '0' && c <= '9')
            digits += c;
    }
    return digits.empty() ? std::string("0") : digits;
}

Result<long long> wholeNumber(std::string_view text)
{
    const std::string_view t = trimPadding(text);
    long long value = 0;
    const char* begin = t.data();
    const char* end = t.data() + t.size();
    // from_chars does not accept a leading '+', so it is skipped first; the whole trimmed text
    // must then be consumed, and a value that overflows is refused as well.
    if (!t.empty() && *begin == '+')
        ++begin;
    const auto [ptr, ec] = std::from_chars(begin, end, value);
    if (t.empty() || ec != std::errc() || ptr != end)
        return makeError(ErrorCode::Conversion, "'" + std::string(text) + "' не є цілим числом.");
    return value;
}

}  // namespace zvit::tax_file
