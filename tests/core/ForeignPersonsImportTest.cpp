// Persons from another program's dBase table through Import.ini. The foreign tables are
// written by Python's dbf module, in code page 866 as DOS programs kept them.
#include "org/ForeignPersonsImport.h"
#include "common/CodePage.h"
#include "common/FileOps.h"
#include "common/ScriptedPrompter.h"
#include "org/ImportMapping.h"
#include "org/PersonsRegistry.h"

#include "OrgFixture.h"

#include <gtest/gtest.h>

namespace zvit::test {
namespace {

// Runs the configured Python on an import of the module and takes a zero exit status to mean the
// module is installed.
bool pythonHas(const char* module)
{
    return runCommand(std::string(ZVIT_PYTHON) + " -c " + shellQuote(std::string("import ") + module)) == 0;
}

// Writes a foreign table with Python's dbf: the field list, the code page and
// the records as Python tuples, one a line; records listed in `deleted` (0-based) are
// marked deleted.
void writeForeignTable(const fs::path& file, const std::string& fields, const std::string& codePage,
                       const std::string& records, const std::string& deleted = "")
{
    // The script is assembled as Python source: fields is the dbf module's field spec, and records
    // and deleted are pasted into list literals, so an empty deleted list marks nothing and its
    // indexes count from zero.
    const std::string script = "import sys, dbf\n"
                               "t = dbf.Table(sys.argv[1], '" +
                               fields + "', codepage='" + codePage +
                               "', dbf_type='db3')\n"
                               "t.open(dbf.READ_WRITE)\n"
                               "for r in [" +
                               records +
                               "]:\n"
                               "    t.append(r)\n"
                               "for i in [" +
                               deleted +
                               "]:\n"
                               "    dbf.delete(t[i])\n"
                               "t.close()\n";
    std::string out;
    // The script and the target path are shell-quoted; the command's output is kept only to show
    // when Python fails.
    const int code =
        runCommand(std::string(ZVIT_PYTHON) + " -c " + shellQuote(script) + " " + shellQuote(file.string()), &out);
    ASSERT_EQ(code, 0) << out;
}

// Section names and keys match in any case, values lose surrounding spaces and quotes, and CRLF
// endings are accepted; an empty ExtField, another key or an absent section all give an empty
// foreign field, and the repeated [NAME] section does not override the first one's FIO.
TEST(ImportMapping, SectionsAndKeysMatchWithoutRegardToCase)
{
    const auto mapping = ImportMapping::parse("; comment\r\n"
                                              "[name]\r\n"
                                              "extfield = FIO \r\n"
                                              "[Code]\r\n"
                                              "ExtField=\"TABNOM\"\r\n"
                                              "[SEX]\r\n"
                                              "ExtField=\r\n"
                                              "[ADDR]\r\n"
                                              "Other=ADRES\r\n"
                                              "[NAME]\r\n"
                                              "ExtField=SECOND\r\n");
    const std::pair<const char*, const char*> cases[] = {
        {"NAME", "FIO"}, {"name", "FIO"}, {"CODE", "TABNOM"}, {"SEX", ""}, {"ADDR", ""}, {"NUM", ""},
    };
    for (const auto& [field, foreign] : cases)
        EXPECT_EQ(mapping.foreignField(field), foreign) << field;
    // A file that cannot be found is refused with NotFound rather than read as an empty mapping.
    EXPECT_EQ(ImportMapping::read("/nonexistent/Import.ini").error().code, ErrorCode::NotFound);
}

// The shipped file is checked twice: first its raw bytes for the Windows-1251 encoding and CRLF
// endings, then, parsed through read, for the fields it maps; unmapped person fields give empty
// text.
TEST(ImportMapping, TheShippedExampleIsWindows1251AndMapsItsExampleTable)
{
    const fs::path shipped = fs::path(ZVIT_SHARE_DIR) / "Import.ini";
    const auto bytes = readWholeFile(shipped);
    ASSERT_TRUE(bytes.ok()) << bytes.error().message;
    // Ukrainian comments in Windows-1251, lines ended as on the systems it comes from.
    EXPECT_NE(bytes->find(utf8ToCp1251("Приклад файлу Import.ini")), std::string::npos);
    EXPECT_NE(bytes->find("\r\n"), std::string::npos);
    const auto mapping = ImportMapping::read(shipped);
    ASSERT_TRUE(mapping.ok());
    const std::pair<const char*, const char*> cases[] = {
        {"CODE", "TABNOM"}, {"NUM", "INN"}, {"NAME", "FIO"}, {"ADDR", "ADRES"}, {"NUMTEL", "TEL"},
        {"SEX", ""},        {"SERDOC", ""}, {"SHARED", ""},  {"BIRTHDATE", ""},
    };
    for (const auto& [field, foreign] : cases)
        EXPECT_EQ(mapping->foreignField(field), foreign) << field;
}

class ForeignPersonsImportTest : public OrgFixture {
protected:
    // Persons is opened only after OrgFixture::SetUp has prepared the database and folder; without
    // Python's dbf module the whole test is skipped before its body runs.
    void SetUp() override
    {
        OrgFixture::SetUp();
        if (!pythonHas("dbf"))
            GTEST_SKIP() << "python3-dbf is not installed";
        persons = open("PhysPersons.dbf");
    }
    // After every test the scripted prompter must report ok; otherwise its report is printed.
    void TearDown() override { EXPECT_TRUE(prompter.ok()) << prompter.report(); }

    // Only reads: it parses the ini text and converts the foreign table's records against the
    // registry's field list, touching no registry record.
    Result<std::vector<NewPerson>> read(const fs::path& table, const std::string& ini)
    {
        return readForeignPersons(m_database, table, ImportMapping::parse(ini), persons.fields());
    }

    // A reading failure is returned before the registry is built, so nothing is asked or appended;
    // otherwise importPersons appends the people through the registry and the prompter.
    Result<PersonsImportOutcome> importTable(const fs::path& table, const std::string& ini)
    {
        auto people = read(table, ini);
        if (!people)
            return people.error();
        PersonsRegistry registry(m_database, m_dir.path(), persons);
        return importPersons(registry, persons, *people, prompter);
    }

    // Every non-empty field of the registry's person at `position`, as "NAME=value".
    std::vector<std::string> filled(int position)
    {
        // Fields are walked in the table's own order, so the expected lists below follow the
        // registry's field order, not the mapping's.
        const RecordView person = persons.recordAt(position);
        std::vector<std::string> out;
        for (std::size_t i = 0; i < persons.fields().size(); ++i) {
            if (!person.isNull(static_cast<int>(i)))
                out.push_back(persons.fields()[i].name + "=" + person.text(static_cast<int>(i)));
        }
        return out;
    }

    DbfCursor persons;
    ScriptedPrompter prompter;
    TempDir foreign;
};

// The record at index 2 is marked deleted and skipped, so three of four are appended, and the
// lowercase fio still finds FIO. Every imported person gets SHARED=1 though no section maps it,
// and with the registry empty no clearing question is scripted.
TEST_F(ForeignPersonsImportTest, OnlyNameFromFioFillsOnlyNameAndShared)
{
    const fs::path table = foreign / "KADRY.DBF";
    writeForeignTable(table, "FIO C(40); TABNOM N(6,0); INN C(10)", "cp866",
                      "('Петренко Петро', 5, '1111111111'), ('Їжак Євген', 6, ''), ('вилучений', 7, ''), "
                      "('Сидоренко', 8, '2222222222')",
                      "2");
    const auto done = importTable(table, "[NAME]\nExtField=fio\n");
    ASSERT_TRUE(done.ok()) << done.error().message;
    EXPECT_EQ(done->appended, 3);
    EXPECT_EQ(prompter.progressLog(), std::vector<std::string>{"Імпорт даних співробітників.../3"});
    ASSERT_EQ(persons.recordCount(), 3);
    const std::vector<std::vector<std::string>> expected = {
        {"NAME=Петренко Петро", "SHARED=1"}, {"NAME=Їжак Євген", "SHARED=1"}, {"NAME=Сидоренко", "SHARED=1"}};
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(filled(i), expected[static_cast<std::size_t>(i)]) << i;
}

// NUM and ADDR both take KOD; the text ' 2 ' arrives as SEX=2 without its spaces, the numeric 12
// as CODE=12 and the date as 02.01.1980. In the second record the absent values leave NUM, ADDR
// and BIRTHDATE empty, yet CODE reads 0, and SHARED is 1 whatever SPIL holds.
TEST_F(ForeignPersonsImportTest, NumbersAndTextsGoByThePersonsFieldsKind)
{
    const fs::path table = foreign / "people.dbf";
    writeForeignTable(table, "PIB C(60); KOD C(12); TAB N(8,2); STAT C(3); NAR D; SPIL N(1,0)", "cp866",
                      "('Гудзь Iван', '1234567890', 12, ' 2 ', dbf.Date(1980, 1, 2), 0), "
                      "('Бойко', None, None, '1', None, None)");
    const std::string ini = "[NAME]\nExtField=PIB\n[NUM]\nExtField=KOD\n[CODE]\nExtField=TAB\n[SEX]\n"
                            "ExtField=STAT\n[BIRTHDATE]\nExtField=NAR\n[SHARED]\nExtField=SPIL\n[ADDR]\nExtField=KOD\n";
    // With a person already present the import asks whether to clear the registry; answering No
    // keeps that person first, so the imported ones sit at positions 1 and 2.
    prompter.expect(Message::question("Підтверждення", "Очистити реєстр співробітників?",
                                      {Button::Yes, Button::No, Button::Cancel}, Button::No),
                    Button::No);
    addPerson(persons, "9999999999", "Вже є");
    const auto done = importTable(table, ini);
    ASSERT_TRUE(done.ok()) << done.error().message;
    ASSERT_EQ(persons.recordCount(), 3);
    // Code page 866 has no І: DOS programs wrote a Latin I, which comes through as it is.
    EXPECT_EQ(filled(1), (std::vector<std::string>{"CODE=12", "NUM=1234567890", "NAME=Гудзь Iван", "SEX=2",
                                                   "ADDR=1234567890", "BIRTHDATE=02.01.1980", "SHARED=1"}));
    EXPECT_EQ(filled(2), (std::vector<std::string>{"CODE=0", "NAME=Бойко", "SEX=1", "SHARED=1"}));
}

// Each mapping fails while reading, so the one person added beforehand stays alone. Record 3 holds
// a 61-character name, and SUM's 2.5 in record 2 is no integer for CODE; where SEX takes SUM and
// CODE takes TAB, the error names record 2, the first to fail, before record 3's x is reached.
TEST_F(ForeignPersonsImportTest, NothingIsAppendedUnlessEveryRecordCanBeCopied)
{
    const fs::path table = foreign / "bad.dbf";
    writeForeignTable(table, "FIO C(80); TAB C(5); SUM N(8,2)", "cp866",
                      "('Добрий', '1', 1), ('Другий', '2', 2.5), ('" + std::string(61, 'x') + "', 'x', 3)");
    struct Case {
        const char* ini;
        ErrorCode code;
        const char* says;
    };
    const Case cases[] = {
        {"[NAME]\nExtField=PIB\n", ErrorCode::NotFound, "Поле PIB не знайдено в таблиці bad.dbf"},
        {"[NAME]\nExtField=FIO\n", ErrorCode::Invalid, "запис 3"},
        {"[CODE]\nExtField=TAB\n", ErrorCode::Invalid, "'x' не є правильним цілим числом для поля CODE"},
        {"[CODE]\nExtField=SUM\n", ErrorCode::Invalid, "'2.50' не є правильним цілим числом для поля CODE"},
        {"[SEX]\nExtField=SUM\n[CODE]\nExtField=TAB\n", ErrorCode::Invalid, "запис 2"},
    };
    addPerson(persons, "9999999999", "Вже є");
    for (const Case& c : cases) {
        const auto people = read(table, c.ini);
        ASSERT_FALSE(people.ok()) << c.ini;
        EXPECT_EQ(people.error().code, c.code) << c.ini;
        EXPECT_NE(people.error().message.find(c.says), std::string::npos) << people.error().message;
    }
    EXPECT_EQ(persons.recordCount(), 1);
}

// A person is added so that any accepted mapping would lead to the clearing question, and the
// empty shown list proves that each refusal comes first. These mappings name nothing, leave
// ExtField empty, name a section that is no persons field, or use another key, so none fills a
// field.
TEST_F(ForeignPersonsImportTest, AMappingThatFillsNoPersonsFieldIsRefusedBeforeTheQuestion)
{
    const fs::path table = foreign / "kadry.dbf";
    writeForeignTable(table, "FIO C(40)", "cp866", "('Петренко Петро',)");
    addPerson(persons, "9999999999", "Вже є");
    const char* const mappings[] = {
        "",
        "; nothing but a comment\n",
        "[NAME]\nExtField=\n",
        "[PIB]\nExtField=FIO\n",
        "[SHARED2]\nExtField=FIO\n",
        "[NAME]\nField=FIO\n",
    };
    for (const char* ini : mappings) {
        const auto done = importTable(table, ini);
        ASSERT_FALSE(done.ok()) << ini;
        EXPECT_EQ(done.error().code, ErrorCode::Invalid) << ini;
        EXPECT_EQ(done.error().message, "Файл Import.ini не вказує (ExtField) жодного поля реєстру співробітників, "
                                        "яке заповнити з таблиці kadry.dbf.")
            << ini;
    }
    EXPECT_TRUE(prompter.shown().empty()) << "the clearing question was asked";
    EXPECT_EQ(persons.recordCount(), 1);
}

// A table whose header says Windows-1251 is read without the code page 866 conversion, so its
// letters come through unchanged.
TEST_F(ForeignPersonsImportTest, ATableMarkedWindows1251IsNotConverted)
{
    const fs::path table = foreign / "win.dbf";
    writeForeignTable(table, "FIO C(40)", "cp1251", "('Їжак Євгенія',)");
    const auto done = importTable(table, "[NAME]\nExtField=FIO\n");
    ASSERT_TRUE(done.ok()) << done.error().message;
    ASSERT_EQ(persons.recordCount(), 1);
    EXPECT_EQ(filled(0), (std::vector<std::string>{"NAME=Їжак Євгенія", "SHARED=1"}));
}

}  // namespace
}  // namespace zvit::test
