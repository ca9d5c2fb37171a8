#include "DocumentFolder.h"
#include "OrgModal.h"
#include "app/MainWindow.h"
#include "app/QuitDialog.h"
#include "common/ScriptedPrompter.h"
#include "documents/ListWindow.h"
#include "editing/GridSearch.h"
#include "editing/RowDeletion.h"
#include "editing/RowFillDialog.h"
#include "editing/RowsGrid.h"
#include "editing/RowsModel.h"
#include "support/TempDir.h"
#include "widgets/SortMarkHeader.h"

#include <QAction>
#include <QHeaderView>
#include <QImage>
#include <QLineEdit>
#include <QPushButton>
#include <QtTest>

#include <algorithm>
#include <functional>
#include <memory>
#include <set>
#include <vector>

namespace zvit {

namespace {

constexpr int kRows = 10;

QPoint cellCentre(RowsGrid* grid, int row)
{
    return grid->visualRect(grid->rowsModel()->index(row, RowsModel::S_NAR)).center();
}

void clickRow(RowsGrid* grid, int row, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, modifiers, cellCentre(grid, row));
}

// The bulk entry of an accrued income of 5, OK; the number of rows it says it filled.
void fillAccruedIncome(MainWindow& window)
{
    test::onModal<RowFillDialog>([](RowFillDialog* dialog) {
        test::typeText(dialog->findChild<QLineEdit*>("Edit2"), QStringLiteral("5"));
        dialog->findChild<QPushButton*>("Button1")->click();
    });
    window.commands().action("ToolButton18")->trigger();
}

}  // namespace

// The rows' selection as the user makes it in the rows grid: it belongs to one document,
// holds only what the user or a command selected, shows exactly what a bulk command takes,
// and the row count follows every command that adds or removes rows.
class RowSelectionTest : public QObject {
    Q_OBJECT

    std::unique_ptr<test::TempDir> m_dir;
    FixedClock m_clock{DateTime{Date{2011, 4, 14}, 9, 0, 0}};

    // Documents 5 and 6 of the first quarter of 2011, ten rows each.
    ProgramFolder folderWithDocuments()
    {
        m_dir = std::make_unique<test::TempDir>();
        ProgramFolder folder = test::layOutProgramFolder(m_dir->path() / "prog");
        Database db(m_clock);
        test::appendRecord(db, folder, "Org.dbf", {{"EDRPOU", "12345678"}, {"SHORTNAME", "ТОВ Весна"}});
        for (int docId : {5, 6}) {
            test::appendRecord(db, folder, "Card.dbf",
                               {{"DOCID", docId}, {"DOCNP", docId - 4}, {"PERIOD", 1}, {"CARDYEAR", 2011},
                                {"IS_DEL", "0"}, {"N5", "X"}});
            test::storeNumberedRows(folder, db, m_clock, docId, kRows, 1000);
        }
        return folder;
    }

    static std::vector<long long> accrued(MainWindow& window)
    {
        std::vector<long long> values;
        DbfCursor& rows = window.rows();
        for (int position = 0; position < rows.recordCount(); ++position)
            values.push_back(rows.recordAt(position).scaled(rows.field("S_NAR"), 2));
        return values;
    }

    static QString rowCountBox(MainWindow& window) { return window.findChild<QLineEdit*>("Edit1")->text(); }

private slots:
    void closingADocumentLetsGoOfItsSelectionMarksAndSearch_data()
    {
        // How the first document goes before the second one opens.
        QTest::addColumn<QString>("path");
        QTest::newRow("Закрити") << "close";
        QTest::newRow("another document") << "another";
        QTest::newRow("quitting") << "quit";
        QTest::newRow("import of version 1.x refused") << "version one";
    }
    void closingADocumentLetsGoOfItsSelectionMarksAndSearch()
    {
        QFETCH(QString, path);
        ProgramFolder folder = folderWithDocuments();
        ScriptedPrompter prompter;
        MainWindow window(folder, m_clock, &prompter);
        window.askQuit = [] { return QuitChoice{true, false, false}; };
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QVERIFY(window.openDocument(5));
        RowsGrid* grid = window.rowsGrid();

        // Sorted by the income, rows 5 and 8 selected, a search under way.
        QTest::mouseClick(grid->titleRow()->viewport(), Qt::LeftButton, Qt::NoModifier,
                          QPoint(grid->titleRow()->sectionViewportPosition(RowsModel::S_NAR) + 4,
                                 grid->titleRow()->height() / 2));
        QCOMPARE(grid->titleRow()->mark(RowsModel::S_NAR), SortMark::Down);
        clickRow(grid, 4, Qt::ControlModifier);
        clickRow(grid, 7, Qt::ControlModifier);
        QCOMPARE(grid->selectedPositions(), (std::vector<int>{4, 7}));
        window.commands().action("N1")->trigger();
        QVERIFY(window.rowsSearch()->popup() != nullptr);
        window.setModified(false);

        if (path == "close") {
            test::onModal<ListWindow>([](ListWindow* registry) { registry->reject(); });
            window.findChild<QPushButton*>("Button1")->click();
        } else if (path == "another") {
            // What the registry does before it opens the document chosen in it.
            QVERIFY(!window.saveDocument(true, true));
        } else if (path == "quit") {
            QVERIFY(window.close());
        } else {
            prompter.expect(Message::question("Підтвердження",
                                              "Перед імпортом даних з програми версії 1.х всі поточні дані буде "
                                              "видалено.\n Ви дійсно бажаєте провести імпорт даних?",
                                              {Button::Yes, Button::No}, Button::No),
                            Button::No);
            window.importVersion1File();
        }
        QVERIFY(!window.marks().open());
        QTRY_COMPARE(window.rowsSearch()->popup(), nullptr);
        QVERIFY(!GridSearch::positionRemembered());

        window.show();
        QVERIFY(window.openDocument(6));
        QVERIFY(grid->selectedPositions().empty());
        QCOMPARE(grid->titleRow()->mark(RowsModel::S_NAR), SortMark::None);
        // The next click on the column sorts it ascending again.
        QCOMPARE(accrued(window).front(), 1000LL);
        // The bulk entry touches the current row only.
        prompter.expect(Message::information("Заповнено записів: 1"));
        fillAccruedIncome(window);
        QVERIFY2(prompter.ok(), prompter.report().c_str());
    }

    void aPlainClickOrAMoveSelectsNothing()
    {
        ProgramFolder folder = folderWithDocuments();
        ScriptedPrompter prompter;
        MainWindow window(folder, m_clock, &prompter);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QVERIFY(window.openDocument(5));
        RowsGrid* grid = window.rowsGrid();

        clickRow(grid, 6);
        QCOMPARE(grid->currentRow(), 6);
        QVERIFY(grid->selectedPositions().empty());
        QTest::keyClick(grid, Qt::Key_End, Qt::ControlModifier);
        QCOMPARE(grid->currentRow(), kRows - 1);
        QVERIFY(grid->selectedPositions().empty());
        prompter.expect(Message::information("Заповнено записів: 1"));
        fillAccruedIncome(window);
        std::vector<long long> expected;
        for (int i = 1; i <= kRows; ++i)
            expected.push_back(i == kRows ? 500 : i * 1000);
        QCOMPARE(accrued(window), expected);

        // Ctrl+clicks select; moving along the row keeps them; a move to another row or a
        // plain click empties the selection.
        clickRow(grid, 1, Qt::ControlModifier);
        clickRow(grid, 3, Qt::ControlModifier);
        QCOMPARE(grid->selectedPositions(), (std::vector<int>{1, 3}));
        QTest::keyClick(grid, Qt::Key_Right);
        QCOMPARE(grid->selectedPositions(), (std::vector<int>{1, 3}));
        QTest::keyClick(grid, Qt::Key_Down, Qt::ControlModifier);
        QCOMPARE(grid->selectedPositions(), (std::vector<int>{1, 3}));
        // What shows highlighted is the selection and the current row, nothing else.
        QCOMPARE(grid->currentRow(), 4);
        const QImage shown = grid->viewport()->grab().toImage();
        const QColor highlight = grid->palette().color(QPalette::Active, QPalette::Highlight);
        std::set<int> highlighted;
        for (int row = 0; row < kRows; ++row) {
            const QRect cell = grid->visualRect(grid->rowsModel()->index(row, RowsModel::S_NAR));
            // Where the cell shows, the grid may have scrolled sideways.
            if (shown.pixelColor(std::max(cell.left(), 0) + 2, cell.top() + 2) == highlight)
                highlighted.insert(row);
        }
        QCOMPARE(highlighted, (std::set<int>{1, 3, 4}));

        clickRow(grid, 5);
        QVERIFY(grid->selectedPositions().empty());
        clickRow(grid, 2, Qt::ControlModifier);
        QTest::keyClick(grid, Qt::Key_Up);
        QVERIFY(grid->selectedPositions().empty());
        QVERIFY2(prompter.ok(), prompter.report().c_str());
    }

    void theRowCountFollowsTheRowsAndIsSavedFromThem()
    {
        ProgramFolder folder = folderWithDocuments();
        ScriptedPrompter prompter;
        MainWindow window(folder, m_clock, &prompter);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QVERIFY(window.openDocument(5));
        RowsGrid* grid = window.rowsGrid();
        QCOMPARE(rowCountBox(window), QStringLiteral("10"));

        // "Вилучити" on rows 2 and 5 with the cursor on row 7.
        clickRow(grid, 6);
        clickRow(grid, 1, Qt::ControlModifier);
        clickRow(grid, 4, Qt::ControlModifier);
        grid->selectionModel()->setCurrentIndex(grid->rowsModel()->index(6, RowsModel::S_NAR),
                                                QItemSelectionModel::NoUpdate);
        prompter.expect(deleteRowsQuestion(), Button::Yes);
        window.commands().action("N26")->trigger();
        QCOMPARE(window.rows().recordCount(), 7);
        QCOMPARE(rowCountBox(window), QStringLiteral("7"));

        // Ctrl+Delete on the current row.
        clickRow(grid, 0);
        QTest::keyClick(grid, Qt::Key_Delete, Qt::ControlModifier);
        QCOMPARE(window.rows().recordCount(), 6);
        QCOMPARE(rowCountBox(window), QStringLiteral("6"));

        // The save counts the rows, whatever the box says.
        window.findChild<QLineEdit*>("Edit1")->setText(QStringLiteral("30"));
        window.commands().action("ToolButton3")->trigger();
        QVERIFY(!window.marks().modified);
        Database db(m_clock);
        auto card = *DbfCursor::open(db, folder.dataFolder(), "Card.dbf");
        QVERIFY(card.locate("DOCID", 5LL));
        QCOMPARE(card.integer("KK"), 6LL);
        QVERIFY2(prompter.ok(), prompter.report().c_str());
    }
};

}  // namespace zvit

QTEST_MAIN(zvit::RowSelectionTest)
#include "RowSelectionTest.moc"
