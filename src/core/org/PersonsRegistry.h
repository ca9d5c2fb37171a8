#pragma once

#include "common/FileOps.h"

namespace zvit {

class Database;
class DbfCursor;
class Prompter;

// Operations on the persons registry PhysPersons.dbf as a whole.
class PersonsRegistry {
public:
    // persons: the caller's data set on the registry; it is closed and reopened shared here.
    PersonsRegistry(Database& database, fs::path dataFolder, DbfCursor& persons);

    // Offered before a persons import: asks whether to clear a registry that has persons
    // (an empty one counts as No). Yes empties the table under an exclusive open; a table
    // that cannot be had so is reported and stays as it was. True when the import goes on:
    // after No, or after Yes once the table is empty; false after Cancel or a failure.
    bool clearBeforeImport(Prompter& prompter);

private:
    bool clear();

    Database& m_database;
    fs::path m_dataFolder;
    DbfCursor& m_persons;
};

}  // namespace zvit
