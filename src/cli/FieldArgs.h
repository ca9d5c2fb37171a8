#pragma once

#include "CliContext.h"
#include "common/Result.h"
#include "org/BoxLimit.h"

#include <ostream>
#include <string>
#include <vector>

namespace zvit {

class DbfCursor;

// A "FIELD=VALUE" word of the command line: a field of the table in any letter case and
// its value in UTF-8.
struct FieldArg {
    std::string field;
    std::string value;
};

// A value as one CSV cell: quoted when it holds a comma, a quote or a line break.
std::string csvValue(const std::string& value);

// Splits the words; a word without "=" or with nothing before it is refused.
Result<std::vector<FieldArg>> parseFieldArgs(const CliArgs& words);

// Writes the value into the cursor's edit buffer: a text as it is, a number read as one,
// an empty value as an empty field. Refuses a field the table lacks, a text longer than
// the field or with letters Windows-1251 lacks, a number that is none, and what the
// card's box for the field would not take. Gives the field's name as the table has it.
Result<std::string> writeFieldArg(DbfCursor& cursor, const FieldArg& arg, const std::vector<BoxLimit>& limits);

// The visible records as CSV: a header of RECNO and the field names, then one line a
// record with its physical number; values quoted where they need it.
void printCsv(std::ostream& out, DbfCursor& cursor);

// A whole number with nothing around it.
std::optional<long long> parseWholeNumber(std::string_view text);

// A whole-number argument that must lie in [lowest, highest] (checked before the caller
// narrows it); the error names the argument: "DOCID: ...".
Result<int> parseIntArgument(std::string_view name, std::string_view text, int lowest, int highest);

// ROWS of the row commands: "all", or row numbers from 1 and ranges joined by commas
// ("1,3,5-9"). Gives 0-based positions in the order of the rows, each once; a number
// outside 1..rowCount, a range running backwards or an empty part is refused, naming ROWS.
Result<std::vector<int>> parseRowList(std::string_view text, int rowCount);

}  // namespace zvit
