/*
 * Runs the built command-line binary as a separate process through the shell and checks what it
 * prints, its exit code and the files it leaves. Each Cli test starts from a program folder that
 * SetUp lays out with "init" inside a fresh temporary folder. Tables and the archive are read back
 * by Python's dbfread and zipfile, run through the interpreter named by ZVIT_PYTHON, so the binary
 * is not checked only against itself. Environment variables reach the binary as shell assignments
 * in front of the command, which is how the tests choose the home, configuration and data folders.
 */
#include "common/Clock.h"
#include "store/Archive.h"
#include "store/ProgramFolder.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <sstream>
#include <sys/stat.h>

namespace zvit {
namespace {

using test::runCommand;
using test::shellQuote;

// The result of one run: the exit code and everything the process printed.
struct CliRun {
    int code;
    std::string output;  // standard output and error together
};

// The command is built as one shell line, "env binary args". The assignments in env apply to that
// command only, and the leading space left when env is empty is ignored by the shell. args go in
// unquoted, so callers quote any path they pass.
CliRun cli(const std::string& args, const std::string& env = {})
{
    CliRun r;
    r.code = runCommand(env + " " + shellQuote(ZVIT_CLI) + " " + args, &r.output);
    return r;
}

// Each test gets its own TempDir, so no folder, setting or archive carries over from one test to
// another.
class Cli : public ::testing::Test {
protected:
    void SetUp() override
    {
        // "prog" does not exist yet, so "init" lays it out from nothing. An ASSERT failing in
        // SetUp skips the test body.
        home = dir / "prog";
        const CliRun r = cli("init " + shellQuote(home.string()));
        ASSERT_EQ(r.code, 0) << r.output;
    }
    // The trailing space lets a command be appended directly, as in homeArg() + "tables".
    std::string homeArg() const { return "--home " + shellQuote(home.string()) + " "; }

    test::TempDir dir;
    fs::path home;
};

TEST_F(Cli, InitLaysOutTablesThatAnIndependentReaderReadsWithTheirFields)
{
    // Field names that the program relies on, per table, as dbfread sees them.
    const std::map<std::string, std::string> expected = {
        {"Card.dbf", "DOCID DOCNP PERIOD CARDYEAR PERDATE CRTDATE MODDATE REP_PERNM COMMENT STATUS IS_DEL EDRPOU "
                     "FIRM_NM FIRM_DPAED FIRM_DPANM N1 N2 N3 N4 N5 N9 OZNAKA RUKINN RUKFIO RUKTEL GBINN GBFIO GBTEL "
                     "FIZINN FIZFIO FIZTEL WORKSH WORKSUM KK KF KA TA31 TA3 TA41 TA4"},
        {"Org.dbf", "EDRPOU TAXINSP SHORTNAME NAME LEADINDTAX LEADFIO LEADTELW CHIEFACCIN CHIEFACCFI CHIEFACCTE JUR "
                    "SHORTLAT ADRESS"},
        {"PhysPersons.dbf", "CODE IDORG NUM NAME SEX DOCCODE SERDOC NUMDOC VYDDOC DATEDOC NUMTEL ADDR BIRTHDATE "
                            "TAXINSPCOD SHARED WOFEE PRIMECHANI COMMON_ID"},
        {"HBTaxInsp.dbf", "CODE NUM C_STI NAME"},
        {"HBDohod.dbf", "NUM NAME"},
        {"HBLgot1DF.dbf", "NUM NAME"},
        {"Checkplg.dbf", "OZN_DOX PILG"},
        {"EmptyDoc.dbf", "CARDID NP PERIOD RIK KOD TYP TIN S_NAR S_DOX S_TAXN S_TAXP OZN_DOX D_PRIYN D_ZVILN "
                         "OZN_PILG OZNAKA TMP"},
        {"../Tmpl/1DF2.Tmpl", "NP PERIOD RIK KOD TYP TIN S_NAR S_DOX S_TAXN S_TAXP OZN_DOX D_PRIYN D_ZVILN OZN_PILG "
                              "OZNAKA"},
    };
    // For each table the script prints two lines: the field names separated by spaces, then the
    // record count.
    for (const auto& [table, fields] : expected) {
        std::string out;
        // cp1251 is the encoding the tables' text is read in.
        const std::string script = "import dbfread,sys\n"
                                   "t=dbfread.DBF(sys.argv[1],encoding='cp1251')\n"
                                   "print(' '.join(t.field_names)); print(len(list(t)))\n";
        // Paths are relative to DB, so "../Tmpl/1DF2.Tmpl" is the template in home/Tmpl, which is
        // read as a table too.
        const int code = runCommand(std::string(ZVIT_PYTHON) + " -c " + shellQuote(script) + " " +
                                        shellQuote((home / "DB" / table).string()),
                                    &out);
        ASSERT_EQ(code, 0) << table << ": " << out;
        std::istringstream lines(out);
        std::string names, count;
        std::getline(lines, names);
        std::getline(lines, count);
        EXPECT_EQ(names, fields) << table;
        // After "init" only these three tables hold records and every other table must be empty.
        // For example, HBDohod.dbf gives a count other than "0" and reference is true, so the
        // check passes.
        const bool reference = table == "HBDohod.dbf" || table == "HBLgot1DF.dbf" || table == "Checkplg.dbf";
        EXPECT_EQ(count != "0", reference) << table << " has " << count << " records";
    }
    // Files outside DB that "init" also has to lay out.
    for (const char* item : {"Tmpl/1DF2.Tmpl", "TMPL", "1DF_1.htm", "ZSplash.bmp"})
        EXPECT_TRUE(fs::exists(home / item)) << item;
}

TEST_F(Cli, InitNeverOverwritesAnExistingProgramFolder)
{
    // The folder made in SetUp already exists, so a second "init" must fail and name that folder.
    const CliRun r = cli("init " + shellQuote(home.string()));
    EXPECT_NE(r.code, 0);
    EXPECT_NE(r.output.find(home.string()), std::string::npos) << r.output;
}

TEST_F(Cli, TablesListsRecordCountsAndFields)
{
    const CliRun r = cli(homeArg() + "tables");
    ASSERT_EQ(r.code, 0) << r.output;
    // Each line of "tables" is the name, a tab, the record count, a tab, then each field with its
    // type and size; N(15,2) also gives the decimals.
    EXPECT_NE(r.output.find("HBDohod.dbf\t84\tNUM N(3) NAME C(160)"), std::string::npos) << r.output;
    EXPECT_NE(r.output.find("Checkplg.dbf\t88\tOZN_DOX N(3) PILG N(2)"), std::string::npos) << r.output;
    EXPECT_NE(r.output.find("S_NAR N(15,2)"), std::string::npos) << r.output;
}

TEST_F(Cli, HomeComesFromTheEnvironmentWhenNotGiven)
{
    // No --home is given, so the folder comes only from ZVIT1DF_HOME.
    const CliRun r = cli("tables", "ZVIT1DF_HOME=" + shellQuote(home.string()));
    ASSERT_EQ(r.code, 0) << r.output;
    EXPECT_NE(r.output.find("EmptyDoc.dbf\t0"), std::string::npos);
}

TEST_F(Cli, IncompleteProgramFolderIsReportedAndNotRecreated)
{
    fs::remove(home / "DB" / "EmptyDoc.dbf");
    const CliRun r = cli(homeArg() + "tables");
    EXPECT_NE(r.code, 0);
    // The message names the missing file relative to the folder, and the file must still be absent
    // afterwards.
    EXPECT_NE(r.output.find("DB/EmptyDoc.dbf"), std::string::npos) << r.output;
    EXPECT_FALSE(fs::exists(home / "DB" / "EmptyDoc.dbf"));
}

TEST_F(Cli, WhatOnlySomeCommandsNeedIsToldByThem)
{
    // Without the help page, the picture, the export template or a reference table the
    // documents are still there.
    for (const char* item : {"1DF_1.htm", "ZSplash.bmp", "Tmpl/1DF2.Tmpl", "DB/HBDohod.dbf"})
        fs::remove(home / item);
    // Listing documents needs none of the removed files.
    CliRun r = cli(homeArg() + "docs list");
    EXPECT_EQ(r.code, 0) << r.output;
    // "tables" fails over the missing table but still prints the others, so Card.dbf shows up with
    // 0 records in the same output.
    r = cli(homeArg() + "tables");
    EXPECT_NE(r.code, 0);
    EXPECT_NE(r.output.find("DB/HBDohod.dbf"), std::string::npos) << r.output;
    EXPECT_NE(r.output.find("Card.dbf\t0"), std::string::npos) << r.output;

    // Without the registry nothing can be shown.
    fs::remove(home / "DB" / "Card.dbf");
    // Card.dbf is the registry that "docs list" reads, so without it the command fails and names
    // it.
    r = cli(homeArg() + "docs list");
    EXPECT_NE(r.code, 0);
    EXPECT_NE(r.output.find("DB/Card.dbf"), std::string::npos) << r.output;
}

TEST_F(Cli, SettingsReadAsTheProgramReadsThem)
{
    // Cases run in order on the same folder. A stored value is written with "settings set" and
    // stays for the following cases, while nullptr deletes Params.ini so the default is read.
    struct Case {
        const char* key;
        const char* stored;  // nullptr: absent
        const char* read;
    };
    // "0x20" reads as 32, so hexadecimal is accepted. "abc" falls back to the default 1000.
    // SAVE_VERSIONS 7 reads as 1 and 0 as 0. "pack_level" shows that keys ignore case.
    const Case cases[] = {
        {"PORTION_SIZE", nullptr, "1000"}, {"PACK_LEVEL", nullptr, "1"}, {"EXT_FUNC", nullptr, "0"},
        {"SHOW_QUIT", nullptr, "1"},       {"NOPORTION", nullptr, "1"},  {"PORTION_SIZE", "0x20", "32"},
        {"PORTION_SIZE", "abc", "1000"},   {"SAVE_VERSIONS", "7", "1"},  {"SAVE_VERSIONS", "0", "0"},
        {"pack_level", "12", "12"},
    };
    for (const Case& c : cases) {
        if (c.stored) {
            const CliRun set = cli(homeArg() + "settings set " + c.key + " " + shellQuote(c.stored));
            ASSERT_EQ(set.code, 0) << set.output;
        } else {
            fs::remove(home / "Params.ini");
        }
        const CliRun get = cli(homeArg() + "settings get " + c.key);
        ASSERT_EQ(get.code, 0) << get.output;
        EXPECT_EQ(get.output, std::string(c.read) + "\n") << c.key << "=" << (c.stored ? c.stored : "(absent)");
    }
    // The last case leaves Params.ini written. getline removes only the '\n', so a trailing '\r'
    // shows the file uses CR LF line ends.
    std::ifstream ini(home / "Params.ini");
    std::string first;
    std::getline(ini, first);
    EXPECT_EQ(first, "[Main]\r");
}

TEST_F(Cli, SettingsErrorsGoToStandardErrorWithAFailingCode)
{
    const CliRun unknown = cli(homeArg() + "settings get NO_SUCH_KEY");
    EXPECT_NE(unknown.code, 0);
    EXPECT_NE(unknown.output.find("NO_SUCH_KEY"), std::string::npos);

    // Storing 1 first gives the file a known value to compare with after the refused write.
    ASSERT_EQ(cli(homeArg() + "settings set SHOW_QUIT 1").code, 0);
    ::chmod((home / "Params.ini").c_str(), 0444);
    // With the file read-only, the set must fail and name Params.ini, and the earlier value 1 must
    // still be read back.
    const CliRun readOnly = cli(homeArg() + "settings set SHOW_QUIT 0");
    EXPECT_NE(readOnly.code, 0);
    EXPECT_NE(readOnly.output.find("Params.ini"), std::string::npos) << readOnly.output;
    EXPECT_EQ(cli(homeArg() + "settings get SHOW_QUIT").output, "1\n");
}

TEST_F(Cli, ArchiveListAgreesWithPythonZipfile)
{
    // Only the output is checked here: there is no archive file yet, and nothing is listed.
    EXPECT_EQ(cli(homeArg() + "archive list").output, "");  // no archive yet: nothing to list
    // The real clock stamps the entries. Its times need not be predicted, because the expected
    // text comes from zipfile reading the same file.
    SystemClock clock;
    Archive archive(home / "DB" / "1DFData", clock);
    const fs::path rows = home / "DB" / "EmptyDoc.dbf";
    // Two entries are written straight through the store library, so "archive list" reads an
    // archive it did not write itself.
    ASSERT_TRUE(archive.add(rows, "5.dbf", 9).ok());
    ASSERT_TRUE(archive.add(home / "DB" / "HBDohod.dbf", "5.2", 1).ok());

    const CliRun r = cli(homeArg() + "archive list");
    ASSERT_EQ(r.code, 0) << r.output;
    std::string expected;
    // The script prints each entry as name, date dd.mm.yyyy hh:mm:ss, size, compressed size and
    // CRC, separated by tabs. The binary must print exactly this, in the same order.
    const std::string script = "import zipfile,sys\n"
                               "for i in zipfile.ZipFile(sys.argv[1]).infolist():\n"
                               "  y,m,d,H,M,S=i.date_time\n"
                               "  print('%s\\t%02d.%02d.%04d %02d:%02d:%02d\\t%d\\t%d\\t%d'%(i.filename,d,m,y,H,M,S,"
                               "i.file_size,i.compress_size,i.CRC))\n";
    ASSERT_EQ(runCommand(std::string(ZVIT_PYTHON) + " -c " + shellQuote(script) + " " +
                             shellQuote((home / "DB" / "1DFData").string()),
                         &expected),
              0)
        << expected;
    EXPECT_EQ(r.output, expected);
}

// Which folder a command works on, as --help names it, and the recent folders of the
// window with their organisations; the user's settings in a folder of the test's own.
TEST_F(Cli, HelpNamesTheFolderAndFoldersListsTheRecentOnes)
{
    // User settings go to the test's own config folder, so no recent-folders list from outside the
    // test affects the results.
    const std::string config = "XDG_CONFIG_HOME=" + shellQuote((dir / "config").string());
    const CliRun byOption = cli(homeArg() + "--help", config);
    EXPECT_NE(byOption.output.find("папка програми: " + home.string() + " (вказана параметром --home)"),
              std::string::npos)
        << byOption.output;
    const CliRun byVariable = cli("--help", config + " ZVIT1DF_HOME=" + shellQuote(home.string()));
    EXPECT_NE(byVariable.output.find("папка програми: " + home.string() + " (вказана змінною ZVIT1DF_HOME)"),
              std::string::npos)
        << byVariable.output;
    // Set but empty, ZVIT1DF_HOME names no folder, so the folder comes from where the executable
    // lives.
    const CliRun own = cli("--help", config + " ZVIT1DF_HOME=");
    EXPECT_NE(own.output.find("(папка виконуваного файлу)"), std::string::npos) << own.output;

    // Without a recent-folders file, "folders" succeeds and prints nothing.
    const CliRun none = cli("folders", config);
    EXPECT_EQ(none.code, 0);
    EXPECT_EQ(none.output, "");
    // The inspection with NUM 2650 is added first; the organisation's TAXINSP below uses that
    // number. Field names are accepted in mixed case, as LeadIndTax shows.
    ASSERT_EQ(cli(homeArg() + "inspections add NUM=2650 C_STI=39411253 NAME=ДПІ").code, 0);
    const CliRun org = cli(homeArg() + "org set JUR=1 EDRPOU=12345678 \"SHORTNAME=ТОВ Весна\" \"NAME=ТОВ Весна\" "
                                       "TAXINSP=2650 LeadIndTax=1234567890 LeadFIO=Петренко LeadTelW=442345678 "
                                       "CHIEFACCIN=0987654321 ChiefAccFI=Ґудзь CHIEFACCTE=3456789 ADRESS=Київ");
    ASSERT_EQ(org.code, 0) << org.output;
    const fs::path other = dir / "other";
    ASSERT_EQ(cli("init " + shellQuote(other.string())).code, 0);
    fs::create_directories(dir / "config/zvit1df");
    // One path per line: the folder with an organisation, a path that does not exist and a folder
    // just laid out with no organisation.
    std::ofstream(dir / "config/zvit1df/recent-folders")
        << home.string() << "\n" << (dir / "gone").string() << "\n" << other.string() << "\n";
    const CliRun listed = cli("folders", config);
    EXPECT_EQ(listed.code, 0);
    // Each line is the path, a tab, the short name, a tab and EDRPOU. A path that is not a program
    // folder gets a marker instead of the name and an empty code; a folder without an organisation
    // gets both fields empty.
    EXPECT_EQ(listed.output, home.string() + "\tТОВ Весна\t12345678\n" + (dir / "gone").string() +
                                 "\t(не є папкою програми)\t\n" + other.string() + "\t\t\n");
    // An extra argument to "folders" fails with exit code 1.
    EXPECT_EQ(cli("folders extra", config).code, 1);
}

// An installed program: executables that cannot keep data beside them (no DB folder there)
// work on the user's data folder, laid out from the shipped data beside their bin folder on
// the first command that needs it; a later start prefers the window's last folder.
TEST_F(Cli, AnInstalledProgramWorksOnTheUsersDataFolder)
{
    // An installed layout is built: a copy of the binary in usr/bin and the shipped data linked in
    // as usr/share/zvit1df beside it.
    const fs::path bin = dir / "usr/bin";
    fs::create_directories(bin);
    fs::copy_file(ZVIT_CLI, bin / "zvit1df-cli");
    fs::create_directories(dir / "usr/share");
    fs::create_directory_symlink(ZVIT_SHARE_DIR, dir / "usr/share/zvit1df");
    const fs::path data = dir / "data/zvit1df";
    // ZVIT1DF_HOME is set empty, and HOME and the XDG folders all point inside the test folder, so
    // none of the user's own folders is used.
    const std::string env = "ZVIT1DF_HOME= HOME=" + shellQuote((dir / "home").string()) +
                            " XDG_DATA_HOME=" + shellQuote((dir / "data").string()) +
                            " XDG_CONFIG_HOME=" + shellQuote((dir / "config").string());
    // Like cli(), but it runs the copy in usr/bin, which has no DB folder beside it.
    auto installed = [&](const std::string& args) {
        CliRun r;
        r.code = runCommand(env + " " + shellQuote((bin / "zvit1df-cli").string()) + " " + args, &r.output);
        return r;
    };
    // --help names the data folder but must not create it, and neither may "folders".
    const CliRun help = installed("--help");
    EXPECT_NE(help.output.find("папка програми: " + data.string() + " (папка даних користувача)"), std::string::npos)
        << help.output;
    EXPECT_FALSE(fs::exists(data));
    EXPECT_EQ(installed("folders").code, 0);
    EXPECT_FALSE(fs::exists(data));

    // Adding an inspection is the first command that writes, so it lays out the whole data folder,
    // Import.ini included, and nothing beside the binary.
    const CliRun set = installed("inspections add NUM=2650 C_STI=39411253 NAME=ДПІ");
    ASSERT_EQ(set.code, 0) << set.output;
    EXPECT_TRUE(ProgramFolder(data).missingContent().empty());
    EXPECT_TRUE(fs::exists(data / "Import.ini"));
    EXPECT_FALSE(fs::exists(bin / "DB"));

    // The window's last folder, while it is a program folder.
    fs::create_directories(dir / "config/zvit1df");
    // The window's last folder now takes the place of the data folder. The inspection added to the
    // data folder is absent there, while --home still reaches the data folder.
    std::ofstream(dir / "config/zvit1df/recent-folders") << home.string() << "\n";
    EXPECT_NE(installed("--help").output.find("папка програми: " + home.string() + " (остання"), std::string::npos);
    const CliRun inspections = installed("inspections list");
    EXPECT_EQ(inspections.code, 0) << inspections.output;
    EXPECT_EQ(inspections.output.find("39411253"), std::string::npos) << inspections.output;
    const CliRun named = installed("--home " + shellQuote(data.string()) + " inspections list");
    EXPECT_NE(named.output.find("39411253"), std::string::npos) << named.output;
}

// No fixture is used: usage errors exit with 2 before any folder is needed, and --help succeeds
// and lists the commands.
TEST(CliUsage, UnknownCommandAndMissingArgumentsFail)
{
    EXPECT_EQ(cli("").code, 2);
    EXPECT_EQ(cli("frobnicate").code, 2);
    EXPECT_EQ(cli("--home").code, 2);
    const CliRun help = cli("--help");
    EXPECT_EQ(help.code, 0);
    EXPECT_NE(help.output.find("settings get KEY"), std::string::npos);
}

}  // namespace
}  // namespace zvit
