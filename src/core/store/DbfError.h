#pragma once

#include <stdexcept>
#include <string>

namespace zvit {

// A programming fault at the data-set level: a field name the table does not have,
// a value written outside edit state, a number too wide for its field. Like any
// error no command handles, it reaches the user with its own text.
class DbfError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

}  // namespace zvit
