// libFuzzer target: any bytes as the tax authority's file imported as a new document. The
// file is opened and checked as the import command does; a file it accepts becomes a
// document whose rows read back from the archive, one per record below the service ones.
#include "FuzzSupport.h"
#include "app/Settings.h"
#include "documents/OrganisationSnapshot.h"
#include "documents/RowsFiles.h"
#include "exchange/TaxFile.h"
#include "exchange/TaxFileImport.h"
#include "store/Database.h"
#include "store/DbfTable.h"

#include <cstdio>

using namespace zvit;

namespace {

// The records a document of the file gets: those below the service numbers.
int rowRecords(DbfCursor& file)
{
    const int np = file.findField("NP");
    int rows = 0;
    for (int i = 0; i < file.recordCount(); ++i) {
        if (np < 0 || file.recordAt(i).integer(np) < tax_file::kFirstServiceNp)
            ++rows;
    }
    return rows;
}

void importFile(const fs::path& folder, const fs::path& file)
{
    const fs::path data = folder / "DB";
    fs::create_directories(data);
    if (!fuzz::copyShipped("Card", data) || !fuzz::copyShipped("EmptyDoc", data))
        fuzz::fail("cannot lay out the data folder");
    Database database(fuzz::fuzzClock());
    auto opened = openTaxFileForImport(database, file, "12345678");
    if (!opened)
        return;
    auto registry = DbfCursor::open(database, data, "Card.dbf");
    if (!registry)
        fuzz::fail("the registry does not open");
    Settings settings(folder / "Params.ini");
    QuietPrompter prompter;
    RowsFiles files(data, settings, fuzz::fuzzClock(), prompter);
    OrganisationSnapshot org;
    org.edrpou = "12345678";
    org.shortName = "ТОВ «Ґрунт»";
    const int expected = rowRecords(*opened);
    const auto docId = importTaxFile(database, *opened, *registry, files, org, {2011, 3, Date{2011, 10, 14}}, prompter);
    if (!docId)
        return;
    auto rows = files.readRows(*docId);
    if (!rows) {
        std::fprintf(stderr, "%s\n", rows.error().message.c_str());
        fuzz::fail("the imported document's rows do not read back");
    }
    if (static_cast<int>((*rows)->physicalCount()) != expected)
        fuzz::fail("the imported document lacks rows of the file or has more");
    if (registry->recordCount() != 1)
        fuzz::fail("the import left no registry record");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const fs::path folder = fuzz::scratchFolder() / "tax";
    fuzz::removeFolder(folder);
    fs::create_directories(folder);
    const fs::path file = folder / "DA265101.3";
    if (fuzz::writeBytes(file, fuzz::asText(data, size)))
        importFile(folder, file);
    fuzz::removeFolder(folder);
    return 0;
}
