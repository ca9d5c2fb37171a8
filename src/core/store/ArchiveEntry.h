#pragma once

#include "common/DateTime.h"

#include <cstdint>
#include <string>

namespace zvit {

// One entry of the document archive as the zip directory records it.
struct ArchiveEntry {
    std::string name;  // as stored, letter case included
    DateTime modified; // the entry's DOS date and time (2-second steps)
    std::uint64_t size = 0;
    std::uint64_t compressedSize = 0;
    std::uint32_t crc32 = 0;

    bool operator==(const ArchiveEntry&) const = default;
};

// The zip directory keeps local DOS time; libzip hands it over as a time_t made by mktime.
DateTime archiveTime(long long timeT);

} // namespace zvit
