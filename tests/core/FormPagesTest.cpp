// The prepared pages of the printed form: where rows, totals and the summary fall, what
// the boxes print, and the refusals of a layout that cannot be laid out.
#include "PrintFixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <tuple>

namespace zvit {
namespace {

using test::textsOf;

// A page of 100 mm with 80 mm between header and footer: the title and the table header
// leave room for 10 rows on the first page, the table header for 14 on the others.
const char* const kPaging = "layout 1\n"
                            "page width=100 height=100 left=5 top=5 right=5 bottom=5\n"
                            "band page-header height=5\n"
                            "band title height=20\n"
                            "text x=0 y=0 w=90 h=5 \"[frClientDataSet1.FIRM_NM]\"\n"
                            "band column-header height=10\n"
                            "band row height=5\n"
                            "text x=0 y=0 w=10 h=5 \"[frClientDataSet2.NP]\"\n"
                            "band totals height=5\n"
                            "band summary height=20\n"
                            "band page-footer height=5\n"
                            "text x=0 y=0 w=90 h=5 \"[PAGE]/[PAGES]\"\n";

// The expected layout for one row count; rowsOn gives each page's first row and count, a page
// without rows shows {0, 0}, and totalsPage and summaryPage are page indexes.
struct Paging {
    int rows;
    std::vector<std::pair<int, int>> rowsOn;  // first row and count, page by page
    int totalsPage;
    int summaryPage;
};

class FormPagesTest : public test::PrintFixture {
protected:
    // Returns the index of the first page that draws any band of the kind, or -1 when none does.
    static int pageWith(const FormPages& pages, BandKind kind)
    {
        for (int i = 0; i < pages.pageCount(); ++i) {
            const PageDrawing page = pages.page(i);
            if (std::any_of(page.bands.begin(), page.bands.end(),
                            [kind](const DrawnBand& b) { return b.kind == kind; }))
                return i;
        }
        return -1;
    }
};

class FormPagesPaging : public FormPagesTest, public ::testing::WithParamInterface<Paging> {};

// For each row count the test checks the page split, where the totals and summary land, and that
// every page stacks its bands without gaps between header and footer.
TEST_P(FormPagesPaging, RowsFlowOverPagesAndTheTotalsFollowThem)
{
    {
        const Paging& c = GetParam();
        SCOPED_TRACE(std::to_string(c.rows) + " rows");
        addRows(c.rows);
        auto pages = this->pages(parseLayout(kPaging));
        ASSERT_TRUE(pages.ok()) << pages.error().message;
        ASSERT_EQ(pages->pageCount(), static_cast<int>(c.rowsOn.size())) << c.rows << " rows";
        for (int i = 0; i < pages->pageCount(); ++i)
            EXPECT_EQ(pages->rowsOn(i), c.rowsOn[static_cast<std::size_t>(i)]) << c.rows << " rows, page " << i;
        EXPECT_EQ(pageWith(*pages, BandKind::Totals), c.totalsPage) << c.rows << " rows";
        EXPECT_EQ(pageWith(*pages, BandKind::Summary), c.summaryPage) << c.rows << " rows";
        EXPECT_EQ(pageWith(*pages, BandKind::Title), 0);

        // Every page has its header and numbered footer; the table header stands above rows and totals.
        for (int i = 0; i < pages->pageCount(); ++i) {
            const PageDrawing page = pages->page(i);
            ASSERT_GE(page.bands.size(), 2u);
            EXPECT_EQ(page.bands.front().kind, BandKind::PageHeader);
            // 5 is the top margin; the footer starts at 90, the page's 100 less the bottom margin
            // of 5 and the footer's own 5.
            EXPECT_EQ(page.bands.front().top, 5);
            EXPECT_EQ(page.bands.back().kind, BandKind::PageFooter);
            EXPECT_EQ(page.bands.back().top, 90);
            EXPECT_EQ(textsOf(page, BandKind::PageFooter),
                      std::vector<std::string>{std::to_string(i + 1) + "/" + std::to_string(pages->pageCount())});
            // A page should carry the table header exactly when it has rows or holds the totals;
            // with 8 rows the second page has only the summary and so no table header.
            const bool table = pages->rowsOn(i).second > 0 || pageWith(*pages, BandKind::Totals) == i;
            const bool header = std::any_of(page.bands.begin(), page.bands.end(),
                                            [](const DrawnBand& b) { return b.kind == BandKind::ColumnHeader; });
            EXPECT_EQ(header, table) << c.rows << " rows, page " << i;
            // Bands follow one another from the top margin, each starting where the previous one
            // ends; the running bottom must stay at or above 90, with a tiny tolerance for
            // rounding.
            double y = 5;
            for (const auto& band : page.bands) {
                if (band.kind == BandKind::PageFooter)
                    break;
                EXPECT_DOUBLE_EQ(band.top, y);
                y += band.height;
            }
            EXPECT_LE(y, 90 + 1e-9);
        }
        // The last row is on the last page that has rows.
        int lastWithRows = pages->pageCount() - 1;
        // With no rows the walk stops at page 0, and the check below is skipped.
        while (lastWithRows > 0 && pages->rowsOn(lastWithRows).second == 0)
            --lastWithRows;
        const auto rows = textsOf(pages->page(lastWithRows), BandKind::Row);
        if (c.rows > 0) {
            // The last row's NP text equals the row count, which places the final row on that
            // page.
            EXPECT_EQ(rows.back(), std::to_string(c.rows));
        }
    }
}

// Worked out from kPaging: 5 rows take 25 of 50 mm, leaving 25 for the totals (5) and the summary
// (20); 8 rows leave 10, enough for the totals only, so the summary opens page 1; 10 rows leave
// nothing, so both move on. 24 rows fill page 1 with 14, sending the totals and summary to an
// empty page 2, while 30 leave 6 rows there, and 30 mm of rows plus 10 header, 5 totals and 20
// summary fit within 80.
INSTANTIATE_TEST_SUITE_P(Rows, FormPagesPaging,
                         ::testing::Values(Paging{0, {{0, 0}}, 0, 0},
                                           // 25 mm left: the totals and the summary fit
                                           Paging{5, {{0, 5}}, 0, 0},
                                           // 10 mm left: the totals fit, the summary does not
                                           Paging{8, {{0, 8}, {0, 0}}, 0, 1},
                                           // a full first page
                                           Paging{10, {{0, 10}, {0, 0}}, 1, 1},
                                           // a full second page
                                           Paging{24, {{0, 10}, {10, 14}, {0, 0}}, 2, 2},
                                           Paging{30, {{0, 10}, {10, 14}, {24, 6}}, 2, 2}));

// Only pages 0, 1 and 3 are checked: 42 + 57 = 99 rows come before page 2, which holds 57 more,
// leaving the last 44 from row 156.
TEST_F(FormPagesTest, TheShippedFormPutsTwoHundredRowsOnFourPages)
{
    addRows(200);
    auto pages = this->pages(shippedLayout());
    ASSERT_TRUE(pages.ok()) << pages.error().message;
    // 273 mm between header and footer, rows of 4.5 mm: 42 rows under the title and the
    // table header, 57 under the table header alone.
    EXPECT_EQ(pages->pageCount(), 4);
    EXPECT_EQ(pages->rowsOn(0), std::make_pair(0, 42));
    EXPECT_EQ(pages->rowsOn(1), std::make_pair(42, 57));
    EXPECT_EQ(pages->rowsOn(3), std::make_pair(156, 44));
    EXPECT_EQ(pages->rowCount(), 200);
    const PageDrawing first = pages->page(0);
    EXPECT_EQ(first.width, 210);
    EXPECT_EQ(first.height, 297);
    // Every text on the first page must end no further right than 202 mm, 8 mm short of the page's
    // 210.
    for (const auto& band : first.bands) {
        for (const auto& t : band.texts)
            EXPECT_LE(t.x + t.w, 210 - 8 + 1e-9) << t.text;
    }
    // Asking for a page past the last gives a drawing without bands instead of failing.
    EXPECT_TRUE(pages->page(4).bands.empty());
}

// Each digit of 37 and of the tax number fills its own box; an amount prints its whole part in one
// box, then the separator from the context, then one box for each hundredths digit, so 10010
// becomes 100 . 1 0.
TEST_F(FormPagesTest, BoxesPrintTheirFieldsInTheFormsBoxes)
{
    addRow(37, "1234567890", 10010);
    auto pages = this->pages(shippedLayout(), PrintFieldsContext{'.', ReportType::Correcting, 1});
    ASSERT_TRUE(pages.ok()) << pages.error().message;
    ASSERT_EQ(pages->pageCount(), 1);
    const PageDrawing page = pages->page(0);
    const auto row = textsOf(page, BandKind::Row);
    const std::vector<std::string> expected = {"3", "7", "1",   "2", "3", "4", "5",   "6", "7", "8",
                                               "9", "0", "100", ".", "1", "0", "100", ".", "1", "0",
                                               ".", "0", "0",   ".", "0", "0", "101", "-", "1"};
    EXPECT_EQ(row, expected);

    // The organisation's code goes one digit to a box, from the first box on.
    const auto title = textsOf(page, BandKind::Title);
    const auto at = std::find(title.begin(), title.end(), "1");
    ASSERT_NE(at, title.end());
    EXPECT_EQ(std::vector<std::string>(at, at + 8), (std::vector<std::string>{"1", "2", "3", "4", "5", "6", "7", "8"}));
    EXPECT_NE(std::find(title.begin(), title.end(), "ТОВ «Ґрунт»"), title.end());
    EXPECT_NE(std::find(title.begin(), title.end(), "за 3 квартал 2011 року"), title.end());
    // NOPORTION on: no portion number.
    EXPECT_EQ(std::find(title.begin(), title.end(), "Порція №"), title.end());
    // The totals need not repeat the row: the first amount here is 300 . 1 0 against the row's 100
    // . 1 0, and the next test shows the totals following the card's fields.
    const auto totals = textsOf(page, BandKind::Totals);
    const std::vector<std::string> totalled = {"Усього", "300", ".", "1", "0", ".", "0",
                                               "0",      ".",   "0", "0", ".", "0", "0"};
    EXPECT_EQ(totals, totalled);
    const auto summary = textsOf(page, BandKind::Summary);
    EXPECT_NE(std::find(summary.begin(), summary.end(), "14.10.2011"), summary.end());

    // NOPORTION off: the portion number is printed.
    auto withPortion = this->pages(shippedLayout(), PrintFieldsContext{'.', ReportType::Regular, 0});
    ASSERT_TRUE(withPortion.ok());
    const auto titled = textsOf(withPortion->page(0), BandKind::Title);
    const auto label = std::find(titled.begin(), titled.end(), "Порція №");
    ASSERT_NE(label, titled.end());
    // The portion number is the text drawn right after its label.
    EXPECT_EQ(*(label + 1), "2");
    // A regular report leaves the correction mark out.
    EXPECT_EQ(textsOf(withPortion->page(0), BandKind::Row).back(), "-");
}

// Card values are set with two decimals: 1734242405 prints as 17342424 , 0 5, 1234517 as 12345 , 1
// 7 and 100 as 1 , 0 0, each with the comma chosen in the context.
TEST_F(FormPagesTest, TheTotalsPrintLikeTheRowsWithTheUsersSeparator)
{
    addRow(1, "1234567890", 1234517);
    ASSERT_TRUE(m_rows.edit().ok());
    m_rows.setScaled("S_TAXN", 185178, 2);
    m_rows.setScaled("S_TAXP", 100, 2);
    ASSERT_TRUE(m_rows.post().ok());
    ASSERT_TRUE(m_card.edit().ok());
    m_card.setScaled("TA31", 1734242405, 2);
    m_card.setScaled("TA3", 1234517, 2);
    m_card.setScaled("TA4", 100, 2);
    ASSERT_TRUE(m_card.post().ok());
    auto pages = this->pages(shippedLayout(), PrintFieldsContext{',', ReportType::Regular, 1});
    ASSERT_TRUE(pages.ok()) << pages.error().message;
    const PageDrawing page = pages->page(0);
    const std::vector<std::string> totals = {"Усього", "17342424", ",", "0", "5", "12345", ",", "1",
                                             "7",      ",",        "0", "0", "1", ",",     "0", "0"};
    EXPECT_EQ(textsOf(page, BandKind::Totals), totals);
    const auto row = textsOf(page, BandKind::Row);
    // Row texts 15 to 18 are the row's own 12345 , 1 7, drawn the same way as the totals' second
    // amount.
    EXPECT_EQ(std::vector<std::string>(row.begin() + 15, row.begin() + 19),
              (std::vector<std::string>{"12345", ",", "1", "7"}));

    // Each amount's boxes stand where the rows' boxes of its column stand.
    const DrawnBand* rowBand = nullptr;
    const DrawnBand* totalsBand = nullptr;
    for (const auto& band : page.bands) {
        if (band.kind == BandKind::Row)
            rowBand = &band;
        if (band.kind == BandKind::Totals)
            totalsBand = &band;
    }
    ASSERT_TRUE(rowBand && totalsBand);
    // Text 0 is the totals' label, which has no row counterpart; every other totals text must sit
    // at the x, width and alignment of some row text.
    for (std::size_t i = 1; i < totalsBand->texts.size(); ++i) {
        const DrawnText& t = totalsBand->texts[i];
        const bool matched = std::any_of(rowBand->texts.begin(), rowBand->texts.end(), [&t](const DrawnText& r) {
            return std::abs(r.x - t.x) < 1e-9 && std::abs(r.w - t.w) < 1e-9 && r.align == t.align;
        });
        EXPECT_TRUE(matched) << t.text << " at " << t.x;
    }
}

// On the page the box starts at 20 mm (the 10 mm margin plus x=10), and its 30 mm split into 3
// cells of 10 mm; right-aligned, 12 takes the last two cells, so the first cell stays empty and
// draws no text.
TEST_F(FormPagesTest, TheCellsOfABoxAreFramedOneByOne)
{
    addRow(1, "12", 0);
    auto pages = this->pages(parseLayout("layout 1\nband row height=5\n"
                                         "text x=10 y=0 w=30 h=5 cells=3 align=right \"[frClientDataSet2.TIN]\"\n"));
    ASSERT_TRUE(pages.ok());
    const PageDrawing page = pages->page(0);
    const DrawnBand& row = page.bands.at(0);
    ASSERT_EQ(row.texts.size(), 2u);
    EXPECT_EQ(row.texts[0].text, "1");
    EXPECT_DOUBLE_EQ(row.texts[0].x, 10 + 10 + 10);  // page margin, box, one empty cell
    EXPECT_EQ(row.texts[1].text, "2");
    EXPECT_DOUBLE_EQ(row.texts[1].x, 40);
    EXPECT_EQ(row.lines.size(), 2u + 4u);  // top and bottom, four uprights
}

TEST_F(FormPagesTest, ALayoutThatCannotBeLaidOutIsRefused)
{
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"layout 1\nband row height=5\ntext \"[frClientDataSet2.NOSUCH]\"\n",
         "рядок 3: поле «frClientDataSet2.NOSUCH» не знайдено"},
        {"layout 1\nband title height=5\n\ntext when=\"frClientDataSet1.NOSUCH=1\" \"a\"\n",
         "рядок 4: поле «frClientDataSet1.NOSUCH» не знайдено"},
        {"layout 1\npage height=100 top=0 bottom=0\nband title height=101\n", "рядок 3: смуга title не вміщується"},
        {"layout 1\npage height=100 top=0 bottom=0\nband column-header height=60\nband row height=41\n",
         "рядок 4: смуга row не вміщується"},
        {"layout 1\npage height=100 top=0 bottom=0\nband page-header height=50\nband page-footer height=50\n",
         "не залишають місця"},
    };
    for (const auto& [text, says] : cases) {
        auto pages = this->pages(parseLayout(text));
        ASSERT_FALSE(pages.ok()) << text;
        EXPECT_EQ(pages.error().code, ErrorCode::Damaged);
        EXPECT_NE(pages.error().message.find(says), std::string::npos) << pages.error().message;
    }
}

// findPage searches from the page given, goes round past the last page back to the first, and
// ignores letter case; it finds a tax number even though each of its characters is drawn in its
// own box, and text found nowhere, like the empty text, gives nullopt.
TEST_F(FormPagesTest, FindsThePageThatShowsAText)
{
    addRows(120);  // pages of rows 1-42, 43-99, 100-120
    auto pages = this->pages(shippedLayout());
    ASSERT_TRUE(pages.ok());
    ASSERT_EQ(pages->pageCount(), 3);
    const std::vector<std::tuple<std::string, int, std::optional<int>>> cases = {
        {"1000000050", 0, 1},                          // a tax number, one character to a box
        {"1000000050", 2, 1},                          // found going round
        {"1000000001", 1, 0},  {"тов «ґрунт»", 1, 0},  // the title page only, whatever the case
        {"Аркуш 3 з 3", 0, 2}, {"Усього", 0, 2},      {"nowhere", 0, std::nullopt}, {"", 0, std::nullopt},
    };
    for (const auto& [text, from, expected] : cases)
        EXPECT_EQ(pages->findPage(text, from), expected) << text << " from " << from;
}

// The prepared pages are a snapshot: editing a row's NP and the card's FIRM_NM afterwards leaves
// page 0's texts unchanged.
TEST_F(FormPagesTest, PreparedPagesDoNotFollowLaterChanges)
{
    addRows(3);
    auto pages = this->pages(parseLayout(kPaging));
    ASSERT_TRUE(pages.ok());
    const auto before = textsOf(pages->page(0));
    m_rows.first();
    ASSERT_TRUE(m_rows.edit().ok());
    m_rows.setInteger("NP", 77);
    ASSERT_TRUE(m_rows.post().ok());
    m_card.first();
    ASSERT_TRUE(m_card.edit().ok());
    m_card.setText("FIRM_NM", "Інша назва");
    ASSERT_TRUE(m_card.post().ok());
    EXPECT_EQ(textsOf(pages->page(0)), before);
}

}  // namespace
}  // namespace zvit
