#include "documents/DocumentSave.h"

#include "documents/RowsFiles.h"
#include "editing/ColumnTotals.h"
#include "store/DbfCursor.h"
#include "store/FolderLock.h"

namespace zvit {

namespace {

constexpr const char* kTotalFields[] = {"TA31", "TA3", "TA41", "TA4"};

AmountTotals recordTotals(const DbfCursor& card)
{
    return AmountTotals{card.scaled(kTotalFields[0], AmountTotals::kScale), card.scaled(kTotalFields[1], AmountTotals::kScale),
                        card.scaled(kTotalFields[2], AmountTotals::kScale), card.scaled(kTotalFields[3], AmountTotals::kScale)};
}

// The record's totals are not the rows', or its row count (once a save wrote one) is not theirs.
bool disagrees(const DbfCursor& card, const AmountTotals& totals, long long rowCount)
{
    if (recordTotals(card) != totals)
        return true;
    if (!card.hasField("KK"))
        return false;
    const std::string kk = card.text("KK");
    const auto first = kk.find_first_not_of(' ');
    return first != std::string::npos && kk.substr(first) != std::to_string(rowCount);
}

}  // namespace

long long visibleRowCount(const DbfTable& rows)
{
    long long count = 0;
    for (std::uint32_t recNo = 1; recNo <= rows.physicalCount(); ++recNo)
        count += rows.isDeleted(recNo) ? 0 : 1;
    return count;
}

Status saveDocument(DbfCursor& card, DbfCursor& rows, RowsFiles& files, const SaveRequest& request)
{
    auto lock = FolderLock::exclusive(files.dataFolder());
    if (!lock)
        return lock.error();
    AmountTotals totals = request.totals;
    HeaderValues header = request.header;
    if (rows.active()) {
        if (rows.state() != DbfCursor::State::Browse) {
            if (auto s = rows.post(); !s)
                return s;
        }
        // The archive takes the file from disk: everything posted must be there.
        if (auto s = rows.table().flush(); !s)
            return s;
        auto counted = ColumnTotals::ofTable(rows.table());
        if (!counted)
            return counted.error();
        totals = *counted;
        // The count is the rows', whatever a box or a filter shows.
        header.rowCount = std::to_string(visibleRowCount(rows.table()));
    }
    const fs::path loose = rows.active() ? rows.table().path() : files.rowsFile(request.docId);
    const bool found = card.locate("DOCID", static_cast<long long>(request.docId));
    // The record follows the rows now in the archive.
    SaveStamp stamp = request.stamp;
    stamp.autoCalc = true;
    // Every value the record takes is checked before the rows go in: a save refused
    // afterwards would leave rows whose record can never follow them.
    if (found) {
        if (auto s = checkHeader(card, header, totals, stamp); !s)
            return s;
    }
    if (auto s = files.storeFrom(request.docId, loose, request.deleteLooseFile); !s)
        return s;
    if (!found)
        return {};
    return writeHeader(card, header, totals, stamp);
}

std::string totalsNotStoredText(const std::string& why)
{
    return "Підсумки рядків документа не записано в реєстр документів: " + why;
}

Result<TotalsMend> mendRegistryTotals(DbfCursor& card, const DbfTable& rows, int docId, const fs::path& dataFolder,
                                      MendWrite write)
{
    if (!card.locate("DOCID", static_cast<long long>(docId)))
        return TotalsMend{};
    auto counted = ColumnTotals::ofTable(rows);
    if (!counted)
        return TotalsMend{false, counted.error().message};
    const AmountTotals totals = *counted;
    const long long rowCount = visibleRowCount(rows);
    if (!disagrees(card, totals, rowCount))
        return TotalsMend{};
    if (auto s = checkTotalsFit(card, totals); !s)
        return TotalsMend{false, s.error().message};
    if (write == MendWrite::No)
        return TotalsMend{};
    auto lock = FolderLock::exclusive(dataFolder);
    if (!lock)
        return lock.error();
    // Looked at again under the lock: another program may have written it meanwhile.
    if (!card.locate("DOCID", static_cast<long long>(docId)) || !disagrees(card, totals, rowCount))
        return TotalsMend{};
    if (auto s = card.edit(); !s)
        return s.error();
    card.setScaled(kTotalFields[0], totals.nar, AmountTotals::kScale);
    card.setScaled(kTotalFields[1], totals.dox, AmountTotals::kScale);
    card.setScaled(kTotalFields[2], totals.taxn, AmountTotals::kScale);
    card.setScaled(kTotalFields[3], totals.taxp, AmountTotals::kScale);
    if (card.hasField("KK"))
        card.setText("KK", std::to_string(rowCount));
    if (auto s = card.post(); !s)
        return s.error();
    return TotalsMend{true, {}};
}

}  // namespace zvit
