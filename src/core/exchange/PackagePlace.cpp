/*
 * Finds the folder that holds packages on a place, lists its files, and makes the folder when a
 * package is to be written there.
 */
#include "exchange/PackagePlace.h"

#include <algorithm>

namespace zvit {

fs::path packageFolder(const PackagePlace& place)
{
    if (place.name == "A" || place.name == "a")
        return place.root;
    return place.root / "VOKT_PCK";
}

std::vector<std::string> packageFolderFiles(const PackagePlace& place)
{
    std::vector<std::string> names;
    std::error_code ec;
    fs::directory_iterator it(packageFolder(place), ec);
    // An error opening or advancing the iterator ends the listing with whatever was gathered so
    // far; an entry whose type cannot be read is left out.
    for (; !ec && it != fs::directory_iterator(); it.increment(ec)) {
        std::error_code kind;
        if (it->is_regular_file(kind))
            names.push_back(it->path().filename().string());
    }
    std::sort(names.begin(), names.end());
    return names;
}

Result<fs::path> preparePackageFolder(const PackagePlace& place)
{
    const fs::path folder = packageFolder(place);
    std::error_code ec;
    fs::create_directories(folder, ec);
    // is_directory catches a path that exists but is not a folder; the system's error text is
    // added only when an error code was set.
    if (ec || !fs::is_directory(folder, ec))
        return makeError(ErrorCode::Io, "Не вдалося створити папку " + displayPath(folder) +
                                            (ec ? ": " + systemErrorText(ec) : std::string()));
    return folder;
}

}  // namespace zvit
