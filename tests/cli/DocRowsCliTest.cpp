/*
 * Checks the row commands end to end, each call a separate run of the command line against one
 * program folder. The fixture only creates document 1 for the first quarter of 2011; each test
 * adds rows with `doc add`, changes them with `doc set` and reads the result back through `doc
 * rows` and `doc info`. Refusals are checked against the archive's bytes, so a failed command must
 * leave the stored rows untouched.
 */
#include "CliFolderTest.h"

#include <string>

namespace zvit {
namespace {

namespace fs = std::filesystem;
using test::readFile;
using test::runCommand;
using test::shellQuote;

using DocRun = test::CliRun;

// Document 1 of the first quarter of 2011, made by the command line, edited row by row.
class DocRowsCli : public test::CliFolderTest {
protected:
    // Later commands address the document as 1, so creation must print exactly that number.
    void fill() override
    {
        const DocRun created = cli("doc create --year 2011 --quarter 1");
        ASSERT_EQ(created.code, 0) << created.err;
        ASSERT_EQ(created.out, "1\n");
    }

    // The archive file holds every document's rows between commands, so comparing its bytes shows
    // whether a command wrote anything.
    std::string archive() { return readFile(home / "DB" / "1DFData"); }
};

TEST_F(DocRowsCli, RowsGoThroughTheGridsValueTestsAndAreSaved)
{
    // The comma is accepted as a decimal separator: the row shows 100.50.
    DocRun added = cli("doc add 1 TIN=1234567890 S_NAR=100,50");
    ASSERT_EQ(added.code, 0) << added.err;
    EXPECT_EQ(added.out, "1\n");
    // A nine-digit tax number and an amount over one million only warn on stderr; the row is still
    // added and the command succeeds.
    added = cli("doc add 1 TIN=123456789 S_NAR=1000000.01");
    ASSERT_EQ(added.code, 0) << added.err;
    EXPECT_NE(added.err.find("Увага! Поле 'ІНН' повинно мати значення довжиною 10 символів!"), std::string::npos);
    EXPECT_NE(added.err.find("Увага! Поле має значення більше 1 млн.грн.!"), std::string::npos);

    const DocRun rows = cli("doc rows 1");
    ASSERT_EQ(rows.code, 0) << rows.err;
    EXPECT_EQ(rows.out.substr(0, rows.out.find('\n')),
              "CARDID,NP,PERIOD,RIK,KOD,TYP,TIN,S_NAR,S_DOX,S_TAXN,S_TAXP,OZN_DOX,D_PRIYN,D_ZVILN,OZN_PILG,OZNAKA,TMP");
    // KOD and TYP stay empty and OZN_DOX takes 101 when not given.
    EXPECT_NE(rows.out.find("\n1,1,1,2011,,,1234567890,100.50,,,,101,"), std::string::npos) << rows.out;
    EXPECT_NE(rows.out.find("\n1,2,1,2011,,,123456789,1000000.01,,,,101,"), std::string::npos) << rows.out;

    // The registry record takes the totals and the row count, as a save does.
    const DocRun info = cli("doc info 1");
    // TA31 is the S_NAR total, 100.50 + 1000000.01 = 1000100.51, and KK counts the two rows.
    EXPECT_NE(info.out.find("TA31=1000100.51"), std::string::npos) << info.out;
    EXPECT_NE(info.out.find("KK=2"), std::string::npos) << info.out;
    EXPECT_FALSE(fs::exists(home / "DB" / "1.dbf"));  // the archive holds the rows between uses
}

TEST_F(DocRowsCli, ARefusedValueChangesNothing)
{
    ASSERT_EQ(cli("doc add 1 TIN=1234567890").code, 0);
    const std::string before = archive();
    struct Case {
        const char* args;
        const char* message;
    };
    // Each case holds its arguments and a piece of the message it must print; the check searches
    // for that piece anywhere in stderr.
    const Case cases[] = {
        {"doc set 1 1 OZN_PILG=5", "Ознака пільги має значення від 0 до 4."},
        {"doc set 1 1 OZN_DOX=0", "Ознака доходу має значення від 1 до 64 якщо рік менше 2011."},
        {"doc set 1 1 D_PRIYN=01.04.2011", "Дата не повинна бути більшою за  дату кінця звітного періоду."},
        {"doc set 1 1 OZNAKA=1", "не редагується"},  // a regular report has no marks to type
        {"doc set 1 5 S_NAR=1", "рядка 5 немає"},
    };
    for (const Case& c : cases) {
        const DocRun r = cli(c.args);
        EXPECT_NE(r.code, 0) << c.args;
        EXPECT_NE(r.err.find(c.message), std::string::npos) << c.args << ": " << r.err;
        // A refusal must not rewrite the archive, not even with the same content.
        EXPECT_EQ(archive(), before) << c.args;
    }
}

TEST_F(DocRowsCli, HeaderKeysAndTheReportType)
{
    ASSERT_EQ(cli("doc add 1 TIN=1234567890").code, 0);
    // N9 takes a comma decimal, stored as 12.50; TYPE=2 shows as the correcting status and sets N3
    // to X.
    DocRun r = cli("doc header 1 WORKSH=7 N9=12,5 KA=2 TYPE=2 GBFIO=Іваненко");
    ASSERT_EQ(r.code, 0) << r.err;
    const DocRun info = cli("doc info 1");
    for (const char* expected : {"WORKSH=7", "N9=12.50", "KA=2", "STATUS=Уточнюючий", "N3=X", "GBFIO=Іваненко"})
        EXPECT_NE(info.out.find(expected), std::string::npos) << expected << "\n" << info.out;
    // A correcting report lets the mark be typed; back to regular clears it again.
    ASSERT_EQ(cli("doc set 1 1 OZNAKA=1").code, 0);
    ASSERT_EQ(cli("doc header 1 TYPE=0").code, 0);
    // After TYPE=0 the row ends …,101 then empty D_PRIYN, D_ZVILN and OZN_PILG, then OZNAKA back
    // at 0.
    EXPECT_NE(cli("doc rows 1").out.find(",101,,,,0,"), std::string::npos);
    // An unknown header key and a non-numeric value are both refused.
    EXPECT_NE(cli("doc header 1 BOGUS=1").code, 0);
    EXPECT_NE(cli("doc header 1 N9=abc").code, 0);
}

}  // namespace
}  // namespace zvit
