#pragma once

#include <string>

namespace zvit {

// The field kinds this engine reads and writes.
enum class FieldKind : char {
    Character = 'C',
    Numeric = 'N',
    Float = 'F',
    Logical = 'L',
    Date = 'D',
};

struct DbfField {
    std::string name;  // as stored (ASCII, at most 10 characters)
    FieldKind kind = FieldKind::Character;
    int length = 0;
    int decimals = 0;
    int offset = 0;  // from the start of the record, after the deletion mark byte

    bool numeric() const { return kind == FieldKind::Numeric || kind == FieldKind::Float; }
};

}  // namespace zvit
