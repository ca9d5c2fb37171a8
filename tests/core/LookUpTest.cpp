// The look-ups' part in core: which chooser a column opens, what it lists, how the chosen
// value is written, and "Додати".
#include "RowsDocumentFixture.h"

namespace zvit {
namespace {

using LookUp = RowReactions::LookUp;

class LookUpTest : public test::RowsDocumentFixture {};

TEST_F(LookUpTest, EachColumnOpensItsChooserOrNone)
{
    const std::pair<const char*, LookUp> cases[] = {
        {"TIN", LookUp::Person},          {"ozn_dox", LookUp::IncomeSign}, {"OZN_PILG", LookUp::BenefitSign},
        {"PERSNAME", LookUp::None},       {"S_NAR", LookUp::None},         {"D_PRIYN", LookUp::None},
        {"NP", LookUp::None},
    };
    for (const auto& [field, lookUp] : cases)
        EXPECT_EQ(RowReactions::lookUpFor(field), lookUp) << field;
    EXPECT_EQ(RowReactions::chooserFilter(LookUp::IncomeSign, true).text(), " NUM>=100");
    EXPECT_TRUE(RowReactions::chooserFilter(LookUp::IncomeSign, false).empty());
    EXPECT_TRUE(RowReactions::chooserFilter(LookUp::BenefitSign, true).empty());
}

TEST_F(LookUpTest, AChosenValueIsWrittenWithoutTheTypedValueTests)
{
    const BenefitPairs pairs = usualPairs();
    reactions.setBenefitPairs([&pairs] { return &pairs; });
    addRow({{"NP", "1"}, {"TIN", "1234567899"}, {"OZN_DOX", "101"}, {"OZN_PILG", "3"}});

    // A person's number of any length, without the length warning.
    ASSERT_TRUE(reactions.setChosenValue("TIN", std::string("12345"), prompter).ok());
    EXPECT_EQ(rows.state(), DbfCursor::State::Edit);  // the row stays in editing
    EXPECT_EQ(rows.text("TIN"), "12345");
    EXPECT_TRUE(prompter.shown.empty());
    EXPECT_EQ(modifiedMarked, 1);
    ASSERT_TRUE(reactions.setChosenValue("TIN", std::string(), prompter).ok());  // a person without one
    EXPECT_EQ(rows.text("TIN"), "");

    // A sign without its range test, then the compatibility warning.
    ASSERT_TRUE(reactions.setChosenValue("OZN_DOX", 126LL, prompter).ok());
    EXPECT_EQ(rows.integer("OZN_DOX"), 126);
    ASSERT_EQ(prompter.shown.size(), 1u);
    EXPECT_EQ(prompter.shown[0], Message::warning("Увага! ознака доходу (126) пільг не має."));
    ASSERT_TRUE(reactions.setChosenValue("OZN_PILG", 0LL, prompter).ok());
    EXPECT_EQ(prompter.shown.size(), 1u);

    EXPECT_FALSE(reactions.setChosenValue("OZN_DOX", 1000LL, prompter).ok());  // beyond the field
    EXPECT_FALSE(reactions.setChosenValue("S_NAR", 5LL, prompter).ok());
    ASSERT_TRUE(reactions.postRow().ok());
    EXPECT_EQ(column("OZN_DOX"), (std::vector<std::string>{"126"}));
    EXPECT_EQ(column("NP"), (std::vector<std::string>{"1"}));
}

TEST_F(LookUpTest, AddingMakesOneNewRowHoweverOftenPressed)
{
    addRow({{"NP", "1"}});
    ASSERT_TRUE(reactions.editRow(0).ok());
    ASSERT_EQ(reactions.setFieldText("S_NAR", "5", prompter), ValueOutcome::Stored);
    ASSERT_TRUE(reactions.addRow().ok());  // the edited row is written first
    ASSERT_TRUE(reactions.addRow().ok());
    EXPECT_EQ(rows.state(), DbfCursor::State::Insert);
    ASSERT_TRUE(reactions.postRow().ok());
    EXPECT_EQ(column("NP"), (std::vector<std::string>{"1", "2"}));
    EXPECT_EQ(column("S_NAR"), (std::vector<std::string>{"5.00", ""}));

    // In an empty document a chosen value starts the first row.
    rows.close();
    fs::copy_file(dir / "EmptyDoc.dbf", dir / "8.dbf");
    rows = *DbfCursor::open(db, dir.path(), "8.dbf");
    ASSERT_TRUE(reactions.setChosenValue("TIN", std::string("1234567899"), prompter).ok());
    EXPECT_EQ(rows.state(), DbfCursor::State::Insert);
    ASSERT_TRUE(reactions.postRow().ok());
    EXPECT_EQ(column("NP"), (std::vector<std::string>{"1"}));
}

}  // namespace
}  // namespace zvit
