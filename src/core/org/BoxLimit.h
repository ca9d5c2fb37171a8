#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace zvit {

// What a box of a card accepts beyond its field's width: the windows set their boxes
// from these and the command line refuses what the boxes would not take.
struct BoxLimit {
    const char* field;  // as the table names it
    const char* box;    // object name of the box
    int maxLength;      // characters
    bool digitsOnly;

    // Why the box would not take the text; none when it would (an empty text always fits).
    std::optional<std::string> refusal(std::string_view utf8) const;
};

const std::vector<BoxLimit>& orgCardLimits();
const std::vector<BoxLimit>& inspectionCardLimits();
const std::vector<BoxLimit>& personCardLimits();

// The limit of a field among limits, the name compared without regard to case.
const BoxLimit* findBoxLimit(const std::vector<BoxLimit>& limits, std::string_view field);

}  // namespace zvit
