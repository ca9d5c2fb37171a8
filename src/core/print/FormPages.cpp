/*
 * Turns a report layout and two data sources into page drawings. prepare moves everything into a
 * Prepared block. resolve then parses each box's text into literal, field and page-number pieces
 * checked against the sources, and plan divides the rows into pages using band heights alone.
 * page(index) draws one page's bands on demand from its PagePlan, and findPage searches by drawing
 * pages in turn. mergeLines joins touching straight segments in each drawn band. prepare returns a
 * FormPages only after resolve and plan both succeed, so every FormPages has checked pieces and at
 * least one page plan.
 */
#include "print/FormPages.h"

#include "common/CodePage.h"
#include "print/PrintFields.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <tuple>

namespace zvit {

namespace {

// This is the size of the band array, which slot() indexes by the BandKind enum's integer value,
// so every BandKind value must lie below 7.
constexpr int kBandKinds = 7;
// Heights are summed in millimetres; a row that fits to within this much still fits.
constexpr double kSlack = 1e-6;

// Page and Pages stand for the [PAGE] and [PAGES] markers in a box's text.
enum class PieceKind { Literal, Field, Page, Pages };

struct Piece {
    PieceKind kind = PieceKind::Literal;
    std::string literal;
    int source = 0;  // 0: the registry, 1: the rows
    // The field's id within its source; -1 for pieces that are not fields.
    int field = -1;
};

struct ResolvedBox {
    std::size_t index = 0;  // in its band
    std::vector<Piece> pieces;
    // Both condition members are -1 when the box has no condition.
    int conditionSource = -1;
    int conditionField = -1;
};

struct ResolvedBand {
    // Null when the layout has no band of this kind; draw then outputs nothing for it.
    const LayoutBand* band = nullptr;
    std::vector<ResolvedBox> boxes;
};

// Says which rows and which one-off bands a page carries. rowCount is 0 on a page that holds only
// totals or the summary.
struct PagePlan {
    int firstRow = 0;
    int rowCount = 0;
    bool title = false;
    bool columnHeader = false;
    bool totals = false;
    bool summary = false;
};

std::size_t slot(BandKind kind)
{
    return static_cast<std::size_t>(kind);
}

}  // namespace

// Framed boxes side by side draw their shared edges twice and their top and bottom edges
// in pieces: the lines of a band are merged into as few as draw the same, which keeps the
// PDF and the RTF small (a table line of the form has some thirty framed boxes).
void mergeLines(std::vector<DrawnLine>& lines)
{
    constexpr double kTouch = 1e-6;
    std::vector<DrawnLine> straight, other;
    for (DrawnLine l : lines) {
        // Horizontal lines are normalised to x1 <= x2 and vertical ones to y1 <= y2, so merging
        // only ever has to push an end forward.
        if (l.y1 == l.y2) {
            if (l.x1 > l.x2)
                std::swap(l.x1, l.x2);
            straight.push_back(l);
        } else if (l.x1 == l.x2) {
            if (l.y1 > l.y2)
                std::swap(l.y1, l.y2);
            straight.push_back(l);
        } else {
            // Diagonal lines are kept as they are and appended after the merged ones.
            other.push_back(l);
        }
    }
    // Horizontal lines first, then vertical; along one line by where they start.
    auto key = [](const DrawnLine& l) {
        // A zero-length line, where both coordinates match, counts as horizontal.
        const bool vertical = l.x1 == l.x2 && l.y1 != l.y2;
        // Sorting by direction, position across, width and start brings mergeable pieces next to
        // each other. Lines of different width never merge.
        return std::make_tuple(vertical, vertical ? l.x1 : l.y1, l.width, vertical ? l.y1 : l.x1);
    };
    std::sort(straight.begin(), straight.end(),
              [&key](const DrawnLine& a, const DrawnLine& b) { return key(a) < key(b); });
    lines.clear();
    for (const DrawnLine& l : straight) {
        if (!lines.empty()) {
            DrawnLine& last = lines.back();
            const auto [lastVertical, lastAt, lastWidth, lastFrom] = key(last);
            const auto [vertical, at, width, from] = key(l);
            // Pieces merge when they lie on the same line with the same width and the next one
            // starts at or before the current end. At y=5, 0..10 and 10..25 become 0..25, while
            // 0..10 and 12..20 stay two lines.
            if (vertical == lastVertical && at == lastAt && width == lastWidth &&
                from <= (vertical ? last.y2 : last.x2) + kTouch) {
                // Taking the max keeps the farther end when one piece lies wholly inside the
                // other.
                if (vertical)
                    last.y2 = std::max(last.y2, l.y2);
                else
                    last.x2 = std::max(last.x2, l.x2);
                continue;
            }
        }
        lines.push_back(l);
    }
    // The order changes: merged straight lines come first, then the diagonal ones.
    lines.insert(lines.end(), other.begin(), other.end());
}

struct FormPages::Prepared {
    ReportLayout layout;
    RegistryPrintSource registry;
    RowsPrintSource rows;
    std::string label;
    std::array<ResolvedBand, kBandKinds> bands;
    std::vector<PagePlan> plans;

    Status resolve();
    Status plan();
    std::string fieldText(int source, int field, int row) const
    {
        // A registry value is the same on every row, so the row is used only for source 1.
        return source == 0 ? registry.text(field) : rows.textAt(row, field);
    }
    void draw(DrawnBand& out, BandKind kind, double top, int row, int page) const;
    std::string where(int line) const
    {
        // A line of 0 leaves out the line-number part of the message.
        return "Файл " + label + " пошкоджено: " + (line > 0 ? "рядок " + std::to_string(line) + ": " : "");
    }
};

Status FormPages::Prepared::resolve()
{
    // The order matches the numbering of Piece::source: 0 is the registry, 1 is the rows.
    const PrintSource* sources[] = {&registry, &rows};
    auto sourceIndex = [](std::string_view name) {
        // Any other source name gives -1, which is reported as an unknown field.
        return name == RegistryPrintSource::kName ? 0 : name == RowsPrintSource::kName ? 1 : -1;
    };
    for (const auto& band : layout.bands) {
        ResolvedBand& resolved = bands[slot(band.kind)];
        resolved.band = &band;
        for (std::size_t i = 0; i < band.boxes.size(); ++i) {
            const LayoutBox& box = band.boxes[i];
            ResolvedBox r;
            r.index = i;
            auto unknown = [&](const std::string& what) {
                return makeError(ErrorCode::Damaged, where(box.line) + "поле «" + what + "» не знайдено.");
            };
            if (!box.condition.empty()) {
                r.conditionSource = sourceIndex(box.condition.source);
                if (r.conditionSource < 0)
                    return unknown(box.condition.source + "." + box.condition.field);
                r.conditionField = sources[r.conditionSource]->fieldId(box.condition.field);
                if (r.conditionField < 0)
                    return unknown(box.condition.source + "." + box.condition.field);
            }
            const std::string& text = box.text;
            std::size_t at = 0;
            // Splits the text into pieces. "Page [PAGE] of [PAGES]" gives the literal "Page ",
            // Page, the literal " of " and Pages, and the scan ends at 22, the text's length.
            while (at < text.size()) {
                const std::size_t open = text.find('[', at);
                const std::size_t close = open == std::string::npos ? open : text.find(']', open);
                // A '[' with no closing ']', together with everything after it, is kept as literal
                // text.
                if (open == std::string::npos || close == std::string::npos) {
                    r.pieces.push_back({PieceKind::Literal, text.substr(at), 0, -1});
                    break;
                }
                if (open > at)
                    r.pieces.push_back({PieceKind::Literal, text.substr(at, open - at), 0, -1});
                const std::string inside = text.substr(open + 1, close - open - 1);
                if (inside == "PAGE" || inside == "PAGES") {
                    r.pieces.push_back({inside == "PAGE" ? PieceKind::Page : PieceKind::Pages, {}, 0, -1});
                } else {
                    const std::size_t dot = inside.find('.');
                    // A name without a dot, or with an unknown source, fails as an unknown field.
                    const int source = dot == std::string::npos ? -1 : sourceIndex(inside.substr(0, dot));
                    const int field = source < 0 ? -1 : sources[source]->fieldId(inside.substr(dot + 1));
                    if (field < 0)
                        return unknown(inside);
                    r.pieces.push_back({PieceKind::Field, {}, source, field});
                }
                at = close + 1;
            }
            resolved.boxes.push_back(std::move(r));
        }
    }
    return {};
}

Status FormPages::Prepared::plan()
{
    const LayoutPage& page = layout.page;
    // The height left for the body between the page header and the page footer, inside the
    // margins.
    const double body = page.height - page.top - page.bottom - layout.height(BandKind::PageHeader) -
                        layout.height(BandKind::PageFooter);
    if (body <= 0)
        return makeError(ErrorCode::Damaged, where(0) + "заголовок і низ сторінки не залишають місця.");
    const double title = layout.height(BandKind::Title);
    const double columnHeader = layout.height(BandKind::ColumnHeader);
    const double row = layout.height(BandKind::Row);
    const double totals = layout.height(BandKind::Totals);
    const double summary = layout.height(BandKind::Summary);
    // Each band is checked against an empty body. Rows and totals are checked together with the
    // column header that must stand above them.
    const std::pair<BandKind, double> tooHigh[] = {{BandKind::Title, title},
                                                   {BandKind::Row, columnHeader + row},
                                                   {BandKind::Totals, columnHeader + totals},
                                                   {BandKind::Summary, summary}};
    for (const auto& [kind, height] : tooHigh) {
        const LayoutBand* band = layout.band(kind);
        if (band && height > body + kSlack)
            return makeError(ErrorCode::Damaged, where(band->line) + "смуга " + std::string(bandWord(kind)) +
                                                     " не вміщується на сторінку.");
    }

    // Without a Row band no rows are placed, however many rows the source has.
    const int rowCount = layout.band(BandKind::Row) ? rows.rowCount() : 0;
    PagePlan current;
    current.title = layout.band(BandKind::Title) != nullptr;
    // The first page loses the title's height.
    double room = body - title;
    auto nextPage = [&] {
        plans.push_back(current);
        current = PagePlan{};
        room = body;
    };
    // Returns true when `need` fits on the current page, and puts the column header on the page
    // first if it is not there yet.
    auto openTable = [&](double need) {
        if (current.columnHeader)
            return need <= room + kSlack;
        if (columnHeader + need > room + kSlack)
            return false;
        // A height is still taken off even when the page gets no ColumnHeader band.
        current.columnHeader = layout.band(BandKind::ColumnHeader) != nullptr;
        room -= columnHeader;
        return true;
    };

    int done = 0;
    while (done < rowCount) {
        if (!openTable(row)) {
            nextPage();
            continue;
        }
        // With a positive row height, openTable's success means at least one row fits. For
        // example, room 200 and row 8 give floor(200.000001 / 8) = 25 rows; the slack lets
        // 24.9999999 count as 25.
        const int fit = static_cast<int>(std::floor((room + kSlack) / row));
        current.firstRow = done;
        current.rowCount = std::min(fit, rowCount - done);
        done += current.rowCount;
        room -= current.rowCount * row;
        // A page is closed only while rows remain, so the last page of rows stays open for the
        // totals and the summary.
        if (done < rowCount)
            nextPage();
    }
    if (layout.band(BandKind::Totals)) {
        if (!openTable(totals)) {
            nextPage();
            // On the new page this places the column header again above the totals.
            openTable(totals);
        }
        current.totals = true;
        room -= totals;
    }
    if (layout.band(BandKind::Summary)) {
        // The summary needs no column header, so only its own height is checked.
        if (summary > room + kSlack)
            nextPage();
        current.summary = true;
        room -= summary;
    }
    // The page still open is always pushed, so a plan with no rows still yields one page.
    plans.push_back(current);
    return {};
}

void FormPages::Prepared::draw(DrawnBand& out, BandKind kind, double top, int row, int page) const
{
    const ResolvedBand& resolved = bands[slot(kind)];
    if (!resolved.band)
        return;
    const LayoutPage& p = layout.page;
    out.kind = kind;
    out.top = top;
    out.height = resolved.band->height;
    for (const ResolvedBox& r : resolved.boxes) {
        const LayoutBox& box = resolved.band->boxes[r.index];
        if (r.conditionSource >= 0) {
            // The box is drawn only when the comparison's result differs from notEqual: an equals
            // test skips on a mismatch, a not-equal test skips on a match.
            const bool equal = fieldText(r.conditionSource, r.conditionField, row) == box.condition.value;
            if (equal == box.condition.notEqual)
                continue;
        }
        const double x = p.left + box.x;
        const double y = top + box.y;
        if (box.kind == BoxKind::Line) {
            // A line box runs from (x, y) to (x + w, y + h), so its w and h are offsets rather
            // than a frame.
            out.lines.push_back({x, y, x + box.w, y + box.h, box.lineWidth});
            continue;
        }
        std::string text;
        for (const Piece& piece : r.pieces) {
            switch (piece.kind) {
            case PieceKind::Literal:
                text += piece.literal;
                break;
            case PieceKind::Field:
                text += fieldText(piece.source, piece.field, row);
                break;
            case PieceKind::Page:
                text += std::to_string(page + 1);
                break;
            case PieceKind::Pages:
                // The total page count is already known, because plan runs before any page is
                // drawn.
                text += std::to_string(plans.size());
                break;
            }
        }
        DrawnText drawn{
            x,        y,          box.w,    box.h,     {},        box.fontSize > 0 ? box.fontSize : p.fontSize,
            box.bold, box.italic, box.wrap, box.align, box.valign};
        // For example, "12345" in 8 right-aligned cells gives n=5, skip=0 and offset=3, filling
        // cells 3 to 7. "1234567890" keeps "12345678" when left-aligned and "34567890" when
        // right-aligned.
        if (box.cells > 0) {
            // One character to a box; the text starts in the first box, or ends in the last.
            const double width = box.w / box.cells;
            auto chars = print_fields::characters(text);
            // Line breaks are dropped so that each cell gets a visible character.
            std::erase(chars, std::string_view("\n"));
            const int n = static_cast<int>(chars.size());
            const int skip = std::max(0, n - box.cells);
            const int offset = box.align == HAlign::Right ? std::max(0, box.cells - n) : 0;
            for (int i = 0; i + skip < n && offset + i < box.cells; ++i) {
                const int from = box.align == HAlign::Right ? i + skip : i;
                DrawnText cell = drawn;
                cell.x = x + (offset + i) * width;
                cell.w = width;
                cell.text = std::string(chars[static_cast<std::size_t>(from)]);
                cell.align = HAlign::Center;
                cell.wrap = false;
                out.texts.push_back(std::move(cell));
            }
            // A cell box is always fully framed: top, bottom and cells+1 dividers, whatever its
            // frame flags say.
            out.lines.push_back({x, y, x + box.w, y, box.lineWidth});
            out.lines.push_back({x, y + box.h, x + box.w, y + box.h, box.lineWidth});
            for (int i = 0; i <= box.cells; ++i)
                out.lines.push_back({x + i * width, y, x + i * width, y + box.h, box.lineWidth});
            continue;
        }
        // An empty text adds no DrawnText, but the box's frame lines are still drawn.
        if (!text.empty()) {
            drawn.text = std::move(text);
            out.texts.push_back(std::move(drawn));
        }
        const double right = x + box.w, bottom = y + box.h;
        if (box.frame.top)
            out.lines.push_back({x, y, right, y, box.lineWidth});
        if (box.frame.bottom)
            out.lines.push_back({x, bottom, right, bottom, box.lineWidth});
        if (box.frame.left)
            out.lines.push_back({x, y, x, bottom, box.lineWidth});
        if (box.frame.right)
            out.lines.push_back({right, y, right, bottom, box.lineWidth});
    }
    mergeLines(out.lines);
}

Result<FormPages> FormPages::prepare(ReportLayout layout, RegistryPrintSource registry, RowsPrintSource rows,
                                     std::string label)
{
    // Prepared lives on the heap, so the header can keep it opaque and moving a FormPages moves
    // only one pointer.
    auto prepared = std::make_unique<Prepared>();
    prepared->layout = std::move(layout);
    prepared->registry = std::move(registry);
    prepared->rows = std::move(rows);
    prepared->label = std::move(label);
    if (auto s = prepared->resolve(); !s)
        return s.error();
    if (auto s = prepared->plan(); !s)
        return s.error();
    return FormPages(std::move(prepared));
}

FormPages::FormPages(std::unique_ptr<Prepared> prepared) : m_prepared(std::move(prepared)) {}
FormPages::FormPages(FormPages&&) noexcept = default;
FormPages& FormPages::operator=(FormPages&&) noexcept = default;
FormPages::~FormPages() = default;

int FormPages::pageCount() const
{
    return static_cast<int>(m_prepared->plans.size());
}
int FormPages::rowCount() const
{
    return m_prepared->rows.rowCount();
}
const ReportLayout& FormPages::layout() const
{
    return m_prepared->layout;
}
const PrintSource& FormPages::registry() const
{
    return m_prepared->registry;
}
const PrintSource& FormPages::rows() const
{
    return m_prepared->rows;
}

std::pair<int, int> FormPages::rowsOn(int index) const
{
    // An index outside the pages gives the pair (0, 0).
    if (index < 0 || index >= pageCount())
        return {0, 0};
    const PagePlan& plan = m_prepared->plans[static_cast<std::size_t>(index)];
    return {plan.firstRow, plan.rowCount};
}

std::optional<int> FormPages::findPage(std::string_view utf8, int from) const
{
    // The needle and every text are both converted to upper-case Windows-1251, which is how letter
    // case is ignored.
    const std::string needle = upperCp1251(utf8ToCp1251(utf8));
    const int count = pageCount();
    if (needle.empty() || count == 0)
        return std::nullopt;
    auto shows = [&needle](const std::string& utf8Text) {
        return upperCp1251(utf8ToCp1251(utf8Text)).find(needle) != std::string::npos;
    };
    for (int step = 0; step < count; ++step) {
        // The search wraps round: with 5 pages, from=7 starts at page 2 and from=-1 starts at page
        // 4.
        const int index = ((from % count) + count + step) % count;
        for (const DrawnBand& band : page(index).bands) {
            std::string together;
            for (const DrawnText& text : band.texts) {
                if (shows(text.text))
                    return index;
                // The band's texts are joined without separators, which finds words split one
                // character per cell.
                together += text.text;
            }
            if (shows(together))
                return index;
        }
    }
    return std::nullopt;
}

PageDrawing FormPages::page(int index) const
{
    const Prepared& p = *m_prepared;
    const LayoutPage& lp = p.layout.page;
    PageDrawing drawing;
    drawing.width = lp.width;
    drawing.height = lp.height;
    drawing.left = lp.left;
    drawing.right = lp.right;
    drawing.font = lp.font;
    // Even an empty page keeps the page's size, margins and font.
    if (index < 0 || index >= pageCount())
        return drawing;
    const PagePlan& plan = p.plans[static_cast<std::size_t>(index)];
    double y = lp.top;
    auto place = [&](BandKind kind, int row) {
        if (!p.layout.band(kind))
            return;
        drawing.bands.emplace_back();
        p.draw(drawing.bands.back(), kind, y, row, index);
        y += p.layout.height(kind);
    };
    // Bands outside the rows see no row: only the fields that do not depend on one print there.
    place(BandKind::PageHeader, -1);
    if (plan.title)
        place(BandKind::Title, -1);
    if (plan.columnHeader)
        place(BandKind::ColumnHeader, -1);
    // The 3 extra slots cover the totals, the summary and the footer that may follow the rows.
    drawing.bands.reserve(drawing.bands.size() + static_cast<std::size_t>(plan.rowCount) + 3);
    for (int i = 0; i < plan.rowCount; ++i)
        place(BandKind::Row, plan.firstRow + i);
    if (plan.totals)
        place(BandKind::Totals, -1);
    if (plan.summary)
        place(BandKind::Summary, -1);
    if (p.layout.band(BandKind::PageFooter)) {
        // The footer is pinned above the bottom margin, wherever the bands above it ended.
        y = lp.height - lp.bottom - p.layout.height(BandKind::PageFooter);
        place(BandKind::PageFooter, -1);
    }
    return drawing;
}

}  // namespace zvit
