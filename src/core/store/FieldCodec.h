#pragma once

#include "common/DateTime.h"
#include "common/Result.h"
#include "store/DbfField.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace zvit {

// How values sit in the bytes of a dBase record. Text is Windows-1251 here.
namespace field_codec {

inline std::string_view slice(std::string_view record, const DbfField& field)
{
    return record.substr(static_cast<std::size_t>(field.offset), static_cast<std::size_t>(field.length));
}

// A field of spaces only (or zeros, as some writers leave) is empty: no value at all.
bool blank(std::string_view bytes);

// Text without trailing spaces.
std::string_view text(std::string_view bytes);
std::optional<double> number(std::string_view bytes);
// The number times 10^scale, exactly, without going through floating point; rounds half away from zero.
// Nothing when the result does not fit in 64 bits.
std::optional<std::int64_t> scaled(std::string_view bytes, int scale);
// The same, with `otherwise` for what scaled() gives nothing, or false with `out` untouched:
// for loops over many rows, where an optional handed back costs a trip through memory.
std::int64_t scaledOr(std::string_view bytes, int scale, std::int64_t otherwise);
bool scaledInto(std::string_view bytes, int scale, std::int64_t& out);
std::optional<bool> logical(std::string_view bytes);
std::optional<Date> date(std::string_view bytes);

// Writers fill `out` (field.length bytes). A number that does not fit is refused.
void putText(char* out, const DbfField& field, std::string_view cp1251);
Status putNumber(char* out, const DbfField& field, double value);
Status putInteger(char* out, const DbfField& field, long long value);
Status putScaled(char* out, const DbfField& field, std::int64_t value, int scale);
void putLogical(char* out, const DbfField& field, bool value);
void putDate(char* out, const DbfField& field, const Date& value);
void putBlank(char* out, const DbfField& field);

}  // namespace field_codec

}  // namespace zvit
