#pragma once

#include "common/Result.h"

#include <string_view>

namespace zvit {

class CardEditSession;
class DbfCursor;

// The key of an inspection is its number: CODE is NUM read as a whole number.
// A number that is not one is refused (Conversion).
Result<long long> inspectionKey(std::string_view num);

// The key the number of the record being added or edited gives: refused when the number
// is not a whole number (Conversion) or when another inspection of the table already has
// that key (Invalid), since of two inspections with one key only the first could ever be
// chosen. The table is not moved.
Result<long long> checkedInspectionKey(DbfCursor& inspections);

// OK on the inspection card: unless the table is in browse state, sets CODE from NUM and
// posts. A number that checkedInspectionKey refuses leaves the record unposted.
Status acceptInspection(DbfCursor& inspections, CardEditSession& session);

}  // namespace zvit
