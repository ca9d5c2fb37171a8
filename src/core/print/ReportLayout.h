#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace zvit {

// The layout of the printed form as the file TMPL\J0500103.frf describes it: a page,
// bands of fixed height and the boxes on them, all in millimetres. LayoutFile reads and
// writes it; FormPages lays the two data sources out by it.

// The bands, in the order the printed form stacks them.
enum class BandKind {
    PageHeader,    // the top of every page
    Title,         // the first page only, above the table: the header record
    ColumnHeader,  // the table's header, on every page that carries table lines
    Row,           // once per row of the document
    Totals,        // after the last row
    Summary,       // after the totals: counts, signatures, the date
    PageFooter,    // the bottom of every page
};

enum class BoxKind { Text, Line };
enum class HAlign { Left, Center, Right };
enum class VAlign { Top, Middle, Bottom };

struct BoxFrame {
    bool left = false, top = false, right = false, bottom = false;
    bool any() const { return left || top || right || bottom; }
    bool operator==(const BoxFrame&) const = default;
};

// A box prints only when the field's text equals (or, with notEqual, differs from) the value.
struct BoxCondition {
    std::string source;
    std::string field;
    std::string value;
    bool notEqual = false;
    bool empty() const { return source.empty(); }
    bool operator==(const BoxCondition&) const = default;
};

struct LayoutBox {
    BoxKind kind = BoxKind::Text;
    // From the band's top-left corner. A line runs from (x, y) to (x + w, y + h).
    double x = 0, y = 0, w = 0, h = 0;
    // UTF-8. "[source.FIELD]" takes the field's text, "[PAGE]" and "[PAGES]" the page's
    // number and the count of pages.
    std::string text;
    double fontSize = 0;  // points; 0 takes the page's
    bool bold = false, italic = false, wrap = false;
    HAlign align = HAlign::Left;
    VAlign valign = VAlign::Middle;
    BoxFrame frame;
    double lineWidth = 0.2;  // of the frame or the line
    // More than 0: the text goes one character to a framed box, in this many boxes side by
    // side across the width, from the left (right-aligned with align=right).
    int cells = 0;
    BoxCondition condition;
    std::vector<std::string> comments;  // "#" lines written just above the box
    int line = 0;                       // its line in the file; 0 for a box added since

    bool operator==(const LayoutBox& other) const
    {
        return kind == other.kind && x == other.x && y == other.y && w == other.w && h == other.h &&
               text == other.text && fontSize == other.fontSize && bold == other.bold && italic == other.italic &&
               wrap == other.wrap && align == other.align && valign == other.valign && frame == other.frame &&
               lineWidth == other.lineWidth && cells == other.cells && condition == other.condition;
    }
};

struct LayoutBand {
    BandKind kind = BandKind::Row;
    double height = 0;
    std::vector<LayoutBox> boxes;
    std::vector<std::string> comments;
    int line = 0;
};

struct LayoutPage {
    double width = 210, height = 297;  // A4
    double left = 10, top = 10, right = 10, bottom = 10;
    std::string font = "Arial";
    double fontSize = 8;
    bool operator==(const LayoutPage&) const = default;
};

struct ReportLayout {
    LayoutPage page;
    std::vector<LayoutBand> bands;              // at most one of each kind
    std::vector<std::string> comments;          // above the first line
    std::vector<std::string> pageComments;      // above the page's line
    std::vector<std::string> trailingComments;  // after the last box

    // The band of a kind, or null when the layout has none.
    const LayoutBand* band(BandKind kind) const;
    LayoutBand* band(BandKind kind);
    // Height of a band, 0 when absent.
    double height(BandKind kind) const;
};

// The band's word in the file ("title", "row", ...) and back.
std::string_view bandWord(BandKind kind);
bool bandFromWord(std::string_view word, BandKind& kind);
// How the designer names a band.
std::string bandCaption(BandKind kind);

}  // namespace zvit
