#pragma once

#include "common/FileOps.h"
#include "common/Result.h"

#include <map>
#include <string>
#include <string_view>

namespace zvit {

// The file Import.ini beside the program: which field of another program's table fills
// each persons field. One section per persons field, named as it, with the key ExtField
// holding the foreign field's name; section and key names are matched without regard to
// case. A section that is missing or has an empty ExtField leaves the field unfilled.
class ImportMapping {
public:
    // A file that cannot be read (or is not there) comes back as that error.
    static Result<ImportMapping> read(const fs::path& file);
    // From the file's text (Windows-1251), for tests and for read.
    static ImportMapping parse(std::string_view text);

    // The foreign field for a persons field, as written in the file; empty when none.
    std::string foreignField(std::string_view personsField) const;
    // The file's name for messages ("Import.ini" when parsed from a text).
    const std::string& fileName() const { return m_fileName; }

private:
    std::string m_fileName = "Import.ini";
    std::map<std::string, std::string> m_fields;  // upper-case section name -> ExtField
};

}  // namespace zvit
