// The preview of the printed form: a window beside the main one with page turning, zoom,
// printing after the print dialog and "Зберегти у PDF".
#include "PrintedFormFixture.h"

#include "WindowControls.h"
#include "common/ScriptedPrompter.h"
#include "print/FormPages.h"
#include "print/PageView.h"
#include "print/ReportPreviewWindow.h"
#include "support/TempDir.h"

#include <QAction>
#include <QComboBox>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPageRanges>
#include <QPrinter>
#include <QScrollArea>
#include <QSpinBox>
#include <QtTest>

namespace zvit {

namespace {

using test::control;

// What pdfinfo says of a PDF: its page count, -1 when it cannot read it.
int pdfPages(const fs::path& file)
{
    std::string out;
    // pdfinfo's error output is folded into the same text; a non-zero status from the command, as
    // for a missing file, gives -1.
    if (test::runCommand("pdfinfo " + test::shellQuote(file.string()) + " 2>&1", &out) != 0)
        return -1;
    const auto at = out.find("Pages:");
    // pdfinfo prints a line such as "Pages:          3". The number starts after the six
    // characters of "Pages:", and std::stoi skips the blanks before it, giving 3.
    return at == std::string::npos ? -1 : std::stoi(out.substr(at + 6));
}

// Extracts the text with pdftotext writing to standard output ("-"). The exit status is ignored,
// so on failure the result holds the tool's error text, the callers' searches fail, and QVERIFY2
// prints it.
std::string pdfText(const fs::path& file)
{
    std::string out;
    test::runCommand("pdftotext " + test::shellQuote(file.string()) + " - 2>&1", &out);
    return out;
}

}  // namespace

// Drives ReportPreviewWindow through its actions, found by object name. Its file, print and
// page-setup dialogs are replaced by the choosePdfFile, confirmPrint and confirmPageSetup hooks,
// so nothing waits for a user.
class ReportPreviewWindowTest : public QObject {
    Q_OBJECT
private slots:
    // Runs before every test function and every data row, so each gets a fresh folder and form,
    // and its PDF paths never already exist.
    void init()
    {
        m_dir = std::make_unique<test::TempDir>();
        m_form = std::make_unique<test::PrintedFormFixture>(m_dir->path());
        m_form->addRows(120);  // 42 + 57 + 21 rows: three pages
        m_pages = m_form->pages();
        // Every test below counts on exactly three pages: the page total, last-page navigation,
        // the PDF's page count and the print ranges.
        QCOMPARE(m_pages->pageCount(), 3);
    }

    // Released in reverse order of creation, so the pages and the fixture are gone before the
    // temporary folder under them is removed.
    void cleanup()
    {
        m_pages.reset();
        m_form.reset();
        m_dir.reset();
    }

    void opensBesideTheMainWindowOnTheFirstPage()
    {
        QWidget owner;
        ScriptedPrompter prompter;
        // The window is owned by showPreview's arrangement, not by this test; QPointer turns null
        // once it is deleted, which is how closing is checked below.
        QPointer<ReportPreviewWindow> window = ReportPreviewWindow::showPreview(m_pages, prompter, &owner);
        QVERIFY(window);
        QVERIFY(window->isVisible());
        QVERIFY(!window->isModal());
        QVERIFY(window->isWindow());
        QCOMPARE(window->windowTitle(), QStringLiteral("Звіти"));
        QCOMPARE(window->currentPage(), 0);
        // Trimmed because the label may carry padding around "з 3".
        QCOMPARE(control<QLabel>(*window, "PageTotal")->text().trimmed(), QStringLiteral("з 3"));
        // On the first page only moving forward is possible.
        QVERIFY(!control<QAction>(*window, "PriorPage")->isEnabled());
        QVERIFY(control<QAction>(*window, "NextPage")->isEnabled());
        // The owner goes on taking input while the preview is open.
        QVERIFY(owner.isEnabled());
        // No window is application-modal while the preview shows.
        QVERIFY(QApplication::modalWindow() == nullptr);
        // Closing frees it.
        control<QAction>(*window, "ExitButton")->trigger();
        // QTRY_VERIFY keeps the event loop running until the pointer is null, giving a deferred
        // deletion time to happen.
        QTRY_VERIFY(window.isNull());
        QVERIFY(prompter.ok());
    }

    void turnsPagesAndZooms()
    {
        ScriptedPrompter prompter;
        ReportPreviewWindow window(m_pages, prompter);
        window.show();
        auto* view = control<PageView>(window, "PageView");
        control<QAction>(window, "NextPage")->trigger();
        QCOMPARE(window.currentPage(), 1);
        QCOMPARE(view->page(), 1);
        // The spin box counts from 1 while currentPage counts from 0: page index 1 shows as 2.
        QCOMPARE(control<QSpinBox>(window, "PageBox")->value(), 2);
        control<QAction>(window, "LastPage")->trigger();
        QCOMPARE(window.currentPage(), 2);
        QVERIFY(!control<QAction>(window, "NextPage")->isEnabled());
        QVERIFY(!control<QAction>(window, "LastPage")->isEnabled());
        // Asking for the next page on the last one leaves it on page index 2.
        control<QAction>(window, "NextPage")->trigger();
        QCOMPARE(window.currentPage(), 2);
        // Setting the box to 1 selects page index 0.
        control<QSpinBox>(window, "PageBox")->setValue(1);
        QCOMPARE(window.currentPage(), 0);
        control<QAction>(window, "LastPage")->trigger();
        control<QAction>(window, "FirstPage")->trigger();
        QCOMPARE(window.currentPage(), 0);

        const QSize before = view->size();
        QCOMPARE(window.zoom(), 1.0);
        control<QAction>(window, "ZoomIn")->trigger();
        // Each zoom step is 0.25: in from 1.0 gives 1.25, then out twice gives 1.0 and 0.75.
        QCOMPARE(window.zoom(), 1.25);
        QVERIFY(view->width() > before.width() && view->height() > before.height());
        QCOMPARE(control<QComboBox>(window, "ZoomBox")->currentText(), QStringLiteral("125%"));
        control<QAction>(window, "ZoomOut")->trigger();
        control<QAction>(window, "ZoomOut")->trigger();
        QCOMPARE(window.zoom(), 0.75);
        // A page is as tall as A4 is against its width.
        QVERIFY(std::abs(double(view->height()) / view->width() - 297.0 / 210.0) < 0.02);
        window.zoomToWidth();
        QCOMPARE(control<QComboBox>(window, "ZoomBox")->currentText(), QStringLiteral("По ширині"));
        // Fitted to width, the page stays within the scroll area's viewport, with one pixel
        // allowed for rounding.
        QVERIFY(view->width() <= control<QScrollArea>(window, "PageScroll")->viewport()->width() + 1);
    }

    void findsATextThroughThePages()
    {
        ScriptedPrompter prompter;
        ReportPreviewWindow window(m_pages, prompter);
        auto* box = control<QLineEdit>(window, "FindBox");
        box->setText(QStringLiteral("2000000050"));  // row 50, on the second page
        control<QAction>(window, "FindNext")->trigger();
        QCOMPARE(window.currentPage(), 1);
        // The same text again goes on past the page found, round to it again.
        control<QAction>(window, "FindNext")->trigger();
        QCOMPARE(window.currentPage(), 1);
        box->setText(QStringLiteral("усього"));
        // Return in the find box searches as FindNext does; this text is found only on page index
        // 2.
        QTest::keyClick(box, Qt::Key_Return);
        QCOMPARE(window.currentPage(), 2);
        // Set before the failing search, which must show exactly this message and stay on the
        // page.
        prompter.expect(Message::information("Текст «Їжак» не знайдено."));
        box->setText(QStringLiteral("Їжак"));
        QVERIFY(!window.findNext(box->text()));
        QCOMPARE(window.currentPage(), 2);
        QVERIFY2(prompter.ok(), prompter.report().c_str());
    }

    void drawsThePage()
    {
        ScriptedPrompter prompter;
        ReportPreviewWindow window(m_pages, prompter);
        window.show();
        auto* view = control<PageView>(window, "PageView");
        // grab renders the view into an image. Every second pixel of every second line is read, a
        // quarter of all pixels, and those with a gray level below 128 are counted. More than 500
        // means text or lines were drawn, not a blank sheet.
        const QImage image = view->grab().toImage();
        int dark = 0;
        for (int y = 0; y < image.height(); y += 2)
            for (int x = 0; x < image.width(); x += 2)
                dark += qGray(image.pixel(x, y)) < 128;
        QVERIFY2(dark > 500, qPrintable(QString::number(dark)));
    }

    void savesThePagesAsPdf()
    {
        // A Cyrillic file name checks that a non-ASCII path is written and reported as it is.
        const fs::path file = m_dir->path() / "форма.pdf";
        ScriptedPrompter prompter;
        prompter.expect(Message::information("Експорт завершено. Дані знаходяться в файлі " + file.string()));
        ReportPreviewWindow window(m_pages, prompter);
        // choosePdfFile stands in for the file dialog and returns the path to write.
        window.choosePdfFile = [&file] { return QString::fromStdString(file.string()); };
        control<QAction>(window, "SavePdfButton")->trigger();
        QVERIFY2(prompter.ok(), prompter.report().c_str());
        // One PDF page per form page.
        QCOMPARE(pdfPages(file), 3);
        const std::string text = pdfText(file);
        QVERIFY2(text.find("Усього") != std::string::npos, text.c_str());
        QVERIFY(text.find("ТОВ «Ґрунт»") != std::string::npos);

        // A file that cannot be written is said so, and nothing is left behind.
        ScriptedPrompter failing;
        ReportPreviewWindow again(m_pages, failing);
        // The folder does not exist, so the file cannot be created; the check below shows the
        // window does not create the folder either.
        const fs::path nowhere = m_dir->path() / "no-such-folder" / "form.pdf";
        again.choosePdfFile = [&nowhere] { return QString::fromStdString(nowhere.string()); };
        control<QAction>(again, "SavePdfButton")->trigger();
        QCOMPARE(failing.shown().size(), std::size_t(1));
        // The single message shown carries the caption "Помилка".
        QCOMPARE(failing.shown()[0].caption, std::string("Помилка"));
        QVERIFY(!fs::exists(nowhere.parent_path()));

        // A cancelled file dialog writes nothing.
        ScriptedPrompter quiet;
        ReportPreviewWindow cancelled(m_pages, quiet);
        // An empty optional is a cancelled dialog; quiet expects no message, so ok() passing means
        // none was shown.
        cancelled.choosePdfFile = [] { return std::optional<QString>(); };
        control<QAction>(cancelled, "SavePdfButton")->trigger();
        QVERIFY(quiet.ok());
    }

    void printsThePagesTheDialogChose_data()
    {
        QTest::addColumn<bool>("accept");
        QTest::addColumn<QString>("pages");  // as the dialog's page list takes them; empty: all
        QTest::addColumn<int>("printed");    // pages in the file; -1: no file
        QTest::addColumn<QString>("message");
        QTest::newRow("all pages") << true << "" << 3 << "";
        QTest::newRow("pages 2 to 3") << true << "2-3" << 2 << "";
        QTest::newRow("pages 1 and 3") << true << "1,3" << 2 << "";
        // A range running past the end prints the pages that exist: of 3 to 5, only page 3.
        QTest::newRow("pages 3 to 5 of three") << true << "3-5" << 1 << "";
        // A range wholly past the end prints nothing and leaves no file, so pdfPages gives -1.
        QTest::newRow("pages 4 to 6 of three")
            << true << "4-6" << -1
            << "Вибраних сторінок (4-6) у документі немає: сторінок у ньому 3. Нічого не надруковано.";
        // Refusing the dialog leaves no file.
        QTest::newRow("cancelled") << false << "" << -1 << "";
    }

    void printsThePagesTheDialogChose()
    {
        QFETCH(bool, accept);
        QFETCH(QString, pages);
        QFETCH(int, printed);
        QFETCH(QString, message);
        const fs::path file = m_dir->path() / "printed.pdf";
        ScriptedPrompter prompter;
        if (!message.isEmpty())
            prompter.expect(Message::error(message.toStdString()));
        ReportPreviewWindow window(m_pages, prompter);
        int offered = 0;
        // confirmPrint stands in for the print dialog. It records the last page offered, sends the
        // output to a PDF file instead of a printer and sets the row's range; its return value
        // accepts or cancels.
        window.confirmPrint = [&](QPrinter& printer) {
            offered = printer.toPage();
            printer.setOutputFormat(QPrinter::PdfFormat);
            printer.setOutputFileName(QString::fromStdString(file.string()));
            if (!pages.isEmpty()) {
                printer.setPrintRange(QPrinter::PageRange);
                printer.setPageRanges(QPageRanges::fromString(pages));
            }
            return accept;
        };
        control<QAction>(window, "PrintButton")->trigger();
        // The dialog is offered pages up to 3, the last one, in every row, including the cancelled
        // one.
        QCOMPARE(offered, 3);
        QVERIFY(prompter.ok());
        // Each row writes into a fresh folder, so -1 here means this row wrote no file.
        QCOMPARE(pdfPages(file), printed);
        // The printer keeps A4 paper whatever the row did.
        QCOMPARE(window.printer().pageLayout().pageSize().id(), QPageSize::A4);
    }

    void pageSetupKeepsThePrintersChoice()
    {
        ScriptedPrompter prompter;
        ReportPreviewWindow window(m_pages, prompter);
        // confirmPageSetup stands in for the page setup dialog; what it sets on the printer is
        // kept by window.printer().
        window.confirmPageSetup = [](QPrinter& printer) {
            printer.setPageOrientation(QPageLayout::Landscape);
            return true;
        };
        control<QAction>(window, "PageSetupButton")->trigger();
        QCOMPARE(window.printer().pageLayout().orientation(), QPageLayout::Landscape);
    }

private:
    std::unique_ptr<test::TempDir> m_dir;
    std::unique_ptr<test::PrintedFormFixture> m_form;
    // Shared with each window made in the tests, which only read the pages.
    std::shared_ptr<const FormPages> m_pages;
};

}  // namespace zvit

QTEST_MAIN(zvit::ReportPreviewWindowTest)
#include "ReportPreviewWindowTest.moc"
