#pragma once

#include "editing/RowValueTests.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace zvit {

// The texts the printed form puts into the single-character boxes of the paper form and
// the display rules of the signs. Pure functions over the field texts, so that the rules
// can be checked one by one; RowsPrintSource applies them to the rows.

// What the print fields depend on besides the row itself.
struct PrintFieldsContext {
    char decimalSeparator = '.';                  // the user's locale's
    ReportType reportType = ReportType::Regular;  // the header's switch
    long long portionSetting = 1;                 // NOPORTION as a whole number
};

namespace print_fields {

// The characters of a UTF-8 text, each as its own piece.
std::vector<std::string_view> characters(std::string_view text);

// Box number `box` (1 .. boxes) of a text right-aligned in `boxes` single-character boxes:
// the last character goes into the last box. Box 1 takes the first character only when
// the text fills every box exactly; a longer text loses its first characters from box 2
// on, as the paper form has no room for them. Characters are counted as written
// (UTF-8 letters of a passport series count once).
std::string boxCharacter(std::string_view text, int boxes, int box);

// An amount in hundredths as the table object writes it: the general format, with no
// trailing zeros of the fraction and the given separator ("1234.5", "100", "0.05");
// none gives the empty text of an empty field.
std::string amountText(std::optional<std::int64_t> cents, char decimalSeparator);

// An amount in hundredths in the display format "0.00" ("1234.50", "0.05", "-3.00").
std::string twoDecimalText(std::int64_t cents, char decimalSeparator);

// The amount text before the first separator (all of it when there is none).
std::string wholePart(std::string_view amount, char decimalSeparator);
// The two-digit fraction: "00" for "0", for a text without a separator and for an empty
// text; otherwise the characters after the separator, with "0" appended to a single one.
std::string fractionPart(std::string_view amount, char decimalSeparator);

// OZN_DOX: a one-character text gets a "0" in front ("1" -> "01", "101" stays).
std::string incomeSignText(std::string_view sign);
// OZN_PILG: "0" prints "-"; otherwise as the income sign.
std::string benefitSignText(std::string_view sign);
// OZNAKA: empty on a regular report, the stored text otherwise.
std::string correctionMarkText(std::string_view mark, ReportType reportType);

}  // namespace print_fields

}  // namespace zvit
