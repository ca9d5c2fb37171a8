#pragma once

#include "common/Result.h"

#include <vector>

namespace zvit {

class DbfCursor;

// The rows grid's selection is held as 0-based positions among the rows the data set
// shows. These helpers turn it into what the bulk commands work on.

// The selected rows with the current row added, each once, in the order of the rows.
// A current row below 0 (there is none) adds nothing.
std::vector<int> selectionWithCurrentRow(std::vector<int> selected, int current);

// Every row the data set shows (under its filter, if one is on): "Виділити всі записи".
std::vector<int> allRowPositions(DbfCursor& rows);

// Whether the commands on rows ("Внести дані", the three selection commands, "Вилучити")
// are enabled in the popup menu and the "Правка" menu: the rows data set is open and
// holds a row. "Додати" does not depend on it.
bool rowCommandsEnabled(DbfCursor& rows);

// Refuses, naming the row from 1, a position the data set does not show.
Status checkRowPositions(DbfCursor& rows, const std::vector<int>& positions);

}  // namespace zvit
