// Persons moved between program folders and from another program's table, and the reporting
// package, through the command line.
#include "CliFolderTest.h"

#include <fstream>
#include <string>

namespace zvit {
namespace {

namespace fs = std::filesystem;
using test::readFile;
using test::shellQuote;

// Each test gets two program folders made by `init`, from and to, plus a folder out for files;
// from already holds two persons when the test body starts.
class PersonsExchangeCli : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Created up front because a `--to` folder that does not exist makes `doc package` fail,
        // as the last check of the package test shows.
        fs::create_directories(out);
        // A failed init or add is fatal in SetUp, so gtest skips the test body instead of running
        // it against a half-built folder.
        for (const fs::path& home : {from, to}) {
            const test::CliRun init = run("init " + shellQuote(home.string()));
            ASSERT_EQ(init.code, 0) << init.err;
        }
        // Each string is appended as further words after `persons add`, so its KEY=VALUE pairs
        // hold no spaces; CODE=7 on the first person shows up as the first column after import.
        for (const char* person : {"NUM=1234567890 NAME=Їжак BIRTHDATE=14.04.2011 CODE=7",
                                   "NUM=2222222222 NAME=Петренко SHARED=0 WOFEE=1"}) {
            const test::CliRun added = cli(from, std::string("persons add ") + person);
            ASSERT_EQ(added.code, 0) << added.err;
        }
    }

    // The words reach the command as one string, which is why callers shell-quote every path they
    // put into it.
    test::CliRun run(const std::string& args) { return test::runSplit(ZVIT_CLI, args, dir / "err"); }
    test::CliRun cli(const fs::path& home, const std::string& args)
    {
        // `--home` comes before the subcommand, so every command in these tests names its folder
        // explicitly.
        return run("--home " + shellQuote(home.string()) + " " + args);
    }

    // The registry's lines as `persons list` prints them, without the record numbers.
    std::vector<std::string> persons(const fs::path& home)
    {
        const test::CliRun list = cli(home, "persons list");
        EXPECT_EQ(list.code, 0) << list.err;
        std::vector<std::string> lines;
        // The first output line is skipped; on empty output find gives npos, npos + 1 wraps to 0,
        // and the loop does not run.
        std::size_t start = list.out.find('\n') + 1;
        while (start < list.out.size()) {
            const std::size_t end = list.out.find('\n', start);
            std::string line = list.out.substr(start, end - start);
            // Everything up to and including the first comma is dropped, so "3,7,,1234567890,…"
            // becomes "7,,1234567890,…", and lines compare equal whatever earlier imports did to
            // the numbering.
            lines.push_back(line.substr(line.find(',') + 1));
            start = end + 1;
        }
        return lines;
    }

    // Declared before from, to and out, so it exists when those three are initialised from it.
    test::TempDir dir;
    fs::path from = dir / "from";
    fs::path to = dir / "to";
    fs::path out = dir / "out";
};

TEST_F(PersonsExchangeCli, ExportedPersonsImportIntoAnotherProgramFolderMarked)
{
    const fs::path file = out / "persons.fzl";
    const test::CliRun exported = cli(from, "persons export " + shellQuote(file.string()));
    ASSERT_EQ(exported.code, 0) << exported.err;
    EXPECT_NE(exported.err.find("Експорт завершено."), std::string::npos) << exported.err;
    // Four bytes plus 342 for each of the two persons: 4 + 2 × 342 = 688 bytes.
    EXPECT_EQ(readFile(file).size(), 4u + 2 * 342u);

    const test::CliRun imported = cli(to, "persons import " + shellQuote(file.string()));
    ASSERT_EQ(imported.code, 0) << imported.err;
    // Standard output holds only the count of imported persons; the progress text goes to standard
    // error.
    EXPECT_EQ(imported.out, "2\n");
    EXPECT_NE(imported.err.find("Імпорт завершено."), std::string::npos) << imported.err;
    // Persons come back in export order, the birth date stays as written, and a 1 stands in the
    // fifteenth column of every imported person in this file's tests.
    const std::vector<std::string> expected = {
        "7,,1234567890,Їжак,0,1,,,,,,,14.04.2011,,1,,,",
        "0,,2222222222,Петренко,0,1,,,,,,,,,1,1,,",
    };
    EXPECT_EQ(persons(to), expected);

    // Twice without clearing gives every person twice; --clear yes empties the registry first.
    ASSERT_EQ(cli(to, "persons import " + shellQuote(file.string()) + " --clear no").out, "2\n");
    EXPECT_EQ(persons(to).size(), 4u);
    // `--clear yes` answers the question the command would otherwise ask, and the question with
    // its answer is echoed on standard error.
    const test::CliRun cleared = cli(to, "persons import " + shellQuote(file.string()) + " --clear yes");
    ASSERT_EQ(cleared.code, 0) << cleared.err;
    EXPECT_NE(cleared.err.find("Очистити реєстр співробітників? -> Yes"), std::string::npos) << cleared.err;
    EXPECT_EQ(persons(to), expected);
}

TEST_F(PersonsExchangeCli, ADamagedFileChangesNothing)
{
    const fs::path file = out / "persons.fzl";
    ASSERT_EQ(cli(from, "persons export " + shellQuote(file.string())).code, 0);
    const std::string whole = readFile(file);
    // Cutting the last 10 bytes leaves a file that import has to recognise as damaged before it
    // touches the registry.
    std::ofstream(file, std::ios::binary | std::ios::trunc) << whole.substr(0, whole.size() - 10);
    const auto before = persons(from);
    const test::CliRun imported = cli(from, "persons import " + shellQuote(file.string()) + " --clear yes");
    EXPECT_EQ(imported.code, 1);
    EXPECT_NE(imported.err.find("пошкоджено"), std::string::npos) << imported.err;
    // The clear question must not appear, because the file is checked before --clear yes could
    // empty the registry.
    EXPECT_EQ(imported.err.find("Очистити"), std::string::npos) << "asked before the file was checked";
    EXPECT_EQ(persons(from), before);
    // Two file arguments, and an answer other than yes or no, are each refused with exit code 1.
    EXPECT_EQ(cli(from, "persons import a b").code, 1);
    EXPECT_EQ(cli(from, "persons import " + shellQuote(file.string()) + " --clear maybe").code, 1);
}

TEST_F(PersonsExchangeCli, AnotherProgramsTableComesInThroughTheShippedImportIni)
{
    // The table is written with the Python dbf package, so the test is skipped rather than failed
    // where that package is absent.
    if (test::runCommand(std::string(ZVIT_PYTHON) + " -c 'import dbf'") != 0)
        GTEST_SKIP() << "python3-dbf is not installed";
    // init puts Import.ini into the program folder, and the first import below takes its field
    // mapping from it.
    ASSERT_TRUE(fs::exists(to / "Import.ini"));
    const fs::path table = out / "KADRY.DBF";
    // A dBase III table in code page cp866 with two rows; the second has only a number and a
    // surname, so empty fields must stay empty.
    const std::string script = R"(
import sys, dbf
t = dbf.Table(sys.argv[1], 'TABNOM N(6,0); INN C(10); FIO C(60); ADRES C(80); TEL C(20)', codepage='cp866',
              dbf_type='db3')
t.open(dbf.READ_WRITE)
t.append((15, '3333333333', 'Сидоренко Олена', 'м. Київ', '222-33-44'))
t.append((16, '', 'Бойко', '', ''))
t.close()
)";
    std::string output;
    ASSERT_EQ(test::runCommand(
                  std::string(ZVIT_PYTHON) + " -c " + shellQuote(script) + " " + shellQuote(table.string()), &output),
              0)
        << output;
    const test::CliRun imported = cli(to, "persons import-dbf " + shellQuote(table.string()));
    ASSERT_EQ(imported.code, 0) << imported.err;
    EXPECT_EQ(imported.out, "2\n");
    // With the shipped mapping TABNOM lands in the first column, INN in the third, FIO in the
    // fourth, TEL in the eleventh and ADRES in the twelfth.
    EXPECT_EQ(persons(to), (std::vector<std::string>{"15,,3333333333,Сидоренко Олена,,,,,,,222-33-44,м. Київ,,,1,,,",
                                                     "16,,,Бойко,,,,,,,,,,,1,,,"}));

    // A mapping of its own, and one naming a field the table lacks.
    const fs::path ini = out / "mine.ini";
    // Section, key and field are written in lower case and still match, so names in the mapping
    // are compared without regard to case.
    std::ofstream(ini) << "[name]\nextfield=inn\n";
    const test::CliRun mine = cli(to, "persons import-dbf " + shellQuote(table.string()) + " --map " +
                                          shellQuote(ini.string()) + " --clear yes");
    ASSERT_EQ(mine.code, 0) << mine.err;
    // A file given with --map replaces the shipped mapping wholly: only the fourth column is
    // filled, now with INN, and --clear yes removed the two persons of the first import.
    EXPECT_EQ(persons(to), (std::vector<std::string>{",,,3333333333,,,,,,,,,,,1,,,", ",,,,,,,,,,,,,,1,,,"}));
    std::ofstream(ini, std::ios::trunc) << "[NAME]\nExtField=PIB\n";
    const test::CliRun missing = cli(to, "persons import-dbf " + shellQuote(table.string()) + " --map " +
                                             shellQuote(ini.string()) + " --clear yes");
    // A mapped field absent from the table fails with exit code 1 before --clear yes takes effect,
    // so the two persons stay.
    EXPECT_EQ(missing.code, 1);
    EXPECT_NE(missing.err.find("Поле PIB не знайдено в таблиці KADRY.DBF"), std::string::npos) << missing.err;
    EXPECT_EQ(persons(to).size(), 2u);
}

TEST_F(PersonsExchangeCli, TheDocumentsPackageGoesIntoTheFolderAndItsPathIsPrinted)
{
    // Packaging needs an inspection, the organisation's details and a document; the organisation
    // points at the inspection through TAXINSP=2650.
    ASSERT_EQ(cli(from, "inspections add NUM=2650 C_STI=39411253 " + shellQuote("NAME=ДПІ у Печерському районі")).code,
              0);
    const test::CliRun org = cli(from, "org set JUR=1 EDRPOU=12345678 ShortName=Їжак Name=" + shellQuote("ТОВ Їжак") +
                                           " TAXINSP=2650 LeadIndTax=1234567890 LeadFIO=Петренко LeadTelW=442345678" +
                                           " CHIEFACCIN=0987654321 ChiefAccFI=Ґудзь CHIEFACCTE=3456789 ADRESS=Київ");
    ASSERT_EQ(org.code, 0) << org.err;
    // `--persons` with year 2011 and quarter 2 makes document 1, the number that doc package then
    // takes.
    ASSERT_EQ(cli(from, "doc create --year 2011 --quarter 2 --persons").out, "1\n");
    const test::CliRun packed = cli(from, "doc package 1 --to " + shellQuote(out.string()));
    ASSERT_EQ(packed.code, 0) << packed.err;
    // The package is named after the document number and written into the --to folder; standard
    // output is its full path.
    EXPECT_EQ(packed.out, (out / "VOKT1.PCK").string() + "\n");
    const std::string bytes = readFile(out / "VOKT1.PCK");
    ASSERT_GT(bytes.size(), 256u);
    // The length-taking std::string constructor keeps the zero byte; built from the literal alone,
    // the string would stop before it.
    EXPECT_EQ(bytes.substr(0, 4), std::string("PCK\0", 4));
    EXPECT_FALSE(fs::exists(from / "DB" / "1.dbf"));  // the rows went back to the archive

    struct Case {
        const char* args;
        const char* says;
    };
    // The DOCID range is 1..2147483647: 99999999999 is above it, the 23-digit number exceeds even
    // 64 bits, 0 is below 1, 1x is not a whole number, and 7 names no document.
    const Case cases[] = {
        {"doc package 99999999999 --to ", "DOCID: 99999999999 поза межами 1..2147483647"},
        {"doc package 99999999999999999999999 --to ", "DOCID: 99999999999999999999999 поза межами"},
        {"doc package 0 --to ", "DOCID: 0 поза межами"},
        {"doc package 1x --to ", "DOCID: \"1x\" не є цілим числом"},
        {"doc package 7 --to ", "7"},
        {"doc export 4294967297 --to ", "DOCID: 4294967297 поза межами"},
    };
    // 4294967297 is 2^32 + 1, which narrowed to 32 bits would wrap to 1, an existing document, so
    // only a check made before narrowing refuses it.
    for (const Case& c : cases) {
        const test::CliRun refused = cli(from, c.args + shellQuote(out.string()));
        EXPECT_EQ(refused.code, 1) << c.args;
        EXPECT_NE(refused.err.find(c.says), std::string::npos) << refused.err;
    }
    // A --to folder that does not exist is refused; only a non-zero exit code is required.
    EXPECT_NE(cli(from, "doc package 1 --to " + shellQuote((out / "none").string())).code, 0);

    // Every whole number of the command line is checked before it is narrowed.
    const Case narrowed[] = {
        {"doc create --year 4294969307 --quarter 1", "--year: 4294969307 поза межами"},
        {"doc copy 1 --year 2012 --quarter 4294967297", "--quarter: 4294967297 поза межами"},
        {"doc rows 4294967297", "DOCID: 4294967297 поза межами"},
        {"doc set 1 4294967297 S_DOX=1", "ROW: 4294967297 поза межами"},
        {"doc versions 4294967297", "DOCID: 4294967297 поза межами"},
        {"doc import x --year 4294969307 --quarter 1", "--year: 4294969307 поза межами"},
        {"persons delete 4294967297", "RECNO: 4294967297 поза межами"},
        {"rows set x 1 --docid 4294967297 S_DOX=1", "--docid: 4294967297 поза межами"},
    };
    // 4294969307 is 2^32 + 2011, which narrowed to 32 bits reads as the valid year 2011; every
    // other value here is 2^32 + 1, which wraps to 1.
    for (const Case& c : narrowed) {
        const test::CliRun refused = cli(from, c.args);
        EXPECT_EQ(refused.code, 1) << c.args;
        EXPECT_NE(refused.err.find(c.says), std::string::npos) << c.args << ": " << refused.err;
    }
    // Neither the refused create nor the refused import left a document carrying the unnarrowed
    // year.
    EXPECT_EQ(cli(from, "docs list").out.find("4294969307"), std::string::npos);
}

}  // namespace
}  // namespace zvit
