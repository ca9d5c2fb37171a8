// Several copies of the program on one program folder at once, and copies killed in the
// middle of their work: what one reports saved stays saved, a copy that cannot get the
// folder waits and then says so, and what a killed one leaves is whole and consistent.
#include "CliFolderTest.h"
#include "store/Database.h"
#include "store/DbfCursor.h"
#include "store/FolderLock.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <fstream>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <unistd.h>
#include <vector>

namespace zvit {
namespace {

namespace fs = std::filesystem;
using test::CliRun;
using test::readFile;
using test::runCommand;
using test::shellQuote;

std::string trimmed(std::string text)
{
    while (!text.empty() && (text.back() == '\n' || text.back() == ' '))
        text.pop_back();
    return text;
}

class ConcurrentCli : public test::CliFolderTest {
protected:
    std::string homeArgs() const { return "--home " + shellQuote(home.string()) + " "; }
    std::string command(const std::string& args) const { return shellQuote(ZVIT_CLI) + " " + homeArgs() + args; }

    struct Outcome {
        int code = -1;
        std::string out;
        std::string err;
    };

    // Starts every command at once and waits for all of them.
    std::vector<Outcome> together(const std::vector<std::string>& commands)
    {
        std::string script;
        for (std::size_t i = 0; i < commands.size(); ++i) {
            const std::string base = shellQuote((dir / ("run" + std::to_string(i))).string());
            script += "( " + command(commands[i]) + " >" + base + ".out 2>" + base + ".err; echo $? >" + base +
                      ".code ) & ";
        }
        script += "wait";
        std::string output;
        EXPECT_EQ(runCommand("sh -c " + shellQuote(script), &output), 0) << output;
        std::vector<Outcome> outcomes;
        for (std::size_t i = 0; i < commands.size(); ++i) {
            const fs::path base = dir / ("run" + std::to_string(i));
            Outcome o;
            o.code = std::stoi("0" + trimmed(readFile(base.string() + ".code")));
            o.out = readFile(base.string() + ".out");
            o.err = readFile(base.string() + ".err");
            outcomes.push_back(o);
        }
        return outcomes;
    }

    // Python's readers on the archive and the registry: per document, the TINs of its rows
    // in the archive, the sums of its four amounts in kopecks and those its registry record keeps.
    std::string archiveAndRegistry(const std::string& printer)
    {
        const std::string script =
            "import dbfread, os, sys, tempfile, zipfile\n"
            "home = sys.argv[1]\n"
            "z = zipfile.ZipFile(os.path.join(home, 'DB', '1DFData'))\n"
            "assert z.testzip() is None\n"
            "def rows(n):\n"
            "    p = os.path.join(tempfile.mkdtemp(), n)\n"
            "    open(p, 'wb').write(z.read(n))\n"
            "    return [r for r in dbfread.DBF(p, encoding='cp1251')]\n"
            "def cents(v):\n"
            "    return int(round((v or 0) * 100))\n"
            "cards = {int(r['DOCID']): r for r in dbfread.DBF(os.path.join(home, 'DB', 'Card.dbf'),"
            " encoding='cp1251')}\n" +
            printer;
        std::string out;
        const int code = runCommand(std::string(ZVIT_PYTHON) + " -c " + shellQuote(script) + " " +
                                        shellQuote(home.string()),
                                    &out);
        EXPECT_EQ(code, 0) << out;
        return out;
    }
};

TEST_F(ConcurrentCli, TwoWritersAtOnceLoseNothingThatWasReportedSaved)
{
    ASSERT_EQ(cli("doc create --year 2011 --quarter 1").out, "1\n");
    std::set<std::string> saved;
    int rounds = 0;
    for (int round = 0; round < 12; ++round, ++rounds) {
        const std::string a = std::to_string(1000000000 + 2 * round);
        const std::string b = std::to_string(1000000000 + 2 * round + 1);
        const auto outcomes = together({"doc add 1 TIN=" + a + " S_NAR=1", "doc add 1 TIN=" + b + " S_NAR=2"});
        for (std::size_t i = 0; i < outcomes.size(); ++i) {
            // Each waits for the other: both are saved.
            EXPECT_EQ(outcomes[i].code, 0) << outcomes[i].err;
            if (outcomes[i].code == 0)
                saved.insert(i == 0 ? a : b);
        }
    }
    const std::string rows = cli("doc rows 1").out;
    for (const std::string& tin : saved)
        EXPECT_NE(rows.find(tin), std::string::npos) << tin << " was reported saved:\n" << rows;
    EXPECT_EQ(std::count(rows.begin(), rows.end(), '\n'), static_cast<long>(saved.size()) + 1) << rows;

    // Two creations at once never give one number twice, and each has its record and its rows.
    std::set<std::string> docIds{"1"};
    for (int round = 0; round < 6; ++round) {
        const auto outcomes = together({"doc create --year 2012 --quarter 2", "doc create --year 2012 --quarter 2"});
        for (const Outcome& o : outcomes) {
            ASSERT_EQ(o.code, 0) << o.err;
            EXPECT_TRUE(docIds.insert(trimmed(o.out)).second) << "DOCID " << o.out << " given twice";
        }
    }
    std::string expected = "[";
    std::string entries = "[";
    std::set<std::string> sortedNames;
    for (int docId = 1; docId <= 13; ++docId) {
        expected += (docId > 1 ? ", " : "") + std::to_string(docId);
        sortedNames.insert("'" + std::to_string(docId) + ".dbf'");
    }
    for (const std::string& name : sortedNames)
        entries += (entries.size() > 1 ? ", " : "") + name;
    // Every add kept the rows before it as a version of document 1.
    EXPECT_EQ(archiveAndRegistry("print(sorted(cards), len([n for n in z.namelist() if n.startswith('1.') and "
                                 "n != '1.dbf']), sorted(n for n in z.namelist() if n.endswith('.dbf')))\n"),
              expected + "] " + std::to_string(2 * rounds) + " " + entries + "]\n");
}

TEST_F(ConcurrentCli, AWriterThatCannotGetTheFolderWaitsThenSaysSoAndChangesNothing)
{
    ASSERT_EQ(cli("doc create --year 2011 --quarter 1").out, "1\n");
    const std::string registry = readFile(home / "DB" / "Card.dbf");
    const std::string archive = readFile(home / "DB" / "1DFData");
    {
        // Another copy of the program holds the folder.
        auto held = FolderLock::exclusive(home / "DB");
        ASSERT_TRUE(held.ok()) << held.error().message;
        const auto started = std::chrono::steady_clock::now();
        const CliRun refused = cli("doc add 1 TIN=1234567890");
        const auto waited = std::chrono::steady_clock::now() - started;
        EXPECT_NE(refused.code, 0);
        EXPECT_NE(refused.err.find("інша запущена копія програми"), std::string::npos) << refused.err;
        EXPECT_NE(refused.err.find((home / "DB").string()), std::string::npos) << refused.err;
        EXPECT_GE(waited, FolderLock::kWait);
        // A reader waits for a writer too.
        EXPECT_NE(cli("docs list").code, 0);
    }
    EXPECT_EQ(readFile(home / "DB" / "Card.dbf"), registry);
    EXPECT_EQ(readFile(home / "DB" / "1DFData"), archive);

    {
        // Readers share the folder: a command that only reads goes on beside one.
        auto reading = FolderLock::shared(home / "DB");
        ASSERT_TRUE(reading.ok());
        const CliRun listed = cli("docs list");
        EXPECT_EQ(listed.code, 0) << listed.err;
    }
    EXPECT_EQ(cli("doc add 1 TIN=1234567890").code, 0);
}

TEST_F(ConcurrentCli, TablesOpenInAProgramAreReadAgainWhenAnotherHasChangedThem)
{
    ASSERT_EQ(cli("doc create --year 2011 --quarter 1").out, "1\n");
    FixedClock clock{DateTime{Date{2011, 4, 14}, 9, 30, 0}};
    Database database{clock};
    auto card = DbfCursor::open(database, home / "DB", "Card.dbf");
    ASSERT_TRUE(card.ok());
    ASSERT_EQ(card->recordCount(), 1);

    // Another program appends while this one holds the table open, as a window would.
    ASSERT_EQ(cli("doc create --year 2011 --quarter 2").out, "2\n");
    EXPECT_EQ(card->recordCount(), 1);
    auto lock = FolderLock::exclusive(home / "DB");
    ASSERT_TRUE(lock.ok()) << lock.error().message;
    EXPECT_EQ(card->recordCount(), 2);
    EXPECT_TRUE(card->locate("DOCID", FieldValue(2LL)));
    // What this program appends now goes after the other's record, not over it.
    card->append();
    card->setInteger("DOCID", 3);
    ASSERT_TRUE(card->post().ok());
}

TEST_F(ConcurrentCli, StaleTemporaryFilesGoAtStartUnlessAnotherCopyWorksInTheFolder)
{
    // A process number no process has now.
    pid_t gone = 4000000;
    while (::kill(gone, 0) == 0 || errno != ESRCH)
        ++gone;
    const std::string dead = std::to_string(gone);
    const std::string alive = std::to_string(::getpid());
    const std::vector<fs::path> stale = {
        home / "DB" / (".1.dbf." + dead + "-0.zvit-tmp"),
        home / "DB" / (".1DFData." + dead + "-3.zvit-tmp"),
        home / (".Params.ini." + dead + "-1.zvit-tmp"),
        home / "DB" / (".7.dbf." + dead + ".2.tmp"),  // named as earlier versions named them
        home / "DB" / "1DFData.aB3xYz",               // the archive library's own
        home / "DB" / "SortTmp.dbf",                  // a killed column sort's copy
    };
    const std::vector<fs::path> kept = {
        home / "DB" / (".1.dbf." + alive + "-0.zvit-tmp"),  // its process still runs
        home / "DB" / "1DFData.notes",
        home / "DB" / "7.dbf.bak",
        home / "DB" / ".hidden.tmp",
    };
    const auto makeFiles = [&] {
        for (const auto& list : {stale, kept})
            for (const fs::path& p : list)
                std::ofstream(p) << "left over";
    };

    // While another copy holds the folder, nothing is touched.
    {
        auto other = FolderLock::shared(home / "DB");
        ASSERT_TRUE(other.ok());
        makeFiles();
        ASSERT_EQ(cli("docs list").code, 0);
        for (const auto& list : {stale, kept})
            for (const fs::path& p : list)
                EXPECT_TRUE(fs::exists(p)) << p;
    }
    // Alone, the first command clears what crashed runs left, and only that.
    ASSERT_EQ(cli("docs list").code, 0);
    for (const fs::path& p : stale)
        EXPECT_FALSE(fs::exists(p)) << p;
    for (const fs::path& p : kept)
        EXPECT_TRUE(fs::exists(p)) << p;
}

TEST_F(ConcurrentCli, KilledWritersLeaveAReadableArchiveOldOrNewRowsAndAnExportWhoseTotalsAreItsRows)
{
    ASSERT_EQ(cli("inspections add NUM=2650 C_STI=39411253 NAME=ДПІ").code, 0);
    const CliRun org = cli("org set JUR=1 EDRPOU=12345678 ShortName=Їжак Name=Їжак TAXINSP=2650 "
                           "LeadIndTax=1234567890 LeadFIO=Петренко LeadTelW=442345678 CHIEFACCIN=0987654321 "
                           "ChiefAccFI=Ґудзь CHIEFACCTE=3456789 ADRESS=Київ");
    ASSERT_EQ(org.code, 0) << org.err;
    ASSERT_EQ(cli("doc create --year 2011 --quarter 3").out, "1\n");
    const fs::path out = dir / "out";
    fs::create_directories(out);
    // The export's rows and whether its totals record sums them, by an independent reader.
    const std::string check =
        "import dbfread, sys\n"
        "t = list(dbfread.DBF(sys.argv[1]))\n"
        "rows = [r for r in t if r['NP'] < 99991]\n"
        "total = [r for r in t if r['NP'] == 99999][0]\n"
        "bad = [f for f in ('S_NAR', 'S_DOX', 'S_TAXN', 'S_TAXP')\n"
        "       if round(sum(r[f] or 0 for r in rows), 2) != round(total[f] or 0, 2)]\n"
        "print(len(rows), ' '.join(bad))\n";

    std::mt19937 random(17);
    std::uniform_int_distribution<int> delay(0, 150);  // milliseconds: a whole add takes about as long
    long rowsBefore = 0;
    for (int i = 0; i < 30; ++i) {
        SCOPED_TRACE(i);
        const std::string args = "doc add 1 TIN=" + std::to_string(1000000000 + i) + " S_NAR=" + std::to_string(i) +
                                 ".25 S_DOX=" + std::to_string(2 * i) + " S_TAXN=1.01 S_TAXP=" +
                                 std::to_string(i % 7);
        char pause[16];
        std::snprintf(pause, sizeof pause, "0.%03d", delay(random));
        std::string ignored;
        runCommand("sh -c " + shellQuote(command(args) + " >/dev/null 2>&1 & p=$!; sleep " + pause +
                                         "; kill -9 $p 2>/dev/null; wait $p"),
                   &ignored);

        ASSERT_EQ(cli("archive list").code, 0);
        const CliRun exported = cli("doc export 1 --to " + shellQuote(out.string()));
        ASSERT_EQ(exported.code, 0) << exported.err;
        std::string printed;
        ASSERT_EQ(runCommand(std::string(ZVIT_PYTHON) + " -c " + shellQuote(check) + " " +
                                 shellQuote(trimmed(exported.out)),
                             &printed),
                  0)
            << printed;
        std::istringstream words(printed);
        long rows = 0;
        std::string mismatched;
        words >> rows;
        std::getline(words, mismatched);
        EXPECT_EQ(trimmed(mismatched), "") << "totals that are not the rows'";
        EXPECT_TRUE(rows == rowsBefore || rows == rowsBefore + 1) << rowsBefore << " rows before, " << rows << " now";
        rowsBefore = rows;
    }
    // Opening mended the registry's totals after any save cut short.
    EXPECT_EQ(cli("doc rows 1").code, 0);
    EXPECT_EQ(archiveAndRegistry("r = rows('1.dbf'); c = cards[1]\n"
                                 "for f, t in (('S_NAR','TA31'),('S_DOX','TA3'),('S_TAXN','TA41'),('S_TAXP','TA4')):\n"
                                 "    assert sum(cents(x[f]) for x in r) == cents(c[t]), (f, t)\n"
                                 "print('ok')\n"),
              "ok\n");
}

}  // namespace
}  // namespace zvit
