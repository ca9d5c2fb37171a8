/*
 * Sorts the table file behind a data set by one stored field, under the data folder's exclusive
 * lock. The table rewrites itself through SortTmp.dbf, a scratch copy of the empty document. A
 * click on the rows grid's PERSNAME column first writes each row's name from the tax-number map
 * into TMP inside a bulk frame. It then sorts by TMP.
 */
#include "editing/ColumnSort.h"

#include "common/CodePage.h"
#include "common/Prompter.h"
#include "editing/BulkRowWork.h"
#include "editing/RowReactions.h"
#include "org/PersonNames.h"
#include "store/DbfCursor.h"
#include "store/FolderLock.h"


namespace zvit {

Status sortTableByField(DbfCursor& data, std::string_view field, bool descending, const fs::path& dataFolder)
{
    if (!data.active())
        return makeError(ErrorCode::Invalid, "Набір даних не відкрито.");
    const int index = data.findField(field);
    if (index < 0) {
        return makeError(ErrorCode::NotFound, "Поле " + std::string(field) + " не можна сортувати: його немає в таблиці " +
                                                  data.table().fileName() + ".");
    }
    // The table file is replaced: no other copy of the program may read or write it meanwhile.
    auto lock = FolderLock::exclusive(dataFolder);
    if (!lock)
        return lock.error();
    // The scratch is made before anything is posted, so a failed copy leaves the data set
    // untouched.
    const fs::path scratch = dataFolder / "SortTmp.dbf";
    if (auto s = copyFileReplacing(dataFolder / "EmptyDoc.dbf", scratch); !s)
        return s;
    if (data.state() != DbfCursor::State::Browse) {
        // A failed post removes the scratch and returns before the filter is touched.
        if (auto s = data.post(); !s) {
            (void)removeFileIfExists(scratch);
            return s;
        }
    }
    const bool filtered = data.filtered();
    (void)data.setFiltered(false);

    Status sorted = data.table().sortInPlace(index, descending, scratch);
    if (!sorted)
        (void)removeFileIfExists(scratch);
    (void)data.setFiltered(filtered);
    data.first();
    return sorted;
}

Status sortRowsByColumn(RowReactions& reactions, std::string_view field, bool descending, const PersonNames& names,
                        const fs::path& dataFolder, Prompter& prompter, RowsSuspension::Suspender suspend)
{
    DbfCursor& rows = reactions.rows();
    if (!rows.active())
        return makeError(ErrorCode::Invalid, "Документ не відкрито.");
    // The row being edited is written with its reactions, as leaving it would.
    if (auto s = reactions.postRow(); !s)
        return s;
    // The field is compared in upper case, so "persname" takes this path too.
    if (upperCp1251(field) != "PERSNAME")
        return sortTableByField(rows, field, descending, dataFolder);

    const int count = rows.recordCount();
    {
        BulkRowWork work(reactions, prompter, "Поновлення даних...", count, std::move(suspend));
        const int tin = rows.field("TIN");
        const int tmp = rows.field("TMP");
        for (int position = 0; position < count; ++position) {
            const RecordView row = rows.recordAt(position);
            const std::string key = row.text(tin);
            if (!key.empty()) {
                const std::string name = names.byTin(key);
                // A row is moved to and written only when its TMP differs, so unchanged rows cost
                // no write.
                if (row.text(tmp) != name) {
                    if (!rows.moveToPosition(position))
                        return makeError(ErrorCode::NotFound,
                                         "Рядка " + std::to_string(position + 1) + " немає в документі.");
                    if (auto s = rows.edit(); !s)
                        return s;
                    rows.setText(tmp, name);
                    if (auto s = rows.post(); !s)
                        return s;
                }
            }
            work.step(position + 1);
        }
        // A failed write of the gathered rows stops before the sort; the block closes the frame so
        // the reactions resume before sorting.
        if (auto s = work.finish(); !s)
            return s;
    }
    return sortTableByField(rows, "TMP", descending, dataFolder);
}

}  // namespace zvit
