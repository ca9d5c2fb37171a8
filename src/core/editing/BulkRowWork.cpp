/*
 * Frames bulk work on the open document's rows. The constructor opens the progress window, and the
 * m_suspension member suspends the row reactions. The rows' shared table then starts gathering
 * writes. finish undoes all of this once, in a fixed order, and the destructor calls it.
 */
#include "editing/BulkRowWork.h"

#include "common/Prompter.h"
#include "editing/RowReactions.h"
#include "store/DbfCursor.h"

namespace zvit {

BulkRowWork::BulkRowWork(RowReactions& reactions, Prompter& prompter, const std::string& text, int maximum,
                         RowsSuspension::Suspender suspend)
    : m_reactions(reactions), m_prompter(prompter), m_suspension(reactions, std::move(suspend))
{
    m_prompter.beginProgress(text, maximum);
    m_table = m_reactions.rows().sharedTable();
    if (m_table)
        m_table->beginBulk();
}

// The destructor drops finish's status; a caller that needs the write error calls finish itself
// first.
BulkRowWork::~BulkRowWork() { (void)finish(); }

void BulkRowWork::step(int position) { m_prompter.setProgress(position); }

Status BulkRowWork::finish()
{
    // A second call returns success without repeating any step.
    if (m_finished)
        return {};
    m_finished = true;
    m_reactions.rows().cancel();
    // Without a table nothing was gathered, and success is returned.
    const Status written = m_table ? m_table->endBulk() : Status{};
    m_prompter.endProgress();
    m_suspension.resume();
    if (m_changed)
        m_reactions.markModified();
    return written;
}

}  // namespace zvit
