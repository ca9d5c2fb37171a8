#include "org/CardEditSession.h"

#include "store/DbfCursor.h"
#include "store/FolderLock.h"

namespace zvit {

Message CardEditSession::deleteQuestion()
{
    return Message{"Видалення запису",
                   "Поточний запис буде видалено.\n\nПродовжити ?",
                   Icon::Warning,
                   {Button::Yes, Button::No},
                   Button::No};
}

CardEditSession::CardEditSession(DbfCursor& table)
    : m_table(table), m_inserting(table.state() == DbfCursor::State::Insert)
{
}

Status CardEditSession::accept()
{
    if (m_table.state() == DbfCursor::State::Browse)
        return {};
    // A new record goes after whatever another program appended meanwhile.
    auto lock = FolderLock::exclusive(m_table.table().path().parent_path());
    if (!lock)
        return lock.error();
    return m_table.post();
}

Status CardEditSession::abandon()
{
    const DbfCursor::State state = m_table.state();
    if (m_inserting && state != DbfCursor::State::Insert) {
        // Posted while the card was open: the cursor stands on the new record.
        if (m_table.recNo() == 0)
            return {};
        auto lock = FolderLock::exclusive(m_table.table().path().parent_path());
        if (!lock)
            return lock.error();
        return m_table.deleteRecord();
    }
    if (state != DbfCursor::State::Browse)
        m_table.cancel();
    return {};
}

}  // namespace zvit
