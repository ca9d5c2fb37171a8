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

class Database;
class DbfCursor;
class ProgressScope;

// What a split wrote.
struct RowsSplitCount {
    int documents = 0;      // rows files written
    long long rows = 0;     // rows written into them
    long long leftOut = 0;  // old rows whose CARDID names no document of the list
};

// The rows of every document of version 1.x, kept in one table whose CARDID names the
// document, split into one rows file per document: a copy of the empty rows table with the
// document's rows in the old table's order, numbered 1, 2, 3 ... in NP. Every other field
// is copied by name as stored, apart from the working and shown-only fields of kNotCopied.
//
// The old table is walked once to group its rows by CARDID and each row is then read once
// more to be written, so the work grows with the rows, not with rows times documents.
// The old table's cursor belongs to the caller and must outlive the split.
class OldRowsSplit {
public:
    static constexpr std::array<std::string_view, 5> kNotCopied{"PERSNAME", "TAB1_A51", "TAB1_A81", "NP", "TMP"};

    // Checks that the old rows have CARDID and that every field copied has a namesake in the
    // empty rows table; a refusal names the old table (ErrorCode::Invalid). The template's
    // failures to open come back as the data layer's errors.
    static Result<OldRowsSplit> prepare(Database& database, DbfCursor& oldRows, const fs::path& emptyDocument);

    // Writes "<DOCID>.dbf" into `folder` for each number of docIds in its order (a number
    // given twice is written once), stepping the progress once per number. A value the rows
    // table cannot hold whole (a number too wide, a text longer than its field, a date that
    // is none) stops the split with ErrorCode::Invalid naming the old record and the field;
    // what was written stays in `folder` for the caller to remove.
    Result<RowsSplitCount> write(const std::vector<int>& docIds, const fs::path& folder, ProgressScope& progress);

private:
    OldRowsSplit(Database& database, DbfCursor& oldRows, FieldCopy copy, std::string emptyBytes)
        : m_database(database), m_oldRows(oldRows), m_copy(std::move(copy)), m_emptyBytes(std::move(emptyBytes))
    {
    }

    // Places (among the old table's visible records) of each document's rows, in order.
    std::unordered_map<long long, std::vector<int>> group(const std::vector<int>& docIds, long long& leftOut);
    Status writeDocument(const fs::path& file, const std::vector<int>& places, long long& rows);

    Database& m_database;
    DbfCursor& m_oldRows;
    FieldCopy m_copy;
    std::string m_emptyBytes;  // the empty rows table, copied for every document
};

}  // namespace zvit
