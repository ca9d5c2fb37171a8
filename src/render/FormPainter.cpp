#include "render/FormPainter.h"

#include <QFontMetricsF>
#include <QPaintDevice>
#include <QPainter>
#include <QPen>

#include <algorithm>

namespace zvit {

namespace {

// Room between a box's edge and its text, in millimetres.
constexpr double kPadding = 0.4;
// Steps by which a text that does not fit is made smaller, in points.
constexpr double kShrinkStep = 0.25;
// How many fitted texts are remembered before the memory starts afresh.
constexpr qsizetype kFittedKept = 50000;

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

QFont FormPainter::font(const std::string& family, double pointSize, bool bold, bool italic)
{
    const QString key = QString::fromStdString(family) + QLatin1Char('|') + QString::number(pointSize) +
                        (bold ? QLatin1Char('b') : QLatin1Char('-')) + (italic ? QLatin1Char('i') : QLatin1Char('-'));
    auto it = m_fonts.find(key);
    if (it != m_fonts.end())
        return *it;
    QFont f(QString::fromStdString(family));
    f.setStyleHint(QFont::SansSerif);
    f.setPointSizeF(pointSize);
    f.setBold(bold);
    f.setItalic(italic);
    // The same glyph widths on screen, printer and PDF.
    f.setHintingPreference(QFont::PreferNoHinting);
    m_fonts.insert(key, f);
    return f;
}

void FormPainter::paintText(QPainter& painter, const DrawnText& text, double dotsPerMm, const std::string& family)
{
    const QString content = QString::fromStdString(text.text);
    const double padding = std::min(kPadding, text.w / 4) * dotsPerMm;
    const QRectF box(text.x * dotsPerMm, text.y * dotsPerMm, text.w * dotsPerMm, text.h * dotsPerMm);
    const QRectF inner = box.adjusted(padding, 0, -padding, 0);
    const int flags = alignment(text);
    const QString key = content + QLatin1Char('\x1f') + QString::number(text.fontSize) + QLatin1Char('|') +
                        QString::number(inner.width(), 'f', 1) + QLatin1Char('x') +
                        QString::number(inner.height(), 'f', 1) + QLatin1Char('|') + QString::number(flags) +
                        (text.bold ? QLatin1Char('b') : QLatin1Char('-')) +
                        (text.italic ? QLatin1Char('i') : QLatin1Char('-'));
    double size = text.fontSize;
    QFont f = font(family, size, text.bold, text.italic);
    if (const auto known = m_fitted.constFind(key); known != m_fitted.constEnd()) {
        size = *known;
        f = font(family, size, text.bold, text.italic);
    } else {
        while (size > kLeastFontSize) {
            const QFontMetricsF metrics(f, painter.device());
            const QRectF needed = metrics.boundingRect(inner, flags, content);
            if (needed.width() <= inner.width() + 0.5 && needed.height() <= inner.height() + 0.5)
                break;
            size = std::max(kLeastFontSize, size - kShrinkStep);
            f = font(family, size, text.bold, text.italic);
        }
        if (m_fitted.size() > kFittedKept)
            m_fitted.clear();
        m_fitted.insert(key, size);
    }
    painter.setFont(f);
    painter.drawText(inner, flags, content);
}

void FormPainter::paint(QPainter& painter, const PageDrawing& page)
{
    const QPaintDevice* device = painter.device();
    const double dpi = device && device->logicalDpiX() > 0 ? device->logicalDpiX() : 25.4 * 25.4;
    const double dotsPerMm = dpi / 25.4;
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.setRenderHint(QPainter::TextAntialiasing, true);
    painter.setBrush(Qt::NoBrush);
    QPen pen(Qt::black);
    pen.setCapStyle(Qt::SquareCap);
    for (const DrawnBand& band : page.bands) {
        for (const DrawnLine& line : band.lines) {
            pen.setWidthF(std::max(0.05, line.width) * dotsPerMm);
            painter.setPen(pen);
            painter.drawLine(QPointF(line.x1 * dotsPerMm, line.y1 * dotsPerMm),
                             QPointF(line.x2 * dotsPerMm, line.y2 * dotsPerMm));
        }
    }
    painter.setPen(Qt::black);
    for (const DrawnBand& band : page.bands) {
        for (const DrawnText& text : band.texts)
            paintText(painter, text, dotsPerMm, page.font);
    }
    painter.restore();
}

}  // namespace zvit
