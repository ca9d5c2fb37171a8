#pragma once

#include <string_view>

namespace zvit {

// The text without the blanks at either end.
inline std::string_view trimBlanks(std::string_view text)
{
    while (!text.empty() && text.front() == ' ')
        text.remove_prefix(1);
    while (!text.empty() && text.back() == ' ')
        text.remove_suffix(1);
    return text;
}

// The text without what pads a field at either end: blanks, tabs, zero bytes and the
// other control characters.
inline std::string_view trimPadding(std::string_view text)
{
    const auto padding = [](char c) { return static_cast<unsigned char>(c) <= ' '; };
    while (!text.empty() && padding(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && padding(text.back()))
        text.remove_suffix(1);
    return text;
}

// A line of a settings file without the blanks and tabs at either end and without the
// carriage return of a line that ended in CR LF.
inline std::string_view trimLine(std::string_view text)
{
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t'))
        text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t' || text.back() == '\r'))
        text.remove_suffix(1);
    return text;
}

}  // namespace zvit
