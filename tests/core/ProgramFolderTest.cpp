#include "store/ProgramFolder.h"

#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace zvit {
namespace {

// Start-up needs only the tables it opens; whatever else is missing is told by the command
// that uses it, and never keeps the user from their documents.
TEST(ProgramFolderTest, StartUpNeedsOnlyTheTablesItOpens)
{
    struct Case {
        const char* removed;
        bool refused;
    };
    const Case cases[] = {
        {"1DF_1.htm", false},         {"ZSplash.bmp", false},     {"Tmpl/1DF2.Tmpl", false},
        {"DB/HBDohod.dbf", false},    {"DB/EmptyDoc.dbf", false}, {"DB/Checkplg.dbf", false},
        {"DB/HBTaxInsp.dbf", false},  {"DB/Card.dbf", true},      {"DB/Org.dbf", true},
        {"DB/PhysPersons.dbf", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.removed);
        test::TempDir dir;
        const fs::path home = dir / "prog";
        ASSERT_TRUE(ProgramFolder::layOut(ZVIT_SHARE_DIR, home).ok());
        const ProgramFolder folder(home);
        ASSERT_TRUE(folder.check().ok());
        fs::remove(home / c.removed);

        const Status checked = folder.check();
        EXPECT_EQ(!checked.ok(), c.refused);
        if (c.refused) {
            EXPECT_EQ(checked.error().code, ErrorCode::NotFound);
            EXPECT_NE(checked.error().message.find(c.removed), std::string::npos) << checked.error().message;
        }
        // The whole shipped content still knows what is gone, and nothing came back.
        EXPECT_EQ(folder.missingContent(), std::vector<std::string>{c.removed});
        EXPECT_FALSE(fs::exists(home / c.removed));
    }
}

TEST(ProgramFolderTest, ANewFolderIsLaidOutOnlyFromCompleteData)
{
    test::TempDir dir;
    const fs::path shipped = dir / "shipped";
    ASSERT_TRUE(ProgramFolder::layOut(ZVIT_SHARE_DIR, shipped).ok());
    fs::remove(shipped / "ZSplash.bmp");
    const Status laid = ProgramFolder::layOut(shipped, dir / "prog");
    ASSERT_FALSE(laid.ok());
    EXPECT_NE(laid.error().message.find("ZSplash.bmp"), std::string::npos) << laid.error().message;
    EXPECT_FALSE(fs::exists(dir / "prog" / "DB" / "Card.dbf"));
}

}  // namespace
}  // namespace zvit
