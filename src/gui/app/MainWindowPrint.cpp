// The main window's printed form: the preparation every printing command runs first, the
// preview, printing after the print dialog, the designer of the form's layout and the
// Word export.
#include "app/MainWindow.h"

#include "documents/HeaderPanels.h"
#include "editing/RowsGrid.h"
#include "editing/RowsModel.h"
#include "print/FormPrinting.h"
#include "print/LayoutDesigner.h"
#include "print/ReportPreviewWindow.h"
#include "print/SubmissionDateDialog.h"
#include "print/WordExport.h"

#include <QApplication>
#include <QPrinter>

#include <algorithm>
#include <memory>
#include <utility>

namespace zvit {

namespace {

// The wait cursor while the pages are made, taken down before any message.
class PagesWaitCursor {
public:
    PagesWaitCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~PagesWaitCursor() { QApplication::restoreOverrideCursor(); }
    PagesWaitCursor(const PagesWaitCursor&) = delete;
    PagesWaitCursor& operator=(const PagesWaitCursor&) = delete;
};

}  // namespace

std::optional<ReportLayout> MainWindow::preparePrintedForm()
{
    if (!m_session.isOpen())
        return std::nullopt;
    if (auto s = m_session.openRegistry(); !s) {
        m_prompter->inform(Message::error(s.error().message));
        return std::nullopt;
    }
    // Saving resumes the row reactions, which puts the grid on the data set's row, not
    // always the one the user stands on: the user's cell is put back after.
    const int row = m_grid->currentIndex().row();
    const int column = m_grid->currentIndex().column();

    PrintPreparationRequest request;
    request.docId = m_session.docId();
    request.dataFolder = m_folder.dataFolder();
    request.templateFile = m_folder.reportTemplate();
    request.modified = m_session.marks().modified;
    request.headerDate = m_header->submissionDateText().toStdString();
    const SaveWithoutAsking save = [this] { return !saveDocument(false, false); };
    const AskSubmissionDate askDate =
        askSubmissionDate ? askSubmissionDate : [this](const Date& date) { return SubmissionDateDialog::ask(date, this); };
    auto layout = zvit::preparePrintedForm(m_database, m_session.registry(), m_session.printRows(), m_settings, request,
                                           save, askDate, *m_prompter);

    if (row >= 0 && m_session.isOpen() && row < m_grid->rowsModel()->rowCount())
        m_grid->setCurrentIndex(m_grid->rowsModel()->index(row, column));
    return layout;
}

std::optional<FormPages> MainWindow::preparePages()
{
    auto layout = preparePrintedForm();
    if (!layout)
        return std::nullopt;
    Result<FormPages> pages = [&] {
        PagesWaitCursor wait;
        const PrintFieldsContext context =
            printFieldsContext(m_settings, m_header->reportType(), RowsGrid::systemDecimalSeparator());
        return prepareFormPages(std::move(*layout), m_session.registry(), m_session.docId(), m_session.printRows(),
                                context);
    }();
    if (!pages) {
        m_prompter->inform(Message::error(pages.error().message));
        return std::nullopt;
    }
    return std::move(*pages);
}

void MainWindow::previewDocument()
{
    auto pages = preparePages();
    if (!pages)
        return;
    // The preview keeps its own copy of the pages: it may stay open beside the window
    // while the document is edited or closed.
    ReportPreviewWindow::showPreview(std::make_shared<const FormPages>(std::move(*pages)), *m_prompter, this);
}

void MainWindow::printDocument()
{
    auto pages = preparePages();
    if (!pages)
        return;
    if (!m_printer) {
        m_printer = std::make_unique<QPrinter>();
        form_printing::preparePrinter(*m_printer, *pages);
    }
    const form_printing::PrintDialog dialog =
        confirmPrint ? confirmPrint : form_printing::standardPrintDialog(this, pages->pageCount());
    form_printing::printWithDialog(*pages, *m_printer, dialog, *m_prompter);
}

void MainWindow::editFormTemplate()
{
    auto layout = preparePrintedForm();
    if (!layout)
        return;
    LayoutDesigner designer(m_folder.reportTemplate(), std::move(*layout),
                            layoutFieldChoices(m_session.registry(), m_session.printRows()), *m_prompter, this);
    designer.exec();
}

void MainWindow::exportToWord()
{
    if (!m_session.isOpen())
        return;
    // The file first, as the export always asked: a cancelled dialog saves and asks nothing.
    const std::optional<QString> file = chooseWordFile ? chooseWordFile() : word_export::askWordFile(this);
    if (!file || file->isEmpty())
        return;
    auto pages = preparePages();
    if (!pages)
        return;
    word_export::exportPages(*pages, fs::path(file->toStdU16String()), *m_prompter);
}

}  // namespace zvit
