#pragma once

#include <string>

namespace zvit {

// One value to write into a named field of a record, as UTF-8 text.
struct FieldAssignment {
    std::string field;
    std::string value;

    bool operator==(const FieldAssignment&) const = default;
};

}  // namespace zvit
