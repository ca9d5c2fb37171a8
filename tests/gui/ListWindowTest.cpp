/*
 * Exercises ListWindow, the list dialog used as a persons registry, a document registry and an
 * income-sign chooser, against copies of the shipped DBF tables in a temporary directory.
 * openTable copies a table, appends test records through a DbfCursor and keeps that cursor.
 * configure then builds the window the way each use does, binds it to the cursor and shows it with
 * focus in the grid. Tests drive the grid with keys and mouse and check that the cursor position,
 * the model's rows and the grid's current index stay in step. Card and document handlers are
 * replaced with counters, and a ScriptedPrompter answers every question, checked in cleanup.
 */
#include "documents/ListWindow.h"
#include "common/Clock.h"
#include "common/ScriptedPrompter.h"
#include "editing/GridSearch.h"
#include "editing/GridSearchPopup.h"
#include "store/Database.h"
#include "store/DbfCursor.h"
#include "support/TempDir.h"

#include <QAction>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QToolBar>
#include <QTreeWidget>
#include <QtTest>

#include <memory>

namespace zvit {

namespace {

// openTable writes these names into NAME in this order, so at most four persons can be appended.
// Row 2 starts with a lower-case letter: a case-insensitive search for "КОВ" must stop on it
// before "Коваль Семен" in row 3.
const char* const persons[] = {"Андрієнко Іван", "Бондар Петро", "коваленко Ольга", "Коваль Семен"};

// The commands that need a current record, and those that never do.
const QStringList recordCommands = {
    "ToolButton2",   "ToolButton3", "ToolButton5", "ToolButton8", "ToolButton_Del", "ToolButton_Dup", "ToolButton10",
    "MI_ViewAction", "P_dup",       "MI_DelAct",   "N1"};
// The enabling test expects these add, import and new-document commands to be enabled even when
// the bound table has no records.
const QStringList alwaysEnabled = {"ToolButton1", "ToolButton4", "ToolButton7", "ToolButton_New"};

// A press followed by a double click, as the window system delivers them (QTest's own
// double click gives an item view no press to pair it with).
void doubleClick(QWidget* widget, QPoint at)
{
    QTest::mousePress(widget, Qt::LeftButton, {}, at);
    // The double-click event is built by hand with the local point and its global mapping, and
    // with the left button as both the triggering button and the held buttons.
    QMouseEvent twice(QEvent::MouseButtonDblClick, at, widget->mapToGlobal(at), Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
    QApplication::sendEvent(widget, &twice);
    QTest::mouseRelease(widget, Qt::LeftButton, {}, at);
}

// Each character goes out as a KeyPress with key code 0 and only its text, and with no release.
// sendEvent delivers it at once to the given widget, whatever has focus.
void typeText(QWidget* widget, const QString& text)
{
    for (QChar c : text) {
        QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
        QApplication::sendEvent(widget, &press);
    }
}

}  // namespace

class ListWindowTest : public QObject {
    Q_OBJECT
    enum class Use { PersonsRegistry, DocumentRegistry, IncomeChooser };

    // A fixed time, so the database sees the same clock on every run.
    FixedClock m_clock{DateTime{Date{2024, 3, 1}, 9, 0, 0}};
    std::unique_ptr<test::TempDir> m_dir;
    std::unique_ptr<Database> m_database;
    std::unique_ptr<DbfCursor> m_cursor;
    // Held by value and replaced with a fresh one in init, so one test's unmet expectations cannot
    // carry into the next.
    ScriptedPrompter m_prompter;
    std::unique_ptr<ListWindow> m_form;

    // A copy of a shipped table; persons get `count` records, SHARED 1 on every other one
    // from the first; the registry gets `count` documents; income signs stay as shipped.
    void openTable(const char* fileName, int count)
    {
        // The shipped file is copied into the temporary directory, so the records appended below
        // never touch the shipped copy.
        fs::copy_file(fs::path(ZVIT_SHARE_DIR) / "DB" / fileName, *m_dir / fileName);
        auto cursor = DbfCursor::open(*m_database, m_dir->path(), fileName);
        QVERIFY(cursor);
        for (int i = 0; i < count; ++i) {
            cursor->append();
            // Compared as std::string because fileName is a const char*. A pointer comparison
            // would not match a name passed as a literal.
            if (std::string(fileName) == ListWindow::personsTable) {
                cursor->setText("NAME", persons[i]);
                cursor->setInteger("CODE", i + 1);
                // With i % 2, records 0 and 2 get SHARED 1 and records 1 and 3 get 0. sharedToggle
                // picks row 1 because it starts unmarked.
                cursor->setInteger("SHARED", i % 2 == 0 ? 1 : 0);
            } else {
                cursor->setInteger("DOCID", i + 1);
                cursor->setInteger("CARDYEAR", 2024);
                // PERIOD cycles through 1 to 4 as records are added.
                cursor->setInteger("PERIOD", i % 4 + 1);
            }
            QVERIFY(cursor->post());
        }
        // Rewound so the window opens on the first record.
        cursor->first();
        // The opened cursor is moved into the member, so it lives as long as the window bound to
        // it.
        m_cursor = std::make_unique<DbfCursor>(std::move(*cursor));
    }

    // Configures the window the way its uses do, and shows it.
    void configure(Use use)
    {
        m_form = std::make_unique<ListWindow>(m_prompter);
        ListWindow& form = *m_form;
        switch (use) {
        case Use::PersonsRegistry: {
            form.recordToolBar()->show();
            form.okCancelPanel()->hide();
            form.setWindowTitle(QStringLiteral("Реєстр співробітників"));
            form.bindDataSet(m_cursor.get());
            const int shared = m_cursor->field("SHARED");
            // Column 0 is computed: a record shows as marked when its SHARED integer is non-zero.
            // The field index is looked up once and captured by value.
            form.addColumn(QStringLiteral("Дод."), "SHARED2", 30, true,
                           [shared](const RecordView& r) { return r.integer(shared) != 0; });
            form.addColumn(QStringLiteral("Таб.№"), "Code", 50);
            form.addColumn(QStringLiteral("IHH"), "Num", 80);
            form.addColumn(QStringLiteral("Прізвище,ім'я,по батькові"), "Name", 330);
            break;
        }
        case Use::DocumentRegistry:
            form.documentToolBar()->show();
            form.setTreeVisible(true);
            form.attachPopupMenu();
            form.okCancelPanel()->hide();
            form.bindDataSet(m_cursor.get());
            form.addColumn(QStringLiteral("Рік"), "CARDYEAR", 40);
            form.addColumn(QStringLiteral("Кв."), "PERIOD", 37);
            break;
        case Use::IncomeChooser:
            // The chooser drops both grid reactions and keeps the OK/Cancel panel. In enabling,
            // Enter in the chooser accepts the dialog instead of running a handler.
            form.removeCellClickReaction();
            form.removeDoubleClickReaction();
            form.bindDataSet(m_cursor.get());
            form.addColumn(QStringLiteral("Код"), "NUM", 50);
            form.addColumn(QStringLiteral("Назва"), "NAME", 300);
            break;
        }
        // Modality is set as exec() would set it, but the test does not block in a nested event
        // loop.
        form.setWindowModality(Qt::ApplicationModal);  // as exec() shows it
        form.show();
        QVERIFY(QTest::qWaitForWindowActive(&form));
        // Focus is put in the grid so that key clicks sent to it are handled as a user's keys.
        form.grid()->setFocus();
    }

    QAction* action(const QString& name) const
    {
        // Commands are looked up by object name. A missing one is logged by name, so a renamed
        // command shows in the test output.
        QAction* a = m_form->action(name);
        if (a == nullptr)
            qWarning("no action %s", qPrintable(name));
        return a;
    }

    QPoint cellCentre(int row, int column) const
    {
        // The centre is in viewport coordinates, which is where mouse events for the grid must be
        // sent.
        return m_form->grid()->visualRect(m_form->model()->index(row, column)).center();
    }

private slots:
    void init()
    {
        m_prompter = ScriptedPrompter();
        m_dir = std::make_unique<test::TempDir>();
        m_database = std::make_unique<Database>(m_clock);
    }

    void cleanup()
    {
        // Torn down in order of dependence: the window is bound to the cursor, the cursor belongs
        // to the database, and the table file lives in the directory. Last, the prompter must have
        // used every expected message, and report() says which one did not match.
        m_form.reset();
        m_cursor.reset();
        m_database.reset();
        m_dir.reset();
        QVERIFY2(m_prompter.ok(), m_prompter.report().c_str());
    }

    void layout_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("hint");
        QTest::newRow("add") << "ToolButton1" << QStringLiteral("Додати запис");
        QTest::newRow("delete") << "ToolButton2" << QStringLiteral("Видалити запис");
        QTest::newRow("edit") << "ToolButton3" << QStringLiteral("Редагувати запис");
        QTest::newRow("old versions") << "ToolButton4" << QStringLiteral("Імпорт реєстру з попередніх версій програми");
        QTest::newRow("export") << "ToolButton5" << QStringLiteral("Експорт співробітників в файл");
        QTest::newRow("other systems") << "ToolButton7" << QStringLiteral("Імпорт з інших систем звітності");
        QTest::newRow("new document") << "ToolButton_New" << QStringLiteral("Створити документ");
        QTest::newRow("open document") << "ToolButton8" << QStringLiteral("Відкрити документ");
        QTest::newRow("delete document") << "ToolButton_Del" << QStringLiteral("Видалити поточний документ");
        QTest::newRow("copy document") << "ToolButton_Dup" << QStringLiteral("Створити копію поточного документа");
        QTest::newRow("properties") << "ToolButton10" << QStringLiteral("Властивості");
    }

    // Runs once per command row and checks the window's state before any configuration. Both tool
    // bars and the period tree are hidden, the OK/Cancel panel is shown with OK as the default
    // button, there are no columns, the grid is read-only, the command's tooltip is set, and the
    // search settings are in place.
    void layout()
    {
        QFETCH(QString, name);
        QFETCH(QString, hint);
        ListWindow form(m_prompter);
        QCOMPARE(form.objectName(), QStringLiteral("THBForm"));
        QCOMPARE(form.windowTitle(), QStringLiteral("Довідник"));
        QCOMPARE(form.size(), QSize(571, 350));
        QVERIFY(form.recordToolBar()->isHidden());
        QVERIFY(form.documentToolBar()->isHidden());
        QVERIFY(form.periodTree()->isHidden());
        QVERIFY(!form.okCancelPanel()->isHidden());
        auto* ok = form.findChild<QPushButton*>(QStringLiteral("Button1"));
        QVERIFY(ok && ok->isDefault());
        QCOMPARE(ok->text(), QStringLiteral("ОК"));
        QCOMPARE(form.model()->columnCount(), 0);
        QVERIFY(form.grid()->editTriggers() == QAbstractItemView::NoEditTriggers);
        QAction* a = form.action(name);
        QVERIFY(a);
        QCOMPARE(a->toolTip(), hint);
        QCOMPARE(form.search()->hotKey(), int(Qt::Key_F7));
        QVERIFY(form.search()->caseInsensitive());
        QCOMPARE(form.search()->title(), QStringLiteral("Пошук"));
        QVERIFY(form.search()->showColumnTitle());
        QCOMPARE(form.search()->displayMode(), GridSearch::UnderColumn);
        QVERIFY(form.search()->customSearch());
    }

    void enabling_data()
    {
        QTest::addColumn<Use>("use");
        QTest::addColumn<int>("records");
        // editRuns is 1 when the table has records: Enter opens the card or the document once and
        // a double click opens it again, so the counters reach 2. On an empty table neither key
        // nor click runs anything.
        QTest::addColumn<int>("editRuns");   // by Enter and by double click, each
        QTest::addColumn<bool>("accepted");  // Enter reached the OK button
        QTest::newRow("empty persons registry") << Use::PersonsRegistry << 0 << 0 << false;
        QTest::newRow("persons registry") << Use::PersonsRegistry << 2 << 1 << false;
        QTest::newRow("empty document registry") << Use::DocumentRegistry << 0 << 0 << false;
        QTest::newRow("document registry") << Use::DocumentRegistry << 2 << 1 << false;
        // records -1 means no rows are appended: std::max makes the count 0 and the shipped income
        // table keeps its own records. No double click follows, because Enter has already closed
        // the chooser.
        QTest::newRow("income-sign chooser") << Use::IncomeChooser << -1 << 0 << true;
    }

    void enabling()
    {
        QFETCH(Use, use);
        QFETCH(int, records);
        QFETCH(int, editRuns);
        QFETCH(bool, accepted);
        openTable(use == Use::PersonsRegistry    ? ListWindow::personsTable
                  : use == Use::DocumentRegistry ? ListWindow::registryTable
                                                 : "HBDohod.dbf",
                  std::max(records, 0));
        configure(use);
        int cards = 0;
        int opened = 0;
        // This handler checks that the window puts the cursor into Edit before handing it over.
        m_form->handlers().personCard = [&cards](DbfCursor& ds) {
            QCOMPARE(ds.state(), DbfCursor::State::Edit);
            ++cards;
        };
        m_form->handlers().openDocument = [&opened] { ++opened; };

        // Whether the table has records decides the expected enabled state of every record
        // command.
        const bool filled = m_cursor->recordCount() > 0;
        for (const QString& name : recordCommands)
            QVERIFY2(action(name)->isEnabled() == filled, qPrintable(name));
        for (const QString& name : alwaysEnabled)
            QVERIFY2(action(name)->isEnabled(), qPrintable(name));

        QTest::keyClick(m_form->grid(), Qt::Key_Return);
        QCOMPARE(cards + opened, editRuns);
        QCOMPARE(m_form->result() == QDialog::Accepted, accepted);
        if (!accepted) {
            // With records, the double click lands on row 0, column 1. Without them, it lands on
            // the empty viewport at (5,5) and must run nothing.
            const QPoint at = filled ? cellCentre(0, 1) : QPoint(5, 5);
            doubleClick(m_form->grid()->viewport(), at);
            QCOMPARE(cards + opened, 2 * editRuns);
        }
    }

    void cardCommands_data()
    {
        QTest::addColumn<QString>("command");
        QTest::addColumn<bool>("cardPosts");
        QTest::addColumn<int>("records");
        QTest::addColumn<QString>("currentName");
        // Adding with a posting card makes a fifth row. Cancelling leaves four rows, and the
        // cursor returns to row 2, "коваленко Ольга". Editing renames row 2 only when the card
        // posts.
        QTest::newRow("add, card saves") << "ToolButton1" << true << 5 << QStringLiteral("Нова Особа");
        QTest::newRow("add, card cancelled") << "ToolButton1" << false << 4 << QStringLiteral("коваленко Ольга");
        QTest::newRow("edit, card saves") << "ToolButton3" << true << 4 << QStringLiteral("Нова Особа");
        QTest::newRow("edit, card cancelled") << "ToolButton3" << false << 4 << QStringLiteral("коваленко Ольга");
    }

    void cardCommands()
    {
        QFETCH(QString, command);
        QFETCH(bool, cardPosts);
        QFETCH(int, records);
        QFETCH(QString, currentName);
        openTable(ListWindow::personsTable, 4);
        configure(Use::PersonsRegistry);
        // Setting the grid's current index moves the cursor too, which the position check
        // confirms.
        m_form->grid()->setCurrentIndex(m_form->model()->index(2, 1));
        QCOMPARE(m_cursor->position(), 2);
        // Add must hand the card a cursor in Insert and edit a cursor in Edit.
        const auto expectedState = command == "ToolButton1" ? DbfCursor::State::Insert : DbfCursor::State::Edit;
        bool called = false;
        m_form->handlers().personCard = [&](DbfCursor& ds) {
            called = true;
            QCOMPARE(ds.state(), expectedState);
            ds.setText("NAME", "Нова Особа");
            // Without a post the card returns with the edit still pending. The window must then
            // end that state itself, and the next checks expect Browse in both cases.
            if (cardPosts)
                QVERIFY(ds.post());
        };
        action(command)->trigger();
        QVERIFY(called);
        QCOMPARE(m_cursor->state(), DbfCursor::State::Browse);
        QCOMPARE(m_form->model()->rowCount(), records);
        QCOMPARE(QString::fromStdString(m_cursor->text("NAME")), currentName);
        const int row = m_form->grid()->currentIndex().row();
        QCOMPARE(row, m_cursor->position());
        // Column 3 is the name column added by configure, so the model row and the cursor agree on
        // both the record and its text.
        QCOMPARE(m_form->model()->index(row, 3).data().toString(), currentName);
    }

    void insertKey_data()
    {
        QTest::addColumn<bool>("toolBarShown");
        QTest::addColumn<bool>("addButtonShown");
        QTest::addColumn<int>("added");
        QTest::newRow("add button offered") << true << true << 1;
        QTest::newRow("tool bar hidden") << false << true << 0;
        QTest::newRow("add button hidden") << true << false << 0;
    }

    // Insert adds a blank record only when both the record tool bar and its add button are
    // visible, here in the chooser over the shipped income table. Hiding either one makes the key
    // do nothing.
    void insertKey()
    {
        QFETCH(bool, toolBarShown);
        QFETCH(bool, addButtonShown);
        QFETCH(int, added);
        openTable("HBDohod.dbf", 0);
        const int before = m_cursor->recordCount();
        QVERIFY(before > 0);
        configure(Use::IncomeChooser);
        m_form->recordToolBar()->setVisible(toolBarShown);
        action("ToolButton1")->setVisible(addButtonShown);
        QTest::keyClick(m_form->grid(), Qt::Key_Insert);
        // The record count grows while the cursor is back in Browse, so the blank record has been
        // posted and not left in Insert.
        QCOMPARE(m_cursor->recordCount(), before + added);
        QCOMPARE(m_form->model()->rowCount(), before + added);
        QCOMPARE(m_cursor->state(), DbfCursor::State::Browse);
        if (added) {
            // The blank record is the current one, at the end.
            QCOMPARE(m_cursor->position(), before);
            QCOMPARE(m_form->grid()->currentIndex().row(), before);
            QVERIFY(m_cursor->isNull("NUM"));
        }
    }

    void sharedToggle_data()
    {
        QTest::addColumn<int>("column");
        QTest::addColumn<bool>("reactionRemoved");
        QTest::addColumn<int>("clicks");
        QTest::addColumn<int>("shared");
        // Clicking column 0 toggles SHARED on row 1: once gives 0 to 1, twice returns it to 0. A
        // click in column 3, or a click after the reaction is removed, leaves it at 0.
        QTest::newRow("click on the first column") << 0 << false << 1 << 1;
        QTest::newRow("clicked twice") << 0 << false << 2 << 0;
        QTest::newRow("click on another column") << 3 << false << 1 << 0;
        QTest::newRow("reaction removed") << 0 << true << 1 << 0;
    }

    void sharedToggle()
    {
        QFETCH(int, column);
        QFETCH(bool, reactionRemoved);
        QFETCH(int, clicks);
        QFETCH(int, shared);
        openTable(ListWindow::personsTable, 4);
        configure(Use::PersonsRegistry);
        if (reactionRemoved)
            m_form->removeCellClickReaction();
        constexpr int row = 1;  // SHARED 0 to begin with
        const QModelIndex name = m_form->model()->index(row, 3);
        // Before any click, an unmarked person's name is drawn in the grey (180, 180, 180).
        QCOMPARE(name.data(Qt::ForegroundRole).value<QBrush>().color(), QColor(180, 180, 180));
        for (int i = 0; i < clicks; ++i)
            QTest::mouseClick(m_form->grid()->viewport(), Qt::LeftButton, {}, cellCentre(row, column));

        // Any click also makes the clicked row the cursor's current record, whether or not it
        // toggled anything.
        QCOMPARE(m_cursor->position(), row);
        QCOMPARE(m_cursor->integer("SHARED"), shared);
        QCOMPARE(m_form->model()->index(row, 0).data(Qt::CheckStateRole).value<Qt::CheckState>(),
                 shared ? Qt::Checked : Qt::Unchecked);
        // The foreground and dimmed roles carry a value only while the person is unmarked, so
        // marking clears the grey.
        QCOMPARE(name.data(Qt::ForegroundRole).isValid(), shared == 0);
        QCOMPARE(name.data(DbfTableModel::DimmedRole).toBool(), shared == 0);
        // The clicked row is selected: grey instead of the highlight for an unmarked person.
        const QRect cell = m_form->grid()->visualRect(m_form->model()->index(row, 2));  // never the clicked cell
        const QImage drawn = m_form->grid()->viewport()->grab().toImage();
        const QColor highlight = m_form->grid()->palette().color(QPalette::Active, QPalette::Highlight);
        // The pixel is sampled 4 px inside the right edge of the column 2 cell, at its vertical
        // centre, away from the clicked columns 0 and 3.
        QCOMPARE(drawn.pixelColor(cell.right() - 4, cell.center().y()), shared ? highlight : QColor(180, 180, 180));

        // Written to the file at once: a program of its own reads it back.
        Database other(m_clock);
        // A second Database opens the file from disk, so the toggle must already be posted and
        // written out, not only held in the window's cursor.
        auto reader = DbfCursor::open(other, m_dir->path(), ListWindow::personsTable);
        QVERIFY(reader);
        QVERIFY(reader->moveToPosition(row));
        QCOMPARE(reader->integer("SHARED"), shared);
    }

    void deleteQuestion_data()
    {
        QTest::addColumn<Button>("answer");
        QTest::addColumn<int>("records");
        QTest::addColumn<QString>("currentName");
        QTest::newRow("No keeps the record") << Button::No << 4 << QStringLiteral("Бондар Петро");
        QTest::newRow("Yes deletes it") << Button::Yes << 3 << QStringLiteral("коваленко Ольга");
    }

    void deleteQuestion()
    {
        QFETCH(Button, answer);
        QFETCH(int, records);
        QFETCH(QString, currentName);
        openTable(ListWindow::personsTable, 4);
        configure(Use::PersonsRegistry);
        m_form->grid()->setCurrentIndex(m_form->model()->index(1, 2));
        // The question is a warning with No as the default button. The test fails unless delete
        // asks exactly this.
        m_prompter.expect(Message{"Видалення запису",
                                  "Поточний запис буде видалено.\n\nПродовжити ?",
                                  Icon::Warning,
                                  {Button::Yes, Button::No},
                                  Button::No},
                          answer);
        action("ToolButton2")->trigger();
        QCOMPARE(m_cursor->recordCount(), records);
        QCOMPARE(m_form->model()->rowCount(), records);
        QCOMPARE(QString::fromStdString(m_cursor->text("NAME")), currentName);
        QCOMPARE(m_form->grid()->currentIndex().row(), 1);
        // Row 1 stays current either way: after No it still shows "Бондар Петро", after Yes the
        // following record moves up into row 1.
        QCOMPARE(m_form->model()->index(1, 3).data().toString(), currentName);
    }

    void typingSearches_data()
    {
        QTest::addColumn<int>("endKey");
        QTest::addColumn<int>("row");
        QTest::newRow("Esc returns to the start") << int(Qt::Key_Escape) << 0;
        QTest::newRow("Enter keeps the record found") << int(Qt::Key_Return) << 2;
    }

    void typingSearches()
    {
        QFETCH(int, endKey);
        QFETCH(int, row);
        openTable(ListWindow::personsTable, 4);
        configure(Use::PersonsRegistry);
        QTableView* grid = m_form->grid();
        // Starting in column 3 makes the search run on the name column, whose title appears in the
        // popup caption.
        grid->setCurrentIndex(m_form->model()->index(0, 3));
        QTRY_VERIFY(grid->hasFocus());

        // The first letter typed on the grid opens the popup and becomes the start of its text.
        // The next letters go to the popup's edit, giving "КОВ".
        typeText(grid, QStringLiteral("К"));
        GridSearchPopup* popup = m_form->findChild<GridSearchPopup*>();
        QVERIFY(popup);
        QVERIFY(QTest::qWaitForWindowActive(popup));
        QCOMPARE(popup->captionLabel()->text(), QStringLiteral("Прізвище,ім'я,по батькові:  "));
        // Under the column, at the grid's bottom edge.
        const QRect cell = grid->visualRect(grid->currentIndex());
        QCOMPARE(popup->x(), grid->viewport()->mapToGlobal(cell.topLeft()).x());
        // The popup's left edge matches the current cell's left edge on screen, and its top sits
        // at the grid's bottom edge.
        QCOMPARE(popup->y(), grid->mapToGlobal(QPoint(0, grid->height())).y());

        typeText(popup->edit(), QStringLiteral("ОВ"));
        QCOMPARE(popup->edit()->text(), QStringLiteral("КОВ"));
        // Each keystroke moves the cursor, the grid's current row and the model's indicator row to
        // the first case-insensitive match: row 2, not "Коваль Семен" in row 3.
        QCOMPARE(m_cursor->position(), 2);
        QCOMPARE(grid->currentIndex().row(), 2);
        QCOMPARE(m_form->model()->indicatorRow(), 2);

        // QPointer turns null once the popup is destroyed. QTRY_VERIFY keeps processing events
        // until then, so the check holds even if the deletion waits for the event loop.
        QPointer<GridSearchPopup> watched = popup;
        QTest::keyClick(popup->edit(), Qt::Key(endKey));
        QTRY_VERIFY(watched.isNull());
        // Esc puts the cursor back on row 0, where typing began, while Enter keeps row 2. Either
        // way focus returns to the grid and no position stays remembered.
        QCOMPARE(m_cursor->position(), row);
        QCOMPARE(grid->currentIndex().row(), row);
        QTRY_VERIFY(grid->hasFocus());
        QVERIFY(!GridSearch::positionRemembered());
    }

    void chooserReturnsTheChosenRecord()
    {
        // A chooser over the window's own data set, pointed at a reference table.
        fs::copy_file(fs::path(ZVIT_SHARE_DIR) / "DB" / "HBDohod.dbf", *m_dir / "HBDohod.dbf");
        ListWindow form(m_prompter);
        // openOwnDataSet opens the table for the window itself, and binding to ownDataSet() makes
        // the grid show it, with no cursor from openTable.
        QVERIFY(form.openOwnDataSet(*m_database, m_dir->path(), "HBDohod.dbf"));
        form.bindDataSet(&form.ownDataSet());
        form.removeCellClickReaction();
        form.removeDoubleClickReaction();
        form.addColumn(QStringLiteral("Код"), "NUM", 50);
        form.addColumn(QStringLiteral("Назва"), "NAME", 300);
        form.show();
        QVERIFY(QTest::qWaitForWindowActive(&form));
        const QPoint at = form.grid()->visualRect(form.model()->index(2, 1)).center();
        // A click on row 2, column 1 makes that record current. Clicking OK then closes the dialog
        // as accepted with the data set still on row 2.
        QTest::mouseClick(form.grid()->viewport(), Qt::LeftButton, {}, at);
        QTest::mouseClick(form.findChild<QPushButton*>(QStringLiteral("Button1")), Qt::LeftButton);
        QCOMPARE(form.result(), int(QDialog::Accepted));
        QCOMPARE(form.ownDataSet().position(), 2);
        // NUM read from the data set as an integer must match the text the model shows in column 0
        // of the same row.
        QCOMPARE(QString::number(form.ownDataSet().integer("NUM")), form.model()->index(2, 0).data().toString());
    }
};

}  // namespace zvit

QTEST_MAIN(zvit::ListWindowTest)
#include "ListWindowTest.moc"
