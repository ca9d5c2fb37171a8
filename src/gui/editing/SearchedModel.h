#pragma once

#include <QString>

#include <string>
#include <string_view>

namespace zvit {

class DbfCursor;

// What the grid search needs of a grid's model: the data set it shows and, per column,
// the field and the title. The list window's model and the rows grid's model give it.
class SearchedModel {
public:
    virtual ~SearchedModel() = default;

    // The data set the rows come from; null when none is bound.
    virtual DbfCursor* searchedDataSet() const = 0;
    // The field a column shows (a stored or a calculated one); empty for no column.
    virtual std::string searchedField(int column) const = 0;
    virtual QString searchedTitle(int column) const = 0;
    // The first column that shows the field (any letter case), -1 when none does.
    virtual int columnOfSearchedField(std::string_view field) const = 0;
};

}  // namespace zvit
