#include "editing/RowDeletion.h"

#include "editing/BulkRowWork.h"
#include "editing/RowReactions.h"
#include "editing/RowSelection.h"
#include "store/DbfCursor.h"

namespace zvit {

namespace {

// NP = 1, 2, 3 … over the rows in the data set's order; rows already right are not rewritten.
Status renumber(DbfCursor& rows, BulkRowWork& work, Prompter& prompter)
{
    const int count = rows.recordCount();
    ProgressScope progress(prompter, "Перенумерація записів...", count);
    const int np = rows.field("NP");
    for (int position = 0; position < count; ++position) {
        const RecordView row = rows.recordAt(position);
        if (row.isNull(np) || row.integer(np) != position + 1) {
            if (!rows.moveToPosition(position))
                return makeError(ErrorCode::NotFound, "Рядка " + std::to_string(position + 1) + " немає в документі.");
            if (auto s = rows.edit(); !s)
                return s;
            rows.setInteger(np, position + 1);
            if (auto s = rows.post(); !s)
                return s;
            work.changed();
        }
        progress.step(position + 1);
    }
    return {};
}

}  // namespace

Message deleteRowsQuestion()
{
    return Message::question("Підтвердження", "Ви дійсно бажаєте видалити виділені записи?", {Button::Yes, Button::No},
                             Button::No);
}

Result<int> deleteRows(RowReactions& reactions, const std::vector<int>& positions, Prompter& prompter,
                       RowsSuspension::Suspender suspend)
{
    DbfCursor& rows = reactions.rows();
    if (!rows.active() || rows.isEmpty())
        return 0;
    // A row the user left in editing is written first, as moving off it would; a new one
    // then has its place among the rows.
    if (auto s = reactions.postRow(); !s)
        return s.error();
    const std::vector<int> chosen = selectionWithCurrentRow(positions, -1);
    if (auto s = checkRowPositions(rows, chosen); !s)
        return s.error();
    if (prompter.ask(deleteRowsQuestion()) != Button::Yes)
        return 0;
    std::vector<std::uint32_t> recNos;
    recNos.reserve(chosen.size());
    for (int position : chosen)
        recNos.push_back(rows.recNoAt(position));

    const int count = static_cast<int>(recNos.size());
    const bool renumbers = reactions.context().reportType == ReportType::Regular;
    BulkRowWork work(reactions, prompter, "Вилучення записів...", count, std::move(suspend));
    // Marked in the table: the data set's list of rows is rebuilt once, not once per row.
    DbfTable& table = rows.table();
    for (int i = 0; i < count; ++i) {
        if (auto s = table.setDeleted(recNos[static_cast<std::size_t>(i)], true); !s)
            return s.error();
        work.changed();
        work.step(i + 1);
    }
    if (renumbers) {
        if (auto s = renumber(rows, work, prompter); !s)
            return s.error();
    }
    // The data set stands where the first deleted row stood, or on the last row.
    const int left = rows.recordCount();
    if (left > 0)
        rows.moveToPosition(std::min(chosen.front(), left - 1));
    else
        rows.first();
    if (auto s = work.finish(); !s)
        return s.error();
    return count;
}

}  // namespace zvit
