#pragma once

#include "common/FileOps.h"
#include "common/Result.h"
#include "editing/RowsSuspension.h"

#include <string_view>

namespace zvit {

class DbfCursor;
class PersonNames;
class Prompter;
class RowReactions;

// The mark a grid's column title carries: an ascending sort leaves the down mark, a
// descending one the up mark. A sort never changes the marks of other columns.
enum class SortMark { None, Down, Up };

// A title click sorts descending when the column carries the down mark, ascending otherwise.
inline bool sortsDescending(SortMark mark) { return mark == SortMark::Down; }
// The column's mark after a sort.
inline SortMark markAfterSort(bool descending) { return descending ? SortMark::Up : SortMark::Down; }

// Sorts the table file under a data set by one of its stored fields: the rows grid, the
// document registry (Card.dbf) and the persons registry (PhysPersons.dbf) alike.
//
// EmptyDoc.dbf of the data folder is copied to SortTmp.dbf, a row being edited is
// written, and every record of the table, those marked deleted included, is written to
// SortTmp.dbf in the field's order (texts by their character codes; equal values keep
// their order). SortTmp.dbf is then renamed over the table file, so the file is replaced
// whole or not at all, and every data set on the table sees the new order. The filter is
// switched off for the sort and back on afterwards; the data set stands on its first row.
//
// A field the table lacks (a calculated column) is refused with nothing done. Any failure
// leaves the table file as it was and removes SortTmp.dbf.
Status sortTableByField(DbfCursor& data, std::string_view field, bool descending, const fs::path& dataFolder);

// The rows grid's title click for a column by its field. The name column PERSNAME sorts
// by the persons' names: each row with a tax number first gets in TMP the name the
// tax-number map gives it (whatever the document's identification kind), under the
// progress window "Поновлення даних...", then the rows are sorted by TMP; rows without a
// tax number keep the TMP they had. Other fields sort as sortTableByField does.
Status sortRowsByColumn(RowReactions& reactions, std::string_view field, bool descending, const PersonNames& names,
                        const fs::path& dataFolder, Prompter& prompter, RowsSuspension::Suspender suspend = {});

}  // namespace zvit
