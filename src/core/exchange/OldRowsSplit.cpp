#include "exchange/OldRowsSplit.h"

#include "common/Prompter.h"
#include "store/DbfCursor.h"
#include "store/DbfError.h"

#include <cerrno>
#include <cstdio>
#include <unordered_map>

namespace zvit {

namespace {

std::string oldTableName(const DbfCursor& oldRows) { return displayPath(oldRows.table().path()); }

Error unfit(const DbfCursor& oldRows, std::uint32_t recNo, const std::string& why)
{
    return makeError(ErrorCode::Invalid, "Запис " + std::to_string(recNo) + " таблиці " + oldTableName(oldRows) +
                                             " не вміщується в таблицю рядків документа: " + why);
}

// The rows files are a step on the way into the archive, which is put onto the disk when
// it is written, so they are written without syncing each one.
Status writePlainFile(const fs::path& file, const std::string& bytes)
{
    std::FILE* out = std::fopen(file.c_str(), "wb");
    if (!out)
        return ioError(errno, "Не вдалося створити файл", file);
    const bool written = std::fwrite(bytes.data(), 1, bytes.size(), out) == bytes.size();
    const int err = errno;
    if (std::fclose(out) != 0 || !written)
        return ioError(written ? errno : err, "Помилка запису файлу", file);
    return {};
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
    auto copy = FieldCopy::byName(oldRows.fields(), empty->fields(), emptyDocument.filename().string(), kNotCopied);
    if (!copy)
        return makeError(ErrorCode::Invalid,
                         "Таблиця " + oldTableName(oldRows) + " не підходить для імпорту: " + copy.error().message);
    if (empty->table().physicalCount() != 0)
        return makeError(ErrorCode::Invalid, "Шаблон " + displayPath(emptyDocument) + " містить записи.");
    auto bytes = readWholeFile(emptyDocument);
    if (!bytes)
        return bytes.error();
    return OldRowsSplit(database, oldRows, std::move(*copy), std::move(*bytes));
}

std::unordered_map<long long, std::vector<int>> OldRowsSplit::group(const std::vector<int>& docIds,
                                                                    long long& leftOut)
{
    std::unordered_map<long long, std::vector<int>> places;
    places.reserve(docIds.size());
    for (const int id : docIds)
        places.try_emplace(id);
    const int cardId = m_oldRows.field("CARDID");
    const int count = m_oldRows.recordCount();
    for (int i = 0; i < count; ++i) {
        const RecordView record = m_oldRows.recordAt(i);
        const auto it = record.isNull(cardId) ? places.end() : places.find(record.integer(cardId));
        if (it == places.end())
            ++leftOut;
        else
            it->second.push_back(i);
    }
    return places;
}

Status OldRowsSplit::writeDocument(const fs::path& file, const std::vector<int>& places, long long& rowsWritten)
{
    if (auto s = writePlainFile(file, m_emptyBytes); !s)
        return s;
    auto opened = DbfCursor::open(m_database, file.parent_path(), file.filename().string());
    if (!opened)
        return opened.error();
    DbfCursor rows = std::move(*opened);
    const int np = rows.field("NP");
    rows.table().beginBulk();
    rows.table().reserveRecords(places.size());
    Status written;
    int number = 0;
    for (const int place : places) {
        const RecordView record = m_oldRows.recordAt(place);
        const std::uint32_t recNo = m_oldRows.recNoAt(place);
        if (const std::string cut = m_copy.firstCut(record); !cut.empty()) {
            written = unfit(m_oldRows, recNo, "значення поля " + cut + " задовге.");
            break;
        }
        try {
            rows.append();
            m_copy.apply(record, rows);
            rows.setInteger(np, ++number);
        } catch (const DbfError& e) {
            rows.cancel();
            written = unfit(m_oldRows, recNo, e.what());
            break;
        }
        if (written = rows.post(); !written)
            break;
    }
    const Status flushed = rows.table().endBulk();
    rows.close();
    if (!written)
        return written;
    if (flushed)
        rowsWritten += number;
    return flushed;
}

Result<RowsSplitCount> OldRowsSplit::write(const std::vector<int>& docIds, const fs::path& folder,
                                           ProgressScope& progress)
{
    RowsSplitCount count;
    auto places = group(docIds, count.leftOut);
    for (std::size_t i = 0; i < docIds.size(); ++i) {
        // A document's places are let go once written, so a number given again finds none.
        if (const auto it = places.find(docIds[i]); it != places.end()) {
            const fs::path file = folder / (std::to_string(docIds[i]) + ".dbf");
            if (auto s = writeDocument(file, it->second, count.rows); !s)
                return s.error();
            places.erase(it);
            ++count.documents;
        }
        progress.step(static_cast<int>(i + 1));
    }
    return count;
}

}  // namespace zvit
