#pragma once

#include "common/Result.h"
#include "editing/RowsSuspension.h"

#include <memory>
#include <string>

namespace zvit {

class DbfTable;
class Prompter;
class RowReactions;

// The frame of a bulk command over the rows of the open document: the row reactions
// suspended, the progress window open with a text and a bar, the table's writes
// gathered. It ends on every way out, a failure or an exception included, in this
// order: an unposted row is dropped, the gathered writes go to the file, the progress
// window closes, the reactions resume (recounting the totals), and the document is
// marked modified when a row was changed. What was written before a failure stays.
//
// The rows data set of the reactions must be open when the frame begins.
class BulkRowWork {
public:
    BulkRowWork(RowReactions& reactions, Prompter& prompter, const std::string& text, int maximum,
                RowsSuspension::Suspender suspend = {});
    ~BulkRowWork();
    BulkRowWork(const BulkRowWork&) = delete;
    BulkRowWork& operator=(const BulkRowWork&) = delete;

    void step(int position);
    // A row was written or deleted: the document ends marked modified.
    void changed() { m_changed = true; }
    bool anyChanged() const { return m_changed; }

    // Ends the frame now; the failure to write the gathered rows comes back here.
    Status finish();

private:
    RowReactions& m_reactions;
    Prompter& m_prompter;
    RowsSuspension m_suspension;
    std::shared_ptr<DbfTable> m_table;  // the one whose writes are gathered
    bool m_finished = false;
    bool m_changed = false;
};

}  // namespace zvit
