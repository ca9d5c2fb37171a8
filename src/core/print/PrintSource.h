#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace zvit {

// A data source of the printed form: the display texts of the fields of its current
// record. A layout names a source by its name and a field by the field's name; the
// preparation resolves each name once to an id and asks for texts by id.
class PrintSource {
public:
    virtual ~PrintSource() = default;

    virtual const std::string& name() const = 0;
    // Every field the layout may name, stored and calculated, in the source's order.
    virtual std::vector<std::string> fieldNames() const = 0;
    // The id of a field by name without regard to case; -1 when the source has none.
    virtual int fieldId(std::string_view field) const = 0;
    // The field's display text for the current record (empty without one).
    virtual std::string text(int fieldId) const = 0;
};

}  // namespace zvit
