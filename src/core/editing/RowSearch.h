#pragma once

#include "store/DbfCursor.h"

#include <optional>
#include <string_view>

namespace zvit {

class PersonNames;

// The rows grid's own search (Ctrl+F), which the search popup calls on every change of
// its text. Pure: it moves nothing and tells where the grid should go.

// Whether the search is offered in a column: not in the date columns (nor for a field
// the rows lack, apart from the name column PERSNAME).
bool rowSearchOffered(const DbfCursor& rows, std::string_view field);

// The position (0-based, among the rows shown) of the row the search goes to, or nothing
// to stay where the grid is.
//
// PERSNAME: the tax-number map is walked in key order (tax numbers as texts, whatever the
// document's identification kind) for the first person whose name begins with the text,
// both in capitals; the search goes to the first row whose TIN matches that person's tax
// number under the options, and stays put when no row does, even when a later person of
// the map would have one.
// Any other field: the first row whose value, as the grid shows it, matches the text
// under the options (begins with it when partialKey; "," read as "." in number fields).
// An empty text goes to the first row.
std::optional<int> findRowForSearch(DbfCursor& rows, std::string_view field, std::string_view text,
                                    const PersonNames& names, LocateOptions options = {true, true});

}  // namespace zvit
