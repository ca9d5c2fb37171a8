/*
 * Checks how a start picks its program folder and how that folder is filled.
 * ProgramFolderChoice::choose takes a plain Inputs value: option, variable, executable folder,
 * XDG_DATA_HOME, home, last used folder and a writability probe. From it, choose returns a root,
 * the rule that won and a description naming the root, so each rule is tested without touching the
 * real environment. prepare lays out only a user-data root, restoring what it lacks and keeping
 * the user's files. ProgramFolder::adopt lays out a missing or empty chosen folder and refuses any
 * other. RecentFolders keeps a bounded, newest-first list of folders in a file, and
 * FolderOrganisation labels a folder by the record in its Org.dbf.
 */
#include "app/RecentFolders.h"
#include "common/Clock.h"
#include "org/FolderOrganisation.h"
#include "store/Database.h"
#include "store/DbfCursor.h"
#include "store/ProgramFolder.h"
#include "store/ProgramFolderChoice.h"

#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>

namespace zvit {
namespace {

using Origin = ProgramFolderChoice::Origin;

// Which folder a start works on, for every way of starting: the option and the variable
// named or not, the executable's folder a writable program folder or not (an installed
// program in /usr/bin, a build tree, a copy in a folder of root's), XDG_DATA_HOME set,
// unset or relative, a last folder of the window that still is a program folder or not.
TEST(ProgramFolderChoiceTest, ChoosesTheFolderAStartWorksOn)
{
    test::TempDir dir;
    // The build folder holds just a DB folder, which these cases show is enough for it to be kept
    // when writable; the installed folder holds nothing.
    const fs::path build = dir / "build/bin";   // a program folder, as the build lays it out
    const fs::path installed = dir / "usr/bin"; // executables only
    const fs::path last = dir / "bureau/zorya";
    const fs::path gone = dir / "bureau/gone";
    fs::create_directories(build / "DB");
    fs::create_directories(installed);
    // last is laid out whole so it counts as a program folder, while gone is never created.
    ASSERT_TRUE(ProgramFolder::layOut(ZVIT_SHARE_DIR, last).ok());
    const std::string home = (dir / "home/u").string();

    struct Case {
        const char* name;
        const char* option;
        const char* environment;
        fs::path executable;
        bool writable;
        const char* xdgDataHome;
        std::optional<fs::path> lastUsed;
        fs::path expected;
        Origin origin;
    };
    const fs::path userDefault = fs::path(home) / ".local/share/zvit1df";
    // Read top to bottom, the cases give the order: --home, then the variable, then a writable
    // program folder at the executable, then the last used folder, then the user data folder. A
    // writable folder without program content, as when root runs from usr/bin, still falls through
    // to user data.
    const Case cases[] = {
        {"--home wins over everything", "/srv/a", "/srv/b", build, true, "", last, "/srv/a", Origin::HomeOption},
        {"--home relative is made absolute", "rel", "", installed, false, "", {}, fs::absolute("rel"),
         Origin::HomeOption},
        {"the variable when no --home", "", "/srv/b", build, true, "/x", last, "/srv/b", Origin::Environment},
        {"the build tree keeps its folder", "", "", build, true, "", last, build, Origin::Executable},
        {"a program folder the user cannot write", "", "", build, false, "", {}, userDefault, Origin::UserData},
        {"an installed program", "", "", installed, false, "", {}, userDefault, Origin::UserData},
        {"root runs the installed program", "", "", installed, true, "", {}, userDefault, Origin::UserData},
        {"XDG_DATA_HOME set", "", "", installed, false, "/data/u", {}, "/data/u/zvit1df", Origin::UserData},
        {"XDG_DATA_HOME relative is ignored", "", "", installed, false, "data", {}, userDefault, Origin::UserData},
        {"the window's last folder", "", "", installed, false, "/data/u", last, last, Origin::LastUsed},
        {"a last folder that is gone", "", "", installed, false, "", gone, userDefault, Origin::UserData},
        {"the build tree before the last folder", "", "", build, true, "", last, build, Origin::Executable},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ProgramFolderChoice::Inputs in;
        // An empty option string stands for no --home at all, not for an empty path.
        if (*c.option)
            in.homeOption = fs::path(c.option);
        in.environment = c.environment;
        in.executableFolder = c.executable;
        in.xdgDataHome = c.xdgDataHome;
        in.home = home;
        in.lastUsed = c.lastUsed;
        // Only the executable's folder can answer writable, and only when the case says so. The
        // last folder is still chosen in its case, although this probe reports it unwritable.
        in.writable = [&c](const fs::path& folder) { return folder == c.executable && c.writable; };
        const ProgramFolderChoice choice = ProgramFolderChoice::choose(in);
        EXPECT_EQ(choice.root(), c.expected);
        EXPECT_EQ(choice.origin(), c.origin);
        // Whichever rule chose the root, its description must contain the chosen path.
        EXPECT_NE(choice.description().find(c.expected.string()), std::string::npos) << choice.description();
    }
}

// The user's data folder is laid out the first time as a new folder is, and afterwards
// gets back only what it lacks: the user's own files stay as they are.
TEST(ProgramFolderChoiceTest, TheUserDataFolderIsLaidOutOnceAndNeverOverwritten)
{
    test::TempDir dir;
    ProgramFolderChoice::Inputs in;
    in.executableFolder = dir / "usr/bin";
    in.home = (dir / "home").string();
    // With nothing writable and no option, variable or last folder, only the user data folder
    // under the given home is left.
    in.writable = [](const fs::path&) { return false; };
    const ProgramFolderChoice choice = ProgramFolderChoice::choose(in);
    ASSERT_EQ(choice.origin(), Origin::UserData);
    const fs::path root = choice.root();
    // choose only computes the path; nothing exists on disk until prepare runs.
    ASSERT_FALSE(fs::exists(root));

    ASSERT_TRUE(choice.prepare(ZVIT_SHARE_DIR).ok());
    const ProgramFolder folder(root);
    EXPECT_TRUE(folder.missingContent().empty());
    EXPECT_TRUE(fs::exists(folder.importMapping()));
    EXPECT_TRUE(fs::exists(folder.reportTemplate()));

    // The help page now holds the user's text and two shipped templates are gone. The second
    // prepare must bring back the templates without touching the page.
    std::ofstream(folder.helpPage(), std::ios::trunc) << "mine";
    fs::remove(folder.exportTemplate());
    fs::remove(folder.reportTemplate());
    ASSERT_TRUE(choice.prepare(ZVIT_SHARE_DIR).ok());
    EXPECT_TRUE(fs::exists(folder.exportTemplate()));
    EXPECT_TRUE(fs::exists(folder.reportTemplate()));
    std::ifstream help(folder.helpPage());
    std::string text;
    std::getline(help, text);
    EXPECT_EQ(text, "mine");

    // A folder the user named is theirs: nothing is laid out in it.
    in.homeOption = dir / "named";
    // With --home set, prepare succeeds without creating the named folder.
    ASSERT_TRUE(ProgramFolderChoice::choose(in).prepare(ZVIT_SHARE_DIR).ok());
    EXPECT_FALSE(fs::exists(dir / "named"));
}

// A chosen folder: a program folder as it is, a missing or empty one laid out, any other
// refused with nothing written.
TEST(ProgramFolderChoiceTest, AChosenFolderIsAProgramFolderOrEmpty)
{
    test::TempDir dir;
    // A folder that does not exist yet is created and laid out.
    ASSERT_TRUE(ProgramFolder::adopt(ZVIT_SHARE_DIR, dir / "new").ok());
    EXPECT_TRUE(ProgramFolder::isProgramFolder(dir / "new"));
    fs::create_directories(dir / "empty");
    ASSERT_TRUE(ProgramFolder::adopt(ZVIT_SHARE_DIR, dir / "empty").ok());
    EXPECT_TRUE(ProgramFolder::isProgramFolder(dir / "empty"));
    std::ofstream(dir / "new/1DF_1.htm", std::ios::trunc) << "mine";
    // Adopting an existing program folder again leaves the user's 4-byte page as it is.
    ASSERT_TRUE(ProgramFolder::adopt(ZVIT_SHARE_DIR, dir / "new").ok());
    EXPECT_EQ(fs::file_size(dir / "new/1DF_1.htm"), 4u);

    fs::create_directories(dir / "photos");
    std::ofstream(dir / "photos/cat.jpg") << "cat";
    // A folder holding an unrelated file is neither a program folder nor empty. adopt refuses it
    // with Invalid, names it in the message and creates no DB folder.
    const Status refused = ProgramFolder::adopt(ZVIT_SHARE_DIR, dir / "photos");
    ASSERT_FALSE(refused.ok());
    EXPECT_EQ(refused.error().code, ErrorCode::Invalid);
    EXPECT_NE(refused.error().message.find("не є папкою програми"), std::string::npos) << refused.error().message;
    EXPECT_NE(refused.error().message.find("photos"), std::string::npos);
    EXPECT_FALSE(fs::exists(dir / "photos/DB"));
}

TEST(RecentFoldersTest, KeepsTheMostRecentFirstOnceEachAndAtMostTen)
{
    test::TempDir dir;
    // An absolute config folder is used as given; an empty or relative one falls back to .config
    // under home.
    EXPECT_EQ(RecentFolders::userFile("/cfg", "/home/u"), fs::path("/cfg/zvit1df/recent-folders"));
    EXPECT_EQ(RecentFolders::userFile("", "/home/u"), fs::path("/home/u/.config/zvit1df/recent-folders"));
    EXPECT_EQ(RecentFolders::userFile("rel", "/home/u"), fs::path("/home/u/.config/zvit1df/recent-folders"));

    RecentFolders recent(dir / "cfg/zvit1df/recent-folders");
    EXPECT_TRUE(recent.list().empty());
    EXPECT_FALSE(recent.last());
    ASSERT_TRUE(recent.remember("/a").ok());
    // The trailing slash is dropped, so "/b/" and "/b" are one folder. Remembering "/a" again
    // moves it to the front rather than adding it twice.
    ASSERT_TRUE(recent.remember("/b/").ok());
    ASSERT_TRUE(recent.remember("/a").ok());
    EXPECT_EQ(recent.list(), (std::vector<fs::path>{"/a", "/b"}));
    EXPECT_EQ(recent.last(), fs::path("/a"));
    // Twelve more folders push the list past its limit. Newest first, /f11 leads and /f2 ends it,
    // so /f0, /f1, /a and /b are dropped and ten are kept.
    for (int i = 0; i < 12; ++i)
        ASSERT_TRUE(recent.remember("/f" + std::to_string(i)).ok());
    const auto folders = recent.list();
    ASSERT_EQ(folders.size(), RecentFolders::kLimit);
    EXPECT_EQ(folders.front(), fs::path("/f11"));
    EXPECT_EQ(folders.back(), fs::path("/f2"));

    // Lines another hand wrote: blanks, relative names and repeats are passed over.
    std::ofstream(recent.file(), std::ios::trunc) << "\nrelative\n/x\r\n/x\n/y\n";
    // "/x\r" reads as "/x", so the CRLF line counts as a repeat as well.
    EXPECT_EQ(recent.list(), (std::vector<fs::path>{"/x", "/y"}));
}

TEST(FolderOrganisationTest, NamesAFolderByItsOrganisation)
{
    test::TempDir dir;
    const fs::path home = dir / "prog";
    ASSERT_TRUE(ProgramFolder::layOut(ZVIT_SHARE_DIR, home).ok());
    // A freshly laid out Org.dbf has no record, so the label falls back to the placeholder name.
    auto blank = FolderOrganisation::read(home);
    ASSERT_TRUE(blank.ok());
    EXPECT_EQ(blank->label(), "установа без назви");
    {
        // The Database and the cursor end with this block, before read opens the folder again.
        SystemClock clock;
        Database db(clock);
        auto org = DbfCursor::open(db, ProgramFolder(home).dataFolder(), "Org.dbf");
        ASSERT_TRUE(org.ok());
        org->append();
        org->setText("EDRPOU", "12345678");
        org->setText("SHORTNAME", "ТОВ «Зоря»");
        ASSERT_TRUE(org->post().ok());
    }
    auto named = FolderOrganisation::read(home);
    ASSERT_TRUE(named.ok());
    EXPECT_EQ(named->shortName, "ТОВ «Зоря»");
    EXPECT_EQ(named->code, "12345678");
    // With a record, the label is the short name followed by the code in brackets.
    EXPECT_EQ(named->label(), "ТОВ «Зоря» (12345678)");
    // A folder with no program content cannot be read and gives an error.
    EXPECT_FALSE(FolderOrganisation::read(dir / "nothing").ok());
}

}  // namespace
}  // namespace zvit
