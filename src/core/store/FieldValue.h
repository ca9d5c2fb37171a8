#pragma once

#include "common/DateTime.h"

#include <string>
#include <variant>

namespace zvit {

// A value to compare a field with or to look for: nothing, a whole number, a
// number, a UTF-8 text, a date or a yes/no.
using FieldValue = std::variant<std::monostate, long long, double, std::string, Date, bool>;

std::string describe(const FieldValue& value);

}  // namespace zvit
