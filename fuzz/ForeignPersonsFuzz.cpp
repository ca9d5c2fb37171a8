// libFuzzer target: an Import.ini and another program's table, split from one input at
// the line "--part--". The mapping is read as the file it is; the table's persons are read
// through it, and every person accepted goes into the registry whole.
#include "FuzzSupport.h"
#include "PersonsFuzz.h"
#include "org/ForeignPersonsImport.h"
#include "org/ImportMapping.h"
#include "store/Database.h"

using namespace zvit;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const auto parts = fuzz::splitParts(fuzz::asText(data, size), 2);
    const fs::path ini = fuzz::scratchFolder() / "Import.ini";
    const fs::path table = fuzz::scratchFolder() / "staff.dbf";
    if (!fuzz::writeBytes(ini, parts[0]) || !fuzz::writeBytes(table, parts[1]))
        return 0;
    auto mapping = ImportMapping::read(ini);
    if (!mapping)
        return 0;
    // The text's own parse must give the same fields as the file's.
    const ImportMapping parsed = ImportMapping::parse(parts[0]);
    for (const DbfField& field : fuzz::personsFields()) {
        if (parsed.foreignField(field.name) != mapping->foreignField(field.name))
            fuzz::fail("the mapping reads otherwise from its file than from its text");
    }
    std::vector<NewPerson> people;
    {
        Database database(fuzz::fuzzClock());
        auto read = readForeignPersons(database, table, *mapping, fuzz::personsFields());
        if (!read)
            return 0;
        people = std::move(*read);
    }
    fuzz::importIntoFreshRegistry(people);
    return 0;
}
