// The printed form from the command line: the PDF read back by poppler's tools, the Word
// export, the submission date and the refusals.
#include "CliFolderTest.h"
#include "common/Clock.h"
#include "common/ScriptedPrompter.h"
#include "documents/RowsFiles.h"
#include "store/Database.h"
#include "store/DbfCursor.h"
#include "store/ProgramFolder.h"

#include <algorithm>
#include <regex>

namespace zvit {
namespace {

namespace fs = std::filesystem;
using test::readFile;
using test::shellQuote;

// Removes spaces, line ends, tabs and form feeds, so that characters pdftotext prints one per box,
// with blanks between them, read as one string. pdftotext separates pages with form feeds.
std::string withoutBlanks(std::string text)
{
    std::erase_if(text, [](char c) { return c == ' ' || c == '\n' || c == '\t' || c == '\f'; });
    return text;
}

// Blanks and line ends as single spaces.
std::string oneLine(const std::string& text)
{
    // Collapses every run of blanks and line ends into one space, so phrases the layout wraps over
    // lines can still be found whole.
    return std::regex_replace(text, std::regex("[ \\n\\t\\f]+"), " ");
}

// True only when both pdftotext and pdfinfo are found by the shell; the tests that read the PDF
// back skip or leave out those checks otherwise.
bool havePoppler()
{
    return test::runCommand("command -v pdftotext >/dev/null && command -v pdfinfo >/dev/null") == 0;
}

#ifdef ZVIT_CLI_HAS_PDF
// Follows the build flag, so the PDF tests can skip at run time, while the test of the installed
// layout below is compiled only with the flag.
constexpr bool kPdf = true;
#else
constexpr bool kPdf = false;
#endif

// An organisation with its inspection, and document 1 of the third quarter of 2011 with
// 200 rows written straight into its rows file, then saved once through the command line
// so that the registry holds its totals.
class DocPrintCli : public test::CliFolderTest {
protected:
    // Document 1 is created empty; its rows come from fillRows, which each test calls with its own
    // count.
    void fill() override
    {
        fs::create_directories(out);
        ASSERT_EQ(cli("inspections add NUM=2650 C_STI=39411253 " + shellQuote("NAME=ДПІ у Печерському районі")).code,
                  0);
        const test::CliRun org =
            cli("org set JUR=1 EDRPOU=12345678 ShortName=" + shellQuote("ТОВ Їжак") +
                " TAXINSP=2650 LeadIndTax=1234567890 LeadFIO=Петренко LeadTelW=442345678" +
                " CHIEFACCIN=0987654321 ChiefAccFI=Ґудзь CHIEFACCTE=3456789 Name=" + shellQuote("ТОВ Їжак") +
                " ADRESS=Київ");
        ASSERT_EQ(org.code, 0) << org.err;
        ASSERT_EQ(cli("doc create --year 2011 --quarter 3").out, "1\n");
    }

    // Writes count rows straight into the document's rows file through the store classes,
    // bypassing the command line's value checks, then stores the file back and saves once through
    // the command line. The clock is fixed at 14.10.2011 9:00.
    void fillRows(int count)
    {
        FixedClock clock(DateTime{Date{2011, 10, 14}, 9, 0, 0});
        ProgramFolder folder(home);
        Settings settings(folder.settingsFile());
        ScriptedPrompter quiet;
        RowsFiles files(folder.dataFolder(), settings, clock, quiet);
        // The rows file must be taken out of the archive into the data folder before it can be
        // opened.
        ASSERT_TRUE(files.takeOut(1).ok());
        {
            Database database(clock);
            auto rows = *DbfCursor::open(database, folder.dataFolder(), "1.dbf");
            // The appends run inside one bulk section, and endBulk's result is checked as well as
            // each post.
            rows.table().beginBulk();
            for (int i = 1; i <= count; ++i) {
                rows.append();
                rows.setInteger("NP", i);
                rows.setText("TIN", std::to_string(3000000000LL + i));
                // Scale 2 means the integer counts kopiykas: row 1 gets 100001, that is 1000.01,
                // and row 200 gets 100200, that is 1002.00.
                rows.setScaled("S_NAR", 100000 + i, 2);  // 1000.01, 1000.02, ...
                rows.setScaled("S_DOX", 50000, 2);
                rows.setInteger("OZN_DOX", 101);
                ASSERT_TRUE(rows.post().ok());
            }
            ASSERT_TRUE(rows.table().endBulk().ok());
        }
        // Returns the rows file to the archive; the tests later expect no 1.dbf left in the data
        // folder.
        ASSERT_TRUE(files.StoreRowsFile(1, true).ok());
        // Any header save makes the registry take the rows' totals; WORKSH=7 also fills the staff
        // line the form prints.
        const test::CliRun saved = cli("doc header 1 WORKSH=7");
        ASSERT_EQ(saved.code, 0) << saved.err;
    }

    // Runs a shell command with stderr merged into the output, expects exit code 0 and returns
    // everything it printed.
    std::string tool(const std::string& command)
    {
        std::string output;
        EXPECT_EQ(test::runCommand(command + " 2>&1", &output), 0) << output;
        return output;
    }

    fs::path out = dir / "out";
};

TEST_F(DocPrintCli, ThePdfIsTheFormWithItsTextOnA4PagesAndEmbeddedFonts)
{
    if (!kPdf)
        GTEST_SKIP() << "built without Qt: no PDF";
    if (!havePoppler())
        GTEST_SKIP() << "poppler-utils is not installed";
    fillRows(200);
    const fs::path pdf = out / "form.pdf";
    const test::CliRun printed = cli("doc print 1 --pdf " + shellQuote(pdf.string()));
    ASSERT_EQ(printed.code, 0) << printed.err;
    EXPECT_EQ(printed.out, pdf.string() + "\n");
    EXPECT_EQ(printed.err, "");
    EXPECT_FALSE(fs::exists(home / "DB" / "1.dbf"));  // the rows went back to the archive

    const std::string info = tool("pdfinfo " + shellQuote(pdf.string()));
    // 200 rows lay out on four pages; the form's last page reads "Аркуш 4 з 4".
    EXPECT_TRUE(std::regex_search(info, std::regex("Pages: +4\n"))) << info;
    EXPECT_NE(info.find("(A4)"), std::string::npos) << info;

    // Every font is embedded.
    const std::string fonts = tool("pdffonts " + shellQuote(pdf.string()));
    std::istringstream lines(fonts);
    std::string line;
    int fontLines = 0;
    while (std::getline(lines, line)) {
        // Skips pdffonts' heading line, its dashed rule and empty lines; every other line is one
        // font and must print "yes" as a column value.
        if (line.rfind("name", 0) == 0 || line.rfind("----", 0) == 0 || line.empty())
            continue;
        ++fontLines;
        EXPECT_NE(line.find(" yes "), std::string::npos) << fonts;
    }
    // Guards against an empty listing, which would pass the loop without checking anything.
    EXPECT_GT(fontLines, 0) << fonts;

    // -layout keeps the boxes in their columns and "-" sends the text to stdout.
    const std::string text = tool("pdftotext -layout " + shellQuote(pdf.string()) + " -");
    const std::string flat = oneLine(text);
    for (const char* expected :
         {"Податковий розрахунок сум доходу, нарахованого (сплаченого) на користь платників податку, і сум "
          "утриманого з них податку",
          "Форма № 1ДФ", "ТОВ Їжак", "ДПІ у Печерському районі", "за 3 квартал 2011 року", "Усього", "Кількість рядків",
          "Дата подання", "М.П.", "Аркуш 4 з 4", "Працювало у штаті"})
        EXPECT_NE(flat.find(expected), std::string::npos) << expected << "\n" << text.substr(0, 3000);
    // The tax numbers and amounts are in their boxes, one character each.
    const std::string packed = withoutBlanks(text);
    EXPECT_NE(packed.find("3000000001"), std::string::npos);
    EXPECT_NE(packed.find("3000000200"), std::string::npos);
    EXPECT_NE(packed.find("1000.20"), std::string::npos);  // row 20: 1000 hryvnias, 20 kopiykas
    // The totals as the registry holds them, in boxes as the rows' amounts: hryvnias, the
    // separator, kopiykas one to a box.
    const std::size_t totals = flat.find("Усього");
    ASSERT_NE(totals, std::string::npos);
    // The line must start with the totals: S_NAR is 200 × 1000 + (1 + … + 200) / 100 = 200000 +
    // 201 = 200201.00, S_DOX is 200 × 500 = 100000.00, and both taxes are 0.00. The slice is 60
    // bytes, and each Cyrillic letter takes two of them.
    EXPECT_EQ(withoutBlanks(flat.substr(totals, 60)).rfind("Усього200201.00100000.000.000.00", 0), 0u)
        << flat.substr(totals, 200);
}

#ifdef ZVIT_CLI_HAS_PDF
// The command line carries no Qt: `doc print` runs in the drawing program, found beside it
// in the build tree and, installed, in the program's private folder of executables.
TEST_F(DocPrintCli, OnlyThePdfLoadsTheDrawingLayer)
{
    // The command line itself must not link Qt, while the PDF program must link Qt's GUI library.
    const std::string libraries = tool("ldd " + shellQuote(ZVIT_CLI));
    EXPECT_EQ(libraries.find("libQt6"), std::string::npos) << libraries;
    EXPECT_NE(tool("ldd " + shellQuote(ZVIT_PDF_PROGRAM)).find("libQt6Gui"), std::string::npos);

    fillRows(3);
    // Builds an installed layout under the test folder: the command line copied alone into
    // usr/bin, and an empty usr/libexec/zvit1df for its PDF program.
    const fs::path bin = dir / "usr/bin";
    const fs::path libexec = dir / "usr/libexec/zvit1df";
    fs::create_directories(bin);
    fs::create_directories(libexec);
    fs::copy_file(ZVIT_CLI, bin / "zvit1df-cli");
    const fs::path pdf = out / "installed.pdf";
    const std::string command = "--home " + shellQuote(home.string()) + " doc print 1 --pdf " + shellQuote(pdf.string());
    // Without the PDF program beside it, the copied command line fails with code 1, names the path
    // it tried to start, and writes no PDF.
    const test::CliRun missing = test::runSplit((bin / "zvit1df-cli").string(), command, dir / "err");
    EXPECT_EQ(missing.code, 1);
    EXPECT_NE(missing.err.find("друк у PDF недоступний: не вдалося запустити " + (libexec / "zvit1df-pdf").string()),
              std::string::npos)
        << missing.err;
    EXPECT_FALSE(fs::exists(pdf));

    // Once the PDF program is copied to that path, the same command succeeds and the file begins
    // with the PDF signature.
    fs::copy_file(ZVIT_PDF_PROGRAM, libexec / "zvit1df-pdf");
    const test::CliRun printed = test::runSplit((bin / "zvit1df-cli").string(), command, dir / "err");
    ASSERT_EQ(printed.code, 0) << printed.err;
    EXPECT_EQ(printed.out, pdf.string() + "\n");
    EXPECT_EQ(readFile(pdf).rfind("%PDF-", 0), 0u);
}
#endif

TEST_F(DocPrintCli, AGivenDateIsStoredAsTheSubmissionDate)
{
    if (!kPdf)
        GTEST_SKIP() << "built without Qt: no PDF";
    fillRows(30);
    const test::CliRun printed =
        cli("doc print 1 --pdf " + shellQuote((out / "f.pdf").string()) + " --date 05.11.2011");
    ASSERT_EQ(printed.code, 0) << printed.err;
    const test::CliRun info = cli("doc info 1");
    EXPECT_NE(info.out.find("MODDATE=05.11.2011\n"), std::string::npos) << info.out;
    if (havePoppler()) {
        EXPECT_NE(tool("pdftotext " + shellQuote((out / "f.pdf").string()) + " -").find("05.11.2011"),
                  std::string::npos);
    }
    // Without a date the stored one stays.
    ASSERT_EQ(cli("doc rtf 1 " + shellQuote((out / "f.rtf").string())).code, 0);
    EXPECT_NE(cli("doc info 1").out.find("MODDATE=05.11.2011\n"), std::string::npos);
}

TEST_F(DocPrintCli, TheWordExportIsRichTextOneAndAThirdAsWide)
{
    fillRows(30);
    const fs::path rtf = out / "form.rtf";
    const test::CliRun exported = cli("doc rtf 1 " + shellQuote(rtf.string()) + " --date 06.11.2011");
    ASSERT_EQ(exported.code, 0) << exported.err;
    EXPECT_EQ(exported.out, rtf.string() + "\n");
    const std::string text = readFile(rtf);
    // The file must start as RTF text in the Windows Cyrillic code page 1251.
    EXPECT_EQ(text.rfind("{\\rtf1\\ansi\\ansicpg1251", 0), 0u);
    // RTF sizes are in twips, 1440 to the inch: 273 mm × 1440 / 25.4 ≈ 15477.
    EXPECT_NE(text.find("\\paperw15477"), std::string::npos);  // 273 mm: 1.3 times 210 mm
    EXPECT_NE(text.find("\\paperh16838"), std::string::npos);  // 297 mm
    EXPECT_NE(cli("doc info 1").out.find("MODDATE=06.11.2011\n"), std::string::npos);
}

TEST_F(DocPrintCli, WithoutQtThePdfIsRefusedAndNothingChanges)
{
    if (kPdf)
        GTEST_SKIP() << "built with Qt";
    fillRows(3);
    const std::string registry = readFile(home / "DB" / "Card.dbf");
    // Even with a valid --date, the refusal comes before anything is written: the output folder
    // stays empty and the registry keeps its bytes.
    const test::CliRun printed =
        cli("doc print 1 --pdf " + shellQuote((out / "a.pdf").string()) + " --date 01.11.2011");
    EXPECT_EQ(printed.code, 1);
    EXPECT_EQ(printed.err, "zvit1df-cli: друк у PDF недоступний: цю програму зібрано без Qt.\n");
    EXPECT_TRUE(fs::is_empty(out));
    EXPECT_EQ(readFile(home / "DB" / "Card.dbf"), registry);
}

TEST_F(DocPrintCli, RefusalsWriteNothing)
{
    fillRows(3);
    const std::string registry = readFile(home / "DB" / "Card.dbf");
    const std::string archive = readFile(home / "DB" / "1DFData");

    const test::CliRun badDate =
        cli("doc print 1 --pdf " + shellQuote((out / "a.pdf").string()) + " --date 31.02.2011");
    EXPECT_EQ(badDate.code, 1);
    EXPECT_EQ(badDate.err, "zvit1df-cli: «31.02.2011» не є правильною датою.\n");
    // The output path without --pdf is not accepted, and the command prints its usage.
    EXPECT_NE(cli("doc print 1 " + shellQuote((out / "a.pdf").string())).err.find("usage: doc print"),
              std::string::npos);
    // Document 7 does not exist.
    EXPECT_NE(cli("doc rtf 7 " + shellQuote((out / "a.rtf").string())).code, 0);

    // With the layout file gone, both the Word export and the PDF fail with the same message,
    // which names the file with a backslash.
    fs::remove(home / "TMPL" / "J0500103.frf");
    const test::CliRun missing = cli("doc rtf 1 " + shellQuote((out / "a.rtf").string()) + " --date 01.11.2011");
    EXPECT_EQ(missing.code, 1);
    EXPECT_EQ(missing.err, "Помилка: Не знайдено файл TMPL\\J0500103.frf\n");
    if (kPdf) {
        const test::CliRun missingPdf =
            cli("doc print 1 --pdf " + shellQuote((out / "a.pdf").string()) + " --date 01.11.2011");
        EXPECT_EQ(missingPdf.code, 1);
        EXPECT_EQ(missingPdf.err, "Помилка: Не знайдено файл TMPL\\J0500103.frf\n");
    }

    // None of the refusals above leaves an output file, a changed registry or archive, or a rows
    // file in the data folder.
    EXPECT_TRUE(fs::is_empty(out));
    EXPECT_EQ(readFile(home / "DB" / "Card.dbf"), registry);
    EXPECT_EQ(readFile(home / "DB" / "1DFData"), archive);
    EXPECT_FALSE(fs::exists(home / "DB" / "1.dbf"));
}

TEST_F(DocPrintCli, ALayoutWithAnAbsurdSizeIsRefusedNamingItsLine)
{
    fillRows(3);
    const fs::path layout = home / "TMPL" / "J0500103.frf";
    std::string text = readFile(layout);
    const std::size_t page = text.find("page width=210 height=297 ");
    ASSERT_NE(page, std::string::npos);
    // Swaps the page height of 297 for 1e12 in the layout's page line, which the reader refuses as
    // above its limit of 1000.
    text.replace(text.find("height=297", page), 10, "height=1e12");
    const int line = static_cast<int>(std::count(text.begin(), text.begin() + static_cast<long>(page), '\n')) + 1;
    ASSERT_TRUE(writeFileAtomically(layout, text).ok());
    const std::string registry = readFile(home / "DB" / "Card.dbf");
    const std::string archive = readFile(home / "DB" / "1DFData");

    std::vector<std::string> commands = {"doc rtf 1 " + shellQuote((out / "a.rtf").string())};
    if (kPdf)
        commands.push_back("doc print 1 --pdf " + shellQuote((out / "a.pdf").string()));
    for (const auto& command : commands) {
        // Each command gets --date 01.11.2011, so only the layout is wrong, and each must print
        // the same damage message naming that line.
        const test::CliRun refused = cli(command + " --date 01.11.2011");
        EXPECT_EQ(refused.code, 1) << command;
        EXPECT_EQ(refused.err, "Помилка: Файл TMPL\\J0500103.frf пошкоджено: рядок " + std::to_string(line) +
                                   ": значення height=1e12 завелике (найбільше 1000).\n")
            << command;
    }
    EXPECT_TRUE(fs::is_empty(out));
    EXPECT_EQ(readFile(home / "DB" / "Card.dbf"), registry);
    EXPECT_EQ(readFile(home / "DB" / "1DFData"), archive);
}

}  // namespace
}  // namespace zvit
