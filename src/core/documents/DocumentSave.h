#pragma once

#include "common/FileOps.h"
#include "common/Result.h"
#include "documents/DocumentHeader.h"

namespace zvit {

class DbfCursor;
class DbfTable;
class RowsFiles;

// Saving the open document (the Yes branch of the save question): the rows file into the
// archive, then the header and the totals into its registry record.
struct SaveRequest {
    int docId = 0;
    HeaderValues header;
    // What the footer shows. The record takes the totals of the rows stored instead, which
    // are the same while recalculation is on; this one counts only without a rows data set.
    AmountTotals totals;
    SaveStamp stamp;  // its autoCalc no longer changes what is written: the totals are the rows'
    bool deleteLooseFile = false;  // the document is being closed
};

// Under the data folder's lock, in this order: the header is checked, with the row count
// of the rows about to be stored (a value it cannot take stops the save before anything
// changes); the file the rows data set stands on is stored into the archive, after asking
// when another program saved the document since it was opened (No gives
// ErrorCode::Cancelled); then the registry record is written from what was stored, its
// totals and row count those of the stored rows. A crash between the two leaves new rows
// with the record of the previous save, whose totals opening mends (mendRegistryTotals).
// A rows file that cannot be stored leaves the record as it was. The loose rows file stays
// on disk on any failure. A registry without the document's record stores the rows all
// the same.
Status saveDocument(DbfCursor& card, DbfCursor& rows, RowsFiles& files, const SaveRequest& request);

// The rows of a rows table that are not deleted, whatever a cursor's filter shows: the
// count the registry record keeps (KK).
long long visibleRowCount(const DbfTable& rows);

// What opening did to the registry record.
struct TotalsMend {
    bool changed = false;
    // Why the record keeps totals that are not the rows' (they cannot be stored); empty
    // when it has them, or has had them put in.
    std::string notStored;
};

// Opening a document: when the registry record's totals (TA31, TA3, TA41, TA4) are not
// those of the document's rows (a save cut off before its record, a record written with
// recalculation off by an earlier version), or its row count KK, once written, is not
// theirs, the record gets the rows' totals and count, under the data folder's lock. Totals
// the record's fields cannot hold are not stored and the document opens all the same:
// notStored says why. A document without a record changes nothing. A command that only
// reads looks without writing (MendWrite::No): it learns the same notStored, and the
// record stays as it is for the next opening that may change the folder.
enum class MendWrite { Yes, No };
Result<TotalsMend> mendRegistryTotals(DbfCursor& card, const DbfTable& rows, int docId, const fs::path& dataFolder,
                                      MendWrite write = MendWrite::Yes);
// What opening says when the record cannot take the rows' totals.
std::string totalsNotStoredText(const std::string& why);

}  // namespace zvit
