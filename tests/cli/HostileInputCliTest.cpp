// The command line given what a careless or hostile user types: numbers beyond what the
// program keeps, texts that cannot be stored as they are. Each is refused with a message
// that names what is wrong, and nothing already stored changes.
#include "CliFolderTest.h"

#include <filesystem>
#include <string>

namespace zvit {
namespace {

namespace fs = std::filesystem;
using test::CliRun;
using test::readFile;
using test::shellQuote;

// storedState concatenates the raw contents of every file the program keeps, so a single string
// comparison shows whether a refused command changed anything.
class HostileCli : public test::CliFolderTest {
protected:
    // What the program keeps: the registry, the persons, the organisation, the archive, the settings.
    std::string storedState() const
    {
        std::string state;
        for (const char* file : {"DB/Card.dbf", "DB/PhysPersons.dbf", "DB/Org.dbf", "DB/1DFData", "Params.ini"})
            state += std::string(file) + ":" + readFile(home / file) + "\n";
        return state;
    }
};

TEST_F(HostileCli, NumbersBeyondWhatTheProgramKeepsAreRefusedNamingTheArgument)
{
    // Two persons, one document with rows from them and one empty document give id 1 something
    // real to hit if a number were truncated.
    ok("persons add NUM=1111111111 NAME=Особа");
    ok("persons add NUM=2222222222 NAME=Інша");
    ok("doc create --year 2011 --quarter 1 --persons");
    ok("doc create --year 2011 --quarter 2");
    // The snapshot is taken after setup, so only the refused commands are compared against it.
    const std::string before = storedState();

    // Each case pairs a command with the argument that its refusal message must name.
    // 99999999999999999999 exceeds even 64 bits.
    struct Case {
        std::string args;
        const char* named;  // the argument the message names
    };
    // 4294967297 is 2^32 + 1: cut to 32 bits it is 1, the first person, document or row.
    const Case cases[] = {
        {"persons delete 4294967297", "RECNO"},
        {"persons mark 4294967297 0", "RECNO"},
        {"persons delete 99999999999999999999", "RECNO"},
        {"doc add 4294967297 TIN=3333333333", "DOCID"},
        {"doc add 99999999999999999999 TIN=3333333333", "DOCID"},
        {"doc set 1 4294967297 TIN=3333333333", "ROW"},
        {"doc header 4294967297 WORKSH=5", "DOCID"},
        {"doc rows 4294967297", "DOCID"},
        {"doc delete 4294967297", "DOCID"},
        {"doc info 4294967297", "DOCID"},
        {"doc versions 4294967297", "DOCID"},
        {"doc make-current 4294967297 2", "DOCID"},
        {"doc copy 4294967297 --year 2011 --quarter 3", "DOCID"},
        {"doc copy 1 --year 2011 --quarter 4294967297", "--quarter"},
        {"doc create --year 2011 --quarter 4294967297", "--quarter"},
        {"doc create --year 4294969307 --quarter 1", "--year"},
        {"doc import x.dbf --year 2011 --quarter 4294967297", "--quarter"},
        {"doc export 4294967297 --to " + shellQuote(dir.path().string()), "DOCID"},
        {"docs list --quarter 4294967297", "--quarter"},
        // The persons file keeps these in 32 bits: refused when the person is added.
        {"persons add NUM=3333333333 NAME=Третя CODE=4294967297", "CODE"},
        {"persons add NUM=3333333333 NAME=Третя CODE=9999999999", "CODE"},
        {"persons add NUM=3333333333 NAME=Третя DOCCODE=2147483648", "DOCCODE"},
    };
    // Every case must exit nonzero, name its argument, say "поза межами", and leave every stored
    // file byte-for-byte unchanged.
    for (const Case& c : cases) {
        const CliRun r = cli(c.args);
        EXPECT_NE(r.code, 0) << c.args;
        EXPECT_NE(r.err.find(c.named), std::string::npos) << c.args << ": " << r.err;
        EXPECT_NE(r.err.find("поза межами"), std::string::npos) << c.args << ": " << r.err;
        EXPECT_EQ(storedState(), before) << c.args;
    }
    // The oversized number never reached document 1's rows in any form that prints it.
    EXPECT_EQ(ok("doc rows 1").out.find("4294967297"), std::string::npos);
}

TEST_F(HostileCli, TextsThatCannotBeStoredExactlyAreRefusedAlikeEverywhere)
{
    ok("doc create --year 2011 --quarter 1");
    // Setting PORTION_SIZE to 7 gives a known value that the refused settings commands must leave
    // as it is.
    ok("settings set PORTION_SIZE 7");
    const std::string before = storedState();

    // 5120 copies of a two-byte letter make 10240 bytes, far over the 51-character limit of RUKFIO
    // and LEADFIO.
    std::string longText;
    for (int i = 0; i < 5120; ++i)
        longText += "Ж";  // 10 KB of UTF-8
    const std::string broken = "\xff\xfe(";  // no UTF-8 at all
    const std::string emoji = "\xf0\x9f\x98\x80";  // a character Windows-1251 lacks
    // Each case names the field and a phrase of the expected message: the length limit, UTF-8,
    // Windows-1251, line break, or control characters.
    struct Case {
        std::string args;
        const char* named;
        const char* says;
    };
    // A tab is refused with the line-break message, and \x01 and \x7f with the control-characters
    // message. The PORTION_SIZE value with embedded lines must leave no "Evil" text in Params.ini,
    // which is checked after the loop.
    const Case cases[] = {
        {"doc header 1 RUKFIO=" + shellQuote(longText), "RUKFIO", "не більше 51 символів"},
        {"doc header 1 RUKFIO=" + shellQuote(broken), "RUKFIO", "UTF-8"},
        {"doc header 1 GBTEL=" + shellQuote(emoji), "GBTEL", "Windows-1251"},
        {"doc header 1 KA=" + shellQuote("12345678901"), "KA", "не більше 10 символів"},
        {"org set LEADFIO=" + shellQuote(longText), "LEADFIO", "не більше 51 символів"},
        {"org set LEADFIO=" + shellQuote(broken), "LEADFIO", "UTF-8"},
        {"doc add 1 TIN=" + shellQuote(emoji + "123456789"), "TIN", "Windows-1251"},
        {"doc add 1 TIN=12345678901", "TIN", "не більше 10 символів"},
        {"persons add NUM=1111111111 NAME=" + shellQuote("Особа" + emoji), "NAME", "Windows-1251"},
        {"settings set PORTION_SIZE " + shellQuote("5\n[Evil]\nX=1"), "PORTION_SIZE", "перенесення рядка"},
        {"settings set PORTION_SIZE " + shellQuote(broken), "PORTION_SIZE", "UTF-8"},
        // Every stored text is one line.
        {"doc header 1 RUKFIO=" + shellQuote("Іван\nПетренко"), "RUKFIO", "перенесення рядка"},
        {"doc header 1 GBFIO=" + shellQuote("Петренко\tП.П."), "GBFIO", "перенесення рядка"},
        {"org set ADRESS=" + shellQuote("Київ,\r\nвул. Садова"), "ADRESS", "перенесення рядка"},
        {"org set NAME=" + shellQuote("ТОВ \x01Ґрунт"), "NAME", "керівні символи"},
        {"persons add NUM=1111111111 NAME=" + shellQuote("Їжак\nІван"), "NAME", "перенесення рядка"},
        {"persons add NUM=1111111111 ADDR=" + shellQuote("Київ\x7f"), "ADDR", "керівні символи"},
    };
    for (const Case& c : cases) {
        const CliRun r = cli(c.args);
        // A failure shows only the first 60 bytes of the command, which keeps the 10 KB text out
        // of the report. The cut may fall inside a UTF-8 character.
        const std::string shown = c.args.substr(0, 60);
        EXPECT_NE(r.code, 0) << shown;
        EXPECT_NE(r.err.find(c.named), std::string::npos) << shown << ": " << r.err;
        EXPECT_NE(r.err.find(c.says), std::string::npos) << shown << ": " << r.err;
        EXPECT_EQ(storedState(), before) << shown;
    }
    // Beyond the unchanged files, the setting still reads back as 7 after every attempt.
    EXPECT_EQ(readFile(home / "Params.ini").find("Evil"), std::string::npos);
    EXPECT_EQ(ok("settings get PORTION_SIZE").out, "7\n");
}

TEST_F(HostileCli, YesAnswersWhereverItStandsAmongTheWords)
{
    ok("persons add NUM=1111111111 NAME=Особа");
    ok("persons add NUM=2222222222 NAME=Інша");
    for (int quarter = 1; quarter <= 4; ++quarter)
        ok("doc create --year 2011 --quarter " + std::to_string(quarter));
    // Document 1 gets two rows. Both are removed by the two delete-rows commands below, each of
    // which names row 1.
    ok("doc add 1 TIN=1111111111");
    ok("doc add 1 TIN=2222222222");
    // Without it each question takes its default, No: nothing goes.
    EXPECT_NE(cli("doc delete 2").code, 0);
    EXPECT_NE(cli("persons delete 1").code, 0);
    // --yes is placed first, between the words, and last; every one of these commands must
    // succeed.
    const char* const commands[] = {
        "--yes doc delete 2",
        "doc --yes delete 3",
        "doc delete 4 --yes",
        "doc delete-rows 1 1 --yes",
        "doc delete-rows 1 --yes 1",
        "persons delete 1 --yes",
    };
    for (const char* command : commands)
        ok(command);
    // Documents 2, 3 and 4 are gone; document 1 stays.
    EXPECT_EQ(test::textLines(ok("docs list").out).size(), 1u + 1u) << "the title line and document 1";
    EXPECT_EQ(test::textLines(ok("doc rows 1").out).size(), 1u) << "the title line alone";
    // Person 1, Особа, is deleted.
    EXPECT_EQ(ok("persons list").out.find("Особа"), std::string::npos);
}

}  // namespace
}  // namespace zvit
