#include "widgets/ColumnWidths.h"

#include <QAbstractItemView>
#include <QFontMetrics>
#include <QHeaderView>
#include <QLineEdit>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOptionFrame>
#include <QTableView>
#include <QTreeView>

#include <algorithm>

namespace zvit {

namespace {

// What Qt's text layout may measure above QFontMetrics (rounding of fractional advances).
constexpr int kSlack = 2;

QChar widestDigit(const QFontMetrics& fm)
{
    // When digits are equally wide, the lowest one is kept, so a font with equal-width digits uses
    // '0'.
    QChar widest = QLatin1Char('0');
    for (char c = '1'; c <= '9'; ++c) {
        if (fm.horizontalAdvance(QLatin1Char(c)) > fm.horizontalAdvance(widest))
            widest = QLatin1Char(c);
    }
    return widest;
}

QHeaderView* titleRowOf(QAbstractItemView* view)
{
    if (auto* table = qobject_cast<QTableView*>(view))
        return table->horizontalHeader();
    if (auto* tree = qobject_cast<QTreeView*>(view))
        return tree->header();
    return nullptr;
}

}  // namespace

ColumnWidths::ColumnWidths(QAbstractItemView* view) : m_view(view), m_header(titleRowOf(view)) {}

QFontMetrics ColumnWidths::cellMetrics() const
{
    return m_view->fontMetrics();
}

QFontMetrics ColumnWidths::titleMetrics() const
{
    return m_header ? m_header->fontMetrics() : m_view->fontMetrics();
}

QString ColumnWidths::widestDigits(const QFontMetrics& fm, int count)
{
    // A negative count gives an empty string.
    return QString(std::max(count, 0), widestDigit(fm));
}

QString ColumnWidths::digits(int count) const
{
    return widestDigits(cellMetrics(), count);
}

QString ColumnWidths::date() const
{
    const QString d = digits(2);
    // Example: if '0' is the widest digit, the sample is "00.00.0000".
    return d + QLatin1Char('.') + d + QLatin1Char('.') + digits(4);
}

QString ColumnWidths::dateTime() const
{
    const QString d = digits(2);
    return date() + QLatin1Char(' ') + d + QLatin1Char(':') + d + QLatin1Char(':') + d;
}

QString ColumnWidths::amount(int wholeDigits, int decimals, QChar decimalPoint, QChar groupSeparator) const
{
    const QChar digit = widestDigit(cellMetrics());
    QString text;
    // This uses the same grouping rule as AmountText. Example: 7 whole digits and 2 decimals with
    // the separator ' ' give "0 000 000,00", written with the widest digit.
    for (int i = 0; i < wholeDigits; ++i) {
        if (i > 0 && (wholeDigits - i) % 3 == 0)
            text += groupSeparator;
        text += digit;
    }
    // With no decimals, the decimal point is left out too.
    if (decimals > 0)
        text += decimalPoint + QString(decimals, digit);
    return text;
}

QString ColumnWidths::letters(int count) const
{
    // The Cyrillic "о" stands for an average letter of Ukrainian text.
    return QString(std::max(count, 0), QChar(0x043E));
}

QString ColumnWidths::value(const Widest& widest) const
{
    // Only the Digits and Letters kinds use count. Text, and any kind that falls through, gives
    // the stored text.
    switch (widest.kind) {
    case Widest::Kind::Digits:
        return digits(widest.count);
    case Widest::Kind::Date:
        return date();
    case Widest::Kind::DateTime:
        return dateTime();
    case Widest::Kind::Letters:
        return letters(widest.count);
    case Widest::Kind::Text:
        break;
    }
    return widest.text;
}

int ColumnWidths::titleMargins() const
{
    const QStyle* style = m_header ? m_header->style() : m_view->style();
    // Header margins on both sides, plus 2 px and the rounding slack.
    int margins = 2 * style->pixelMetric(QStyle::PM_HeaderMargin, nullptr, m_header) + 2 + kSlack;
    if (m_header && m_header->isSortIndicatorShown()) {
        // The sort mark takes half the row's height and its margins from the title.
        margins +=
            m_header->sizeHint().height() / 2 + 2 * style->pixelMetric(QStyle::PM_HeaderMargin, nullptr, m_header);
    }
    return margins;
}

int ColumnWidths::titleWidth(const QString& title) const
{
    const QFontMetrics fm = titleMetrics();
    int narrowest = fm.horizontalAdvance(title);
    // The best place for the one break of a two-line title.
    const QStringList words = title.split(QLatin1Char(' '));
    for (int i = 1; i < words.size(); ++i) {
        const int first = fm.horizontalAdvance(words.mid(0, i).join(QLatin1Char(' ')));
        const int second = fm.horizontalAdvance(words.mid(i).join(QLatin1Char(' ')));
        narrowest = std::min(narrowest, std::max(first, second));
    }
    return narrowest + titleMargins();
}

int ColumnWidths::titleLines(const QString& title, int sectionWidth) const
{
    const QFontMetrics fm = titleMetrics();
    // The slack is added back, because it is part of the margins but is not room the text actually
    // uses. The width is kept at 1 px or more.
    const int available = std::max(sectionWidth - titleMargins() + kSlack, 1);
    const QRect bounds = fm.boundingRect(QRect(0, 0, available, 100 * fm.lineSpacing()),
                                         int(Qt::AlignCenter) | int(Qt::TextWordWrap), title);
    // The wrapped height is rounded to the nearest whole number of lines, and the result is never
    // below one line.
    return std::max(1, (bounds.height() + fm.lineSpacing() / 2) / fm.lineSpacing());
}

int ColumnWidths::cellWidth(const QString& text) const
{
    // The item delegate keeps a focus-frame margin and a pixel on either side of the text;
    // a table's grid line takes one more pixel from every cell.
    const int margin = m_view->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, m_view) + 1;
    const auto* table = qobject_cast<const QTableView*>(m_view);
    const int gridLine = table && table->showGrid() ? 1 : 0;
    return cellMetrics().horizontalAdvance(text) + 2 * margin + gridLine + kSlack;
}

int ColumnWidths::checkBoxWidth() const
{
    const QStyle* style = m_view->style();
    const int margin = style->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, m_view) + 1;
    // The indicator's width plus the same cell margins as text, one pixel more and the slack.
    return style->pixelMetric(QStyle::PM_IndicatorWidth, nullptr, m_view) + 2 * margin + 1 + kSlack;
}

int ColumnWidths::width(const QString& title, const QStringList& values) const
{
    // The column takes the largest of its title's width and the cell widths of all sample values.
    int widest = titleWidth(title);
    for (const QString& value : values)
        widest = std::max(widest, cellWidth(value));
    return widest;
}

int ColumnWidths::checkBoxColumnWidth(const QString& title) const
{
    return std::max(titleWidth(title), checkBoxWidth());
}

void ColumnWidths::fitTitleRow() const
{
    if (!m_header || !m_header->model())
        return;
    // Word wrap is added to the existing alignment, so the breaks measured in titleLines also
    // happen on screen.
    m_header->setDefaultAlignment(Qt::Alignment(int(m_header->defaultAlignment()) | int(Qt::TextWordWrap)));
    int lines = 1;
    for (int section = 0; section < m_header->count(); ++section) {
        if (m_header->isSectionHidden(section))
            continue;
        const QString title = m_header->model()->headerData(section, m_header->orientation()).toString();
        // Hidden sections are skipped, and titles longer than two lines are counted as two.
        lines = std::max(lines, std::min(2, titleLines(title, m_header->sectionSize(section))));
    }
    const int margin = m_header->style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, m_header);
    // The first line takes the full font height, and each added line takes the line spacing.
    m_header->setMinimumHeight(titleMetrics().height() + (lines - 1) * titleMetrics().lineSpacing() + 2 * margin);
}

int ColumnWidths::viewWidth() const
{
    // Room for the vertical scroll bar is always included, whether or not one is showing.
    int width = 2 * m_view->frameWidth() + m_view->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, m_view);
    if (m_header) {
        for (int section = 0; section < m_header->count(); ++section) {
            if (!m_header->isSectionHidden(section))
                width += m_header->sectionSize(section);
        }
    }
    if (const auto* table = qobject_cast<const QTableView*>(m_view); table && !table->verticalHeader()->isHidden())
        width += std::max(table->verticalHeader()->width(), table->verticalHeader()->sizeHint().width());
    return width + kSlack;
}

int ColumnWidths::editWidth(const QLineEdit* edit, const QString& text)
{
    // As QLineEdit::sizeHint measures, with the text instead of its seventeen x's.
    const QFontMetrics fm = edit->fontMetrics();
    const QMargins margins = edit->textMargins();
    const QMargins contents = edit->contentsMargins();
    const int innerMargin = 2;  // the line edit's own horizontal margin on either side
    const int w = fm.horizontalAdvance(text) + 2 * innerMargin + margins.left() + margins.right() + contents.left() +
                  contents.right() + kSlack;
    QStyleOptionFrame option;
    option.initFrom(edit);
    option.lineWidth = edit->hasFrame() ? edit->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &option, edit) : 0;
    option.midLineWidth = 0;
    option.state |= QStyle::State_Sunken;
    // The style then adds its frame and padding around the content size, using a sunken frame
    // option built from the edit.
    return edit->style()->sizeFromContents(QStyle::CT_LineEdit, &option, QSize(w, fm.height()), edit).width();
}

}  // namespace zvit
