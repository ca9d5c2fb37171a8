#pragma once

#include "common/FileOps.h"
#include "common/Result.h"
#include "editing/RowValueTests.h"

namespace zvit {

class Database;
class DbfCursor;
class Prompter;
class TaxInspTexts;
struct Message;

// What the export takes from the open document and the user.
struct TaxFileExportRequest {
    fs::path templateFile;         // Tmpl/1DF2.Tmpl beside the program
    fs::path folder;               // where the file goes
    int docId = 0;
    int quarter = 0;               // the document's PERIOD
    int year = 0;                  // its CARDYEAR
    long long portion = 0;         // the header's portion number
    long long inspection = 0;      // the organisation's inspection number
    ReportType reportType = ReportType::Regular;
    bool footerSumsActive = true;  // automatic recalculation on; off, the registry takes the file's totals
};

// The organisation's inspection number (its TaxInspNum read as a whole number), 0 when
// it has none. The organisation data set is not moved.
Result<long long> organisationInspectionNumber(DbfCursor& organisation, TaxInspTexts& inspections);
// What the export says when the organisation has no inspection.
Message missingInspectionMessage();

// Writes the open document as the tax-authority file: a copy of the template with one
// record per row that has a tax number, in the rows' order (numbered 1, 2, 3 ... for a
// regular report, with their own NP otherwise), then the head's, the chief accountant's
// and the totals' service records. Gives the file's full path.
//
// The totals record carries the sums of the rows written into the file, counted as they
// are written, never a registry record's totals that an earlier save may have left stale.
//
// The file is built under a temporary name beside the target and renamed over it only
// when complete: a failure leaves no half-written file and an earlier file of that name
// as it was. With recalculation off the exported rows' totals go into the registry
// record; an empty head's or chief accountant's telephone becomes "0" on the organisation
// card; both under the data folder's lock held exclusively. Without them the export holds it
// shared and writes nothing in the data folder. The rows are not moved or changed. A full disk
// while copying the template gives ErrorCode::DiskFull with "Недостатньо місця на
// диску."; a value the file's field cannot hold stops with a message naming the row; a
// template without a field, any table failure come back as errors.
Result<fs::path> exportTaxFile(Database& database, DbfCursor& rows, DbfCursor& registry, DbfCursor& organisation,
                               const TaxFileExportRequest& request, Prompter& prompter);

}  // namespace zvit
