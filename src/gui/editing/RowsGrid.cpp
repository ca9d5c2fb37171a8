#include "editing/RowsGrid.h"

#include "editing/RowReactions.h"
#include "editing/RowsDelegate.h"
#include "editing/RowsFooter.h"
#include "editing/RowsModel.h"
#include "store/DbfCursor.h"

#include <QApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLocale>

#include <algorithm>

namespace zvit {

RowsGrid::RowsGrid(RowReactions& reactions, Prompter& prompter, QWidget* parent)
    : QTableView(parent), m_reactions(reactions), m_model(new RowsModel(reactions, prompter, this))
{
    setObjectName("DBGrid1");
    setModel(m_model);
    setItemDelegate(new RowsDelegate(this));
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                    QAbstractItemView::AnyKeyPressed);
    setTabKeyNavigation(true);
    setWordWrap(false);

    // The selection stays visible when the grid loses the focus.
    QPalette p = palette();
    for (QPalette::ColorRole role : {QPalette::Highlight, QPalette::HighlightedText})
        p.setColor(QPalette::Inactive, role, p.color(QPalette::Active, role));
    setPalette(p);

    QHeaderView* titles = horizontalHeader();
    titles->setDefaultAlignment(Qt::Alignment(int(Qt::AlignCenter) | int(Qt::TextWordWrap)));
    titles->setMinimumHeight(fontMetrics().height() * 3 + 6);  // titles of up to three lines
    titles->setHighlightSections(false);
    titles->setMinimumSectionSize(8);
    for (int column = 0; column < RowsModel::kColumnCount; ++column)
        setColumnWidth(column, RowsModel::width(column));
    QHeaderView* indicator = verticalHeader();
    indicator->setSectionResizeMode(QHeaderView::Fixed);
    indicator->setDefaultSectionSize(fontMetrics().height() + 4);
    indicator->setMinimumWidth(12);

    m_footer = new RowsFooter(this, m_model, parent);
}

char RowsGrid::systemDecimalSeparator()
{
    static const char separator = QLocale::system().decimalPoint() == QStringLiteral(",") ? ',' : '.';
    return separator;
}

void RowsGrid::setReportType(ReportType type)
{
    m_model->setReportType(type);
    viewport()->update();
}

void RowsGrid::finishEditing()
{
    if (state() != QAbstractItemView::EditingState)
        return;
    QWidget* editor = QApplication::focusWidget();
    if (editor && viewport()->isAncestorOf(editor)) {
        commitData(editor);
        closeEditor(editor, QAbstractItemDelegate::NoHint);
    }
}

void RowsGrid::suspendRowReactions(bool suspend)
{
    if (suspend) {
        finishEditing();
        m_model->leaveNewRow();
        m_reactions.SuspendRowReactions(true);
        setUpdatesEnabled(false);
        return;
    }
    m_reactions.SuspendRowReactions(false);
    reload();
    setUpdatesEnabled(true);
}

void RowsGrid::reload()
{
    const int column = std::max(currentIndex().column(), 0);
    m_model->reload();
    DbfCursor& rows = m_reactions.rows();
    const int position = rows.active() ? rows.position() : -1;
    if (position >= 0)
        setCurrentIndex(m_model->index(position, column));
}

void RowsGrid::goToRow(int row)
{
    const int column = std::max(currentIndex().column(), 0);
    const QModelIndex target = m_model->index(row, column);
    setCurrentIndex(target);
    scrollTo(target);
}

void RowsGrid::appendRow()
{
    finishEditing();
    if (m_model->hasNewRow()) {
        if (!m_model->newRowTouched()) {
            goToRow(m_model->newRowIndex());
            return;
        }
        m_model->leaveNewRow();
    }
    const int row = m_model->appendRow();
    if (row >= 0)
        goToRow(row);
}

QList<int> RowsGrid::selectedRowNumbers() const
{
    QList<int> rows;
    for (const QModelIndex& index : selectionModel()->selectedRows())
        rows.append(index.row());
    std::sort(rows.begin(), rows.end());
    return rows;
}

void RowsGrid::deleteSelectedRows()
{
    finishEditing();
    QList<int> rows = selectedRowNumbers();
    if (rows.isEmpty() && currentIndex().isValid())
        rows.append(currentIndex().row());
    if (rows.isEmpty())
        return;
    const int first = rows.front();
    m_model->deleteRows(rows);
    clearSelection();
    if (m_model->rowCount() > 0)
        goToRow(std::min(first, m_model->rowCount() - 1));
}

void RowsGrid::keyPressEvent(QKeyEvent* event)
{
    const int key = event->key();
    const Qt::KeyboardModifiers modifiers = event->modifiers() & ~Qt::KeypadModifier;
    if (key == Qt::Key_Delete && modifiers == Qt::ControlModifier) {
        deleteSelectedRows();
        return;
    }
    if (key == Qt::Key_Insert && modifiers == Qt::NoModifier) {
        appendRow();
        return;
    }
    const QModelIndex current = currentIndex();
    const bool lastRow = current.isValid() && current.row() == m_model->rowCount() - 1;
    if (key == Qt::Key_Down && modifiers == Qt::NoModifier && (lastRow || m_model->rowCount() == 0)) {
        appendRow();
        return;
    }
    if ((key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Tab) && modifiers == Qt::NoModifier) {
        if (lastRow && current.column() == m_model->columnCount() - 1) {
            appendRow();
            return;
        }
        // Enter moves to the next cell as Tab does.
        QKeyEvent tab(QEvent::KeyPress, Qt::Key_Tab, Qt::NoModifier);
        QTableView::keyPressEvent(&tab);
        return;
    }
    QTableView::keyPressEvent(event);
}

void RowsGrid::currentChanged(const QModelIndex& current, const QModelIndex& previous)
{
    QTableView::currentChanged(current, previous);  // hands on what the editor holds first
    if (m_model->hasNewRow() && current.row() != m_model->newRowIndex())
        m_model->leaveNewRow();
    m_model->setIndicatorRow(current.row());
}

}  // namespace zvit
