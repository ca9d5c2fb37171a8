#pragma once

#include "common/FileOps.h"
#include "common/Result.h"
#include "store/FieldCopy.h"

#include <array>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace zvit {

class Clock;
class Database;
class DbfCursor;
class ProgressScope;

// One document's rows file made by a split, under a temporary name in the data folder.
struct SplitRowsFile {
    int docId = 0;
    fs::path file;
};

// What a split made. The files go when it does (once the archive has taken them).
struct RowsSplit {
    RowsSplit() = default;
    RowsSplit(RowsSplit&&) = default;
    RowsSplit& operator=(RowsSplit&&) = default;
    ~RowsSplit();

    std::vector<SplitRowsFile> files;  // one per document, in the order of the numbers given
    long long rows = 0;                // rows written into them
    long long leftOut = 0;             // old rows whose CARDID names no document of the list
};

// The rows of every document of version 1.x, kept in one table whose CARDID names the
// document, split into one rows file per document: a copy of the empty rows table with the
// document's rows in the old table's order, numbered 1, 2, 3 ... in NP. Every other field
// is copied by name as stored, apart from the working and shown-only fields of kNotCopied.
//
// The old table is walked once to group its rows by CARDID and each row is then read once
// more to be written, so the work grows with the rows, not with rows times documents. The
// files are made in memory (about as much as the old table holds) for the archive to take
// in one commit; nothing is written to the disk here. The old table's cursor belongs to
// the caller and must outlive the split.
class OldRowsSplit {
public:
    static constexpr std::array<std::string_view, 5> kNotCopied{"PERSNAME", "TAB1_A51", "TAB1_A81", "NP", "TMP"};

    // Checks that the old rows have CARDID and that every field copied has a namesake in the
    // empty rows table; a refusal names the old table (ErrorCode::Invalid). The template's
    // failures to open come back as the data layer's errors.
    static Result<OldRowsSplit> prepare(Database& database, DbfCursor& oldRows, const fs::path& emptyDocument);

    // Makes the rows file of each number of docIds in its order (a number given twice is
    // made once), stepping the progress once per number. A value the rows table
    // cannot hold whole (a number too wide, a text longer than its field, a date that is
    // none) stops the split with ErrorCode::Invalid naming the old record and the field;
    // the files made before are removed.
    Result<RowsSplit> split(const std::vector<int>& docIds, ProgressScope& progress);

private:
    OldRowsSplit(const Clock& clock, DbfCursor& oldRows, FieldCopy copy, std::string emptyBytes, fs::path folder)
        : m_clock(clock), m_oldRows(oldRows), m_copy(std::move(copy)), m_emptyBytes(std::move(emptyBytes)),
          m_folder(std::move(folder))
    {
    }

    // Places (among the old table's visible records) of each document's rows, in order.
    std::unordered_map<long long, std::vector<int>> group(const std::vector<int>& docIds, long long& leftOut);
    Result<fs::path> makeRowsFile(int docId, const std::vector<int>& places);

    const Clock& m_clock;
    DbfCursor& m_oldRows;
    FieldCopy m_copy;
    std::string m_emptyBytes;  // the empty rows table each document's file starts from
    fs::path m_folder;         // where the files are written
};

}  // namespace zvit
