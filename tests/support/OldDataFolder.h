#pragma once

#include "common/FileOps.h"
#include "common/Result.h"

#include <string>
#include <vector>

namespace zvit {
class Clock;
class Database;
}  // namespace zvit

namespace zvit::test {

// A row of the old rows table 1DFData.dbf, which names its document in CARDID.
struct OldRow {
    long long cardId;
    long long np;
    std::string tin;
    std::string nar = {};
    std::string hired = {};
    int oznPilg = 0;
    int oznaka = 0;
    bool deleted = false;
};

// The shipped field list of a table ("Card", "EmptyDoc", ...), as text.
std::string fieldListOf(const char* table);

// A field list with one field's line replaced ("" removes it) or a line added.
std::string withField(std::string list, const std::string& name, const std::string& line);

// Document 5's rows numbered 5, 9 and 12 (a deleted one between), document 3's two rows
// and a row of document 99, which the old registry does not have; document 8 has none.
std::vector<OldRow> defaultOldRows();

// Writes the data folder of version 1.x into folder, through the engine from the shipped
// field lists: the registry with documents 5, 3 and 8 of the second quarter, the
// organisation 12345678 "ТОВ «Ґрунт»", the person "Їжак Іван Іванович", inspection 5, and
// the rows table 1DFData.dbf with the given fields (empty: those of the rows files plus the
// shown-only PERSNAME, which this version's rows files do not have) holding rows.
Status writeOldDataFolder(Database& database, const Clock& clock, const fs::path& folder,
                          const std::string& rowsFields = {}, const std::vector<OldRow>& rows = defaultOldRows());

}  // namespace zvit::test
