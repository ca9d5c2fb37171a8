#pragma once

#include "common/Prompter.h"
#include "common/Result.h"
#include "editing/RowsSuspension.h"

#include <vector>

namespace zvit {

class RowReactions;

// "Вилучити": the question, then the rows at the given positions (the selection with the
// current row, see selectionWithCurrentRow) are deleted under the progress window
// "Вилучення записів..."; in a "Звітний" document the rows left are then renumbered
// 1, 2, 3 … in their current order ("Перенумерація записів..."), in the other report types
// the numbers keep their gaps. Gives the number of rows deleted: 0 for an empty document
// (nothing asked) or the answer No.
//
// Positions are checked before the question: a bad one is refused with nothing done. A
// failure while deleting or renumbering ends the frame cleanly (BulkRowWork): what was
// done stays, the document is marked modified, and the error comes back.
Result<int> deleteRows(RowReactions& reactions, const std::vector<int>& positions, Prompter& prompter,
                       RowsSuspension::Suspender suspend = {});

// "Ви дійсно бажаєте видалити виділені записи?" with Yes and No.
Message deleteRowsQuestion();

}  // namespace zvit
