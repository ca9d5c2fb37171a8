/*
 * Loads the data folder's Org.dbf whole into memory and reads the first record not marked deleted;
 * label() joins its two values for display.
 */
#include "org/FolderOrganisation.h"

#include "common/Clock.h"
#include "store/DbfTable.h"
#include "store/ProgramFolder.h"
#include "store/RecordView.h"

namespace zvit {

Result<FolderOrganisation> FolderOrganisation::read(const fs::path& programFolder)
{
    const fs::path file = ProgramFolder(programFolder).dataFolder() / "Org.dbf";
    auto bytes = readWholeFile(file);
    if (!bytes)
        return bytes.error();
    SystemClock clock;
    auto table = DbfTable::inMemory(*bytes, displayPath(file), clock);
    if (!table)
        return table.error();
    FolderOrganisation org;
    const DbfTable& t = **table;
    // Record numbers run from 1 to physicalCount; the loop stops at the first live record, so a
    // table with none leaves both values empty.
    for (std::uint32_t recNo = 1; recNo <= t.physicalCount(); ++recNo) {
        if (t.isDeleted(recNo))
            continue;
        const RecordView record(&t.fields(), t.record(recNo));
        // A missing field yields empty text rather than an error.
        auto text = [&record](const char* name) {
            const int f = record.findField(name);
            return f < 0 ? std::string() : record.text(f);
        };
        org.shortName = text("SHORTNAME");
        org.code = text("EDRPOU");
        break;
    }
    return org;
}

std::string FolderOrganisation::label() const
{
    // With shortName empty and code "123" this gives "установа без назви (123)"; with both empty,
    // just the placeholder.
    const std::string name = shortName.empty() ? std::string("установа без назви") : shortName;
    return code.empty() ? name : name + " (" + code + ")";
}

}  // namespace zvit
