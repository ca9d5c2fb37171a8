#include "org/PersonsRegistry.h"

#include "common/Prompter.h"
#include "store/DbfCursor.h"
#include "store/FolderLock.h"

namespace zvit {

namespace {

const char* const kFile = "PhysPersons.dbf";

}  // namespace

PersonsRegistry::PersonsRegistry(Database& database, fs::path dataFolder, DbfCursor& persons)
    : m_database(database), m_dataFolder(std::move(dataFolder)), m_persons(persons)
{
}

bool PersonsRegistry::clearBeforeImport(Prompter& prompter)
{
    if (!m_persons.active()) {
        auto opened = DbfCursor::open(m_database, m_dataFolder, kFile);
        if (!opened) {
            prompter.inform(Message::error(opened.error().message));
            return false;
        }
        m_persons = std::move(*opened);
    }
    Button answer = Button::No;
    if (!m_persons.isEmpty()) {
        // No by default: Enter must not wipe the registry.
        answer = prompter.ask(Message::question("Підтверждення", "Очистити реєстр співробітників?",
                                                {Button::Yes, Button::No, Button::Cancel}, Button::No));
    }
    if (answer == Button::Cancel)
        return false;
    if (answer == Button::No)
        return true;
    if (clear())
        return true;
    prompter.inform(
        Message::error("Не вдалось відкрити файл 'PhysPersons.dbf',\nможливо, він зайнятий іншим процесом."));
    return false;
}

bool PersonsRegistry::clear()
{
    auto lock = FolderLock::exclusive(m_dataFolder);
    if (!lock)
        return false;
    m_persons.close();
    bool emptied = false;
    {
        auto exclusive = DbfCursor::open(m_database, m_dataFolder, kFile, OpenOptions{true, false});
        if (exclusive)
            emptied = exclusive->emptyTable().ok();
    }
    // Shared again whatever happened, so that the registry stays usable.
    auto shared = DbfCursor::open(m_database, m_dataFolder, kFile);
    if (shared)
        m_persons = std::move(*shared);
    return emptied && shared.ok();
}

}  // namespace zvit
