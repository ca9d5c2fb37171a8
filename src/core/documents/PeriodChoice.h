#pragma once

namespace zvit {

// What the period dialog gives back: the period of a new document or of a copy, and for
// a new document whether it is filled with the marked persons and how they are identified.
struct PeriodChoice {
    int year = 0;
    int quarter = 1;            // 1 to 4
    bool bringPersons = false;  // "Внести дані співроботників"
    bool byPassport = false;    // persons identified by passport series and number, else by tax number

    bool operator==(const PeriodChoice&) const = default;
};

}  // namespace zvit
