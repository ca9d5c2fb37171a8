/*
 * Suspends the row reactions on construction and resumes them exactly once, through the same
 * suspender chosen then, on resume or destruction, whichever comes first.
 */
#include "editing/RowsSuspension.h"

#include "editing/RowReactions.h"

namespace zvit {

RowsSuspension::RowsSuspension(RowReactions& reactions, Suspender suspend)
    : m_reactions(reactions), m_suspend(std::move(suspend))
{
    if (m_suspend)
        m_suspend(true);
    else
        m_reactions.SuspendRowReactions(true);
}

RowsSuspension::~RowsSuspension() { resume(); }

void RowsSuspension::resume()
{
    if (!m_suspended)
        return;
    m_suspended = false;
    if (m_suspend)
        m_suspend(false);
    else
        m_reactions.SuspendRowReactions(false);
}

}  // namespace zvit
