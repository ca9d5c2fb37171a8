/*
 * Draws a strip of per-column sum texts lined up under the table view's visible columns. The
 * constructor ties a repaint to the model's totals and resets, to column resizes and to horizontal
 * scrolling, so each paint works out the cell rectangles again from the view's current geometry
 * instead of keeping them. The text under each column comes from the model's sumText.
 */
#include "editing/RowsFooter.h"

#include "editing/RowsModel.h"

#include <QHeaderView>
#include <QPainter>
#include <QScrollBar>
#include <QTableView>

namespace zvit {

RowsFooter::RowsFooter(QTableView* view, RowsModel* model, QWidget* parent)
    : QWidget(parent), m_view(view), m_model(model)
{
    setObjectName("RowsFooter");
    const auto repaint = [this] { update(); };
    connect(model, &RowsModel::totalsChanged, this, repaint);
    connect(model, &QAbstractItemModel::modelReset, this, repaint);
    connect(view->horizontalHeader(), &QHeaderView::sectionResized, this, repaint);
    connect(view->horizontalScrollBar(), &QScrollBar::valueChanged, this, repaint);
}

QString RowsFooter::text(int column) const
{
    return m_model->sumText(column);
}

QSize RowsFooter::sizeHint() const
{
    return {0, fontMetrics().height() + 6};
}

void RowsFooter::paintEvent(QPaintEvent* /*event*/)
{
    QPainter painter(this);
    painter.fillRect(rect(), palette().color(QPalette::Button));
    painter.setPen(palette().color(QPalette::Mid));
    painter.drawLine(0, 0, width(), 0);
    // The footer starts where the view's cells start.
    const int offset = m_view->viewport()->mapTo(parentWidget(), QPoint(0, 0)).x() - x();
    for (int column = 0; column < m_model->columnCount(); ++column) {
        if (m_view->isColumnHidden(column))
            continue;
        // columnViewportPosition already counts the horizontal scroll, so it goes negative for
        // columns scrolled off to the left: with offset 30 and a 50 px scroll, a column at content
        // x 20 is drawn from 30 + (20 - 50) = 0.
        const QRect cell(offset + m_view->columnViewportPosition(column), 0, m_view->columnWidth(column), height());
        painter.setPen(palette().color(QPalette::Mid));
        painter.drawLine(cell.right(), 0, cell.right(), height());
        const QString sum = text(column);
        // Columns without a sum still get their divider line above, so the footer's grid matches
        // the view's.
        if (sum.isEmpty())
            continue;
        painter.setPen(palette().color(QPalette::ButtonText));
        painter.drawText(cell.adjusted(2, 0, -4, 0), Qt::AlignRight | Qt::AlignVCenter, sum);
    }
}

}  // namespace zvit
