#pragma once

#include "common/Result.h"

#include <string>

namespace zvit {

class Archive;
class RecordView;

// What the properties dialog shows of a document, as texts.
struct DocumentProperties {
    // From the registry record.
    std::string year, quarter, portion, name, modified, created, status;
    // From the archive's current entry; all empty when the rows file was never stored.
    std::string fileName;
    std::string size;            // "2048 б."
    std::string compressedSize;  // "311 б."
    std::string compression;     // "84%"
    std::string entryModified;   // "15.03.2024 10:20:30"
    std::string checksum;        // CRC-32 as an unsigned decimal number
    std::string identification;  // "Ідентиф. співробітників: ІНН" or "...: серія паспорта"

    bool operator==(const DocumentProperties&) const = default;
};

// The properties of the document of a registry record. A damaged archive comes back as
// its error; a missing one, or one without the document's entry, leaves the entry empty.
Result<DocumentProperties> documentProperties(const RecordView& card, const Archive& archive);

}  // namespace zvit
