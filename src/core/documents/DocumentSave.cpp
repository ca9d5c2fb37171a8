#include "documents/DocumentSave.h"

#include "documents/RowsFiles.h"
#include "store/DbfCursor.h"

namespace zvit {

Status saveDocument(DbfCursor& card, DbfCursor& rows, RowsFiles& files, const SaveRequest& request)
{
    if (rows.active()) {
        if (rows.state() != DbfCursor::State::Browse) {
            if (auto s = rows.post(); !s)
                return s;
        }
        // The archive takes the file from disk: everything posted must be there.
        if (auto s = rows.table().flush(); !s)
            return s;
    }
    std::string before;
    const bool found = card.locate("DOCID", static_cast<long long>(request.docId));
    if (found) {
        before = std::string(card.current().raw());
        if (auto s = writeHeader(card, request.header, request.totals, request.stamp); !s)
            return s;
    }
    Status stored = files.StoreRowsFile(request.docId, request.deleteLooseFile);
    if (!stored && found) {
        // The archive kept its last good rows: the record goes back to match them.
        if (card.edit()) {
            card.setRecordBytes(before);
            (void)card.post();
        }
    }
    return stored;
}

}  // namespace zvit
