#pragma once

#include "common/FileOps.h"
#include "common/Result.h"
#include "org/PersonsImport.h"

#include <vector>

namespace zvit {

class Database;
class ImportMapping;

// Reads another program's persons table (dBase III or IV) into the persons to append,
// field by field as the mapping says, checking every record before the registry is
// touched (see importPersons for the appending).
//
// For each persons field the mapping names a foreign field for: a text field takes the
// foreign value's text, moved from code page 866 to Windows-1251 unless the table is
// marked as Windows-1251 already; a whole-number field takes the foreign value as a
// whole number (an empty one as 0). A mapping that fills no persons field is refused.
// Deleted foreign records are skipped.
//
// A mapped foreign field the table lacks, a value that is no whole number where one is
// wanted, a text longer than the persons field: ErrorCode::NotFound or Invalid with the
// message to show under "Помилка", naming the field (and the record). A table that
// cannot be opened comes back as that error. personsFields: the registry's fields.
Result<std::vector<NewPerson>> readForeignPersons(Database& database, const fs::path& table,
                                                  const ImportMapping& mapping,
                                                  const std::vector<DbfField>& personsFields);

}  // namespace zvit
