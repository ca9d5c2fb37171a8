// The tax-authority file at the size of a large employer: the open document written
// out as the file, and the file read back in as a new document, against what the
// tables themselves take to append and to walk the same rows.
//
// A file can carry at most 99,990 rows: NP is five digits wide and the numbers from
// 99991 on belong to the service records. The document here has exactly that many rows,
// each with a tax number, four amounts, a hiring date (every seventh also a leaving
// date) and the signs.
#include "BenchSupport.h"
#include "app/Settings.h"
#include "common/Clock.h"
#include "common/FileOps.h"
#include "common/Prompter.h"
#include "documents/OrganisationSnapshot.h"
#include "documents/RegistryCard.h"
#include "documents/RowsFiles.h"
#include "exchange/TaxFileExport.h"
#include "exchange/TaxFileImport.h"
#include "store/DbfCursor.h"
#include "store/TableSource.h"

#include <benchmark/benchmark.h>

#include <array>
#include <charconv>
#include <cstdlib>
#include <optional>
#include <stdexcept>
#include <string>

namespace {

using namespace zvit;
using namespace zvit::bench;

constexpr int kRows = 99990;
constexpr int kDocId = 1;
constexpr const char* kOrganisationCode = "12345678";

void appendRows(DbfCursor& c)
{
    const DocumentRowFields fields(c);
    std::uint32_t seed = 12345;
    c.table().beginBulk();
    for (int i = 0; i < kRows; ++i) {
        c.append();
        writeDocumentRow(c, fields, kDocId, i, seed);
        check(c.post());
    }
    check(c.table().endBulk());
}

// Every field of every record read with the reader of its kind; gives a checksum.
std::int64_t readEveryField(DbfCursor& c)
{
    const auto& fields = c.fields();
    std::int64_t sum = 0;
    for (c.first(); !c.eof(); c.next()) {
        const RecordView row = c.current();
        for (int f = 0; f < static_cast<int>(fields.size()); ++f) {
            switch (fields[f].kind) {
            case FieldKind::Character:
                sum += static_cast<std::int64_t>(row.bytes(f).size());
                break;
            case FieldKind::Date:
                if (const auto d = row.date(f))
                    sum += d->day;
                break;
            default:
                sum += fields[f].decimals > 0 ? row.scaled(f, fields[f].decimals) : row.integer(f);
                break;
            }
        }
    }
    return sum;
}

// A data folder built from the shipped field lists, with the organisation, document 1
// in the registry and its loose rows file of kRows rows, as an open document has it.
// Removed at exit.
struct DataFolder {
    DataFolder()
    {
        fs::create_directories(data);
        fs::create_directories(out);
        fs::create_directories(dir / "Tmpl");
        const fs::path sources = dataFolder();
        for (const char* table : {"Card", "EmptyDoc", "Org", "PhysPersons", "HBTaxInsp"})
            check(buildTable(sources / "db" / (std::string(table) + ".fields"), std::nullopt,
                             data / (std::string(table) + ".dbf"), clock));
        check(buildTable(sources / "tmpl" / "1DF2.fields", std::nullopt, templateFile(), clock));

        {
            DbfCursor offices = take(DbfCursor::open(database, data, "HBTaxInsp.dbf"));
            offices.append();
            offices.setInteger("CODE", 5);
            offices.setText("NUM", "2651");
            offices.setText("C_STI", "265");
            offices.setText("NAME", "ДПІ у Печерському районі");
            check(offices.post());
            DbfCursor org = take(DbfCursor::open(database, data, "Org.dbf"));
            org.append();
            org.setText("EDRPOU", kOrganisationCode);
            org.setText("SHORTNAME", "ТОВ «Ґрунт»");
            org.setInteger("TAXINSP", 5);
            org.setInteger("JUR", 1);
            org.setText("LEADINDTAX", "1111111111");
            org.setText("LEADFIO", "Їжак І.І.");
            org.setText("LEADTELW", "(044) 234-56-78");
            org.setText("CHIEFACCIN", "2222222222");
            org.setText("CHIEFACCFI", "Єрмак Є.Є.");
            org.setText("CHIEFACCTE", "(044) 234-56-79");
            check(org.post());
        }
        {
            DbfCursor org, offices;
            snapshot = take(OrganisationSnapshot::read(database, data, org, offices));
        }
        {
            DbfCursor card = take(DbfCursor::open(database, data, "Card.dbf"));
            card.append();
            fillCard(card, CardStamp{{kDocId, 1}, 2011, 3, Date{2011, 10, 1}}, false, snapshot);
            check(card.post());
        }
        fs::copy_file(data / "Card.dbf", data / "Card.pristine");
        check(files.CreateRowsFile(kDocId));
        DbfCursor rows = take(DbfCursor::open(database, data, files.rowsFile(kDocId).filename().string()));
        appendRows(rows);
    }
    ~DataFolder()
    {
        std::error_code ec;
        fs::remove_all(dir, ec);
    }

    fs::path templateFile() const { return dir / "Tmpl" / "1DF2.Tmpl"; }

    TaxFileExportRequest exportRequest() const
    {
        TaxFileExportRequest r;
        r.templateFile = templateFile();
        r.folder = out;
        r.docId = kDocId;
        r.quarter = 3;
        r.year = 2011;
        r.portion = 1;
        r.inspection = 2651;
        r.reportType = ReportType::Regular;
        r.footerSumsActive = false;  // the export adds the rows up itself
        return r;
    }

    // Writes the document's file once and gives its path; every cursor is closed afterwards.
    fs::path exportOnce()
    {
        DbfCursor card = take(DbfCursor::open(database, data, "Card.dbf"));
        DbfCursor org = take(DbfCursor::open(database, data, "Org.dbf"));
        DbfCursor rows = take(DbfCursor::open(database, data, files.rowsFile(kDocId).filename().string()));
        return take(exportTaxFile(database, rows, card, org, exportRequest(), prompter));
    }

    // The registry as it was before any import: document 1 only, and no archive.
    void resetRegistry()
    {
        std::error_code ec;
        fs::remove(files.archivePath(), ec);
        fs::copy_file(data / "Card.pristine", data / "Card.dbf", fs::copy_options::overwrite_existing);
    }

    fs::path dir = makeTemporaryFolder("zvit-taxfile-bench");
    fs::path data = dir / "DB";
    fs::path out = dir / "out";
    FixedClock clock{DateTime{Date{2011, 10, 14}, 10, 0, 0}};
    Database database{clock};
    Settings settings{dir / "Params.ini"};
    QuietPrompter prompter;
    RowsFiles files{data, settings, clock, prompter};
    OrganisationSnapshot snapshot;
};

const TaxFileImportRequest kImportRequest{2011, 3, Date{2011, 10, 14}};

// --- the file ------------------------------------------------------------------------

// The open document written as the file: the template copied under a temporary name,
// one record per row plus the three service records, the totals into the registry,
// the file synced and renamed over the earlier one.
void BM_ExportTaxFile(benchmark::State& state)
{
    DataFolder folder;
    DbfCursor card = take(DbfCursor::open(folder.database, folder.data, "Card.dbf"));
    DbfCursor org = take(DbfCursor::open(folder.database, folder.data, "Org.dbf"));
    DbfCursor rows =
        take(DbfCursor::open(folder.database, folder.data, folder.files.rowsFile(kDocId).filename().string()));
    const TaxFileExportRequest request = folder.exportRequest();
    fs::path written;
    for (auto _ : state)
        written = take(exportTaxFile(folder.database, rows, card, org, request, folder.prompter));
    {
        DbfCursor file =
            take(DbfCursor::open(folder.database, written.parent_path(), written.filename().string(), {false, true}));
        if (file.recordCount() != kRows + 3)
            throw std::runtime_error("the file lacks rows");
    }
    state.SetItemsProcessed(state.iterations() * kRows);
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * fs::file_size(written)));
}
BENCHMARK(BM_ExportTaxFile)->Unit(benchmark::kMillisecond);

// The file opened for import (its checks) and made a new document: the registry record,
// the rows file written and stored into the archive, the loose file deleted. Every
// iteration starts from the same registry and no archive.
void BM_ImportTaxFile(benchmark::State& state)
{
    DataFolder folder;
    const fs::path exported = folder.exportOnce();
    std::optional<DbfCursor> file, card;
    int docId = 0;
    for (auto _ : state) {
        state.PauseTiming();
        file.reset();
        card.reset();
        folder.resetRegistry();
        card = take(DbfCursor::open(folder.database, folder.data, "Card.dbf"));
        state.ResumeTiming();
        file = take(openTaxFileForImport(folder.database, exported, kOrganisationCode));
        docId = take(importTaxFile(folder.database, *file, *card, folder.files, folder.snapshot, kImportRequest,
                                   folder.prompter));
    }
    if (docId != kDocId + 1)
        throw std::runtime_error("the import made no new document");
    state.SetItemsProcessed(state.iterations() * kRows);
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * fs::file_size(exported)));
}
BENCHMARK(BM_ImportTaxFile)->Unit(benchmark::kMillisecond);

// The archive part of the import alone: the imported rows file stored into an empty
// archive (with SAVE_VERSIONS on, as the import runs) and the loose file deleted.
void BM_StoreRowsFile(benchmark::State& state)
{
    DataFolder folder;
    const fs::path exported = folder.exportOnce();
    const int docId = kDocId + 1;
    const fs::path imported = folder.data / "Imported.pristine";
    {
        DbfCursor file = take(openTaxFileForImport(folder.database, exported, kOrganisationCode));
        DbfCursor card = take(DbfCursor::open(folder.database, folder.data, "Card.dbf"));
        if (take(importTaxFile(folder.database, file, card, folder.files, folder.snapshot, kImportRequest,
                               folder.prompter)) != docId)
            throw std::runtime_error("unexpected document number");
        check(folder.files.takeOut(docId));
        fs::rename(folder.files.rowsFile(docId), imported);
        DbfCursor rows =
            take(DbfCursor::open(folder.database, folder.data, imported.filename().string(), {false, true}));
        if (rows.recordCount() != kRows)
            throw std::runtime_error("the import lost rows");
    }
    for (auto _ : state) {
        state.PauseTiming();
        std::error_code ec;
        fs::remove(folder.files.archivePath(), ec);
        fs::copy_file(imported, folder.files.rowsFile(docId), fs::copy_options::overwrite_existing);
        state.ResumeTiming();
        check(folder.files.StoreRowsFile(docId, true));
    }
    state.SetItemsProcessed(state.iterations() * kRows);
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * fs::file_size(imported)));
}
BENCHMARK(BM_StoreRowsFile)->Unit(benchmark::kMillisecond);

// --- the tables alone on the same rows ---------------------------------------------------

// The rows appended straight into a fresh table inside one bulk scope, field by index:
// with the file's fifteen fields (a copy of the template), or with a rows file's
// seventeen (a copy of EmptyDoc.dbf).
void appendInto(benchmark::State& state, bool rowsFile)
{
    DataFolder folder;
    const fs::path source = rowsFile ? folder.files.emptyDocument() : folder.templateFile();
    const std::string name = "Append.dbf";
    for (auto _ : state) {
        state.PauseTiming();
        check(copyFileReplacing(source, folder.out / name));
        state.ResumeTiming();
        DbfCursor c = take(DbfCursor::open(folder.database, folder.out, name, {true, false}));
        appendRows(c);
        c.close();
    }
    state.SetItemsProcessed(state.iterations() * kRows);
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * fs::file_size(folder.out / name)));
}

void BM_AppendTaxRows(benchmark::State& state)
{
    appendInto(state, false);
}
BENCHMARK(BM_AppendTaxRows)->Unit(benchmark::kMillisecond);

void BM_AppendDocRows(benchmark::State& state)
{
    appendInto(state, true);
}
BENCHMARK(BM_AppendDocRows)->Unit(benchmark::kMillisecond);

// The table opened shared and read-only and walked, every field of every record read:
// the exported file (the import's source), or the document's rows file (the export's).
void scan(benchmark::State& state, bool exportedFile)
{
    DataFolder folder;
    const fs::path file = exportedFile ? folder.exportOnce() : folder.files.rowsFile(kDocId);
    for (auto _ : state) {
        DbfCursor c =
            take(DbfCursor::open(folder.database, file.parent_path(), file.filename().string(), {false, true}));
        benchmark::DoNotOptimize(readEveryField(c));
    }
    state.SetItemsProcessed(state.iterations() * kRows);
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * fs::file_size(file)));
}

void BM_ScanTaxRows(benchmark::State& state)
{
    scan(state, true);
}
BENCHMARK(BM_ScanTaxRows)->Unit(benchmark::kMillisecond);

void BM_ScanDocRows(benchmark::State& state)
{
    scan(state, false);
}
BENCHMARK(BM_ScanDocRows)->Unit(benchmark::kMillisecond);

}  // namespace
