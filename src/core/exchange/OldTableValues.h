#pragma once

#include "common/Result.h"

#include <span>
#include <string_view>

namespace zvit {

class DbfCursor;

// Every value of a table of version 1.x as this version reads it: a number that is no
// plain decimal ("abc", "1.2E+3"), a date that is no date of the calendar ("20101345"),
// a logical value that is neither, gives ErrorCode::Invalid naming the table, the record
// and the field, before anything is made of it. Empty values pass; deleted records and
// the fields named in `skip` are not looked at.
Status checkOldValues(const DbfCursor& table, std::span<const std::string_view> skip = {});

// The refusal of a value of an old table, as checkOldValues words it.
Error oldValueError(const DbfCursor& table, std::uint32_t recNo, std::string_view field, const std::string& why);

}  // namespace zvit
