// libFuzzer target: any bytes as a persons file (".fzl"). The reader refuses what it
// cannot read with an error value; every person it accepts goes into the registry whole.
#include "FuzzSupport.h"
#include "PersonsFuzz.h"
#include "org/PersonsFileImport.h"

using namespace zvit;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const fs::path file = fuzz::scratchFolder() / "persons.fzl";
    if (!fuzz::writeBytes(file, fuzz::asText(data, size)))
        return 0;
    const auto people = readPersonsFile(file, fuzz::personsFields());
    if (people)
        fuzz::importIntoFreshRegistry(*people);
    return 0;
}
