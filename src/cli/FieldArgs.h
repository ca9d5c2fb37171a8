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

// A whole number with nothing around it, as wide as long long; nothing when it is none or
// does not fit. For a number that is narrowed afterwards use the ranged form below.
std::optional<long long> parseWholeNumber(std::string_view text);

// What a whole-number argument of the command line may be: its name as the messages give
// it and its bounds, both included.
struct WholeArg {
    std::string_view name;
    long long low;
    long long high;
};

// The arguments that name or count things the program keeps in 32 bits or less.
inline constexpr WholeArg kDocIdArg{"DOCID", 1, 2147483647};
inline constexpr WholeArg kYearArg{"--year", 1, 9999};
inline constexpr WholeArg kQuarterArg{"--quarter", 1, 4};
inline constexpr WholeArg kRowArg{"ROW", 1, 2147483647};
inline constexpr WholeArg kRecNoArg{"RECNO", 1, 2147483647};

// A whole number argument read and checked against its bounds before anyone narrows it:
// ErrorCode::Conversion naming the argument for a text that is no whole number,
// ErrorCode::Invalid naming it and its bounds for one outside them (a number too long for
// any integer included), so 4294967297 never becomes 1.
Result<long long> parseWholeNumber(std::string_view text, const WholeArg& arg);

// ROWS of the row commands: "all", or row numbers from 1 and ranges joined by commas
// ("1,3,5-9"). Gives 0-based positions in the order of the rows, each once; a number
// outside 1..rowCount, a range running backwards or an empty part is refused, naming ROWS.
Result<std::vector<int>> parseRowList(std::string_view text, int rowCount);

}  // namespace zvit
