// The main window's column sorts (the rows grid's title clicks and those of the document
// and persons registries), the rows grid's search and the document check with its list.
#include "app/MainWindow.h"

#include "documents/ListWindow.h"
#include "editing/CheckResultsWindow.h"
#include "editing/ColumnSort.h"
#include "editing/GridSearch.h"
#include "editing/RowSearch.h"
#include "editing/RowsGrid.h"
#include "editing/RowsModel.h"
#include "widgets/SortMarkHeader.h"

#include <QAction>
#include <QApplication>
#include <QMenu>

namespace zvit {

// Wires the rows grid to the window: title clicks sort, look-up requests open the reference book,
// and moving between columns updates the look-up. It also sets up the popup menu and the column
// search, and must run once the grid and its selection model exist.
void MainWindow::connectRowsTools()
{
    connect(m_grid->titleRow(), &QHeaderView::sectionClicked, this, &MainWindow::sortRowsByTitle);
    connect(m_grid, &RowsGrid::lookUpRequested, this, &MainWindow::showReferenceBook);
    // Only the column of the new current cell is passed on; the row is ignored.
    connect(m_grid->selectionModel(), &QItemSelectionModel::currentColumnChanged, this,
            [this](const QModelIndex& current) { lookUpColumnChanged(current.column()); });

    m_grid->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(m_grid, &QWidget::customContextMenuRequested, this, [this](const QPoint& at) {
        // The click position is in viewport coordinates, so it is mapped from the viewport, not
        // from the grid, before the menu pops up.
        m_commands->rowsPopupMenu()->popup(m_grid->viewport()->mapToGlobal(at));
    });

    m_rowsSearch = new GridSearch(this);
    m_rowsSearch->setObjectName(QStringLiteral("Search1"));
    m_rowsSearch->setGrid(m_grid);
    m_rowsSearch->setCaseInsensitive(true);
    // The search keeps no hot key of its own; it is started through searchRows.
    m_rowsSearch->setHotKey(0);
    m_rowsSearch->setTitle(QStringLiteral("Пошук"));
    m_rowsSearch->setShowColumnTitle(true);
    m_rowsSearch->setDisplayMode(GridSearch::UnderColumn);
    m_rowsSearch->setCustomSearch(true);
    // The cells show names and grouped amounts the table does not store as such: the rows'
    // own search alone positions.
    m_rowsSearch->setLocateAfterCustomSearch(false);
    // Every search goes through findRowForSearch, which is given the persons' names so that a
    // typed name can match a row storing only its reference. On no match the cursor stays where it
    // was.
    m_rowsSearch->setOnCustomSearch([this](GridSearch&, GridSearchPopup&, DbfCursor& rows, const std::string& field,
                                           const QString& text, const LocateOptions& options) {
        if (const auto position = findRowForSearch(rows, field, text.toStdString(), m_session.names(), options))
            rows.moveToPosition(*position);
    });
}

// Starts the column search from the grid's current cell, but only for a field the rows' own search
// offers.
void MainWindow::searchRows()
{
    if (!m_session.isOpen() || !m_session.rows().active())
        return;
    const QModelIndex current = m_grid->currentIndex();
    // With no current cell, the search falls back to the first column.
    const std::string field = RowsModel::fieldName(current.isValid() ? current.column() : 0).toStdString();
    if (!rowSearchOffered(m_session.rows(), field))
        return;
    // Any pending edit of the current row is left before the cursor is moved under it.
    m_grid->leaveRow();
    // The data cursor is put on the grid's row so the search starts there. A row of -1, or one
    // past the record count, leaves the cursor as it is.
    if (const int row = m_grid->currentRow(); row >= 0 && row < m_session.rows().recordCount())
        m_session.rows().moveToPosition(row);
    m_rowsSearch->search();
}

// Sorts the document's rows by a clicked title and flips that title's mark. The mark's current
// state decides the direction.
void MainWindow::sortRowsByTitle(int column)
{
    if (!m_session.isOpen() || !m_session.rows().active())
        return;
    const std::string field = RowsModel::fieldName(column).toStdString();
    // Besides the names, a column the table does not store has nothing to sort by.
    if (field.empty() || (field != "PERSNAME" && !m_session.rows().hasField(field)))
        return;
    SortMarkHeader* titles = m_grid->titleRow();
    const bool descending = sortsDescending(titles->mark(column));
    // The edited row is left before the rows file is rewritten under it.
    m_grid->leaveRow();
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // The suspender is passed so that row reactions do not fire while the sort moves records; the
    // prompter shows its progress and messages.
    const Status sorted = sortRowsByColumn(m_session.reactions(), field, descending, m_session.names(),
                                           m_folder.dataFolder(), *m_prompter, suspender());
    // The rows file was replaced: the grid reads it again, from its first row.
    m_grid->reload();
    QApplication::restoreOverrideCursor();
    if (!sorted) {
        m_prompter->inform(Message::error(sorted.error().message));
        return;
    }
    // The mark changes only after a successful sort, so a failed sort leaves the next click
    // sorting the same way.
    titles->setMark(column, markAfterSort(descending));
}

// Sorts a registry window's table by a clicked title, much as sortRowsByTitle does for the rows
// grid. No row is left first and no names are involved: only stored fields can be sorted.
void MainWindow::sortListByTitle(ListWindow& list, int column)
{
    DbfCursor* data = list.dataSet();
    // Rejects a closed data set and a column index outside the model, such as the -1 a click
    // beside the titles can give.
    if (data == nullptr || !data->active() || column < 0 || column >= list.model()->columnCount())
        return;
    const std::string field = list.model()->column(column).field;
    // A calculated column (the persons' mark) has nothing to sort by.
    if (!data->hasField(field))
        return;
    SortMarkHeader* titles = list.titleRow();
    const bool descending = sortsDescending(titles->mark(column));
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const Status sorted = sortTableByField(*data, field, descending, m_folder.dataFolder());
    QApplication::restoreOverrideCursor();
    // The grid is refreshed even after a failure, since the sort may have changed the table before
    // it stopped.
    list.refreshGrid();
    if (!sorted) {
        m_prompter->inform(Message::error(sorted.error().message));
        return;
    }
    titles->setMark(column, markAfterSort(descending));
}

// Runs the document check over the reactions with the benefit pairs and lists what it found in a
// results window. Choosing an entry there moves the grid to its row.
void MainWindow::checkDocument()
{
    if (!m_session.isOpen() || !m_session.rows().active())
        return;
    m_grid->leaveRow();
    // A failure to get the pairs is shown and stops the check before it starts.
    const auto pairs = m_session.benefitPairs();
    if (!pairs) {
        m_prompter->inform(Message::error(pairs.error().message));
        return;
    }
    auto entries = zvit::checkDocument(m_session.reactions(), **pairs, *m_prompter, suspender());
    if (!entries) {
        m_prompter->inform(Message::error(entries.error().message));
        return;
    }
    if (entries->empty())
        return;  // "Помилок не знайдено." has been said
    CheckResultsWindow::showResults(
        std::move(*entries), [this](const CheckEntry& entry) { goToCheckedRow(entry); }, this);
}

// Moves the rows cursor to the row a check entry names and makes the grid follow it. The grid is
// left alone when no such row is found.
void MainWindow::goToCheckedRow(const CheckEntry& entry)
{
    // The row being edited is left first, so that moving the cursor does not drop its changes.
    m_grid->leaveRow();
    if (zvit::goToCheckedRow(m_session.rows(), entry))
        m_grid->followDataSet();
}

}  // namespace zvit
