// Builds the shipped data from its readable sources; run by the build.
//   zvit1df-mkdata table FIELDS [RECORDS] OUTPUT
//   zvit1df-mkdata splash OUTPUT
//   zvit1df-mkdata text SOURCE OUTPUT   (a UTF-8 text as Windows-1251 with CR LF line ends)
//   zvit1df-mkdata layout SOURCE OUTPUT   the printed form's layout: checked, then stored in Windows-1251
#include "SplashPicture.h"

#include "common/Clock.h"
#include "common/CodePage.h"
#include "common/FileOps.h"
#include "print/LayoutFile.h"
#include "store/TableSource.h"

#include <cstdio>
#include <optional>
#include <string>

namespace {

// Text files the program reads, such as Import.ini, are Windows-1251 with CR LF, as on the
// systems whose files they sit beside.
zvit::Status windowsText(const zvit::fs::path& source, const zvit::fs::path& output)
{
    using namespace zvit;
    auto text = readWholeFile(source);
    if (!text)
        return text.error();
    if (!fitsCp1251(*text))
        return makeError(ErrorCode::Invalid, displayPath(source) + ": є символи, яких немає у Windows-1251");
    std::string lines;
    for (char c : *text) {
        if (c == '\n')
            lines += '\r';
        if (c != '\r')
            lines += c;
    }
    return writeFileAtomically(output, utf8ToCp1251(lines));
}

}  // namespace

int main(int argc, char** argv)
{
    using namespace zvit;
    const std::string verb = argc > 1 ? argv[1] : "";
    Status done;
    if (verb == "table" && (argc == 4 || argc == 5)) {
        SystemClock clock;
        const std::optional<fs::path> records = argc == 5 ? std::optional<fs::path>(argv[3]) : std::nullopt;
        done = buildTable(argv[2], records, argv[argc - 1], clock);
    } else if (verb == "layout" && argc == 4) {
        // A layout the program could not read never reaches the program folder.
        auto source = readWholeFile(argv[2]);
        if (!source)
            done = source.error();
        else if (auto layout = layout_file::parse(*source, argv[2]); !layout)
            done = layout.error();
        else
            done = writeFileAtomically(argv[3], utf8ToCp1251(*source));
    } else if (verb == "splash" && argc == 3) {
        done = writeFileAtomically(argv[2], drawSplashBitmap(414, 228));
    } else if (verb == "text" && argc == 4) {
        done = windowsText(argv[2], argv[3]);
    } else {
        std::fprintf(stderr, "usage: zvit1df-mkdata table FIELDS [RECORDS] OUTPUT | splash OUTPUT | text SOURCE OUTPUT"
                             " | layout SOURCE OUTPUT\n");
        return 2;
    }
    if (!done) {
        std::fprintf(stderr, "zvit1df-mkdata: %s\n", done.error().message.c_str());
        return 1;
    }
    return 0;
}
