#pragma once

#include "common/Clock.h"
#include "common/FileOps.h"
#include "common/Result.h"
#include "store/DbfHeader.h"

#include <optional>
#include <string_view>
#include <vector>

namespace zvit {

// The readable sources of the shipped tables. A field list has one field a line:
// name, kind letter, length and, for numbers with decimals, the decimals ("S_NAR N 15 2");
// "#" starts a comment. Records are UTF-8 lines with values separated by tabs, in the
// order of the fields; missing trailing values stay empty.
Result<std::vector<DbfFieldSpec>> parseFieldList(std::string_view text, const std::string& sourceName);

// Builds a table file from its sources; the output is written whole or not at all.
Status buildTable(const fs::path& fieldsFile, const std::optional<fs::path>& recordsFile, const fs::path& output,
                  const Clock& clock);

}  // namespace zvit
