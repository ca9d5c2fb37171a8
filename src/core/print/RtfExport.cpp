#include "print/RtfExport.h"

#include "common/CodePage.h"
#include "common/Prompter.h"
#include "print/FormPages.h"
#include "print/RtfTextFit.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <map>

namespace zvit {

namespace {

// Edges closer than this (in twips, about 0.3 mm) are one edge: boxes drawn to the same
// line by hand seldom meet exactly, and a sliver of a cell helps nobody.
constexpr int kSnap = 17;
// Kept free above the page footer, so that rounding never pushes it onto a page of its own.
constexpr int kFooterSlack = 170;
// A cell's room on either side of its text (trpaddl, trpaddr), in twips.
constexpr int kCellPadding = 15;

struct Segment {
    int at;        // y of a horizontal line, x of a vertical one
    int from, to;  // along it, from <= to
    int width;     // twips
};

// Sorted edges with near ones merged; index() finds the edge nearest a coordinate.
class Edges {
public:
    void add(int v) { m_raw.push_back(v); }
    void build()
    {
        std::sort(m_raw.begin(), m_raw.end());
        for (int v : m_raw) {
            if (m_edges.empty() || v - m_edges.back() > kSnap)
                m_edges.push_back(v);
        }
    }
    int index(int v) const
    {
        const auto it = std::lower_bound(m_edges.begin(), m_edges.end(), v);
        std::size_t i = static_cast<std::size_t>(it - m_edges.begin());
        if (i == m_edges.size() || (i > 0 && v - m_edges[i - 1] < m_edges[i] - v))
            --i;
        return static_cast<int>(i);
    }
    int at(int i) const { return m_edges[static_cast<std::size_t>(i)]; }
    int size() const { return static_cast<int>(m_edges.size()); }

private:
    std::vector<int> m_raw;
    std::vector<int> m_edges;
};

void escapeText(std::string& out, std::string_view utf8)
{
    for (char c : utf8ToCp1251(utf8)) {
        const auto b = static_cast<unsigned char>(c);
        if (c == '\n') {
            out += "\\line ";
        } else if (c == '\\' || c == '{' || c == '}') {
            out += '\\';
            out += c;
        } else if (b >= 0x80 || b < 0x20) {
            char hex[8];
            std::snprintf(hex, sizeof hex, "\\'%02x", b);
            out += hex;
        } else {
            out += c;
        }
    }
}

// Whether one of the segments lies along `at` and covers from..to.
bool covered(const std::map<int, std::vector<Segment>>& lines, int at, int from, int to, int& width)
{
    const auto it = lines.find(at);
    if (it == lines.end())
        return false;
    for (const Segment& s : it->second) {
        if (s.from <= from + kSnap && s.to >= to - kSnap) {
            width = s.width;
            return true;
        }
    }
    return false;
}

struct Cell {
    int from = 0, to = 0;                          // column edges
    int text = -1;                                 // the band's text in it
    bool continued = false;                        // a text's cell carried on from the row above
    bool first = false;                            // a text's cell that carries on into the rows below
    int top = 0, bottom = 0, left = 0, right = 0;  // border widths, 0 for none
};

void border(std::string& out, const char* side, int width)
{
    if (width > 0)
        out += std::string("\\clbrdr") + side + "\\brdrs\\brdrw" + std::to_string(std::clamp(width, 1, 75));
}

// `lastRow` is the definition of the table row written just before, empty when something
// else came between: a row like it is written without its definition again, as word
// processors keep a row's cells for the rows that follow until a new definition. A line of
// the document's table is thus its texts alone, not some thirty cells' borders each time.
void writeBand(std::string& out, const DrawnBand& band, const PageDrawing& page, RtfScale scale, std::string& lastRow)
{
    auto sx = [&](double mm) { return rtf::twips((mm - page.left) * scale.horizontal); };
    // Heights from the band's own top, so that bands alike have rows alike wherever they stand.
    auto sy = [&](double mm) { return rtf::twips((mm - band.top) * scale.vertical); };
    const int top = sy(band.top);
    const int bottom = sy(band.top + band.height);
    if (bottom - top < 1)
        return;

    Edges xs, ys;
    xs.add(sx(page.left));
    xs.add(sx(page.width - page.right));
    ys.add(top);
    ys.add(bottom);
    auto clampY = [&](int y) { return std::clamp(y, top, bottom); };
    for (const DrawnText& t : band.texts) {
        xs.add(sx(t.x));
        xs.add(sx(t.x + t.w));
        ys.add(clampY(sy(t.y)));
        ys.add(clampY(sy(t.y + t.h)));
    }
    for (const DrawnLine& l : band.lines) {
        if (l.x1 == l.x2) {
            xs.add(sx(l.x1));
            ys.add(clampY(sy(l.y1)));
            ys.add(clampY(sy(l.y2)));
        } else if (l.y1 == l.y2) {
            ys.add(clampY(sy(l.y1)));
            xs.add(sx(l.x1));
            xs.add(sx(l.x2));
        }
    }
    xs.build();
    ys.build();
    const int columns = xs.size() - 1;
    const int rows = ys.size() - 1;
    if (columns < 1 || rows < 1)
        return;

    // Lines by the edge they lie on, in edge coordinates.
    std::map<int, std::vector<Segment>> horizontal, vertical;
    for (const DrawnLine& l : band.lines) {
        const int width = std::max(1, rtf::twips(l.width));
        if (l.y1 == l.y2 && l.x1 != l.x2) {
            const int a = xs.at(xs.index(sx(std::min(l.x1, l.x2)))), b = xs.at(xs.index(sx(std::max(l.x1, l.x2))));
            horizontal[ys.at(ys.index(clampY(sy(l.y1))))].push_back({0, a, b, width});
        } else if (l.x1 == l.x2 && l.y1 != l.y2) {
            const int a = ys.at(ys.index(clampY(sy(std::min(l.y1, l.y2)))));
            const int b = ys.at(ys.index(clampY(sy(std::max(l.y1, l.y2)))));
            vertical[xs.at(xs.index(sx(l.x1)))].push_back({0, a, b, width});
        }
    }

    // Which text owns each grid cell.
    struct Span {
        int c0, c1, r0, r1;
    };
    std::vector<Span> spans(band.texts.size());
    std::vector<int> owner(static_cast<std::size_t>(rows * columns), -1);
    auto cellOwner = [&](int r, int c) -> int& { return owner[static_cast<std::size_t>(r * columns + c)]; };
    for (std::size_t i = 0; i < band.texts.size(); ++i) {
        const DrawnText& t = band.texts[i];
        Span s{xs.index(sx(t.x)), xs.index(sx(t.x + t.w)), ys.index(clampY(sy(t.y))), ys.index(clampY(sy(t.y + t.h)))};
        s.c0 = std::min(s.c0, columns - 1);
        s.r0 = std::min(s.r0, rows - 1);
        s.c1 = std::clamp(s.c1, s.c0 + 1, columns);
        s.r1 = std::clamp(s.r1, s.r0 + 1, rows);
        spans[i] = s;
        bool free = true;
        for (int r = s.r0; r < s.r1 && free; ++r)
            for (int c = s.c0; c < s.c1 && free; ++c)
                free = cellOwner(r, c) < 0;
        if (!free)
            continue;  // overlaps a text already placed: it is printed there only
        for (int r = s.r0; r < s.r1; ++r)
            for (int c = s.c0; c < s.c1; ++c)
                cellOwner(r, c) = static_cast<int>(i);
    }

    // Each text in the size at which its lines fit its cells; a row grows only for a text
    // that does not fit even at the least size.
    std::vector<double> sizes(band.texts.size(), 0);
    std::vector<int> extra(static_cast<std::size_t>(rows), 0);
    for (std::size_t i = 0; i < band.texts.size(); ++i) {
        const Span& s = spans[i];
        if (cellOwner(s.r0, s.c0) != static_cast<int>(i))
            continue;
        const DrawnText& t = band.texts[i];
        const int width = xs.at(s.c1) - xs.at(s.c0) - 2 * kCellPadding;
        const int height = ys.at(s.r1) - ys.at(s.r0);
        const RtfTextFit::Fit fit = RtfTextFit::fit(utf8ToCp1251(t.text), width, height, t.fontSize, t.bold);
        sizes[i] = fit.points;
        int& grow = extra[static_cast<std::size_t>(s.r1 - 1)];
        grow = std::max(grow, fit.height - height);
    }

    // A line between two cells is written once: as the right edge of the left cell, and
    // as the bottom of the cells above within a band.
    std::vector<Cell> above;
    for (int r = 0; r < rows; ++r) {
        const int y0 = ys.at(r), y1 = ys.at(r + 1);
        std::vector<Cell> cells;
        for (int c = 0; c < columns;) {
            Cell cell;
            cell.from = c;
            const int text = cellOwner(r, c);
            if (text >= 0) {
                const Span& s = spans[static_cast<std::size_t>(text)];
                cell.to = s.c1;
                cell.text = text;
                cell.continued = r > s.r0;
                cell.first = r == s.r0 && s.r1 - s.r0 > 1;
            } else {
                cell.to = c + 1;
            }
            int w = 0;
            cell.top = covered(horizontal, y0, xs.at(cell.from), xs.at(cell.to), w) ? w : 0;
            cell.bottom = covered(horizontal, y1, xs.at(cell.from), xs.at(cell.to), w) ? w : 0;
            cell.left = covered(vertical, xs.at(cell.from), y0, y1, w) ? w : 0;
            cell.right = covered(vertical, xs.at(cell.to), y0, y1, w) ? w : 0;
            // Empty neighbours with nothing between them and the same lines above and below are one cell.
            if (text < 0 && !cells.empty() && cells.back().text < 0 && cells.back().right == 0 && cell.left == 0 &&
                (cells.back().top > 0) == (cell.top > 0) && (cells.back().bottom > 0) == (cell.bottom > 0)) {
                cells.back().to = cell.to;
                cells.back().right = cell.right;
            } else {
                cells.push_back(cell);
            }
            c = cell.to;
        }

        std::string definition = "\\trowd\\trgaph0\\trleft" + std::to_string(xs.at(0)) + "\\trrh-" +
                                 std::to_string(y1 - y0 + extra[static_cast<std::size_t>(r)]) +
                                 "\\trpaddl15\\trpaddr15\\trpaddfl3\\trpaddfr3\n";
        for (std::size_t i = 0; i < cells.size(); ++i) {
            const Cell& cell = cells[i];
            if (cell.first)
                definition += "\\clvmgf";
            if (cell.continued)
                definition += "\\clvmrg";
            // An empty cell is centred too, so that a line whose date is empty is defined as
            // the line above it with one.
            const VAlign v = cell.text >= 0 ? band.texts[static_cast<std::size_t>(cell.text)].valign : VAlign::Middle;
            definition += v == VAlign::Top ? "\\clvertalt" : v == VAlign::Bottom ? "\\clvertalb" : "\\clvertalc";
            bool drawnAbove = r > 0 && cell.top > 0;
            for (const Cell& a : above) {
                if (a.to > xs.at(cell.from) && a.from < xs.at(cell.to) && a.bottom == 0)
                    drawnAbove = false;
            }
            if (!drawnAbove)
                border(definition, "t", cell.top);
            if (i == 0 || cells[i - 1].right == 0)
                border(definition, "l", cell.left);
            border(definition, "b", cell.bottom);
            border(definition, "r", cell.right);
            definition += "\\cellx" + std::to_string(xs.at(cell.to)) + "\n";
        }
        if (definition != lastRow) {
            out += definition;
            lastRow = std::move(definition);
        }
        // The row's paragraphs are table ones in the least size; a text sets its own in a group.
        out += "\\pard\\intbl\\fs2\n";
        for (const Cell& cell : cells) {
            if (cell.text < 0 || cell.continued) {
                out += "\\cell\n";
                continue;
            }
            const DrawnText& t = band.texts[static_cast<std::size_t>(cell.text)];
            out += t.align == HAlign::Center ? "\\qc" : t.align == HAlign::Right ? "\\qr" : "\\ql";
            out += "{\\fs" + std::to_string(std::max(
                                 2, static_cast<int>(std::lround(sizes[static_cast<std::size_t>(cell.text)] * 2))));
            if (t.bold)
                out += "\\b";
            if (t.italic)
                out += "\\i";
            out += ' ';
            escapeText(out, t.text);
            out += "}\\cell\n";
        }
        out += "\\row\n";
        // Columns are the band's own, so rows of one band can be compared edge by edge.
        for (Cell& cell : cells) {
            cell.from = xs.at(cell.from);
            cell.to = xs.at(cell.to);
        }
        above = std::move(cells);
    }
}

}  // namespace

namespace rtf {

int twips(double millimetres)
{
    return static_cast<int>(std::lround(millimetres * 1440.0 / 25.4));
}

std::string documentStart(const PageDrawing& page, RtfScale scale)
{
    std::string out = "{\\rtf1\\ansi\\ansicpg1251\\deff0\\deflang1058\n";
    out += "{\\fonttbl{\\f0\\fswiss\\fcharset204 " + page.font + ";}}\n";
    out += "{\\colortbl;\\red0\\green0\\blue0;}\n";
    const double top = page.bands.empty() ? 0 : page.bands.front().top;
    out += "\\paperw" + std::to_string(twips(page.width * scale.horizontal)) + "\\paperh" +
           std::to_string(twips(page.height * scale.vertical)) + "\\margl" +
           std::to_string(twips(page.left * scale.horizontal)) + "\\margr" +
           std::to_string(twips(page.right * scale.horizontal)) + "\\margt" +
           std::to_string(twips(top * scale.vertical)) + "\\margb0\\widowctrl0\\ftnbj\n";
    return out;
}

std::string pageBody(const PageDrawing& page, RtfScale scale, bool last)
{
    std::string out;
    std::string lastRow;
    for (std::size_t i = 0; i < page.bands.size(); ++i) {
        const DrawnBand& band = page.bands[i];
        if (i > 0) {
            // The footer sits at the bottom of the page: a paragraph of exact height fills the gap.
            const DrawnBand& before = page.bands[i - 1];
            const int gap = twips((band.top - before.top - before.height) * scale.vertical) - kFooterSlack;
            if (gap > 20) {
                out += "\\pard\\plain\\sl-" + std::to_string(gap) + "\\slmult0\\fs2\\par\n";
                lastRow.clear();
            }
        }
        writeBand(out, band, page, scale, lastRow);
    }
    if (!last)
        out += "\\pard\\plain\\sl-20\\slmult0\\fs2\\page\\par\n";
    return out;
}

}  // namespace rtf

Status writeRtf(const FormPages& pages, const fs::path& file, Prompter& prompter, RtfScale scale)
{
    const int count = pages.pageCount();
    ProgressScope progress(prompter, "Експорт даних...", count);
    return writeFileAtomically(file, [&](std::FILE* out) -> Status {
        auto put = [&](const std::string& text) -> Status {
            if (std::fwrite(text.data(), 1, text.size(), out) != text.size())
                return ioError(errno, "Не вдалося записати файл", file);
            return {};
        };
        if (auto s = put(rtf::documentStart(pages.page(0), scale)); !s)
            return s;
        for (int i = 0; i < count; ++i) {
            if (auto s = put(rtf::pageBody(pages.page(i), scale, i + 1 == count)); !s)
                return s;
            progress.step(i + 1);
        }
        return put("}\n");
    });
}

}  // namespace zvit
