#pragma once

#include "common/DateTime.h"
#include "common/Result.h"
#include "store/DbfField.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace zvit {

class RecordView;

// How the records of the reporting package are laid out: the organisation record and the
// value lists of the registry record and the rows. Numbers are little-endian; texts marked
// DOS are in code page 1125; a text area is zero-padded, and a text that fills it has no
// zero after it.
namespace package_records {

constexpr std::size_t kOrganisationRecordSize = 682;
constexpr std::size_t kOrganisationPadding = 17;

// The name a field goes under in a value list ("NP" -> "TAB1_A1", "EDRPOU" -> "N7", ...);
// a field without a name of its own in the form keeps its own.
std::string outputName(std::string_view field);

// The text of a field's value in a value list, before the code page change: whole numbers
// in decimal, amounts with "." and without trailing zeros (1500, 1234.5), a date as its
// day count after 27.02.1876, a text as stored. Empty when the field is empty.
std::string valueText(const RecordView& record, int field);

// A record as a value list: a 2-byte length counting itself, then for each field in
// order with a value, except those going under CARDID, PERIOD, RIK, KOD or DOCID, its
// output name, a zero byte, the value's length in one byte and the value in code page 1125.
// A list over 65535 bytes is ErrorCode::Invalid.
Result<std::string> valueList(const RecordView& record);

// The organisation block's data: the 682-byte record and 17 zero bytes. An invalid
// record (no organisation) gives zero areas and the kind of a private person. A text that
// code page 1125 cannot hold is ErrorCode::Invalid (dosText).
Result<std::string> organisationData(const RecordView& organisation);

// A stored text in code page 1125 for the package (cp1251ToCp1125Text); a character it
// cannot hold is ErrorCode::Invalid naming it and the field.
Result<std::string> dosText(std::string_view stored, std::string_view field);

// Puts text into out[offset .. offset + size), cut to size; the rest stays as it is.
void putText(std::string& out, std::size_t offset, std::size_t size, std::string_view text);
// The same for a stored text in code page 1125 (dosText); a text that fits the area as
// stored but not once its punctuation is spelt out ("…" as "...") is ErrorCode::Invalid
// rather than cut.
Status putDosText(std::string& out, std::size_t offset, std::size_t size, std::string_view stored,
                  std::string_view field);
void putNumber(std::string& out, std::size_t offset, std::uint32_t value, int size);

// The period's day number: PERDATE's year and the first day of the last month of its
// quarter. 0 without a date; a date the 16-bit number cannot hold is ErrorCode::Invalid.
Result<std::uint16_t> periodDayNumber(const std::optional<Date>& periodDate);
// A date's 16-bit day number, 0 without a date; out of range is ErrorCode::Invalid naming what.
Result<std::uint16_t> packageDayNumber(const std::optional<Date>& date, std::string_view what);

}  // namespace package_records

}  // namespace zvit
