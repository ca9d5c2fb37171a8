// The Word export: the form as Rich Text, 1.3 times as wide as the printed page, with its
// tables and Cyrillic texts, checked by LibreOffice when the machine has it.
#include "PrintFixture.h"

#include "common/CodePage.h"
#include "common/ScriptedPrompter.h"
#include "print/RtfExport.h"
#include "print/RtfTextFit.h"
#include "support/FileBytes.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <regex>
#include <sstream>
#include <tuple>

namespace zvit {
namespace {

using test::readFile;

int control(const std::string& rtf, const std::string& word)
{
    std::smatch m;
    if (!std::regex_search(rtf, m, std::regex("\\\\" + word + "(-?[0-9]+)")))
        return -1;
    return std::stoi(m[1]);
}

// The RTF text of a UTF-8 text: Windows-1251 bytes as \'hh.
std::string escaped(const std::string& utf8)
{
    std::string out;
    for (char c : utf8ToCp1251(utf8)) {
        const auto b = static_cast<unsigned char>(c);
        char hex[8];
        std::snprintf(hex, sizeof hex, "\\'%02x", b);
        out += b >= 0x80 ? std::string(hex) : std::string(1, c);
    }
    return out;
}

// A text cell of the file as the word processor reads it: its text (Windows-1251), size
// in points, boldness, width between its edges and the height its row declares.
struct WrittenCell {
    std::string text;
    double points = 0;
    bool bold = false;
    int width = 0;
    int rowHeight = 0;
    bool merged = false;  // part of cells merged down: its room is more than its row
};

std::string unescapedText(const std::string& rtf)
{
    std::string out;
    for (std::size_t i = 0; i < rtf.size(); ++i) {
        if (rtf.compare(i, 6, "\\line ") == 0) {
            out += '\n';
            i += 5;
        } else if (rtf.compare(i, 2, "\\'") == 0) {
            out += static_cast<char>(std::stoi(rtf.substr(i + 2, 2), nullptr, 16));
            i += 3;
        } else if (rtf[i] == '\\' && i + 1 < rtf.size()) {
            out += rtf[++i];
        } else {
            out += rtf[i];
        }
    }
    return out;
}

std::vector<WrittenCell> writtenCells(const std::string& rtf)
{
    std::vector<WrittenCell> cells;
    const std::regex rowPattern("\\\\trleft(-?[0-9]+)\\\\trrh-([0-9]+)");
    const std::regex textPattern("\\\\q[lcr]\\{\\\\fs([0-9]+)(\\\\b)?(\\\\i)? ?(.*)\\}\\\\cell");
    std::istringstream in(rtf);
    int left = 0, height = 0;
    std::vector<std::pair<int, bool>> widths;  // of the row's cells, and whether merged down
    std::size_t index = 0;
    std::smatch m;
    for (std::string line; std::getline(in, line);) {
        if (line.rfind("\\trowd", 0) == 0) {
            if (!std::regex_search(line, m, rowPattern))
                continue;
            left = std::stoi(m[1]);
            height = std::stoi(m[2]);
            widths.clear();
        } else if (const std::size_t edge = line.find("\\cellx"); edge != std::string::npos) {
            const int right = std::stoi(line.substr(edge + 6));
            widths.emplace_back(right - left, line.find("\\clvm") != std::string::npos);
            left = right;
        } else if (line.rfind("\\pard\\intbl", 0) == 0) {
            // A row's cells; a row without a definition of its own has the cells of the row before.
            index = 0;
        } else if (line == "\\cell") {
            ++index;
        } else if (line.rfind("\\q", 0) == 0) {
            if (std::regex_match(line, m, textPattern) && index < widths.size())
                cells.push_back({unescapedText(m[4]), std::stoi(m[1]) / 2.0, m[2].matched, widths[index].first, height,
                                 widths[index].second});
            ++index;
        }
    }
    return cells;
}

class RtfExportTest : public test::PrintFixture {
protected:
    fs::path exportForm(int rows)
    {
        addRows(rows);
        auto pages = this->pages(shippedLayout());
        EXPECT_TRUE(pages.ok());
        const fs::path file = m_dir / "form.rtf";
        ScriptedPrompter prompter;
        const Status written = writeRtf(*pages, file, prompter);
        EXPECT_TRUE(written.ok()) << written.error().message;
        EXPECT_EQ(prompter.progressLog(),
                  std::vector<std::string>{"Експорт даних.../" + std::to_string(pages->pageCount())});
        EXPECT_EQ(prompter.lastProgressPosition(), pages->pageCount());
        return file;
    }
};

TEST_F(RtfExportTest, ThePageIsOneAndAThirdAsWideAndAsTall)
{
    const std::string rtf = readFile(exportForm(3));
    ASSERT_EQ(rtf.rfind("{\\rtf1\\ansi\\ansicpg1251", 0), 0u);
    const int paperWidth = control(rtf, "paperw");
    const int paperHeight = control(rtf, "paperh");
    EXPECT_EQ(paperWidth, rtf::twips(210 * 1.3));
    EXPECT_EQ(paperHeight, rtf::twips(297));
    EXPECT_NEAR(paperWidth / double(rtf::twips(210)), 1.3, 0.001);

    // The table runs across the scaled width between the scaled margins.
    const int left = control(rtf, "margl");
    const int right = control(rtf, "margr");
    EXPECT_EQ(left, rtf::twips(12 * 1.3));
    EXPECT_EQ(right, rtf::twips(8 * 1.3));
    int widest = 0;
    const std::regex cellx("\\\\cellx([0-9]+)");
    for (auto it = std::sregex_iterator(rtf.begin(), rtf.end(), cellx); it != std::sregex_iterator(); ++it)
        widest = std::max(widest, std::stoi((*it)[1]));
    EXPECT_EQ(widest, rtf::twips(190 * 1.3));
    EXPECT_LE(left + widest + right, paperWidth + 2);
    // Row heights are the printed ones: a table line of the form is 4.5 mm.
    EXPECT_NE(rtf.find("\\trrh-" + std::to_string(rtf::twips(4.5)) + "\\"), std::string::npos);
}

TEST_F(RtfExportTest, TextsAreCyrillicInTableCells)
{
    const std::string rtf = readFile(exportForm(3));
    EXPECT_NE(rtf.find("\\fcharset204 Arial"), std::string::npos);
    for (const char* text : {"Усього", "Податковий розрахунок сум доходу", "Форма № 1ДФ", "ТОВ «Ґрунт»"})
        EXPECT_NE(rtf.find(escaped(text)), std::string::npos) << text;
    // The totals' hryvnias, separator and kopiykas in boxes of their own, as the rows print theirs.
    EXPECT_NE(rtf.find("{\\fs14\\b 300}\\cell"), std::string::npos);
    EXPECT_NE(rtf.find("{\\fs14\\b .}\\cell"), std::string::npos);
    // Two pages' worth of rows give a page break.
    EXPECT_EQ(rtf.find("\\page"), std::string::npos);
    EXPECT_EQ(rtf.back(), '\n');
}

// Long names wrap in a word processor's cell; the row of exact height would cut the
// second line off. Each text is written small enough, or its row tall enough, for its lines.
TEST_F(RtfExportTest, EveryTextHasRoomForItsWrappedLines)
{
    const std::vector<std::pair<const char*, std::string>> names = {
        {"RUKFIO", "Костянтинопольська-Шевчишин Олександра Вікторівна"},   // 49 characters
        {"GBFIO", "Шшшшшшшшшшшшшшшшшшшшшшшшшшшшшшшшшшшшшшшшшшшшшшшшшшш"},  // 51 of the widest
        {"FIZFIO", "Ющенко Ю. Ю."},
        {"FIRM_NM", "ТОВ «Житомирська швейна фабрика імені Щорса і Ко»"},
        {"FIRM_DPANM", "Державна податкова інспекція у Шевченківському районі"},
    };
    ASSERT_TRUE(m_card.edit().ok());
    for (const auto& [field, name] : names)
        m_card.setText(field, name);
    ASSERT_TRUE(m_card.post().ok());
    const std::string rtf = readFile(exportForm(60));
    const auto cells = writtenCells(rtf);
    ASSERT_GT(cells.size(), 100u);
    for (const auto& [field, name] : names) {
        const std::string wanted = utf8ToCp1251(name);
        EXPECT_TRUE(std::any_of(cells.begin(), cells.end(), [&wanted](const WrittenCell& c) {
            return c.text == wanted;
        })) << field;
    }
    for (const WrittenCell& cell : cells) {
        if (cell.merged || cell.text.empty())
            continue;
        const int lines = RtfTextFit::lines(cell.text, cell.width - 30, cell.points, cell.bold);
        EXPECT_LE(RtfTextFit::lineHeight(cell.points, lines), cell.rowHeight)
            << cp1251ToUtf8(cell.text) << " at " << cell.points << " pt in " << cell.width << " twips";
        EXPECT_GE(cell.points, RtfTextFit::kLeastPoints);
    }
}

// The widths the fitting counts with are at least Arial's, so a text that fits by them
// fits in Arial or its metric twins; lines break at words, line ends and, for a word too
// long, between letters.
TEST(RtfTextFit, MeasuresAtLeastArialAndBreaksLinesLikeAWordProcessor)
{
    // Arial's advance widths in thousandths of the size: digits 556, space 278, "W" 944, "m" 833.
    const std::vector<std::pair<std::string, int>> arial = {
        {"0123456789", 5560}, {" ", 278}, {"W", 944}, {"m", 833}, {"Hello, world", 5115}};
    for (const auto& [text, thousandths] : arial)
        EXPECT_GE(RtfTextFit::width(text, 10, false), thousandths * 200 / 1000) << text;
    EXPECT_GT(RtfTextFit::width("Ж", 8, true), RtfTextFit::width("Ж", 8, false));

    const int word = RtfTextFit::width("aaaa", 10, false);
    const int space = RtfTextFit::width(" ", 10, false);
    const std::vector<std::tuple<std::string, int, int>> cases = {
        {"aaaa", word, 1},
        {"aaaa aaaa", word, 2},
        {"aaaa aaaa", 3 * word, 1},
        {"aaaa\naaaa", 3 * word, 2},
        {"aaaaaaaa", word, 2},
        {"aaaaaaaaa", word, 3},
        {"", word, 1},
        {"aaaa aaaa aaaa", 2 * word + space, 2},
        {"aaaa aaaa aaaa", 2 * word, 3},
    };
    for (const auto& [text, width, lines] : cases)
        EXPECT_EQ(RtfTextFit::lines(text, width, 10, false), lines) << text << " in " << width;

    // Made smaller until it fits, never below the least size; then the height it needs.
    const auto fits = RtfTextFit::fit("aaaa aaaa", word + 5, RtfTextFit::lineHeight(10, 2), 10, false);
    EXPECT_EQ(fits.points, 10);
    const auto shrunk = RtfTextFit::fit("aaaa aaaa", 2 * word, RtfTextFit::lineHeight(10), 10, false);
    EXPECT_LT(shrunk.points, 10);
    EXPECT_LE(shrunk.height, RtfTextFit::lineHeight(10));
    const auto tooLong = RtfTextFit::fit(std::string(400, 'W'), word, RtfTextFit::lineHeight(10), 10, false);
    EXPECT_EQ(tooLong.points, RtfTextFit::kLeastPoints);
    EXPECT_GT(tooLong.height, RtfTextFit::lineHeight(10));
}

TEST_F(RtfExportTest, RowsBeyondAPageBreakThePage)
{
    const std::string rtf = readFile(exportForm(60));
    std::size_t breaks = 0;
    for (std::size_t at = rtf.find("\\page\\par"); at != std::string::npos; at = rtf.find("\\page\\par", at + 1))
        ++breaks;
    EXPECT_EQ(breaks, 1u);
}

// A line of the document's table repeats no cell definitions: the rows of a page share the
// first one's, so a line is its texts alone, under a kilobyte.
TEST_F(RtfExportTest, TheTableLinesOfAPageShareOneDefinition)
{
    const auto before = fs::file_size(exportForm(100));
    const std::string rtf = readFile(exportForm(1000));
    EXPECT_LE((rtf.size() - before) / 1000, 1024u) << before << " bytes for 100 rows, " << rtf.size() << " for 1100";
    std::size_t definitions = 0;
    for (std::size_t at = rtf.find("\\trowd"); at != std::string::npos; at = rtf.find("\\trowd", at + 1))
        ++definitions;
    std::size_t rows = 0;
    for (std::size_t at = rtf.find("\\row\n"); at != std::string::npos; at = rtf.find("\\row\n", at + 1))
        ++rows;
    EXPECT_GT(rows, 1100u);
    EXPECT_LT(definitions, rows / 5) << definitions << " definitions of " << rows << " rows";
    // Each row's texts fall in the cells its definition, written or shared, gives them.
    EXPECT_GT(writtenCells(rtf).size(), 1100u * 10);
}

TEST_F(RtfExportTest, AFileThatCannotBeWrittenLeavesNothing)
{
    addRows(1);
    auto pages = this->pages(shippedLayout());
    ASSERT_TRUE(pages.ok());
    ScriptedPrompter prompter;
    const Status written = writeRtf(*pages, m_dir / "no-such-folder" / "form.rtf", prompter);
    ASSERT_FALSE(written.ok());
    EXPECT_NE(written.error().message.find("no-such-folder"), std::string::npos) << written.error().message;
    EXPECT_FALSE(fs::exists(m_dir / "no-such-folder"));
    EXPECT_FALSE(prompter.progressOpen());
}

// LibreOffice reads the file as a document with tables and the Cyrillic texts intact.
TEST_F(RtfExportTest, LibreOfficeOpensItWithTablesAndCyrillic)
{
    if (test::runCommand("command -v soffice >/dev/null 2>&1") != 0)
        GTEST_SKIP() << "soffice is not installed";
    const fs::path rtf = exportForm(60);
    const fs::path out = m_dir / "converted";
    fs::create_directories(out);
    std::string log;
    const int converted = test::runCommand(
        "HOME=" + test::shellQuote(m_dir.path().string()) + " soffice --headless --convert-to odt --outdir " +
            test::shellQuote(out.string()) + " " + test::shellQuote(rtf.string()) + " 2>&1",
        &log);
    ASSERT_EQ(converted, 0) << log;
    ASSERT_TRUE(fs::exists(out / "form.odt")) << log;
    const std::string script = "import sys, zipfile, re\n"
                               "x = zipfile.ZipFile(sys.argv[1]).read('content.xml').decode('utf-8')\n"
                               "print('tables', len(re.findall('<table:table ', x)))\n"
                               "print('rows', len(re.findall('<table:table-row[ >]', x)))\n"
                               "text = re.sub('<[^>]+>', '', x)\n"
                               "for w in sys.argv[2:]:\n"
                               "    print(w, w in text)\n";
    std::string report;
    ASSERT_EQ(test::runCommand(std::string(ZVIT_PYTHON) + " -c " + test::shellQuote(script) + " " +
                                   test::shellQuote((out / "form.odt").string()) + " Усього Податковий 1ДФ Ґрунт Аркуш",
                               &report),
              0)
        << report;
    EXPECT_EQ(report.find(" False"), std::string::npos) << report;
    // The bands of a page are one table in the word processor, the page footer another;
    // every line of the document is a row of it.
    std::smatch m;
    ASSERT_TRUE(std::regex_search(report, m, std::regex("tables ([0-9]+)")));
    EXPECT_GE(std::stoi(m[1]), 2) << report;
    ASSERT_TRUE(std::regex_search(report, m, std::regex("rows ([0-9]+)")));
    EXPECT_GE(std::stoi(m[1]), 60) << report;
}

}  // namespace
}  // namespace zvit
