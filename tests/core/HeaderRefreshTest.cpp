/*
 * Checks, for an individual and for a legal entity, that refreshing a document's card record from
 * the organisation copies the organisation's name, code and inspection texts into it. It also
 * checks that the refresh marks one of the two kind boxes, fills either the head's and
 * accountant's boxes or the individual's, and returns the people it wrote. SetUp copies the
 * shipped tables into a temporary folder and posts three records: one inspection, one organisation
 * whose JUR follows the test parameter, and one card holding stale values. The test can then see
 * which boxes are overwritten and which are emptied.
 */
#include "common/FileOps.h"
#include "documents/HeaderRefresh.h"
#include "org/TaxInspTexts.h"
#include "store/DbfCursor.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

namespace zvit {
namespace {

// The bool parameter alone picks the organisation's kind: true posts JUR=1 and names the run
// LegalEntity, false posts JUR=0 and names it Individual.
class HeaderRefreshTest : public ::testing::TestWithParam<bool> {
protected:
    void SetUp() override
    {
        // Each test works on its own copies of the shipped tables, so the records appended below
        // start from the shipped contents and never reach the shipped files.
        for (const char* t : {"Card.dbf", "Org.dbf", "HBTaxInsp.dbf"})
            ASSERT_TRUE(copyFileReplacing(fs::path(ZVIT_SHARE_DIR) / "DB" / t, dir / t).ok());
        // CODE 2651 is the key the organisation's TAXINSP points at, and C_STI and NAME are the
        // values the card is expected to receive as FIRM_DPAED and FIRM_DPANM.
        auto insp = *DbfCursor::open(db, dir.path(), "HBTaxInsp.dbf");
        insp.append();
        insp.setInteger("CODE", 2651);
        insp.setText("NUM", "2651");
        insp.setText("C_STI", "39393939");
        insp.setText("NAME", "ДПІ у Печерському районі");
        ASSERT_TRUE(insp.post().ok());
        org = *DbfCursor::open(db, dir.path(), "Org.dbf");
        org.append();
        org.setText("EDRPOU", "12345678");
        org.setText("SHORTNAME", "ТОВ Весна");
        org.setInteger("TAXINSP", 2651);
        org.setInteger("JUR", GetParam() ? 1 : 0);
        org.setText("LEADINDTAX", "1111111111");
        org.setText("LEADFIO", "Петренко П.П.");
        org.setText("LEADTELW", "442345678");
        org.setText("CHIEFACCIN", "2222222222");
        org.setText("CHIEFACCFI", "Іваненко І.І.");
        org.setText("CHIEFACCTE", "449999999");
        ASSERT_TRUE(org.post().ok());
        card = *DbfCursor::open(db, dir.path(), "Card.dbf");
        card.append();
        card.setInteger("DOCID", 1);
        // FIZFIO and GBINN start as "old" so the test can tell a box the refresh emptied from one
        // it never touched.
        card.setText("FIZFIO", "old");
        card.setText("GBINN", "old");
        ASSERT_TRUE(card.post().ok());
    }

    test::TempDir dir;
    // The database takes its time from this fixed clock rather than from the system's.
    FixedClock clock{DateTime{Date{2011, 4, 14}, 9, 0, 0}};
    Database db{clock};
    DbfCursor org;
    DbfCursor card;
};

TEST_P(HeaderRefreshTest, TheRecordTakesTheOrganisationAndTheBoxesItsPeople)
{
    const bool legalEntity = GetParam();
    // Left unopened: TaxInspTexts is handed a closed cursor and has to reach the inspection table
    // through the folder itself.
    DbfCursor inspections;
    TaxInspTexts texts(db, dir.path(), inspections);
    const auto people = refreshCardFromOrganisation(card, org, texts);
    ASSERT_TRUE(people.ok()) << people.error().message;
    EXPECT_EQ(card.state(), DbfCursor::State::Browse);  // posted at once
    EXPECT_EQ(card.text("FIRM_NM"), "ТОВ Весна");
    EXPECT_EQ(card.text("EDRPOU"), "12345678");
    EXPECT_EQ(card.text("FIRM_DPAED"), "39393939");
    EXPECT_EQ(card.text("FIRM_DPANM"), "ДПІ у Печерському районі");
    // Exactly one of N1 and N2 holds "X", chosen by JUR.
    EXPECT_EQ(card.text("N1"), legalEntity ? "X" : "");
    EXPECT_EQ(card.text("N2"), legalEntity ? "" : "X");
    if (legalEntity) {
        EXPECT_EQ(card.text("RUKFIO"), "Петренко П.П.");
        EXPECT_EQ(card.text("GBINN"), "2222222222");
        EXPECT_EQ(card.text("FIZFIO"), "");
        EXPECT_EQ(people->headName, "Петренко П.П.");
        EXPECT_EQ(people->accountantPhone, "449999999");
        EXPECT_EQ(people->individualTin, "");
    } else {
        EXPECT_EQ(card.text("FIZINN"), "1111111111");
        // The stale GBINN "old" is cleared for an individual, since the accountant's boxes belong
        // to a legal entity only.
        EXPECT_EQ(card.text("GBINN"), "");
        // The head's and the accountant's boxes are emptied, the individual's filled.
        EXPECT_EQ(people->headTin, "");
        EXPECT_EQ(people->accountantName, "");
        EXPECT_EQ(people->individualName, "Петренко П.П.");
        EXPECT_EQ(people->individualPhone, "442345678");
    }
}

INSTANTIATE_TEST_SUITE_P(Kinds, HeaderRefreshTest, ::testing::Bool(),
                         [](const auto& info) { return info.param ? "LegalEntity" : "Individual"; });

}  // namespace
}  // namespace zvit
