/*
 * Turns the grid's selection into the 0-based row positions the bulk commands work on, and checks
 * positions against what the data set shows; a closed data set counts as holding no rows.
 */
#include "editing/RowSelection.h"

#include "store/DbfCursor.h"

#include <algorithm>
#include <numeric>
#include <string>

namespace zvit {

std::vector<int> selectionWithCurrentRow(std::vector<int> selected, int current)
{
    if (current >= 0)
        selected.push_back(current);
    // Sorting and then erasing adjacent repeats leaves each row once in row order: {5, 2, 5} with
    // current 3 gives {2, 3, 5}.
    std::sort(selected.begin(), selected.end());
    selected.erase(std::unique(selected.begin(), selected.end()), selected.end());
    return selected;
}

std::vector<int> allRowPositions(DbfCursor& rows)
{
    std::vector<int> all(rows.active() ? static_cast<std::size_t>(rows.recordCount()) : 0);
    std::iota(all.begin(), all.end(), 0);
    return all;
}

bool rowCommandsEnabled(DbfCursor& rows) { return rows.active() && !rows.isEmpty(); }

Status checkRowPositions(DbfCursor& rows, const std::vector<int>& positions)
{
    const int count = rows.active() ? rows.recordCount() : 0;
    for (int position : positions) {
        if (position < 0 || position >= count) {
            // The position is widened before 1 is added, so even the largest int can be named
            // without overflow.
            return makeError(ErrorCode::Invalid, "Рядка " + std::to_string(static_cast<long long>(position) + 1) +
                                                     " немає в документі (рядків: " + std::to_string(count) + ").");
        }
    }
    return {};
}

}  // namespace zvit
