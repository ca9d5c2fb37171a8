/*
 * Turns field texts into what the printed form shows. characters splits a UTF-8 text so that
 * boxCharacter can right-align it in single-character boxes. Amounts in hundredths become general
 * or two-decimal texts, and signs and marks get their display rules. Each function depends only on
 * its arguments.
 */
#include "print/PrintFields.h"

#include <algorithm>
#include <cstdlib>

namespace zvit::print_fields {

std::vector<std::string_view> characters(std::string_view text)
{
    std::vector<std::string_view> out;
    std::size_t i = 0;
    while (i < text.size()) {
        const auto lead = static_cast<unsigned char>(text[i]);
        // The length comes from the lead byte alone: 0xC0–0xDF gives 2, 0xE0–0xEF gives 3, 0xF0
        // and above gives 4; any other byte counts as one character.
        std::size_t length = 1;
        if (lead >= 0xF0)
            length = 4;
        else if (lead >= 0xE0)
            length = 3;
        else if (lead >= 0xC0)
            length = 2;
        // A sequence cut short by the end of the text becomes one shorter piece.
        length = std::min(length, text.size() - i);
        out.push_back(text.substr(i, length));
        i += length;
    }
    return out;
}

std::string boxCharacter(std::string_view text, int boxes, int box)
{
    const auto chars = characters(text);
    const int n = static_cast<int>(chars.size());
    if (box < 1 || box > boxes)
        return {};
    // "12345" in 5 boxes puts "1" in box 1; in 6 boxes box 1 stays empty.
    if (box == 1)
        return n == boxes ? std::string(chars[0]) : std::string();
    // Box k holds position n - (boxes - k), counted from 1, when there is one.
    const int position = n - (boxes - box);
    if (position < 1)
        return {};
    return std::string(chars[static_cast<std::size_t>(position - 1)]);
}

std::string amountText(std::optional<std::int64_t> cents, char decimalSeparator)
{
    if (!cents)
        return {};
    const std::int64_t value = *cents;
    // Negating in unsigned arithmetic also handles the lowest int64 value.
    const std::uint64_t magnitude =
        value < 0 ? 0 - static_cast<std::uint64_t>(value) : static_cast<std::uint64_t>(value);
    std::string text = value < 0 ? "-" : "";
    text += std::to_string(magnitude / 100);
    const auto fraction = static_cast<int>(magnitude % 100);
    // 1250 gives "12.5", 5 gives "0.05", 1200 gives "12".
    if (fraction != 0) {
        text += decimalSeparator;
        text += static_cast<char>('0' + fraction / 10);
        if (fraction % 10 != 0)
            text += static_cast<char>('0' + fraction % 10);
    }
    return text;
}

std::string twoDecimalText(std::int64_t cents, char decimalSeparator)
{
    const std::uint64_t magnitude =
        cents < 0 ? 0 - static_cast<std::uint64_t>(cents) : static_cast<std::uint64_t>(cents);
    const auto fraction = static_cast<int>(magnitude % 100);
    std::string text = (cents < 0 ? "-" : "") + std::to_string(magnitude / 100);
    text += decimalSeparator;
    text += static_cast<char>('0' + fraction / 10);
    text += static_cast<char>('0' + fraction % 10);
    return text;
}

std::string wholePart(std::string_view amount, char decimalSeparator)
{
    return std::string(amount.substr(0, amount.find(decimalSeparator)));
}

std::string fractionPart(std::string_view amount, char decimalSeparator)
{
    const auto separator = amount.find(decimalSeparator);
    // "12.5" gives "50" and "12.05" gives "05".
    if (amount == "0" || separator == std::string_view::npos)
        return "00";
    std::string fraction(amount.substr(separator + 1));
    if (fraction.size() == 1)
        fraction += '0';
    return fraction;
}

std::string incomeSignText(std::string_view sign)
{
    if (sign.size() == 1)
        return "0" + std::string(sign);
    return std::string(sign);
}

std::string benefitSignText(std::string_view sign)
{
    if (sign == "0")
        return "-";
    return incomeSignText(sign);
}

std::string correctionMarkText(std::string_view mark, ReportType reportType)
{
    if (reportType == ReportType::Regular)
        return {};
    return std::string(mark);
}

}  // namespace zvit::print_fields
