/*
 * Gives the persons targets the shipped registry's field list and a check that imports a reader's
 * persons into a fresh copy of that registry. Each value must name an existing field and fit it,
 * the import must succeed, and the appended count must equal both the number of persons given and
 * the table's record count.
 */
#include "PersonsFuzz.h"

#include "FuzzSupport.h"
#include "org/PersonsRegistry.h"
#include "store/Database.h"
#include "store/DbfCursor.h"
#include "store/DbfTable.h"

#include <cstdio>

namespace zvit::fuzz {

const std::vector<DbfField>& personsFields()
{
    // The field list is copied into the static, so the opened table can close when the lambda
    // ends.
    static const std::vector<DbfField> fields = [] {
        auto table = DbfTable::open(shippedTable("PhysPersons"), OpenOptions{false, true}, fuzzClock());
        if (!table)
            fail("the persons registry does not open");
        return (*table)->fields();
    }();
    return fields;
}

void importIntoFreshRegistry(const std::vector<NewPerson>& people)
{
    for (const NewPerson& person : people) {
        for (const PersonValue& v : person.values) {
            if (v.field < 0 || static_cast<std::size_t>(v.field) >= personsFields().size())
                fail("a value for no persons field");
            if (valueMisfit(personsFields()[static_cast<std::size_t>(v.field)], v))
                fail("a value accepted that its field does not take");
        }
    }
    const fs::path folder = scratchFolder() / "registry";
    // Clears any folder an earlier aborted input left behind, so each input starts from an empty
    // registry.
    removeFolder(folder);
    fs::create_directories(folder);
    if (!copyShipped("PhysPersons", folder))
        fail("cannot copy the persons registry");
    {
        // The database and the cursor close at the end of this block, before the folder is removed
        // below.
        Database database(fuzzClock());
        auto persons = DbfCursor::open(database, folder, "PhysPersons.dbf");
        if (!persons)
            fail("the persons registry does not open");
        PersonsRegistry registry(database, folder, *persons);
        QuietPrompter prompter;
        const auto outcome = importPersons(registry, *persons, people, prompter);
        if (!outcome) {
            std::fprintf(stderr, "%s\n", outcome.error().message.c_str());
            fail("persons read and checked did not go into the registry");
        }
        if (outcome->appended != static_cast<int>(people.size()) || persons->recordCount() != outcome->appended)
            fail("the registry does not hold every person read");
    }
    removeFolder(folder);
}

}  // namespace zvit::fuzz
