// The Word export: the form as Rich Text, 1.3 times as wide as the printed page, with its
// tables and Cyrillic texts, checked by LibreOffice when the machine has it.
#include "PrintFixture.h"

#include "common/CodePage.h"
#include "common/ScriptedPrompter.h"
#include "print/RtfExport.h"
#include "support/FileBytes.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <regex>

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

TEST_F(RtfExportTest, RowsBeyondAPageBreakThePage)
{
    const std::string rtf = readFile(exportForm(60));
    std::size_t breaks = 0;
    for (std::size_t at = rtf.find("\\page\\par"); at != std::string::npos; at = rtf.find("\\page\\par", at + 1))
        ++breaks;
    EXPECT_EQ(breaks, 1u);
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
