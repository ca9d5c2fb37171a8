// libFuzzer target: the five tables of a version 1.x folder (1DFData.dbf, Card.dbf,
// Org.dbf, PhysPersons.dbf, HBTaxInsp.dbf, in that order), split from one input at the
// lines "--part--", imported into a fresh data folder. The import refuses what it cannot
// take before it changes anything; what it takes, it takes whole: every registry record
// has its document in the archive, holding the rows it reports.
#include "FuzzSupport.h"
#include "app/Settings.h"
#include "exchange/VersionOneFolder.h"
#include "exchange/VersionOneImport.h"
#include "store/Archive.h"
#include "store/Database.h"
#include "store/DbfTable.h"

#include <cstdio>

using namespace zvit;

namespace {

void importFolder(const fs::path& folder, const std::vector<std::string_view>& tables)
{
    const fs::path old = folder / "old";
    const fs::path data = folder / "DB";
    fs::create_directories(old);
    fs::create_directories(data);
    for (std::size_t i = 0; i < VersionOneFolder::kTables.size(); ++i) {
        if (!fuzz::writeBytes(old / VersionOneFolder::kTables[i], tables[i]))
            return;
    }
    for (const char* table : {"Card", "Org", "PhysPersons", "HBTaxInsp", "EmptyDoc"}) {
        if (!fuzz::copyShipped(table, data))
            fuzz::fail("cannot lay out the data folder");
    }
    Database database(fuzz::fuzzClock());
    Settings settings(folder / "Params.ini");
    QuietPrompter prompter;
    VersionOneImport import(database, data, settings, fuzz::fuzzClock(), prompter);
    const auto summary = import.run(old);
    if (!summary)
        return;
    Archive archive(data / "1DFData", fuzz::fuzzClock());
    const auto entries = archive.list();
    if (!entries)
        fuzz::fail("the imported archive does not list");
    if (static_cast<int>(entries->size()) != summary->documents)
        fuzz::fail("the archive holds other documents than the import reports");
    long long rows = 0;
    for (const ArchiveEntry& entry : *entries) {
        auto table = archive.readTable(entry.name, fuzz::fuzzClock());
        if (!table) {
            std::fprintf(stderr, "%s\n", table.error().message.c_str());
            fuzz::fail("an imported document does not read back");
        }
        rows += (*table)->physicalCount();
    }
    if (rows != summary->rows)
        fuzz::fail("the documents hold other rows than the import reports");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const fs::path folder = fuzz::scratchFolder() / "v1";
    fuzz::removeFolder(folder);
    importFolder(folder, fuzz::splitParts(fuzz::asText(data, size), VersionOneFolder::kTables.size()));
    fuzz::removeFolder(folder);
    return 0;
}
