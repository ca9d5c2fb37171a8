#pragma once

#include "common/Prompter.h"
#include "common/Result.h"

#include <cstdint>

namespace zvit {

class DbfCursor;

// A card shown over a table that the add command put in insert state (a blank record)
// or the edit command in edit state. The session notes which it was, so that closing
// the card posts the record or leaves nothing behind: a new record that got posted
// while the card was open is deleted again on cancel. Both hold the lock of the table's
// folder (FolderLock) while they write.
class CardEditSession {
public:
    explicit CardEditSession(DbfCursor& table);

    bool inserting() const { return m_inserting; }

    // The question asked before a record of a registry or reference book is deleted, in
    // the list window and on the command line alike.
    static Message deleteQuestion();

    // OK: posts, unless the table is already in browse state.
    Status accept();
    // Cancel: deletes the new record if it was posted meanwhile, else cancels the edit.
    Status abandon();

private:
    DbfCursor& m_table;
    bool m_inserting;
};

}  // namespace zvit
