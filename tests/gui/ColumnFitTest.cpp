/*
 * Checks that every grid of the program shows its column titles and values whole. It fills a fresh
 * program folder with the widest values each column can hold, opens each window and measures it
 * with verifyWhole. List windows that open modally go through verifyListWindow, which uses
 * test::onModal to check the window and then close it. main starts the offscreen platform on a
 * configured 1366 by 768 screen at 96 dpi, with the Ukrainian locale as default, before the
 * application exists. init and cleanup give each test its own folder and fail a test if the shared
 * prompter saw an unexpected message.
 */
#include "DocumentFolder.h"
#include "OrgModal.h"
#include "app/MainWindow.h"
#include "common/ScriptedPrompter.h"
#include "documents/ListWindow.h"
#include "documents/VersionsWindow.h"
#include "editing/CheckResultsWindow.h"
#include "editing/RowsFooter.h"
#include "editing/RowsGrid.h"
#include "editing/RowsModel.h"
#include "org/OrganisationCardDialog.h"
#include "store/Archive.h"
#include "support/TempDir.h"

#include <QHeaderView>
#include <QScrollBar>
#include <QStyle>
#include <QTableView>
#include <QToolButton>
#include <QTreeView>
#include <QTreeWidget>
#include <QtTest>

#include <fstream>
#include <functional>
#include <memory>

namespace zvit {

namespace {

// The same name is written to the persons table and then compared with what the grids show.
const QString kLongName = QStringLiteral("Костенко-Приходько Тетяна Олександрівна");

// Fails unless every title of the view shows whole on at most two lines of its title row,
// and every value the model gives shows whole in its cell, measured as Qt draws them: the
// item delegate's margins, a table's grid line, the header's margins, the real fonts.
void verifyWhole(QAbstractItemView* view, QHeaderView* titles)
{
    const QAbstractItemModel* model = view->model();
    const QFontMetrics cells = view->fontMetrics();
    const QFontMetrics titleFont = titles->fontMetrics();
    // The item delegate leaves the focus-frame margin plus one pixel on each side; a margin of 3
    // gives 2 × (3 + 1) = 8 px.
    const int cellMargins = 2 * (view->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, view) + 1);
    const auto* table = qobject_cast<const QTableView*>(view);
    // When a table draws its grid, the grid line takes one pixel of the cell's width.
    const int gridLine = table && table->showGrid() ? 1 : 0;
    const int titleMargin = view->style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, titles);
    QVERIFY(model->columnCount() > 0);
    for (int column = 0; column < model->columnCount(); ++column) {
        const int width = titles->sectionSize(column);
        const QString title = model->headerData(column, Qt::Horizontal).toString();
        // The header's margin is taken off both sides of the section before any title text is
        // measured.
        const int room = width - 2 * titleMargin;
        // Word wrap never breaks inside a word, so each word must fit the section on its own.
        for (const QString& word : title.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
            QVERIFY2(titleFont.horizontalAdvance(word) <= room,
                     qPrintable(QStringLiteral("title \"%1\": \"%2\" cut in %3 px").arg(title, word).arg(width)));
        }
        // The rectangle is 50 lines tall so that the bounding box is never clipped and reports the
        // full wrapped height.
        const QRect wrapped = titleFont.boundingRect(QRect(0, 0, room, 50 * titleFont.lineSpacing()),
                                                     int(Qt::AlignCenter) | int(Qt::TextWordWrap), title);
        // One pixel of tolerance allows for rounding in the font's line spacing.
        QVERIFY2(wrapped.height() <= 2 * titleFont.lineSpacing() + 1,
                 qPrintable(QStringLiteral("title \"%1\" takes more than two lines").arg(title)));
        QVERIFY2(titles->height() - 2 * titleMargin >= wrapped.height(),
                 qPrintable(QStringLiteral("title \"%1\" taller than the title row").arg(title)));
        for (int row = 0; row < model->rowCount(); ++row) {
            const QString text = model->index(row, column).data().toString();
            // A value has the column width minus the delegate margins and the grid line.
            QVERIFY2(cells.horizontalAdvance(text) <= width - cellMargins - gridLine,
                     qPrintable(QStringLiteral("\"%1\" cut in column \"%2\" of %3 px").arg(text, title).arg(width)));
        }
    }
}

// A list window shows every column without scrolling sideways, its tree no wider than the
// longest label needs.
void verifyWindowFits(ListWindow* list)
{
    // Lets pending layout and resize events run, so the scroll bar and widths measured below are
    // final.
    QApplication::processEvents();
    // A maximum of 0 means the grid never scrolls sideways.
    QCOMPARE(list->grid()->horizontalScrollBar()->maximum(), 0);
    QTreeWidget* tree = list->periodTree();
    if (tree->isVisible()) {
        // sizeHintForColumn is called through QAbstractItemView, where it is public; QTreeView
        // declares it protected.
        const QAbstractItemView* view = tree;
        // The labels' width plus the frame on both sides. The tree may be 4 px narrower or 12 px
        // wider: a hint of 150 with a 1 px frame gives 152, so 148 to 164 px is accepted.
        const int labels = view->sizeHintForColumn(0) + 2 * tree->frameWidth();
        QVERIFY2(tree->width() >= labels - 4 && tree->width() <= labels + 12,
                 qPrintable(QStringLiteral("tree %1 px for labels of %2 px").arg(tree->width()).arg(labels)));
    }
}

// The list window that open() shows modally, checked by verifyWhole, verifyWindowFits and
// `more`, then closed.
void verifyListWindow(const std::function<void()>& open, const std::function<void(ListWindow*)>& more = {})
{
    bool checked = false;
    // The handler is registered first because open() blocks in the modal window, and the handler
    // is what runs while that window is open.
    test::onModal<ListWindow>([&](ListWindow* list) {
        if (more)
            more(list);
        verifyWhole(list->grid(), list->grid()->horizontalHeader());
        verifyWindowFits(list);
        // A failed QVERIFY inside the handler returns only from the lambda, so success has to be
        // carried out in `checked`.
        checked = !QTest::currentTestFailed();
        // Rejecting the window ends its modal loop, so open() returns.
        list->reject();
    });
    open();
    // Also fails if no ListWindow was ever shown.
    QVERIFY(checked);
}

}  // namespace

// Every grid of the program, offscreen on a 1366 by 768 screen, holding the widest values its
// columns can take: full dates, ten-digit tax numbers, amounts as wide as their fields, codes
// of three digits, long names. Every title and value must show whole in the grid's own font.
class ColumnFitTest : public QObject {
    Q_OBJECT

    FixedClock m_clock{DateTime{Date{2011, 12, 20}, 9, 0, 0}};
    std::unique_ptr<test::TempDir> m_dir;
    std::unique_ptr<ProgramFolder> m_folder;
    ScriptedPrompter m_prompter;

    // The organisation, its inspection, two persons, and document 1 of the fourth quarter of
    // 2011: a row with the widest values, a second of the 1,553,598.79 accrued in all.
    void fillFolder()
    {
        Database db(m_clock);
        const fs::path data = m_folder->dataFolder();
        {
            auto inspections = *DbfCursor::open(db, data, "HBTaxInsp.dbf");
            inspections.append();
            // Codes and numbers at their widest field lengths.
            inspections.setInteger("CODE", 9999999);
            inspections.setText("NUM", "9999999");
            inspections.setText("C_STI", "9999999999");
            inspections.setText("NAME", "ДПІ у Шевченківському районі м. Києва");
            QVERIFY(inspections.post());
        }
        {
            auto persons = *DbfCursor::open(db, data, "PhysPersons.dbf");
            const std::pair<const char*, QString> people[] = {{"9999999999", kLongName},
                                                              {"2712304567", QStringLiteral("Мороз Олег")}};
            for (const auto& [tin, name] : people) {
                persons.append();
                // The widest ten-digit code is given to both persons.
                persons.setInteger("CODE", 9999999999LL);
                persons.setText("NUM", tin);
                persons.setText("NAME", name.toStdString());
                persons.setText("BIRTHDATE", "28.12.1965");
                persons.setInteger("SHARED", 1);
                QVERIFY(persons.post());
            }
        }
        {
            auto card = *DbfCursor::open(db, data, "Card.dbf");
            card.append();
            card.setInteger("DOCID", 1);
            card.setInteger("DOCNP", 99);
            card.setInteger("PERIOD", 4);
            card.setInteger("CARDYEAR", 2011);
            card.setText("PERDATE", "01.12.2011");
            card.setDate("CRTDATE", Date{2011, 12, 28});
            card.setDate("MODDATE", Date{2011, 12, 28});
            card.setText("COMMENT", "Форма 1ДФ (уточнення порції)");
            card.setText("STATUS", "Уточнюючий");
            card.setText("N3", "X");
            QVERIFY(card.post());
        }
        // The rows are stored as document 1's rows file through the callback.
        test::storeDocumentRows(*m_folder, db, m_clock, 1, [](DbfCursor& rows) {
            auto row = [&rows](long long np, const char* tin, long long nar, long long dox, long long taxn) {
                rows.append();
                rows.setInteger("CARDID", 1);
                rows.setInteger("NP", np);
                rows.setInteger("PERIOD", 4);
                rows.setInteger("RIK", 2011);
                rows.setText("TIN", tin);
                // setScaled with 2 decimals: 1553598'00 is 1,553,598.00 and the second row's 79 is
                // 0.79, which together make the footer's 1,553,598.79.
                rows.setScaled("S_NAR", nar, 2);
                rows.setScaled("S_DOX", dox, 2);
                rows.setScaled("S_TAXN", taxn, 2);
                rows.setScaled("S_TAXP", taxn, 2);
                rows.setInteger("OZN_DOX", 999);
                rows.setInteger("OZN_PILG", 99);
                rows.setInteger("OZNAKA", 1);
                rows.setDate("D_PRIYN", Date{2011, 12, 28});
                rows.setDate("D_ZVILN", Date{2011, 12, 31});
                (void)rows.post();
            };
            // The first row holds the widest values: an income of 999,999,999,999.99 and a
            // negative tax so that the sign is measured too.
            row(99999, "9999999999", 1553598'00, 999999999999'99, -99999999999'99);
            row(2, "2712304567", 79, 0, 0);
        });
    }

private slots:
    void init()
    {
        // Each test gets a new directory and folder, so edits made in one test do not reach the
        // next.
        m_dir = std::make_unique<test::TempDir>();
        m_folder = std::make_unique<ProgramFolder>(test::layOutProgramFolder(m_dir->path() / "prog"));
        fillFolder();
    }

    void cleanup()
    {
        // The prompter is shared by all the tests, so this fails the current test if a message
        // appeared that no test expected.
        QVERIFY2(m_prompter.ok(), m_prompter.report().c_str());
        m_folder.reset();
        m_dir.reset();
    }

    void rowsGridShowsEveryTitleAndValueAndTheFooterWhole()
    {
        MainWindow window(*m_folder, m_clock, &m_prompter);
        // The window is shown so that widths and headers get real geometry before anything is
        // measured.
        window.show();
        QVERIFY(window.openDocument(1));
        QApplication::processEvents();
        RowsGrid* grid = window.rowsGrid();
        RowsModel* model = grid->rowsModel();
        QCOMPARE(model->index(0, RowsModel::PERSNAME).data().toString(), kLongName);
        QCOMPARE(model->index(0, RowsModel::D_PRIYN).data().toString(), QStringLiteral("28.12.2011"));
        verifyWhole(grid, grid->horizontalHeader());

        // The footer: the sum of 1,553,598.79 whole, grouped, under its column.
        RowsFooter* footer = grid->footer();
        const QString sum = footer->text(RowsModel::S_NAR);
        // The Ukrainian locale groups digits with no-break spaces and uses a decimal comma.
        QCOMPARE(sum, QStringLiteral("1\u00A0553\u00A0598,79"));
        for (int column :
             {int(RowsModel::S_NAR), int(RowsModel::S_DOX), int(RowsModel::S_TAXN), int(RowsModel::S_TAXP)}) {
            const QString text = footer->text(column);
            // The footer keeps two pixels on the left, four on the right and its cell line.
            QVERIFY2(footer->fontMetrics().horizontalAdvance(text) <= grid->columnWidth(column) - 7,
                     qPrintable(QStringLiteral("footer \"%1\" cut").arg(text)));
        }
        // The grid fits the laptop's screen beside nothing else: no sideways scrolling.
        QCOMPARE(grid->horizontalScrollBar()->maximum(), 0);
    }

    void documentRegistryShowsEveryColumnWhole()
    {
        MainWindow window(*m_folder, m_clock, &m_prompter);
        verifyListWindow([&window] { window.showRegistry(); });
    }

    void personsRegistryShowsEveryColumnWhole()
    {
        MainWindow window(*m_folder, m_clock, &m_prompter);
        verifyListWindow([&window] { window.showPersonsRegistry(); },
                         [](ListWindow* list) { QCOMPARE(list->model()->index(0, 3).data().toString(), kLongName); });
    }

    void inspectionChooserShowsEveryColumnWhole()
    {
        Database db(m_clock);
        auto org = *DbfCursor::open(db, m_folder->dataFolder(), "Org.dbf");
        org.append();
        DbfCursor inspections;
        // The dialog edits the appended Org record; chooseInspection opens its chooser as a modal
        // ListWindow.
        OrganisationCardDialog card(db, m_folder->dataFolder(), org, inspections, m_prompter);
        verifyListWindow([&card] { card.chooseInspection(); });
        // Cancelling drops the appended Org record.
        org.cancel();
    }

    void referenceBookShowsEveryColumnWhole()
    {
        MainWindow window(*m_folder, m_clock, &m_prompter);
        ListWindow list(m_prompter, &window);
        QVERIFY(list.openOwnDataSet(window.database(), m_folder->dataFolder(), "HBDohod.dbf"));
        // The list is bound to the dataset it opened itself before any column is added.
        list.bindDataSet(&list.ownDataSet());
        list.addColumn(QStringLiteral("Код"), "NUM");
        list.addColumn(QStringLiteral("Найменування"), "NAME");
        list.show();
        verifyWhole(list.grid(), list.grid()->horizontalHeader());
    }

    void errorListShowsEveryColumnWhole()
    {
        // The longest texts of the check, on rows of five-digit numbers.
        using Kind = CheckEntry::Kind;
        // The longest messages of the check, on rows numbered up to 99999.
        CheckResultsWindow window({{Kind::Error, "Дата прийняття не повинна бути більшою за дату кінця звітного періоду.",
                                    "99999"},
                                   {Kind::Remark, "Ознака доходу (999) не відповідає ознаці пільг (99).", "99998"},
                                   {Kind::Error, "рядок 99999 дублює рядок 99998", "99999"}},
                                  {});
        window.show();
        QApplication::processEvents();
        QCOMPARE(window.list()->model()->rowCount(), 3);
        verifyWhole(window.list(), window.list()->header());
        QCOMPARE(window.list()->horizontalScrollBar()->maximum(), 0);
    }

    void versionsWindowShowsEveryColumnWhole()
    {
        // Two more saves keep two versions beside the current rows file.
        Database db(m_clock);
        // Two more saves on top of the rows stored in fillFolder, so the versions window lists
        // three entries.
        for (int save = 0; save < 2; ++save)
            test::storeDocumentRows(*m_folder, db, m_clock, 1, [](DbfCursor&) {});
        Settings settings(m_folder->settingsFile());
        RowsFiles files(m_folder->dataFolder(), settings, m_clock, m_prompter);
        VersionsWindow window(Archive(files.archivePath(), m_clock), m_prompter);
        // Lists the versions of document 1.
        window.list(1);
        window.show();
        QApplication::processEvents();
        QCOMPARE(window.versionList()->topLevelItemCount(), 3);
        verifyWhole(window.versionList(), window.versionList()->header());
        QCOMPARE(window.versionList()->horizontalScrollBar()->maximum(), 0);
    }
};

}  // namespace zvit

// The screen of the desktop the windows are made for, and the program's locale.
int main(int argc, char** argv)
{
    // The temporary directory lives until main returns, so the screen file stays there while the
    // application runs.
    const QTemporaryDir scratch;
    const QString config = scratch.path() + QStringLiteral("/screen.json");
    std::ofstream(config.toStdString())
        << R"({"screens": [{"name": "laptop", "x": 0, "y": 0, "width": 1366, "height": 768,)"
        << R"( "logicalDpi": 96, "logicalBaseDpi": 96, "dpr": 1}]})";
    // The platform plugin reads this variable when QApplication is constructed, so it must be set
    // first; main is written out instead of QTEST_MAIN for this reason.
    qputenv("QT_QPA_PLATFORM", "offscreen:configfile=" + config.toLocal8Bit());
    QApplication app(argc, argv);
    // Set as the default, so numbers and dates in the grids are formatted the Ukrainian way.
    QLocale::setDefault(QLocale(QLocale::Ukrainian, QLocale::Ukraine));
    zvit::ColumnFitTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "ColumnFitTest.moc"
