/*
 * Asks whether the persons registry file should be cleared, and replaces that file whole.
 * askBeforeImport opens the caller's cursor when needed and asks about clearing only when the
 * registry has records. For Yes it uses freeOfOtherOpeners to probe that the file can be opened
 * with special options. rebuild takes the data folder lock, copies the current file image into an
 * in-memory table and empties that copy when asked. It then lets the filler append, writes the
 * image to a temporary sibling and has the table replace itself with it. An optional StepCheck,
 * asked between stages, can stop the rebuild at any of them.
 */
#include "org/PersonsRegistry.h"

#include "common/Prompter.h"
#include "store/DbfCursor.h"
#include "store/DbfTable.h"
#include "store/FolderLock.h"

namespace zvit {

namespace {

const char* const kFile = "PhysPersons.dbf";

Status passed(const PersonsRegistry::StepCheck& check, std::string_view step)
{
    // An empty std::function means no check is wanted, so every step passes.
    return check ? check(step) : Status{};
}

}  // namespace

PersonsRegistry::PersonsRegistry(Database& database, fs::path dataFolder, DbfCursor& persons)
    : m_database(database), m_dataFolder(std::move(dataFolder)), m_persons(persons)
{
}

PersonsRegistry::Clearing PersonsRegistry::askBeforeImport(Prompter& prompter)
{
    // The file is opened shared only when the caller's cursor is closed, so that the emptiness
    // test below has data to look at.
    if (!m_persons.active()) {
        auto opened = DbfCursor::open(m_database, m_dataFolder, kFile);
        if (!opened) {
            prompter.inform(Message::error(opened.error().message));
            return Clearing::Abandon;
        }
        m_persons = std::move(*opened);
    }
    // An empty registry skips the question and counts as No, that is, Keep.
    Button answer = Button::No;
    if (!m_persons.isEmpty()) {
        // No by default: Enter must not wipe the registry.
        answer = prompter.ask(Message::question("Підтверждення", "Очистити реєстр співробітників?",
                                                {Button::Yes, Button::No, Button::Cancel}, Button::No));
    }
    if (answer == Button::Cancel)
        return Clearing::Abandon;
    if (answer == Button::No)
        return Clearing::Keep;
    // Yes turns into Clear only when the probe succeeds; otherwise an error is shown and the
    // import abandoned.
    if (freeOfOtherOpeners())
        return Clearing::Clear;
    prompter.inform(
        Message::error("Не вдалось відкрити файл 'PhysPersons.dbf',\nможливо, він зайнятий іншим процесом."));
    return Clearing::Abandon;
}

bool PersonsRegistry::freeOfOtherOpeners()
{
    // The probe runs under the folder's exclusive lock and reports "not free" when that lock
    // cannot be had.
    auto lock = FolderLock::exclusive(m_dataFolder);
    if (!lock)
        return false;
    // The caller's own cursor is closed first, so that its open handle is not among the file's
    // openers during the probe.
    m_persons.close();
    // Only whether this open succeeds matters: the cursor it returns is released at once.
    const bool alone = DbfCursor::open(m_database, m_dataFolder, kFile, OpenOptions{true, false}).ok();
    // Shared again whatever happened, so that the registry stays usable.
    auto shared = DbfCursor::open(m_database, m_dataFolder, kFile);
    if (shared)
        m_persons = std::move(*shared);
    // Both conditions must hold: a probe that succeeded but a shared reopen that failed still
    // reports "not free".
    return alone && shared.ok();
}

Status PersonsRegistry::rebuild(bool clear, const Filler& fill, const StepCheck& check)
{
    // The lock is held until rebuild returns, so no other rebuild under the same lock can run
    // between the copy and the replace.
    auto lock = FolderLock::exclusive(m_dataFolder);
    if (!lock)
        return lock.error();
    // Rebuild does not depend on askBeforeImport having opened the cursor.
    if (!m_persons.active()) {
        auto opened = DbfCursor::open(m_database, m_dataFolder, kFile);
        if (!opened)
            return opened.error();
        m_persons = std::move(*opened);
    }
    DbfTable& table = m_persons.table();
    // The records as they stand now, whatever another copy of the program appended meanwhile.
    auto next = DbfTable::inMemory(table.fileImage(), table.fileName(), table.clock());
    if (!next)
        return next.error();
    // Only the in-memory copy is emptied, so nothing on disk changes before the replace.
    if (clear) {
        if (auto s = (*next)->empty(); !s)
            return s;
    }
    DbfCursor building{std::shared_ptr<DbfTable>(std::move(*next))};
    if (auto s = passed(check, "fill"); !s)
        return s;
    if (auto s = fill(building); !s)
        return s;
    if (auto s = passed(check, "write"); !s)
        return s;
    const fs::path written = temporarySibling(table.path());
    // Each later stage runs only if the one before it succeeded, and `replaced` carries the first
    // failure.
    Status replaced = writeFileAtomically(written, building.table().fileImage());
    if (replaced)
        replaced = passed(check, "replace");
    if (replaced)
        replaced = table.replaceWith(written);
    // After any failure the temporary file is removed if it exists. The result of the removal is
    // ignored, so the original error is the one returned.
    if (!replaced)
        (void)removeFileIfExists(written);
    return replaced;
}

}  // namespace zvit
