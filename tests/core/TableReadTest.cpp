// Reading a rows table straight out of the archive into memory, the visible-record list,
// and the CSV the command line prints the rows as.
#include "ArchiveFixture.h"
#include "app/Settings.h"
#include "common/ScriptedPrompter.h"
#include "documents/RowsFiles.h"
#include "store/Database.h"
#include "store/DbfCursor.h"
#include "store/TableCsv.h"

#include <gtest/gtest.h>

#include <sstream>

namespace zvit::test {
namespace {

// The table every test here writes has one field of each kind the CSV code formats, with S_NAR as
// a numeric of two decimals. writeTable never sets SHARED, so it stays blank and comes out as an
// empty CSV column.
const std::vector<DbfFieldSpec> kFields = {
    {"NP", FieldKind::Numeric, 5},       {"TIN", FieldKind::Character, 10}, {"S_NAR", FieldKind::Numeric, 12, 2},
    {"D_PRIYN", FieldKind::Date, 8},     {"SHARED", FieldKind::Logical, 1}, {"NAME", FieldKind::Character, 30},
};

class TableReadTest : public ArchiveFixture {
protected:
    // A rows table of `count` rows in the folder, every third deleted; gives its bytes.
    std::string writeTable(const std::string& name, int count)
    {
        const fs::path file = m_dir / name;
        // EXPECT rather than ASSERT, here and below: gtest's ASSERT macros return from the
        // function, which a function returning a string cannot do.
        EXPECT_TRUE(DbfTable::create(file, kFields).ok());
        {
            // This sits in its own scope so the cursor and its Database are destroyed before
            // readFile takes the file's bytes.
            Database db{m_clock};
            auto c = DbfCursor::open(db, m_dir, name);
            EXPECT_TRUE(c.ok());
            for (int i = 1; i <= count; ++i) {
                c->append();
                c->setInteger("NP", i);
                // For i = 1 this gives TIN 1000000001 and S_NAR 1234 at two decimals, that is
                // 12.34. D_PRIYN is 2011-02-02 (month 1 + 1 % 12, day 1 + 1 % 28), matching the
                // first CSV row expected below.
                c->setText("TIN", std::to_string(1000000000 + i));
                c->setScaled("S_NAR", i * 1234, 2);
                c->setDate("D_PRIYN", Date{2011, 1 + i % 12, 1 + i % 28});
                // Odd rows get a Cyrillic name and even rows a comma and quotes, so CSV quoting
                // gets exercised.
                c->setText("NAME", i % 2 ? "Петренко Їжак" : "Smith, \"J\"");
                EXPECT_TRUE(c->post().ok());
            }
            // Deletes records 3, 6, 9 and so on once all are posted: with 700 rows that is 233,
            // leaving 467 visible. Record numbers equal i because the rows were appended in order.
            for (int i = 3; i <= count; i += 3) {
                EXPECT_TRUE(c->moveToRecNo(static_cast<std::uint32_t>(i)));
                EXPECT_TRUE(c->deleteRecord().ok());
            }
        }
        return readFile(file);
    }

    std::vector<long long> visibleNp(DbfCursor& c)
    {
        std::vector<long long> seen;
        // Walks the cursor from first to eof, so deleted and filtered-out records never reach the
        // list.
        for (c.first(); !c.eof(); c.next())
            seen.push_back(c.integer("NP"));
        return seen;
    }
};

TEST_F(TableReadTest, TableReadFromTheArchiveHoldsWhatTheFileHolds)
{
    const std::string bytes = writeTable("5.dbf", 700);
    Archive archive(archivePath(), m_clock);
    ASSERT_TRUE(archive.add(m_dir / "5.dbf", "5.dbf", 1).ok());
    // The loose file is removed, so whatever readTable returns can only come from the archive.
    fs::remove(m_dir / "5.dbf");

    ArchiveEntry entry;
    // Asked for as "5.DBF" but stored as "5.dbf": the lookup ignores case, and the entry reports
    // the stored name.
    auto table = archive.readTable("5.DBF", m_clock, &entry);
    ASSERT_TRUE(table.ok()) << table.error().message;
    EXPECT_EQ(entry.name, "5.dbf");
    EXPECT_EQ((*table)->fileName(), "5.dbf");
    EXPECT_EQ((*table)->fileImage(), bytes);
    EXPECT_FALSE(fs::exists(m_dir / "5.dbf"));  // nothing taken out on the way
    DbfCursor rows(std::shared_ptr<DbfTable>(std::move(*table)));
    // recordCount counts visible records only: 700 less the 233 deleted.
    EXPECT_EQ(rows.recordCount(), 700 - 700 / 3);
}

TEST_F(TableReadTest, EntriesThatAreNoWholeTableAreRefused)
{
    // The 40-row table's bytes are cut into a short body, a bare 40-byte start and nothing at all,
    // each expected as Damaged. Words that are no table at all are expected as Unsupported.
    const std::string table = writeTable("t.dbf", 40);
    const struct {
        const char* entry;
        std::string bytes;
        ErrorCode code;
    } cases[] = {
        {"text.dbf", "not a table at all, only some words", ErrorCode::Unsupported},
        {"cut.dbf", table.substr(0, table.size() - 100), ErrorCode::Damaged},
        {"header.dbf", table.substr(0, 40), ErrorCode::Damaged},
        {"empty.dbf", "", ErrorCode::Damaged},
    };
    Archive archive(archivePath(), m_clock);
    for (const auto& c : cases)
        ASSERT_TRUE(archive.add(writeFile(c.entry, c.bytes), c.entry, 6).ok());
    for (const auto& c : cases) {
        const auto read = archive.readTable(c.entry, m_clock);
        ASSERT_FALSE(read.ok()) << c.entry;
        EXPECT_EQ(read.error().code, c.code) << c.entry << ": " << read.error().message;
    }
    // A name that was never added gives NotFound, not Damaged.
    const auto missing = archive.readTable("9.dbf", m_clock);
    ASSERT_FALSE(missing.ok());
    EXPECT_EQ(missing.error().code, ErrorCode::NotFound);
}

TEST_F(TableReadTest, CorruptedEntryDataIsDamagedNotATable)
{
    // 3000 rows make the entry large enough that the middle of the archive file lies inside its
    // data.
    writeTable("3.dbf", 3000);
    Archive archive(archivePath(), m_clock);
    ASSERT_TRUE(archive.add(m_dir / "3.dbf", "3.dbf", 6).ok());
    std::string bytes = readFile(archivePath());
    // Flips 16 bytes there with XOR 0x5A and rewrites the archive at the same length. The Archive
    // object opened before the change must still report Damaged.
    for (std::size_t i = 0; i < 16; ++i)
        bytes[bytes.size() / 2 + i] ^= 0x5A;
    std::ofstream(archivePath(), std::ios::binary | std::ios::trunc) << bytes;
    const auto read = archive.readTable("3.dbf", m_clock);
    ASSERT_FALSE(read.ok());
    EXPECT_EQ(read.error().code, ErrorCode::Damaged) << read.error().message;
}

TEST_F(TableReadTest, RowsFilesReadTheCurrentEntryWithoutALooseFile)
{
    writeTable("4.dbf", 30);
    Settings settings{m_dir / "Params.ini"};
    ScriptedPrompter prompter;
    RowsFiles files(m_dir, settings, m_clock, prompter);
    // Storing with true leaves no loose 4.dbf, which the next line checks.
    ASSERT_TRUE(files.StoreRowsFile(4, true).ok());
    ASSERT_FALSE(fs::exists(m_dir / "4.dbf"));

    auto table = files.readRows(4);
    ASSERT_TRUE(table.ok()) << table.error().message;
    // physicalCount includes the 10 deleted rows, unlike recordCount.
    EXPECT_EQ((*table)->physicalCount(), 30u);
    EXPECT_FALSE(fs::exists(m_dir / "4.dbf"));

    const auto missing = files.readRows(8);
    ASSERT_FALSE(missing.ok());
    EXPECT_EQ(missing.error().code, ErrorCode::NotFound);
    EXPECT_EQ(missing.error().message, "Не знайдено файл DB\\8.dbf, що містить дані документа");
    EXPECT_TRUE(prompter.ok()) << prompter.report();
}

TEST_F(TableReadTest, VisibleRecordsFollowDeletionsAppendsAndTheFilter)
{
    writeTable("v.dbf", 7);  // 3 and 6 deleted
    Database db{m_clock};
    auto c = DbfCursor::open(db, m_dir, "v.dbf");
    ASSERT_TRUE(c.ok());
    // Records 3 and 6 are deleted, so five of the seven remain.
    EXPECT_EQ(visibleNp(*c), (std::vector<long long>{1, 2, 4, 5, 7}));
    // Appended after the list was made: the new ones join it at their place.
    c->append();
    c->setInteger("NP", 8);
    ASSERT_TRUE(c->post().ok());
    // The appended record counts at once: five visible plus one.
    EXPECT_EQ(c->recordCount(), 6);
    EXPECT_EQ(visibleNp(*c), (std::vector<long long>{1, 2, 4, 5, 7, 8}));
    ASSERT_TRUE(c->setFilter(DbfFilter::parse("NP>=5").value()).ok());
    ASSERT_TRUE(c->setFiltered(true).ok());
    // With the filter NP>=5 on, only 5, 7 and 8 are left; turning it off restores the unfiltered
    // list.
    EXPECT_EQ(visibleNp(*c), (std::vector<long long>{5, 7, 8}));
    ASSERT_TRUE(c->setFiltered(false).ok());
    // A table with nothing deleted lists every record.
    ASSERT_TRUE(c->moveToRecNo(1));
    ASSERT_TRUE(c->deleteRecord().ok());
    // Deleting record 1 drops it from the list. recNoAt maps a visible position to its record
    // number: position 0 to 2, position 4 to 8.
    EXPECT_EQ(visibleNp(*c), (std::vector<long long>{2, 4, 5, 7, 8}));
    EXPECT_EQ(c->recNoAt(0), 2u);
    EXPECT_EQ(c->recNoAt(4), 8u);
}

TEST(TableCsv, ValuesAreWhatTheGridShowsQuotedWhereNeeded)
{
    const struct {
        FieldKind kind;
        int length, decimals;
        std::string stored;  // Windows-1251
        std::string csv;     // UTF-8
    } cases[] = {
        {FieldKind::Character, 10, 0, "ABC       ", "ABC"},
        {FieldKind::Character, 10, 0, "\xCF\xE5\xF2\xF0\xEE \xAF\xE6   ", "Петро Їж"},
        {FieldKind::Character, 10, 0, "a,b       ", "\"a,b\""},
        {FieldKind::Character, 10, 0, "say \"hi\"  ", "\"say \"\"hi\"\"\""},
        {FieldKind::Character, 10, 0, "          ", ""},
        {FieldKind::Numeric, 12, 2, "     1234.50", "1234.50"},
        {FieldKind::Numeric, 12, 2, "    -0.05   ", "-0.05"},
        {FieldKind::Numeric, 5, 0, "     ", ""},
        {FieldKind::Date, 8, 0, "20110407", "07.04.2011"},
        {FieldKind::Date, 8, 0, "        ", ""},
        {FieldKind::Logical, 1, 0, "T", "T"},
        {FieldKind::Logical, 1, 0, "n", "F"},
        {FieldKind::Logical, 1, 0, "?", ""},
    };
    // Each case is formatted as the grid would show it. Blanks are trimmed, Windows-1251 becomes
    // UTF-8 and YYYYMMDD dates become DD.MM.YYYY. Logical T or n become T or F, and blank or
    // unknown values become nothing.
    for (const auto& c : cases) {
        DbfField field;
        field.name = "F";
        field.kind = c.kind;
        field.length = c.length;
        field.decimals = c.decimals;
        field.offset = 0;
        // The output starts with "x," so the check shows that appendCsvValue appends to what is
        // already there.
        std::string out = "x,";
        appendCsvValue(out, field, c.stored);
        EXPECT_EQ(out, "x," + c.csv) << "[" << c.stored << "]";
        // The same text as the record's own display, before quoting.
        const std::vector<DbfField> fields{field};
        const RecordView view(&fields, c.stored);
        // Quoted values are compared only as CSV, because the record's own display has no quotes.
        if (c.csv.empty() || c.csv[0] != '"') {
            EXPECT_EQ(view.display(0), c.csv) << "[" << c.stored << "]";
        }
    }
}

TEST_F(TableReadTest, CsvOfATableListsTheNamesThenEveryVisibleRow)
{
    writeTable("c.dbf", 4);  // 3 deleted
    Database db{m_clock};
    auto c = DbfCursor::open(db, m_dir, "c.dbf", {false, true});
    ASSERT_TRUE(c.ok());
    std::ostringstream out;
    writeTableCsv(*c, out);
    // The header is the field names in table order. Record 3 is deleted and skipped, and the blank
    // SHARED logical gives an empty column.
    EXPECT_EQ(out.str(), "NP,TIN,S_NAR,D_PRIYN,SHARED,NAME\n"
                         "1,1000000001,12.34,02.02.2011,,Петренко Їжак\n"
                         "2,1000000002,24.68,03.03.2011,,\"Smith, \"\"J\"\"\"\n"
                         "4,1000000004,49.36,05.05.2011,,\"Smith, \"\"J\"\"\"\n");
}

}  // namespace
}  // namespace zvit::test
