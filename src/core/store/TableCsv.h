#pragma once

#include "store/DbfCursor.h"
#include "store/DbfField.h"

#include <ostream>
#include <string>
#include <string_view>

namespace zvit {

// The visible records of a cursor as CSV: a line of the field names, then a line a record
// with every value as a grid shows it (RecordView::display) in UTF-8, quoted where it holds
// a comma, a quote or a line break. The lines are gathered into large blocks before they
// go to the stream, and the values are made straight from the stored bytes, so that a
// document of a hundred thousand rows costs little more than its bytes.
void writeTableCsv(DbfCursor& rows, std::ostream& out);

// One value so (display text, quoted where needed) appended to `out`, from the field's
// stored bytes.
void appendCsvValue(std::string& out, const DbfField& field, std::string_view stored);

}  // namespace zvit
