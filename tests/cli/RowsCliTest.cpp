/*
 * Drives `rows set` and `rows show` of the command-line program against one rows table copied from
 * the shipped EmptyDoc.dbf template, with --home pointing at a folder that is never created. Each
 * test changes the table only through the CLI, then checks exit codes, standard output and error
 * text. It then either reads single fields back in-process through Database and DbfCursor, or
 * compares the file's bytes before and after. Rows are created with `new` plus a period and
 * afterwards addressed by number.
 */
#include "common/Clock.h"
#include "common/FileOps.h"
#include "store/Database.h"
#include "store/DbfCursor.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

namespace zvit {
namespace {

namespace fs = std::filesystem;
using test::runCommand;
using test::shellQuote;

using test::CliRun;

// A loose rows file made from the shipped template, worked on without a program folder.
class RowsCli : public ::testing::Test {
protected:
    void SetUp() override
    {
        // field() opens the table under this same file name.
        file = dir / "7.dbf";
        ASSERT_TRUE(copyFileReplacing(fs::path(ZVIT_SHARE_DIR) / "DB" / "EmptyDoc.dbf", file).ok());
    }

    CliRun cli(const std::string& args)
    {
        // The folder none is never created, so the commands work from the file path alone.
        return test::runSplit(ZVIT_CLI, "--home " + shellQuote((dir / "none").string()) + " " + args, dir / "stderr");
    }

    // Only the file path is quoted here; the words pass on as given, so a value with spaces or
    // commas carries its own quotes, as TIN="Шевч, Т" does.
    CliRun set(const std::string& words) { return cli("rows set " + shellQuote(file.string()) + " " + words); }

    std::string bytes()
    {
        std::ifstream in(file, std::ios::binary);
        // Read whole, so a refused change can be checked as leaving every byte of the file as it
        // was.
        return std::string(std::istreambuf_iterator<char>(in), {});
    }

    // A field of a row as the table holds it, read in-process.
    std::string field(int row, const char* name)
    {
        // A fresh Database and cursor on each call, so every read sees what the last CLI run
        // wrote.
        Database db(clock);
        auto rows = DbfCursor::open(db, dir.path(), "7.dbf");
        EXPECT_TRUE(rows.ok());
        // row counts from 1 as on the command line, while recordAt takes a 0-based index.
        return rows->recordAt(row - 1).display(rows->field(name));
    }

    test::TempDir dir;
    fs::path file;
    SystemClock clock;
};

// std::getline drops the newlines and a final newline adds no empty entry, so "a\nb\n" gives two
// lines.
std::vector<std::string> lines(const std::string& text)
{
    std::vector<std::string> out;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        out.push_back(line);
    return out;
}

TEST_F(RowsCli, ANewRowGetsTheDocumentsValuesAndShowsAsCsv)
{
    // S_NAR is written with a decimal comma, 1000,5, and rows show prints it as 1000.50.
    CliRun r = set("new --year 2011 --quarter 2 --docid 7 --kod 12345678 TIN=1234567890 S_NAR=1000,5 OZN_PILG=1");
    ASSERT_EQ(r.code, 0) << r.err;
    EXPECT_EQ(r.out, "1\n");
    EXPECT_EQ(r.err, "");
    // The ten-character rule on TIN is only a warning: the row is still stored, as number 2, and
    // the warning goes to standard error.
    r = set("new --year 2011 --quarter 2 --docid 7 --kod 12345678 TIN=\"Шевч, Т\"");
    ASSERT_EQ(r.code, 0) << r.err;
    EXPECT_EQ(r.out, "2\n");
    EXPECT_NE(r.err.find("довжиною 10 символів"), std::string::npos) << r.err;

    r = cli("rows show " + shellQuote(file.string()));
    ASSERT_EQ(r.code, 0) << r.err;
    const std::vector<std::string> shown = lines(r.out);
    ASSERT_EQ(shown.size(), 3u) << r.out;
    EXPECT_EQ(shown[0], "CARDID,NP,PERIOD,RIK,KOD,TYP,TIN,S_NAR,S_DOX,S_TAXN,S_TAXP,OZN_DOX,D_PRIYN,D_ZVILN,OZN_PILG,"
                        "OZNAKA,TMP");
    // CARDID, PERIOD, RIK and KOD come from --docid, --quarter, --year and --kod, NP is the row's
    // number, and OZN_DOX reads 101 although no command set it.
    EXPECT_EQ(shown[1], "7,1,2,2011,12345678,,1234567890,1000.50,,,,101,,,1,,");
    // The TIN that holds a comma is quoted in the CSV output.
    EXPECT_EQ(shown[2], "7,2,2,2011,12345678,,\"Шевч, Т\",,,,,101,,,,,");
}

TEST_F(RowsCli, ARefusedOrRestoredValueExitsNonZeroAndChangesNothing)
{
    // The row's period is the first quarter of 2011 and its hiring date is 01.02.2011; the date
    // cases are judged against both.
    ASSERT_EQ(set("new --year 2011 --quarter 1 --docid 7 TIN=1234567890 D_PRIYN=01.02.2011").code, 0);
    struct Case {
        const char* words;
        const char* message;
    };
    // D_ZVILN=01.04.2011 lies past the quarter's end, a D_ZVILN equal to D_PRIYN is refused too,
    // and 31.02.2011 is no date; OZNAKA needs --type 1 to be edited, where 2 is out of range; row
    // 2 does not exist.
    const Case cases[] = {
        {"1 S_NAR=5 OZN_DOX=0", "Помилка: Ознака доходу має значення від 1 до 64 якщо рік менше 2011."},
        {"1 OZN_PILG=5", "Помилка: Ознака пільги має значення від 0 до 4."},
        {"1 D_ZVILN=01.04.2011", "Помилка: Дата не повинна бути більшою за  дату кінця звітного періоду."},
        {"1 D_ZVILN=01.02.2011", "Помилка: Дата прийняття повинна бути меншою за дату звільнення!"},
        {"1 D_PRIYN=31.02.2011", "Помилка: Невірний формат даних."},
        {"1 OZNAKA=1", "не редагується"},
        {"1 --type 1 OZNAKA=2", "Помилка: Увага! Поле 'Ознака' повинно мати значення 0 чи 1."},
        {"1 PERSNAME=x", "не редагується"},
        {"2 S_NAR=1", "рядка 2 немає"},
    };
    // Taken once, since every case is refused and the file must equal these bytes after each one.
    const std::string before = bytes();
    for (const Case& c : cases) {
        const CliRun r = set(c.words);
        EXPECT_NE(r.code, 0) << c.words;
        EXPECT_NE(r.err.find(c.message), std::string::npos) << c.words << "\n" << r.err;
        EXPECT_EQ(bytes(), before) << c.words;
    }
}

TEST_F(RowsCli, WarningsAreShownAndTheValuesStored)
{
    // A row in the fourth quarter of 2003; the cases run in order on this one row, each keeping
    // what the one before stored.
    ASSERT_EQ(set("new --year 2003 --quarter 4 --docid 7 TIN=1234567890").code, 0);
    struct Case {
        const char* words;
        const char* field;
        const char* stored;
        const char* message;  // empty: none
    };
    // 1000000 is accepted silently while 1000000.01 warns; a lowercase passport series warns but
    // is stored as given; the blank date mask "  .  .    " is stored as an empty field.
    const Case cases[] = {
        {"1 S_DOX=1000000", "S_DOX", "1000000.00", ""},
        {"1 S_DOX=1000000.01", "S_DOX", "1000000.01", "Попередження: Увага! Поле має значення більше 1 млн.грн.!\n"},
        {"1 --passport TIN=АБ123456", "TIN", "АБ123456", ""},
        {"1 --passport TIN=аб123456", "TIN", "аб123456", "Попередження: Невірне значення серії паспорта.\n"},
        {"1 --type 2 OZN_DOX=0", "OZN_DOX", "0", ""},  // the period comes from the row: 2003
        {"1 --type 1 NP=17 OZNAKA=1", "OZNAKA", "1", ""},
        {"1 D_ZVILN=31.12.2003", "D_ZVILN", "31.12.2003", ""},
        {"1 D_ZVILN=\"  .  .    \"", "D_ZVILN", "", ""},
    };
    for (const Case& c : cases) {
        const CliRun r = set(c.words);
        EXPECT_EQ(r.code, 0) << c.words << "\n" << r.err;
        // An accepted value with no warning leaves standard error wholly empty, and a warning is
        // one line ending in a newline.
        EXPECT_EQ(r.err, c.message) << c.words;
        EXPECT_EQ(field(1, c.field), c.stored) << c.words;
    }
    // After NP became 17, the later cases still addressed the row as 1 and reached it, and the new
    // NP was kept.
    EXPECT_EQ(field(1, "NP"), "17");
}

TEST_F(RowsCli, ANewRowNeedsItsPeriod)
{
    const CliRun r = set("new TIN=1234567890");
    EXPECT_NE(r.code, 0);
    EXPECT_NE(r.err.find("--year"), std::string::npos) << r.err;
    // Only the column-name line is left, so the refused `new` added no row.
    EXPECT_EQ(lines(cli("rows show " + shellQuote(file.string())).out).size(), 1u);
}

}  // namespace
}  // namespace zvit
