#pragma once

#include "common/DateTime.h"
#include "common/FileOps.h"
#include "common/Result.h"
#include "store/DbfCursor.h"

#include <string_view>

namespace zvit {

class Database;
class Prompter;
class RowsFiles;
struct OrganisationSnapshot;

// A tax-authority file opened for import and found fit: it has the fields KOD and
// OZNAKA, its first record carries the organisation's code, and it holds more than the
// three service records. The file is opened shared and read-only.
//
// Refusals come back as ErrorCode::Invalid with the message the user is shown; a file
// that is not a dBase table, or a damaged one, as the data layer's error.
Result<DbfCursor> openTaxFileForImport(Database& database, const fs::path& file, std::string_view organisationCode);

struct TaxFileImportRequest {
    int year = 0;
    int quarter = 1;  // 1 to 4
    Date today;
};

// Makes a new document of the registry from an opened file: the registry record with the
// next numbers (the organisation's people in it, the mark OZNAKA "X" when the file's first
// record has one), and a rows file with one row per record below the service numbers, in
// file order, each numbered by its place in the file counting every record. Texts are
// taken as stored. The rows file is stored into the archive and the loose file deleted,
// as for a created document. Gives the new DOCID.
//
// Either the whole document is made or nothing is: a file field the rows lack is found
// before anything is written, and any later failure removes the registry record and the
// rows file again. No data set may stand on a loose rows file of the new number.
Result<int> importTaxFile(Database& database, DbfCursor& file, DbfCursor& registry, RowsFiles& files,
                          const OrganisationSnapshot& org, const TaxFileImportRequest& request, Prompter& prompter);

}  // namespace zvit
