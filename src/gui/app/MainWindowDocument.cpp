// The main window's open document: opening it, saving it, closing it (also as the window
// closes) and making one of its versions current.
#include "app/MainWindow.h"

#include "app/QuitDialog.h"
#include "app/SettingKeys.h"
#include "documents/DocumentHeader.h"
#include "documents/DocumentRegistry.h"
#include "documents/DocumentSave.h"
#include "documents/HeaderPanels.h"
#include "documents/VersionsWindow.h"
#include "editing/GridSearch.h"
#include "editing/GridSearchPopup.h"
#include "editing/RowsGrid.h"
#include "editing/RowsModel.h"
#include "widgets/SortMarkHeader.h"
#include "store/Archive.h"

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
    auto stop = [this](const std::string& text) {
        suspendRowReactions(false);
        QApplication::restoreOverrideCursor();
        m_prompter->inform(Message::error(text));
        return false;
    };
    if (auto s = openTable(m_registry, "Card.dbf"); !s)
        return stop(s.error().message);
    if (!m_registry.locate("DOCID", static_cast<long long>(docId)))
        return stop("Документ " + std::to_string(docId) + " не знайдено в реєстрі.");
    if (auto s = m_files.takeOut(docId); !s)
        return stop(s.error().message);
    m_rows.close();
    m_printRows.close();
    if (auto s = openTable(m_rows, (std::to_string(docId) + ".dbf").c_str()); !s)
        return stop(s.error().message);

    const AutoCalcOnOpen recalculation =
        autoCalcOnOpen(m_reactions->autoCalc(), m_rows.recordCount(), m_settings.readBool(keys::DisableCalc, true));
    if (recalculation.switchOff) {
        m_reactions->setAutoCalc(false);
        m_commands->action("ToolButton15")->setChecked(false);
        (void)m_settings.writeBool(keys::AutoCalc, false);
    }
    if (recalculation.warn)
        m_prompter->inform(Message::warning("Увага! Автоперерахунок вимкнено!"));

    const int quarter = static_cast<int>(m_registry.integer("PERIOD"));
    const int year = static_cast<int>(m_registry.integer("CARDYEAR"));
    const HeaderValues header = loadHeader(m_registry.current());
    if (auto s = openTable(m_organisation, "Org.dbf"); s)
        m_organisation.first();
    RowContext context;
    context.year = year;
    context.quarter = quarter;
    context.reportType = header.reportType.value_or(m_header->reportType());
    context.byPassport = m_registry.text("IS_DEL") == "1";
    context.decimalSeparator = RowsGrid::systemDecimalSeparator();
    m_reactions->setDocument(docId, m_organisation.active() ? m_organisation.text("EDRPOU") : std::string(), context);

    m_marks.noDocument = false;
    m_marks.modified = false;
    m_marks.docId = docId;
    m_marks.quarter = quarter;
    m_marks.year = year;
    m_marks.periodDate = m_registry.text("PERDATE");
    m_header->loadDocument(header);
    m_grid->setReportType(m_header->reportType());
    setStatusPanels(m_organisation.active() ? m_organisation.text("SHORTNAME") : std::string(), quarter, year);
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
    if (!m_marks.open())
        return false;
    if (!m_marks.modified) {
        forgetDocumentView(*m_grid, *m_rowsSearch);
        m_marks.noDocument = true;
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
            m_marks.closeRefused = true;
            return true;
        }
    }
    QApplication::setOverrideCursor(Qt::WaitCursor);
    suspendRowReactions(true);
    if (answer == Button::Yes) {
        if (auto s = openTable(m_registry, "Card.dbf"); !s) {
            suspendRowReactions(false);
            QApplication::restoreOverrideCursor();
            m_prompter->inform(Message::error(s.error().message));
            return true;
        }
        m_organisation.first();
        SaveRequest request;
        request.docId = m_marks.docId;
        // The count is the rows', whatever the box shows.
        showRowCount();
        request.header = m_header->values();
        request.header.rowCount = std::to_string(m_rows.active() ? m_rows.recordCount() : 0);
        request.totals = m_reactions->totals();
        request.stamp =
            SaveStamp{m_clock.now().date, m_organisation.active() ? m_organisation.text("EDRPOU") : std::string(),
                      m_reactions->autoCalc(), RowsGrid::systemDecimalSeparator()};
        request.deleteLooseFile = close;
        if (auto s = zvit::saveDocument(m_registry, m_rows, m_files, request); !s) {
            // Nothing was half saved: the document stays open and modified.
            suspendRowReactions(false);
            QApplication::restoreOverrideCursor();
            m_prompter->inform(Message::error(s.error().message));
            m_marks.closeRefused = true;
            return true;
        }
        m_marks.modified = false;
        updateCommandState();
    }
    if (close) {
        m_rows.close();
        m_printRows.close();
        (void)removeFileIfExists(m_files.rowsFile(m_marks.docId));
        m_grid->reload();
        m_marks.noDocument = true;
        m_marks.modified = false;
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
    if (!m_marks.open())
        m_grid->reload();
}

void MainWindow::closeEvent(QCloseEvent* event)
{
    m_marks.closeRefused = true;
    if (m_marks.open() && m_settings.readBool(keys::ShowQuit, true)) {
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
    m_marks.closeRefused = false;
    if (saveDocument(true, true)) {
        m_marks.closeRefused = true;
    } else {
        m_marks.noDocument = true;
        updateCommandState();
    }
    if (m_marks.closeRefused) {
        event->ignore();
        return;
    }
    backUpOnClose();
    event->accept();
}

void MainWindow::showVersions()
{
    if (!m_marks.open())
        return;
    if (!VersionsWindow::showVersions(Archive(m_files.archivePath(), m_clock), *m_prompter, m_marks.docId, this))
        return;
    // A version was made current: its rows replace the loose file; the header stays.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    suspendRowReactions(true);
    m_rows.close();
    m_printRows.close();
    Status taken = m_files.takeOut(m_marks.docId);
    if (taken)
        taken = openTable(m_rows, (std::to_string(m_marks.docId) + ".dbf").c_str());
    suspendRowReactions(false);
    QApplication::restoreOverrideCursor();
    if (!taken) {
        m_prompter->inform(Message::error(taken.error().message));
        return;
    }
    showRowCount();
}

}  // namespace zvit
