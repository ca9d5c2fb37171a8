// The layout file of the printed form: the shipped one, what a damaged one says, and
// writing it back whole.
#include "PrintFixture.h"

#include "common/CodePage.h"
#include "support/FileBytes.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <iterator>

namespace zvit {
namespace {

using test::readFile;

// The comment before "layout 1" belongs to the whole layout, and the one before the first text
// belongs to that box. The quoted text holds escaped quotes, a doubled backslash and \n, and the
// when= value holds its own quotes.
const char* const kSmall = "# the smallest form\n"
                           "layout 1\n"
                           "page width=210 height=297 left=10 top=10 right=10 bottom=10 font=\"Arial\" size=8\n"
                           "band row height=5\n"
                           "# the number\n"
                           "text x=0 y=0 w=20 h=5 size=7 bold align=right valign=top frame=ltb width=0.3 wrap "
                           "when=\"frClientDataSet2.SETPORTION!=1\" \"№ [frClientDataSet2.NP] \\\"a\\\\b\\\"\\nc\"\n"
                           "text x=20 y=0 w=33 h=5 cells=10 \"[frClientDataSet2.TIN]\"\n"
                           "line x=0 y=5 w=190 h=0 width=0.5\n";

TEST(LayoutFile, ReadsEveryPartOfAStatement)
{
    auto layout = layout_file::parse(kSmall);
    ASSERT_TRUE(layout.ok()) << layout.error().message;
    ASSERT_EQ(layout->bands.size(), 1u);
    const LayoutBand& band = layout->bands[0];
    EXPECT_EQ(band.kind, BandKind::Row);
    EXPECT_EQ(band.height, 5);
    ASSERT_EQ(band.boxes.size(), 3u);
    const LayoutBox& number = band.boxes[0];
    EXPECT_EQ(number.text, "№ [frClientDataSet2.NP] \"a\\b\"\nc");
    EXPECT_EQ(number.fontSize, 7);
    EXPECT_TRUE(number.bold);
    EXPECT_TRUE(number.wrap);
    EXPECT_EQ(number.align, HAlign::Right);
    EXPECT_EQ(number.valign, VAlign::Top);
    EXPECT_EQ(number.frame, (BoxFrame{true, true, false, true}));
    EXPECT_EQ(number.lineWidth, 0.3);
    // The condition splits at the dot and the != into data set, field and value, and its last
    // member is true for this != form.
    EXPECT_EQ(number.condition, (BoxCondition{"frClientDataSet2", "SETPORTION", "1", true}));
    // Lines count from 1 and include comment lines, so the text statement is the sixth line of
    // kSmall.
    EXPECT_EQ(number.line, 6);
    EXPECT_EQ(number.comments, std::vector<std::string>{"# the number"});
    EXPECT_EQ(band.boxes[1].cells, 10);
    EXPECT_EQ(band.boxes[2].kind, BoxKind::Line);
    EXPECT_EQ(band.boxes[2].lineWidth, 0.5);
    EXPECT_EQ(layout->comments, std::vector<std::string>{"# the smallest form"});
}

TEST(LayoutFile, TheShippedFormReadsAndWritesBackUnchanged)
{
    // Reads the UTF-8 source-tree copy of the form, not the copy installed in the program folder.
    auto source = readWholeFile(fs::path(ZVIT_SOURCE_DIR) / "data" / "tmpl" / "J0500103.frf");
    ASSERT_TRUE(source.ok());
    auto layout = layout_file::parse(*source);
    ASSERT_TRUE(layout.ok()) << layout.error().message;
    // Every band kind the form uses must be present, and a missing one is reported by its file
    // word from bandWord.
    for (BandKind kind : {BandKind::PageHeader, BandKind::Title, BandKind::ColumnHeader, BandKind::Row,
                          BandKind::Totals, BandKind::Summary, BandKind::PageFooter})
        EXPECT_NE(layout->band(kind), nullptr) << bandWord(kind);
    // The source is kept in the written form, so the designer's saves diff line by line.
    EXPECT_EQ(layout_file::format(*layout), *source);

    // The program folder's copy is the same text in Windows-1251.
    const std::string shipped = readFile(fs::path(ZVIT_SHARE_DIR) / "TMPL" / "J0500103.frf");
    // The installed copy must match the source converted to Windows-1251 byte for byte, so editing
    // one copy without the other fails here.
    EXPECT_EQ(shipped, utf8ToCp1251(*source));
}

// text is handed to parse as is; line is 0 where the message should name no line; says is a
// fragment the message must contain.
struct DamageCase {
    std::string text;
    int line;
    std::string says;
};

TEST(LayoutFile, ADamagedFileNamesTheLineAtFault)
{
    const std::string head = "layout 1\nband row height=5\n";
    const std::vector<DamageCase> cases = {
        {"", 0, "немає рядка «layout 1»"},
        {"# only a comment\n", 0, "немає рядка «layout 1»"},
        {"page width=210\n", 1, "починатися рядком «layout 1»"},
        {"layout 2\n", 1, "версія «2» не підтримується"},
        {head + "tekst x=1\n", 3, "невідоме слово «tekst»"},
        {head + "text x=1 colour=red \"a\"\n", 3, "невідомий параметр «colour»"},
        {head + "text x=1,5 \"a\"\n", 3, "«1,5» параметра x не є числом"},
        {head + "text x=-1 \"a\"\n", 3, "x=-1 замале"},
        {head + "text x=1 \"a\n", 3, "незакрита лапка"},
        {head + "text x=1 \"[frClientDataSet3.NP]\"\n", 3, "невідоме поле «[frClientDataSet3.NP]»"},
        {head + "text x=1 \"[NP\"\n", 3, "незакрита дужка"},
        {head + "text cells=41 \"a\"\n", 3, "cells=41 поза межами"},
        {head + "text align=middle \"a\"\n", 3, "align може бути"},
        {head + "text frame=lx \"a\"\n", 3, "рамка «lx»"},
        {head + "text when=\"SETPORTION=0\" \"a\"\n", 3, "умова «SETPORTION=0»"},
        {head + "text \"a\" \"b\"\n", 3, "два тексти"},
        {head + "band row height=6\n", 3, "смуга row вже є"},
        {head + "band middle height=6\n", 3, "невідомий вид смуги «middle»"},
        {head + "band totals\n", 3, "висота height"},
        {head + "page width=210\n", 3, "рядок page має бути один"},
        {"layout 1\ntext x=0 \"a\"\n", 2, "перед першою смугою"},
        {"layout 1\npage left=150 right=70\n", 2, "поля не залишають місця"},
    };
    for (const auto& c : cases) {
        auto layout = layout_file::parse(c.text);
        ASSERT_FALSE(layout.ok()) << c.text;
        EXPECT_EQ(layout.error().code, ErrorCode::Damaged);
        const std::string& message = layout.error().message;
        // rfind(prefix, 0) == 0 tests a prefix. parse takes no path, so every damage message names
        // the form as TMPL\J0500103.frf.
        EXPECT_EQ(message.rfind("Файл TMPL\\J0500103.frf пошкоджено", 0), 0u) << message;
        if (c.line > 0) {
            // The line appears as "рядок N: ", for example "рядок 3: " for a statement that
            // follows head.
            EXPECT_NE(message.find("рядок " + std::to_string(c.line) + ": "), std::string::npos) << message;
        }
        EXPECT_NE(message.find(c.says), std::string::npos) << message;
    }
}

// Every size and position has an upper bound: a value past it is refused naming the line
// and the value, the bound itself is taken.
struct BoundCase {
    std::string line;  // the third line, after "layout 1" and the page
    std::string value;
    std::string taken;  // the same line with the largest value allowed
};

TEST(LayoutFile, SizesAndPositionsBeyondTheirBoundsAreRefused)
{
    // A complete page line placed before every case that is not itself a page line.
    const std::string page = "page width=210 height=297 left=10 top=10 right=10 bottom=10 size=8\n";
    const std::vector<BoundCase> cases = {
        {"page width=210 height=1e12 left=10", "height=1e12", "page width=210 height=1000 left=10"},
        {"page width=1000.01", "width=1000.01", "page width=1000"},
        {"page left=1001 width=2000", "left=1001", "page left=980 width=1000"},
        {"page top=5000", "top=5000", "page top=980 height=1000"},
        {"page right=1e300", "right=1e300", "page right=190 width=1000"},
        {"page bottom=2000", "bottom=2000", "page bottom=287 height=1000"},
        {"page size=73", "size=73", "page size=72"},
        {"band row height=1e12", "height=1e12", "band row height=1000"},
        {"band row height=5\ntext x=1e9 \"a\"", "x=1e9", "band row height=5\ntext x=1000 \"a\""},
        {"band row height=5\ntext y=1001 \"a\"", "y=1001", "band row height=5\ntext y=1000 \"a\""},
        {"band row height=5\ntext w=1e12 \"a\"", "w=1e12", "band row height=5\ntext w=1000 \"a\""},
        {"band row height=5\ntext h=1e12 \"a\"", "h=1e12", "band row height=5\ntext h=1000 \"a\""},
        {"band row height=5\ntext size=1000 \"a\"", "size=1000", "band row height=5\ntext size=72 \"a\""},
        {"band row height=5\ntext frame=ltrb width=11 \"a\"", "width=11",
         "band row height=5\ntext frame=ltrb width=10 \"a\""},
        {"band row height=5\nline w=1001 h=0", "w=1001", "band row height=5\nline w=1000 h=-1000"},
        {"band row height=5\nline w=0 h=-1001", "h=-1001", "band row height=5\nline w=-1000 h=0"},
        {"band row height=5\nline w=190 width=1e12", "width=1e12", "band row height=5\nline w=190 width=10"},
    };
    for (const auto& c : cases) {
        const bool pageLine = c.line.rfind("page", 0) == 0;
        const std::string head = pageLine ? "layout 1\n" : "layout 1\n" + page;
        auto refused = layout_file::parse(head + c.line + "\n");
        ASSERT_FALSE(refused.ok()) << c.line;
        EXPECT_EQ(refused.error().code, ErrorCode::Damaged);
        const std::string& message = refused.error().message;
        const int line = pageLine ? 2 : static_cast<int>(std::count(c.line.begin(), c.line.end(), '\n')) + 3;
        EXPECT_EQ(message.rfind("Файл TMPL\\J0500103.frf пошкоджено: рядок " + std::to_string(line) + ": ", 0), 0u)
            << message;
        EXPECT_NE(message.find(c.value), std::string::npos) << message;
        // The same text carrying the bound itself must parse, so every bound is inclusive. The
        // line cases show that a line's w and h may go down to -1000.
        auto taken = layout_file::parse(head + c.taken + "\n");
        EXPECT_TRUE(taken.ok()) << c.taken << ": " << (taken.ok() ? "" : taken.error().message);
    }
}

// The file keeps measures in hundredths: a layout is read as the designer will write it,
// so what it writes reads back, and reads back the same.
struct HundredthsCase {
    std::string lines;  // after "layout 1"
    std::string says;   // the refusal, or empty when the layout is taken
};

TEST(LayoutFile, MeasuresAreReadInTheHundredthsTheyAreWrittenIn)
{
    // Heights of 0.001 and 0.004 round to zero hundredths and are refused as a height. left=4.996
    // rounds to 5.00, so left plus right equals the width of 10 and leaves no room.
    const std::vector<HundredthsCase> cases = {
        {"page width=210 height=297\nband row height=0.001\n", "висота height"},
        {"page width=210 height=297\nband row height=0.004\n", "висота height"},
        {"page width=10 height=20 left=4.996 right=5 top=1 bottom=1\nband row height=1\n", "поля не залишають місця"},
        {"page width=210 height=297\nband row height=0.005\ntext x=1.234 y=0.001 w=9.999 h=-0.001 size=1.004 \"a\"\n",
         ""},
        {"page width=210 height=297 size=0.996\nband row height=5\nline w=-0.004 h=3 width=0.125\n", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.lines);
        auto layout = layout_file::parse("layout 1\n" + c.lines);
        if (!c.says.empty()) {
            ASSERT_FALSE(layout.ok());
            EXPECT_NE(layout.error().message.find(c.says), std::string::npos) << layout.error().message;
            continue;
        }
        // A layout that is taken is formatted and parsed again. Page, band heights and boxes must
        // come back equal, and a second format must give the same text, because rounding happens
        // at reading.
        ASSERT_TRUE(layout.ok()) << layout.error().message;
        const std::string written = layout_file::format(*layout);
        auto again = layout_file::parse(written);
        ASSERT_TRUE(again.ok()) << again.error().message;
        EXPECT_EQ(again->page, layout->page);
        ASSERT_EQ(again->bands.size(), layout->bands.size());
        for (std::size_t i = 0; i < layout->bands.size(); ++i) {
            EXPECT_EQ(again->bands[i].height, layout->bands[i].height);
            EXPECT_EQ(again->bands[i].boxes, layout->bands[i].boxes);
        }
        EXPECT_EQ(layout_file::format(*again), written);
    }
    // Each measure must equal the nearest double to its hundredth: 1.234 reads as 1.23, 0.005 as
    // 0.01, 9.999 as 10 and 7.126 as 7.13.
    auto layout = layout_file::parse("layout 1\nband row height=5\ntext x=1.234 y=0.005 w=9.999 size=7.126 \"a\"\n");
    ASSERT_TRUE(layout.ok());
    const LayoutBox& box = layout->bands[0].boxes[0];
    EXPECT_EQ(box.x, 1.23);
    EXPECT_EQ(box.y, 0.01);
    EXPECT_EQ(box.w, 10);
    EXPECT_EQ(box.fontSize, 7.13);
}

// Layouts the parser took that the designer could not write back as they were read (the
// files of tests/core/damaged-inputs/layout, kept in the layout fuzz target's corpus too):
// each reads, is written, reads again and is written the same.
TEST(LayoutFile, DamagedLayoutsReadBackAsWritten)
{
    const fs::path folder = fs::path(ZVIT_SOURCE_DIR) / "tests" / "core" / "damaged-inputs" / "layout";
    int inputs = 0;
    for (const auto& entry : fs::directory_iterator(folder)) {
        SCOPED_TRACE(entry.path().filename().string());
        ++inputs;
        auto layout = layout_file::parse(readFile(entry.path()));
        // Refused inputs are skipped; only the ones the parser takes must round-trip.
        if (!layout.ok())
            continue;
        const std::string written = layout_file::format(*layout);
        auto again = layout_file::parse(written);
        ASSERT_TRUE(again.ok()) << again.error().message << "\n" << written;
        EXPECT_EQ(layout_file::format(*again), written);
    }
    // Keeps an empty folder from passing with nothing checked.
    EXPECT_GT(inputs, 0);
}

TEST(LayoutFile, AMissingFileSaysSoInTheFormsWords)
{
    test::TempDir dir;
    // The temporary folder is empty. The message names the form as TMPL\J0500103.frf rather than
    // the temporary path.
    auto layout = layout_file::read(dir / "J0500103.frf");
    ASSERT_FALSE(layout.ok());
    EXPECT_EQ(layout.error().code, ErrorCode::NotFound);
    EXPECT_EQ(layout.error().message, "Не знайдено файл TMPL\\J0500103.frf");
}

TEST(LayoutFile, WritingIsWholeOrNothingInWindows1251)
{
    test::TempDir dir;
    const fs::path file = dir / "J0500103.frf";
    auto layout = layout_file::parse(kSmall);
    ASSERT_TRUE(layout.ok());
    // "Їжак" is outside ASCII, so the bytes on disk show whether write encoded the text in
    // Windows-1251.
    layout->bands[0].boxes[1].text = "Їжак [frClientDataSet2.TIN]";
    ASSERT_TRUE(layout_file::write(file, *layout).ok());
    const std::string written = readFile(file);
    EXPECT_NE(written.find(utf8ToCp1251("Їжак")), std::string::npos);
    auto back = layout_file::read(file);
    ASSERT_TRUE(back.ok()) << back.error().message;
    EXPECT_EQ(back->bands[0].boxes, layout->bands[0].boxes);

    // A text Windows-1251 cannot hold is refused and the file stays as it was.
    layout->bands[0].boxes[1].text = "日本";
    const Status refused = layout_file::write(file, *layout);
    ASSERT_FALSE(refused.ok());
    EXPECT_EQ(refused.error().code, ErrorCode::Invalid);
    // The refused write leaves the earlier bytes untouched.
    EXPECT_EQ(readFile(file), written);
    // Only the form remains in the folder, so the refused write left no extra file behind.
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(dir.path()))
        names.push_back(entry.path().filename().string());
    EXPECT_EQ(names, std::vector<std::string>{"J0500103.frf"});
}

}  // namespace
}  // namespace zvit
