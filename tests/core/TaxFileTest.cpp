// The tax-authority file: its name, the telephone rule, the export of a document and
// the import of such a file as a new document.
#include "app/SettingKeys.h"
#include "app/Settings.h"
#include "common/CodePage.h"
#include "common/ScriptedPrompter.h"
#include "documents/OrganisationSnapshot.h"
#include "documents/RegistryCard.h"
#include "documents/RowsFiles.h"
#include "exchange/TaxFile.h"
#include "exchange/TaxFileExport.h"
#include "exchange/TaxFileImport.h"
#include "org/TaxInspTexts.h"
#include "store/Archive.h"
#include "store/DbfCursor.h"
#include "OrganisationRecord.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <fstream>
#include <optional>
#include <string>
#include <vector>

namespace zvit {
namespace {

// --- name, telephone, whole numbers -------------------------------------------------------

TEST(TaxFileName, InspectionPortionAndQuarter)
{
    struct Case {
        long long inspection, portion, quarter;
        const char* name;
    };
    // A name is DA, then the inspection padded to at least four digits, the portion padded to at
    // least two, a dot and the quarter. 915 and 12 give DA091512.4, while 1234567 and 123 stay
    // whole, as in DA123456700.1.
    for (const Case& c : {Case{2651, 1, 3, "DA265101.3"}, Case{915, 12, 4, "DA091512.4"},
                          Case{1234567, 0, 1, "DA123456700.1"}, Case{915, 2, 1, "DA091502.1"},
                          Case{7, 123, 2, "DA0007123.2"}})
        EXPECT_EQ(tax_file::fileName(c.inspection, c.portion, c.quarter), c.name) << c.inspection;
}

TEST(TaxFileName, TelephoneAsNumber)
{
    struct Case {
        const char* phone;
        const char* digits;
    };
    // (044) 234-56-78 yields only 044234, and 0442345678 loses its last digit. Every expected
    // value is the digits found among the first nine characters of the trimmed text, with "0" when
    // there are none.
    for (const Case& c : {Case{"(044) 234-56-78", "044234"}, Case{"044 123-45", "0441234"}, Case{"", "0"},
                          Case{"   ", "0"}, Case{"\t 0442345678 \r\n", "044234567"}, Case{"тел. 5", "5"},
                          Case{"немає телефону", "0"}, Case{"ab-cd-efg-123", "0"}})
        EXPECT_EQ(tax_file::phoneDigits(c.phone), c.digits) << c.phone;
}

TEST(TaxFileName, WholeNumbers)
{
    // Blanks around the number and leading zeros are accepted.
    EXPECT_EQ(*tax_file::wholeNumber(" 2651 "), 2651);
    EXPECT_EQ(*tax_file::wholeNumber("0915"), 915);
    // An empty string, trailing letters, a fraction and a value too large for the result all fail
    // with Conversion.
    for (const char* bad : {"", "12a", "1.5", "99999999999999999999"}) {
        const auto n = tax_file::wholeNumber(bad);
        ASSERT_FALSE(n.ok()) << bad;
        EXPECT_EQ(n.error().code, ErrorCode::Conversion);
    }
}

// --- export and import over a data folder ---------------------------------------------------

struct Row {
    // makeDocument maps these one to one onto the rows file: nar, dox, taxn and taxp to S_NAR,
    // S_DOX, S_TAXN and S_TAXP, and hired and fired to D_PRIYN and D_ZVILN.
    long long np;
    std::string tin;
    std::string nar, dox, taxn, taxp;  // amounts as typed, "" for none
    int oznDox = 101;
    std::string hired{}, fired{};      // dd.mm.yyyy or ""
    int oznPilg = 0;
    int oznaka = 0;
};

// Runs the interpreter named by ZVIT_PYTHON on "import <module>". Exit code 0 means the module is
// present, so the tests that need it skip otherwise.
bool pythonHas(const char* module)
{
    return test::runCommand(std::string(ZVIT_PYTHON) + " -c " + test::shellQuote(std::string("import ") + module)) ==
           0;
}

// The file path reaches the script as sys.argv[1]. A non-zero exit fails the test and shows the
// captured output.
std::string runPython(const std::string& script, const fs::path& file)
{
    std::string out;
    const int code = test::runCommand(
        std::string(ZVIT_PYTHON) + " -c " + test::shellQuote(script) + " " + test::shellQuote(file.string()), &out);
    EXPECT_EQ(code, 0) << out;
    return out;
}

class TaxFileTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Copies the shipped blank tables into the test's own DB folder, replacing any there, so
        // each test starts from them.
        for (const char* t : {"Card.dbf", "EmptyDoc.dbf", "Org.dbf", "PhysPersons.dbf", "HBTaxInsp.dbf"})
            ASSERT_TRUE(copyFileReplacing(fs::path(ZVIT_SHARE_DIR) / "DB" / t, data / t).ok());
        fs::create_directories(out);
        card = open("Card.dbf");
        org = open("Org.dbf");
        // A single inspection with NUM 2651, the number that request() uses and the expected file
        // names carry.
        DbfCursor insp = open("HBTaxInsp.dbf");
        insp.append();
        insp.setInteger("CODE", 5);
        insp.setText("NUM", "2651");
        insp.setText("C_STI", "265");
        insp.setText("NAME", "ДПІ у Печерському районі");
        ASSERT_TRUE(insp.post().ok());
        // A legal entity (jur 1) that has only the head's telephone.
        setOrganisation(1, "(044) 234-56-78", "");
    }

    DbfCursor open(const char* file)
    {
        auto cursor = DbfCursor::open(db, data, file);
        EXPECT_TRUE(cursor.ok()) << (cursor.ok() ? "" : cursor.error().message);
        // On failure the error is recorded and a default cursor returned, since ASSERT cannot
        // return a value.
        return cursor.ok() ? std::move(*cursor) : DbfCursor();
    }

    // jur 0 marks an individual, as EmptyTelephonesBecomeZeroOnTheCard and
    // AnIndividualsHeaderGoesToTheFizFields show.
    void setOrganisation(int jur, const std::string& headPhone, const std::string& accountantPhone)
    {
        test::OrganisationPeople people;
        people.jur = jur;
        people.leadPhone = headPhone;
        people.chiefPhone = accountantPhone;
        test::writeOrganisation(org, people);
    }

    OrganisationSnapshot snapshot()
    {
        DbfCursor o, i;
        // Reads through its own new cursors o and i rather than the fixture's org cursor.
        auto s = OrganisationSnapshot::read(db, data, o, i);
        EXPECT_TRUE(s.ok());
        return s.ok() ? *s : OrganisationSnapshot{};
    }

    // A registry record for 3rd quarter 2011 with the given totals, and a loose rows file.
    void makeDocument(const std::vector<Row>& rows, const std::string& totals = "9.00")
    {
        card.append();
        fillCard(card, CardStamp{{docId, 1}, 2011, 3, Date{2011, 10, 1}}, false, snapshot());
        // 9.00 matches the sums of no row set used here, so a test can tell whether the export
        // recomputed the totals.
        for (const char* f : {"TA31", "TA3", "TA41", "TA4"})
            card.setText(f, totals);
        ASSERT_TRUE(card.post().ok());
        // CreateRowsFile(1) makes the loose rows file 1.dbf that the next line opens; the file
        // name follows docId.
        ASSERT_TRUE(files.CreateRowsFile(docId).ok());
        doc = open("1.dbf");
        for (const Row& r : rows) {
            doc.append();
            doc.setInteger("CARDID", docId);
            doc.setInteger("NP", r.np);
            doc.setInteger("PERIOD", 3);
            doc.setInteger("RIK", 2011);
            doc.setText("KOD", "12345678");
            doc.setInteger("TYP", 0);
            doc.setText("TIN", r.tin);
            doc.setText("S_NAR", r.nar);
            doc.setText("S_DOX", r.dox);
            doc.setText("S_TAXN", r.taxn);
            doc.setText("S_TAXP", r.taxp);
            doc.setInteger("OZN_DOX", r.oznDox);
            doc.setText("D_PRIYN", r.hired);
            doc.setText("D_ZVILN", r.fired);
            doc.setInteger("OZN_PILG", r.oznPilg);
            doc.setInteger("OZNAKA", r.oznaka);
            // TMP is not among the exported file's fields (see the field list in
            // AnIndependentReaderSeesEveryField), so it never reaches the file and comes back null
            // on import.
            doc.setText("TMP", "службове");
            ASSERT_TRUE(doc.post().ok());
        }
    }

    TaxFileExportRequest request(ReportType type = ReportType::Regular, bool footerSums = false)
    {
        TaxFileExportRequest r;
        // This template's name appears in refusals such as the S_DOX overflow message in
        // AFailedExportKeepsTheEarlierFile.
        r.templateFile = fs::path(ZVIT_SHARE_DIR) / "Tmpl" / "1DF2.Tmpl";
        r.folder = out;
        r.docId = docId;
        r.quarter = 3;
        r.year = 2011;
        r.portion = 1;
        r.inspection = 2651;
        r.reportType = type;
        r.footerSumsActive = footerSums;
        return r;
    }

    Result<fs::path> exportDocument(const TaxFileExportRequest& r)
    {
        // Works on the fixture's own Database and cursors, so tests can check the rows file and
        // cursor position afterwards.
        return exportTaxFile(db, doc, card, org, r, prompter);
    }

    // The records of a file: NP, TIN and S_DOX, as the engine reads them.
    std::vector<std::string> summary(const fs::path& file)
    {
        // Opens the file through a second Database, apart from the fixture's db and its cursors.
        Database other(clock);
        auto c = DbfCursor::open(other, file.parent_path(), file.filename().string());
        EXPECT_TRUE(c.ok());
        std::vector<std::string> lines;
        for (c->first(); !c->eof(); c->next())
            lines.push_back(c->text("NP") + "|" + c->text("TIN") + "|" + c->text("S_DOX"));
        return lines;
    }

    test::TempDir dir;
    fs::path data = dir / "DB";
    fs::path out = dir / "out";
    FixedClock clock{DateTime{Date{2011, 10, 14}, 10, 0, 0}};
    Database db{clock};
    Settings settings{dir / "Params.ini"};
    ScriptedPrompter prompter;
    // Members initialise in declaration order, so dir exists before data, out and Settings use it.
    // The comma expression creates the DB folder before RowsFiles receives data.
    RowsFiles files{(fs::create_directories(dir / "DB"), data), settings, clock, prompter};
    DbfCursor card, org, doc;
    int docId = 1;
};

// The row with NP 7 has no TIN and is left out of the file. The other three sum to S_NAR 301.10,
// S_DOX 271.55 (90.00 + 180.55 + 1.00), S_TAXN 45.16 and S_TAXP 40.73, the totals expected
// throughout.
const std::vector<Row> kThreeRows = {
    {3, "1234567890", "100.10", "90.00", "15.01", "13.50", 101, "01.02.2011", "", 0, 0},
    {7, "", "5.00", "5.00", "1.00", "1.00"},
    {8, "2345678901", "200.00", "180.55", "30.00", "27.08", 102, "", "30.09.2011", 1, 1},
    {9, "АБ123456", "1.00", "1.00", "0.15", "0.15"},
};

TEST_F(TaxFileTest, RegularReportRenumbersOnlyTheRowsWithATaxNumber)
{
    makeDocument(kThreeRows);
    const auto file = exportDocument(request(ReportType::Regular));
    ASSERT_TRUE(file.ok()) << file.error().message;
    EXPECT_EQ(*file, out / "DA265101.3");
    // Rows 3, 8 and 9 become 1, 2 and 3. Record 99991 has TIN 1111111111 and S_DOX 44234.00, which
    // is the head's (044) 234-56-78 turned into 044234. Record 99992 has 0.00 for the empty
    // accountant telephone, and 99999 holds the S_DOX total.
    EXPECT_EQ(summary(*file), (std::vector<std::string>{"1|1234567890|90.00", "2|2345678901|180.55",
                                                        "3|АБ123456|1.00", "99991|1111111111|44234.00",
                                                        "99992|2222222222|0.00", "99999||271.55"}));
    // The progress count is 4, the document's row count, including the row that is not exported.
    EXPECT_EQ(prompter.progressLog(), std::vector<std::string>{"Експорт даних.../4"});
    EXPECT_EQ(prompter.lastProgressPosition(), 4);
    EXPECT_TRUE(prompter.ok()) << prompter.report();
}

TEST_F(TaxFileTest, CorrectingReportsKeepTheRowsOwnNumbers)
{
    makeDocument(kThreeRows);
    // NewRegular and Correcting both keep NP 3, 8 and 9 as typed.
    for (ReportType type : {ReportType::NewRegular, ReportType::Correcting}) {
        const auto file = exportDocument(request(type));
        ASSERT_TRUE(file.ok()) << file.error().message;
        const auto lines = summary(*file);
        ASSERT_EQ(lines.size(), 6u);
        EXPECT_EQ(lines[0].substr(0, 2), "3|");
        EXPECT_EQ(lines[1].substr(0, 2), "8|");
        EXPECT_EQ(lines[2].substr(0, 2), "9|");
    }
}

TEST_F(TaxFileTest, ADocumentWithoutTaxNumbersGivesTheServiceRecordsOnly)
{
    // Neither row has a TIN, so only the three service records remain. The total is 0.00 even
    // though the first row has S_DOX 1.00.
    makeDocument({{1, "", "1.00", "1.00", "", ""}, {2, "", "", "", "", ""}});
    const auto file = exportDocument(request());
    ASSERT_TRUE(file.ok()) << file.error().message;
    EXPECT_EQ(summary(*file), (std::vector<std::string>{"99991|1111111111|44234.00", "99992|2222222222|0.00",
                                                        "99999||0.00"}));
}

TEST_F(TaxFileTest, TotalsAreThoseOfTheRowsInTheFileWhateverTheRegistrySays)
{
    makeDocument(kThreeRows, "9.00");
    // Recalculation on, a registry record left stale (an import, a save with recalculation
    // off, a save cut off): the file's totals are still its rows', and the record stays.
    auto file = exportDocument(request(ReportType::Regular, true));
    ASSERT_TRUE(file.ok());
    // With recalculation on, the file's total record still holds its own rows' 271.55, while the
    // registry keeps its stale 9.00.
    EXPECT_EQ(summary(*file).back(), "99999||271.55");
    ASSERT_TRUE(card.locate("DOCID", 1LL));
    EXPECT_EQ(card.text("TA3"), "9.00");

    // Off: the exported rows' sums go to the file and into the registry record.
    file = exportDocument(request(ReportType::Regular, false));
    // With recalculation off, the file's sums also overwrite TA31, TA3, TA41 and TA4 on the card.
    ASSERT_TRUE(file.ok());
    Database other(clock);
    auto c = DbfCursor::open(other, out, "DA265101.3");
    ASSERT_TRUE(c.ok());
    c->last();
    EXPECT_EQ(c->text("NP"), "99999");
    EXPECT_EQ(c->text("S_NAR"), "301.10");
    EXPECT_EQ(c->text("S_DOX"), "271.55");
    EXPECT_EQ(c->text("S_TAXN"), "45.16");
    EXPECT_EQ(c->text("S_TAXP"), "40.73");
    EXPECT_EQ(c->text("KOD"), "12345678");
    EXPECT_EQ(c->text("PERIOD"), "3");
    EXPECT_EQ(c->text("RIK"), "2011");
    EXPECT_EQ(c->text("TYP"), "0");
    // The total record leaves TIN, OZN_DOX and D_PRIYN null, yet repeats KOD, PERIOD, RIK and TYP.
    EXPECT_TRUE(c->isNull("TIN"));
    EXPECT_TRUE(c->isNull("OZN_DOX"));
    EXPECT_TRUE(c->isNull("D_PRIYN"));
    ASSERT_TRUE(card.locate("DOCID", 1LL));
    EXPECT_EQ(card.text("TA31"), "301.10");
    EXPECT_EQ(card.text("TA3"), "271.55");
    EXPECT_EQ(card.text("TA41"), "45.16");
    EXPECT_EQ(card.text("TA4"), "40.73");
}

TEST_F(TaxFileTest, EmptyTelephonesBecomeZeroOnTheCard)
{
    // An individual with blank telephones: record 99991 gets 0.00, and the export writes 0 back
    // into the organisation's LEADTELW and CHIEFACCTE.
    setOrganisation(0, "  ", "");
    makeDocument(kThreeRows);
    const auto file = exportDocument(request());
    ASSERT_TRUE(file.ok());
    const auto lines = summary(*file);
    EXPECT_EQ(lines[lines.size() - 3], "99991|1111111111|0.00");
    org.first();
    EXPECT_EQ(org.text("LEADTELW"), "0");
    EXPECT_EQ(org.text("CHIEFACCTE"), "0");
    // An individual's file says so in every record.
    Database other(clock);
    auto c = DbfCursor::open(other, out, "DA265101.3");
    for (c->first(); !c->eof(); c->next())
        EXPECT_EQ(c->integer("TYP"), 1);
}

TEST_F(TaxFileTest, ExportLeavesTheRowsAsTheyWere)
{
    makeDocument(kThreeRows);
    // The cursor is moved to position 2 and everything flushed, so the bytes and position after
    // the export can be compared with these.
    ASSERT_TRUE(doc.moveToPosition(2));
    ASSERT_TRUE(db.flushAll().ok());
    const auto before = readWholeFile(data / "1.dbf");
    ASSERT_TRUE(exportDocument(request()).ok());
    ASSERT_TRUE(db.flushAll().ok());
    // The export reads the rows without changing 1.dbf on disk or moving the cursor.
    EXPECT_EQ(*readWholeFile(data / "1.dbf"), *before);
    EXPECT_EQ(doc.position(), 2);
}

TEST_F(TaxFileTest, AFailedExportKeepsTheEarlierFile)
{
    makeDocument(kThreeRows);
    ASSERT_TRUE(exportDocument(request()).ok());
    const auto earlier = readWholeFile(out / "DA265101.3");

    // A sum wider than the file's amount field stops the export at that row.
    ASSERT_TRUE(doc.moveToPosition(0));
    ASSERT_TRUE(doc.edit().ok());
    // Fourteen characters, more than the N(12,2) width S_DOX has in the exported file.
    doc.setText("S_DOX", "12345678901.00");
    ASSERT_TRUE(doc.post().ok());
    const auto failed = exportDocument(request());
    ASSERT_FALSE(failed.ok());
    EXPECT_EQ(failed.error().message, "Рядок 1 (ІНН 1234567890): Значення 12345678901.00 не вміщується в поле S_DOX "
                                      "файлу 1DF2.Tmpl. Файл не створено.");

    // A row whose own number a reader would take for a service record.
    ASSERT_TRUE(doc.edit().ok());
    doc.setText("S_DOX", "1.00");
    doc.setInteger("NP", 99995);
    ASSERT_TRUE(doc.post().ok());
    // Correcting is used because it keeps the rows' own numbers; Regular would renumber this row
    // to 1, so 99995 would never reach the file.
    const auto serviceNumber = exportDocument(request(ReportType::Correcting));
    ASSERT_FALSE(serviceNumber.ok());
    EXPECT_EQ(serviceNumber.error().message,
              "Рядок 1: номер 99995 не може бути у файлі, номери від 99991 належать службовим записам.");

    // A template that is not there.
    TaxFileExportRequest noTemplate = request();
    noTemplate.templateFile = dir / "nowhere.Tmpl";
    // The third failure: a template file that does not exist.
    EXPECT_FALSE(exportDocument(noTemplate).ok());

    // After three failed exports the earlier file is byte-for-byte intact, and nothing else,
    // partial or temporary, is left in out.
    EXPECT_EQ(*readWholeFile(out / "DA265101.3"), *earlier);
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(out))
        names.push_back(e.path().filename().string());
    EXPECT_EQ(names, std::vector<std::string>{"DA265101.3"});
}

TEST_F(TaxFileTest, NoInspectionNoFile)
{
    DbfCursor inspections;
    TaxInspTexts texts(db, data, inspections);
    // Through TaxInspTexts the organisation's inspection resolves to 2651. With TAXINSP set to 0
    // the lookup still succeeds, but gives 0.
    auto number = organisationInspectionNumber(org, texts);
    ASSERT_TRUE(number.ok());
    EXPECT_EQ(*number, 2651);
    ASSERT_TRUE(org.edit().ok());
    org.setInteger("TAXINSP", 0);
    ASSERT_TRUE(org.post().ok());
    number = organisationInspectionNumber(org, texts);
    ASSERT_TRUE(number.ok());
    EXPECT_EQ(*number, 0);

    makeDocument(kThreeRows);
    TaxFileExportRequest r = request();
    r.inspection = 0;
    // An inspection of 0 refuses the export with the missing-inspection text and writes nothing
    // into out.
    const auto file = exportDocument(r);
    ASSERT_FALSE(file.ok());
    EXPECT_EQ(file.error().message, missingInspectionMessage().text);
    EXPECT_TRUE(fs::is_empty(out));
}

TEST_F(TaxFileTest, AnIndependentReaderSeesEveryField)
{
    if (!pythonHas("dbfread"))
        GTEST_SKIP() << "python3-dbfread is not installed";
    makeDocument(kThreeRows);
    const auto file = exportDocument(request(ReportType::Correcting));
    ASSERT_TRUE(file.ok());
    // dbfread with strict cp1251 decoding fails on any byte that is no character in that code
    // page. The script prints the field list first, then each record.
    const std::string script = R"(
import sys, dbfread
t = dbfread.DBF(sys.argv[1], encoding='cp1251', char_decode_errors='strict')
print(';'.join('%s %s %d %d' % (f.name, f.type, f.length, f.decimal_count) for f in t.fields))
for r in t:
    print(';'.join('%s=%r' % (k, v) for k, v in r.items()))
)";
    // There are 15 fields, with CARDID and TMP absent. Blank dates and numbers read as None, so
    // the service records leave every amount except S_DOX unset, and the total record leaves its
    // marks and dates unset.
    const std::string expected =
        "NP N 5 0;PERIOD N 1 0;RIK N 4 0;KOD C 10 0;TYP N 1 0;TIN C 10 0;S_NAR N 12 2;S_DOX N 12 2;S_TAXN N 12 2;"
        "S_TAXP N 12 2;OZN_DOX N 3 0;D_PRIYN D 8 0;D_ZVILN D 8 0;OZN_PILG N 2 0;OZNAKA N 1 0\n"
        "NP=3;PERIOD=3;RIK=2011;KOD='12345678';TYP=0;TIN='1234567890';S_NAR=100.1;S_DOX=90.0;S_TAXN=15.01;"
        "S_TAXP=13.5;OZN_DOX=101;D_PRIYN=datetime.date(2011, 2, 1);D_ZVILN=None;OZN_PILG=0;OZNAKA=0\n"
        "NP=8;PERIOD=3;RIK=2011;KOD='12345678';TYP=0;TIN='2345678901';S_NAR=200.0;S_DOX=180.55;S_TAXN=30.0;"
        "S_TAXP=27.08;OZN_DOX=102;D_PRIYN=None;D_ZVILN=datetime.date(2011, 9, 30);OZN_PILG=1;OZNAKA=1\n"
        "NP=9;PERIOD=3;RIK=2011;KOD='12345678';TYP=0;TIN='АБ123456';S_NAR=1.0;S_DOX=1.0;S_TAXN=0.15;"
        "S_TAXP=0.15;OZN_DOX=101;D_PRIYN=None;D_ZVILN=None;OZN_PILG=0;OZNAKA=0\n"
        "NP=99991;PERIOD=3;RIK=2011;KOD='12345678';TYP=0;TIN='1111111111';S_NAR=None;S_DOX=44234.0;S_TAXN=None;"
        "S_TAXP=None;OZN_DOX=None;D_PRIYN=None;D_ZVILN=None;OZN_PILG=None;OZNAKA=None\n"
        "NP=99992;PERIOD=3;RIK=2011;KOD='12345678';TYP=0;TIN='2222222222';S_NAR=None;S_DOX=0.0;S_TAXN=None;"
        "S_TAXP=None;OZN_DOX=None;D_PRIYN=None;D_ZVILN=None;OZN_PILG=None;OZNAKA=None\n"
        "NP=99999;PERIOD=3;RIK=2011;KOD='12345678';TYP=0;TIN='';S_NAR=301.1;S_DOX=271.55;S_TAXN=45.16;"
        "S_TAXP=40.73;OZN_DOX=None;D_PRIYN=None;D_ZVILN=None;OZN_PILG=None;OZNAKA=None\n";
    EXPECT_EQ(runPython(script, *file), expected);
}

// --- import ---------------------------------------------------------------------------------

class TaxFileImportTest : public TaxFileTest {
protected:
    // The file's code must be 12345678, the organisation's. The new document goes into the given
    // year and quarter, dated 03.05.2012, and its DOCID is returned; an open error is passed
    // straight back.
    Result<int> importFile(const fs::path& file, int year = 2012, int quarter = 2)
    {
        auto opened = openTaxFileForImport(db, file, "12345678");
        if (!opened)
            return opened.error();
        return importTaxFile(db, *opened, card, files, snapshot(), {year, quarter, Date{2012, 5, 3}}, prompter);
    }

    // The rows of a stored document, as "NP|TIN|S_DOX|RIK|PERIOD|CARDID".
    std::vector<std::string> storedRows(int id)
    {
        // After an import the rows are kept only in the archive. The loose file is extracted to
        // read them and removed afterwards, so each call finds the same state.
        EXPECT_FALSE(fs::exists(files.rowsFile(id))) << "the loose file should be gone";
        EXPECT_TRUE(files.ExtractRowsFile(id).ok());
        Database other(clock);
        auto c = DbfCursor::open(other, data, std::to_string(id) + ".dbf");
        EXPECT_TRUE(c.ok());
        std::vector<std::string> lines;
        for (c->first(); !c->eof(); c->next()) {
            lines.push_back(c->text("NP") + "|" + c->text("TIN") + "|" + c->text("S_DOX") + "|" + c->text("RIK") +
                            "|" + c->text("PERIOD") + "|" + c->text("CARDID"));
        }
        // The cursor is closed before the loose file is removed.
        c->close();
        (void)removeFileIfExists(files.rowsFile(id));
        return lines;
    }

    // A file written by the engine with the given fields and records.
    fs::path writeFile(const std::string& name, const std::vector<DbfFieldSpec>& fields,
                       const std::vector<std::vector<std::string>>& records)
    {
        const fs::path path = out / name;
        EXPECT_TRUE(DbfTable::create(path, fields).ok());
        Database other(clock);
        auto c = DbfCursor::open(other, out, name);
        for (const auto& values : records) {
            c->append();
            // Every value, numbers and dates included, is set as text by field index; fields past
            // the given values stay blank.
            for (std::size_t i = 0; i < values.size(); ++i)
                c->setText(static_cast<int>(i), values[i]);
            EXPECT_TRUE(c->post().ok());
        }
        return path;
    }

    std::string archiveBytes()
    {
        auto bytes = readWholeFile(files.archivePath());
        // An empty string stands for an archive file that does not exist.
        return bytes ? *bytes : std::string();
    }
};

TEST_F(TaxFileImportTest, ExportThenImportGivesTheSameRows)
{
    makeDocument(kThreeRows);
    const auto file = exportDocument(request(ReportType::Correcting));
    ASSERT_TRUE(file.ok());
    const auto id = importFile(*file);
    ASSERT_TRUE(id.ok()) << id.error().message;
    // The new DOCID is 2, since the exported document holds 1. Import progress runs to 6: the
    // file's three rows plus three service records.
    EXPECT_EQ(*id, 2);
    EXPECT_EQ(prompter.progressLog(), (std::vector<std::string>{"Експорт даних.../4", "Імпорт даних.../6"}));

    ASSERT_TRUE(files.ExtractRowsFile(2).ok());
    Database other(clock);
    auto rows = DbfCursor::open(other, data, "2.dbf");
    ASSERT_TRUE(rows.ok());
    ASSERT_EQ(rows->recordCount(), 3);
    const std::vector<Row> exported = {kThreeRows[0], kThreeRows[2], kThreeRows[3]};
    int position = 1;
    for (const Row& r : exported) {
        ASSERT_TRUE(rows->moveToPosition(position - 1));
        EXPECT_EQ(rows->integer("CARDID"), 2);
        // NP is renumbered 1 to 3 by place in the file. RIK and PERIOD come from the import's 2012
        // quarter 2, not the file's 2011 quarter 3, and CARDID is the new DOCID.
        EXPECT_EQ(rows->integer("NP"), position);  // the place in the file
        EXPECT_EQ(rows->integer("RIK"), 2012);
        EXPECT_EQ(rows->integer("PERIOD"), 2);
        EXPECT_EQ(rows->text("KOD"), "12345678");
        EXPECT_EQ(rows->text("TIN"), r.tin);
        EXPECT_EQ(rows->text("S_NAR"), r.nar);
        EXPECT_EQ(rows->text("S_DOX"), r.dox);
        EXPECT_EQ(rows->text("S_TAXN"), r.taxn);
        EXPECT_EQ(rows->text("S_TAXP"), r.taxp);
        EXPECT_EQ(rows->integer("OZN_DOX"), r.oznDox);
        EXPECT_EQ(rows->text("D_PRIYN"), r.hired);
        EXPECT_EQ(rows->text("D_ZVILN"), r.fired);
        EXPECT_EQ(rows->integer("OZN_PILG"), r.oznPilg);
        EXPECT_EQ(rows->integer("OZNAKA"), r.oznaka);
        EXPECT_TRUE(rows->isNull("TMP"));
        ++position;
    }

    ASSERT_TRUE(card.locate("DOCID", 2LL));
    // DOCNP is 1 because no document yet exists for quarter 2 of 2012. OZNAKA stays empty because
    // the first record's mark is 0, and N1 carries X for a legal entity.
    const std::pair<const char*, const char*> fields[] = {
        {"DOCNP", "1"},          {"PERIOD", "2"},        {"PERDATE", "01.06.2012"}, {"CARDYEAR", "2012"},
        {"CRTDATE", "03.05.2012"}, {"MODDATE", "03.05.2012"}, {"REP_PERNM", "2 Квартал 2012"},
        {"COMMENT", "Форма 1ДФ"}, {"STATUS", "Звітний"},   {"EDRPOU", "12345678"},  {"FIRM_NM", "ТОВ «Ґрунт»"},
        {"FIRM_DPAED", "265"},   {"FIRM_DPANM", "ДПІ у Печерському районі"},      {"OZNAKA", ""},
        {"N1", "X"},             {"N2", ""},             {"RUKINN", "1111111111"},  {"RUKFIO", "Їжак І.І."},
        {"RUKTEL", "(044) 234-56-78"}, {"GBINN", "2222222222"}, {"GBFIO", "Єрмак Є.Є."}, {"GBTEL", "0"},
        {"FIZFIO", ""},          {"FIZTEL", ""},         {"IS_DEL", ""},
        // The totals of the rows imported, as a save would write them.
        {"TA31", "301.10"},      {"TA3", "271.55"},      {"TA41", "45.16"},        {"TA4", "40.73"},
    };
    for (const auto& [name, value] : fields)
        EXPECT_EQ(card.text(name), value) << name;
}

TEST_F(TaxFileImportTest, RowsAreNumberedByTheirPlaceInTheFile)
{
    // KOD is 12 wide and S_DOX 14,2, both wider than in the exported template, yet the file
    // imports.
    const std::vector<DbfFieldSpec> fields = {{"NP", FieldKind::Numeric, 5}, {"KOD", FieldKind::Character, 12},
                                              {"TIN", FieldKind::Character, 10}, {"S_DOX", FieldKind::Numeric, 14, 2},
                                              {"OZNAKA", FieldKind::Numeric, 1}};
    // Service records first, a code with trailing blanks in a wider field, another code further on.
    const auto file = writeFile("DA265101.2", fields,
                                {{"99991", "12345678  ", "1111111111", "441234", "1"},
                                 {"99992", "12345678", "2222222222", "0", ""},
                                 {"99999", "12345678", "", "30.5", ""},
                                 {"5", "12345678", "3333333333", "10.25", "1"},
                                 {"6", "87654321", "4444444444", "20.25", "0"}});
    const auto id = importFile(file);
    ASSERT_TRUE(id.ok()) << id.error().message;
    // The records numbered 5 and 6 are the file's 4th and 5th, so they become 4 and 5. The one
    // with KOD 87654321 is still stored, because the code checked is the first record's, as
    // RefusedFilesCreateNothing shows.
    EXPECT_EQ(storedRows(*id), (std::vector<std::string>{"4|3333333333|10.25|2012|2|1", "5|4444444444|20.25|2012|2|1"}));
    ASSERT_TRUE(card.locate("DOCID", 1LL));
    EXPECT_EQ(card.text("OZNAKA"), "X");  // the first record's mark

    // The same file again: the next DOCID and portion.
    const auto again = importFile(file);
    ASSERT_TRUE(again.ok());
    EXPECT_EQ(*again, 2);
    ASSERT_TRUE(card.locate("DOCID", 2LL));
    EXPECT_EQ(card.integer("DOCNP"), 2);
}

TEST_F(TaxFileImportTest, RefusedFilesCreateNothing)
{
    const std::vector<DbfFieldSpec> fields = {{"NP", FieldKind::Numeric, 5}, {"KOD", FieldKind::Character, 10},
                                              {"OZNAKA", FieldKind::Numeric, 1}};
    const std::vector<std::vector<std::string>> four = {{"1", "12345678", "0"}, {"99991", "", ""},
                                                        {"99992", "", ""}, {"99999", "", ""}};
    // Not a table at all; missing.dbf is never written.
    std::ofstream(out / "text.dbf") << "this is not a table";
    const fs::path noMark = writeFile("nomark.dbf", {{"KOD", FieldKind::Character, 10}}, {{"12345678"}});
    // The first record's code " 87654321", leading blank included, is quoted as stored in the
    // message; the right code in the second record does not help.
    const fs::path other = writeFile("other.dbf", fields, {{"1", " 87654321", "0"}, {"2", "12345678", "0"}});
    // Only service records, so the first record's KOD is blank and is quoted as ten blanks.
    const fs::path three = writeFile("three.dbf", fields, {four[1], four[2], four[3]});
    // An extra field, and an S_DOX of width 20 holding 17 digits before the point, are each
    // refused with the data layer's own message.
    const fs::path extra = writeFile("extra.dbf",
                                     {{"NP", FieldKind::Numeric, 5}, {"KOD", FieldKind::Character, 10},
                                      {"OZNAKA", FieldKind::Numeric, 1}, {"EXTRA", FieldKind::Character, 5}},
                                     {{"1", "12345678", "0", "x"}, {"99991", "", "", ""}, {"99992", "", "", ""},
                                      {"99999", "", "", ""}});
    const fs::path wide = writeFile("wide.dbf",
                                    {{"NP", FieldKind::Numeric, 5}, {"KOD", FieldKind::Character, 10},
                                     {"OZNAKA", FieldKind::Numeric, 1}, {"S_DOX", FieldKind::Numeric, 20, 2}},
                                    {{"1", "12345678", "0", "1.00"}, {"2", "12345678", "0", "12345678901234567.00"},
                                     {"99991", "", "", ""}, {"99992", "", "", ""}, {"99999", "", "", ""}});
    struct Case {
        fs::path file;
        std::string message;  // empty: the data layer's own
    };
    const Case cases[] = {
        {out / "text.dbf", ""},
        {out / "missing.dbf", ""},
        {noMark, "Невірний формат зовнішніх даних."},
        {other, "Невірний код ЕДРПОУ ( 87654321 ) в файлі зовнішніх даних."},
        {three, "Невірний код ЕДРПОУ (          ) в файлі зовнішніх даних."},
        {extra, ""},
        {wide, ""},
    };
    // The archive and Card.dbf bytes are taken after a flush, so each refusal can be shown to
    // change neither.
    const std::string archive = archiveBytes();
    ASSERT_TRUE(card.table().flush().ok());
    const std::string registry = *readWholeFile(data / "Card.dbf");
    for (const Case& c : cases) {
        const auto id = importFile(c.file);
        ASSERT_FALSE(id.ok()) << c.file;
        if (!c.message.empty())
            EXPECT_EQ(id.error().message, c.message);
        else
            EXPECT_FALSE(id.error().message.empty());
        EXPECT_EQ(card.recordCount(), 0) << c.file;
        EXPECT_FALSE(fs::exists(files.rowsFile(1))) << c.file;
        EXPECT_EQ(archiveBytes(), archive) << c.file;
        EXPECT_EQ(*readWholeFile(data / "Card.dbf"), registry) << c.file;
    }
    // Fewer than four records, the code right.
    const fs::path short3 = writeFile("short.dbf", fields, {four[0], four[1], four[2]});
    // Three records with the 99999 total missing are refused as having no data.
    const auto id = importFile(short3);
    ASSERT_FALSE(id.ok());
    EXPECT_EQ(id.error().message, "Відсутні дані для імпорту.");
}

TEST_F(TaxFileImportTest, ValuesThatAreNoValuesAreRefusedNamingTheRecordAndTheField)
{
    const std::vector<DbfFieldSpec> fields = {
        {"NP", FieldKind::Numeric, 5},        {"KOD", FieldKind::Character, 10}, {"TIN", FieldKind::Character, 10},
        {"S_NAR", FieldKind::Numeric, 12, 2}, {"OZN_DOX", FieldKind::Numeric, 3}, {"D_PRIYN", FieldKind::Date, 8},
        {"OZNAKA", FieldKind::Numeric, 1}};
    const std::vector<std::vector<std::string>> records = {
        {"1", "12345678", "1111111111", "10.00", "101", "01.02.2011", "0"},
        {"2", "12345678", "2222222222", "20.00", "102", "01.03.2011", "0"},
        {"99991", "12345678", "", "", "", "", ""},
        {"99992", "12345678", "", "", "", "", ""},
        {"99999", "12345678", "", "30.00", "", "", ""}};
    struct Case {
        std::uint32_t recNo;
        const char* field;
        std::string stored;  // the field's bytes, as another program wrote them
        const char* says;
    };
    const Case cases[] = {
        {2, "OZN_DOX", "1-1", "\"1-1\" не є числом"},
        {2, "OZNAKA", "X", "\"X\" не є числом"},
        {1, "D_PRIYN", "2011ab01", "\"2011ab01\" не є датою"},
        {2, "D_PRIYN", "20111341", "\"20111341\" не є датою"},
        {2, "S_NAR", "       12x.5", "\"12x.5\" не є числом"},
        {1, "S_NAR", "1e5", "\"1e5\" не є числом"},
        {5, "NP", "9999x", "\"9999x\" не є цілим числом"},
    };
    ASSERT_TRUE(card.table().flush().ok());
    const std::string registry = *readWholeFile(data / "Card.dbf");
    int n = 0;
    for (const Case& c : cases) {
        const std::string name = "bad" + std::to_string(++n) + ".dbf";
        const fs::path file = writeFile(name, fields, records);
        {
            // The bad value goes straight into the record bytes, bypassing setText, padded with
            // blanks to the field's width at its offset. The scope closes the table before import
            // opens the file.
            auto table = DbfTable::open(file, {}, clock);
            ASSERT_TRUE(table.ok());
            std::string bytes((*table)->record(c.recNo));
            const DbfField& field = (*table)->fields()[static_cast<std::size_t>((*table)->fieldIndex(c.field))];
            std::string value = c.stored;
            value.resize(static_cast<std::size_t>(field.length), ' ');
            bytes.replace(static_cast<std::size_t>(field.offset), value.size(), value);
            ASSERT_TRUE((*table)->writeRecord(c.recNo, bytes).ok());
        }
        const auto id = importFile(file);
        ASSERT_FALSE(id.ok()) << c.field;
        // The message names the record number, the file and the field, then the value as stored
        // but trimmed, such as 12x.5.
        EXPECT_EQ(id.error().message, "Запис " + std::to_string(c.recNo) + " файлу " + name + ": у полі " + c.field +
                                          " " + c.says + ". Імпорт не виконано, нічого не створено.");
        EXPECT_EQ(*readWholeFile(data / "Card.dbf"), registry) << c.field;
        // No archive is created at all.
        EXPECT_EQ(archiveBytes(), "") << c.field;
    }
}

TEST_F(TaxFileImportTest, AFailureAfterTheChecksLeavesNoTrace)
{
    // The quarter already has portion 99, the last a record can hold.
    card.append();
    card.setInteger("DOCID", 4);
    card.setInteger("PERIOD", 2);
    card.setInteger("DOCNP", 99);
    ASSERT_TRUE(card.post().ok());
    ASSERT_TRUE(card.table().flush().ok());
    const std::string registry = *readWholeFile(data / "Card.dbf");
    const fs::path file = writeFile("DA265101.2",
                                    {{"NP", FieldKind::Numeric, 5}, {"KOD", FieldKind::Character, 10},
                                     {"OZNAKA", FieldKind::Numeric, 1}},
                                    {{"1", "12345678", "0"}, {"99991", "", ""}, {"99992", "", ""}, {"99999", "", ""}});
    // Three attempts, each refused with the registry unchanged and no archive, so a failure leaves
    // nothing that changes the next attempt.
    for (int attempt = 0; attempt < 3; ++attempt) {
        const auto id = importFile(file);
        ASSERT_FALSE(id.ok());
        EXPECT_EQ(*readWholeFile(data / "Card.dbf"), registry);
        EXPECT_EQ(archiveBytes(), "");
    }
    // No temporary file is left in the DB folder, as recogniseTemporaryName judges it.
    for (const auto& item : fs::directory_iterator(data))
        EXPECT_FALSE(recogniseTemporaryName(item.path().filename().string())) << item.path();
}

TEST_F(TaxFileImportTest, ACodePaddedWithZeroBytesOrTabsIsTheOrganisationsCode)
{
    const fs::path file = writeFile("DA265101.2",
                                    {{"NP", FieldKind::Numeric, 5}, {"KOD", FieldKind::Character, 10},
                                     {"OZNAKA", FieldKind::Numeric, 1}},
                                    {{"1", "12345678", "0"}, {"99991", "", ""}, {"99992", "", ""}, {"99999", "", ""}});
    // KOD's ten bytes, once padded with NUL bytes and once led by a tab, both go into field 1 of
    // record 1 and must still read as 12345678.
    for (const std::string& kod : {std::string("12345678\0\0", 10), std::string("\t12345678\0", 10)}) {
        {
            auto table = DbfTable::open(file, {}, clock);
            ASSERT_TRUE(table.ok());
            std::string bytes((*table)->record(1));
            const DbfField& field = (*table)->fields()[1];
            bytes.replace(static_cast<std::size_t>(field.offset), kod.size(), kod);
            ASSERT_TRUE((*table)->writeRecord(1, bytes).ok());
        }
        const auto id = importFile(file);
        EXPECT_TRUE(id.ok()) << (id.ok() ? "" : id.error().message);
    }
}

TEST_F(TaxFileImportTest, AnIndividualsHeaderGoesToTheFizFields)
{
    // An individual with head telephone 555-55-55 and accountant telephone 666. The head's name
    // and telephone go to FIZFIO and FIZTEL and N2 gets X, while every head and accountant field
    // stays empty, 666 included.
    setOrganisation(0, "555-55-55", "666");
    const auto file = writeFile("DA265101.1",
                                {{"NP", FieldKind::Numeric, 5}, {"KOD", FieldKind::Character, 10},
                                 {"OZNAKA", FieldKind::Numeric, 1}},
                                {{"1", "12345678", "0"}, {"99991", "", ""}, {"99992", "", ""}, {"99999", "", ""}});
    const auto id = importFile(file);
    ASSERT_TRUE(id.ok()) << id.error().message;
    ASSERT_TRUE(card.locate("DOCID", 1LL));
    const std::pair<const char*, const char*> fields[] = {
        {"N1", ""},     {"N2", "X"},    {"FIZFIO", "Їжак І.І."}, {"FIZTEL", "555-55-55"}, {"RUKINN", ""},
        {"RUKFIO", ""}, {"RUKTEL", ""}, {"GBINN", ""},           {"GBFIO", ""},           {"GBTEL", ""},
        {"OZNAKA", ""},
    };
    for (const auto& [name, value] : fields)
        EXPECT_EQ(card.text(name), value) << name;
}

TEST_F(TaxFileImportTest, AFileWrittenByAnotherDbaseWriterImports)
{
    if (!pythonHas("dbf"))
        GTEST_SKIP() << "python3-dbf is not installed";
    const fs::path file = out / "DA265101.4";
    // Written by the python dbf library as dBase III in cp1251 under a .dbf name, then renamed to
    // the path given, which has no such extension.
    const std::string script = R"(
import sys, dbf, datetime, os
path = sys.argv[1] + '.dbf'
t = dbf.Table(path, 'NP N(5,0); PERIOD N(1,0); RIK N(4,0); KOD C(10); TYP N(1,0); TIN C(10); '
              'S_NAR N(12,2); S_DOX N(12,2); S_TAXN N(12,2); S_TAXP N(12,2); OZN_DOX N(3,0); '
              'D_PRIYN D; D_ZVILN D; OZN_PILG N(2,0); OZNAKA N(1,0)', codepage='cp1251', dbf_type='db3')
t.open(dbf.READ_WRITE)
t.append((1, 4, 2011, '12345678', 0, 'ВГ654321', 10.5, 9.25, 1.58, 1.39, 127, datetime.date(2011, 10, 3), None, 2, 1))
t.append((2, 4, 2011, '12345678', 0, '3333333333', 0, 0, 0, 0, 101, None, None, 0, 0))
for np in (99991, 99992, 99999):
    t.append((np, 4, 2011, '12345678', 0, '', 0, 0, 0, 0, 0, None, None, 0, 0))
t.close()
os.rename(path, sys.argv[1])
)";
    runPython(script, file);
    const auto id = importFile(file);
    ASSERT_TRUE(id.ok()) << id.error().message;
    ASSERT_TRUE(files.ExtractRowsFile(*id).ok());
    Database other(clock);
    auto rows = DbfCursor::open(other, data, "1.dbf");
    ASSERT_TRUE(rows.ok());
    // Two rows are stored; the three service records are not.
    ASSERT_EQ(rows->recordCount(), 2);
    rows->first();
    EXPECT_EQ(rows->text("TIN"), "ВГ654321");
    // Values come back in this program's form: 10.5 as 10.50, the date as dd.mm.yyyy, and RIK from
    // the import's 2012 rather than the file's 2011.
    EXPECT_EQ(rows->text("S_NAR"), "10.50");
    EXPECT_EQ(rows->text("S_TAXP"), "1.39");
    EXPECT_EQ(rows->integer("OZN_DOX"), 127);
    EXPECT_EQ(rows->text("D_PRIYN"), "03.10.2011");
    EXPECT_EQ(rows->integer("OZNAKA"), 1);
    EXPECT_EQ(rows->integer("RIK"), 2012);
    ASSERT_TRUE(card.locate("DOCID", 1LL));
    EXPECT_EQ(card.text("OZNAKA"), "X");
}

}  // namespace
}  // namespace zvit
