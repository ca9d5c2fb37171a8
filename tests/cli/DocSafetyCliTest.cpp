// Commands that fail change nothing, and commands that only read write nothing: values the
// registry cannot hold, amounts beyond what can be typed, and a read-only copy of a program
// folder.
#include "CliFolderTest.h"

#include "common/Clock.h"
#include "store/Archive.h"
#include "store/Database.h"
#include "store/DbfCursor.h"
#include "support/FolderBytes.h"

#include <cstdlib>
#include <string>
#include <unistd.h>

namespace zvit {
namespace {

namespace fs = std::filesystem;
using test::shellQuote;

// An organisation with its inspection and telephones, and document 1 of the third quarter
// of 2011 with two rows.
class DocSafetyCli : public test::CliFolderTest {
protected:
    void fill() override
    {
        fs::create_directories(out);
        ASSERT_EQ(cli("inspections add NUM=2650 C_STI=39411253 NAME=ДПІ").code, 0);
        const test::CliRun org = cli("org set JUR=1 EDRPOU=12345678 ShortName=Їжак Name=Їжак TAXINSP=2650 "
                                     "LeadIndTax=1234567890 LeadFIO=Петренко LeadTelW=442345678 "
                                     "CHIEFACCIN=0987654321 ChiefAccFI=Ґудзь CHIEFACCTE=3456789 ADRESS=Київ");
        ASSERT_EQ(org.code, 0) << org.err;
        ASSERT_EQ(cli("doc create --year 2011 --quarter 3").out, "1\n");
        ASSERT_EQ(cli("doc add 1 TIN=1234567890 S_NAR=100 S_DOX=90").code, 0);
        ASSERT_EQ(cli("doc add 1 TIN=2345678901 S_NAR=200").code, 0);
    }

    // Every file of the program folder but the lock's own count of the times it was held.
    std::map<std::string, std::string> folder() { return test::folderBytes(home, {"DB/zvit1df.lock"}); }

    // The rows of document 1 as another program (or an older version) may have stored
    // them: the field holds twelve whole digits, more than can be typed.
    void storeLargestAmounts()
    {
        const FixedClock clock{DateTime{Date{2011, 10, 1}, 9, 0, 0}};
        const fs::path data = home / "DB";
        Archive archive(data / "1DFData", clock);
        const fs::path rows = dir / "1.dbf";
        ASSERT_TRUE(archive.extract("1.dbf", rows).ok());
        {
            Database db{clock};
            auto cursor = DbfCursor::open(db, dir.path(), "1.dbf");
            ASSERT_TRUE(cursor.ok());
            cursor->first();
            ASSERT_TRUE(cursor->edit().ok());
            cursor->setScaled("S_NAR", 99999999999999, 2);
            ASSERT_TRUE(cursor->post().ok());
        }
        ASSERT_TRUE(archive.add(rows, "1.dbf", 1).ok());
    }

    fs::path out = dir / "out";
};

TEST_F(DocSafetyCli, ValuesTheRegistryCannotHoldLeaveTheProgramFolderByteForByte)
{
    struct Case {
        const char* args;
        const char* message;
    };
    const Case refused[] = {
        {"doc header 1 N9=99999999999999999999", "N9"},
        {"doc header 1 WORKSH=7 N9=-9999999999999.5", "N9"},
        {"doc add 1 TIN=3333333333 S_NAR=1000000000", "завелика сума"},
        {"doc set 1 1 S_DOX=-100000000", "завелика сума"},
        {"doc fill 1 1 S_TAXN=1234567890.12", "завелика сума"},
    };
    const auto before = folder();
    for (const Case& c : refused) {
        const test::CliRun r = cli(c.args);
        EXPECT_NE(r.code, 0) << c.args;
        EXPECT_NE(r.err.find(c.message), std::string::npos) << c.args << ": " << r.err;
        EXPECT_EQ(folder(), before) << c.args;
    }
    // The most that can be typed.
    ASSERT_EQ(cli("doc set 1 1 S_TAXN=999999999.99 S_TAXP=-99999999.99").code, 0);
    const test::CliRun info = cli("doc info 1");
    EXPECT_NE(info.out.find("TA41=999999999.99"), std::string::npos) << info.out;
    EXPECT_NE(info.out.find("TA4=-99999999.99"), std::string::npos) << info.out;
}

TEST_F(DocSafetyCli, ADocumentWhoseTotalsTheRegistryCannotHoldStillOpens)
{
    storeLargestAmounts();
    const auto before = folder();
    // Shown, with the reason the registry keeps its totals; nothing written.
    const test::CliRun rows = cli("doc rows 1");
    ASSERT_EQ(rows.code, 0) << rows.err;
    EXPECT_NE(rows.out.find(",999999999999.99,"), std::string::npos) << rows.out;
    EXPECT_NE(rows.err.find("Підсумки рядків документа не записано в реєстр документів: Сума стовпця S_NAR "
                            "(1000000000199.99) не вміщується в поле TA31"),
              std::string::npos)
        << rows.err;
    EXPECT_EQ(folder(), before);

    // A save that would keep such totals is refused whole.
    const test::CliRun added = cli("doc add 1 TIN=3333333333 S_DOX=1");
    EXPECT_NE(added.code, 0);
    EXPECT_NE(added.err.find("не вміщується в поле TA31"), std::string::npos) << added.err;
    EXPECT_EQ(folder(), before);

    // Mending the row mends the document: the registry takes the totals and the count.
    const test::CliRun set = cli("doc set 1 1 S_NAR=5");
    ASSERT_EQ(set.code, 0) << set.err;
    const test::CliRun info = cli("doc info 1");
    EXPECT_NE(info.out.find("TA31=205.00"), std::string::npos) << info.out;
    EXPECT_NE(info.out.find("KK=2"), std::string::npos) << info.out;
}

// A read-only copy of a program folder (last year's archive on a read-only share, an
// auditor's copy): every command that only reads works there as on the folder itself, and
// no file's bytes or times change. Run as root, the permissions stop nothing; the bytes and
// times still tell whether anything was written.
TEST_F(DocSafetyCli, ReadingCommandsWorkOnAReadOnlyCopyAndWriteNothing)
{
    std::vector<std::string> commands = {
        "doc rows 1",
        "doc check 1",
        "doc info 1",
        "docs list",
        "doc export 1 --to " + shellQuote(out.string()),
        "doc package 1 --to " + shellQuote(out.string()),
        "doc rtf 1 " + shellQuote((out / "1.rtf").string()),
    };
#ifdef ZVIT_CLI_HAS_PDF
    commands.push_back("doc print 1 --pdf " + shellQuote((out / "1.pdf").string()));
#endif
    std::vector<test::CliRun> onTheFolder;
    for (const std::string& args : commands) {
        onTheFolder.push_back(cli(args));
        EXPECT_NE(onTheFolder.back().out, "") << args << ": " << onTheFolder.back().err;
    }

    const fs::path copy = dir / "copy";
    fs::copy(home, copy, fs::copy_options::recursive);
    ASSERT_EQ(std::system(("chmod -R a-w " + shellQuote(copy.string())).c_str()), 0);
    const auto bytes = test::folderBytes(copy);
    const auto times = test::folderTimes(copy);
    for (std::size_t i = 0; i < commands.size(); ++i) {
        const test::CliRun r = run("--home " + shellQuote(copy.string()) + " " + commands[i]);
        EXPECT_EQ(r.code, onTheFolder[i].code) << commands[i] << ": " << r.err;
        EXPECT_EQ(r.out, onTheFolder[i].out) << commands[i];
        EXPECT_EQ(test::folderBytes(copy), bytes) << commands[i];
        EXPECT_EQ(test::folderTimes(copy), times) << commands[i];
    }
    if (::geteuid() != 0) {
        // And a command that changes the folder is refused there.
        const test::CliRun r = run("--home " + shellQuote(copy.string()) + " doc add 1 TIN=3333333333");
        EXPECT_NE(r.code, 0);
        EXPECT_EQ(test::folderBytes(copy), bytes);
    }
    ASSERT_EQ(std::system(("chmod -R u+w " + shellQuote(copy.string())).c_str()), 0);
}

}  // namespace
}  // namespace zvit
