#pragma once

#include "common/DateTime.h"
#include "common/FileOps.h"
#include "common/Result.h"
#include "documents/OrganisationSnapshot.h"
#include "documents/PeriodChoice.h"

#include <functional>
#include <utility>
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
// that persons left over that do not qualify still give an empty last document.
//
// All or nothing, under the data folder's lock: the rows files are written under
// temporary names, stored into the archive in one commit, and only then are the registry
// records appended. A failure on the way leaves Card.dbf and the archive byte for byte as
// they were, and no file behind; a crash leaves at most archive entries that no record
// names, which the next new document of that number replaces.
//
// The persons data set is opened when closed and not moved. Progress goes to the
// prompter, and a full disk is told through it. Returns the new DOCIDs in order.
// The last step of making new documents (created, copied, imported): the rows files,
// each (DOCID, file), go into the archive in one commit, then appendRecords writes the
// registry records. When appendRecords fails the commit is undone and the records
// appended are taken back: the registry table and the archive are as they were, byte for
// byte. The caller holds the data folder's lock.
Status commitNewDocuments(DbfCursor& registry, RowsFiles& files, const std::vector<std::pair<int, fs::path>>& rowsFiles,
                          const std::function<Status()>& appendRecords);

Result<std::vector<int>> createDocuments(Database& database, DbfCursor& registry, DbfCursor& persons, RowsFiles& files,
                                         Prompter& prompter, const OrganisationSnapshot& org,
                                         const CreationRequest& request);

}  // namespace zvit
