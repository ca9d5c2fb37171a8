/*
 * Tests the document registry: document and portion numbering, creation of documents in portions
 * of persons, copying, confirmed deletion (including a kill at each step), stored versions,
 * properties and the quarter column sort. Each document is a Card.dbf record keyed by DOCID, and
 * its rows are stored in an archive entry named after that number. ExtractRowsFile puts a loose
 * copy of the entry in the data folder, and storedRows reads that copy and removes it again. The
 * fixture copies the shipped tables, adds an inspection with CODE 5, writes an organisation and
 * reads the OrganisationSnapshot that create and copy take. Refusal tests compare the registry and
 * archive bytes before and after.
 */
#include "documents/DocumentRegistry.h"
#include "OrganisationRecord.h"
#include "app/SettingKeys.h"
#include "app/Settings.h"
#include "common/Clock.h"
#include "common/CodePage.h"
#include "common/KillPoints.h"
#include "common/ScriptedPrompter.h"
#include "documents/RegistryCard.h"
#include "documents/RowsFiles.h"
#include "editing/ColumnSort.h"
#include "store/Archive.h"
#include "store/DbfCursor.h"
#include "support/FileBytes.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <vector>

namespace zvit {
namespace {

// The NUM field holds a tax number, while series and number make up a passport. Persons with
// shared set to 0 are left out of created documents, as the marked-persons test shows.
struct Person {
    std::string num;
    std::string series;
    std::string number;
    int shared = 1;
};

// A data folder made of the shipped tables, an organisation with its inspection, and the
// registry's operations over it.
class DocumentRegistryTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        for (const char* t : {"Card.dbf", "EmptyDoc.dbf", "Org.dbf", "PhysPersons.dbf", "HBTaxInsp.dbf"})
            ASSERT_TRUE(copyFileReplacing(fs::path(ZVIT_SHARE_DIR) / "DB" / t, dir / t).ok());
        card = open("Card.dbf");
        persons = open("PhysPersons.dbf");
        // The inspection's C_STI and NAME are what new records carry as FIRM_DPAED and FIRM_DPANM.
        DbfCursor insp = open("HBTaxInsp.dbf");
        insp.append();
        insp.setInteger("CODE", 5);
        insp.setText("NUM", "2650");
        insp.setText("C_STI", "265");
        insp.setText("NAME", "ДПІ у Печерському районі");
        ASSERT_TRUE(insp.post().ok());
        setOrganisation(1, "11111111", "22222222");
    }

    // On failure this records a non-fatal failure and returns an empty cursor, so the test goes on
    // and fails at its first use.
    DbfCursor open(const char* file)
    {
        auto cursor = DbfCursor::open(db, dir.path(), file);
        EXPECT_TRUE(cursor.ok()) << (cursor.ok() ? "" : cursor.error().message);
        return cursor.ok() ? std::move(*cursor) : DbfCursor();
    }

    void setOrganisation(int jur, const std::string& leadTin, const std::string& chiefTin)
    {
        DbfCursor org = open("Org.dbf");
        test::OrganisationPeople people;
        people.jur = jur;
        people.leadTin = leadTin;
        people.chiefTin = chiefTin;
        test::writeOrganisation(org, people);
        // writeOrganisation may assert. A fatal failure there must stop before a snapshot of a
        // half-written organisation is read.
        if (HasFatalFailure())
            return;
        DbfCursor orgDs, inspDs;
        // The snapshot is what create and copy receive, so it has to be read again after each
        // organisation change.
        auto snapshot = OrganisationSnapshot::read(db, dir.path(), orgDs, inspDs);
        ASSERT_TRUE(snapshot.ok()) << snapshot.error().message;
        org_ = *snapshot;
    }

    void addPersons(const std::vector<Person>& list)
    {
        // The appends are grouped in one bulk write. endBulk must succeed for them to reach the
        // table.
        persons.table().beginBulk();
        for (const Person& p : list) {
            persons.append();
            persons.setText("NUM", p.num);
            persons.setText("SERDOC", p.series);
            persons.setText("NUMDOC", p.number);
            persons.setInteger("SHARED", p.shared);
            ASSERT_TRUE(persons.post().ok());
        }
        ASSERT_TRUE(persons.table().endBulk().ok());
    }

    // Persons by tax number, numbered from `from`.
    static std::vector<Person> taxPayers(int count, int from = 1)
    {
        std::vector<Person> list;
        for (int i = 0; i < count; ++i)
            list.push_back(Person{std::to_string(1000000000 + from + i), "", "", 1});
        return list;
    }

    void addCard(int docId, int year, int quarter, int docNp)
    {
        card.append();
        card.setInteger("DOCID", docId);
        card.setInteger("CARDYEAR", year);
        card.setInteger("PERIOD", quarter);
        card.setInteger("DOCNP", docNp);
        ASSERT_TRUE(card.post().ok());
    }

    std::vector<int> create(const PeriodChoice& period)
    {
        auto created = registry.create(card, persons, org_, period);
        EXPECT_TRUE(created.ok()) << (created.ok() ? "" : created.error().message);
        return created.ok() ? *created : std::vector<int>();
    }

    bool locateCard(int docId) { return card.locate("DOCID", FieldValue(static_cast<long long>(docId))); }

    // The defaulted equality lets whole stored rows be compared, for example a copy's rows against
    // its source's.
    struct Row {
        long long cardId, np, period, rik, oznDox;
        std::string kod, tin;
        bool operator==(const Row&) const = default;
    };

    // The rows of a document as the archive holds them; the loose file is removed again.
    std::vector<Row> storedRows(int docId)
    {
        std::vector<Row> rows;
        // A loose rows file found here means the operation under test left one behind, so every
        // storedRows call also checks that.
        EXPECT_FALSE(fs::exists(files.rowsFile(docId))) << docId;
        EXPECT_TRUE(files.ExtractRowsFile(docId).ok());
        {
            DbfCursor cursor = open((std::to_string(docId) + ".dbf").c_str());
            for (cursor.first(); !cursor.eof(); cursor.next())
                rows.push_back(Row{cursor.integer("CARDID"), cursor.integer("NP"), cursor.integer("PERIOD"),
                                   cursor.integer("RIK"), cursor.integer("OZN_DOX"), cursor.text("KOD"),
                                   cursor.text("TIN")});
        }
        fs::remove(files.rowsFile(docId));
        return rows;
    }

    std::set<std::string> entries()
    {
        std::set<std::string> names;
        const auto listed = registry.archive().list();
        EXPECT_TRUE(listed.ok());
        if (listed.ok())
            for (const auto& e : *listed)
                names.insert(e.name);
        return names;
    }

    std::vector<std::string> looseRowsFiles()
    {
        std::vector<std::string> loose;
        for (const auto& item : fs::directory_iterator(dir.path())) {
            const std::string name = item.path().filename().string();
            // Rows files are named by document number, so a leading digit tells them from the
            // shipped tables: "12.dbf" counts, "Card.dbf" does not.
            if (name.front() >= '0' && name.front() <= '9' && item.path().extension() == ".dbf")
                loose.push_back(name);
        }
        return loose;
    }

    test::TempDir dir;
    FixedClock clock{DateTime{Date{2011, 4, 14}, 9, 30, 0}};
    Database db{clock};
    Settings settings{dir / "Params.ini"};
    ScriptedPrompter prompter;
    RowsFiles files{dir.path(), settings, clock, prompter};
    // The registry and the rows files share the database, settings, clock and scripted prompter. A
    // test that expects a question must script its answer before the call.
    DocumentRegistry registry{db, files, settings, clock, prompter};
    DbfCursor card;
    DbfCursor persons;
    OrganisationSnapshot org_;
};

TEST_F(DocumentRegistryTest, NextNumbersCountEveryYearOfTheQuarter)
{
    // The next DOCID is one above the highest in the whole registry. The next portion is one above
    // the highest of the chosen quarter, counted over every year.
    struct Case {
        std::vector<std::array<int, 4>> cards;  // DOCID, year, quarter, portion
        int quarter;
        DocumentNumbers expected;
    };
    const Case cases[] = {
        {{}, 1, {1, 1}},
        {{{1, 2009, 1, 1}, {2, 2009, 1, 2}}, 1, {3, 3}},
        {{{7, 2009, 1, 1}, {3, 2010, 1, 2}, {5, 2011, 2, 1}}, 1, {8, 3}},
        {{{7, 2009, 1, 1}, {3, 2010, 1, 2}, {5, 2011, 2, 1}}, 3, {8, 1}},
        {{{1, 2011, 2, 4}, {2, 2011, 2, 1}}, 2, {3, 5}},
    };
    for (const Case& c : cases) {
        ASSERT_TRUE(card.setFiltered(false).ok());
        // deleteRecord moves the cursor on, so the loop has no next(). Filtering is switched off
        // first so that every record goes.
        for (card.first(); !card.eof();)
            ASSERT_TRUE(card.deleteRecord().ok());
        for (const auto& [docId, year, quarter, portion] : c.cards)
            addCard(docId, year, quarter, portion);
        // A tree filter on another quarter hides nothing from the numbers, and goes.
        ASSERT_TRUE(card.setFilter(DbfFilter().where("PERIOD", CompareOp::Equal, 3LL)).ok());
        ASSERT_TRUE(card.setFiltered(true).ok());
        // The third case, for instance: DOCIDs 7, 3 and 5 give 8, and quarter 1 holds portions 1
        // (2009) and 2 (2010), giving 3.
        const auto numbers = nextDocumentNumbers(card, c.quarter);
        ASSERT_TRUE(numbers.ok());
        EXPECT_EQ(*numbers, c.expected) << "quarter " << c.quarter << " after " << c.cards.size() << " documents";
        EXPECT_FALSE(card.filtered());
        EXPECT_TRUE(card.filter().empty());
    }
}

TEST_F(DocumentRegistryTest, FirstDocumentIsOneOneAndItsRowsFileIsTheTemplateStored)
{
    // The third flag asks for persons to be filled in. Without it the one document gets the empty
    // template as its rows.
    EXPECT_EQ(create(PeriodChoice{2011, 2, false, false}), std::vector<int>{1});
    ASSERT_TRUE(locateCard(1));
    EXPECT_EQ(card.integer("DOCNP"), 1);
    EXPECT_EQ(entries(), std::set<std::string>{"1.dbf"});
    EXPECT_TRUE(looseRowsFiles().empty());
    ASSERT_TRUE(files.ExtractRowsFile(1).ok());
    // The stored entry is the EmptyDoc.dbf template byte for byte.
    EXPECT_EQ(test::readFile(files.rowsFile(1)), test::readFile(dir / "EmptyDoc.dbf"));
    EXPECT_TRUE(prompter.ok()) << prompter.report();
}

TEST_F(DocumentRegistryTest, DeletedHighestNumberComesBack)
{
    create(PeriodChoice{2011, 1, false, false});
    create(PeriodChoice{2011, 1, false, false});
    ASSERT_TRUE(locateCard(2));
    prompter.expect(DocumentRegistry::deleteQuestion(), Button::Yes);
    ASSERT_TRUE(registry.remove(card).ok());
    // Numbers come only from the records that remain, so the deleted number 2 is used again.
    EXPECT_EQ(create(PeriodChoice{2011, 1, false, false}), std::vector<int>{2});
}

TEST_F(DocumentRegistryTest, NewRecordTakesThePeriodAndTheOrganisation)
{
    struct Case {
        int jur;
        std::string chiefTin;  // the head's is 11111111
        std::vector<std::pair<const char*, std::string>> fields;
    };
    // These fields are the same for every organisation case. PERDATE for quarter 4 of 2011 is
    // 01.12.2011, and the header boxes start empty.
    const std::vector<std::pair<const char*, std::string>> common = {
        {"DOCID", "1"},
        {"DOCNP", "1"},
        {"PERIOD", "4"},
        {"CARDYEAR", "2011"},
        {"REP_PERNM", "4 Квартал 2011"},
        {"PERDATE", "01.12.2011"},
        {"CRTDATE", "14.04.2011"},
        {"MODDATE", "14.04.2011"},
        {"COMMENT", "Форма 1ДФ"},
        {"STATUS", "Звітний"},
        {"IS_DEL", "0"},
        {"EDRPOU", "12345678"},
        {"FIRM_NM", "ТОВ «Ґрунт»"},
        {"FIRM_DPAED", "265"},
        {"FIRM_DPANM", "ДПІ у Печерському районі"},
        {"WORKSH", ""},
        {"N5", ""},
        {"KA", ""},
        {"N9", ""},
    };
    // With JUR 1 the head fills the RUK fields and N1 is marked. With JUR 0 the head goes to the
    // FIZ fields and N2 is marked. When the chief accountant's tax number equals the head's, the
    // GB fields stay empty.
    const Case cases[] = {
        {1,
         "22222222",
         {{"N1", "X"},
          {"N2", ""},
          {"RUKINN", "11111111"},
          {"RUKFIO", "Їжак І.І."},
          {"RUKTEL", "111-11-11"},
          {"GBINN", "22222222"},
          {"GBFIO", "Єрмак Є.Є."},
          {"GBTEL", "222-22-22"},
          {"FIZINN", ""},
          {"FIZFIO", ""},
          {"FIZTEL", ""}}},
        {0,
         "22222222",
         {{"N1", ""},
          {"N2", "X"},
          {"RUKINN", ""},
          {"RUKFIO", ""},
          {"RUKTEL", ""},
          {"GBINN", "22222222"},
          {"GBFIO", "Єрмак Є.Є."},
          {"GBTEL", "222-22-22"},
          {"FIZINN", ""},
          {"FIZFIO", "Їжак І.І."},
          {"FIZTEL", "111-11-11"}}},
        {0,
         "11111111",
         {{"N1", ""},
          {"N2", "X"},
          {"RUKINN", ""},
          {"RUKFIO", ""},
          {"GBINN", ""},
          {"GBFIO", ""},
          {"GBTEL", ""},
          {"FIZFIO", "Їжак І.І."},
          {"FIZTEL", "111-11-11"}}},
    };
    for (const Case& c : cases) {
        for (card.first(); !card.eof();)
            ASSERT_TRUE(card.deleteRecord().ok());
        setOrganisation(c.jur, "11111111", c.chiefTin);
        create(PeriodChoice{2011, 4, false, false});
        ASSERT_TRUE(locateCard(1));
        for (const auto& fieldsOf : {common, c.fields})
            for (const auto& [field, value] : fieldsOf)
                EXPECT_EQ(card.text(field), value) << field << " (JUR " << c.jur << ", chief " << c.chiefTin << ")";
        // The stored entry is removed so that the next case's document 1 is created from nothing.
        ASSERT_TRUE(registry.files().RemoveRowsFile(1).ok());
    }
}

TEST_F(DocumentRegistryTest, PortionsOfAThousand)
{
    // With the default portion size, 2500 persons make three documents: 1000, 1000 and 500 rows.
    addPersons(taxPayers(2500));
    EXPECT_EQ(create(PeriodChoice{2011, 3, true, false}), (std::vector<int>{1, 2, 3}));
    const std::size_t expectedCounts[] = {1000, 1000, 500};
    int firstPerson = 1;
    for (int docId = 1; docId <= 3; ++docId) {
        ASSERT_TRUE(locateCard(docId));
        EXPECT_EQ(card.integer("DOCNP"), docId);
        const auto rows = storedRows(docId);
        ASSERT_EQ(rows.size(), expectedCounts[docId - 1]) << docId;
        for (std::size_t i = 0; i < rows.size(); ++i) {
            // Each row carries its document's DOCID, a row number from 1, the quarter, the year,
            // OZN_DOX 101 and the organisation's code. The tax numbers go on from one document
            // into the next.
            const Row expected{docId,
                               static_cast<long long>(i + 1),
                               3,
                               2011,
                               101,
                               "12345678",
                               std::to_string(1000000000 + firstPerson + static_cast<int>(i))};
            ASSERT_EQ(rows[i], expected) << "document " << docId << " row " << i;
        }
        firstPerson += static_cast<int>(rows.size());
    }
    EXPECT_EQ(entries(), (std::set<std::string>{"1.dbf", "2.dbf", "3.dbf"}));
    EXPECT_TRUE(looseRowsFiles().empty());
    // One progress run covers all 2500 persons across the three documents and is closed at the
    // end.
    EXPECT_EQ(prompter.progressLog(), std::vector<std::string>{"Внесення даних співробітників.../2500"});
    EXPECT_FALSE(prompter.progressOpen());
}

TEST_F(DocumentRegistryTest, PortionBoundaries)
{
    struct Case {
        int qualifying;
        int trailing;  // persons after them that do not qualify
        const char* portionSize;
        std::vector<std::size_t> rowCounts;
    };
    // With portion size "3", 7 qualifying persons give 3, 3 and 1 rows. With 6 followed by 2 that
    // do not qualify, a third document with no rows is made. "0" and "-5" both mean no limit.
    const Case cases[] = {
        {3, 1, "3", {3, 0}},  // the walk goes on after a full portion: a further, empty document
        {3, 0, "3", {3}},    {7, 0, "3", {3, 3, 1}}, {6, 2, "3", {3, 3, 0}}, {4, 1, "0", {4}},  // no limit
        {4, 0, "-5", {4}},
    };
    for (const Case& c : cases) {
        for (card.first(); !card.eof();)
            ASSERT_TRUE(card.deleteRecord().ok());
        for (persons.first(); !persons.eof();)
            ASSERT_TRUE(persons.deleteRecord().ok());
        ASSERT_TRUE(settings.writeText(keys::PortionSize, c.portionSize).ok());
        addPersons(taxPayers(c.qualifying));
        // Passport-only persons do not qualify when documents are made by tax number.
        addPersons(std::vector<Person>(static_cast<std::size_t>(c.trailing), Person{"", "АБ", "123456", 1}));
        const auto ids = create(PeriodChoice{2011, 1, true, false});
        std::vector<std::size_t> counts;
        for (int id : ids) {
            counts.push_back(storedRows(id).size());
            // The stored entry is removed so that the next case starts from an empty archive.
            ASSERT_TRUE(registry.files().RemoveRowsFile(id).ok());
        }
        EXPECT_EQ(counts, c.rowCounts) << c.qualifying << " + " << c.trailing << " by " << c.portionSize;
    }
}

TEST_F(DocumentRegistryTest, PersonsByTaxNumberOrByPassportAndOnlyMarkedOnes)
{
    // The last person has both a tax number and a passport. By passport it is not taken, so a tax
    // number rules the person out of that walk.
    addPersons({{"1111111111", "", "", 1},
                {"", "АБ", "123456", 1},
                {"2222222222", "", "", 0},
                {"", "ВГ", "654321", 0},
                {"3333333333", "ҐЄ", "000001", 1}});
    struct Case {
        bool byPassport;
        const char* isDel;
        std::vector<std::string> tins;
    };
    const Case cases[] = {
        {false, "0", {"1111111111", "3333333333"}},
        {true, "1", {"АБ123456"}},
    };
    // IS_DEL records the choice: "1" for passport identification and "0" for tax numbers. A
    // passport row's TIN joins the series and the number, as in "АБ123456".
    for (const Case& c : cases) {
        const auto ids = create(PeriodChoice{2012, 2, true, c.byPassport});
        ASSERT_EQ(ids.size(), 1u);
        ASSERT_TRUE(locateCard(ids[0]));
        EXPECT_EQ(card.text("IS_DEL"), c.isDel);
        std::vector<std::string> tins;
        for (const Row& row : storedRows(ids[0])) {
            tins.push_back(row.tin);
            EXPECT_EQ(row.period, 2);
            EXPECT_EQ(row.rik, 2012);
        }
        EXPECT_EQ(tins, c.tins) << (c.byPassport ? "by passport" : "by tax number");
    }
}

TEST_F(DocumentRegistryTest, CopyKeepsTheRowsAsTheyAre)
{
    setOrganisation(0, "11111111", "22222222");
    addPersons(taxPayers(2));
    create(PeriodChoice{2011, 1, true, false});
    // This raises the next DOCID to 3, and its quarter-3 portion in 2010 makes the copy into
    // quarter 3 of 2012 portion 2.
    addCard(2, 2010, 3, 1);
    ASSERT_TRUE(locateCard(1));
    ASSERT_TRUE(card.edit().ok());
    card.setText("COMMENT", "Друга форма");
    card.setText("STATUS", "Уточнюючий");
    ASSERT_TRUE(card.post().ok());
    const auto sourceRows = storedRows(1);

    ASSERT_TRUE(locateCard(1));
    // The copy takes the new period and the organisation's current people, but keeps the source's
    // comment, status and rows.
    const auto copied = registry.copy(card, org_, 2012, 3);
    ASSERT_TRUE(copied.ok()) << copied.error().message;
    EXPECT_EQ(*copied, 3);
    ASSERT_TRUE(locateCard(3));
    EXPECT_EQ(card.integer("DOCNP"), 2);
    EXPECT_EQ(card.integer("PERIOD"), 3);
    EXPECT_EQ(card.integer("CARDYEAR"), 2012);
    EXPECT_EQ(card.text("REP_PERNM"), "3 Квартал 2012");
    EXPECT_EQ(card.text("COMMENT"), "Друга форма");
    EXPECT_EQ(card.text("STATUS"), "Уточнюючий");
    EXPECT_EQ(card.text("IS_DEL"), "0");
    // An individual's copy names the head in RUKFIO and RUKTEL only.
    EXPECT_EQ(card.text("RUKFIO"), "Їжак І.І.");
    EXPECT_EQ(card.text("RUKTEL"), "111-11-11");
    for (const char* empty : {"RUKINN", "FIZFIO", "FIZTEL", "GBINN", "GBFIO"})
        EXPECT_EQ(card.text(empty), "") << empty;

    EXPECT_TRUE(looseRowsFiles().empty());
    EXPECT_EQ(storedRows(3), sourceRows);  // CARDID 1, PERIOD 1 and RIK 2011 stay
    EXPECT_EQ(storedRows(1), sourceRows);
    EXPECT_TRUE(prompter.ok()) << prompter.report();
}

TEST_F(DocumentRegistryTest, CopyOfADocumentNeverStoredMakesNothing)
{
    addCard(4, 2011, 1, 1);
    // Flushing puts the posted record on disk, so that the byte comparison sees it.
    ASSERT_TRUE(card.table().flush().ok());
    const std::string registryBefore = test::readFile(dir / "Card.dbf");
    ASSERT_TRUE(locateCard(4));
    const auto copied = registry.copy(card, org_, 2011, 2);
    ASSERT_FALSE(copied.ok());
    EXPECT_EQ(copied.error().code, ErrorCode::NotFound);
    EXPECT_EQ(copied.error().message,
              "Не знайдено файл " + displayPath(files.rowsFile(4)) + ", що містить дані документа");
    // No record without rows, and so no portion number used up.
    EXPECT_FALSE(locateCard(5));
    EXPECT_EQ(test::readFile(dir / "Card.dbf"), registryBefore);
    EXPECT_TRUE(entries().empty());
    EXPECT_TRUE(looseRowsFiles().empty());
}

TEST_F(DocumentRegistryTest, FailedCreationsAndCopiesLeaveTheRegistryAndTheArchiveByteForByte)
{
    create(PeriodChoice{2011, 1, false, false});
    addPersons(taxPayers(3));
    // Portion 99 is the last a registry record can hold: the second portion's record cannot
    // be written after the first one's was.
    addCard(7, 2010, 2, 98);
    ASSERT_TRUE(card.table().flush().ok());
    std::string registryBefore = test::readFile(dir / "Card.dbf");
    const std::string archiveBefore = test::readFile(files.archivePath());
    // Three persons at portion size 2 make two portions, 99 and 100. The second cannot be stored,
    // so the whole creation must be refused.
    ASSERT_TRUE(settings.writeText(keys::PortionSize, "2").ok());

    const auto created = registry.create(card, persons, org_, PeriodChoice{2012, 2, true, false});
    ASSERT_FALSE(created.ok());
    EXPECT_EQ(test::readFile(dir / "Card.dbf"), registryBefore);
    EXPECT_EQ(test::readFile(files.archivePath()), archiveBefore);

    // A copy whose one record cannot be written.
    ASSERT_TRUE(card.setFiltered(false).ok());
    ASSERT_TRUE(locateCard(7));
    ASSERT_TRUE(card.edit().ok());
    // Portion 99 in quarter 2 means a copy into quarter 2 of 2012 would need 100.
    card.setInteger("DOCNP", 99);
    ASSERT_TRUE(card.post().ok());
    registryBefore = test::readFile(dir / "Card.dbf");
    ASSERT_TRUE(locateCard(1));
    const auto copied = registry.copy(card, org_, 2012, 2);
    EXPECT_FALSE(copied.ok());
    EXPECT_EQ(test::readFile(dir / "Card.dbf"), registryBefore);
    EXPECT_EQ(test::readFile(files.archivePath()), archiveBefore);
    // No temporary file of a failed write may stay behind in the data folder.
    for (const auto& item : fs::directory_iterator(dir.path()))
        EXPECT_FALSE(recogniseTemporaryName(item.path().filename().string())) << item.path();
    EXPECT_TRUE(looseRowsFiles().empty());

    // With room for the portions, the same creation goes through whole.
    ASSERT_TRUE(card.setFiltered(false).ok());
    ASSERT_TRUE(locateCard(7));
    // Without record 7, quarter 2 of 2012 starts at portion 1, and the two new documents take
    // DOCIDs 2 and 3.
    ASSERT_TRUE(card.deleteRecord().ok());
    EXPECT_EQ(create(PeriodChoice{2012, 2, true, false}), (std::vector<int>{2, 3}));
    EXPECT_EQ(entries(), (std::set<std::string>{"1.dbf", "2.dbf", "3.dbf"}));
}

TEST_F(DocumentRegistryTest, PortionNumbersTheRegistryCannotHoldAreRefusedBeforeAnythingIsMade)
{
    EXPECT_EQ(largestNumberIn(card, "DOCNP"), 99);  // the shipped registry's N(2)
    struct Case {
        const char* what;
        int highestPortion;  // of quarter 2, in an earlier year
        int persons;         // 0: an empty document
        bool copy;
        std::vector<int> made;  // empty: refused
    };
    // At portion size 2, 98 plus three persons needs portions 99 and 100, and is refused. 97 needs
    // 98 and 99, and fits. With no persons one empty document is made, and a copy needs one
    // portion.
    const Case cases[] = {
        {"two portions, the second beyond", 98, 3, false, {}},
        {"one portion beyond", 99, 0, false, {}},
        {"a copy beyond", 99, 0, true, {}},
        {"two portions, both within", 97, 3, false, {2, 3}},
        {"a copy within", 98, 0, true, {2}},
    };
    const std::string refusal =
        "Для 2 кварталу потрібна порція № 100, а реєстр документів Card.dbf вміщує номери порцій лише до 99. "
        "Нічого не створено.";
    ASSERT_TRUE(settings.writeText(keys::PortionSize, "2").ok());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        for (card.first(); !card.eof();)
            ASSERT_TRUE(card.deleteRecord().ok());
        for (persons.first(); !persons.eof();)
            ASSERT_TRUE(persons.deleteRecord().ok());
        // Each case starts with an archive holding only an entry for document 1, so a copy has
        // rows to take.
        fs::remove(files.archivePath());
        ASSERT_TRUE(files.CreateRowsFile(1).ok());
        ASSERT_TRUE(files.StoreRowsFile(1, true).ok());
        addCard(1, 2010, 2, c.highestPortion);
        addPersons(taxPayers(c.persons));
        ASSERT_TRUE(card.table().flush().ok());
        const std::string registryBefore = test::readFile(dir / "Card.dbf");
        const std::string archiveBefore = test::readFile(files.archivePath());

        Result<std::vector<int>> made = std::vector<int>();
        if (c.copy) {
            ASSERT_TRUE(locateCard(1));
            const auto copied = registry.copy(card, org_, 2012, 2);
            made = copied ? Result<std::vector<int>>(std::vector<int>{*copied}) : Result<std::vector<int>>(copied.error());
        } else {
            made = registry.create(card, persons, org_, PeriodChoice{2012, 2, c.persons > 0, false});
        }
        if (c.made.empty()) {
            ASSERT_FALSE(made.ok());
            EXPECT_EQ(made.error().code, ErrorCode::Invalid);
            EXPECT_EQ(made.error().message, refusal);
            EXPECT_EQ(test::readFile(dir / "Card.dbf"), registryBefore);
            EXPECT_EQ(test::readFile(files.archivePath()), archiveBefore);
            // An empty progress log shows that the refusal came before any work began.
            EXPECT_TRUE(prompter.progressLog().empty());
        } else {
            ASSERT_TRUE(made.ok()) << made.error().message;
            EXPECT_EQ(*made, c.made);
            ASSERT_TRUE(card.setFiltered(false).ok());
            ASSERT_TRUE(locateCard(c.made.back()));
            // The last document made in each accepted case takes portion 99 exactly, the highest
            // the registry holds.
            EXPECT_EQ(card.integer("DOCNP"), 99);
        }
        for (const auto& item : fs::directory_iterator(dir.path()))
            EXPECT_FALSE(recogniseTemporaryName(item.path().filename().string())) << item.path();
        EXPECT_TRUE(looseRowsFiles().empty());
        // A fresh prompter gives each case an empty progress log.
        prompter = ScriptedPrompter();
    }
}

TEST_F(DocumentRegistryTest, DeleteAsksAndNoKeepsEverything)
{
    create(PeriodChoice{2011, 1, false, false});
    // A version of the document, which goes with it.
    ASSERT_TRUE(files.ExtractRowsFile(1).ok());
    // Storing over the current entry keeps the previous one as version "1.2".
    ASSERT_TRUE(files.StoreRowsFile(1, true).ok());
    ASSERT_EQ(entries(), (std::set<std::string>{"1.dbf", "1.2"}));

    const Message question = DocumentRegistry::deleteQuestion();
    EXPECT_EQ(question.caption, "Підтвердження");
    EXPECT_EQ(question.text, "Ви дійсно бажаєте видалити поточний документ?");
    EXPECT_EQ(question.icon, Icon::Question);

    ASSERT_TRUE(locateCard(1));
    // Answering No keeps the record and both of its entries.
    prompter.expect(question, Button::No);
    auto removed = registry.remove(card);
    ASSERT_TRUE(removed.ok());
    EXPECT_FALSE(*removed);
    EXPECT_TRUE(locateCard(1));
    EXPECT_EQ(entries(), (std::set<std::string>{"1.dbf", "1.2"}));

    // Answering Yes removes the record together with the current entry and its version.
    prompter.expect(question, Button::Yes);
    removed = registry.remove(card);
    ASSERT_TRUE(removed.ok());
    EXPECT_TRUE(*removed);
    EXPECT_FALSE(locateCard(1));
    EXPECT_EQ(entries(), std::set<std::string>{});
    EXPECT_TRUE(prompter.ok()) << prompter.report();
}

TEST_F(DocumentRegistryTest, ADocumentThatTakesADeletedOnesNumberInheritsNoVersions)
{
    addPersons(taxPayers(3));
    ASSERT_EQ(create(PeriodChoice{2011, 1, true, false}), std::vector<int>{1});
    // Document 12 beside it, with a version of its own, and an entry that is not the program's.
    ASSERT_TRUE(files.CreateRowsFile(12).ok());
    ASSERT_TRUE(files.StoreRowsFile(12, true).ok());
    ASSERT_TRUE(files.CreateRowsFile(12).ok());
    ASSERT_TRUE(files.StoreRowsFile(12, true).ok());
    ASSERT_TRUE(registry.archive().add(files.emptyDocument(), "1.bak", 1).ok());
    for (int save = 0; save < 2; ++save) {
        ASSERT_TRUE(files.ExtractRowsFile(1).ok());
        ASSERT_TRUE(files.StoreRowsFile(1, true).ok());
    }
    ASSERT_EQ(entries(), (std::set<std::string>{"1.dbf", "1.2", "1.3", "1.bak", "12.dbf", "12.2"}));

    ASSERT_TRUE(locateCard(1));
    prompter.expect(DocumentRegistry::deleteQuestion(), Button::Yes);
    ASSERT_TRUE(registry.remove(card).ok());
    // Deletion takes "1.dbf" and its numbered versions only. Document 12's entries share the
    // leading "1" and stay.
    EXPECT_EQ(entries(), (std::set<std::string>{"1.bak", "12.dbf", "12.2"}));

    // The next document is number 1 again: its only entry is its own, and no version of the
    // deleted one can be made current in it.
    ASSERT_EQ(create(PeriodChoice{2011, 2, false, false}), std::vector<int>{1});
    const auto listing = registry.versions(1);
    ASSERT_TRUE(listing.ok());
    ASSERT_EQ(listing->rows.size(), 1u);
    EXPECT_EQ(listing->rows[0].caption, "Поточна");
    // The deleted document's version "1.2" is gone, so it cannot be made current in the new
    // document 1.
    EXPECT_EQ(registry.makeCurrent(1, "1.2").error().code, ErrorCode::NotFound);
    EXPECT_TRUE(storedRows(1).empty());
    EXPECT_TRUE(prompter.ok()) << prompter.report();
}

// A kill at each step of a deletion, in a child process (a death test): the document is
// left whole (its record and its rows) or gone (no record), never a record without rows;
// and what a killed deletion leaves in the archive is gone after the next writer.
TEST_F(DocumentRegistryTest, AKillAtAnyStepOfADeletionLeavesTheDocumentWholeOrGone)
{
    // The fast style forks the child at the EXPECT_EXIT, so the child starts from this fixture's
    // state as it stands.
    GTEST_FLAG_SET(death_test_style, "fast");
    struct Case {
        const char* point;
        bool otherDocument;  // the next writer deletes document 2; otherwise it creates one
    };
    // Each named kill point is tried twice: once with a later deletion of document 2, and once
    // with a later creation as the next writer.
    const Case cases[] = {
        {"document record deleted", true}, {"archive written", true}, {"archive replaced", true},
        {"document record deleted", false}, {"archive written", false}, {"archive replaced", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.point) + (c.otherDocument ? ", then a deletion" : ", then a creation"));
        ASSERT_TRUE(card.setFiltered(false).ok());
        for (card.first(); !card.eof();)
            ASSERT_TRUE(card.deleteRecord().ok());
        fs::remove(files.archivePath());
        ASSERT_EQ(create(PeriodChoice{2011, 1, false, false}), std::vector<int>{1});
        ASSERT_TRUE(files.ExtractRowsFile(1).ok());
        ASSERT_TRUE(files.StoreRowsFile(1, true).ok());  // a version, which goes with the document
        // An entry that is not the program's keeps the archive after the deletion.
        ASSERT_TRUE(registry.archive().add(files.emptyDocument(), "1.bak", 1).ok());
        // A second document gives the next writer something to delete.
        if (c.otherDocument) {
            ASSERT_EQ(create(PeriodChoice{2011, 1, false, false}), std::vector<int>{2});
        }

        ASSERT_TRUE(locateCard(1));
        EXPECT_EXIT(
            {
                setKillPointHandler([&c](std::string_view point) {
                    if (point == c.point)
                        std::_Exit(9);
                });
                prompter.expect(DocumentRegistry::deleteQuestion(), Button::Yes);
                (void)registry.remove(card);
                std::_Exit(0);
            },
            ::testing::ExitedWithCode(9), "");

        // What the killed program left, read afresh from the disk.
        Database fresh{clock};
        auto left = DbfCursor::open(fresh, dir.path(), "Card.dbf");
        ASSERT_TRUE(left.ok());
        const bool recordLeft = left->locate("DOCID", FieldValue(1LL));
        const auto stored = entries();
        if (recordLeft) {
            EXPECT_TRUE(stored.count("1.dbf")) << "a record without its rows";
        }
        left->close();

        // The next writer: what the deletion left of document 1 goes with it.
        if (c.otherDocument) {
            ASSERT_TRUE(locateCard(2));
            prompter.expect(DocumentRegistry::deleteQuestion(), Button::Yes);
            ASSERT_TRUE(registry.remove(card).ok());
            // If the record survived, its entries and version stay with it. Otherwise only "1.bak"
            // remains, so the leftovers of the killed deletion went with document 2's deletion.
            const std::set<std::string> expected =
                recordLeft ? std::set<std::string>{"1.dbf", "1.2", "1.bak"} : std::set<std::string>{"1.bak"};
            EXPECT_EQ(entries(), expected);
        } else if (!recordLeft) {
            // Number 1 is free again. The archive then holds only the new "1.dbf" and "1.bak", so
            // the old version "1.2" did not survive.
            ASSERT_EQ(create(PeriodChoice{2011, 2, false, false}), std::vector<int>{1});
            EXPECT_EQ(entries(), (std::set<std::string>{"1.dbf", "1.bak"}));
        }
        EXPECT_TRUE(prompter.ok()) << prompter.report();
    }
}

TEST_F(DocumentRegistryTest, ARefusedArchiveStepOfADeletionKeepsTheDocument)
{
    create(PeriodChoice{2011, 1, false, false});
    ASSERT_TRUE(locateCard(1));
    // A read-only archive is never replaced: the record deleted first comes back.
    ASSERT_EQ(::chmod(files.archivePath().c_str(), 0444), 0);
    const std::string before = test::readFile(dir / "Card.dbf");
    prompter.expect(DocumentRegistry::deleteQuestion(), Button::Yes);
    const auto removed = registry.remove(card);
    ASSERT_FALSE(removed.ok());
    EXPECT_EQ(removed.error().code, ErrorCode::ReadOnly);
    EXPECT_EQ(test::readFile(dir / "Card.dbf"), before);
    EXPECT_TRUE(locateCard(1));
    EXPECT_EQ(entries(), std::set<std::string>{"1.dbf"});
    EXPECT_TRUE(prompter.ok()) << prompter.report();
}

TEST_F(DocumentRegistryTest, ARecordWhoseNumberDoesNotFitActsOnNoOtherDocument)
{
    create(PeriodChoice{2011, 1, false, false});
    // 2^32 + 1 would be document 1 once cut to 32 bits; so would the next number after it.
    for (const long long stored : {4294967297LL, 2147483648LL, 0LL, -1LL}) {
        SCOPED_TRACE(stored);
        ASSERT_TRUE(card.setFiltered(false).ok());
        addCard(1, 2011, 2, 1);
        ASSERT_TRUE(card.edit().ok());
        card.setInteger("DOCID", stored);
        ASSERT_TRUE(card.post().ok());
        // The record number brings the cursor back to the bad record after each failing call may
        // have moved it.
        const std::uint32_t foreign = card.recNo();

        const auto removed = registry.remove(card);
        ASSERT_FALSE(removed.ok());
        EXPECT_EQ(removed.error().code, ErrorCode::Damaged);
        EXPECT_NE(removed.error().message.find("Card.dbf"), std::string::npos) << removed.error().message;
        ASSERT_TRUE(card.moveToRecNo(foreign));
        EXPECT_FALSE(registry.copy(card, org_, 2011, 3).ok());
        ASSERT_TRUE(card.moveToRecNo(foreign));
        DbfCursor org;
        EXPECT_FALSE(registry.open(card, org).ok());
        EXPECT_EQ(entries(), std::set<std::string>{"1.dbf"});

        // Only a positive stored number takes part in the highest-number search, and it makes the
        // next number impossible to give.
        if (stored > 0) {
            const auto next = nextDocumentNumbers(card, 1);
            ASSERT_FALSE(next.ok());
            EXPECT_EQ(next.error().code, ErrorCode::Invalid);
        }
        ASSERT_TRUE(card.moveToRecNo(foreign));
        ASSERT_TRUE(card.deleteRecord().ok());
    }
    EXPECT_TRUE(prompter.ok()) << prompter.report();
}

TEST_F(DocumentRegistryTest, TakingOutTheRowsFile)
{
    create(PeriodChoice{2011, 1, false, false});
    ASSERT_TRUE(registry.takeOut(1).ok());
    EXPECT_TRUE(fs::exists(files.rowsFile(1)));

    const Status missing = registry.takeOut(7);
    ASSERT_FALSE(missing.ok());
    EXPECT_EQ(missing.error().code, ErrorCode::NotFound);
    // The message shows the rows file's path relative to the program, with a backslash.
    EXPECT_EQ(missing.error().message, "Не знайдено файл DB\\7.dbf, що містить дані документа");
}

TEST_F(DocumentRegistryTest, AutomaticRecalculationOnOpen)
{
    struct Case {
        bool on;
        long long rows;
        bool disableCalc;
        AutoCalcOnOpen expected;
    };
    // The first member is true only with recalculation on, more than 200 rows (201, not 200) and
    // disabling allowed. The second is true in that case and whenever recalculation is off.
    const Case cases[] = {
        {true, 200, true, {false, false}}, {true, 201, true, {true, true}},    {true, 201, false, {false, false}},
        {false, 10, true, {false, true}},  {false, 500, false, {false, true}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(autoCalcOnOpen(c.on, c.rows, c.disableCalc), c.expected)
            << c.on << " " << c.rows << " " << c.disableCalc;
    EXPECT_EQ(DocumentRegistry::autoCalcOffWarning(), Message::warning("Увага! Автоперерахунок вимкнено!"));
}

TEST_F(DocumentRegistryTest, VersionsAndMakingOneCurrent)
{
    // Four earlier cards make the created document number 5, so that document 51's entries share
    // its leading digit.
    for (int id = 1; id <= 4; ++id)
        addCard(id, 2010, 1, id);
    addPersons(taxPayers(3));
    ASSERT_EQ(create(PeriodChoice{2011, 1, true, false}), std::vector<int>{5});
    // Document 51's entries sit beside document 5's and never count as its versions.
    for (int save = 0; save < 2; ++save) {
        ASSERT_TRUE(files.CreateRowsFile(51).ok());
        ASSERT_TRUE(files.StoreRowsFile(51, true).ok());
    }
    // Two saves, each with one row fewer, so that every version can be told by its rows.
    for (int save = 0; save < 2; ++save) {
        ASSERT_TRUE(registry.takeOut(5).ok());
        {
            DbfCursor rows = open("5.dbf");
            rows.last();
            ASSERT_TRUE(rows.deleteRecord().ok());
        }
        ASSERT_TRUE(files.StoreRowsFile(5, true).ok());
    }
    auto listing = registry.versions(5);
    ASSERT_TRUE(listing.ok());
    std::vector<std::string> captions, names;
    for (const auto& row : listing->rows) {
        captions.push_back(row.caption);
        names.push_back(row.name);
    }
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"5.2", "5.3", "5.dbf"}));
    std::sort(captions.begin(), captions.end());
    EXPECT_EQ(captions, (std::vector<std::string>{"2", "3", "Поточна"}));

    // A caption maps to its entry name: caption "2" is entry "5.2". A caption with no version
    // gives NotFound.
    const auto entry = registry.versionEntry(5, "2");
    ASSERT_TRUE(entry.ok());
    EXPECT_EQ(*entry, "5.2");
    EXPECT_EQ(registry.versionEntry(5, "9").error().code, ErrorCode::NotFound);
    ASSERT_TRUE(registry.makeCurrent(5, *entry).ok());
    // Making 5.2 current stores the replaced current rows as the next version, 5.4, and 5.2's name
    // is no longer listed.
    EXPECT_EQ(entries(), (std::set<std::string>{"5.dbf", "5.3", "5.4", "51.dbf", "51.2"}));
    // 5.2 held the rows as created (3); 5.4 is the last save's (3 - 2).
    EXPECT_EQ(storedRows(5).size(), 3u);
    ASSERT_TRUE(registry.makeCurrent(5, "5.4").ok());
    EXPECT_EQ(storedRows(5).size(), 1u);
}

TEST_F(DocumentRegistryTest, Properties)
{
    // IS_DEL "1" means identification by passport series, which the properties' identification
    // line reflects.
    addCard(1, 2011, 2, 3);
    ASSERT_TRUE(locateCard(1));
    ASSERT_TRUE(card.edit().ok());
    card.setText("COMMENT", "Форма 1ДФ");
    card.setText("IS_DEL", "1");
    card.setText("CRTDATE", "01.04.2011");
    ASSERT_TRUE(card.post().ok());

    auto props = registry.properties(card);
    ASSERT_TRUE(props.ok());
    DocumentProperties expected;
    expected.year = "2011";
    expected.quarter = "2";
    expected.portion = "3";
    expected.name = "Форма 1ДФ";
    expected.created = "01.04.2011";
    expected.identification = "Ідентиф. співробітників: серія паспорта";
    EXPECT_EQ(*props, expected);  // never stored: the archive's boxes are empty

    ASSERT_TRUE(files.CreateRowsFile(1).ok());
    ASSERT_TRUE(files.StoreRowsFile(1, true).ok());
    const auto listed = registry.archive().list();
    ASSERT_TRUE(listed.ok());
    ASSERT_EQ(listed->size(), 1u);
    const ArchiveEntry& e = listed->front();
    props = registry.properties(card);
    ASSERT_TRUE(props.ok());
    EXPECT_EQ(props->fileName, "1.dbf");
    EXPECT_EQ(props->size, std::to_string(e.size) + " б.");
    EXPECT_EQ(props->compressedSize, std::to_string(e.compressedSize) + " б.");
    // For example, size 1000 with 300 compressed gives (700 * 100) / 1000 = 70%, with integer
    // division.
    EXPECT_EQ(props->compression, std::to_string((e.size - e.compressedSize) * 100 / e.size) + "%");
    EXPECT_EQ(props->entryModified, formatDateTime(e.modified));
    EXPECT_EQ(props->checksum, std::to_string(e.crc32));

    ASSERT_TRUE(card.edit().ok());
    card.setText("IS_DEL", "0");
    ASSERT_TRUE(card.post().ok());
    EXPECT_EQ(registry.properties(card)->identification, "Ідентиф. співробітників: ІНН");
}

TEST_F(DocumentRegistryTest, TheQuarterColumnSortRewritesTheRegistryKeepingDeletedDocuments)
{
    // What the registry window does before it shows: a title click on "Кв.", ascending.
    const int quarters[] = {3, 1, 4, 1, 2};
    for (int i = 0; i < 5; ++i)
        addCard(i + 1, 2011, quarters[i], 1);
    ASSERT_TRUE(locateCard(3));
    ASSERT_TRUE(card.deleteRecord().ok());
    ASSERT_TRUE(card.setFilter(DbfFilter().where("PERIOD", CompareOp::Equal, 1LL)).ok());
    ASSERT_TRUE(card.setFiltered(true).ok());

    // A second cursor open on the same file must see the sorted order as well.
    DbfCursor second = open("Card.dbf");
    ASSERT_TRUE(sortTableByField(card, "PERIOD", false, dir.path()).ok());
    EXPECT_TRUE(card.filtered());
    // The sort keeps the filter, so only documents 2 and 4, both in quarter 1, are visible.
    EXPECT_EQ(card.recordCount(), 2);
    ASSERT_TRUE(card.setFiltered(false).ok());
    for (DbfCursor* cursor : {&card, &second}) {
        std::vector<long long> order;
        for (cursor->first(); !cursor->eof(); cursor->next())
            order.push_back(cursor->integer("DOCID"));
        // Ascending by quarter the live records read 2, 4, 5, 1, and the deleted document 3 is
        // skipped.
        EXPECT_EQ(order, (std::vector<long long>{2, 4, 5, 1}));
    }
    EXPECT_FALSE(fs::exists(dir / "SortTmp.dbf"));
    // The deleted document stays in the file, in its quarter's place, still deleted.
    ASSERT_EQ(card.table().physicalCount(), 5u);
    const int docId = card.field("DOCID");
    std::vector<long long> deleted;
    // Physical records are read directly, so the deleted record is seen as well.
    for (std::uint32_t r = 1; r <= 5; ++r) {
        const RecordView record(&card.fields(), card.table().record(r));
        if (record.deleted())
            deleted.push_back(record.integer(docId));
    }
    EXPECT_EQ(deleted, (std::vector<long long>{3}));
    EXPECT_TRUE(card.table().isDeleted(5));  // quarter 4, the last
}

}  // namespace
}  // namespace zvit
