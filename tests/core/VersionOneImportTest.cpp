// The import of version 1.x data: an old data folder written through the engine from the
// shipped field lists, imported over a program data folder with documents of its own.
#include "exchange/VersionOneImport.h"
#include "app/Settings.h"
#include "common/CodePage.h"
#include "common/ScriptedPrompter.h"
#include "exchange/FormerDataBackup.h"
#include "store/Archive.h"
#include "store/DbfCursor.h"
#include "store/DbfTable.h"
#include "store/TableSource.h"
#include "support/FileBytes.h"
#include "support/OldDataFolder.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <array>

#include <csignal>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <random>
#include <string>
#include <sys/resource.h>
#include <vector>

namespace zvit {
namespace {

using test::readFile;

// Everything under a folder by relative path: a file with its bytes, a folder as "<folder>".
// The folder's lock file holds no data and is left out.
std::map<std::string, std::string> snapshot(const fs::path& folder)
{
    std::map<std::string, std::string> files;
    for (const auto& entry : fs::recursive_directory_iterator(folder)) {
        if (entry.path().filename() == "zvit1df.lock")
            continue;
        files[fs::relative(entry.path(), folder).string()] = entry.is_directory() ? "<folder>" : readFile(entry.path());
    }
    return files;
}

// The names of what differs between two snapshots, "" when they are the same; a mismatch
// names the files instead of printing their bytes.
std::string differences(const std::map<std::string, std::string>& actual,
                        const std::map<std::string, std::string>& expected)
{
    std::string names;
    for (const auto& [name, bytes] : actual) {
        const auto it = expected.find(name);
        if (it == expected.end())
            names += " +" + name;
        else if (it->second != bytes)
            names += " ~" + name;
    }
    for (const auto& [name, bytes] : expected) {
        if (!actual.count(name))
            names += " -" + name;
    }
    return names;
}

using test::fieldListOf;
using test::OldRow;
using test::withField;

// Records what the import says; questions take their default button.
class RecordingPrompter final : public Prompter {
public:
    void inform(const Message& message) override { shown.push_back(message); }
    Button ask(const Message& message) override
    {
        shown.push_back(message);
        return message.defaultButton;
    }
    void beginProgress(const std::string& text, int maximum) override
    {
        progress.push_back(text + "/" + std::to_string(maximum));
    }
    void setProgressText(const std::string&) override {}
    void setProgress(int) override {}
    void endProgress() override {}

    std::vector<Message> shown;
    std::vector<std::string> progress;
};

// Keeps every file this process writes below a size, as a full disk would stop it.
class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t bytes)
    {
        ::getrlimit(RLIMIT_FSIZE, &m_before);
        std::signal(SIGXFSZ, SIG_IGN);
        const rlimit limited{bytes, m_before.rlim_max};
        EXPECT_EQ(::setrlimit(RLIMIT_FSIZE, &limited), 0);
    }
    ~FileSizeLimit() { ::setrlimit(RLIMIT_FSIZE, &m_before); }
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;

private:
    rlimit m_before{};
};

constexpr DateTime kNow{Date{2011, 4, 15}, 9, 30, 5};
constexpr const char* kStamp = "150411093005";

// Public, so that the case tables' functions can build and spoil folders through it.
class VersionOneImportTest : public ::testing::Test {
public:
    void SetUp() override { prepare("prog", "old"); }

    // A program data folder with its former documents and an old folder beside it.
    void prepare(const std::string& program, const std::string& oldFolder)
    {
        data = dir / program / "DB";
        old = dir / oldFolder;
        fs::create_directories(data);
        for (const auto& entry : fs::directory_iterator(fs::path(ZVIT_SHARE_DIR) / "DB"))
            ASSERT_TRUE(copyFileReplacing(entry.path(), data / entry.path().filename()).ok());
        writeFormerState();
        buildOldFolder(old);
    }

    DbfCursor open(const fs::path& folder, const std::string& file)
    {
        auto cursor = DbfCursor::open(database, folder, file);
        EXPECT_TRUE(cursor.ok()) << (cursor.ok() ? "" : cursor.error().message);
        return cursor.ok() ? std::move(*cursor) : DbfCursor();
    }

    void addRecord(const fs::path& folder, const std::string& file,
                   const std::function<void(DbfCursor&)>& fill, int count = 1)
    {
        DbfCursor table = open(folder, file);
        for (int i = 0; i < count; ++i) {
            table.append();
            fill(table);
            ASSERT_TRUE(table.post().ok());
        }
    }

    // Documents 1 and 2 with an organisation and a person, and an archive that also keeps a
    // version of document 1 and one of the deleted document 7.
    void writeFormerState()
    {
        for (const long long id : {1, 2})
            addRecord(data, "Card.dbf", [&](DbfCursor& c) {
                c.setInteger("DOCID", id);
                c.setInteger("PERIOD", 1);
            });
        addRecord(data, "Org.dbf", [](DbfCursor& c) { c.setText("EDRPOU", "87654321"); });
        addRecord(data, "PhysPersons.dbf", [](DbfCursor& c) { c.setText("NAME", "Колишній Працівник"); });
        Archive archive(data / "1DFData", clock);
        const Status made = archive.edit([&](ArchiveEdit& edit) -> Status {
            for (const char* entry : {"1.dbf", "1.2", "2.dbf", "7.3"}) {
                if (auto s = edit.add(data / "EmptyDoc.dbf", entry, 6); !s)
                    return s;
            }
            return {};
        });
        ASSERT_TRUE(made.ok()) << made.error().message;
    }

    // The old tables, written as the shared old data folder is.
    void buildOldFolder(const fs::path& folder, const std::string& rowsFields = {},
                        const std::vector<OldRow>& rows = test::defaultOldRows())
    {
        const Status written = test::writeOldDataFolder(database, clock, folder, rowsFields, rows);
        ASSERT_TRUE(written.ok()) << written.error().message;
    }

    Result<VersionOneImportSummary> runImport(Prompter& prompter, const fs::path& chosen)
    {
        Settings settings(dir / "Params.ini");
        VersionOneImport import(database, data, settings, clock, prompter);
        return import.run(chosen);
    }

    std::vector<std::string> entryNames()
    {
        std::vector<std::string> names;
        const auto entries = Archive(data / "1DFData", clock).list();
        EXPECT_TRUE(entries.ok());
        if (entries.ok())
            for (const auto& e : *entries)
                names.push_back(e.name);
        return names;
    }

    // A stored rows file taken out to look at.
    fs::path extracted(const std::string& entry)
    {
        const fs::path file = dir / ("out-" + entry);
        const Status s = Archive(data / "1DFData", clock).extract(entry, file);
        EXPECT_TRUE(s.ok()) << entry << ": " << (s.ok() ? "" : s.error().message);
        return file;
    }

    test::TempDir dir;
    fs::path data;
    fs::path old;
    FixedClock clock{kNow};
    Database database{clock};
};

// --- the whole import -----------------------------------------------------------------

TEST_F(VersionOneImportTest, EveryRegistryRecordGetsItsRowsInTheArchive)
{
    const auto formerArchive = readFile(data / "1DFData");
    const auto formerTables = snapshot(data);
    ScriptedPrompter prompter;
    prompter.expect(Message::information("Імпорт завершено."));

    const auto summary = runImport(prompter, old);
    ASSERT_TRUE(summary.ok()) << summary.error().message;
    EXPECT_TRUE(prompter.ok()) << prompter.report();
    EXPECT_EQ(prompter.progressLog(), std::vector<std::string>{"Імпорт даних з програми версії 1.х.../3"});
    EXPECT_EQ(prompter.lastProgressPosition(), 3);
    EXPECT_EQ(summary->oldFolder, old);
    EXPECT_EQ(summary->documents, 3);
    EXPECT_EQ(summary->rows, 5);
    EXPECT_EQ(summary->rowsLeftOut, 1);

    // The old tables, as they were, in the data folder.
    for (const char* table : {"1DFData.dbf", "Card.dbf", "Org.dbf", "PhysPersons.dbf", "HBTaxInsp.dbf"})
        EXPECT_EQ(readFile(data / table), readFile(old / table)) << table;

    // Only the imported documents' rows files: the former entries and versions are gone.
    EXPECT_EQ(entryNames(), (std::vector<std::string>{"5.dbf", "3.dbf", "8.dbf"}));
    // The rows files made on the way to the archive are gone from the data folder.
    for (const auto& entry : fs::directory_iterator(data))
        EXPECT_FALSE(recogniseTemporaryName(entry.path().filename().string())) << entry.path();

    // The backups: the archive as it was and the replaced tables, under the moment's stamp.
    EXPECT_EQ(summary->archiveBackup, data / (std::string(kStamp) + ".tmp"));
    EXPECT_EQ(summary->tablesBackup, data / kStamp);
    EXPECT_EQ(readFile(summary->archiveBackup), formerArchive);
    for (const char* table : {"Card.dbf", "Org.dbf", "PhysPersons.dbf", "HBTaxInsp.dbf"})
        EXPECT_EQ(readFile(summary->tablesBackup / table), formerTables.at(table)) << table;
    EXPECT_FALSE(fs::exists(summary->tablesBackup / "1DFData.dbf"));  // the data folder had none

    // Nothing else is left behind: no loose rows files, no working folder.
    std::vector<std::string> files;
    for (const auto& entry : fs::directory_iterator(data))
        files.push_back(entry.path().filename().string());
    std::sort(files.begin(), files.end());
    std::vector<std::string> expected;
    for (const auto& entry : formerTables)
        expected.push_back(entry.first);
    expected.push_back("1DFData.dbf");
    expected.push_back(kStamp);
    expected.push_back(std::string(kStamp) + ".tmp");
    expected.push_back("zvit1df.lock");
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(files, expected);
}

TEST_F(VersionOneImportTest, RowsAreRenumberedInTheOldOrderAndCopiedFieldByField)
{
    ScriptedPrompter prompter;
    prompter.expect(Message::information("Імпорт завершено."));
    ASSERT_TRUE(runImport(prompter, old).ok());

    DbfCursor oldRows = open(old, "1DFData.dbf");
    struct Expected {
        const char* entry;
        std::vector<std::string> tins;
    };
    for (const Expected& doc : {Expected{"5.dbf", {"1111111111", "2222222222", "4444444444"}},
                                Expected{"3.dbf", {"3333333333", "3434343434"}}, Expected{"8.dbf", {}}}) {
        const fs::path file = extracted(doc.entry);
        DbfCursor rows = open(file.parent_path(), file.filename().string());
        EXPECT_EQ(rows.fields().size(), open(data, "EmptyDoc.dbf").fields().size()) << doc.entry;
        ASSERT_EQ(rows.recordCount(), static_cast<int>(doc.tins.size())) << doc.entry;
        rows.first();
        for (std::size_t n = 0; n < doc.tins.size(); ++n, rows.next()) {
            EXPECT_EQ(rows.integer("NP"), static_cast<long long>(n + 1));
            EXPECT_EQ(rows.text("TIN"), doc.tins[n]);
            EXPECT_TRUE(rows.isNull("TMP"));
            ASSERT_TRUE(oldRows.locate("TIN", FieldValue(doc.tins[n])));
            for (const DbfField& field : rows.fields()) {
                if (field.name != "NP" && field.name != "TMP") {
                    EXPECT_EQ(rows.current().display(rows.field(field.name)),
                              oldRows.current().display(oldRows.field(field.name)))
                        << doc.entry << " row " << n + 1 << " " << field.name;
                }
            }
        }
    }

    // An independent reader sees the renumbered rows and the stored texts.
    const std::string script = "import sys, dbfread\n"
                               "for r in dbfread.DBF(sys.argv[1], encoding='cp1251'):\n"
                               "    print(r['CARDID'], r['NP'], r['TIN'], r['S_NAR'], r['D_PRIYN'], repr(r['TMP']))\n";
    std::string output;
    ASSERT_EQ(test::runCommand(std::string(ZVIT_PYTHON) + " -c " + test::shellQuote(script) + " " +
                                   test::shellQuote(extracted("5.dbf").string()),
                               &output),
              0)
        << output;
    EXPECT_EQ(output, "5 1 1111111111 100.1 None ''\n"
                      "5 2 2222222222 250.5 2011-08-01 ''\n"
                      "5 3 4444444444 0.01 None ''\n");
}

TEST_F(VersionOneImportTest, DataSubfolderIsPreferred)
{
    // The chosen folder holds a rows table of its own, which is not the one taken.
    const fs::path chosen = dir / "program-v1";
    buildOldFolder(chosen / "DB");
    ASSERT_TRUE(copyFileReplacing(old / "1DFData.dbf", chosen / "1DFData.dbf").ok());
    addRecord(chosen / "DB", "Card.dbf", [](DbfCursor& c) { c.setInteger("DOCID", 11); });

    ScriptedPrompter prompter;
    prompter.expect(Message::information("Імпорт завершено."));
    const auto summary = runImport(prompter, chosen);
    ASSERT_TRUE(summary.ok()) << summary.error().message;
    EXPECT_EQ(summary->oldFolder, chosen / "DB");
    EXPECT_EQ(summary->documents, 4);
    EXPECT_EQ(readFile(data / "Card.dbf"), readFile(chosen / "DB" / "Card.dbf"));
    EXPECT_EQ(entryNames(), (std::vector<std::string>{"5.dbf", "3.dbf", "8.dbf", "11.dbf"}));
}

TEST_F(VersionOneImportTest, TablesAreFoundWhateverTheirLetterCase)
{
    fs::rename(old / "Card.dbf", old / "CARD.DBF");
    fs::rename(old / "1DFData.dbf", old / "1dfdata.dbf");
    ScriptedPrompter prompter;
    prompter.expect(Message::information("Імпорт завершено."));
    const auto summary = runImport(prompter, old);
    ASSERT_TRUE(summary.ok()) << summary.error().message;
    EXPECT_EQ(readFile(data / "Card.dbf"), readFile(old / "CARD.DBF"));
    EXPECT_EQ(readFile(data / "1DFData.dbf"), readFile(old / "1dfdata.dbf"));
}

TEST_F(VersionOneImportTest, EmptyOldRegistryLeavesNoDocuments)
{
    fs::remove_all(old);
    buildOldFolder(old, {}, {});
    fs::remove(old / "Card.dbf");
    ASSERT_TRUE(buildTable(fs::path(ZVIT_SOURCE_DIR) / "data" / "db" / "Card.fields", std::nullopt,
                           old / "Card.dbf", clock)
                    .ok());
    const auto formerArchive = readFile(data / "1DFData");
    ScriptedPrompter prompter;
    prompter.expect(Message::information("Імпорт завершено."));
    const auto summary = runImport(prompter, old);
    ASSERT_TRUE(summary.ok()) << summary.error().message;
    EXPECT_EQ(prompter.progressLog(), std::vector<std::string>{"Імпорт даних з програми версії 1.х.../0"});
    EXPECT_EQ(summary->documents, 0);
    EXPECT_EQ(summary->rows, 0);
    // An archive left without entries is no file at all; its former bytes are in the backup.
    EXPECT_FALSE(fs::exists(data / "1DFData"));
    EXPECT_EQ(readFile(summary->archiveBackup), formerArchive);
    EXPECT_EQ(readFile(data / "Card.dbf"), readFile(old / "Card.dbf"));
}

// --- refusals: nothing changes ----------------------------------------------------------

TEST_F(VersionOneImportTest, MissingTableIsNamedInOrder)
{
    struct Case {
        std::vector<const char*> removed;
        const char* message;
    };
    const std::vector<Case> cases = {
        {{"1DFData.dbf"}, "Не знайдено файл 1DFData.dbf"},
        {{"Card.dbf"}, "Не знайдено файл Card.dbf"},
        {{"Org.dbf", "PhysPersons.dbf"}, "Не знайдено файл Org.dbf"},
        {{"PhysPersons.dbf", "HBTaxInsp.dbf"}, "Не знайдено файл PhysPersons.dbf"},
        {{"HBTaxInsp.dbf"}, "Не знайдено файл HBTaxInsp.dbf"},
    };
    const auto before = snapshot(data);
    for (const Case& c : cases) {
        const fs::path folder = dir / ("old-" + std::string(c.removed.front()));
        fs::copy(old, folder);
        for (const char* name : c.removed)
            fs::remove(folder / name);
        ScriptedPrompter prompter;
        prompter.expect(Message::error(c.message));
        const auto summary = runImport(prompter, folder);
        ASSERT_FALSE(summary.ok()) << c.message;
        EXPECT_EQ(summary.error().code, ErrorCode::NotFound);
        EXPECT_TRUE(prompter.ok()) << prompter.report();
        EXPECT_TRUE(prompter.progressLog().empty());
        EXPECT_EQ(differences(snapshot(data), before), "") << c.message;
    }

    // The data subfolder holds the rows table, so the other tables are looked for there.
    const fs::path chosen = dir / "split-program";
    fs::create_directories(chosen / "DB");
    fs::copy(old, chosen);
    fs::rename(chosen / "1DFData.dbf", chosen / "DB" / "1DFData.dbf");
    ScriptedPrompter prompter;
    prompter.expect(Message::error("Не знайдено файл Card.dbf"));
    EXPECT_FALSE(runImport(prompter, chosen).ok());
    EXPECT_TRUE(prompter.ok()) << prompter.report();
    EXPECT_EQ(differences(snapshot(data), before), "");
}

TEST_F(VersionOneImportTest, DamagedOrForeignDataIsRefusedNamingTheFile)
{
    struct Case {
        const char* name;
        std::function<void(VersionOneImportTest&, const fs::path&)> spoil;
        const char* file;  // the file the message names
        const char* says;  // and a piece of what it says
    };
    const std::vector<Case> cases = {
        {"cut registry",
         [](VersionOneImportTest&, const fs::path& f) {
             const auto bytes = readFile(f / "Card.dbf");
             std::ofstream(f / "Card.dbf", std::ios::binary | std::ios::trunc) << bytes.substr(0, bytes.size() - 200);
         },
         "Card.dbf", "пошкоджено"},
        {"organisation that is no table",
         [](VersionOneImportTest&, const fs::path& f) {
             std::ofstream(f / "Org.dbf", std::ios::binary | std::ios::trunc) << "PK\3\4 not a table at all";
         },
         "Org.dbf", ""},
        {"persons of another program",
         [](VersionOneImportTest&, const fs::path& f) {
             fs::remove(f / "PhysPersons.dbf");
             ASSERT_TRUE(DbfTable::create(f / "PhysPersons.dbf", {{"FIO", FieldKind::Character, 60}}).ok());
         },
         "PhysPersons.dbf", "немає поля CODE"},
        {"inspections without a field",
         [](VersionOneImportTest&, const fs::path& f) {
             fs::remove(f / "HBTaxInsp.dbf");
             const auto fieldList = parseFieldList(withField(fieldListOf("HBTaxInsp"), "C_STI", ""), "HBTaxInsp");
             ASSERT_TRUE(DbfTable::create(f / "HBTaxInsp.dbf", *fieldList).ok());
         },
         "HBTaxInsp.dbf", "немає поля C_STI"},
        {"rows without CARDID",
         [](VersionOneImportTest& t, const fs::path& f) {
             fs::remove_all(f);
             t.buildOldFolder(f, withField(fieldListOf("EmptyDoc"), "CARDID", ""), {});
         },
         "1DFData.dbf", "CARDID"},
        {"rows with a field this version lacks",
         [](VersionOneImportTest& t, const fs::path& f) {
             fs::remove_all(f);
             t.buildOldFolder(f, withField(fieldListOf("EmptyDoc"), "EXTRA", "EXTRA C 5"));
         },
         "1DFData.dbf", "EXTRA"},
        {"a tax number longer than the rows take",
         [](VersionOneImportTest& t, const fs::path& f) {
             fs::remove_all(f);
             t.buildOldFolder(f, withField(fieldListOf("EmptyDoc"), "TIN", "TIN C 14"),
                              {{5, 1, "1111111111"}, {3, 1, "123456789012"}});
         },
         "1DFData.dbf", "TIN"},
        {"an income sign wider than the rows take",
         [](VersionOneImportTest& t, const fs::path& f) {
             fs::remove_all(f);
             t.buildOldFolder(f, withField(fieldListOf("EmptyDoc"), "OZN_PILG", "OZN_PILG N 5"),
                              {{5, 1, "1111111111", "1.00", {}, 12345}});
         },
         "1DFData.dbf", "OZN_PILG"},
        {"a registry record without a number",
         [](VersionOneImportTest& t, const fs::path& f) {
             t.addRecord(f, "Card.dbf", [](DbfCursor& c) { c.setInteger("PERIOD", 1); });
         },
         "Card.dbf", "DOCID"},
    };
    const auto before = snapshot(data);
    for (const Case& c : cases) {
        const fs::path folder = dir / c.name;
        fs::copy(old, folder);
        c.spoil(*this, folder);
        RecordingPrompter prompter;
        const auto summary = runImport(prompter, folder);
        ASSERT_FALSE(summary.ok()) << c.name;
        ASSERT_EQ(prompter.shown.size(), 1u) << c.name;
        const Message& shown = prompter.shown.front();
        EXPECT_EQ(shown.caption, "Помилка") << c.name;
        EXPECT_NE(shown.text.find((folder / c.file).string()), std::string::npos) << c.name << ": " << shown.text;
        EXPECT_NE(shown.text.find(c.says), std::string::npos) << c.name << ": " << shown.text;
        EXPECT_NE(shown.text.find("Поточні дані не змінено."), std::string::npos) << shown.text;
        EXPECT_EQ(differences(snapshot(data), before), "") << c.name;
    }
}

// Puts bytes as they are into one field of a record, as another program may have left them:
// right-aligned in a number field, left-aligned elsewhere.
void putStored(const fs::path& file, std::uint32_t recNo, const std::string& field, const std::string& bytes)
{
    FixedClock clock{kNow};
    auto table = DbfTable::open(file, {}, clock);
    ASSERT_TRUE(table.ok()) << table.error().message;
    const DbfField& f = (*table)->fields()[static_cast<std::size_t>((*table)->fieldIndex(field))];
    const std::string pad(static_cast<std::size_t>(f.length) - bytes.size(), ' ');
    std::string record((*table)->record(recNo));
    record.replace(static_cast<std::size_t>(f.offset), static_cast<std::size_t>(f.length),
                   f.kind == FieldKind::Numeric ? pad + bytes : bytes + pad);
    ASSERT_TRUE((*table)->writeRecord(recNo, record).ok());
}

TEST_F(VersionOneImportTest, ValuesThatCannotBeReadAreRefusedBeforeAnyChange)
{
    struct Case {
        const char* name;
        std::function<void(VersionOneImportTest&, const fs::path&)> spoil;
        const char* file;
        const char* says;
    };
    const auto put = [](const char* file, std::uint32_t recNo, const char* field, const char* bytes) {
        return [=](VersionOneImportTest&, const fs::path& f) { putStored(f / file, recNo, field, bytes); };
    };
    const std::vector<Case> cases = {
        {"an amount of letters", put("1DFData.dbf", 1, "S_NAR", "abc"), "1DFData.dbf",
         "запис 1, поле S_NAR: значення \"abc\" не є числом."},
        {"an amount with an exponent", put("1DFData.dbf", 4, "S_NAR", "1.2E+3"), "1DFData.dbf",
         "запис 4, поле S_NAR: значення \"1.2E+3\" не є числом."},
        {"two points", put("1DFData.dbf", 1, "S_DOX", "1.2.3"), "1DFData.dbf", "поле S_DOX"},
        {"a thirteenth month", put("1DFData.dbf", 1, "D_PRIYN", "20101345"), "1DFData.dbf",
         "запис 1, поле D_PRIYN: значення \"20101345\" не є датою."},
        {"a date of letters", put("1DFData.dbf", 1, "D_ZVILN", "2010ab01"), "1DFData.dbf", "поле D_ZVILN"},
        {"a year with a letter", put("Card.dbf", 2, "CARDYEAR", "20x0"), "Card.dbf",
         "запис 2, поле CARDYEAR: значення \"20x0\" не є числом."},
        {"a fifth quarter and more", put("Card.dbf", 3, "PERIOD", "7"), "Card.dbf",
         "запис 3, поле PERIOD: значення \"7\" не є номером кварталу (1–4)."},
        {"no quarter", put("Card.dbf", 1, "PERIOD", "0"), "Card.dbf", "запис 1, поле PERIOD"},
        {"a registry date that is none", put("Card.dbf", 1, "PERDATE", "20110231"), "Card.dbf", "поле PERDATE"},
        {"a person's code of letters", put("PhysPersons.dbf", 1, "CODE", "x1"), "PhysPersons.dbf", "поле CODE"},
        {"two records of one document",
         [](VersionOneImportTest& t, const fs::path& f) {
             t.addRecord(f, "Card.dbf", [](DbfCursor& c) {
                 c.setInteger("DOCID", 3);
                 c.setInteger("PERIOD", 2);
             });
         },
         "Card.dbf", "запис 4, поле DOCID: номер документа 3 вже має запис 2."},
    };
    const auto before = snapshot(data);
    for (const Case& c : cases) {
        const fs::path folder = dir / c.name;
        fs::copy(old, folder);
        c.spoil(*this, folder);
        RecordingPrompter prompter;
        const auto summary = runImport(prompter, folder);
        ASSERT_FALSE(summary.ok()) << c.name;
        ASSERT_EQ(prompter.shown.size(), 1u) << c.name;
        const Message& shown = prompter.shown.front();
        EXPECT_EQ(shown.caption, "Помилка") << c.name;
        EXPECT_NE(shown.text.find("Таблиця " + (folder / c.file).string() + " не підходить для імпорту"),
                  std::string::npos)
            << c.name << ": " << shown.text;
        EXPECT_NE(shown.text.find(c.says), std::string::npos) << c.name << ": " << shown.text;
        EXPECT_NE(shown.text.find("Поточні дані не змінено."), std::string::npos) << shown.text;
        EXPECT_EQ(differences(snapshot(data), before), "") << c.name;
    }
    // The same values written as this version writes them are taken.
    const fs::path fine = dir / "fine";
    fs::copy(old, fine);
    putStored(fine / "1DFData.dbf", 1, "S_NAR", "-12.5");
    putStored(fine / "Card.dbf", 2, "CARDYEAR", "2010");
    putStored(fine / "1DFData.dbf", 1, "D_PRIYN", "20101231");
    putStored(fine / "1DFData.dbf", 5, "S_NAR", "abc");  // a deleted row is not taken
    RecordingPrompter prompter;
    const auto summary = runImport(prompter, fine);
    ASSERT_TRUE(summary.ok()) << summary.error().message;
}

TEST_F(VersionOneImportTest, TablesInUseOrTheDataFolderItselfAreRefused)
{
    const auto before = snapshot(data);
    {
        // The caller forgot to close its registry data set.
        DbfCursor registry = open(data, "Card.dbf");
        RecordingPrompter prompter;
        const auto summary = runImport(prompter, old);
        ASSERT_FALSE(summary.ok());
        EXPECT_EQ(summary.error().code, ErrorCode::Busy);
        ASSERT_EQ(prompter.shown.size(), 1u);
        EXPECT_NE(prompter.shown[0].text.find((data / "Card.dbf").string()), std::string::npos);
    }
    EXPECT_EQ(differences(snapshot(data), before), "");

    // The program's own folder is no older version's, even with a rows table left by an import.
    ASSERT_TRUE(copyFileReplacing(old / "1DFData.dbf", data / "1DFData.dbf").ok());
    const auto withRows = snapshot(data);
    RecordingPrompter prompter;
    const auto summary = runImport(prompter, data.parent_path());
    ASSERT_FALSE(summary.ok());
    EXPECT_EQ(summary.error().code, ErrorCode::Invalid);
    EXPECT_EQ(differences(snapshot(data), withRows), "");
}

TEST_F(VersionOneImportTest, BackupOfTheSameMomentIsNeverReplaced)
{
    fs::create_directory(data / kStamp);
    std::ofstream(data / kStamp / "note.txt") << "an earlier import's backup";
    const auto before = snapshot(data);
    RecordingPrompter prompter;
    const auto summary = runImport(prompter, old);
    ASSERT_FALSE(summary.ok());
    EXPECT_EQ(summary.error().code, ErrorCode::Busy);
    EXPECT_EQ(differences(snapshot(data), before), "");

    // A second later it goes through.
    clock.set(DateTime{kNow.date, kNow.hour, kNow.minute, kNow.second + 1});
    ScriptedPrompter next;
    next.expect(Message::information("Імпорт завершено."));
    const auto later = runImport(next, old);
    ASSERT_TRUE(later.ok()) << later.error().message;
    EXPECT_EQ(later->tablesBackup, data / "150411093006");
    EXPECT_EQ(readFile(data / kStamp / "note.txt"), "an earlier import's backup");
}

// --- failures on the way: the former state stays or comes back ---------------------------

TEST_F(VersionOneImportTest, FailureOnTheWayLeavesOrPutsBackTheFormerState)
{
    // Every file this process writes is held below the limit, as a disk that fills up would
    // stop it; each case makes one of the files the import writes larger than that. The
    // rows files are made in memory, so the first file written after the checks is a backup.
    constexpr rlim_t kLimit = 48 * 1024;
    struct Case {
        const char* name;
        std::function<void(VersionOneImportTest&)> enlarge;
        const char* failing;  // the file whose writing fails, as the message names it
        bool backupsKept;     // the backups were made before the failure
        const char* outcome;  // what the message says of the former data
    };
    // Rows of document 3, or spread over the three documents (each rows file a third as large).
    const auto manyRows = [](VersionOneImportTest& t, int count, bool scattered, bool spread = false) {
        std::mt19937 random(11);
        std::vector<OldRow> rows = {{5, 1, "1111111111", "1.00"}};
        constexpr std::array<int, 3> kDocs{3, 5, 8};
        for (int i = 0; i < count; ++i) {
            const auto number = scattered ? 1000000000 + random() % 1000000000 : 1000000000u + i;
            const auto amount = scattered ? std::to_string(random() % 100000) + ".17" : std::string("2.00");
            rows.push_back({spread ? kDocs[static_cast<std::size_t>(i) % 3] : 3, i + 1, std::to_string(number), amount});
        }
        fs::remove_all(t.old);
        t.buildOldFolder(t.old, {}, rows);
    };
    const std::vector<Case> cases = {
        {"the copy of the former archive",
         [](VersionOneImportTest& t) {
             std::mt19937 random(7);
             std::string noise(kLimit * 2, '\0');
             for (char& c : noise)
                 c = static_cast<char>(random());
             std::ofstream(t.dir / "noise", std::ios::binary) << noise;
             ASSERT_TRUE(Archive(t.data / "1DFData", t.clock).add(t.dir / "noise", "2.2", 9).ok());
         },
         "150411093005.tmp", false, "Поточні дані не змінено."},
        // The rows files are written before the archive, each under the limit: the archive
        // outgrows it by an entry of its own that the import keeps.
        {"the new archive",
         [&](VersionOneImportTest& t) {
             std::mt19937 random(5);
             std::string noise(kLimit - 2048, '\0');
             for (char& c : noise)
                 c = static_cast<char>(random());
             std::ofstream(t.dir / "noise", std::ios::binary) << noise;
             ASSERT_TRUE(Archive(t.data / "1DFData", t.clock).add(t.dir / "noise", "Notes.bin", 9).ok());
             manyRows(t, 180, true);
         },
         "1DFData", true, "Поточні дані не змінено."},
        {"the copy of the old rows table after the archive",
         [&](VersionOneImportTest& t) { manyRows(t, 400, false, true); }, "1DFData.dbf", true,
         "Попередні дані відновлено."},
        {"the copy of the persons table after three others",
         [](VersionOneImportTest& t) {
             t.addRecord(t.old, "PhysPersons.dbf", [](DbfCursor& c) { c.setText("NAME", "Працівник"); }, 400);
         },
         "PhysPersons.dbf", true, "Попередні дані відновлено."},
        {"the persons table of a second import",
         [](VersionOneImportTest& t) {
             // The data folder keeps the rows table an earlier import left.
             ASSERT_TRUE(copyFileReplacing(t.data / "EmptyDoc.dbf", t.data / "1DFData.dbf").ok());
             t.addRecord(t.old, "PhysPersons.dbf", [](DbfCursor& c) { c.setText("NAME", "Працівник"); }, 400);
         },
         "PhysPersons.dbf", true, "Попередні дані відновлено."},
    };
    for (std::size_t i = 0; i < cases.size(); ++i) {
        const Case& c = cases[i];
        SCOPED_TRACE(c.name);
        ASSERT_NO_FATAL_FAILURE(prepare("prog" + std::to_string(i), "old" + std::to_string(i)));
        c.enlarge(*this);
        const auto before = snapshot(data);
        RecordingPrompter prompter;
        {
            FileSizeLimit limit(kLimit);
            const auto summary = runImport(prompter, old);
            ASSERT_FALSE(summary.ok());
        }
        ASSERT_EQ(prompter.shown.size(), 1u);
        const std::string& text = prompter.shown[0].text;
        EXPECT_EQ(prompter.shown[0].caption, "Помилка");
        EXPECT_NE(text.find(c.failing), std::string::npos) << text;
        EXPECT_NE(text.find(c.outcome), std::string::npos) << text;

        auto after = snapshot(data);
        if (c.backupsKept) {
            EXPECT_NE(text.find((data / kStamp).string()), std::string::npos) << text;
            // The backups stay, and they hold the former state.
            const std::string archiveCopy = std::string(kStamp) + ".tmp";
            ASSERT_EQ(after.count(archiveCopy), 1u);
            EXPECT_EQ(after[archiveCopy], before.at("1DFData"));
            for (const char* table : {"1DFData.dbf", "Card.dbf", "Org.dbf", "PhysPersons.dbf", "HBTaxInsp.dbf"}) {
                const std::string copy = (fs::path(kStamp) / table).string();
                ASSERT_EQ(after.count(copy), before.count(table)) << copy;
                if (before.count(table)) {
                    EXPECT_EQ(after[copy], before.at(table)) << copy;
                }
                after.erase(copy);
            }
            after.erase(archiveCopy);
            after.erase(kStamp);
        }
        // Everything else byte for byte as before: the tables, the archive, no rows table
        // and nothing half-written left behind.
        EXPECT_EQ(differences(after, before), "");
    }
}

}  // namespace
}  // namespace zvit
