// libFuzzer target: any text as a backup's manifest. A manifest the parser accepts is
// written again by the program as it writes its own, and that text reads back to the same.
#include "FuzzSupport.h"
#include "store/BackupManifest.h"

using namespace zvit;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const auto manifest = BackupManifest::parse(fuzz::asText(data, size), "fuzz.zip");
    if (!manifest)
        return 0;
    (void)manifest->periodsText();
    const std::string written = manifest->text();
    const auto again = BackupManifest::parse(written, "fuzz.zip");
    if (!again)
        fuzz::fail("a manifest the program writes does not read again");
    if (again->text() != written)
        fuzz::fail("a manifest read again is written otherwise");
    return 0;
}
