#pragma once

#include "common/FileOps.h"
#include "common/Result.h"
#include "org/PersonsImport.h"

#include <optional>
#include <vector>

class QString;

namespace zvit {

class Database;
class DbfCursor;
class ListWindow;
class ProgramFolder;
class Prompter;

// The persons exchange of the persons registry's record tool bar: the persons written to a
// persons file, a persons file read into the registry, persons read from another program's
// table as Import.ini maps them. Each command asks for its file with the registry window's
// own file dialogs; from then on the grid is disabled until the command ends, and the wait
// cursor shows while it reads or writes. Everything is read and checked before the clearing question, so a refused file
// leaves the registry as it was; after an import the grid shows the registry again from
// its first person.
//
// Works on the registry's data set `persons` (which the clearing may reopen); messages and
// progress go through `prompter`. The object must outlive the window's exec().
class PersonsExchangeCommands {
public:
    PersonsExchangeCommands(ListWindow& list, Database& database, const ProgramFolder& folder, DbfCursor& persons,
                            Prompter& prompter);

    // Hands the three commands to the window's record tool bar.
    void attach();

    void exportPersons();
    void importPersonsFile();
    void importFromOtherSystems();

private:
    class BusyGrid;
    // The file chosen in the window's open dialog with that default extension and filter.
    std::optional<fs::path> askFileToOpen(const QString& suffix);
    bool ensurePersonsOpen();
    // What both imports share once their persons are read: a reading error shown, or the
    // clearing question and the appending; nothing after an error (already shown).
    std::optional<PersonsImportOutcome> appendPersons(const Result<std::vector<NewPerson>>& people, BusyGrid& busy);

    ListWindow& m_list;
    Database& m_database;
    const ProgramFolder& m_folder;
    DbfCursor& m_persons;
    Prompter& m_prompter;
};

}  // namespace zvit
