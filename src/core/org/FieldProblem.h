#pragma once

#include <string>

namespace zvit {

// A refused value of a card: the message the card shows and the object name of the box
// that takes the focus, so that windows and the command line report it alike.
struct FieldProblem {
    std::string message;  // UTF-8, shown with the caption "Помилка"
    std::string focus;    // "DBEdit1", "RzDBEdit1", ...

    bool operator==(const FieldProblem&) const = default;
};

}  // namespace zvit
