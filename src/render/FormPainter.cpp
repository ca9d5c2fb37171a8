/*
 * Paints a page of lines and texts, given in millimetres, onto any paint device. paint gathers the
 * lines of every band, merges them and strokes one path per width. It then sends each text through
 * paintText, which gets the fitted font size from fitted, a cache keyed by the text and its
 * measures. Single-line texts become positioned glyph runs, collected into one batch per raw font
 * and drawn at the end with one call per font. Wrapped texts are drawn directly. The font and fit
 * caches are members, so they persist across pages.
 */
#include "render/FormPainter.h"

#include <QFontMetricsF>
#include <QPaintDevice>
#include <QPainter>
#include <QPainterPath>
#include <QPen>
#include <QRawFont>
#include <QTextLayout>

#include <algorithm>
#include <iterator>
#include <map>

namespace zvit {

namespace {

// Room between a box's edge and its text, in millimetres.
constexpr double kPadding = 0.4;
// Steps by which a text that does not fit is made smaller, in points.
constexpr double kShrinkStep = 0.25;
// How many fitted texts are remembered before the memory starts afresh.
constexpr std::size_t kFittedKept = 50000;

// Anything not centred or right-aligned is left-aligned, and anything not top or bottom is
// vertically centred.
int alignment(const DrawnText& text)
{
    int flags = text.align == HAlign::Center  ? Qt::AlignHCenter
                : text.align == HAlign::Right ? Qt::AlignRight
                                              : Qt::AlignLeft;
    flags |= text.valign == VAlign::Top      ? Qt::AlignTop
             : text.valign == VAlign::Bottom ? Qt::AlignBottom
                                             : Qt::AlignVCenter;
    if (text.wrap)
        flags |= Qt::TextWordWrap;
    return flags;
}

}  // namespace

// Cached by family, size, bold and italic, so each size tried while shrinking a text is built
// once.
QFont FormPainter::font(const std::string& family, double pointSize, bool bold, bool italic)
{
    const auto key = std::make_tuple(family, pointSize, bold, italic);
    if (const auto it = m_fonts.find(key); it != m_fonts.end())
        return it->second;
    QFont f(QString::fromStdString(family));
    // The sans-serif hint guides the choice of fallback when the family is not available.
    f.setStyleHint(QFont::SansSerif);
    f.setPointSizeF(pointSize);
    f.setBold(bold);
    f.setItalic(italic);
    // The same glyph widths on screen, printer and PDF.
    f.setHintingPreference(QFont::PreferNoHinting);
    m_fonts.emplace(key, f);
    return f;
}

const FormPainter::Fitted& FormPainter::fitted(QPainter& painter, const DrawnText& text, const QRectF& inner, int flags,
                                               const std::string& family, double dotsPerMm)
{
    // The text, then the measures that decide its fitting and its place, as raw bytes.
    std::string key = text.text;
    key += '\x1f';
    const double measures[] = {text.fontSize, inner.width(), inner.height(), dotsPerMm};
    key.append(reinterpret_cast<const char*>(measures), sizeof measures);
    key += static_cast<char>(flags & 0xff);
    key += static_cast<char>((flags >> 8) & 0xff);
    key += static_cast<char>((flags >> 12) & 0xff);
    key += text.bold ? 'b' : '-';
    key += text.italic ? 'i' : '-';
    // A hit returns the stored result without measuring again.
    if (const auto known = m_fitted.find(key); known != m_fitted.end())
        return known->second;

    const QString content = QString::fromStdString(text.text);
    double size = text.fontSize;
    QFont f = font(family, size, text.bold, text.italic);
    QRectF needed;
    // Shrinks the font by 0.25 pt until the bounding rectangle fits the box within half a device
    // unit, or until kLeastFontSize is reached. For example, a 9 pt text that needs two steps ends
    // at 8.5 pt.
    while (true) {
        const QFontMetricsF metrics(f, painter.device());
        needed = metrics.boundingRect(inner, flags, content);
        if (size <= kLeastFontSize ||
            (needed.width() <= inner.width() + 0.5 && needed.height() <= inner.height() + 0.5))
            break;
        size = std::max(kLeastFontSize, size - kShrinkStep);
        f = font(family, size, text.bold, text.italic);
    }
    // Once more than kFittedKept entries are stored, the whole cache is emptied before the new
    // entry is added.
    if (m_fitted.size() > kFittedKept)
        m_fitted.clear();
    Fitted& out = m_fitted[key];
    out.size = size;
    // Only unwrapped text without newlines is turned into glyph runs. All other text is laid out
    // again by drawText each time it is painted.
    out.oneLine = !text.wrap && !content.contains(QLatin1Char('\n'));
    if (out.oneLine) {
        // Laid out as the painter lays out a text in a rectangle: the line where the
        // bounding rectangle says, its baseline an ascent below the line's top.
        QTextLayout layout(content, f, painter.device());
        layout.beginLayout();
        QTextLine line = layout.createLine();
        line.setPosition(QPointF(0, 0));
        layout.endLayout();
        // Positions are made relative to the inner box's top-left corner, so one cached entry
        // serves the same text in any box of the same size. paintText adds the box's corner back.
        const QPointF offset = needed.topLeft() - inner.topLeft();
        for (QGlyphRun run : layout.glyphRuns()) {
            QList<QPointF> positions = run.positions();
            for (QPointF& p : positions)
                p += offset;
            run.setPositions(positions);
            out.runs.push_back(run);
        }
    }
    return out;
}

void FormPainter::paintText(QPainter& painter, const DrawnText& text, double dotsPerMm, const std::string& family,
                            std::vector<Batch>& batches)
{
    // Padding of 0.4 mm on each side, but never more than a quarter of the box width: a 1 mm box
    // gets 0.25 mm. There is no vertical padding.
    const double padding = std::min(kPadding, text.w / 4) * dotsPerMm;
    const QRectF box(text.x * dotsPerMm, text.y * dotsPerMm, text.w * dotsPerMm, text.h * dotsPerMm);
    const QRectF inner = box.adjusted(padding, 0, -padding, 0);
    const int flags = alignment(text);
    const Fitted& fit = fitted(painter, text, inner, flags, family, dotsPerMm);
    if (!fit.oneLine) {
        painter.setFont(font(family, fit.size, text.bold, text.italic));
        painter.drawText(inner, flags, QString::fromStdString(text.text));
        return;
    }
    const QPointF at = inner.topLeft();
    for (const QGlyphRun& run : fit.runs) {
        const QRawFont raw = run.rawFont();
        // Finds the batch whose raw font matches, and starts a new batch for a font not seen yet.
        auto batch = std::find_if(batches.begin(), batches.end(), [&raw](const Batch& b) { return b.font == raw; });
        if (batch == batches.end()) {
            batches.push_back({raw, {}, {}});
            batch = batches.end() - 1;
        }
        // Glyph indexes and positions are appended in step, so the i-th position places the i-th
        // glyph.
        batch->glyphs.append(run.glyphIndexes());
        for (const QPointF& p : run.positions())
            batch->positions.append(p + at);
    }
}

void FormPainter::paint(QPainter& painter, const PageDrawing& page)
{
    const QPaintDevice* device = painter.device();
    // Uses the device's logical dpi. With no device, or a dpi of zero or less, it uses 25.4 ×
    // 25.4, which gives 25.4 dots per millimetre. For example, at 300 dpi there are about 11.81
    // dots per millimetre.
    const double dpi = device && device->logicalDpiX() > 0 ? device->logicalDpiX() : 25.4 * 25.4;
    const double dotsPerMm = dpi / 25.4;
    // Saved and restored, so the caller's pen, brush and render hints come back afterwards.
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.setRenderHint(QPainter::TextAntialiasing, true);
    painter.setBrush(Qt::NoBrush);
    QPen pen(Qt::black);
    // Square caps extend each end by half the pen width, so segments that meet at a corner leave
    // no notch.
    pen.setCapStyle(Qt::SquareCap);
    // The page's lines merged across bands (a column's edges run down the whole table),
    // those of one width as one path: one stroke in the PDF instead of one a line.
    std::vector<DrawnLine> lines;
    for (const DrawnBand& band : page.bands)
        lines.insert(lines.end(), band.lines.begin(), band.lines.end());
    mergeLines(lines);
    std::map<double, QPainterPath> paths;
    for (const DrawnLine& line : lines) {
        // Lines thinner than 0.05 mm are drawn at 0.05 mm. The map is keyed by width, so each
        // width becomes one path stroked once.
        QPainterPath& path = paths[std::max(0.05, line.width)];
        path.moveTo(line.x1 * dotsPerMm, line.y1 * dotsPerMm);
        path.lineTo(line.x2 * dotsPerMm, line.y2 * dotsPerMm);
    }
    for (const auto& [width, path] : paths) {
        pen.setWidthF(width * dotsPerMm);
        painter.setPen(pen);
        painter.drawPath(path);
    }
    painter.setPen(Qt::black);
    std::vector<Batch> batches;
    for (const DrawnBand& band : page.bands) {
        for (const DrawnText& text : band.texts)
            paintText(painter, text, dotsPerMm, page.font, batches);
    }
    // The batches are drawn after all the lines, so text lies over them. Glyph positions are
    // already absolute, hence the origin (0, 0).
    for (const Batch& batch : batches) {
        QGlyphRun run;
        run.setRawFont(batch.font);
        run.setGlyphIndexes(batch.glyphs);
        run.setPositions(batch.positions);
        painter.drawGlyphRun(QPointF(0, 0), run);
    }
    painter.restore();
}

}  // namespace zvit
