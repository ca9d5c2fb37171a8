/*
 * Runs the preview window around one shared set of prepared pages. The constructor sets up the
 * printer from the pages, puts a PageView inside a scroll area, builds the tool bar and sizes the
 * window to the page. Every page turn and zoom change goes through showPage or setZoom, and both
 * end in updateState. updateState enables the page buttons and syncs the page and zoom boxes with
 * their signals blocked, so nothing loops. Printing, page setup and the PDF file choice each use a
 * test hook when one is set, and the real dialog otherwise.
 */
#include "print/ReportPreviewWindow.h"

#include "common/Prompter.h"
#include "print/FormPages.h"
#include "print/FormPrinting.h"
#include "print/PageView.h"
#include "render/FormPdf.h"
#include "widgets/WindowFit.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFileDialog>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPageSetupDialog>
#include <QPrinter>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QSpinBox>
#include <QToolBar>

#include <array>
#include <cmath>

namespace zvit {

namespace {

// The zoom steps of the zoom box and of the zoom buttons.
constexpr std::array<double, 8> kZooms = {0.5, 0.75, 1.0, 1.25, 1.5, 2.0, 3.0, 4.0};
// The zoom box's item that fits the page's width to the window.
constexpr int kFitWidth = -1;

}  // namespace

ReportPreviewWindow::ReportPreviewWindow(std::shared_ptr<const FormPages> pages, Prompter& prompter, QWidget* parent)
    : QMainWindow(parent), m_pages(std::move(pages)), m_prompter(prompter), m_printer(std::make_unique<QPrinter>())
{
    setObjectName(QStringLiteral("ReportPreview"));
    setWindowTitle(QStringLiteral("Звіти"));
    setWindowFlag(Qt::Window, true);
    // The printer is prepared once and kept for the window's lifetime, so page-setup changes carry
    // over to later prints.
    form_printing::preparePrinter(*m_printer, *m_pages);

    m_view = new PageView(m_pages, this);
    m_scroll = new QScrollArea(this);
    m_scroll->setObjectName(QStringLiteral("PageScroll"));
    m_scroll->setBackgroundRole(QPalette::Dark);
    m_scroll->setAlignment(Qt::AlignHCenter);
    m_scroll->setWidget(m_view);
    setCentralWidget(m_scroll);
    buildToolBar();
    // This has to come after the view exists and before the resize below, because the resize reads
    // the view's sizeHint at zoom 1.0.
    m_view->setZoom(1.0);

    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        const QRect room = screen->availableGeometry();
        // The window is 60 px wider than the page at real size and 90% as tall as the available
        // screen area, and that size is passed through WindowFit::withinScreen.
        resize(WindowFit::withinScreen(this, QSize(m_view->sizeHint().width() + 60, room.height() * 9 / 10)));
    }
    // The tool bar actions exist by now, so they can be enabled to match page 0.
    updateState();
}

ReportPreviewWindow::~ReportPreviewWindow() = default;

ReportPreviewWindow* ReportPreviewWindow::showPreview(std::shared_ptr<const FormPages> pages, Prompter& prompter,
                                                      QWidget* parent)
{
    auto* window = new ReportPreviewWindow(std::move(pages), prompter, parent);
    // Qt deletes the window when it is closed, so the returned pointer is valid only until the
    // user closes it.
    window->setAttribute(Qt::WA_DeleteOnClose);
    window->show();
    window->raise();
    window->activateWindow();
    return window;
}

void ReportPreviewWindow::buildToolBar()
{
    QToolBar* bar = addToolBar(QStringLiteral("Перегляд"));
    bar->setObjectName(QStringLiteral("PreviewToolBar"));
    bar->setMovable(false);
    bar->setToolButtonStyle(Qt::ToolButtonTextOnly);
    // Makes a named tool bar action and connects it to the slot. An empty key sequence means no
    // shortcut is set.
    auto action = [this, bar](const char* name, const QString& text, const QKeySequence& key, auto slot) {
        auto* a = bar->addAction(text);
        a->setObjectName(QString::fromLatin1(name));
        if (!key.isEmpty())
            a->setShortcut(key);
        connect(a, &QAction::triggered, this, slot);
        return a;
    };
    action("PrintButton", QStringLiteral("Друк..."), QKeySequence::Print, [this] { printForm(); });
    action("PageSetupButton", QStringLiteral("Параметри сторінки..."), QKeySequence(), [this] { pageSetup(); });
    action("SavePdfButton", QStringLiteral("Зберегти у PDF"), QKeySequence(), [this] { saveAsPdf(); });
    bar->addSeparator();
    m_first = action("FirstPage", QStringLiteral("<<"), QKeySequence(Qt::CTRL | Qt::Key_Home), [this] { showPage(0); });
    m_first->setToolTip(QStringLiteral("Перша сторінка"));
    m_prior =
        action("PriorPage", QStringLiteral("<"), QKeySequence(Qt::Key_PageUp), [this] { showPage(currentPage() - 1); });
    m_prior->setToolTip(QStringLiteral("Попередня сторінка"));
    m_pageBox = new QSpinBox(bar);
    m_pageBox->setObjectName(QStringLiteral("PageBox"));
    // The range is at least 1..1, so a form with no pages still has a valid spin box.
    m_pageBox->setRange(1, std::max(1, pageCount()));
    m_pageBox->setToolTip(QStringLiteral("Номер сторінки"));
    bar->addWidget(m_pageBox);
    // User edits are 1-based and showPage is 0-based. updateState blocks this signal when it
    // writes the box itself.
    connect(m_pageBox, &QSpinBox::valueChanged, this, [this](int value) { showPage(value - 1); });
    // The total is written once, because the page count of the shared pages does not change while
    // the window is open.
    m_pageTotal = new QLabel(QStringLiteral(" з %1 ").arg(pageCount()), bar);
    m_pageTotal->setObjectName(QStringLiteral("PageTotal"));
    bar->addWidget(m_pageTotal);
    m_next = action("NextPage", QStringLiteral(">"), QKeySequence(Qt::Key_PageDown),
                    [this] { showPage(currentPage() + 1); });
    m_next->setToolTip(QStringLiteral("Наступна сторінка"));
    m_last = action("LastPage", QStringLiteral(">>"), QKeySequence(Qt::CTRL | Qt::Key_End),
                    [this] { showPage(pageCount() - 1); });
    m_last->setToolTip(QStringLiteral("Остання сторінка"));
    bar->addSeparator();
    // Goes to the largest step below the current zoom. Example: a fit-width zoom of 1.1 goes to
    // 1.0. At 0.5 or below nothing is smaller, so it goes to 0.5.
    auto* zoomOut = action("ZoomOut", QStringLiteral("−"), QKeySequence::ZoomOut, [this] {
        double next = kZooms.front();
        for (double z : kZooms) {
            if (z < zoom() - 1e-6)
                next = z;
        }
        setZoom(next);
    });
    zoomOut->setToolTip(QStringLiteral("Зменшити"));
    m_zoomBox = new QComboBox(bar);
    m_zoomBox->setObjectName(QStringLiteral("ZoomBox"));
    for (double z : kZooms)
        m_zoomBox->addItem(QStringLiteral("%1%").arg(qRound(z * 100)), z);
    // This has to stay the last item. updateState skips it, and zoomToWidth selects it by count()
    // - 1.
    m_zoomBox->addItem(QStringLiteral("По ширині"), kFitWidth);
    m_zoomBox->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    bar->addWidget(m_zoomBox);
    // The activated signal comes only from user choices, so setCurrentIndex calls in updateState
    // and zoomToWidth do not trigger it.
    connect(m_zoomBox, &QComboBox::activated, this, [this](int index) {
        const double z = m_zoomBox->itemData(index).toDouble();
        if (z == kFitWidth)
            zoomToWidth();
        else
            setZoom(z);
    });
    // The reverse walk overwrites next each time, so it ends on the smallest step above the
    // current zoom. Example: 1.1 goes to 1.25, and 4.0 stays at 4.0.
    auto* zoomIn = action("ZoomIn", QStringLiteral("+"), QKeySequence::ZoomIn, [this] {
        double next = kZooms.back();
        for (auto it = kZooms.rbegin(); it != kZooms.rend(); ++it) {
            if (*it > zoom() + 1e-6)
                next = *it;
        }
        setZoom(next);
    });
    zoomIn->setToolTip(QStringLiteral("Збільшити"));
    bar->addSeparator();
    m_findBox = new QLineEdit(bar);
    m_findBox->setObjectName(QStringLiteral("FindBox"));
    m_findBox->setPlaceholderText(QStringLiteral("Пошук"));
    m_findBox->setClearButtonEnabled(true);
    // The box is sized in widths of the digit zero, from 16 up to 24.
    m_findBox->setMaximumWidth(m_findBox->fontMetrics().horizontalAdvance(QLatin1Char('0')) * 24);
    // Never squeezed below a word or two of the text sought.
    m_findBox->setMinimumWidth(m_findBox->fontMetrics().horizontalAdvance(QLatin1Char('0')) * 16);
    bar->addWidget(m_findBox);
    auto* find =
        action("FindNext", QStringLiteral("Знайти"), QKeySequence::FindNext, [this] { findNext(m_findBox->text()); });
    find->setToolTip(QStringLiteral("Знайти далі"));
    // Return in the box and the "Знайти" action both search for the same text.
    connect(m_findBox, &QLineEdit::returnPressed, this, [this] { findNext(m_findBox->text()); });
    bar->addSeparator();
    // Escape closes the window. Because of WA_DeleteOnClose, this also deletes the window when it
    // came from showPreview.
    action("ExitButton", QStringLiteral("Закрити"), QKeySequence(Qt::Key_Escape), [this] { close(); });
}

int ReportPreviewWindow::currentPage() const
{
    return m_view->page();
}
int ReportPreviewWindow::pageCount() const
{
    return m_pages->pageCount();
}
double ReportPreviewWindow::zoom() const
{
    return m_view->zoom();
}

void ReportPreviewWindow::showPage(int index)
{
    // An out-of-range index is ignored, which also covers prior on the first page and next on the
    // last.
    if (index < 0 || index >= pageCount())
        return;
    m_view->setPage(index);
    // Every page is shown from its top, even when the index is the same as before.
    m_scroll->verticalScrollBar()->setValue(0);
    updateState();
}

void ReportPreviewWindow::setZoom(double zoom)
{
    m_view->setZoom(zoom);
    updateState();
}

void ReportPreviewWindow::zoomToWidth()
{
    // Subtracts the frame on both sides from the viewport width, with a floor of 50 px so a tiny
    // window still gives a positive zoom.
    const int room = m_scroll->viewport()->width() - 2 * m_scroll->frameWidth();
    setZoom(m_view->zoomForWidth(std::max(50, room)));
    // This comes after setZoom, because updateState could select a numeric step if the fitted zoom
    // happened to equal one.
    m_zoomBox->setCurrentIndex(m_zoomBox->count() - 1);
}

void ReportPreviewWindow::updateState()
{
    const int page = currentPage();
    m_first->setEnabled(page > 0);
    m_prior->setEnabled(page > 0);
    m_next->setEnabled(page + 1 < pageCount());
    m_last->setEnabled(page + 1 < pageCount());
    // Without the blocker, setValue would emit valueChanged and call showPage again.
    const QSignalBlocker block(m_pageBox);
    m_pageBox->setValue(page + 1);
    // Steps off by less than 1e-6 count as equal. When the zoom matches no step, the box keeps its
    // current item.
    for (int i = 0; i < m_zoomBox->count() - 1; ++i) {
        if (std::abs(m_zoomBox->itemData(i).toDouble() - zoom()) < 1e-6) {
            const QSignalBlocker blockZoom(m_zoomBox);
            m_zoomBox->setCurrentIndex(i);
        }
    }
}

void ReportPreviewWindow::printForm()
{
    // A test's confirmPrint is wrapped as the dialog. Otherwise the standard print dialog is used,
    // told the page count.
    const auto dialog = confirmPrint ? form_printing::PrintDialog(confirmPrint)
                                     : form_printing::standardPrintDialog(this, pageCount());
    form_printing::printWithDialog(*m_pages, *m_printer, dialog, m_prompter);
}

void ReportPreviewWindow::pageSetup()
{
    if (confirmPageSetup) {
        confirmPageSetup(*m_printer);
        return;
    }
    // The dialog edits this window's printer directly, and the dialog's result is not checked.
    QPageSetupDialog dialog(m_printer.get(), this);
    dialog.exec();
}

bool ReportPreviewWindow::findNext(const QString& text)
{
    // Blank or whitespace-only text is ignored without any message.
    if (text.trimmed().isEmpty())
        return false;
    // A new text is looked for from the page shown; the same again from the next page.
    const int from = text == m_lastFound ? currentPage() + 1 : currentPage();
    // The wait cursor is shown only during the search, and it is restored before any message
    // appears.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const std::optional<int> page = m_pages->findPage(text.toStdString(), from);
    QApplication::restoreOverrideCursor();
    if (!page) {
        // Clearing the remembered text means the next try starts again from the page shown.
        m_lastFound.clear();
        m_prompter.inform(Message::information("Текст «" + text.toStdString() + "» не знайдено."));
        return false;
    }
    m_lastFound = text;
    showPage(*page);
    return true;
}

std::optional<QString> ReportPreviewWindow::askPdfFile()
{
    // The dialog opens in the user's home directory.
    QFileDialog dialog(this, QStringLiteral("Зберегти у PDF"), QDir::homePath());
    dialog.setObjectName(QStringLiteral("SavePdfDialog"));
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setNameFilter(QStringLiteral("Файли PDF (*.pdf)"));
    // A name typed without an extension gets ".pdf".
    dialog.setDefaultSuffix(QStringLiteral("pdf"));
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return std::nullopt;
    return dialog.selectedFiles().constFirst();
}

void ReportPreviewWindow::saveAsPdf()
{
    std::optional<QString> chosen = choosePdfFile ? choosePdfFile() : askPdfFile();
    // A missing or empty file name counts as a cancel, with no message.
    if (!chosen || chosen->isEmpty())
        return;
    // The path is built from UTF-16, so a Cyrillic file name is passed on without loss.
    const fs::path file(chosen->toStdU16String());
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const Status written = writeFormPdf(*m_pages, file, m_prompter);
    QApplication::restoreOverrideCursor();
    // When writing fails, the error text from writeFormPdf is shown and the completion message is
    // not.
    if (!written) {
        m_prompter.inform(Message::error(written.error().message));
        return;
    }
    m_prompter.inform(Message::information("Експорт завершено. Дані знаходяться в файлі " +
                                           QDir::toNativeSeparators(*chosen).toStdString()));
}

}  // namespace zvit
