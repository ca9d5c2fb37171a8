// The main window's open document: opening it, saving it, closing it (also as the window
// closes) and making one of its versions current.
#include "app/MainWindow.h"

#include "app/QuitDialog.h"
#include "app/SettingKeys.h"
#include "documents/HeaderPanels.h"
#include "documents/VersionsWindow.h"
#include "editing/GridSearch.h"
#include "editing/GridSearchPopup.h"
#include "editing/RowsGrid.h"
#include "editing/RowsModel.h"
#include "store/Archive.h"
#include "widgets/SortMarkHeader.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>

namespace zvit {

namespace {

// What the user did in one document's rows means nothing in the next one: the selection,
// a search under way and the sort marks go with the document. The number column's mark
// stays, since it tells how the next document's rows are to be ordered.
void forgetDocumentView(RowsGrid& grid, GridSearch& search)
{
    if (GridSearchPopup* popup = search.popup())
        popup->close();
    GridSearch::forgetPosition();
    grid.forgetSelection();
    SortMarkHeader* titles = grid.titleRow();
    const SortMark number = titles->mark(RowsModel::NP);
    titles->clearMarks();
    if (number != SortMark::None)
        titles->setMark(RowsModel::NP, number);
}

}  // namespace

bool MainWindow::openDocument(int docId)
{
    QApplication::setOverrideCursor(Qt::WaitCursor);
    suspendRowReactions(true);
    if (auto s = m_session.open(docId); !s) {
        suspendRowReactions(false);
        QApplication::restoreOverrideCursor();
        m_prompter->inform(Message::error(s.error().message));
        return false;
    }
    // A large document may have switched automatic recalculation off.
    m_commands->action("ToolButton15")->setChecked(m_session.reactions().autoCalc());
    const DocumentMarks& marks = m_session.marks();
    m_header->loadDocument(m_session.header());
    m_grid->setReportType(m_header->reportType());
    setStatusPanels(m_session.organisation().text("SHORTNAME"), marks.quarter, marks.year);
    showDocumentPanels(true);
    updateCommandState();

    suspendRowReactions(false);
    forgetDocumentView(*m_grid, *m_rowsSearch);
    m_grid->setFocus();
    // A number column left with the down mark sorts the rows by number, highest first.
    if (m_grid->titleRow()->mark(RowsModel::NP) == SortMark::Down)
        sortRowsByTitle(RowsModel::NP);
    if (const QModelIndex current = m_grid->currentIndex(); current.isValid())
        lookUpColumnChanged(current.column());
    showRowCount();
    QApplication::restoreOverrideCursor();
    return true;
}

bool MainWindow::saveDocument(bool ask, bool close)
{
    DocumentMarks& marks = m_session.marks();
    if (!marks.open())
        return false;
    if (!marks.modified) {
        forgetDocumentView(*m_grid, *m_rowsSearch);
        marks.noDocument = true;
        showDocumentPanels(false);
        updateCommandState();
        return false;
    }
    Button answer = Button::Yes;
    if (ask) {
        Message question{"Збереження даних",
                         "Документ було змінено.\n\nЗберегти ?",
                         Icon::Warning,
                         {Button::Yes, Button::No, Button::Cancel},
                         Button::Yes};
        answer = m_prompter->ask(question);
        if (answer == Button::Cancel) {
            marks.closeRefused = true;
            return true;
        }
    }
    QApplication::setOverrideCursor(Qt::WaitCursor);
    suspendRowReactions(true);
    if (answer == Button::Yes) {
        // The count box follows the rows; the record takes the rows' count whatever it shows.
        showRowCount();
        m_session.header() = m_header->values();
        if (auto s = m_session.save(close); !s) {
            // Nothing was half saved: the document stays open and modified.
            suspendRowReactions(false);
            QApplication::restoreOverrideCursor();
            m_prompter->inform(Message::error(s.error().message));
            marks.closeRefused = true;
            return true;
        }
    } else if (close) {
        m_session.close();
    }
    if (close) {
        m_grid->reload();
        showDocumentPanels(false);
        updateCommandState();
    }
    suspendRowReactions(false);
    if (close)
        forgetDocumentView(*m_grid, *m_rowsSearch);
    QApplication::restoreOverrideCursor();
    return false;
}

void MainWindow::saveChanges()
{
    saveDocument(false, false);
}

void MainWindow::closeDocument()
{
    showRegistry();
    m_grid->titleRow()->setMark(RowsModel::NP, SortMark::Up);
    if (!m_session.isOpen())
        m_grid->reload();
}

void MainWindow::closeEvent(QCloseEvent* event)
{
    m_session.marks().closeRefused = true;
    if (m_session.isOpen() && m_settings.readBool(keys::ShowQuit, true)) {
        const QuitChoice choice = askQuit();
        if (auto s = m_settings.writeBool(keys::ShowQuit, !choice.dontShowAgain); !s)
            m_prompter->inform(Message::error(s.error().message));
        if (!choice.accepted || choice.closeDocumentOnly) {
            if (choice.accepted)
                closeDocument();
            event->ignore();
            return;
        }
    }
    m_session.marks().closeRefused = false;
    if (saveDocument(true, true)) {
        m_session.marks().closeRefused = true;
    } else {
        m_session.marks().noDocument = true;
        updateCommandState();
    }
    if (m_session.marks().closeRefused) {
        event->ignore();
        return;
    }
    backUpOnClose();
    event->accept();
}

void MainWindow::showVersions()
{
    if (!m_session.isOpen())
        return;
    if (!VersionsWindow::showVersions(Archive(m_session.files().archivePath(), m_clock), *m_prompter, m_session.docId(),
                                      this))
        return;
    // A version was made current: its rows replace the loose file; the header stays.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    suspendRowReactions(true);
    const Status taken = m_session.reloadRows();
    suspendRowReactions(false);
    QApplication::restoreOverrideCursor();
    if (!taken) {
        m_prompter->inform(Message::error(taken.error().message));
        return;
    }
    showRowCount();
}

}  // namespace zvit
