/*
 * Shows the document's rows in an editable table whose model, title header, delegate, footer and
 * ellipsis button are all built in the constructor. Cell moves run through currentChanged, which
 * leaves an unfinished new row and puts the rows data set of the reactions on the current row;
 * reload and followDataSet go the other way, putting the grid on the data set's position. Row
 * commands call finishEditing first, so an open editor's text reaches the model before rows are
 * read, added or deleted. A value the model refuses comes back through a queued call that reopens
 * its cell with the typed text, and the selection is decided in selectionCommand with the pressed
 * row recorded by mousePressEvent.
 */
#include "editing/RowsGrid.h"

#include "common/Prompter.h"
#include "editing/RowReactions.h"
#include "editing/RowsDelegate.h"
#include "editing/RowsFooter.h"
#include "editing/RowsModel.h"
#include "org/PersonNames.h"
#include "store/DbfCursor.h"
#include "widgets/ColumnWidths.h"
#include "widgets/SortMarkHeader.h"

#include <QApplication>
#include <QGuiApplication>
#include <QHeaderView>
#include <QItemSelection>
#include <QKeyEvent>
#include <QLineEdit>
#include <QLocale>
#include <QMouseEvent>
#include <QPainter>
#include <QToolButton>

#include <algorithm>

namespace zvit {

namespace {

// A column has a look-up when the reactions name one for its field name.
bool hasLookUp(int column)
{
    return RowReactions::lookUpFor(RowsModel::fieldName(column).toStdString()) != RowReactions::LookUp::None;
}

}  // namespace

RowsGrid::RowsGrid(RowReactions& reactions, Prompter& prompter, QWidget* parent)
    : QTableView(parent), m_reactions(reactions), m_prompter(prompter),
      m_model(new RowsModel(reactions, prompter, this)), m_titles(new SortMarkHeader(this)), m_footer(nullptr),
      m_lookUpButton(nullptr)
{
    setObjectName("DBGrid1");
    setHorizontalHeader(m_titles);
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
    titles->setHighlightSections(false);
    titles->setMinimumSectionSize(8);
    QHeaderView* indicator = verticalHeader();
    indicator->setSectionResizeMode(QHeaderView::Fixed);
    indicator->setDefaultSectionSize(fontMetrics().height() + 4);
    indicator->setMinimumWidth(12);

    // A child of the viewport, so its geometry is in the same coordinates as visualRect of the
    // cells.
    m_lookUpButton = new QToolButton(viewport());
    m_lookUpButton->setObjectName("EllipsisButton");
    m_lookUpButton->setText(QStringLiteral("..."));
    m_lookUpButton->setToolTip(QStringLiteral("Виклик довідника для поточного поля"));
    // The cell editor keeps the focus; the click hands its text on first.
    m_lookUpButton->setFocusPolicy(Qt::NoFocus);
    m_lookUpButton->hide();
    connect(m_lookUpButton, &QToolButton::clicked, this, [this] {
        finishEditing();
        emit lookUpRequested();
    });
    // A resized title changes the current cell's width, so the button is placed again at the
    // cell's right edge.
    connect(m_titles, &QHeaderView::sectionResized, this, [this] { placeLookUpButton(); });

    // Made with the grid's parent, not the grid, so the owner can lay it out as a sibling below.
    m_footer = new RowsFooter(this, m_model, parent);
    fitColumns();
    connect(m_model, &RowsModel::valueRefused, this, [this](const QModelIndex& index, const QString& typed) {
        // After the message and after the editor has closed: the view may have moved on meanwhile.
        m_refusedCell = index;
        m_refusedText = typed;
        // Queued so the reopening runs after the message and after the view has closed the refused
        // editor.
        QMetaObject::invokeMethod(this, &RowsGrid::returnToRefusedValue, Qt::QueuedConnection);
    });
}

char RowsGrid::systemDecimalSeparator()
{
    // A static local: the locale is read on the first call only, and later locale changes are not
    // seen.
    static const char separator = QLocale().decimalPoint() == QStringLiteral(",") ? ',' : '.';
    return separator;
}

void RowsGrid::fitColumns(const PersonNames* names)
{
    const ColumnWidths fit(this);
    for (int column = 0; column < RowsModel::kColumnCount; ++column) {
        QStringList values = m_model->widestValues(column, fit);
        // The name column must also fit every name the two maps of the given names hold, from both
        // the tax number map and the passport map.
        if (column == RowsModel::PERSNAME && names != nullptr) {
            for (const auto* map : {&names->tinMap(), &names->passportMap()}) {
                for (const auto& entry : *map)
                    values.append(QString::fromStdString(entry.second));
            }
        }
        // Width = fitted text width plus the header's room for a sort mark, plus the button's
        // width in look-up columns, so the text is not covered by the button.
        int width = fit.width(RowsModel::title(column), values) + m_titles->roomFor(column);
        if (hasLookUp(column))
            width += lookUpButtonWidth();
        setColumnWidth(column, width);
    }
    // Runs after every column has its width, since the title row's height depends on how the
    // titles wrap.
    fit.fitTitleRow();
}

int RowsGrid::lookUpButtonWidth() const
{
    return fontMetrics().horizontalAdvance(QStringLiteral("...")) + 8;
}

void RowsGrid::placeLookUpButton()
{
    if (m_lookUpButton == nullptr)
        return;
    const QModelIndex current = currentIndex();
    const QRect cell = current.isValid() ? visualRect(current) : QRect();
    // The button shows only on a valid current cell of a look-up column, with the data set active
    // and the cell at least partly in the viewport.
    if (!current.isValid() || !hasLookUp(current.column()) || !m_reactions.rows().active() || cell.isEmpty() ||
        !viewport()->rect().intersects(cell)) {
        m_lookUpButton->hide();
        return;
    }
    // Example: a cell from x 200 to 299 and a button 26 wide gives a place from x 274 to 299; in a
    // cell narrower than the button, the button takes the whole cell.
    const int width = std::min(lookUpButtonWidth(), cell.width());
    const QRect place(cell.right() - width + 1, cell.top(), width, cell.height());
    const bool moved = m_lookUpButton->isHidden() || m_lookUpButton->geometry() != place;
    m_lookUpButton->setGeometry(place);
    m_lookUpButton->show();
    m_lookUpButton->raise();
    // The cell's text and editor stand beside the button (the delegate leaves it room).
    if (moved) {
        updateEditorGeometries();
        viewport()->update();
    }
}

bool RowsGrid::edit(const QModelIndex& index, EditTrigger trigger, QEvent* event)
{
    const bool editing = QTableView::edit(index, trigger, event);
    // Placed after the editor opens, so the editor is laid out with the button's room taken out.
    if (editing)
        placeLookUpButton();
    return editing;
}

void RowsGrid::scrollContentsBy(int dx, int dy)
{
    QTableView::scrollContentsBy(dx, dy);
    placeLookUpButton();
}

void RowsGrid::updateGeometries()
{
    QTableView::updateGeometries();
    placeLookUpButton();
}

QLineEdit* RowsGrid::cellEditor() const
{
    // The open editor is taken as the visible line edit directly under the viewport; hidden ones
    // are skipped.
    const QList<QLineEdit*> editors = viewport()->findChildren<QLineEdit*>(Qt::FindDirectChildrenOnly);
    for (QLineEdit* editor : editors) {
        if (editor->isVisible())
            return editor;
    }
    return nullptr;
}

void RowsGrid::returnToRefusedValue()
{
    const QModelIndex cell = m_refusedCell;
    // Cleared before use, so any further queued call finds nothing; a persistent index that lost
    // its row is invalid and ends here too.
    m_refusedCell = QPersistentModelIndex();
    if (!cell.isValid())
        return;
    finishEditing();
    setCurrentIndex(cell);
    scrollTo(cell);
    edit(cell);
    if (QLineEdit* editor = cellEditor()) {
        editor->setText(m_refusedText);
        editor->selectAll();
        // Left unchanged, the text is tested again rather than dropped.
        editor->setModified(true);
    }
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
    // The focus widget is taken as the editor only when it lies inside the viewport; otherwise
    // nothing is committed.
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
        // Not counted, as the reactions' own suspension: the first one keeps the selection.
        if (!m_reactions.suspended())
            m_keptSelection = selectedPositions();
        m_reactions.SuspendRowReactions(true);
        setUpdatesEnabled(false);
        return;
    }
    m_reactions.SuspendRowReactions(false);
    // Moved out and then cleared, since a moved-from vector's contents are unspecified.
    std::vector<int> kept = std::move(m_keptSelection);
    m_keptSelection.clear();
    reload();
    const int count = m_model->rowCount();
    // Rows past the end after the reload are dropped: with 5 rows, a kept {1, 4, 6} becomes {1,
    // 4}.
    kept.erase(std::remove_if(kept.begin(), kept.end(), [count](int row) { return row >= count; }), kept.end());
    selectRows(kept);
    setUpdatesEnabled(true);
}

void RowsGrid::reload()
{
    // Read before the model reloads, so the current column survives the reload; no current cell
    // gives column 0.
    const int column = std::max(currentIndex().column(), 0);
    m_model->reload();
    DbfCursor& rows = m_reactions.rows();
    const int position = rows.active() ? rows.position() : -1;
    if (position >= 0) {
        const QModelIndex current = m_model->index(position, column);
        // NoUpdate puts the grid on the data set's row without selecting it.
        selectionModel()->setCurrentIndex(current, QItemSelectionModel::NoUpdate);
        scrollTo(current);
    }
    placeLookUpButton();
}

void RowsGrid::forgetSelection()
{
    m_keptSelection.clear();
    m_pressedRow = -1;
    clearSelection();
}

QItemSelectionModel::SelectionFlags RowsGrid::selectionCommand(const QModelIndex& index, const QEvent* event) const
{
    using Flags = QItemSelectionModel::SelectionFlags;
    const Flags command = QTableView::selectionCommand(index, event);
    // Clears the selection and selects nothing, as the rows flag comes with no current flag.
    const Flags nothingSelected = QItemSelectionModel::Clear | QItemSelectionModel::Rows;
    // Ctrl and Shift select as the user means: toggling a row, a range from the anchor.
    const bool chosen =
        command.testFlag(QItemSelectionModel::Toggle) || !command.testFlag(QItemSelectionModel::Clear);
    // Calls without an event come from the program, such as setCurrentIndex, and from the row
    // indicator, told apart by a mouse button held over the vertical header.
    if (event == nullptr) {
        // The program's own moves keep the selection; a press on the row indicator is a click.
        const bool indicatorPressed =
            verticalHeader()->underMouse() && QGuiApplication::mouseButtons() != Qt::NoButton;
        if (!indicatorPressed)
            return QItemSelectionModel::NoUpdate;
        return chosen ? command : nothingSelected;
    }
    if (chosen)
        return command;
    switch (event->type()) {
    case QEvent::KeyPress:
        // A move along the current row leaves the selection; one to another row empties it.
        return index.row() == currentRow() ? Flags(QItemSelectionModel::NoUpdate) : nothingSelected;
    case QEvent::MouseMove:
        // A plain drag selects the rows it crosses; a click that trembles selects nothing.
        if (state() == QAbstractItemView::DragSelectingState && index.isValid() && index.row() != m_pressedRow)
            return command;
        return nothingSelected;
    default:
        // A plain click: the row becomes current, and is no part of the selection.
        return nothingSelected;
    }
}

void RowsGrid::mousePressEvent(QMouseEvent* event)
{
    m_pressedRow = indexAt(event->position().toPoint()).row();
    QTableView::mousePressEvent(event);
}

void RowsGrid::paintEvent(QPaintEvent* event)
{
    QTableView::paintEvent(event);
    // The current row drawn as a selected one: the bulk commands take it with the selection.
    const QModelIndex current = currentIndex();
    // A current row that is already selected is drawn selected by the base class, so it is not
    // painted twice.
    if (!current.isValid() || selectionModel()->isRowSelected(current.row(), QModelIndex()))
        return;
    QPainter painter(viewport());
    QStyleOptionViewItem option;
    initViewItemOption(&option);
    option.state |= QStyle::State_Selected;
    // A disabled grid draws the highlight in its disabled colours.
    if (!isEnabled())
        option.state &= ~QStyle::State_Enabled;
    for (int column = 0; column < m_model->columnCount(); ++column) {
        if (isColumnHidden(column))
            continue;
        const QModelIndex index = m_model->index(current.row(), column);
        QStyleOptionViewItem cell = option;
        cell.rect = visualRect(index);
        if (!cell.rect.intersects(event->rect()))
            continue;
        if (index == current && hasFocus())
            cell.state |= QStyle::State_HasFocus;
        // Each cell is painted again over the base painting through its own delegate, with the
        // selected state added.
        itemDelegateForIndex(index)->paint(&painter, cell, index);
    }
}

void RowsGrid::leaveRow()
{
    finishEditing();
    m_model->leaveNewRow();
}

int RowsGrid::currentRow() const
{
    const QModelIndex current = currentIndex();
    return current.isValid() ? current.row() : -1;
}

void RowsGrid::followDataSet()
{
    DbfCursor& rows = m_reactions.rows();
    const int position = rows.active() ? rows.position() : -1;
    // A data set position past the grid's rows leaves the current cell where it is.
    if (position >= 0 && position < m_model->rowCount())
        goToRow(position);
}

std::vector<int> RowsGrid::selectedPositions() const
{
    const QList<int> rows = selectedRowNumbers();
    return std::vector<int>(rows.begin(), rows.end());
}

void RowsGrid::selectRows(const std::vector<int>& positions)
{
    // Runs of neighbouring rows as one range each: a selection of every row of a large
    // document is one range, not one per row.
    QItemSelection selection;
    const int last = m_model->columnCount() - 1;
    std::size_t i = 0;
    // Ascending positions join into runs: {2, 3, 4, 7} gives two ranges, rows 2 to 4 and row 7
    // alone; unsorted input only gives more ranges.
    while (i < positions.size()) {
        std::size_t j = i;
        while (j + 1 < positions.size() && positions[j + 1] == positions[j] + 1)
            ++j;
        selection.select(m_model->index(positions[i], 0), m_model->index(positions[j], last));
        i = j + 1;
    }
    // ClearAndSelect leaves only these rows selected; the current index is not touched.
    selectionModel()->select(selection, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
}

bool RowsGrid::writeChosenValue(const std::string& field, const FieldValue& value)
{
    finishEditing();
    int row = currentRow();
    // An empty document first gets a new row, so the chosen value has a row to go to.
    if (m_model->rowCount() == 0) {
        appendRow();
        row = currentRow();
    }
    if (row < 0)
        return false;
    // A failed write is reported with the message the model gives, and the caller gets false.
    if (auto s = m_model->setChosenValue(row, field, value); !s) {
        m_prompter.inform(Message::error(s.error().message));
        return false;
    }
    return true;
}

void RowsGrid::addRow()
{
    finishEditing();
    if (m_model->hasNewRow()) {
        goToRow(m_model->newRowIndex());
        return;
    }
    appendRow();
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
        // An untouched new row is reused; a touched one is left first so it is written before the
        // next starts.
        if (!m_model->newRowTouched()) {
            goToRow(m_model->newRowIndex());
            return;
        }
        m_model->leaveNewRow();
    }
    const int row = m_model->appendRow();
    // A negative row from the model means nothing was added, and the cell stays where it was.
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
    // With nothing selected, the current row alone is deleted.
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
    // The keypad flag is dropped, so keypad Enter and Delete act as the main keys do.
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
    // Down on the last row, or in an empty grid, starts a new row instead of moving.
    if (key == Qt::Key_Down && modifiers == Qt::NoModifier && (lastRow || m_model->rowCount() == 0)) {
        appendRow();
        return;
    }
    if ((key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Tab) && modifiers == Qt::NoModifier) {
        // Only on the last cell of the last row does Enter or Tab start a new row; elsewhere a Tab
        // is handed to the base class, which moves to the next cell.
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
    // Moving off the new row leaves it, written if touched, dropped if not.
    if (m_model->hasNewRow() && current.row() != m_model->newRowIndex())
        m_model->leaveNewRow();
    // The data set stands on the grid's current row, as the commands on rows take it.
    DbfCursor& rows = m_reactions.rows();
    // The data set is moved only while browsing, not on a new row, and only within its record
    // count, so an unfinished new row or an edit in progress is never moved away from.
    if (current.isValid() && !m_model->hasNewRow() && rows.active() && rows.state() == DbfCursor::State::Browse &&
        current.row() < rows.recordCount() && rows.position() != current.row())
        rows.moveToPosition(current.row());
    // No current cell gives row -1 to the indicator.
    m_model->setIndicatorRow(current.row());
    placeLookUpButton();
    // The highlight of the current row follows it.
    viewport()->update();
}

}  // namespace zvit
