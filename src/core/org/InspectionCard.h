#pragma once

#include "common/Result.h"

#include <string_view>

namespace zvit {

class CardEditSession;
class DbfCursor;

// The key of an inspection is its number: CODE is NUM read as a whole number.
// A number that is not one is refused (Conversion).
Result<long long> inspectionKey(std::string_view num);

// OK on the inspection card: unless the table is in browse state, sets CODE from NUM and
// posts. A number that is not a whole number leaves the record unposted.
Status acceptInspection(DbfCursor& inspections, CardEditSession& session);

}  // namespace zvit
