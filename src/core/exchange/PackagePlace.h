#pragma once

#include "common/FileOps.h"
#include "common/Result.h"

#include <string>
#include <vector>

namespace zvit {

// A place the user can put a reporting package: a mounted volume or the home folder.
struct PackagePlace {
    std::string name;  // what the list shows: the volume's name (label), or the folder's
    fs::path root;     // where it is mounted
};

// The folder for packages on a place: its folder VOKT_PCK, or for a volume named "A"
// (a diskette's label) its root, where diskettes always kept them.
fs::path packageFolder(const PackagePlace& place);

// The names of the files in the place's package folder, sorted; none when the folder is
// not there or cannot be read. Nothing is created.
std::vector<std::string> packageFolderFiles(const PackagePlace& place);

// Makes the place's package folder (and any folder missing above it) and gives it; a
// folder that cannot be made is an error naming it.
Result<fs::path> preparePackageFolder(const PackagePlace& place);

}  // namespace zvit
