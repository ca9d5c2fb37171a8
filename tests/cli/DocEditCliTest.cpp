// The editing tools on the command line, run as the real binary: check, fill,
// delete-rows, sort and select, with their arguments checked before anything changes.
#include "CliFolderTest.h"

#include <algorithm>
#include <string>
#include <vector>

namespace zvit {
namespace {

namespace fs = std::filesystem;
using test::readFile;
using test::shellQuote;
using test::textLines;

// Document 1 of the first quarter of 2011 with five rows made through the grid's tests.
class DocEditCli : public test::CliFolderTest {
protected:
    // Runs after "init" succeeded. The first document created must get number 1. Rows 1 and 3
    // share a TIN, row 2's TIN has nine digits, and rows 4 and 5 have hiring dates on either side
    // of the new year, which the check, sort and select tests rely on.
    void fill() override
    {
        ASSERT_EQ(cli("doc create --year 2011 --quarter 1").out, "1\n");
        const char* rowsToAdd[] = {
            "TIN=1234567899 S_NAR=6000 OZN_PILG=0",
            "TIN=123456789 S_NAR=300",
            "TIN=1234567899 S_NAR=7000 OZN_PILG=0",
            "TIN=3012345670 S_NAR=100 D_PRIYN=15.02.2011",
            "TIN=2876543211 S_NAR=5000 D_PRIYN=10.12.2010",
        };
        for (const char* values : rowsToAdd) {
            const auto added = cli(std::string("doc add 1 ") + values);
            ASSERT_EQ(added.code, 0) << added.err;
        }
    }

    // The archive's bytes, compared before and after a command to show that the command wrote
    // nothing.
    std::string archive() { return readFile(home / "DB" / "1DFData"); }
    // One field of every row, in the order of the rows file (no value here holds a comma).
    std::vector<std::string> column(const std::string& field)
    {
        // Splits on commas. A line without a comma gives one cell, because substr with npos as the
        // end takes the rest of the line.
        auto split = [](const std::string& line) {
            std::vector<std::string> cells;
            std::size_t start = 0;
            for (;;) {
                const std::size_t comma = line.find(',', start);
                cells.push_back(line.substr(start, comma - start));
                if (comma == std::string::npos)
                    return cells;
                start = comma + 1;
            }
        };
        // "doc rows" prints a header line of field names, then one comma-separated line per row.
        const auto rows = textLines(cli("doc rows 1").out);
        std::vector<std::string> values;
        if (rows.empty())
            return values;
        const auto header = split(rows[0]);
        // If the field is not in the header, at equals the header's size, and .at() throws, which
        // fails the test.
        const auto at = std::find(header.begin(), header.end(), field) - header.begin();
        for (std::size_t r = 1; r < rows.size(); ++r)
            values.push_back(split(rows[r]).at(static_cast<std::size_t>(at)));
        return values;
    }
};

TEST_F(DocEditCli, CheckPrintsOneLineAnEntryAndSucceedsEitherWay)
{
    // Each finding is one line: severity, row number and message, separated by tabs. The command
    // exits with 0 even when findings are printed.
    const auto checked = cli("doc check 1");
    ASSERT_EQ(checked.code, 0) << checked.err;
    EXPECT_EQ(textLines(checked.out), (std::vector<std::string>{
                                          "remark\t2\tПоле 'ІНН' повинно мати значення довжиною 10 символів.",
                                          "error\t3\tрядок 3 дублює рядок 1",
                                      }));
    EXPECT_EQ(checked.err.find("Помилок не знайдено."), std::string::npos);

    ASSERT_EQ(cli("--yes doc delete-rows 1 2-3").code, 0);
    const auto clean = cli("doc check 1");
    EXPECT_EQ(clean.code, 0);
    EXPECT_EQ(clean.out, "");
    EXPECT_NE(clean.err.find("Повідомлення: Помилок не знайдено."), std::string::npos) << clean.err;

    // A missing document or a missing reference table is the only thing that makes the check
    // itself fail.
    EXPECT_NE(cli("doc check 2").code, 0);  // no such document: the check cannot run
    fs::remove(home / "DB" / "Checkplg.dbf");
    const auto broken = cli("doc check 1");
    EXPECT_NE(broken.code, 0);
    EXPECT_NE(broken.err.find("Checkplg.dbf"), std::string::npos) << broken.err;
}

TEST_F(DocEditCli, FillWritesOnlyTheGivenValuesIntoTheGivenRows)
{
    // "1,3-4" selects rows 1, 3 and 4, and "1500,5" uses a comma as the decimal point. Rows 2 and
    // 5 keep their values, for example OZN_DOX 101 from when they were added, and S_NAR is not
    // touched.
    const auto filled = cli("doc fill 1 1,3-4 S_DOX=1500,5 OZN_DOX=126 D_ZVILN=31.03.2011");
    ASSERT_EQ(filled.code, 0) << filled.err;
    EXPECT_NE(filled.err.find("Повідомлення: Заповнено записів: 3"), std::string::npos) << filled.err;
    EXPECT_EQ(column("S_DOX"), (std::vector<std::string>{"1500.50", "", "1500.50", "1500.50", ""}));
    EXPECT_EQ(column("OZN_DOX"), (std::vector<std::string>{"126", "101", "126", "126", "101"}));
    EXPECT_EQ(column("D_ZVILN"), (std::vector<std::string>{"31.03.2011", "", "31.03.2011", "31.03.2011", ""}));
    EXPECT_EQ(column("S_NAR"), (std::vector<std::string>{"6000.00", "300.00", "7000.00", "100.00", "5000.00"}));

    // "all" selects every row.
    ASSERT_EQ(cli("doc fill 1 all OZNAKA=1").code, 0);
    EXPECT_EQ(column("OZNAKA"), (std::vector<std::string>{"1", "1", "1", "1", "1"}));
    // The registry record got the save's totals.
    EXPECT_NE(cli("doc info 1").out.find("TA3=4501.50"), std::string::npos);
}

// Each case must fail, say what was wrong in the error output, leave the archive's bytes as they
// were and leave no 1.dbf working copy in DB. Row ranges are checked against the five rows, giving
// 1..5, and document numbers against 1..2147483647.
TEST_F(DocEditCli, BadArgumentsAreRefusedNamingThemAndChangeNothing)
{
    const std::string before = archive();
    struct Case {
        const char* args;
        const char* message;
    };
    const Case cases[] = {
        {"doc fill 1 6 S_NAR=1", "ROWS: 6 поза межами 1..5"},
        {"doc fill 1 0 S_NAR=1", "ROWS: 0 поза межами 1..5"},
        {"doc fill 1 4-2 S_NAR=1", "ROWS: проміжок 4-2 іде у зворотному порядку"},
        {"doc fill 1 1,,2 S_NAR=1", "ROWS: порожня частина"},
        {"doc fill 1 1-x S_NAR=1", "ROWS: \"x\" не є цілим числом"},
        {"doc fill 1 99999999999999999999 S_NAR=1", "ROWS: 99999999999999999999 поза межами 1..5"},
        {"doc fill 1 1 S_NAR=abc", "Поле S_NAR: \"abc\" не є сумою."},
        {"doc fill 1 1 OZN_PILG=100", "Поле OZN_PILG: \"100\" не є цілим числом від 0 до 99."},
        {"doc fill 1 1 NP=1", "Поле NP не заповнюється"},
        {"doc fill 1 1 TIN=", "Поле TIN: не вказано значення."},
        {"doc fill 4294967297 1 S_NAR=1", "DOCID: 4294967297 поза межами 1..2147483647"},
        {"doc fill 99999999999999999999 1 S_NAR=1", "DOCID: 99999999999999999999 поза межами 1..2147483647"},
        {"doc check -1", "DOCID: -1 поза межами 1..2147483647"},
        // The older document commands narrow no number either: 4294967297 is not document 1.
        {"doc add 4294967297 TIN=1234567899", "DOCID: 4294967297 поза межами 1..2147483647"},
        {"doc set 1 4294967297 S_NAR=1", "ROW: 4294967297 поза межами 1..2147483647"},
        {"doc versions 4294967297", "DOCID: 4294967297 поза межами 1..2147483647"},
        {"doc make-current 4294967297 2", "DOCID: 4294967297 поза межами 1..2147483647"},
        {"doc export 4294967297 --to .", "DOCID: 4294967297 поза межами 1..2147483647"},
        {"persons delete 4294967297", "RECNO: 4294967297 поза межами 1..2147483647"},
        {"doc check x", "DOCID: \"x\" не є цілим числом"},
        {"doc fill 1 1", "usage: doc check DOCID"},
        {"doc delete-rows 1 7 --yes", "ROWS: 7 поза межами 1..5"},
        {"doc sort 1 TAB1_A51", "Поле TAB1_A51 не можна сортувати"},
        {"doc sort 1 NP --up", "usage:"},
        {"doc select 1 'TIN>5'", "Умова для поля TIN: можна лише =."},
        {"doc select 1 'D_PRIYN>31.02.2011'", "Умова для поля D_PRIYN: \"31.02.2011\" не є датою дд.мм.рррр."},
    };
    for (const Case& c : cases) {
        const auto r = cli(c.args);
        EXPECT_NE(r.code, 0) << c.args;
        EXPECT_NE(r.err.find(c.message), std::string::npos) << c.args << ": " << r.err;
        EXPECT_EQ(archive(), before) << c.args;
        EXPECT_FALSE(fs::exists(home / "DB" / "1.dbf")) << c.args;
    }
}

TEST_F(DocEditCli, DeleteRowsAsksAndRenumbersARegularReport)
{
    const std::string before = archive();
    // Without --yes the confirmation is answered No: the command fails and the archive stays as it
    // was.
    const auto declined = cli("doc delete-rows 1 2,4");
    EXPECT_NE(declined.code, 0);
    EXPECT_NE(declined.err.find("Підтвердження: Ви дійсно бажаєте видалити виділені записи? -> No"),
              std::string::npos)
        << declined.err;
    EXPECT_NE(declined.err.find("рядки не вилучено"), std::string::npos);
    EXPECT_EQ(archive(), before);

    const auto deleted = cli("doc delete-rows 1 2,4 --yes");
    ASSERT_EQ(deleted.code, 0) << deleted.err;
    // Rows 2 and 4 are gone, and the three rows left are numbered 1 to 3 again.
    EXPECT_EQ(column("NP"), (std::vector<std::string>{"1", "2", "3"}));
    EXPECT_EQ(column("S_NAR"), (std::vector<std::string>{"6000.00", "7000.00", "5000.00"}));

    // A correcting report keeps the numbers' gaps.
    ASSERT_EQ(cli("doc header 1 TYPE=2").code, 0);
    ASSERT_EQ(cli("--yes doc delete-rows 1 2").code, 0);
    EXPECT_EQ(column("NP"), (std::vector<std::string>{"1", "3"}));
}

TEST_F(DocEditCli, SortRewritesTheRowsFileByAFieldOrByName)
{
    ASSERT_EQ(cli("doc sort 1 S_NAR --desc").code, 0);
    EXPECT_EQ(column("S_NAR"), (std::vector<std::string>{"7000.00", "6000.00", "5000.00", "300.00", "100.00"}));
    // The field name ignores case and the order is ascending when --desc is not given. NP keeps
    // each row's old number, so 100, 300, 5000, 6000 and 7000 come from rows 4, 2, 5, 1 and 3.
    ASSERT_EQ(cli("doc sort 1 s_nar").code, 0);
    EXPECT_EQ(column("NP"), (std::vector<std::string>{"4", "2", "5", "1", "3"}));

    ASSERT_EQ(cli("persons add NUM=1234567899 NAME=Шевченко").code, 0);
    ASSERT_EQ(cli("persons add NUM=3012345670 NAME=Андрієнко").code, 0);
    ASSERT_EQ(cli("persons add NUM=2876543211 NAME=Бойко").code, 0);
    // PERSNAME sorts by the person's name found through the row's TIN. The name is written into
    // TMP, which shows the order, and the temporary SortTmp.dbf must be gone afterwards.
    const auto byName = cli("doc sort 1 PERSNAME");
    ASSERT_EQ(byName.code, 0) << byName.err;
    // Row 2's tax number is nobody's: an empty name, first.
    EXPECT_EQ(column("NP"), (std::vector<std::string>{"2", "4", "5", "1", "3"}));
    EXPECT_EQ(column("TMP"), (std::vector<std::string>{"", "Андрієнко", "Бойко", "Шевченко", "Шевченко"}));
    EXPECT_FALSE(fs::exists(home / "DB" / "SortTmp.dbf"));
}

TEST_F(DocEditCli, SelectPrintsThePassingRowsOneNumberALine)
{
    struct Case {
        std::vector<const char*> conditions;
        const char* expected;
    };
    // Conditions must all hold: S_NAR>5000 keeps 6000 and 7000 but not 5000. Dates compare as
    // dates: 10.12.2010 would come after 01.02.2011 as text, but as a date it is earlier, so only
    // row 4 passes the first date case.
    const Case cases[] = {
        {{"S_NAR>5000", "OZN_PILG=0"}, "1\n3\n"},
        {{"D_PRIYN>01.02.2011"}, "4\n"},  // by date, not by text
        {{"D_PRIYN<01.02.2011"}, "5\n"},
        {{"TIN=1234567899"}, "1\n3\n"},
        {{"S_NAR<>300"}, "1\n3\n4\n5\n"},
        {{}, "1\n2\n3\n4\n5\n"},
        {{"S_NAR>100000"}, ""},
    };
    for (const Case& c : cases) {
        std::string args = "doc select 1";
        // Each condition is quoted, because > and < would otherwise be read by the shell as
        // redirections.
        for (const char* condition : c.conditions)
            args += " " + shellQuote(condition);
        const auto selected = cli(args);
        ASSERT_EQ(selected.code, 0) << args << ": " << selected.err;
        EXPECT_EQ(selected.out, c.expected) << args;
        // The count reported in the error output must equal the number of printed rows; an empty
        // result gives 0 lines and a count of 0.
        const std::size_t count = textLines(c.expected).size();
        EXPECT_NE(selected.err.find("Виділено записів: " + std::to_string(count)), std::string::npos) << selected.err;
    }
}

}  // namespace
}  // namespace zvit
