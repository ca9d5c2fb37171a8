#pragma once

#include "org/FieldProblem.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace zvit {

class DbfCursor;

// The values of a person that the card checks, as UTF-8 texts: the tax number and the
// passport series and number.
struct PersonCard {
    std::string num;
    std::string serDoc;
    std::string numDoc;

    // The current record of the persons data set (its edit buffer while editing).
    static PersonCard fromRecord(const DbfCursor& persons);
};

// A capital letter of the Ukrainian alphabet other than Ґ, as a Windows-1251 byte.
bool isPassportSeriesLetter(unsigned char cp1251);

// The checks of OK, every message the card would show in its order with the box to
// focus; empty when the person is accepted. Without passport data the tax number,
// trimmed, needs 10 characters; with any, the series needs two capital letters and,
// whatever the series gave, the number 6 characters.
std::vector<FieldProblem> checkPersonCard(const PersonCard& card);

// The persons file keeps CODE and DOCCODE as signed 32-bit numbers, so a person takes no
// other: why `value` cannot go into `field`, none when it can (or the field is another).
std::optional<std::string> personNumberRefusal(std::string_view field, long long value);

}  // namespace zvit
