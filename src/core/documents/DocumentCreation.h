#pragma once

#include "common/DateTime.h"
#include "common/Result.h"
#include "documents/OrganisationSnapshot.h"
#include "documents/PeriodChoice.h"

#include <vector>

namespace zvit {

class Database;
class DbfCursor;
class Prompter;
class RowsFiles;

struct CreationRequest {
    PeriodChoice period;
    long long portionSize = 1000;  // PORTION_SIZE: the most persons one document takes; 0 or less, no limit
    Date today;
};

// Creates the documents of a period: a registry record and a rows file, filled when
// asked with a row for every marked person (SHARED not 0) that has a tax number, or, by
// passport, that has none. After portionSize rows, if persons are left to walk, the next
// portion begins: a record with the next DOCID and DOCNP and a rows file of its own, so
// that persons left over that do not qualify still give an empty last document. Each
// rows file is stored into the archive and its loose file deleted.
//
// The persons data set is opened when closed and not moved. Progress goes to the
// prompter. The rows files are opened through the database, so no data set may stand on
// a loose rows file of the new numbers. Returns the new DOCIDs in order; a failure
// stops the work with what was made so far left in place.
Result<std::vector<int>> createDocuments(Database& database, DbfCursor& registry, DbfCursor& persons, RowsFiles& files,
                                         Prompter& prompter, const OrganisationSnapshot& org,
                                         const CreationRequest& request);

}  // namespace zvit
