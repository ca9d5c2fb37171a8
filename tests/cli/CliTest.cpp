#include "common/Clock.h"
#include "store/Archive.h"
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

struct CliRun {
    int code;
    std::string output;  // standard output and error together
};

CliRun cli(const std::string& args, const std::string& env = {})
{
    CliRun r;
    r.code = runCommand(env + " " + shellQuote(ZVIT_CLI) + " " + args, &r.output);
    return r;
}

class Cli : public ::testing::Test {
protected:
    void SetUp() override
    {
        home = dir / "prog";
        const CliRun r = cli("init " + shellQuote(home.string()));
        ASSERT_EQ(r.code, 0) << r.output;
    }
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
    for (const auto& [table, fields] : expected) {
        std::string out;
        const std::string script = "import dbfread,sys\n"
                                   "t=dbfread.DBF(sys.argv[1],encoding='cp1251')\n"
                                   "print(' '.join(t.field_names)); print(len(list(t)))\n";
        const int code = runCommand(std::string(ZVIT_PYTHON) + " -c " + shellQuote(script) + " " +
                                        shellQuote((home / "DB" / table).string()),
                                    &out);
        ASSERT_EQ(code, 0) << table << ": " << out;
        std::istringstream lines(out);
        std::string names, count;
        std::getline(lines, names);
        std::getline(lines, count);
        EXPECT_EQ(names, fields) << table;
        const bool reference = table == "HBDohod.dbf" || table == "HBLgot1DF.dbf" || table == "Checkplg.dbf";
        EXPECT_EQ(count != "0", reference) << table << " has " << count << " records";
    }
    for (const char* item : {"Tmpl/1DF2.Tmpl", "TMPL", "1DF_1.htm", "ZSplash.bmp"})
        EXPECT_TRUE(fs::exists(home / item)) << item;
}

TEST_F(Cli, InitNeverOverwritesAnExistingProgramFolder)
{
    const CliRun r = cli("init " + shellQuote(home.string()));
    EXPECT_NE(r.code, 0);
    EXPECT_NE(r.output.find(home.string()), std::string::npos) << r.output;
}

TEST_F(Cli, TablesListsRecordCountsAndFields)
{
    const CliRun r = cli(homeArg() + "tables");
    ASSERT_EQ(r.code, 0) << r.output;
    EXPECT_NE(r.output.find("HBDohod.dbf\t84\tNUM N(3) NAME C(160)"), std::string::npos) << r.output;
    EXPECT_NE(r.output.find("Checkplg.dbf\t88\tOZN_DOX N(3) PILG N(2)"), std::string::npos) << r.output;
    EXPECT_NE(r.output.find("S_NAR N(15,2)"), std::string::npos) << r.output;
}

TEST_F(Cli, HomeComesFromTheEnvironmentWhenNotGiven)
{
    const CliRun r = cli("tables", "ZVIT1DF_HOME=" + shellQuote(home.string()));
    ASSERT_EQ(r.code, 0) << r.output;
    EXPECT_NE(r.output.find("EmptyDoc.dbf\t0"), std::string::npos);
}

TEST_F(Cli, IncompleteProgramFolderIsReportedAndNotRecreated)
{
    fs::remove(home / "DB" / "EmptyDoc.dbf");
    const CliRun r = cli(homeArg() + "tables");
    EXPECT_NE(r.code, 0);
    EXPECT_NE(r.output.find("DB/EmptyDoc.dbf"), std::string::npos) << r.output;
    EXPECT_FALSE(fs::exists(home / "DB" / "EmptyDoc.dbf"));
}

TEST_F(Cli, WhatOnlySomeCommandsNeedIsToldByThem)
{
    // Without the help page, the picture, the export template or a reference table the
    // documents are still there.
    for (const char* item : {"1DF_1.htm", "ZSplash.bmp", "Tmpl/1DF2.Tmpl", "DB/HBDohod.dbf"})
        fs::remove(home / item);
    CliRun r = cli(homeArg() + "docs list");
    EXPECT_EQ(r.code, 0) << r.output;
    r = cli(homeArg() + "tables");
    EXPECT_NE(r.code, 0);
    EXPECT_NE(r.output.find("DB/HBDohod.dbf"), std::string::npos) << r.output;
    EXPECT_NE(r.output.find("Card.dbf\t0"), std::string::npos) << r.output;

    // Without the registry nothing can be shown.
    fs::remove(home / "DB" / "Card.dbf");
    r = cli(homeArg() + "docs list");
    EXPECT_NE(r.code, 0);
    EXPECT_NE(r.output.find("DB/Card.dbf"), std::string::npos) << r.output;
}

TEST_F(Cli, SettingsReadAsTheProgramReadsThem)
{
    struct Case {
        const char* key;
        const char* stored;  // nullptr: absent
        const char* read;
    };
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

    ASSERT_EQ(cli(homeArg() + "settings set SHOW_QUIT 1").code, 0);
    ::chmod((home / "Params.ini").c_str(), 0444);
    const CliRun readOnly = cli(homeArg() + "settings set SHOW_QUIT 0");
    EXPECT_NE(readOnly.code, 0);
    EXPECT_NE(readOnly.output.find("Params.ini"), std::string::npos) << readOnly.output;
    EXPECT_EQ(cli(homeArg() + "settings get SHOW_QUIT").output, "1\n");
}

TEST_F(Cli, ArchiveListAgreesWithPythonZipfile)
{
    EXPECT_EQ(cli(homeArg() + "archive list").output, "");  // no archive yet: nothing to list
    SystemClock clock;
    Archive archive(home / "DB" / "1DFData", clock);
    const fs::path rows = home / "DB" / "EmptyDoc.dbf";
    ASSERT_TRUE(archive.add(rows, "5.dbf", 9).ok());
    ASSERT_TRUE(archive.add(home / "DB" / "HBDohod.dbf", "5.2", 1).ok());

    const CliRun r = cli(homeArg() + "archive list");
    ASSERT_EQ(r.code, 0) << r.output;
    std::string expected;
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
