/*
 * Drives the command line's document commands in the fixture's folder and checks the results two
 * ways: through the program's own listings, and through Python's zipfile and dbfread reading the
 * rows archive DB/1DFData directly. The fixture adds two helpers. archivedRows turns each .dbf
 * entry of the archive into one line of slash-joined CARDID/NP/PERIOD/RIK/TIN values. archiveNames
 * collects the entry names that "archive list" prints, sorted. The tests create portions of
 * documents from marked persons, then copy, inspect, list versions, make an older version current,
 * delete with and without confirmation, and check that bad commands are refused.
 */
#include "CliFolderTest.h"

#include <algorithm>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

namespace zvit {
namespace {

namespace fs = std::filesystem;
using test::CliRun;
using test::runCommand;
using test::shellQuote;
using test::textLines;

// Splits a line at each tab into its fields. Consecutive tabs yield an empty field, but a trailing
// tab yields none, because getline fails at end of input without producing a field. An empty line
// gives an empty vector.
std::vector<std::string> columns(const std::string& line)
{
    std::vector<std::string> result;
    std::istringstream in(line);
    for (std::string column; std::getline(in, column, '\t');)
        result.push_back(column);
    return result;
}

class DocsCli : public test::CliFolderTest {
protected:
    // Python's zipfile and dbfread on the archive: "entry: TIN TIN ..." per rows file.
    std::vector<std::string> archivedRows()
    {
        // Each .dbf entry is written to its own temporary folder because the script hands dbfread
        // a file path. Entries without .dbf, such as kept versions, are skipped. An entry with no
        // records prints just its name and a colon, as "3.dbf:".
        const std::string script = "import dbfread, io, os, sys, tempfile, zipfile\n"
                                   "z = zipfile.ZipFile(sys.argv[1])\n"
                                   "for n in sorted(z.namelist()):\n"
                                   "    if not n.endswith('.dbf'): continue\n"
                                   "    p = os.path.join(tempfile.mkdtemp(), n)\n"
                                   "    open(p, 'wb').write(z.read(n))\n"
                                   "    t = dbfread.DBF(p, encoding='cp1251')\n"
                                   "    print(n + ':' + ''.join(' %s/%s/%s/%s/%s' % (r['CARDID'], r['NP'], r['PERIOD'],"
                                   " r['RIK'], r['TIN']) for r in t))\n";
        std::string out;
        const int code = runCommand(std::string(ZVIT_PYTHON) + " -c " + shellQuote(script) + " " +
                                        shellQuote((home / "DB" / "1DFData").string()),
                                    &out);
        EXPECT_EQ(code, 0) << out;
        return textLines(out);
    }

    std::vector<std::string> archiveNames()
    {
        std::vector<std::string> names;
        // Each listed line keeps the entry name up to the first tab. A line without a tab is kept
        // whole, since find returns npos and substr then takes everything. Sorting makes the
        // comparisons independent of the order of the archive.
        for (const std::string& line : textLines(ok("archive list").out))
            names.push_back(line.substr(0, line.find('\t')));
        std::sort(names.begin(), names.end());
        return names;
    }
};

TEST_F(DocsCli, CreatesPortionsOfMarkedPersonsAndListsThem)
{
    // A portion size of 2 puts the qualifying persons into documents two at a time.
    ok("settings set PORTION_SIZE 2");
    for (const char* num : {"1111111111", "2222222222", "3333333333"})
        ok(std::string("persons add NUM=") + num + " NAME=Особа");
    // SHARED=0 leaves this person out of --persons, which is why the second document holds
    // 3333333333 and 5555555555.
    ok("persons add NUM=4444444444 NAME=Інша SHARED=0");
    ok("persons add NUM=5555555555 NAME=Особа");
    ok("persons add SERDOC=АБ NUMDOC=123456 NAME=Паспорт");

    const CliRun created = ok("doc create --year 2011 --quarter 2 --persons");
    // Two persons a portion; after the fourth qualifying one only a passport holder is
    // left, who does not qualify by tax number: an empty third document.
    EXPECT_EQ(created.out, "1\n2\n3\n");
    // Each line reads CARDID/NP/PERIOD/RIK/TIN. For example, "1/1/2/2011/1111111111" is document
    // 1, row 1, quarter 2, year 2011, then the tax number.
    EXPECT_EQ(archivedRows(),
              (std::vector<std::string>{"1.dbf: 1/1/2/2011/1111111111 1/2/2/2011/2222222222",
                                        "2.dbf: 2/1/2/2011/3333333333 2/2/2/2011/5555555555", "3.dbf:"}));
    // The rows are stored only inside the archive; no loose 1.dbf is left in DB.
    EXPECT_FALSE(fs::exists(home / "DB" / "1.dbf"));

    const auto listed = textLines(ok("docs list").out);
    // A title line plus the three documents.
    ASSERT_EQ(listed.size(), 4u);
    EXPECT_EQ(listed[0], "DOCID\tCARDYEAR\tPERIOD\tDOCNP\tCOMMENT\tMODDATE\tCRTDATE\tSTATUS");
    // The last line is document 3. Its DOCID, CARDYEAR, PERIOD, DOCNP and COMMENT are compared
    // directly, then its dates and status.
    const auto third = columns(listed[3]);
    ASSERT_EQ(third.size(), 8u) << listed[3];
    EXPECT_EQ(std::vector<std::string>(third.begin(), third.begin() + 5),
              (std::vector<std::string>{"3", "2011", "2", "3", "Форма 1ДФ"}));
    // Created and modified today, whatever day the test runs.
    EXPECT_EQ(third[5], third[6]);
    // Ten characters is the length of a date such as 01.09.2012; the date itself is not fixed.
    EXPECT_EQ(third[5].size(), 10u);
    EXPECT_EQ(third[7], "Звітний");
    // The quarter filter keeps all three documents for quarter 2, and only the title line for
    // quarter 1.
    EXPECT_EQ(textLines(ok("docs list --quarter 2").out).size(), 4u);
    EXPECT_EQ(textLines(ok("docs list --quarter 1").out).size(), 1u);

    // With --passport only the passport holder qualifies, and numbering continues at 4. That row
    // carries the series and number joined in TIN.
    EXPECT_EQ(ok("doc create --year 2012 --quarter 2 --persons --passport").out, "4\n");
    EXPECT_EQ(archivedRows().back(), "4.dbf: 4/1/2/2012/АБ123456");
    const std::string info = ok("doc info 4").out;
    EXPECT_NE(info.find("DOCNP=4\n"), std::string::npos) << info;
    EXPECT_NE(info.find("IS_DEL=1\n"), std::string::npos) << info;
    EXPECT_NE(info.find("REP_PERNM=2 Квартал 2012\n"), std::string::npos) << info;
    EXPECT_NE(info.find("IDENTIFICATION=Ідентиф. співробітників: серія паспорта\n"), std::string::npos) << info;
}

TEST_F(DocsCli, CopyInfoVersionsAndDelete)
{
    ok("persons add NUM=1111111111 NAME=Особа");
    EXPECT_EQ(ok("doc create --year 2011 --quarter 1 --persons").out, "1\n");
    // The copy gets the next id, 2. Its rows are the rows of document 1 unchanged, still reading
    // CARDID 1, period 1 and year 2011, although the copy is for quarter 3 of 2012.
    EXPECT_EQ(ok("doc copy 1 --year 2012 --quarter 3").out, "2\n");
    EXPECT_EQ(archivedRows(),
              (std::vector<std::string>{"1.dbf: 1/1/1/2011/1111111111", "2.dbf: 1/1/1/2011/1111111111"}));
    const std::string info = ok("doc info 2").out;
    // For quarter 3 of 2012, PERDATE is 01.09.2012. The archive entry is named after the document
    // id.
    for (const char* line : {"PERIOD=3\n", "CARDYEAR=2012\n", "PERDATE=01.09.2012\n", "ARCHIVE_NAME=2.dbf\n",
                             "IDENTIFICATION=Ідентиф. співробітників: ІНН\n"})
        EXPECT_NE(info.find(line), std::string::npos) << line << info;

    // An earlier rows file of document 1 kept as version 2, and document 12's entries beside it.
    const std::string script = "import sys, zipfile\n"
                               "z = zipfile.ZipFile(sys.argv[1], 'a', zipfile.ZIP_DEFLATED)\n"
                               "for n in ('1.2', '12.dbf', '12.2'): z.writestr(n, b'older rows')\n"
                               "z.close()\n";
    ASSERT_EQ(runCommand(std::string(ZVIT_PYTHON) + " -c " + shellQuote(script) + " " +
                         shellQuote((home / "DB" / "1DFData").string())),
              0);
    // The current 1.dbf is listed first, then kept entries named 1.N. Although 12.dbf and 12.2
    // start with "1", they belong to document 12 and must not appear as versions of document 1.
    auto versions = textLines(ok("doc versions 1").out);
    ASSERT_EQ(versions.size(), 2u);
    const auto current = columns(versions[0]);
    const auto kept = columns(versions[1]);
    ASSERT_EQ(current.size(), 7u);
    ASSERT_EQ(kept.size(), 7u);
    EXPECT_EQ(current[0] + " " + current[1], "Поточна 1.dbf");
    // "older rows" is 10 bytes long, so the size column reads "10 б.".
    EXPECT_EQ(kept[0] + " " + kept[1] + " " + kept[3], "2 1.2 10 б.");

    // Afterwards the archive has a new entry 1.3 and no 1.2. A second "make-current 1 2" therefore
    // finds no version 2 and fails.
    ok("doc make-current 1 2");
    EXPECT_EQ(archiveNames(), (std::vector<std::string>{"1.3", "1.dbf", "12.2", "12.dbf", "2.dbf"}));
    EXPECT_NE(cli("doc make-current 1 2").code, 0);

    // Without --yes, the confirmation is answered No on stderr and the command fails. Three lines
    // remain: the title and two documents.
    const CliRun refused = cli("doc delete 1");
    EXPECT_NE(refused.code, 0);
    EXPECT_NE(refused.err.find("Підтвердження: Ви дійсно бажаєте видалити поточний документ? -> No"), std::string::npos)
        << refused.err;
    EXPECT_EQ(textLines(ok("docs list").out).size(), 3u);

    // Its versions go with it; document 12's stay.
    ok("--yes doc delete 1");
    EXPECT_EQ(textLines(ok("docs list").out).size(), 2u);
    EXPECT_EQ(archiveNames(), (std::vector<std::string>{"12.2", "12.dbf", "2.dbf"}));
}

TEST_F(DocsCli, RefusesWhatItCannotDo)
{
    // Each command is refused for its own reason: an unknown document 7, a missing or out-of-range
    // quarter, a non-numeric id, --quarter without a value, and a rename the tool does not accept.
    const char* const refused[] = {
        "doc info 7",
        "doc create --year 2011",
        "doc create --year 2011 --quarter 5",
        "doc copy 7 --year 2011 --quarter 1",
        "doc delete x",
        "docs list --quarter",
        "doc rename 1",
    };
    for (const char* command : refused) {
        const CliRun r = cli(command);
        EXPECT_NE(r.code, 0) << command;
        EXPECT_NE(r.err, "") << command;
    }
    // The refused commands created nothing: only the title line is listed.
    EXPECT_EQ(textLines(ok("docs list").out).size(), 1u);
}

}  // namespace
}  // namespace zvit
