#pragma once

#include "common/DateTime.h"
#include "common/Result.h"
#include "store/DbfField.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace zvit {

// The fixed part of a dBase III / IV table file: version, date of last update,
// record count, sizes and the field descriptors.
struct DbfHeader {
    std::uint8_t version = 0x03;
    Date lastUpdate{1900, 1, 1};
    std::uint32_t recordCount = 0;
    std::uint16_t headerSize = 0;
    std::uint16_t recordSize = 0;
    std::uint8_t languageDriver = 0xC9;  // Windows-1251
    std::vector<DbfField> fields;
};

// Reads and checks a header from the first bytes of a file of the given size.
// Every inconsistency is ErrorCode::Damaged, a table of another kind or with a field
// kind other than C, N, F, L, D is ErrorCode::Unsupported; the message names fileName.
Result<DbfHeader> parseDbfHeader(std::string_view bytes, std::uint64_t fileSize, const std::string& fileName);

// A field definition for making a new table (only the data build step and tests do).
struct DbfFieldSpec {
    std::string name;
    FieldKind kind;
    int length;
    int decimals = 0;
};

// A header for new fields: offsets, sizes and the header length filled in.
Result<DbfHeader> makeDbfHeader(const std::vector<DbfFieldSpec>& fields);

// The header bytes up to and including the 0x0D terminator.
std::string serializeDbfHeader(const DbfHeader& header);

// Writes the record count and date of last update into serialized header bytes.
void patchDbfHeader(std::string& bytes, std::uint32_t recordCount, const Date& lastUpdate);

}  // namespace zvit
