// The main window's editing tools on the rows of the open document: the look-ups, "Додати",
// the bulk entry, the selection commands and the bulk deletion, with the enabling of the
// items that need rows.
#include "app/MainWindow.h"

#include "editing/ReferenceChooser.h"
#include "editing/RowConditionsDialog.h"
#include "editing/RowDeletion.h"
#include "editing/RowFillDialog.h"
#include "editing/RowSelection.h"
#include "editing/RowsGrid.h"
#include "editing/RowsModel.h"

#include <QAction>
#include <QDate>

namespace zvit {

namespace {

// The date's year, month and day fields go straight into a QDate, so fields that make no real date
// give an invalid QDate.
QDate toQDate(const Date& date)
{
    return QDate(date.year, date.month, date.day);
}

}  // namespace

// A new chooser is built on each call over the database, the data folder, the persons table and
// the prompter, with the given widget as its owner; the dialogs' look-ups call this once for each
// request.
ReferenceChooser MainWindow::chooser(QWidget* owner)
{
    return ReferenceChooser({m_database, m_folder.dataFolder(), m_persons, *m_prompter}, owner);
}

RowsSuspension::Suspender MainWindow::suspender()
{
    // Bulk operations get this callback, so their suspending and resuming goes through
    // suspendRowReactions: the grid and the header follow the same switch, and resuming takes the
    // row count again.
    return [this](bool suspend) { suspendRowReactions(suspend); };
}

void MainWindow::updateEditMenu()
{
    // Row commands are enabled only while a document is open and rowCommandsEnabled accepts its
    // rows.
    m_commands->setRowCommandsEnabled(m_session.isOpen() && rowCommandsEnabled(m_session.rows()));
}

void MainWindow::lookUpColumnChanged(int column)
{
    // The look-up command follows the grid's column: it is enabled only when the column's field
    // name has a look-up other than None.
    m_commands->setLookUpEnabled(RowReactions::lookUpFor(RowsModel::fieldName(column).toStdString()) !=
                                 RowReactions::LookUp::None);
}

void MainWindow::showReferenceBook()
{
    if (!m_session.isOpen() || !m_session.rows().active())
        return;
    // With no current cell the column is -1, and lookUpFor on that column's field decides whether
    // any list opens.
    const int column = m_grid->currentIndex().isValid() ? m_grid->currentIndex().column() : -1;
    const std::string field = RowsModel::fieldName(column).toStdString();
    const RowReactions::LookUp lookUp = RowReactions::lookUpFor(field);
    if (lookUp == RowReactions::LookUp::None)
        return;
    // The cell being edited is finished before the persons table is opened and before a chosen
    // value is written into the row.
    m_grid->finishEditing();
    if (auto s = openTable(m_persons, "PhysPersons.dbf"); !s) {
        m_prompter->inform(Message::error(s.error().message));
        return;
    }
    const ReferenceChooser lists = chooser(this);
    if (lookUp == RowReactions::LookUp::Person) {
        // The list opens on the row's person; in a passport document the key is no tax
        // number and the list stays where it stood.
        const int row = m_grid->currentRow();
        // The key is the trimmed TIN cell of the current row; with no current row it is empty.
        const QString tin =
            row >= 0 ? m_grid->rowsModel()->index(row, RowsModel::TIN).data(Qt::EditRole).toString() : QString();
        if (const auto chosen = lists.choosePerson(tin.trimmed().toStdString(), true))
            m_grid->writeChosenValue(field, FieldValue(*chosen));
    } else if (const auto code = lists.chooseCode(lookUp, true)) {
        m_grid->writeChosenValue(field, FieldValue(*code));
    }
    // Focus goes back to the grid whether a value was chosen or the list was cancelled.
    m_grid->setFocus();
}

void MainWindow::addRow()
{
    if (!m_session.isOpen() || !m_session.rows().active())
        return;
    m_grid->addRow();
    m_grid->setFocus();
}

void MainWindow::enterData()
{
    if (!m_session.isOpen() || !m_session.rows().active())
        return;
    m_grid->leaveRow();
    const auto fill = RowFillDialog::askFill(
        [this](RowReactions::LookUp lookUp) { return chooser(this).chooseText(lookUp, false); }, *m_prompter,
        QLatin1Char(RowsGrid::systemDecimalSeparator()), toQDate(m_clock.now().date), this);
    // A person may have been edited from the persons list.
    loadPersonNames();
    if (!fill)
        return;
    // The rows to fill are the selected positions together with the current row, as
    // selectionWithCurrentRow combines them; an error from fillRows is only shown.
    const std::vector<int> positions = selectionWithCurrentRow(m_grid->selectedPositions(), m_grid->currentRow());
    if (auto filled = fillRows(m_session.reactions(), positions, *fill, *m_prompter, suspender()); !filled)
        m_prompter->inform(Message::error(filled.error().message));
}

void MainWindow::selectAllRows()
{
    if (!m_session.isOpen() || !m_session.rows().active())
        return;
    // allRowPositions walks the rows with the reactions suspended; resuming them takes the row
    // count again before the rows are selected.
    suspendRowReactions(true);
    const std::vector<int> all = allRowPositions(m_session.rows());
    suspendRowReactions(false);
    m_grid->selectRows(all);
}

void MainWindow::selectRowsByCondition()
{
    if (!m_session.isOpen() || !m_session.rows().active())
        return;
    m_grid->leaveRow();
    const auto conditions = RowConditionsDialog::askConditions(
        [this](RowReactions::LookUp lookUp) { return chooser(this).chooseText(lookUp, false); }, *m_prompter,
        toQDate(m_clock.now().date), this);
    loadPersonNames();
    if (!conditions)
        return;
    // The conditions run with the reactions suspended through suspender(); the result is the
    // positions to select, or an error.
    auto selected = selectByConditions(m_session.reactions(), conditions->filter(), *m_prompter, suspender());
    // Every row shows again, also where the selection could not run.
    m_grid->reload();
    if (!selected) {
        m_prompter->inform(Message::error(selected.error().message));
        return;
    }
    m_grid->selectRows(*selected);
}

void MainWindow::clearSelection()
{
    // Only the grid's selection is cleared; no row changes.
    m_grid->clearSelection();
}

void MainWindow::deleteRows()
{
    if (!m_session.isOpen() || !m_session.rows().active())
        return;
    m_grid->leaveRow();
    // The check runs on the rows as they stand after leaveRow; when it fails, nothing is deleted
    // and the selection stays.
    if (!rowCommandsEnabled(m_session.rows()))
        return;
    const std::vector<int> positions = selectionWithCurrentRow(m_grid->selectedPositions(), m_grid->currentRow());
    auto deleted = zvit::deleteRows(m_session.reactions(), positions, *m_prompter, suspender());
    // On an error the message is shown and the selection is cleared; when no row was deleted the
    // selection stays as it was; otherwise it is cleared.
    if (!deleted)
        m_prompter->inform(Message::error(deleted.error().message));
    else if (*deleted == 0)
        return;
    m_grid->clearSelection();
}

}  // namespace zvit
