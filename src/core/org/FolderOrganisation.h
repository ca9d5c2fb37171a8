#pragma once

#include "common/FileOps.h"
#include "common/Result.h"

#include <string>

namespace zvit {

// The organisation a program folder belongs to, as the lists of recent folders name it:
// the short name and the code (EDRPOU) of the first record of its Org.dbf, UTF-8 without
// trailing blanks. Read from a copy of the file's bytes, so that it takes no lock and
// never waits for a window working on that folder.
struct FolderOrganisation {
    std::string shortName;
    std::string code;

    static Result<FolderOrganisation> read(const fs::path& programFolder);

    // "ТОВ «Зоря» (12345678)"; the placeholders when the card is not filled in yet.
    std::string label() const;
};

}  // namespace zvit
