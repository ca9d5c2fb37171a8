#pragma once

#include "common/FileOps.h"
#include "common/Result.h"

#include <array>
#include <string>

namespace zvit {

// The data folder of the program's version 1.x as the user points at it: the chosen
// folder, or its subfolder DB when that one holds the rows table 1DFData.dbf (the
// subfolder wins when both do). It must hold the old rows of every document and the
// registry, organisation, persons and inspection tables, in the layout of this version.
//
// The tables are found without regard to letter case, as the folder they were kept in
// did. Nothing is opened or changed here.
class VersionOneFolder {
public:
    // The tables taken over, in the order they are looked for and copied.
    static constexpr std::array<const char*, 5> kTables{"1DFData.dbf", "Card.dbf", "Org.dbf", "PhysPersons.dbf",
                                                        "HBTaxInsp.dbf"};
    static constexpr const char* kRowsTable = "1DFData.dbf";

    // The first missing table gives ErrorCode::NotFound with the message the user is shown,
    // "Не знайдено файл Card.dbf".
    static Result<VersionOneFolder> locate(const fs::path& chosen);

    const fs::path& folder() const { return m_folder; }
    // The file of one of kTables as it lies in the folder.
    const fs::path& table(std::size_t index) const { return m_files[index]; }
    const fs::path& rowsTable() const { return m_files[0]; }

private:
    fs::path m_folder;
    std::array<fs::path, kTables.size()> m_files;
};

}  // namespace zvit
