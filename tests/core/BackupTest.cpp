/*
 * Tests making, checking, listing, rotating and restoring zip backups of a program folder. The
 * BackupFolder fixture lays out a program folder with one organisation, two document cards and a
 * document archive. It offers helpers to back the folder up, move the fixed clock on and change
 * every kind of data. Each test compares the bytes of the folder's data files, taken by dataOf,
 * before and after the step it checks. Damage cases alter a finished backup through libzip or its
 * raw bytes, and run as a parameterised suite that expects a given error code and an untouched
 * folder. Restore tests script the prompter's answers and inject failures or kills at numbered
 * steps.
 */
#include "app/SettingKeys.h"
#include "app/Settings.h"
#include "common/CodePage.h"
#include "common/ScriptedPrompter.h"
#include "store/Archive.h"
#include "store/AutomaticBackup.h"
#include "store/BackupCatalogue.h"
#include "store/BackupContent.h"
#include "store/BackupMaker.h"
#include "store/BackupReader.h"
#include "store/BackupRestore.h"
#include "store/Database.h"
#include "store/DbfTable.h"
#include "store/FolderLock.h"
#include "store/ProgramFolder.h"
#include "store/RestoreJournal.h"
#include "support/FileBytes.h"
#include "support/TempDir.h"

#include <cstdio>
#include <cstdlib>
#include <functional>
#include <gtest/gtest.h>
#include <map>
#include <zip.h>
#include <sys/resource.h>
#include <unistd.h>
#include <zlib.h>

namespace zvit {
namespace {

using test::readFile;
using test::writeFile;

using FolderBytes = std::map<std::string, std::string>;

// Every data file of a program folder with its bytes.
FolderBytes dataOf(const fs::path& root)
{
    // Keyed by the relative names dataFiles gives, so comparing two results catches a file added
    // or removed as well as changed bytes.
    FolderBytes bytes;
    for (const std::string& f : backup_content::dataFiles(root))
        bytes[f] = readFile(root / f);
    return bytes;
}

// A record of spaces with the given fields filled, written to the end of a table.
void appendRecord(const fs::path& table, const std::map<std::string, std::string>& values, const Clock& clock)
{
    // Default open options; a failed open ends the calling test here.
    auto opened = DbfTable::open(table, {}, clock);
    ASSERT_TRUE(opened) << opened.error().message;
    DbfTable& t = **opened;
    // Every byte starts as a space, so fields not in values stay blank.
    std::string record(t.recordSize(), ' ');
    for (const auto& [field, text] : values) {
        const int index = t.fieldIndex(field);
        ASSERT_GE(index, 0) << field;
        const DbfField& f = t.fields()[static_cast<std::size_t>(index)];
        // Text is stored in CP1251 and padded with spaces to the field's length.
        std::string stored = utf8ToCp1251(text);
        stored.resize(static_cast<std::size_t>(f.length), ' ');
        // Numeric fields are right-aligned instead: a field of length 4 given "5" holds "   5".
        if (f.numeric())
            stored = std::string(static_cast<std::size_t>(f.length) - text.size(), ' ') + text;
        // The stored text is written at the field's offset inside the record.
        record.replace(static_cast<std::size_t>(f.offset), stored.size(), stored);
    }
    // Flushing makes the record visible to the next opener of the same file.
    ASSERT_TRUE(t.appendRecord(record));
    ASSERT_TRUE(t.flush());
}

class BackupFolder : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Lays the program folder out from the shared data before any table in it is touched.
        ASSERT_TRUE(ProgramFolder::layOut(ZVIT_SHARE_DIR, m_root));
        // Level 5 here and 9 in changeEverything make the settings file differ between the two
        // states.
        ASSERT_TRUE(m_settings.writeText(keys::PackLevel, "5"));
        setOrganisation("12345678", "Перша");
        // Two documents of 2024, quarters 1 and 2, give the manifest's "I кв. 2024, II кв. 2024"
        // and a document count of 2.
        addDocument(2024, 1);
        addDocument(2024, 2);
        // A real document archive with a rows file in it.
        const fs::path rows = m_dir / "1.dbf";
        // The empty document table is copied under the name 1.dbf, the name the first damage case
        // searches for in the backup's bytes.
        fs::copy_file(m_root / "DB" / "EmptyDoc.dbf", rows);
        ASSERT_TRUE(Archive(m_root / "DB" / "1DFData", m_clock).add(rows, "1.dbf", 6));
    }

    void setOrganisation(const std::string& code, const std::string& name)
    {
        // The organisation table lives at DB/Org.dbf.
        const fs::path org = m_root / "DB" / "Org.dbf";
        auto opened = DbfTable::open(org, OpenOptions{true, false}, m_clock);
        ASSERT_TRUE(opened);
        // The test requires the table to be empty once opened with these options, also on the call
        // from changeEverything.
        ASSERT_TRUE((*opened)->empty());
        // Releases the table before appendRecord opens the same file again.
        opened->reset();
        appendRecord(org, {{"EDRPOU", code}, {"SHORTNAME", name}}, m_clock);
    }

    void addDocument(int year, int quarter)
    {
        // DOCID counts up from 1, so each added document has its own id.
        appendRecord(m_root / "DB" / "Card.dbf",
                     {{"DOCID", std::to_string(++m_documents)}, {"CARDYEAR", std::to_string(year)},
                      {"PERIOD", std::to_string(quarter)}},
                     m_clock);
    }

    fs::path backupDir() const { return m_root / "Backup"; }

    fs::path makeBackup(BackupKind kind = BackupKind::Manual)
    {
        // EXPECT rather than ASSERT lets a caller go on with the empty path that a failure
        // returns.
        auto made = BackupMaker::make(m_root, backupDir(), kind, m_clock);
        EXPECT_TRUE(made) << made.error().message;
        return made ? *made : fs::path();
    }

    void tick(int seconds = 1)
    {
        // Adds seconds and carries whole minutes: 10:20:30 plus 1 gives 10:20:31, and 10:20:59
        // plus 1 gives 10:21:00.
        DateTime at = m_clock.now();
        at.second += seconds;
        at.minute += at.second / 60;
        at.second %= 60;
        // Backup names hold the time to the second, so a backup made after a tick gets a new name.
        m_clock.set(at);
    }

    // Changes every kind of data: a document more, the archive gone, a loose rows file,
    // settings changed, a file of the templates removed.
    void changeEverything()
    {
        // A third document, from 2025, so the replaced data holds 3 documents.
        addDocument(2025, 3);
        ASSERT_TRUE(removeFileIfExists(m_root / "DB" / "1DFData"));
        fs::copy_file(m_root / "DB" / "EmptyDoc.dbf", m_root / "DB" / "77.dbf");
        ASSERT_TRUE(m_settings.writeText(keys::PackLevel, "9"));
        ASSERT_TRUE(removeFileIfExists(m_root / "Import.ini"));
        setOrganisation("12345678", "Перша змінена");
    }

    int backupsThere() const
    {
        int count = 0;
        std::error_code ec;
        // Counts every entry in the backup folder; a missing folder or a read error ends the loop,
        // so it yields 0.
        for (fs::directory_iterator it(backupDir(), ec), end; !ec && it != end; it.increment(ec))
            ++count;
        return count;
    }

    test::TempDir m_dir;
    fs::path m_root = m_dir / "program";
    // 2024-05-06 10:20:30 is the time the first test expects in the backup's name.
    FixedClock m_clock{DateTime{{2024, 5, 6}, 10, 20, 30}};
    // The settings file is inside the program folder, so it is among the data the backup holds.
    Settings m_settings{m_root / "Params.ini"};
    // Answers only the questions it was told to expect; ok and report show whether the script was
    // kept.
    ScriptedPrompter m_prompter;
    // Last document id handed out by addDocument.
    int m_documents = 0;
};

TEST_F(BackupFolder, BackupHoldsEveryDataFileWithTheManifestAndAnyUnzipReadsIt)
{
    const fs::path backup = makeBackup();
    // The name is built from the organisation's code and the clock's date and time.
    EXPECT_EQ(backup.filename(), "zvit1df-12345678-20240506-102030.zip");
    // unzip's quiet test mode exits with 0 only if every entry reads back with a correct CRC.
    EXPECT_EQ(test::runCommand("unzip -tq " + test::shellQuote(backup.string()) + " >/dev/null 2>&1"), 0);

    auto manifest = BackupReader::check(backup, m_clock);
    ASSERT_TRUE(manifest) << manifest.error().message;
    EXPECT_EQ(manifest->orgCode, "12345678");
    EXPECT_EQ(manifest->orgName, "Перша");
    EXPECT_EQ(manifest->documents, 2);
    ASSERT_EQ(manifest->periods.size(), 2u);
    EXPECT_EQ(manifest->periodsText(), "I кв. 2024, II кв. 2024");
    EXPECT_EQ(manifest->kind, BackupKind::Manual);
    // The time of making is the fixed clock's, since nothing ticked.
    EXPECT_EQ(manifest->made, m_clock.now());
    std::vector<std::string> listed;
    // Each manifest entry's size must equal that file's size in the folder.
    for (const BackupFile& f : manifest->files) {
        listed.push_back(f.path);
        EXPECT_EQ(f.size, readFile(m_root / f.path).size()) << f.path;
    }
    // The manifest lists the same files as dataFiles, in the same order.
    EXPECT_EQ(listed, backup_content::dataFiles(m_root));
    for (const char* wanted : {"DB/1DFData", "DB/Card.dbf", "Params.ini", "Import.ini", "TMPL/J0500103.frf",
                               "Tmpl/1DF2.Tmpl"})
        EXPECT_NE(std::find(listed.begin(), listed.end(), wanted), listed.end()) << wanted;

    // Python's own zip reader agrees on every entry's CRC.
    const std::string script =
        "import sys,zipfile\nz=zipfile.ZipFile(sys.argv[1])\nassert z.testzip() is None\n"
        "m=z.read('zvit1df-manifest.txt').decode()\n"
        "for line in m.splitlines():\n"
        "  if line.startswith('file='):\n"
        "    crc,size,name=line[5:].split('\\t')\n"
        "    i=z.getinfo(name)\n"
        "    assert i.CRC==int(crc,16) and i.file_size==int(size), name\n";
    // The script parses manifest lines of the form file=<hex CRC><tab><size><tab><name> and checks
    // each against the zip's directory.
    writeFile(m_dir / "check.py", script);
    EXPECT_EQ(test::runCommand(std::string(ZVIT_PYTHON) + " " + test::shellQuote((m_dir / "check.py").string()) + " " +
                               test::shellQuote(backup.string())),
              0);
    // Nothing but the backup is left in its folder.
    EXPECT_EQ(backupsThere(), 1);
}

TEST_F(BackupFolder, RoundTripPutsBackEveryDataFileByteForByte)
{
    // The data before the backup is what the restore must give back.
    const FolderBytes before = dataOf(m_root);
    const fs::path backup = makeBackup();
    // Moves the clock on so the backup of the replaced data, made during the restore, is named
    // with a later time than this one.
    tick();
    changeEverything();
    // Guards that changeEverything really changed the compared data.
    ASSERT_NE(dataOf(m_root), before);

    auto manifest = BackupReader::readManifest(backup);
    ASSERT_TRUE(manifest);
    // The prompter expects exactly the question built from this manifest and the folder's current
    // facts, and answers Yes.
    m_prompter.expect(BackupRestore::question(backup, *manifest, backup_content::readFacts(m_root, m_clock)),
                      Button::Yes);
    BackupRestore restore(m_root, m_settings, m_clock, m_prompter);
    auto restored = restore.run(backup);
    ASSERT_TRUE(restored) << restored.error().message;
    EXPECT_TRUE(m_prompter.ok()) << m_prompter.report();
    EXPECT_EQ(dataOf(m_root), before);
    // A successful restore leaves no work folder behind.
    EXPECT_FALSE(fs::exists(RestoreJournal::workFolder(m_root)));

    // What was replaced is an automatic backup of its own, and restores too.
    auto former = BackupReader::check(restored->formerState, m_clock);
    ASSERT_TRUE(former) << former.error().message;
    // The replaced data is kept as an automatic backup; its 3 documents are the two of SetUp plus
    // the one changeEverything added.
    EXPECT_EQ(former->kind, BackupKind::Automatic);
    EXPECT_EQ(former->documents, 3);
}

TEST_F(BackupFolder, RestoreRefusesWhileATableIsOpenHere)
{
    const fs::path backup = makeBackup();
    changeEverything();
    const FolderBytes before = dataOf(m_root);
    // Holding Card.dbf open through a Database must make the restore refuse with Busy.
    Database database(m_clock);
    auto card = database.open(m_root / "DB" / "Card.dbf");
    ASSERT_TRUE(card);
    auto refused = BackupRestore(m_root, m_settings, m_clock, m_prompter).run(backup);
    ASSERT_FALSE(refused);
    EXPECT_EQ(refused.error().code, ErrorCode::Busy);
    // The refusal changes no data and leaves no work folder.
    EXPECT_EQ(dataOf(m_root), before);
    EXPECT_FALSE(fs::exists(RestoreJournal::workFolder(m_root)));
}

// --- damaged and foreign backups -----------------------------------------------------------

// Rewrites a backup's entries: `change` gets each entry's name and bytes and may alter them,
// or drop the entry by giving nothing; `extra` entries are added.
void rewriteZip(const fs::path& file, const std::function<std::optional<std::string>(const std::string&, std::string)>& change,
                const std::map<std::string, std::string>& extra = {})
{
    // A std::map, so the zip is written back in name order with at most one entry per name.
    std::map<std::string, std::string> entries;
    {
        int code = 0;
        // Opened read-only; every entry is read whole by the size libzip reports for it.
        zip_t* z = zip_open(file.c_str(), ZIP_RDONLY, &code);
        ASSERT_NE(z, nullptr);
        for (zip_int64_t i = 0; i < zip_get_num_entries(z, 0); ++i) {
            zip_stat_t st;
            zip_stat_index(z, static_cast<zip_uint64_t>(i), 0, &st);
            std::string bytes(st.size, '\0');
            zip_file_t* f = zip_fopen_index(z, static_cast<zip_uint64_t>(i), 0);
            zip_fread(f, bytes.data(), st.size);
            zip_fclose(f);
            // An entry is kept only if change returns bytes for it.
            if (auto kept = change(st.name, bytes))
                entries[st.name] = *kept;
        }
        // Closes the source archive without writing anything to it.
        zip_discard(z);
    }
    // Extra entries replace kept ones of the same name.
    for (const auto& [name, bytes] : extra)
        entries[name] = bytes;
    // The old file is removed so ZIP_CREATE starts an empty archive.
    fs::remove(file);
    int code = 0;
    zip_t* z = zip_open(file.c_str(), ZIP_CREATE, &code);
    ASSERT_NE(z, nullptr);
    for (const auto& [name, bytes] : entries) {
        // libzip neither copies nor frees this buffer; the bytes in entries live until zip_close,
        // which writes the archive.
        zip_source_t* s = zip_source_buffer(z, bytes.data(), bytes.size(), 0);
        zip_file_add(z, name.c_str(), s, 0);
    }
    ASSERT_EQ(zip_close(z), 0);
}

// The manifest's line for a file, changed.
std::string replaceLine(std::string manifest, const std::string& start, const std::string& line)
{
    // Replaces from the first place start appears up to, but not including, the next newline.
    const auto at = manifest.find(start);
    const auto end = manifest.find('\n', at);
    return manifest.replace(at, end - at, line);
}

// One way of damaging a backup: its test name, the error code the check must give, and the change
// made to the backup file.
struct DamageCase {
    const char* name;
    ErrorCode code;
    std::function<void(const fs::path& backup)> damage;
};

const DamageCase kDamage[] = {
    {"FlippedByteInTheArchiveEntry", ErrorCode::Damaged,
     [](const fs::path& b) {
         // The document archive is stored as it is: its own bytes are in the backup's.
         std::string bytes = readFile(b);
         // The first place the name 1.dbf appears in the raw backup bytes.
         const auto at = bytes.find("1.dbf");
         ASSERT_NE(at, std::string::npos);
         // Flips one bit a fixed 40 bytes past that name.
         bytes[at + 40] = static_cast<char>(bytes[at + 40] ^ 0x10);
         writeFile(b, bytes);
     }},
    {"FlippedByteInTheMiddle", ErrorCode::Damaged,
     [](const fs::path& b) {
         std::string bytes = readFile(b);
         // Flips the lowest bit of the middle byte of the file.
         bytes[bytes.size() / 2] = static_cast<char>(bytes[bytes.size() / 2] ^ 0x01);
         writeFile(b, bytes);
     }},
    {"EntryMissing", ErrorCode::Damaged,
     [](const fs::path& b) {
         // The manifest still names DB/PhysPersons.dbf, but its entry is gone.
         rewriteZip(b, [](const std::string& name, std::string bytes) -> std::optional<std::string> {
             if (name == "DB/PhysPersons.dbf")
                 return std::nullopt;
             return bytes;
         });
     }},
    {"ZipOfSomethingElse", ErrorCode::Unsupported,
     [](const fs::path& b) {
         // Drops every entry, the manifest included, and adds one unrelated text file: a valid zip
         // that is not a backup.
         rewriteZip(b, [](const std::string&, std::string) -> std::optional<std::string> { return std::nullopt; },
                    {{"letter.txt", "Доброго дня"}});
     }},
    {"NoZipAtAll", ErrorCode::Unsupported, [](const fs::path& b) { writeFile(b, "zvit1df-manifest.txt\nnot a zip\n"); }},
    {"ManifestLiesAboutACrc", ErrorCode::Damaged,
     [](const fs::path& b) {
         rewriteZip(b, [](const std::string& name, std::string bytes) -> std::optional<std::string> {
             if (name != "zvit1df-manifest.txt")
                 return bytes;
             // Finds the Card.dbf line by the tab before its name and steps back to the start of
             // its CRC.
             const auto at = bytes.find("\tDB/Card.dbf");
             const auto start = bytes.rfind("file=", at) + 5;
             // Changes the first CRC digit, a 0 becoming 1 and anything else 0, so the manifest
             // disagrees with the CRC the zip keeps.
             bytes[start] = bytes[start] == '0' ? '1' : '0';
             return bytes;
         });
     }},
    {"ManifestLiesAboutATable", ErrorCode::Damaged,
     [](const fs::path& b) {
         // The table is cut short and the manifest tells its new size and CRC: only opening it shows.
         std::string card;
         rewriteZip(b, [&card](const std::string& name, std::string bytes) -> std::optional<std::string> {
             if (name == "DB/Card.dbf") {
                 // Keeps the first 40 bytes of the table, and keeps them in card for the second
                 // pass.
                 card = bytes.substr(0, 40);
                 return card;
             }
             return bytes;
         });
         rewriteZip(b, [&card](const std::string& name, std::string bytes) -> std::optional<std::string> {
             if (name != "zvit1df-manifest.txt")
                 return bytes;
             char line[64];
             // zlib's crc32 seeded with 0 is the CRC-32 that zip uses; the line gets it as eight
             // hex digits with the size of 40.
             std::snprintf(line, sizeof line, "file=%08lx\t%zu\tDB/Card.dbf",
                           crc32(0, reinterpret_cast<const unsigned char*>(card.data()), static_cast<unsigned>(card.size())),
                           card.size());
             const auto at = bytes.find("\tDB/Card.dbf");
             // "file=" plus the old eight CRC digits finds the old Card.dbf line, which is swapped
             // for the new one.
             return replaceLine(bytes, bytes.substr(bytes.rfind("file=", at), 5 + 8), line);
         });
     }},
    {"EntryTheManifestDoesNotName", ErrorCode::Damaged,
     [](const fs::path& b) {
         // Keeps every entry and adds one that the manifest does not list.
         rewriteZip(b, [](const std::string&, std::string bytes) -> std::optional<std::string> { return bytes; },
                    {{"DB/Extra.dbf", "x"}});
     }},
    {"ManifestNamesAPathOutside", ErrorCode::Damaged,
     [](const fs::path& b) {
         rewriteZip(b, [](const std::string& name, std::string bytes) -> std::optional<std::string> {
             if (name != "zvit1df-manifest.txt")
                 return bytes;
             // A manifest line before "end" names a path above the folder, and a zip entry of that
             // name is added.
             return replaceLine(bytes, "end", "file=00000000\t0\t../outside.txt\nend");
         }, {{"../outside.txt", ""}});
     }},
    {"ManifestCutShort", ErrorCode::Damaged,
     [](const fs::path& b) {
         rewriteZip(b, [](const std::string& name, std::string bytes) -> std::optional<std::string> {
             // The manifest keeps only its first half.
             return name == "zvit1df-manifest.txt" ? bytes.substr(0, bytes.size() / 2) : bytes;
         });
     }},
};

// The BackupFolder fixture, run once for each DamageCase.
class DamagedBackup : public BackupFolder, public ::testing::WithParamInterface<DamageCase> {};

TEST_P(DamagedBackup, IsRefusedAndNothingChanges)
{
    const fs::path backup = makeBackup();
    // The clock moves before the folder changes, as in the round-trip test.
    tick();
    changeEverything();
    GetParam().damage(backup);
    // Taken after the damage, so the refusal can be shown to change nothing.
    const FolderBytes before = dataOf(m_root);
    const int backups = backupsThere();

    auto checked = BackupReader::check(backup, m_clock);
    ASSERT_FALSE(checked);
    EXPECT_EQ(checked.error().code, GetParam().code) << checked.error().message;
    // The error message must name the backup's path.
    EXPECT_NE(checked.error().message.find(backup.string()), std::string::npos) << checked.error().message;

    auto refused = BackupRestore(m_root, m_settings, m_clock, m_prompter).run(backup);
    ASSERT_FALSE(refused);
    EXPECT_EQ(refused.error().code, GetParam().code) << refused.error().message;
    EXPECT_TRUE(m_prompter.ok()) << m_prompter.report();  // not even asked
    EXPECT_EQ(dataOf(m_root), before);
    // A refused restore makes no backup of the current data.
    EXPECT_EQ(backupsThere(), backups);
    EXPECT_FALSE(fs::exists(RestoreJournal::workFolder(m_root)));
    EXPECT_FALSE(fs::exists(m_root / "outside.txt"));

    // The catalogue still lists the one damaged backup, marked as failing with a problem text.
    const auto listed = BackupCatalogue::list(backupDir(), m_clock);
    ASSERT_EQ(listed.size(), 1u);
    EXPECT_FALSE(listed[0].passes);
    EXPECT_FALSE(listed[0].problem.empty());
}

// Each instantiated test is named after its case.
INSTANTIATE_TEST_SUITE_P(Cases, DamagedBackup, ::testing::ValuesIn(kDamage),
                         [](const auto& info) { return std::string(info.param.name); });

// Checks the backup in a process whose address space may grow by 1 GB only, where asking
// for more fails, and ends it with 0 when the check refused the backup as cut short.
[[noreturn]] void checkWithAGigabyteMore(const fs::path& backup)
{
    long pages = 0;
    // The first field of /proc/self/statm is the process's total size in pages.
    std::FILE* statm = std::fopen("/proc/self/statm", "r");
    if (!statm || std::fscanf(statm, "%ld", &pages) != 1)
        std::_Exit(2);
    std::fclose(statm);
    // Pages times the page size is the current address space in bytes.
    const rlim_t now = static_cast<rlim_t>(pages) * static_cast<rlim_t>(::sysconf(_SC_PAGESIZE));
    // Both the soft and the hard limit are the current size plus 2^30 bytes.
    const rlimit limit{now + (rlim_t{1} << 30), now + (rlim_t{1} << 30)};
    if (::setrlimit(RLIMIT_AS, &limit) != 0)
        std::_Exit(3);
    // The date and time that the backup's file name holds.
    const FixedClock clock{DateTime{Date{2011, 10, 14}, 10, 0, 0}};
    const auto checked = BackupReader::check(backup, clock);
    // Counts only a Damaged refusal whose message says DB/Card.dbf is shorter.
    const bool refused = !checked && checked.error().code == ErrorCode::Damaged &&
                         checked.error().message.find("DB/Card.dbf коротший") != std::string::npos;
    // _Exit ends the death-test child at once, without running destructors or exit handlers.
    std::_Exit(refused ? 0 : 1);
}

// A backup whose directory and manifest claim a file of nearly 4 GB that holds 1 KB
// (tests/core/damaged-inputs/backup; the backup check's fuzz target reports it as running
// out of memory): refused as damaged without asking the memory for what it claims.
// AddressSanitizer's shadow memory does not live under an address space limit, so its
// builds pass over the test.
TEST(BackupCheck, ASizeClaimedBeyondTheDataIsRefusedWithoutAllocatingIt)
{
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "the address space limit does not hold AddressSanitizer's shadow memory";
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
    GTEST_SKIP() << "the address space limit does not hold AddressSanitizer's shadow memory";
#endif
#endif
    test::TempDir dir;
    // The name follows the code-date-time pattern of backups made by BackupMaker.
    const fs::path backup = dir / "zvit1df-12345678-20111014-100000.zip";
    writeFile(backup, readFile(fs::path(ZVIT_SOURCE_DIR) / "tests" / "core" / "damaged-inputs" / "backup" /
                               "size-beyond-its-data.zip"));
    // EXPECT_EXIT runs the check in a child process, so the limit never reaches the rest of the
    // tests; the empty pattern accepts any output.
    EXPECT_EXIT(checkWithAGigabyteMore(backup), ::testing::ExitedWithCode(0), "");
}

// --- another organisation --------------------------------------------------------------------

TEST_F(BackupFolder, AnotherOrganisationsBackupAsksNamingBothAndNoChangesNothing)
{
    const FolderBytes first = dataOf(m_root);
    const fs::path backup = makeBackup();
    tick();
    // Another code and name in the folder than in the backup.
    setOrganisation("87654321", "Друга");
    const FolderBytes second = dataOf(m_root);
    auto manifest = BackupReader::readManifest(backup);
    ASSERT_TRUE(manifest);
    // The question must name both organisations by code and name.
    const Message question = BackupRestore::question(backup, *manifest, backup_content::readFacts(m_root, m_clock));
    for (const char* named : {"12345678", "87654321", "Перша", "Друга"})
        EXPECT_NE(question.text.find(named), std::string::npos) << named << "\n" << question.text;
    // No is the default for another organisation's backup.
    EXPECT_EQ(question.defaultButton, Button::No);

    m_prompter.expect(question, Button::No);
    auto refused = BackupRestore(m_root, m_settings, m_clock, m_prompter).run(backup);
    ASSERT_FALSE(refused);
    // Answering No cancels, changes nothing and makes no backup of the current data.
    EXPECT_EQ(refused.error().code, ErrorCode::Cancelled);
    EXPECT_EQ(dataOf(m_root), second);
    EXPECT_EQ(backupsThere(), 1);

    m_prompter.expect(question, Button::Yes);
    // Answering Yes to the same question restores the first organisation's data.
    auto restored = BackupRestore(m_root, m_settings, m_clock, m_prompter).run(backup);
    ASSERT_TRUE(restored) << restored.error().message;
    EXPECT_TRUE(m_prompter.ok()) << m_prompter.report();
    EXPECT_EQ(dataOf(m_root), first);
}

// --- rotation --------------------------------------------------------------------------------

TEST_F(BackupFolder, RotationKeepsTheNewestAutomaticOnesAndEveryManualOne)
{
    // Keep 3 automatic backups.
    ASSERT_TRUE(m_settings.writeText(keys::BackupKeep, "3"));
    std::vector<fs::path> automatic, manual;
    // Six automatic backups, with manual ones after rounds 0, 2 and 4: three manual in all, each
    // made after a tick so every name differs.
    for (int i = 0; i < 6; ++i) {
        tick();
        auto made = AutomaticBackup::make(m_root, m_settings, m_clock);
        ASSERT_TRUE(made && *made);
        automatic.push_back(**made);
        if (i % 2 == 0) {
            tick();
            manual.push_back(makeBackup());
        }
    }
    for (std::size_t i = 0; i < automatic.size(); ++i)
        EXPECT_EQ(fs::exists(automatic[i]), i >= automatic.size() - 3) << automatic[i];
    for (const fs::path& m : manual)
        EXPECT_TRUE(fs::exists(m)) << m;
    // Three automatic and every one of the three manual backups.
    EXPECT_EQ(backupsThere(), 3 + 3);

    // Off: none is made.
    ASSERT_TRUE(m_settings.writeBool(keys::AutoBackup, false));
    tick();
    auto none = AutomaticBackup::make(m_root, m_settings, m_clock);
    ASSERT_TRUE(none);
    // Switched off, make succeeds but gives no path.
    EXPECT_FALSE(*none);
    EXPECT_EQ(backupsThere(), 6);
}

TEST_F(BackupFolder, BackupFolderSettingAndTheCloseBackupDueAfterASave)
{
    // Unset, the backup folder is Backup inside the program folder.
    EXPECT_EQ(backup_content::backupFolder(m_settings, m_root), m_root / "Backup");
    ASSERT_TRUE(m_settings.writeText(keys::BackupDir, "Copies"));
    // A relative setting is taken inside the program folder.
    EXPECT_EQ(backup_content::backupFolder(m_settings, m_root), m_root / "Copies");
    ASSERT_TRUE(m_settings.writeText(keys::BackupDir, (m_dir / "elsewhere").string()));
    // An absolute setting is used as it stands.
    EXPECT_EQ(backup_content::backupFolder(m_settings, m_root), m_dir / "elsewhere");

    // Due on close because no backup exists yet.
    EXPECT_TRUE(AutomaticBackup::dueOnClose(m_root, m_settings));  // no backup yet
    auto made = AutomaticBackup::make(m_root, m_settings, m_clock);
    ASSERT_TRUE(made && *made);
    // The automatic backup goes to the folder the setting names.
    EXPECT_EQ((*made)->parent_path(), m_dir / "elsewhere");
    EXPECT_FALSE(AutomaticBackup::dueOnClose(m_root, m_settings));
    // A save afterwards makes the next close back up again.
    fs::last_write_time(m_root / "DB" / "Card.dbf", fs::last_write_time(**made) + std::chrono::seconds(5));
    EXPECT_TRUE(AutomaticBackup::dueOnClose(m_root, m_settings));
    ASSERT_TRUE(m_settings.writeBool(keys::AutoBackup, false));
    // With automatic backups off a close is never due.
    EXPECT_FALSE(AutomaticBackup::dueOnClose(m_root, m_settings));
}

// --- failures and kills during a restore ------------------------------------------------------

// A failure injected at every step of a restore puts the former data back; a kill there
// leaves what the next holder of the lock finishes: the former data before the journal,
// the restored data after it. Never a mix.
TEST_F(BackupFolder, EveryStepOfARestoreFailedOrKilledLeavesFormerOrRestoredData)
{
    // The data as backed up, which a finished restore must give.
    const FolderBytes restoredData = dataOf(m_root);
    const fs::path backup = makeBackup();
    changeEverything();
    const FolderBytes formerData = dataOf(m_root);
    ASSERT_TRUE(m_settings.writeText(keys::BackupKeep, "100"));

    // Each kind is run with the injected step growing from 0 until a round ends without reaching
    // it.
    for (const BackupRestore::Fault kind : {BackupRestore::Fault::Fail, BackupRestore::Fault::Stop}) {
        const char* kindName = kind == BackupRestore::Fault::Fail ? "fail" : "stop";
        int step = 0;
        for (;; ++step) {
            // The former data again, whichever way the last round ended.
            for (const auto& [f, bytes] : formerData)
                writeFile(m_root / f, bytes);
            for (const std::string& f : backup_content::dataFiles(m_root)) {
                if (!formerData.count(f))
                    fs::remove(m_root / f);
            }
            ASSERT_EQ(dataOf(m_root), formerData);
            // A new time for each round's backups.
            tick();

            ScriptedPrompter prompter;
            auto manifest = BackupReader::readManifest(backup);
            prompter.expect(BackupRestore::question(backup, *manifest, backup_content::readFacts(m_root, m_clock)),
                            Button::Yes);
            BackupRestore restore(m_root, m_settings, m_clock, prompter);
            bool injected = false;
            // The restore reports each step's number; only the chosen step gets the fault, and
            // injected records that it was reached.
            restore.setFault([&](int at) {
                injected = injected || at == step;
                return at == step ? kind : BackupRestore::Fault::None;
            });
            auto outcome = restore.run(backup);
            if (outcome) {
                // Only a failure to tidy up after the last move lets the restore succeed.
                EXPECT_EQ(dataOf(m_root), restoredData) << kindName << " at " << step;
                EXPECT_FALSE(fs::exists(RestoreJournal::workFolder(m_root))) << kindName << " at " << step;
                // A success without the fault means the step is past the restore's last, so this
                // kind is done.
                if (!injected)
                    break;
                continue;
            }
            // A failed restore must come from the injected fault.
            ASSERT_TRUE(injected) << outcome.error().message;
            if (kind == BackupRestore::Fault::Fail) {
                // An injected failure must have put the former data back and removed the work
                // folder.
                EXPECT_EQ(dataOf(m_root), formerData) << kindName << " at " << step;
                EXPECT_FALSE(fs::exists(RestoreJournal::workFolder(m_root))) << kindName << " at " << step;
                continue;
            }
            // A stop stands for a kill: whether the journal was written decides which data the
            // recovery must give.
            const bool journalled = fs::exists(RestoreJournal::journalFile(m_root));
            // The next program to take the lock finishes what the killed one left.
            {
                // Taking the shared lock on DB finishes the interrupted restore; the lock is
                // released at the end of the block.
                auto lock = FolderLock::shared(m_root / "DB");
                ASSERT_TRUE(lock) << lock.error().message;
            }
            EXPECT_FALSE(fs::exists(RestoreJournal::workFolder(m_root))) << kindName << " at " << step;
            EXPECT_EQ(dataOf(m_root), journalled ? restoredData : formerData) << kindName << " at " << step;
        }
        // Every file's moves were among the steps.
        EXPECT_GT(step, static_cast<int>(restoredData.size() + 2)) << kindName;
    }
}

// A kill while a failed restore was putting the former data back: the journal says so,
// and the next start goes on back.
TEST_F(BackupFolder, AnInterruptedPutBackGoesOnBack)
{
    const fs::path backup = makeBackup();
    changeEverything();
    const FolderBytes formerData = dataOf(m_root);
    RestoreJournal::Plan plan;
    for (const auto& [f, bytes] : dataOf(m_root))
        plan.out.push_back(f);
    // The check is also given the journal's prepared folder, and its manifest gives the plan's
    // files.
    auto manifest = BackupReader::check(backup, m_clock, RestoreJournal::preparedFolder(m_root));
    ASSERT_TRUE(manifest);
    plan.in.clear();
    plan.out.clear();
    // In: every file the backup holds.
    for (const BackupFile& f : manifest->files)
        plan.in.push_back(f.path);
    // Out: every current data file the backup does not hold.
    for (const auto& [f, bytes] : formerData) {
        if (std::find(plan.in.begin(), plan.in.end(), f) == plan.in.end())
            plan.out.push_back(f);
    }
    // The journal is written before the roll, as a restore does before moving files.
    ASSERT_TRUE(RestoreJournal::write(m_root, plan, RestoreJournal::Direction::Forward));
    int moves = 0;
    // The callback fails on its sixth call, stopping the forward roll after five moves.
    auto stopped = RestoreJournal::roll(m_root, plan, RestoreJournal::Direction::Forward, [&]() -> Status {
        if (++moves > 5)
            return makeError(ErrorCode::Io, "stop");
        return {};
    });
    ASSERT_FALSE(stopped);
    ASSERT_NE(dataOf(m_root), formerData);  // a mix on the disk until finished
    // The journal is rewritten for putting back, as a failed restore would.
    ASSERT_TRUE(RestoreJournal::write(m_root, plan, RestoreJournal::Direction::Back));
    moves = 0;
    (void)RestoreJournal::roll(m_root, plan, RestoreJournal::Direction::Back, [&]() -> Status {
        if (++moves > 2)
            return makeError(ErrorCode::Io, "stop");
        return {};
    });
    // Finishing follows the journal's Back direction, giving the former data and removing the work
    // folder.
    ASSERT_TRUE(RestoreJournal::finishInterrupted(m_root));
    EXPECT_EQ(dataOf(m_root), formerData);
    EXPECT_FALSE(fs::exists(RestoreJournal::workFolder(m_root)));
}

}  // namespace
}  // namespace zvit
