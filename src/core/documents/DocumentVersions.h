#pragma once

#include "common/DateTime.h"
#include "common/Result.h"
#include "store/Archive.h"
#include "store/ArchiveEdit.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace zvit {

// The archive entries of one document: "<DOCID>.dbf" is the current rows file and
// "<DOCID>.<n>" (n = 2, 3, ...) are its kept versions, a higher n a later one. An entry
// belongs to the document when the text before its first "." is the DOCID and the text
// after it is "dbf" or a whole number, so document 1 never claims the entries of document
// 12, and an entry that is not the program's ("1.9/../x", "1.bak") is left alone: never
// listed, renamed or in the way of a store. The archive itself is owned by the caller.
class DocumentVersions {
public:
    // A line of the versions window.
    struct Row {
        std::string caption; // "Поточна" for the current rows file, else the version number
        std::string name;    // the entry's name as stored
        DateTime modified;
        std::uint64_t size = 0;
        std::uint64_t compressedSize = 0;
        int compressionPercent = 0; // (size - compressed) * 100 / size, whole division; 0 for an empty entry
        std::uint32_t crc32 = 0;

        bool operator==(const Row&) const = default;
    };

    struct Listing {
        std::vector<Row> rows;               // in the archive's order
        std::optional<std::size_t> selected; // the current rows file's row, when there is one
    };

    static constexpr std::string_view kCurrentCaption = "Поточна";

    explicit DocumentVersions(int docId);

    int docId() const { return m_docId; }
    std::string currentEntry() const; // "<DOCID>.dbf"
    bool owns(std::string_view entryName) const;
    // The document an entry of the program's belongs to; none for any other name.
    static std::optional<int> ownerOf(std::string_view entryName);

    // Inside a store's commit, before the new rows file is added: renames the current entry,
    // when there is one, to the next version number and dates it now.
    Status keep(ArchiveEdit& edit) const;

    // The document's entries; a missing archive gives no rows.
    Result<Listing> list(const Archive& archive) const;

    // Turns the named version into the current rows file and the current one into the newest
    // version, in one commit; both keep their dates. The current entry's own name changes nothing; a name that is
    // not an entry of this document gives ErrorCode::NotFound; a version whose contents do
    // not match their CRC-32 gives ErrorCode::Damaged, the archive unchanged.
    Status makeCurrent(Archive& archive, std::string_view storedName) const;

private:
    // Where the current entry is and the next version number, from the names of a commit.
    struct Scan {
        std::optional<std::string> current; // its name as stored
        long long nextVersion = 2;
    };
    Result<Scan> scan(const ArchiveEdit& edit) const;

    int m_docId;
};

} // namespace zvit
