#include "org/CardEditSession.h"

#include "common/StoredText.h"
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
    // Every box of a card holds one line, whatever was pasted into it.
    const RecordView record = m_table.current();
    for (std::size_t i = 0; i < m_table.fields().size(); ++i) {
        const DbfField& field = m_table.fields()[i];
        if (field.kind != FieldKind::Character)
            continue;
        if (auto refusal = controlCharacterRefusal(field.name, record.bytes(static_cast<int>(i))))
            return makeError(ErrorCode::Invalid, *refusal);
    }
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
