#pragma once

#include "common/Result.h"

#include <string>
#include <string_view>

namespace zvit {

// What the tax-authority file and its readers and writers share.
namespace tax_file {

// Records numbered from here on are service records (the head, the chief accountant,
// the totals), never rows.
constexpr long long kFirstServiceNp = 99991;
constexpr long long kHeadNp = 99991;
constexpr long long kAccountantNp = 99992;
constexpr long long kTotalsNp = 99999;

// Fields of a rows file that the file does not take from the rows.
inline constexpr std::string_view kRowsOnlyFields[] = {"CARDID", "PERSNAME", "TAB1_A51", "TAB1_A81", "KOD", "TMP"};

// "DA", the inspection number with zeros to 4 digits, the portion with zeros to 2
// digits, ".", the quarter: 2651, 1, 3 give "DA265101.3". Longer numbers stay whole.
std::string fileName(long long inspection, long long portion, long long quarter);

// A telephone written as the number the file carries: blanks and control characters
// trimmed at both ends, the first 9 characters kept, everything but the digits 0-9
// dropped; "0" when nothing is left. "(044) 234-56-78" gives "044234".
std::string phoneDigits(std::string_view phone);

// A box's or a table's text read as a whole number, blanks around it allowed;
// ErrorCode::Conversion naming the text otherwise.
Result<long long> wholeNumber(std::string_view text);

}  // namespace tax_file

}  // namespace zvit
