#pragma once

#include "common/DateTime.h"
#include "common/Result.h"
#include "editing/RowsSuspension.h"
#include "store/DbfFilter.h"

#include <string_view>
#include <vector>

namespace zvit {

class Prompter;
class RowReactions;

// The conditions of "Умови відбору" as data: one per line of the dialog, joined by AND,
// each a field compared with a value by "=", ">", "<" or "<>". They become a DbfFilter, so
// no text of the user ever becomes part of an expression; a date compares as a date.
class RowConditions {
public:
    // A line with its value as typed, blanks at either end stripped:
    //   NP, OZN_DOX, OZN_PILG            a whole number;
    //   S_NAR, S_DOX, S_TAXN, S_TAXP     an amount ("." or "," before the kopecks);
    //   D_PRIYN, D_ZVILN                 a date "dd.mm.yyyy";
    //   TIN                              a text, compared for equality only;
    //   OZNAKA                           0 or 1, compared for equality only.
    // An unknown field, an operator other than the four, an empty text or a value the
    // field cannot be compared with is refused (ErrorCode::Invalid, the field named).
    Status add(std::string_view field, CompareOp op, std::string_view text);
    // A ticked date picker.
    Status addDate(std::string_view field, CompareOp op, const Date& date);
    // A word of the command line such as "S_NAR>5000", "TIN=1234567890", "D_PRIYN<01.02.2011".
    Status addWord(std::string_view word);

    bool empty() const { return m_filter.empty(); }
    // Every row passes an empty filter.
    const DbfFilter& filter() const { return m_filter; }

private:
    DbfFilter m_filter;
};

// "Виділити за умовою" after the dialog's OK: puts the filter on the rows data set,
// selects every row that passes, tells "Виділено записів: " and their count, and gives
// their positions among all rows, in order. The filter is switched off again on every
// way out, so that all rows show, and the data set goes back to the row it stood on, both
// before the row reactions resume. An engine failure comes back as the error, with the
// filter off.
Result<std::vector<int>> selectByConditions(RowReactions& reactions, const DbfFilter& filter, Prompter& prompter,
                                            RowsSuspension::Suspender suspend = {});

}  // namespace zvit
