#pragma once

#include "common/DateTime.h"
#include "common/Result.h"
#include "editing/RowValueTests.h"
#include "editing/RowsSuspension.h"
#include "store/DbfField.h"
#include "store/FieldValue.h"

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace zvit {

class DbfCursor;
class Prompter;
class RowReactions;

// The values of the bulk entry ("Внесення даних"), read and checked before any row is
// touched. A field without a value is left as each row has it, so nothing can be cleared
// this way. The grid's warnings (tax number length, a million, the sign pair) do not run:
// the values only have to be what the row fields can hold.
class RowFill {
public:
    // The fields in the order of the dialog's boxes.
    static constexpr std::array<const char*, 10> kFields = {"TIN",     "S_NAR",   "S_DOX",   "S_TAXN",   "S_TAXP",
                                                            "OZN_DOX", "D_PRIYN", "D_ZVILN", "OZN_PILG", "OZNAKA"};

    // A value as typed into the box of a field (letter case of the name does not matter),
    // blanks at either end stripped:
    //   TIN                          digits, at most 10;
    //   S_NAR, S_DOX, S_TAXN, S_TAXP an amount, "." or "," before the kopecks;
    //   OZN_DOX, OZN_PILG            a whole number within the field's limit (999, 99);
    //   D_PRIYN, D_ZVILN             a date "dd.mm.yyyy";
    //   OZNAKA                       0 or 1 (the index of the chosen mark).
    // An unknown field, an empty text or a value the field cannot take is refused with a
    // message naming the field (ErrorCode::Invalid); the fill keeps what it had.
    Status set(std::string_view field, std::string_view text);
    // A ticked date picker.
    void setDate(RowDate which, const Date& date);

    bool empty() const;
    // The names of the fields that have a value, in the dialog's order.
    std::vector<std::string> fields() const;

    // Refuses (naming the field) a value that the table's field cannot hold, such as an
    // amount wider than the field.
    Status fits(const std::vector<DbfField>& fields) const;
    // The table's index of the field of each value given (-1 where none is), found once
    // for a whole fill; throws DbfError for a field the table lacks.
    using Targets = std::array<int, kFields.size()>;
    Targets targets(const DbfCursor& rows) const;
    // Writes the values into the row being edited, by the indexes targets() gave.
    void writeInto(DbfCursor& rows, const Targets& targets) const;

private:
    std::array<std::optional<FieldValue>, kFields.size()> m_values;  // amounts in kopecks
};

// The bulk entry: writes the fill into each row at the given positions (the selection with
// the current row, see selectionWithCurrentRow), in the order of the rows, under one
// progress window "Внесення даних..."; then tells "Заповнено записів: " and the count.
//
// Positions and values are checked first: a bad one is refused with nothing written. A
// failure while writing ends the frame cleanly (BulkRowWork): the rows written before it
// stay, the document is marked modified, and the error comes back without the count.
Result<int> fillRows(RowReactions& reactions, const std::vector<int>& positions, const RowFill& fill,
                     Prompter& prompter, RowsSuspension::Suspender suspend = {});

}  // namespace zvit
