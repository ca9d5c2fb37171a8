#pragma once

#include "common/Result.h"
#include "documents/DocumentHeader.h"

namespace zvit {

class DbfCursor;
class RowsFiles;

// Saving the open document (the Yes branch of the save question): the header and the
// totals into its registry record, the rows file into the archive.
struct SaveRequest {
    int docId = 0;
    HeaderValues header;
    AmountTotals totals;
    SaveStamp stamp;
    bool deleteLooseFile = false;  // the document is being closed
};

// Either both parts are saved or neither: a header that cannot be written stops before
// anything changes, and a rows file that cannot be stored puts the registry record back
// as it was. The loose rows file stays on disk on any failure. A registry without the
// document's record stores the rows all the same.
Status saveDocument(DbfCursor& card, DbfCursor& rows, RowsFiles& files, const SaveRequest& request);

}  // namespace zvit
