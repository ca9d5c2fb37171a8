// Builds the shipped data from its readable sources; run by the build.
//   zvit1df-mkdata table FIELDS [RECORDS] OUTPUT
//   zvit1df-mkdata splash OUTPUT
#include "SplashPicture.h"

#include "common/Clock.h"
#include "common/FileOps.h"
#include "store/TableSource.h"

#include <cstdio>
#include <optional>
#include <string>

int main(int argc, char** argv)
{
    using namespace zvit;
    const std::string verb = argc > 1 ? argv[1] : "";
    Status done;
    if (verb == "table" && (argc == 4 || argc == 5)) {
        SystemClock clock;
        const std::optional<fs::path> records = argc == 5 ? std::optional<fs::path>(argv[3]) : std::nullopt;
        done = buildTable(argv[2], records, argv[argc - 1], clock);
    } else if (verb == "splash" && argc == 3) {
        done = writeFileAtomically(argv[2], drawSplashBitmap(414, 228));
    } else {
        std::fprintf(stderr, "usage: zvit1df-mkdata table FIELDS [RECORDS] OUTPUT | splash OUTPUT\n");
        return 2;
    }
    if (!done) {
        std::fprintf(stderr, "zvit1df-mkdata: %s\n", done.error().message.c_str());
        return 1;
    }
    return 0;
}
