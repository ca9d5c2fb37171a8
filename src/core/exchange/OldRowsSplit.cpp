/*
 * Splits the one table of old rows into a rows file per document. prepare checks the old table
 * against the empty rows template and keeps the template's bytes; split groups the old records by
 * CARDID once, then makeRowsFile builds each document's file from a fresh in-memory copy of the
 * template, writing it out a block at a time. The RowsSplit returned owns the files and removes
 * them when destroyed, which is also how a failing split gets rid of those already made.
 */
#include "exchange/OldRowsSplit.h"

#include "common/Prompter.h"
#include "store/DbfCursor.h"
#include "store/DbfError.h"
#include "store/DbfTable.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <memory>
#include <unordered_map>

namespace zvit {

namespace {

std::string oldTableName(const DbfCursor& oldRows) { return displayPath(oldRows.table().path()); }

// recNo is the old table's record number as recNoAt gives it, not the place used to read the
// record.
Error unfit(const DbfCursor& oldRows, std::uint32_t recNo, const std::string& why)
{
    return makeError(ErrorCode::Invalid, "Запис " + std::to_string(recNo) + " таблиці " + oldTableName(oldRows) +
                                             " не вміщується в таблицю рядків документа: " + why);
}

}  // namespace

Result<OldRowsSplit> OldRowsSplit::prepare(Database& database, DbfCursor& oldRows, const fs::path& emptyDocument)
{
    if (oldRows.findField("CARDID") < 0)
        return makeError(ErrorCode::Invalid, "У таблиці " + oldTableName(oldRows) +
                                                 " немає поля CARDID, що вказує документ рядка.");
    auto empty = DbfCursor::open(database, emptyDocument.parent_path(), emptyDocument.filename().string(),
                                 {false, true});
    if (!empty)
        return empty.error();
    // Fields are matched by name, leaving out kNotCopied; a mismatch refuses the old table and
    // names it.
    auto copy = FieldCopy::byName(oldRows.fields(), empty->fields(), emptyDocument.filename().string(), kNotCopied);
    if (!copy)
        return makeError(ErrorCode::Invalid,
                         "Таблиця " + oldTableName(oldRows) + " не підходить для імпорту: " + copy.error().message);
    auto bytes = readWholeFile(emptyDocument);
    if (!bytes)
        return bytes.error();
    return OldRowsSplit(database.clock(), oldRows, std::move(*copy), std::move(*bytes), emptyDocument.parent_path());
}

std::unordered_map<long long, std::vector<int>> OldRowsSplit::group(const std::vector<int>& docIds,
                                                                    long long& leftOut)
{
    std::unordered_map<long long, std::vector<int>> places;
    places.reserve(docIds.size());
    // Every listed number gets an entry first, so only listed documents collect rows, a number
    // listed twice has one entry, and a document with no rows still gets a file.
    for (const int id : docIds)
        places.try_emplace(id);
    const int cardId = m_oldRows.field("CARDID");
    const int count = m_oldRows.recordCount();
    for (int i = 0; i < count; ++i) {
        const RecordView record = m_oldRows.recordAt(i);
        // A null CARDID, or one naming no listed document, adds to leftOut, which is added to and
        // never reset here.
        const auto it = record.isNull(cardId) ? places.end() : places.find(record.integer(cardId));
        if (it == places.end())
            ++leftOut;
        else
            it->second.push_back(i);
    }
    return places;
}

Result<fs::path> OldRowsSplit::makeRowsFile(int docId, const std::vector<int>& places)
{
    const std::string name = std::to_string(docId) + ".dbf";
    // The rows are made in a table in memory a block at a time; each block goes to the file
    // and the table is emptied for the next.
    auto made = DbfTable::inMemory(m_emptyBytes, name, m_clock);
    if (!made)
        return made.error();
    const std::shared_ptr<DbfTable> table = std::move(*made);
    DbfCursor rows(table);
    const int np = rows.field("NP");
    constexpr std::size_t kBlockRows = 8192;
    // At most one block is reserved, since the table never holds more before it is written out and
    // emptied.
    table->reserveRecords(std::min(places.size(), kBlockRows));
    const fs::path file = temporarySibling(m_folder / name);
    const Status written = writeFileAtomically(file, [&](std::FILE* out) -> Status {
        auto put = [&](std::string_view bytes) -> Status {
            // An empty block has no memory at all yet: nothing to write.
            if (bytes.empty())
                return {};
            if (std::fwrite(bytes.data(), 1, bytes.size(), out) != bytes.size())
                return ioError(errno, "Помилка запису таблиці", file);
            return {};
        };
        auto putBlock = [&]() -> Status {
            if (auto s = put(table->recordBlock()); !s)
                return s;
            return table->empty();
        };
        // The header goes first, so it is given the final record count: what the template holds
        // plus every row still to come.
        if (auto s = put(table->headerImage(table->physicalCount() + static_cast<std::uint32_t>(places.size()))); !s)
            return s;
        int number = 0;
        for (const int place : places) {
            const RecordView record = m_oldRows.recordAt(place);
            const std::uint32_t recNo = m_oldRows.recNoAt(place);
            // A value too long for its field refuses the record here, before it is appended,
            // rather than being cut.
            if (const std::string cut = m_copy.firstCut(record); !cut.empty())
                return unfit(m_oldRows, recNo, "значення поля " + cut + " задовге.");
            try {
                rows.append();
                m_copy.apply(record, rows);
                rows.setInteger(np, ++number);
            } catch (const DbfError& e) {
                return unfit(m_oldRows, recNo, e.what());
            }
            if (auto s = rows.post(); !s)
                return s;
            // Example: 20000 rows go out as blocks of 8192 and 8192, then 3616 after the loop.
            if (table->physicalCount() >= kBlockRows) {
                if (auto s = putBlock(); !s)
                    return s;
            }
        }
        if (auto s = putBlock(); !s)
            return s;
        // The file is closed with the table format's end-of-file byte after the last block.
        return put(std::string_view("\x1A", 1));
    });
    if (!written)
        return written.error();
    return file;
}

RowsSplit::~RowsSplit()
{
    for (const SplitRowsFile& made : files)
        (void)removeFileIfExists(made.file);
}

Result<RowsSplit> OldRowsSplit::split(const std::vector<int>& docIds, ProgressScope& progress)
{
    RowsSplit result;
    auto places = group(docIds, result.leftOut);
    result.files.reserve(places.size());
    for (std::size_t i = 0; i < docIds.size(); ++i) {
        // A document's places are let go once its file is made, so a number given again finds none.
        if (const auto it = places.find(docIds[i]); it != places.end()) {
            auto file = makeRowsFile(docIds[i], it->second);
            if (!file)
                return file.error();
            result.rows += static_cast<long long>(it->second.size());
            result.files.push_back(SplitRowsFile{docIds[i], std::move(*file)});
            places.erase(it);
        }
        // Progress steps once per listed number, made or not, so it ends at docIds.size().
        progress.step(static_cast<int>(i + 1));
    }
    return result;
}

}  // namespace zvit
