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

}  // namespace

Status saveDocument(DbfCursor& card, DbfCursor& rows, RowsFiles& files, const SaveRequest& request)
{
    auto lock = FolderLock::exclusive(files.dataFolder());
    if (!lock)
        return lock.error();
    AmountTotals totals = request.totals;
    if (rows.active()) {
        if (rows.state() != DbfCursor::State::Browse) {
            if (auto s = rows.post(); !s)
                return s;
        }
        // The archive takes the file from disk: everything posted must be there.
        if (auto s = rows.table().flush(); !s)
            return s;
        totals = ColumnTotals::ofTable(rows.table());
    }
    const fs::path loose = rows.active() ? rows.table().path() : files.rowsFile(request.docId);
    const bool found = card.locate("DOCID", static_cast<long long>(request.docId));
    if (found) {
        if (auto s = checkHeader(card, request.header, request.stamp); !s)
            return s;
    }
    if (auto s = files.storeFrom(request.docId, loose, request.deleteLooseFile); !s)
        return s;
    if (!found)
        return {};
    // The record follows the rows now in the archive.
    SaveStamp stamp = request.stamp;
    stamp.autoCalc = true;
    return writeHeader(card, request.header, totals, stamp);
}

Result<bool> mendRegistryTotals(DbfCursor& card, const DbfTable& rows, int docId, const fs::path& dataFolder)
{
    const AmountTotals totals = ColumnTotals::ofTable(rows);
    if (!card.locate("DOCID", static_cast<long long>(docId)))
        return false;
    if (recordTotals(card) == totals)
        return false;
    auto lock = FolderLock::exclusive(dataFolder);
    if (!lock)
        return lock.error();
    // Looked at again under the lock: another program may have written it meanwhile.
    if (!card.locate("DOCID", static_cast<long long>(docId)) || recordTotals(card) == totals)
        return false;
    if (auto s = card.edit(); !s)
        return s.error();
    card.setScaled(kTotalFields[0], totals.nar, AmountTotals::kScale);
    card.setScaled(kTotalFields[1], totals.dox, AmountTotals::kScale);
    card.setScaled(kTotalFields[2], totals.taxn, AmountTotals::kScale);
    card.setScaled(kTotalFields[3], totals.taxp, AmountTotals::kScale);
    if (auto s = card.post(); !s)
        return s.error();
    return true;
}

}  // namespace zvit
