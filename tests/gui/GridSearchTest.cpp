/*
 * Tests the incremental search attached to a QTableView over a DbfTableModel and DbfCursor. A
 * popup, opened by a hot key or by a character typed in the grid, takes text and moves both the
 * cursor and the current row to the first match. Esc returns to the start row; Enter and focus
 * loss keep the row found. init builds a five-record table shown as five stored columns plus one
 * calculated column. cleanup tears it down in reverse and checks that GridSearch's static
 * remembered position was cleared. Other tests cover key filtering per column type and locale,
 * popup layout and placement, a custom search callback, rebinding to another grid, and lazy
 * reading of 100,000 records.
 */
#include "editing/GridSearch.h"
#include "common/Clock.h"
#include "common/CodePage.h"
#include "documents/DbfTableModel.h"
#include "editing/GridSearchPopup.h"
#include "store/Database.h"
#include "store/DbfCursor.h"
#include "store/DbfHeader.h"
#include "store/DbfTable.h"
#include "support/TempDir.h"

#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QTableView>
#include <QtTest>

#include <fstream>
#include <memory>

namespace zvit {

namespace {

// Column indices follow the order of the addColumn calls in init. CalculatedColumn is INITIAL,
// which has no field in the table.
enum Column { NameColumn, CodeColumn, AmountColumn, BornColumn, FlagColumn, CalculatedColumn };

// One record of the test table. amount is text written with setText into the two-decimal AMOUNT
// field.
struct Person {
    const char* name;
    int code;
    const char* amount;
    Date born;
    bool flag;
};

// Rows 0..4; searches start on row 1.
const Person people[] = {
    {"Андрієнко", 1, "1.50", {1980, 1, 2}, true},   {"Бондар", 2, "20.00", {1975, 5, 6}, false},
    {"коваленко", 3, "300.25", {1990, 7, 8}, true}, {"Коваль", 4, "4000.00", {1985, 9, 10}, false},
    {"Шевченко", 5, "5.05", {1970, 11, 12}, true},
};
// Every search starts on this row, and Esc must bring the cursor back here. Matches are searched
// from the top, so a match on row 0 is still found.
constexpr int startRow = 1;

// Sends text as typed, one character at a time (QTest's own typing is Latin-1 only).
void typeText(QWidget* widget, const QString& text)
{
    // A press and a release carry each character as event text with key code 0. This is the form
    // in which the popup's edit receives Cyrillic characters.
    for (QChar c : text) {
        QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
        QApplication::sendEvent(widget, &press);
        QKeyEvent release(QEvent::KeyRelease, 0, Qt::NoModifier, QString(c));
        QApplication::sendEvent(widget, &release);
    }
}

}  // namespace

// Each test gets a freshly built table and grid from init. cleanup checks that no search left its
// remembered start position behind.
class GridSearchTest : public QObject {
    Q_OBJECT
    enum class Ending { Escape, Enter, FocusLoss };

    FixedClock m_clock{DateTime{Date{2024, 3, 1}, 9, 0, 0}};
    std::unique_ptr<test::TempDir> m_dir;
    // The cursor, the database and the directory must outlive the grid whose model reads them,
    // which is why cleanup resets m_grid first.
    std::unique_ptr<Database> m_database;
    std::unique_ptr<DbfCursor> m_cursor;
    std::unique_ptr<QTableView> m_grid;
    // Both are children of m_grid and are destroyed with it. They dangle once m_grid is reset or
    // replaced.
    DbfTableModel* m_model = nullptr;
    GridSearch* m_search = nullptr;

    // Replacing m_grid destroys the previous grid together with its model and search. The
    // GridSearch is a child of the grid and also hooks it through setGrid.
    void showGrid(DbfCursor& cursor)
    {
        m_grid = std::make_unique<QTableView>();
        m_model = new DbfTableModel(m_grid.get());
        m_model->setCursor(&cursor);
        m_grid->setModel(m_model);
        m_grid->setGeometry(50, 50, 600, 220);
        m_search = new GridSearch(m_grid.get());
        m_search->setGrid(m_grid.get());
    }

    // Moves the cursor and the view's current index to the same place. Focus arrives
    // asynchronously with window activation, so QTRY_VERIFY waits for it.
    void startAt(int row, int column)
    {
        QVERIFY(m_cursor->moveToPosition(row));
        m_grid->setCurrentIndex(m_model->index(row, column));
        m_grid->activateWindow();
        m_grid->setFocus();
        QTRY_VERIFY(m_grid->hasFocus());
    }

    // F7 is the default hot key, so a test that changes the key cannot use this helper. Returns
    // nullptr when no popup appears or it never becomes the active window.
    GridSearchPopup* openWithHotKey()
    {
        QTest::keyClick(m_grid.get(), Qt::Key_F7);
        GridSearchPopup* popup = m_search->popup();
        if (popup != nullptr && !QTest::qWaitForWindowActive(popup))
            return nullptr;
        return popup;
    }

private slots:
    // Runs before every test: creates people.dbf, fills it from the people array and shows it in a
    // new grid.
    void init()
    {
        m_dir = std::make_unique<test::TempDir>();
        const fs::path file = *m_dir / "people.dbf";
        QVERIFY(DbfTable::create(file, {{"NAME", FieldKind::Character, 30},
                                        {"CODE", FieldKind::Numeric, 5},
                                        {"AMOUNT", FieldKind::Numeric, 10, 2},
                                        {"BORN", FieldKind::Date, 8},
                                        {"FLAG", FieldKind::Logical, 1}}));
        m_database = std::make_unique<Database>(m_clock);
        auto cursor = DbfCursor::open(*m_database, m_dir->path(), "people.dbf");
        QVERIFY(cursor);
        for (const Person& p : people) {
            cursor->append();
            cursor->setText("NAME", p.name);
            cursor->setInteger("CODE", p.code);
            cursor->setText("AMOUNT", p.amount);
            cursor->setDate("BORN", p.born);
            cursor->setBoolean("FLAG", p.flag);
            QVERIFY(cursor->post());
        }
        // The opened cursor is moved into the member that the grid's model will point at.
        m_cursor = std::make_unique<DbfCursor>(std::move(*cursor));

        showGrid(*m_cursor);
        m_model->addColumn(QStringLiteral("П.І.Б."), "NAME", 150);
        m_model->addColumn(QStringLiteral("Код"), "CODE", 50);
        m_model->addColumn(QStringLiteral("Сума"), "AMOUNT", 80);
        m_model->addColumn(QStringLiteral("Дата"), "BORN", 80);
        m_model->addColumn(QStringLiteral("Ознака"), "FLAG", 50);
        // INITIAL is not a field of the table. Its value is computed per record from the first
        // character of NAME, looked up by field index once.
        const int name = m_cursor->field("NAME");
        m_model->addColumn(QStringLiteral("Ініціал"), "INITIAL", 60, false,
                           [name](const RecordView& r) { return QString::fromStdString(r.text(name)).left(1); });
        // Applies each column's configured width to the view. The popup width in captionAndWidth
        // is measured against these widths.
        for (int c = 0; c < m_model->columnCount(); ++c)
            m_grid->setColumnWidth(c, m_model->column(c).width);
        m_grid->show();
        QVERIFY(QTest::qWaitForWindowActive(m_grid.get()));
    }

    void cleanup()
    {
        // keyFilter and other tests change the default locale, so the system locale is restored
        // before the next test.
        QLocale::setDefault(QLocale::system());
        m_grid.reset();
        m_cursor.reset();
        m_database.reset();
        m_dir.reset();
        QVERIFY2(!GridSearch::positionRemembered(), "a search left its position behind");
    }

    // -1 leaves the default F7, 0 turns the hot key off, and F3 replaces F7 so that F7 no longer
    // opens the popup.
    void hotKeyOpensThePopup_data()
    {
        QTest::addColumn<int>("hotKey");  // -1 keeps the default
        QTest::addColumn<int>("pressed");
        QTest::addColumn<bool>("opens");
        QTest::newRow("F7 by default") << -1 << int(Qt::Key_F7) << true;
        QTest::newRow("another key set") << int(Qt::Key_F3) << int(Qt::Key_F3) << true;
        QTest::newRow("F7 when another key is set") << int(Qt::Key_F3) << int(Qt::Key_F7) << false;
        QTest::newRow("no hot key") << 0 << int(Qt::Key_F7) << false;
    }

    void hotKeyOpensThePopup()
    {
        QFETCH(int, hotKey);
        QFETCH(int, pressed);
        QFETCH(bool, opens);
        if (hotKey >= 0)
            m_search->setHotKey(hotKey);
        startAt(startRow, NameColumn);
        QTest::keyClick(m_grid.get(), Qt::Key(pressed));
        QCOMPARE(m_search->popup() != nullptr, opens);
        // Opening the popup is what stores the start position, so the popup and the remembered
        // position appear together.
        QCOMPARE(GridSearch::positionRemembered(), opens);
        if (opens) {
            QVERIFY(m_search->popup()->isVisible());
            QVERIFY(m_search->popup()->edit()->text().isEmpty());
            QTRY_VERIFY(m_search->popup()->edit()->hasFocus());
            // Esc closes the popup. The close is deferred, hence the waiting check.
            QTest::keyClick(m_search->popup()->edit(), Qt::Key_Escape);
            QTRY_VERIFY(m_search->popup() == nullptr);
        }
    }

    // Case-insensitive, a lowercase к first matches row 2's lowercase name. With case kept, Ко
    // skips that name and lands on row 3, while ко finds it. The whole of row 3's name differs
    // from row 2's at its sixth letter. АНДРІЄ reaching row 0 shows і and є are folded too. Я
    // matches nothing and stays on startRow.
    void typingMovesToTheFirstMatch_data()
    {
        QTest::addColumn<bool>("caseInsensitive");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<int>("row");
        QTest::newRow("one letter, any case") << true << QStringLiteral("к") << 2;
        QTest::newRow("Ко, any case") << true << QStringLiteral("Ко") << 2;
        QTest::newRow("the whole name") << true << QStringLiteral("Коваль") << 3;
        QTest::newRow("і and є, any case") << true << QStringLiteral("АНДРІЄ") << 0;
        QTest::newRow("Ко, case kept") << false << QStringLiteral("Ко") << 3;
        QTest::newRow("ко, case kept") << false << QStringLiteral("ко") << 2;
        QTest::newRow("no match stays") << true << QStringLiteral("Я") << startRow;
    }

    void typingMovesToTheFirstMatch()
    {
        QFETCH(bool, caseInsensitive);
        QFETCH(QString, typed);
        QFETCH(int, row);
        m_search->setCaseInsensitive(caseInsensitive);
        startAt(startRow, NameColumn);
        GridSearchPopup* popup = openWithHotKey();
        QVERIFY(popup);
        typeText(popup->edit(), typed);
        QCOMPARE(popup->edit()->text(), typed);
        QCOMPARE(m_cursor->position(), row);
        QCOMPARE(m_grid->currentIndex().row(), row);
        // The search moves only the row; the column stays on NameColumn.
        QCOMPARE(m_grid->currentIndex().column(), int(NameColumn));

        // Deleting the text again goes to the first record.
        for (qsizetype i = 0; i < typed.size(); ++i)
            QTest::keyClick(popup->edit(), Qt::Key_Backspace);
        // Once the text is empty, the cursor goes to record 0, not back to startRow.
        QVERIFY(popup->edit()->text().isEmpty());
        QCOMPARE(m_cursor->position(), 0);
        QCOMPARE(m_grid->currentIndex().row(), 0);
        QTest::keyClick(popup->edit(), Qt::Key_Return);
        QTRY_VERIFY(m_search->popup() == nullptr);
    }

    void endingTheSearch_data()
    {
        QTest::addColumn<Ending>("ending");
        QTest::addColumn<int>("row");
        QTest::newRow("Esc returns to the start") << Ending::Escape << startRow;
        QTest::newRow("Enter keeps the record found") << Ending::Enter << 4;
        QTest::newRow("leaving the popup keeps it") << Ending::FocusLoss << 4;
    }

    void endingTheSearch()
    {
        QFETCH(Ending, ending);
        QFETCH(int, row);
        m_search->setCaseInsensitive(true);
        startAt(startRow, NameColumn);
        QPointer<GridSearchPopup> popup = openWithHotKey();
        QVERIFY(popup);
        // Case-insensitive, шев matches only row 4.
        typeText(popup->edit(), QStringLiteral("шев"));
        QCOMPARE(m_cursor->position(), 4);
        // The remembered value is the record number at startRow, taken from the cursor, not the
        // row index.
        QCOMPARE(GridSearch::rememberedPosition(), m_cursor->recNoAt(startRow));

        switch (ending) {
        case Ending::Escape:
            QTest::keyClick(popup->edit(), Qt::Key_Escape);
            break;
        case Ending::Enter:
            QTest::keyClick(popup->edit(), Qt::Key_Return);
            break;
        case Ending::FocusLoss:
            // Activating the grid window takes focus from the popup, which must then close and
            // keep row 4.
            m_grid->activateWindow();
            break;
        }
        QTRY_VERIFY(popup.isNull());
        QCOMPARE(m_cursor->position(), row);
        QCOMPARE(m_grid->currentIndex().row(), row);
        QVERIFY(!GridSearch::positionRemembered());
        // Focus returning to the grid is checked only when the popup was closed by a key.
        if (ending != Ending::FocusLoss)
            QTRY_VERIFY(m_grid->hasFocus());
    }

    // Under C the decimal separator is a point, under uk_UA a comma. Whole-number columns take
    // digits and a minus sign but no separator or letter. Amount columns take the locale's
    // separator, the point even under uk_UA, and E, but not a comma under C. The date column takes
    // a letter.
    void keyFilter_data()
    {
        QTest::addColumn<int>("column");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("accepted");
        QTest::addColumn<QString>("locale");  // the user's: its decimal separator counts
        const QString point = QStringLiteral("C");
        const QString comma = QStringLiteral("uk_UA");
        QTest::newRow("letter in a text column") << int(NameColumn) << QStringLiteral("ж") << true << point;
        QTest::newRow("letter in a whole-number column") << int(CodeColumn) << QStringLiteral("к") << false << point;
        QTest::newRow("Latin letter in a whole-number column")
            << int(CodeColumn) << QStringLiteral("e") << false << point;
        QTest::newRow("point in a whole-number column") << int(CodeColumn) << QStringLiteral(".") << false << point;
        QTest::newRow("comma in a whole-number column") << int(CodeColumn) << QStringLiteral(",") << false << comma;
        QTest::newRow("digit in a whole-number column") << int(CodeColumn) << QStringLiteral("7") << true << point;
        QTest::newRow("sign in a whole-number column") << int(CodeColumn) << QStringLiteral("-") << true << point;
        QTest::newRow("point in an amount column") << int(AmountColumn) << QStringLiteral(".") << true << point;
        QTest::newRow("comma where the point separates") << int(AmountColumn) << QStringLiteral(",") << false << point;
        QTest::newRow("comma where the comma separates") << int(AmountColumn) << QStringLiteral(",") << true << comma;
        QTest::newRow("point where the comma separates") << int(AmountColumn) << QStringLiteral(".") << true << comma;
        QTest::newRow("exponent in an amount column") << int(AmountColumn) << QStringLiteral("E") << true << point;
        QTest::newRow("letter in an amount column") << int(AmountColumn) << QStringLiteral("x") << false << point;
        QTest::newRow("letter in a date column") << int(BornColumn) << QStringLiteral("x") << true << point;
    }

    void keyFilter()
    {
        QFETCH(int, column);
        QFETCH(QString, typed);
        QFETCH(bool, accepted);
        QFETCH(QString, locale);
        QLocale::setDefault(QLocale(locale));
        startAt(startRow, column);
        GridSearchPopup* popup = openWithHotKey();
        QVERIFY(popup);
        // acceptsCharacter must agree with what the edit keeps after real typing. A rejected
        // character leaves the text empty and the cursor on startRow.
        QCOMPARE(popup->acceptsCharacter(typed.front()), accepted);
        typeText(popup->edit(), typed);
        QCOMPARE(popup->edit()->text(), accepted ? typed : QString());
        if (!accepted)
            QCOMPARE(m_cursor->position(), startRow);
        QTest::keyClick(popup->edit(), Qt::Key_Escape);
        QTRY_VERIFY(m_search->popup() == nullptr);
    }

    // Under the Ukrainian locale, 300,25 is read as 300.25 and matches row 2's amount.
    void aFractionIsTypedWithTheUsersSeparatorAndThePopupStaysOnTop()
    {
        QLocale::setDefault(QLocale(QLocale::Ukrainian, QLocale::Ukraine));
        startAt(startRow, AmountColumn);
        GridSearchPopup* popup = openWithHotKey();
        QVERIFY(popup);
        QVERIFY(popup->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
        typeText(popup->edit(), QStringLiteral("300,25"));
        QCOMPARE(popup->edit()->text(), QStringLiteral("300,25"));
        QCOMPARE(m_cursor->position(), 2);
        QCOMPARE(m_grid->currentIndex().row(), 2);
        QTest::keyClick(popup->edit(), Qt::Key_Return);
        QTRY_VERIFY(m_search->popup() == nullptr);
    }

    // searchFrom starts a search from a character typed in the grid. Text and number columns open
    // the popup with that character as the first text, and 4 finds CODE 4 on row 3. A letter in a
    // number column opens the popup with empty text. Date, yes/no and calculated columns, a
    // control character and an unfocused grid open nothing, and the cursor stays put.
    void autoSearch_data()
    {
        QTest::addColumn<int>("column");
        QTest::addColumn<QChar>("character");
        QTest::addColumn<bool>("focused");
        QTest::addColumn<bool>("opens");
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("row");
        QTest::newRow("text column") << int(NameColumn) << QChar(u'К') << true << true << QStringLiteral("К") << 2;
        QTest::newRow("number column") << int(CodeColumn) << QChar(u'4') << true << true << QStringLiteral("4") << 3;
        QTest::newRow("number column, a letter beeps")
            << int(CodeColumn) << QChar(u'к') << true << true << QString() << startRow;
        QTest::newRow("date column") << int(BornColumn) << QChar(u'1') << true << false << QString() << startRow;
        QTest::newRow("yes/no column") << int(FlagColumn) << QChar(u'T') << true << false << QString() << startRow;
        QTest::newRow("calculated column")
            << int(CalculatedColumn) << QChar(u'Ш') << true << false << QString() << startRow;
        QTest::newRow("control character") << int(NameColumn) << QChar(u'\t') << true << false << QString() << startRow;
        QTest::newRow("grid without focus")
            << int(NameColumn) << QChar(u'К') << false << false << QString() << startRow;
    }

    void autoSearch()
    {
        QFETCH(int, column);
        QFETCH(QChar, character);
        QFETCH(bool, focused);
        QFETCH(bool, opens);
        QFETCH(QString, text);
        QFETCH(int, row);
        m_search->setCaseInsensitive(true);
        startAt(startRow, column);
        if (!focused)
            m_grid->clearFocus();
        m_search->searchFrom(character);
        GridSearchPopup* popup = m_search->popup();
        QCOMPARE(popup != nullptr, opens);
        QCOMPARE(m_cursor->position(), row);
        if (popup) {
            QVERIFY(popup->isVisible());
            QCOMPARE(popup->edit()->text(), text);
            QCOMPARE(m_grid->currentIndex().row(), row);
            // The popup must be the active window before Return reaches its edit.
            QVERIFY(QTest::qWaitForWindowActive(popup));
            QTest::keyClick(popup->edit(), Qt::Key_Return);
            QTRY_VERIFY(m_search->popup() == nullptr);
        }
    }

    void captionAndWidth_data()
    {
        QTest::addColumn<bool>("caption");
        QTest::addColumn<int>("columnWidth");
        QTest::newRow("with the column title") << true << 150;
        QTest::newRow("without it") << false << 150;
        QTest::newRow("narrow column") << false << 20;
    }

    void captionAndWidth()
    {
        QFETCH(bool, caption);
        QFETCH(int, columnWidth);
        m_search->setShowColumnTitle(caption);
        m_grid->setColumnWidth(NameColumn, columnWidth);
        startAt(startRow, NameColumn);
        // Builds and shows the popup without any typing, so only its layout is measured.
        QVERIFY(m_search->preparePopup());
        GridSearchPopup* popup = m_search->popup();
        QVERIFY(popup);
        // The popup is the column width plus editLeft on each side, plus the caption panel when it
        // is shown. The total is never under 50, so a 20-pixel column can yield 50.
        int expected = columnWidth + 2 * GridSearchPopup::editLeft;
        if (caption) {
            QCOMPARE(popup->captionLabel()->text(), QStringLiteral("П.І.Б.:  "));
            QVERIFY(!popup->captionPanel()->isHidden());
            // The caption is the column title followed by a colon and two spaces. Its panel is 7
            // pixels wider than the label's size hint.
            QCOMPARE(popup->captionPanel()->width(), popup->captionLabel()->sizeHint().width() + 7);
            expected += popup->captionPanel()->width();
        } else {
            QVERIFY(popup->captionPanel()->isHidden());
        }
        QCOMPARE(popup->width(), std::max(expected, 50));
        QCOMPARE(popup->edit()->width(), popup->panel()->width() - 2 * GridSearchPopup::editLeft);
        // The edit is inset by editLeft on both sides of its panel, and the panel sits flush with
        // the popup's right edge.
        QCOMPARE(popup->panel()->x() + popup->panel()->width(), popup->width());
        popup->close();
        QTRY_VERIFY(m_search->popup() == nullptr);
    }

    // The screen is 800 by 600, and the 25 passed in acts as the popup height. y 300 fits, and x
    // -5 is clamped to 0. At y 590 the popup would end at 615, so it goes above the grid at 400 -
    // 25 = 375. 575 + 25 reaches exactly 600 and already counts as no room. With the grid top at
    // 20, 20 - 25 is off screen, so it goes to 600 - 25 = 575.
    void popupPosition_data()
    {
        QTest::addColumn<QPoint>("anchor");
        QTest::addColumn<int>("gridTop");
        QTest::addColumn<QPoint>("expected");
        QTest::newRow("fits under the anchor") << QPoint(10, 300) << 100 << QPoint(10, 300);
        QTest::newRow("left of the screen") << QPoint(-5, 300) << 100 << QPoint(0, 300);
        QTest::newRow("no room below: above the grid") << QPoint(10, 590) << 400 << QPoint(10, 375);
        QTest::newRow("just no room below") << QPoint(10, 575) << 400 << QPoint(10, 375);
        QTest::newRow("no room above either") << QPoint(10, 590) << 20 << QPoint(10, 575);
    }

    void popupPosition()
    {
        QFETCH(QPoint, anchor);
        QFETCH(int, gridTop);
        QFETCH(QPoint, expected);
        QCOMPARE(GridSearch::popupPosition(anchor, 25, gridTop, QRect(0, 0, 800, 600)), expected);
    }

    void displayModes_data()
    {
        QTest::addColumn<GridSearch::DisplayMode>("mode");
        QTest::newRow("under the grid") << GridSearch::UnderGrid;
        QTest::newRow("under the cell") << GridSearch::InPlace;
        QTest::newRow("under the column") << GridSearch::UnderColumn;
    }

    void displayModes()
    {
        QFETCH(GridSearch::DisplayMode, mode);
        m_search->setDisplayMode(mode);
        startAt(2, CodeColumn);
        const QRect cell = m_grid->visualRect(m_grid->currentIndex());
        // The cell's bottom is computed as top plus height, one pixel below QRect::bottom(), so
        // the popup starts just under the cell.
        const QPoint cellBottomLeft = m_grid->viewport()->mapToGlobal(QPoint(cell.left(), cell.top() + cell.height()));
        const QPoint gridBottomLeft = m_grid->mapToGlobal(QPoint(0, m_grid->height()));
        QPoint expected;
        switch (mode) {
        case GridSearch::UnderGrid:
            expected = gridBottomLeft;
            break;
        case GridSearch::InPlace:
            expected = cellBottomLeft;
            break;
        case GridSearch::UnderColumn:
            // UnderColumn takes the cell's x and the grid's bottom y.
            expected = QPoint(cellBottomLeft.x(), gridBottomLeft.y());
            break;
        }
        QVERIFY(m_search->preparePopup());
        QCOMPARE(m_search->popup()->pos(), expected);
        m_search->popup()->close();
        QTRY_VERIFY(m_search->popup() == nullptr);
    }

    // With a custom search, the handler receives the current column's field, or dataField when
    // set. The lowercase code is passed as given and still finds CODE 4 on row 3, and an unknown
    // dataField falls back to NAME. Except for INITIAL, which the table lacks, the cursor still
    // lands on the matching row. For INITIAL only the handler runs, and the cursor stays on
    // startRow.
    void customSearch_data()
    {
        QTest::addColumn<bool>("custom");
        QTest::addColumn<QString>("dataField");
        QTest::addColumn<int>("column");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("field");
        QTest::addColumn<int>("row");
        QTest::newRow("current column") << true << QString() << int(NameColumn) << QStringLiteral("Бо") << "NAME" << 1;
        QTest::newRow("data field instead of the column")
            << true << QStringLiteral("code") << int(NameColumn) << QStringLiteral("4") << "code" << 3;
        QTest::newRow("unknown data field")
            << true << QStringLiteral("NOSUCH") << int(NameColumn) << QStringLiteral("Ш") << "NAME" << 4;
        // The popup leaves a field the table does not store to the handler.
        QTest::newRow("calculated column")
            << true << QString() << int(CalculatedColumn) << QStringLiteral("Ш") << "INITIAL" << startRow;
        QTest::newRow("custom search off") << false << QString() << int(NameColumn) << QStringLiteral("Ш") << "" << 4;
    }

    void customSearch()
    {
        QFETCH(bool, custom);
        QFETCH(QString, dataField);
        QFETCH(int, column);
        QFETCH(QString, typed);
        QFETCH(QString, field);
        QFETCH(int, row);
        struct Call {
            std::string field;
            QString text;
            LocateOptions options;
            bool sameObjects;
        };
        std::vector<Call> calls;
        m_search->setCustomSearch(custom);
        m_search->setDataField(dataField);
        m_search->setOnCustomSearch([&](GridSearch& sender, GridSearchPopup& form, DbfCursor& dataSet,
                                        const std::string& f, const QString& text, const LocateOptions& options) {
            // True only when the handler receives this test's own GridSearch, its current popup
            // and the grid's cursor.
            const bool same = &sender == m_search && &form == m_search->popup() && &dataSet == m_cursor.get();
            calls.push_back({f, text, options, same});
        });
        startAt(startRow, column);
        GridSearchPopup* popup = openWithHotKey();
        QVERIFY(popup);
        typeText(popup->edit(), typed);
        QCOMPARE(m_cursor->position(), row);
        // One call per typed character, each with the text typed so far, a partial key and case
        // kept, since setCaseInsensitive is not called here.
        QCOMPARE(calls.size(), custom ? std::size_t(typed.size()) : 0u);
        for (std::size_t i = 0; i < calls.size(); ++i) {
            QCOMPARE(QString::fromStdString(calls[i].field), field);
            QCOMPARE(calls[i].text, typed.left(qsizetype(i) + 1));
            QVERIFY(calls[i].options.partialKey);
            QVERIFY(!calls[i].options.caseInsensitive);
            QVERIFY(calls[i].sameObjects);
        }
        QTest::keyClick(popup->edit(), Qt::Key_Return);
        QTRY_VERIFY(m_search->popup() == nullptr);
    }

    void hookFollowsTheGrid()
    {
        startAt(startRow, NameColumn);
        auto other = std::make_unique<QTableView>();
        other->setModel(m_model);
        other->setCurrentIndex(m_model->index(startRow, NameColumn));
        // Moves the key hook to the other grid, so F7 on the original grid opens nothing. The
        // popup is then created as a child of the new grid.
        m_search->setGrid(other.get());
        QTest::keyClick(m_grid.get(), Qt::Key_F7);
        QVERIFY(m_search->popup() == nullptr);
        QTest::keyClick(other.get(), Qt::Key_F7);
        QVERIFY(m_search->popup() != nullptr);
        QCOMPARE(m_search->popup()->parentWidget(), other.get());
        m_search->popup()->close();
        QTRY_VERIFY(m_search->popup() == nullptr);

        // A destroyed grid is forgotten; a grid that outlives the component is let go.
        other.reset();
        // Destroying the bound grid clears grid() to null.
        QVERIFY(m_search->grid() == nullptr);
        m_search->setGrid(m_grid.get());
        // Deleting the GridSearch removes it from its parent grid. F7 on that grid must not create
        // a popup afterwards.
        delete m_search;
        m_search = nullptr;
        QTest::keyClick(m_grid.get(), Qt::Key_F7);
        QVERIFY(m_grid->findChild<GridSearchPopup*>() == nullptr);
    }

    // The file is written byte by byte, so nothing is read until the model asks. The READS column
    // counts how many times a row is computed.
    void largeTableIsReadLazily()
    {
        // A table of 100,000 records written straight to the file.
        constexpr int count = 100000;
        // Each record is 27 bytes: a space as the deletion flag, the name padded to 20, then the
        // number right-aligned in 6.
        auto header = makeDbfHeader({{"NAME", FieldKind::Character, 20}, {"NUM", FieldKind::Numeric, 6}});
        QVERIFY(header);
        header->recordCount = count;
        header->lastUpdate = Date{2024, 3, 1};
        std::string bytes = serializeDbfHeader(*header);
        for (int i = 1; i <= count; ++i) {
            // The last name is converted to code page 1251, which the model must decode back into
            // the same Unicode text.
            const std::string name = i == count ? utf8ToCp1251("Ющенко") : "Person " + std::to_string(i);
            char record[28];
            // snprintf writes the 27 record bytes plus a terminating zero into the 28-byte buffer,
            // and only the 27 are appended.
            std::snprintf(record, sizeof record, " %-20s%6d", name.c_str(), i);
            bytes.append(record, 27);
        }
        // 0x1A is the dBASE end-of-file marker after the last record.
        bytes += '\x1A';
        const fs::path file = *m_dir / "large.dbf";
        std::ofstream(file, std::ios::binary).write(bytes.data(), std::streamsize(bytes.size()));
        auto opened = DbfCursor::open(*m_database, m_dir->path(), "large.dbf");
        QVERIFY(opened);
        DbfCursor cursor = std::move(*opened);

        // Replaces init's grid, model and search with ones bound to this local cursor. m_grid is
        // reset at the end, before the cursor goes out of scope.
        showGrid(cursor);
        int reads = 0;
        m_model->addColumn(QStringLiteral("Назва"), "NAME", 150);
        m_model->addColumn(QStringLiteral("Читання"), "READS", 60, false, [&reads](const RecordView&) {
            ++reads;
            return QVariant();
        });
        m_grid->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_grid.get()));
        QCOMPARE(m_model->rowCount(), count);
        // Showing the grid reports all 100,000 rows while computing fewer than 1000 of them.
        QVERIFY2(reads > 0 && reads < 1000, qPrintable(QString::number(reads)));

        QCOMPARE(m_model->index(count - 1, 0).data().toString(), QStringLiteral("Ющенко"));
        m_grid->scrollToBottom();
        // Lets the scrolled view repaint before reads are counted again.
        QTest::qWait(10);
        QVERIFY2(reads < 2000, qPrintable(QString::number(reads)));

        m_grid->setCurrentIndex(m_model->index(0, 0));
        m_grid->activateWindow();
        m_grid->setFocus();
        QTRY_VERIFY(m_grid->hasFocus());
        m_search->setCaseInsensitive(true);
        // Only the last record starts with ю, case-insensitive, so the search must cross the whole
        // table.
        m_search->searchFrom(QChar(u'ю'));
        QVERIFY(m_search->popup());
        QCOMPARE(cursor.position(), count - 1);
        QCOMPARE(m_grid->currentIndex().row(), count - 1);
        // The found row is scrolled into view, and the read count stays under 3000 even though the
        // search crossed every record.
        QVERIFY(m_grid->viewport()->rect().intersects(m_grid->visualRect(m_grid->currentIndex())));
        QVERIFY2(reads < 3000, qPrintable(QString::number(reads)));
        m_search->popup()->close();
        QTRY_VERIFY(m_search->popup() == nullptr);
        m_grid.reset();
    }
};

}  // namespace zvit

QTEST_MAIN(zvit::GridSearchTest)
#include "GridSearchTest.moc"
