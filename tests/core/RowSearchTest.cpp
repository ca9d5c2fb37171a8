// The rows grid's own search: where the grid goes for the text typed into the popup.
#include "RowsDocumentFixture.h"

#include "editing/RowSearch.h"

namespace zvit {
namespace {

class RowSearchTest : public test::RowsDocumentFixture {
protected:
    void SetUp() override
    {
        RowsDocumentFixture::SetUp();
        addPerson("3000000000", "Коваль Іван");
        addPerson("1000000000", "коваленко Петро");  // first by tax number, but without a row
        addPerson("2000000000", "Бойко Анна");
        addPerson("", "Без номера");
        names.load(persons);
        addRow({{"NP", "1"}, {"TIN", "2000000000"}, {"S_NAR", "2500"}, {"OZN_DOX", "101"}});
        addRow({{"NP", "2"}, {"TIN", "3000000000"}, {"S_NAR", "1500.5"}, {"OZN_DOX", "126"}});
        addRow({{"NP", "12"}, {"TIN", "3000000001"}, {"S_NAR", "150"}, {"OZN_DOX", "127"}});
    }

    std::optional<int> search(const char* field, const char* text) { return findRowForSearch(rows, field, text, names); }
};

TEST_F(RowSearchTest, TheSearchGoesToTheFirstRowThatBeginsWithTheText)
{
    struct Case {
        const char* field;
        const char* text;
        std::optional<int> position;
    };
    const Case cases[] = {
        {"TIN", "3000", 1},
        {"tin", "3000000001", 2},
        {"TIN", "4", std::nullopt},
        {"S_NAR", "15", 1},      // 1500.50 comes before 150.00
        {"S_NAR", "150.", 2},
        {"S_NAR", "1500,5", 1},  // the comma of the popup reads as the point
        {"NP", "1", 0},          // 1 and 12 both begin with 1
        {"NP", "12", 2},
        {"OZN_DOX", "127", 2},
        {"S_NAR", "", 0},        // an empty text goes to the first row
        {"NOPE", "1", std::nullopt},
        // The name column: the first person of the tax-number map whose name begins with
        // the text, in capitals; the grid stays put when that person has no row, even
        // though the next one has.
        {"PERSNAME", "Бой", 0},
        {"persname", "бойко а", 0},
        {"PERSNAME", "КОВАЛ", std::nullopt},
        {"PERSNAME", "Коваль І", 1},
        {"PERSNAME", "Шевченко", std::nullopt},
        // A person without a tax number has the empty key, which every row begins with.
        {"PERSNAME", "Без", 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(search(c.field, c.text), c.position) << c.field << " " << c.text;
}

TEST_F(RowSearchTest, TheSearchIsNotOfferedInTheDateColumns)
{
    for (const char* field : {"D_PRIYN", "D_ZVILN", "NOPE"})
        EXPECT_FALSE(rowSearchOffered(rows, field)) << field;
    for (const char* field : {"NP", "TIN", "PERSNAME", "S_NAR", "OZN_DOX", "OZN_PILG", "OZNAKA"})
        EXPECT_TRUE(rowSearchOffered(rows, field)) << field;
}

TEST_F(RowSearchTest, ExactMatchAndCaseAreTheCallersOptions)
{
    EXPECT_EQ(findRowForSearch(rows, "TIN", "3000", names, {false, true}), std::nullopt);
    EXPECT_EQ(findRowForSearch(rows, "TIN", "3000000001", names, {false, true}), 2);
    EXPECT_EQ(findRowForSearch(rows, "PERSNAME", "бойко", names, {true, false}), 0);  // names always in capitals
}

}  // namespace
}  // namespace zvit
