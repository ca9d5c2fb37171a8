/*
 * Checks text against a card box's limits and holds the fixed limit tables of the organisation,
 * inspection and person cards, which findBoxLimit searches by field name. refusal applies the
 * digit rule first and then the length rule, so text that breaks both is reported only as a digit
 * error.
 */
#include "org/BoxLimit.h"

#include "common/CodePage.h"

#include <algorithm>
#include <cctype>

namespace zvit {

std::optional<std::string> BoxLimit::refusal(std::string_view utf8) const
{
    // The digit test runs over the raw UTF-8 bytes, so any letter or blank fails it; an empty text
    // passes because all_of is true on an empty range.
    if (digitsOnly && !std::all_of(utf8.begin(), utf8.end(), [](unsigned char c) { return c >= '0' && c <= '9'; }))
        return std::string(field) + ": допускаються лише цифри";
    // Length is counted after conversion to the single-byte code page 1251, so "Київ" counts 4
    // characters, not its 8 UTF-8 bytes.
    if (static_cast<int>(utf8ToCp1251(utf8).size()) > maxLength)
        return std::string(field) + ": не більше " + std::to_string(maxLength) + " символів";
    return std::nullopt;
}

const std::vector<BoxLimit>& orgCardLimits()
{
    // A function-local static is built once on first call and returned by reference, so pointers
    // handed out by findBoxLimit stay valid for the program's life.
    static const std::vector<BoxLimit> limits = {
        {"LEADINDTAX", "DBEdit13", 10, false},
        {"LEADTELW", "DBEdit21", 9, true},
        {"CHIEFACCIN", "DBEdit14", 10, false},
        {"CHIEFACCTE", "DBEdit22", 9, true},
    };
    return limits;
}

const std::vector<BoxLimit>& inspectionCardLimits()
{
    static const std::vector<BoxLimit> limits = {{"NUM", "DBEdit1", 7, true}};
    return limits;
}

const std::vector<BoxLimit>& personCardLimits()
{
    static const std::vector<BoxLimit> limits = {
        {"NUM", "RzDBEdit1", 10, true},
        {"SERDOC", "DBEdit2", 2, false},
        {"NUMDOC", "DBEdit3", 6, true},
    };
    return limits;
}

const BoxLimit* findBoxLimit(const std::vector<BoxLimit>& limits, std::string_view field)
{
    for (const BoxLimit& limit : limits) {
        const std::string_view name = limit.field;
        // Byte-by-byte ASCII case folding: "num" matches "NUM"; the first match wins and nullptr
        // means the field has no limit.
        if (name.size() == field.size() && std::equal(name.begin(), name.end(), field.begin(), [](char a, char b) {
                return std::toupper(static_cast<unsigned char>(a)) == std::toupper(static_cast<unsigned char>(b));
            }))
            return &limit;
    }
    return nullptr;
}

}  // namespace zvit
