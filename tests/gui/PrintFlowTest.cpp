// The printed form through the main window's commands: the preparation (a modified document
// saved, the layout, the submission date), the preview beside the window, printing after
// the print dialog, the layout's designer and the Word export.
#include "DocumentFolder.h"
#include "OrgModal.h"
#include "app/MainWindow.h"
#include "common/ScriptedPrompter.h"
#include "editing/RowsGrid.h"
#include "editing/RowsModel.h"
#include "print/LayoutDesigner.h"
#include "print/LayoutFile.h"
#include "print/ReportPreviewWindow.h"
#include "support/FileBytes.h"
#include "support/TempDir.h"

#include <QAction>
#include <QDir>
#include <QLineEdit>
#include <QPageRanges>
#include <QPrinter>
#include <QtTest>

#include <fstream>
#include <iterator>
#include <vector>

namespace zvit {

namespace {

using test::readFile;

// Runs pdftotext with -layout, which writes the text to standard output ("-") with stderr merged
// in. A nonzero exit gives an empty string, so each later find() check fails instead of matching
// an error message.
std::string pdfText(const fs::path& file)
{
    std::string out;
    if (test::runCommand("pdftotext -layout " + test::shellQuote(file.string()) + " - 2>&1", &out) != 0)
        return {};
    return out;
}

// Reads the page count from pdfinfo's "Pages:" line, skipping the six characters of the label;
// std::stoi skips the padding, so "Pages:          2" gives 2. A failed run or a missing line
// gives -1, which no expected count matches.
int pdfPages(const fs::path& file)
{
    std::string out;
    if (test::runCommand("pdfinfo " + test::shellQuote(file.string()) + " 2>&1", &out) != 0)
        return -1;
    const auto at = out.find("Pages:");
    return at == std::string::npos ? -1 : std::stoi(out.substr(at + 6));
}

// The one message each printing command must give once the layout file is gone.
// missingTemplateStopsEveryCommand expects it through the prompter.
const Message kMissingTemplate = Message::error("Не знайдено файл TMPL\\J0500103.frf");

}  // namespace

class PrintFlowTest : public QObject {
    Q_OBJECT

    std::unique_ptr<test::TempDir> m_dir;
    // Fixed at 14.04.2011 09:00, so the header's date box opens on 14.04.2011 and every date the
    // program writes can be compared exactly.
    FixedClock m_clock{DateTime{Date{2011, 4, 14}, 9, 0, 0}};

    // Where the tests send PDFs and RTF files; fs::is_empty on it proves that a stopped command
    // wrote nothing.
    fs::path outFolder() const { return m_dir->path() / "out"; }

    // A program folder with document 5 of the first quarter of 2011 holding `rows` rows
    // (tax numbers 1000000001 on, S_NAR 10.00, 20.00, ...); `settings` go into Params.ini.
    ProgramFolder folderWithDocument(int rows, std::vector<std::pair<std::string, std::string>> settings = {})
    {
        // Each call replaces the temporary directory, so a test calls this once, before building
        // its window.
        m_dir = std::make_unique<test::TempDir>();
        // Created up front because fs::is_empty throws on a folder that does not exist.
        fs::create_directories(outFolder());
        ProgramFolder folder = test::layOutProgramFolder(m_dir->path() / "prog");
        Settings params(folder.settingsFile());
        // Written before MainWindow is built, so the window starts with these values; the write's
        // result is not checked.
        for (const auto& [key, value] : settings)
            (void)params.writeText(key, value);
        Database db(m_clock);
        test::appendRecord(db, folder, "Org.dbf", {{"EDRPOU", "12345678"}, {"SHORTNAME", "ТОВ Весна"}, {"JUR", 1}});
        test::appendRecord(db, folder, "Card.dbf",
                           {{"DOCID", 5},
                            {"DOCNP", 3},
                            {"PERIOD", 1},
                            {"CARDYEAR", 2011},
                            {"N5", "X"},
                            {"EDRPOU", "12345678"},
                            {"FIRM_NM", "ТОВ «Весна»"},
                            {"MODDATE", "01.04.2011"}});
        // Fills DOCID 5's rows file. The first row's S_NAR of 10.00 is what
        // closingTheDocumentLetsGoOfThePrintCursor reads back as 1000 at scale 2.
        test::storeNumberedRows(folder, db, m_clock, 5, rows, 1000);
        return folder;
    }

    // Opens its own Database and cursor on Card.dbf, so it reads what reached the file, not what
    // the window holds in memory. It returns "(no document)" when DOCID 5 is missing, which makes
    // a comparison fail visibly.
    std::string registryText(const ProgramFolder& folder, const char* field)
    {
        Database db(m_clock);
        auto card = *DbfCursor::open(db, folder.dataFolder(), "Card.dbf");
        return card.locate("DOCID", 5LL) ? card.text(field) : std::string("(no document)");
    }

    static std::string setting(const ProgramFolder& folder, const char* key)
    {
        // "(absent)" stands for a key that was never written, which is how tests prove INPUT_DATE
        // was left alone.
        return Settings(folder.settingsFile()).readText(key, "(absent)");
    }

    static QList<ReportPreviewWindow*> previews(const MainWindow& window)
    {
        // Previews are children of the main window, so the count goes down only once a closed
        // preview has been deleted.
        return window.findChildren<ReportPreviewWindow*>();
    }

    // The date dialog's answers in turn; records the dates it was shown with.
    struct DateDialog {
        // Each initial date the dialog was called with, in order; its size is how many times the
        // date was asked.
        std::vector<Date> shown;
        // Defaults to OK with 20.04.2011; std::nullopt stands for Cancel.
        std::optional<Date> answer = Date{2011, 4, 20};
        bool dontAskAgain = false;
        AskSubmissionDate function()
        {
            // The returned function refers to this object, so the DateDialog must stay alive while
            // commands run.
            return [this](const Date& initial) {
                shown.push_back(initial);
                return SubmissionDateAnswer{answer, dontAskAgain};
            };
        }
    };

    // Whatever a printing command may ask, answered without a window and noted: the date,
    // the print dialog, the Word file. Any window that still stands modal (a designer, a
    // fault's message) is closed and counted, so that a fault cannot hang the test.
    struct QuestionsAnswered {
        DateDialog date;
        bool printAsked = false;
        int modals = 0;
        QTimer guard;

        QuestionsAnswered(MainWindow& window, const fs::path& wordFile)
        {
            window.askSubmissionDate = date.function();
            // The assignment yields true, so the dialog is both noted and accepted.
            window.confirmPrint = [this](QPrinter&) { return printAsked = true; };
            window.chooseWordFile = [wordFile] { return std::optional(QString::fromStdString(wordFile.string())); };
            // The timer also fires inside a modal window's own event loop. Every 20 ms it rejects
            // whatever modal widget is active and counts it, so a test ends even when a window
            // blocks, and modals == 0 then proves that no modal window was opened.
            QObject::connect(&guard, &QTimer::timeout, &guard, [this] {
                if (QWidget* modal = QApplication::activeModalWidget()) {
                    ++modals;
                    QMetaObject::invokeMethod(modal, "reject");
                }
            });
            guard.start(20);
        }
    };

private slots:
    void missingTemplateStopsEveryCommand_data()
    {
        QTest::addColumn<QString>("command");
        // Each row names an action by its object name: the preview, print, designer and Word
        // commands.
        QTest::newRow("preview") << "ToolButton4";
        QTest::newRow("print") << "N48";
        QTest::newRow("designer") << "ToolButton20";
        QTest::newRow("Word") << "ToolButton13";
    }
    void missingTemplateStopsEveryCommand()
    {
        QFETCH(QString, command);
        // EXT_FUNC=1 goes into Params.ini in every test here that triggers the designer or Word
        // command.
        ProgramFolder folder = folderWithDocument(3, {{"EXT_FUNC", "1"}});
        // The layout is deleted before the window opens, so opening still succeeds and only the
        // commands meet the missing file.
        fs::remove(folder.reportTemplate());
        ScriptedPrompter prompter;
        // The prompter must see exactly this message; prompter.ok() fails on a missing or an extra
        // one.
        prompter.expect(kMissingTemplate);
        MainWindow window(folder, m_clock, &prompter);
        QuestionsAnswered asked(window, outFolder() / "form.rtf");
        QVERIFY(window.openDocument(5));

        window.commands().action(command)->trigger();
        QVERIFY2(prompter.ok(), prompter.report().c_str());
        // Together these show the layout is checked before the date is asked, the print dialog is
        // shown, a modal window opens, a preview appears or a file is written.
        QVERIFY(asked.date.shown.empty());
        QVERIFY(!asked.printAsked);
        QCOMPARE(asked.modals, 0);
        QVERIFY(previews(window).isEmpty());
        QVERIFY(fs::is_empty(outFolder()));
        // Opening leaves the document unmodified, so nothing was saved before the layout was
        // looked for, and no submission date was stored either.
        QVERIFY(!window.marks().modified);
        QCOMPARE(registryText(folder, "MODDATE"), std::string("01.04.2011"));
        QCOMPARE(setting(folder, "INPUT_DATE"), std::string("(absent)"));
        QVERIFY(window.marks().open());
    }

    void previewOpensBesideTheWindowWithThePages()
    {
        // Fifty rows are enough for the two pages that the page checks below need. INPUT_DATE is
        // absent, so the date is asked, and the DateDialog answers it.
        ProgramFolder folder = folderWithDocument(50);
        ScriptedPrompter prompter;
        MainWindow window(folder, m_clock, &prompter);
        DateDialog date;
        window.askSubmissionDate = date.function();
        QVERIFY(window.openDocument(5));

        window.commands().action("ToolButton4")->trigger();
        QVERIFY2(prompter.ok(), prompter.report().c_str());
        QCOMPARE(previews(window).size(), 1);
        ReportPreviewWindow* preview = previews(window).first();
        QVERIFY(preview->isVisible());
        QVERIFY(preview->isWindow());
        // A preview that is not modal leaves the main window enabled, so its commands can be
        // triggered again a few lines below.
        QVERIFY(!preview->isModal());
        QVERIFY(QApplication::modalWindow() == nullptr);
        QVERIFY(window.isEnabled());
        // 50 rows: the first page holds the title and 42 rows, the second the rest.
        QCOMPARE(preview->pageCount(), 2);
        // findNext moves the current page to its match: the firm name is on the first page, and
        // row 50's tax number (1000000000 + 50) is on the second.
        QVERIFY(preview->findNext(QStringLiteral("ТОВ «Весна»")));
        QCOMPARE(preview->currentPage(), 0);
        QVERIFY(preview->findNext(QStringLiteral("1000000050")));
        QCOMPARE(preview->currentPage(), 1);
        QVERIFY(prompter.ok());

        // The print cursor stays open on the document's rows after the command.
        QVERIFY(window.printRows().active());
        QCOMPARE(window.printRows().recordCount(), 50);

        // The window goes on working beside it; closing the preview frees it.
        window.commands().action("ToolButton4")->trigger();
        QCOMPARE(previews(window).size(), 2);
        // The QPointer turns null once the preview is deleted. QTRY_VERIFY runs the event loop
        // until that happens, because deletion need not follow close() at once.
        QPointer<ReportPreviewWindow> first = preview;
        preview->close();
        QTRY_VERIFY(first.isNull());
        QCOMPARE(previews(window).size(), 1);
    }

    void printGoesToThePrinterTheDialogChose()
    {
        // INPUT_DATE=0 switches the date question off (see the "switched off" row of
        // submissionDate), so no date dialog is needed.
        ProgramFolder folder = folderWithDocument(50, {{"INPUT_DATE", "0"}});
        ScriptedPrompter prompter;
        MainWindow window(folder, m_clock, &prompter);
        const fs::path pdf = outFolder() / "printed.pdf";
        std::vector<QPrinter*> printers;
        int offered = 0;
        // Records each printer the dialog gets and the last page it offers, then redirects output
        // to a PDF file.
        window.confirmPrint = [&](QPrinter& printer) {
            printers.push_back(&printer);
            offered = printer.toPage();
            printer.setOutputFormat(QPrinter::PdfFormat);
            printer.setOutputFileName(QString::fromStdString(pdf.string()));
            return true;
        };
        QVERIFY(window.openDocument(5));

        window.commands().action("N48")->trigger();
        QVERIFY2(prompter.ok(), prompter.report().c_str());
        // The dialog is offered the document's two pages as its upper bound before anything is
        // printed.
        QCOMPARE(offered, 2);
        QCOMPARE(pdfPages(pdf), 2);
        QCOMPARE(printers.front()->pageLayout().pageSize().id(), QPageSize::A4);
        const std::string text = pdfText(pdf);
        for (const char* expected :
             {"Податковий розрахунок", "Форма № 1ДФ", "ТОВ «Весна»", "Усього", "Аркуш 2 з 2"})
            QVERIFY2(text.find(expected) != std::string::npos, expected);

        // The same printer again, with what the user chose there; Ctrl+P is the menu item's.
        QCOMPARE(window.commands().action("N48")->shortcut(), QKeySequence(QStringLiteral("Ctrl+P")));
        fs::remove(pdf);
        // ToolButton8 goes through the same confirmPrint. Equal pointers prove the window reuses
        // one QPrinter, so settings made in the dialog last to the next print.
        window.commands().action("ToolButton8")->trigger();
        QCOMPARE(printers.size(), std::size_t(2));
        QCOMPARE(printers[1], printers[0]);
        QCOMPARE(pdfPages(pdf), 2);

        // A cancelled dialog prints nothing and says nothing.
        fs::remove(pdf);
        window.confirmPrint = [](QPrinter&) { return false; };
        window.commands().action("ToolButton8")->trigger();
        QVERIFY(!fs::exists(pdf));
        QVERIFY(prompter.ok());

        // A printer that cannot start is said so.
        const fs::path nowhere = outFolder() / "no-such-folder" / "printed.pdf";
        // Only the file name changes here. The PdfFormat set during the first print is still on
        // the reused printer, so the missing folder is what stops the printer from starting.
        window.confirmPrint = [&nowhere](QPrinter& printer) {
            printer.setOutputFileName(QString::fromStdString(nowhere.string()));
            return true;
        };
        prompter.expect(Message::error("Не вдалося надрукувати документ: принтер недоступний."));
        window.commands().action("ToolButton8")->trigger();
        QVERIFY2(prompter.ok(), prompter.report().c_str());
    }

    // The window keeps its printer from one print to the next: each print dialog is offered
    // this document's pages, and a range the document does not have prints nothing.
    void printOffersTheDocumentsOwnPages()
    {
        ProgramFolder folder = folderWithDocument(50, {{"INPUT_DATE", "0"}});
        ScriptedPrompter prompter;
        MainWindow window(folder, m_clock, &prompter);
        const fs::path pdf = outFolder() / "printed.pdf";
        QString chosen;
        QString offered;
        window.confirmPrint = [&](QPrinter& printer) {
            // Read before the lambda changes the range, so this is what the window offered. Since
            // chosen is captured by reference, each trigger uses its current value.
            offered = printer.pageRanges().toString();
            printer.setOutputFormat(QPrinter::PdfFormat);
            printer.setOutputFileName(QString::fromStdString(pdf.string()));
            printer.setPrintRange(QPrinter::PageRange);
            printer.setPageRanges(QPageRanges::fromString(chosen));
            return true;
        };
        QVERIFY(window.openDocument(5));

        chosen = QStringLiteral("2");
        window.commands().action("N48")->trigger();
        // "1-2" is the document's page range for two pages.
        QCOMPARE(offered, QStringLiteral("1-2"));
        // Only page 2 is printed: one PDF page carrying the last page's footer.
        QCOMPARE(pdfPages(pdf), 1);
        QVERIFY(pdfText(pdf).find("Аркуш 2 з 2") != std::string::npos);

        fs::remove(pdf);
        chosen = QStringLiteral("3-4");
        prompter.expect(
            Message::error("Вибраних сторінок (3-4) у документі немає: сторінок у ньому 2. Нічого не надруковано."));
        window.commands().action("N48")->trigger();
        // Still "1-2", although the printer kept "2" from the last print: the window sets the
        // offered range again each time.
        QCOMPARE(offered, QStringLiteral("1-2"));
        // Pages 3-4 do not exist in a two-page document, so nothing is printed and the error names
        // the page count.
        QVERIFY(!fs::exists(pdf));
        QVERIFY2(prompter.ok(), prompter.report().c_str());
    }

    void submissionDate_data()
    {
        QTest::addColumn<QString>("inputDate");      // INPUT_DATE before the command, empty: absent
        QTest::addColumn<QString>("headerDate");     // typed into the header's date box
        QTest::addColumn<bool>("answered");          // OK in the dialog, else Cancel
        QTest::addColumn<bool>("dontAskAgain");      // its box ticked
        QTest::addColumn<bool>("asked");
        QTest::addColumn<QString>("error");          // what is said, if anything
        QTest::addColumn<QString>("modDate");        // MODDATE after: as stored, 01.04.2011, unless a date was stored
        QTest::addColumn<QString>("inputDateAfter");  // INPUT_DATE after
        QTest::addColumn<bool>("previewed");
        // With INPUT_DATE absent, the date is asked, and INPUT_DATE=1 is written even on Cancel
        // ("cancelled"). Ticking the box writes 0 whether the answer is OK or Cancel. OK stores
        // the answered date as MODDATE, and Cancel stops the preview. The invalid header date
        // 31.02.2011 is reported before any question.
        QTest::newRow("asked and stored") << "" << "02.05.2011" << true << false << true << "" << "20.04.2011"
                                          << "1" << true;
        QTest::newRow("asked, not again") << "1" << "02.05.2011" << true << true << true << "" << "20.04.2011"
                                          << "0" << true;
        QTest::newRow("cancelled") << "" << "02.05.2011" << false << false << true << "" << "01.04.2011" << "1"
                                   << false;
        QTest::newRow("cancelled, not again")
            << "1" << "02.05.2011" << false << true << true << "" << "01.04.2011" << "0" << false;
        QTest::newRow("switched off") << "0" << "02.05.2011" << true << false << false << "" << "01.04.2011" << "0"
                                      << true;
        QTest::newRow("header date wrong") << "1" << "31.02.2011" << true << false << false
                                           << "«31.02.2011» не є правильною датою." << "01.04.2011" << "1"
                                           << false;
    }
    void submissionDate()
    {
        QFETCH(QString, inputDate);
        QFETCH(QString, headerDate);
        QFETCH(bool, answered);
        QFETCH(bool, dontAskAgain);
        QFETCH(bool, asked);
        QFETCH(QString, error);
        QFETCH(QString, modDate);
        QFETCH(QString, inputDateAfter);
        QFETCH(bool, previewed);
        std::vector<std::pair<std::string, std::string>> settings;
        // An empty inputDate means the key is not written at all.
        if (!inputDate.isEmpty())
            settings.emplace_back("INPUT_DATE", inputDate.toStdString());
        ProgramFolder folder = folderWithDocument(3, settings);
        ScriptedPrompter prompter;
        if (!error.isEmpty())
            prompter.expect(Message::error(error.toStdString()));
        MainWindow window(folder, m_clock, &prompter);
        DateDialog date;
        // std::nullopt plays the dialog's Cancel button.
        date.answer = answered ? std::optional(Date{2011, 4, 20}) : std::nullopt;
        date.dontAskAgain = dontAskAgain;
        window.askSubmissionDate = date.function();
        QVERIFY(window.openDocument(5));
        // The box shows today's date on opening; the user may change it before printing.
        QCOMPARE(window.findChild<QLineEdit*>("MaskEdit1")->text(), QStringLiteral("14.04.2011"));
        // The header date set here is the one the date dialog is shown with.
        window.findChild<QLineEdit*>("MaskEdit1")->setText(headerDate);

        window.commands().action("ToolButton4")->trigger();
        QVERIFY2(prompter.ok(), prompter.report().c_str());
        QCOMPARE(date.shown.size(), std::size_t(asked ? 1 : 0));
        if (asked)
            QVERIFY(date.shown[0] == (Date{2011, 5, 2}));
        QCOMPARE(QString::fromStdString(registryText(folder, "MODDATE")), modDate);
        QCOMPARE(QString::fromStdString(setting(folder, "INPUT_DATE")), inputDateAfter);
        QCOMPARE(previews(window).size(), previewed ? 1 : 0);

        // Once the box has been ticked the date is no longer asked.
        if (inputDateAfter == QStringLiteral("0") && previewed) {
            window.commands().action("ToolButton4")->trigger();
            // The count is unchanged: the second preview did not ask again.
            QCOMPARE(date.shown.size(), std::size_t(asked ? 1 : 0));
            QCOMPARE(previews(window).size(), 2);
        }
    }

    void modifiedDocumentIsSavedFirstWithoutAsking()
    {
        ProgramFolder folder = folderWithDocument(3, {{"INPUT_DATE", "0"}});
        ScriptedPrompter prompter;  // no question: saving is not asked
        MainWindow window(folder, m_clock, &prompter);
        QVERIFY(window.openDocument(5));
        RowsModel* model = window.rowsGrid()->rowsModel();
        // Row 0, column 3 is changed from the first row's 10.00 to 98765; the TA31 check below
        // sums this column.
        QVERIFY(model->setData(model->index(0, 3), QStringLiteral("98765"), Qt::EditRole));
        window.findChild<QLineEdit*>("Edit13")->setText(QStringLiteral("7"));
        // Moves the current cell to row 2, column 5, so the checks can show that saving before the
        // preview keeps it there.
        window.rowsGrid()->setCurrentIndex(model->index(2, 5));
        QVERIFY(window.marks().modified);

        window.commands().action("ToolButton4")->trigger();
        QVERIFY2(prompter.ok(), prompter.report().c_str());
        QVERIFY(!window.marks().modified);
        // After the silent save the ToolButton3 action is disabled, as nothing is left modified.
        QVERIFY(!window.commands().action("ToolButton3")->isEnabled());
        // The "7" typed into Edit13 was saved as DOCNP.
        QCOMPARE(registryText(folder, "DOCNP"), std::string("7"));
        Database db(m_clock);
        auto card = *DbfCursor::open(db, folder.dataFolder(), "Card.dbf");
        QVERIFY(card.locate("DOCID", 5LL));
        // TA31 at scale 2 is the column's sum: the edited first row 98765.00 gives 9876500, and
        // the untouched second and third rows, 20.00 and 30.00, give 2000 and 3000.
        QCOMPARE(card.scaled("TA31", 2), 9876500LL + 2000 + 3000);
        // The pages show what was saved, and the user still stands where they stood.
        QCOMPARE(previews(window).size(), 1);
        QVERIFY(previews(window).first()->findNext(QStringLiteral("98765")));
        QCOMPARE(window.rowsGrid()->currentIndex().row(), 2);
        QCOMPARE(window.rowsGrid()->currentIndex().column(), 5);
    }

    // A save that is refused ends every printing command with the save's own message: no
    // date is asked, nothing is shown or written, and the changes stay unsaved.
    void refusedSaveStopsEveryCommand()
    {
        ProgramFolder folder = folderWithDocument(3, {{"EXT_FUNC", "1"}});
        ScriptedPrompter prompter;
        MainWindow window(folder, m_clock, &prompter);
        QuestionsAnswered asked(window, outFolder() / "form.rtf");
        QVERIFY(window.openDocument(5));
        // "12x" is not a valid number, so every save attempt is refused with the message expected
        // below.
        window.findChild<QLineEdit*>("Edit16")->setText(QStringLiteral("12x"));

        for (const char* command : {"ToolButton4", "ToolButton8", "ToolButton20", "ToolButton13"}) {
            // Expected anew on each pass: each command tries the save again and reports it again.
            prompter.expect(Message::error("'12x' не є правильним числом (поле \"Сума под. боргу\")."));
            window.commands().action(command)->trigger();
            QVERIFY2(prompter.ok(), (command + std::string(": ") + prompter.report()).c_str());
            // The document stays open and still modified after each refusal.
            QVERIFY2(window.marks().open() && window.marks().modified, command);
        }
        QVERIFY(asked.date.shown.empty());
        QVERIFY(!asked.printAsked);
        QVERIFY(previews(window).isEmpty());
        QVERIFY(fs::is_empty(outFolder()));
        QCOMPARE(registryText(folder, "MODDATE"), std::string("01.04.2011"));
        QCOMPARE(setting(folder, "INPUT_DATE"), std::string("(absent)"));
        QCOMPARE(asked.modals, 0);
    }

    void wordExportWritesTheChosenFile()
    {
        ProgramFolder folder = folderWithDocument(3, {{"EXT_FUNC", "1"}});
        ScriptedPrompter prompter;
        MainWindow window(folder, m_clock, &prompter);
        DateDialog date;
        window.askSubmissionDate = date.function();
        QVERIFY(window.openDocument(5));
        RowsModel* model = window.rowsGrid()->rowsModel();
        QVERIFY(model->setData(model->index(0, 3), QStringLiteral("250"), Qt::EditRole));

        // A cancelled file dialog stops before anything: nothing saved, no date asked.
        window.chooseWordFile = [] { return std::optional<QString>(); };
        window.commands().action("MSWord1")->trigger();
        QVERIFY(prompter.ok());
        QVERIFY(window.marks().modified);
        QVERIFY(date.shown.empty());

        // A file that does not exist yet may be named.
        const fs::path file = outFolder() / "Форма 1ДФ.rtf";
        window.chooseWordFile = [&file] { return std::optional(QString::fromStdString(file.string())); };
        // The message shows the path with native separators.
        prompter.expect(
            Message::information("Експорт завершено. Дані знаходяться в файлі " +
                                 QDir::toNativeSeparators(QString::fromStdString(file.string())).toStdString()));
        window.commands().action("ToolButton13")->trigger();
        QVERIFY2(prompter.ok(), prompter.report().c_str());
        QCOMPARE(date.shown.size(), std::size_t(1));
        QVERIFY(!window.marks().modified);
        // The saved MODDATE is the DateDialog's default answer, 20.04.2011.
        QCOMPARE(registryText(folder, "MODDATE"), std::string("20.04.2011"));
        const std::string rtf = readFile(file);
        // rfind with position 0 tests only the start, so the file must begin with the RTF header;
        // on failure its first 40 bytes are shown.
        QVERIFY2(rtf.rfind("{\\rtf1", 0) == 0, rtf.substr(0, 40).c_str());
        // The edited value 250 reaches the exported file, so the save came before the export.
        QVERIFY(rtf.find("250") != std::string::npos);
    }

    void designerOpensOnTheLoadedLayout()
    {
        // INPUT_DATE=0 keeps the date dialog away, so the only modal window is the designer.
        ProgramFolder folder = folderWithDocument(3, {{"EXT_FUNC", "1"}, {"INPUT_DATE", "0"}});
        // The layout is read straight from disk, so the designer's band count can be compared with
        // it.
        auto shipped = layout_file::read(folder.reportTemplate());
        QVERIFY(shipped.ok());
        ScriptedPrompter prompter;
        MainWindow window(folder, m_clock, &prompter);
        QVERIFY(window.openDocument(5));
        bool shown = false;
        // Runs when a LayoutDesigner shows modally. The handler checks that the designer has the
        // loaded layout and the window as its parent, then rejects it so that trigger() returns.
        test::onModal<LayoutDesigner>([&](LayoutDesigner* designer) {
            shown = true;
            QCOMPARE(designer->layout().bands.size(), shipped->bands.size());
            QVERIFY(designer->parentWidget() == &window);
            designer->reject();
        });
        window.commands().action("N10")->trigger();
        QVERIFY(shown);
        QVERIFY2(prompter.ok(), prompter.report().c_str());
        // The print cursor is still open after the designer is closed.
        QVERIFY(window.printRows().active());
    }

    // The print cursor shares the rows table with the editor; a document closed without
    // its changes must not come back with them through the table the cursor still held.
    void closingTheDocumentLetsGoOfThePrintCursor()
    {
        ProgramFolder folder = folderWithDocument(3, {{"INPUT_DATE", "0"}});
        ScriptedPrompter prompter;
        MainWindow window(folder, m_clock, &prompter);
        QVERIFY(window.openDocument(5));
        // The preview leaves the print cursor open on the rows table.
        window.commands().action("ToolButton4")->trigger();
        QVERIFY(window.printRows().active());

        RowsModel* model = window.rowsGrid()->rowsModel();
        QVERIFY(model->setData(model->index(0, 3), QStringLiteral("555"), Qt::EditRole));
        // Answering No discards the edit, so saveDocument returns false and closes the document.
        prompter.expect(test::saveQuestion(), Button::No);
        QVERIFY(!window.saveDocument(true, true));
        QVERIFY2(prompter.ok(), prompter.report().c_str());
        // Closing the document also closed the print cursor.
        QVERIFY(!window.printRows().active());

        QVERIFY(window.openDocument(5));
        window.rows().first();
        // The first row still holds 10.00, the value stored before the edit, not the discarded
        // 555.
        QCOMPARE(window.rows().scaled("S_NAR", 2), 1000LL);
    }
};

}  // namespace zvit

QTEST_MAIN(zvit::PrintFlowTest)
#include "PrintFlowTest.moc"
