#pragma once

#include "common/FileOps.h"

#include <functional>
#include <string_view>

namespace zvit {

class Database;
class DbfCursor;
class Prompter;

// Operations on the persons registry PhysPersons.dbf as a whole.
class PersonsRegistry {
public:
    // What the clearing question decided.
    enum class Clearing { Abandon, Keep, Clear };

    // Fills the registry's next table: appends to the data set it is given.
    using Filler = std::function<Status(DbfCursor& next)>;
    // Called before each step of a rebuild ("fill", "write", "replace"); an error stops it
    // there (tests put failures where no real fault can be made to order).
    using StepCheck = std::function<Status(std::string_view step)>;

    // persons: the caller's data set on the registry; it may be closed and reopened shared here.
    PersonsRegistry(Database& database, fs::path dataFolder, DbfCursor& persons);

    // Asked before a persons import: whether to clear a registry that has persons (an empty
    // one counts as No). After Yes the table must be free of other openers, as clearing
    // needs it alone; one that is not is reported and the import abandoned. Changes nothing.
    Clearing askBeforeImport(Prompter& prompter);

    // Replaces the registry by a table holding its records (none when `clear`) followed by
    // what `fill` appends: the new table is made in memory, written whole under a temporary
    // name beside the registry and renamed into place, so a failure or a kill at any moment
    // leaves the old registry or the new one. Every data set on the registry sees the new
    // records. Takes the data folder's lock.
    Status rebuild(bool clear, const Filler& fill, const StepCheck& check = {});

private:
    bool freeOfOtherOpeners();

    Database& m_database;
    fs::path m_dataFolder;
    DbfCursor& m_persons;
};

}  // namespace zvit
