/*
 * Tests RowsGrid by acting as a user does: keys and typing go through real cell editors. Results
 * are read back from the model's display and edit roles, from values stored through the DbfCursor,
 * from the footer's sums and from the count of modified callbacks. init builds an empty 7.dbf from
 * EmptyDoc.fields in a fresh temporary folder, adds two rows, ties a RowReactions to the cursor
 * and to document 7, then shows the grid and waits until it is active so focus lands in editors.
 * Messages the grid should show are announced to a ScriptedPrompter before the action. cleanup
 * fails the test if the prompter disagrees, then tears everything down in reverse order.
 */
#include "editing/RowsGrid.h"
#include "common/ScriptedPrompter.h"
#include "editing/RowReactions.h"
#include "editing/RowsFooter.h"
#include "editing/RowsModel.h"
#include "org/PersonNames.h"
#include "store/Database.h"
#include "store/DbfCursor.h"
#include "store/TableSource.h"
#include "support/TempDir.h"

#include <QApplication>
#include <QHeaderView>
#include <QLineEdit>
#include <QtTest>

#include <memory>

namespace zvit {

namespace {

// Expected when a dismissal date falls after 31.03.2011, the end of the document's quarter; used
// by two data tables.
const char* const kLate = "Дата не повинна бути більшою за  дату кінця звітного періоду.";

}  // namespace

// A grid over a rows file of document 7 (first quarter of 2011) with two rows:
// NP 1 (S_NAR 1.00, hired 01.02.2011) and NP 2 (S_NAR 2.00).
class RowsGridTest : public QObject {
    Q_OBJECT

    std::unique_ptr<test::TempDir> m_dir;
    // A fixed clock at 14.04.2011 09:00, so table building and any date read from the clock do not
    // depend on when the tests run.
    FixedClock m_clock{DateTime{Date{2011, 4, 14}, 9, 0, 0}};
    std::unique_ptr<Database> m_db;
    // Cursor over 7.dbf: the grid and RowReactions work on it, and tests read and write records
    // through it directly to check what was stored.
    DbfCursor m_rows;
    PersonNames m_names;
    std::unique_ptr<RowReactions> m_reactions;
    // Points to m_ownPrompter; every test sets expectations on it and cleanup checks it.
    ScriptedPrompter* m_prompter = nullptr;
    std::unique_ptr<ScriptedPrompter> m_ownPrompter;
    std::unique_ptr<RowsGrid> m_grid;
    // Counts calls of the modified callback set in init; reset to 0 at the end of init so only a
    // test's own changes count.
    int m_modified = 0;

    RowsModel* model() const { return m_grid->rowsModel(); }

    // Appends and posts one record. Amounts are in hundredths, so nar 100 is stored as 1.00;
    // OZN_DOX gets 101, the other signs 0, and an absent hired date leaves D_PRIYN empty. A
    // QVERIFY failure here is recorded but only leaves this helper.
    void addRow(long long np, long long nar, std::optional<Date> hired = std::nullopt)
    {
        m_rows.append();
        m_rows.setInteger("NP", np);
        m_rows.setScaled("S_NAR", nar, 2);
        m_rows.setInteger("OZN_DOX", 101);
        m_rows.setInteger("OZN_PILG", 0);
        m_rows.setInteger("OZNAKA", 0);
        m_rows.setDate("D_PRIYN", hired);
        QVERIFY(m_rows.post().ok());
    }

    // The display text, as the grid shows it.
    QString cell(int row, int column) const { return model()->index(row, column).data().toString(); }

    // Types into a cell through its editor, as the user does, and leaves it with Enter.
    void type(int row, int column, const QString& keys, bool clearFirst = true)
    {
        const QModelIndex index = model()->index(row, column);
        // The cell is made current before edit so the editor opens there and Return leaves from
        // it.
        m_grid->setCurrentIndex(index);
        m_grid->edit(index);
        // The editor opened by edit takes focus; finding none means the cell would not open, and
        // the helper fails.
        auto* editor = qobject_cast<QLineEdit*>(QApplication::focusWidget());
        QVERIFY2(editor, "no cell editor");
        // Selecting all and erasing first makes the keys replace the old value; an empty keys
        // string then leaves the cell cleared.
        if (clearFirst) {
            editor->selectAll();
            QTest::keyClick(editor, Qt::Key_Backspace);
        }
        QTest::keyClicks(editor, keys);
        // Return leaves the cell, which is when the typed value is tested and stored.
        QTest::keyClick(editor, Qt::Key_Return);
    }

    // NP of each record in file order, to show which rows a deletion took.
    QList<int> rowNumbers()
    {
        QList<int> numbers;
        for (int i = 0; i < m_rows.recordCount(); ++i)
            numbers.append(static_cast<int>(m_rows.recordAt(i).integer(m_rows.field("NP"))));
        return numbers;
    }

private slots:
    void init()
    {
        m_dir = std::make_unique<test::TempDir>();
        // The table's fields come from the source tree's description.
        const fs::path fields = fs::path(ZVIT_SOURCE_DIR) / "data" / "db" / "EmptyDoc.fields";
        QVERIFY(buildTable(fields, std::nullopt, m_dir->path() / "7.dbf", m_clock).ok());
        m_db = std::make_unique<Database>(m_clock);
        m_rows = *DbfCursor::open(*m_db, m_dir->path(), "7.dbf");
        addRow(1, 100, Date{2011, 2, 1});
        addRow(2, 200);
        m_reactions = std::make_unique<RowReactions>(m_rows, m_names);
        // Document 7 with code 12345678, first quarter of 2011, a Regular report, with '.' as the
        // decimal separator that amounts show and take. Tests needing ',' or another report type
        // change this later.
        m_reactions->setDocument(7, "12345678", RowContext{2011, 1, ReportType::Regular, false, '.'});
        // Only the second callback is set; it counts changes into m_modified.
        m_reactions->setCallbacks({{}, [this] { ++m_modified; }});
        // Totals are counted once now, so the footer starts at 1.00 + 2.00 = 3.00.
        m_reactions->recountTotals();
        m_ownPrompter = std::make_unique<ScriptedPrompter>();
        m_prompter = m_ownPrompter.get();
        m_grid = std::make_unique<RowsGrid>(*m_reactions, *m_prompter);
        m_grid->resize(900, 300);
        m_grid->show();
        m_grid->activateWindow();
        // Waiting for the active window lets focusWidget find cell editors and lets key clicks
        // reach the grid.
        QVERIFY(QTest::qWaitForWindowActive(m_grid.get()));
        m_modified = 0;
    }

    void cleanup()
    {
        // Fails the test when the prompter's expected messages and those shown disagree; its
        // report says how.
        QVERIFY2(m_prompter->ok(), m_prompter->report().c_str());
        delete m_grid->footer();
        m_grid.reset();
        m_reactions.reset();
        // The cursor is closed before the database and the folder it depends on go.
        m_rows.close();
        m_db.reset();
        m_dir.reset();
    }

    void columnsInOrderWithTitlesAndWidths()
    {
        const char* titles[] = {"№ з/п",
                                "ІНН (пасп. дані)",
                                "П.І.Б.",
                                "Нараховано доходу",
                                "Виплачено доходу",
                                "Нараховано податку",
                                "Перераховано податку",
                                "ОД",
                                "Дата прийняття",
                                "Дата звільнення",
                                "ОП",
                                "Ознака (0, 1)"};
        QCOMPARE(model()->columnCount(), 12);
        QList<int> widths;
        // Each title is checked in its column, and each width is kept for the font comparison.
        for (int c = 0; c < 12; ++c) {
            QCOMPARE(model()->headerData(c, Qt::Horizontal).toString(), QString::fromUtf8(titles[c]));
            widths << m_grid->columnWidth(c);
        }
        // The widths come from the font: a larger one widens every column.
        QFont larger = m_grid->font();
        larger.setPointSizeF(larger.pointSizeF() * 1.5);
        m_grid->setFont(larger);
        // fitColumns recomputes the widths from the new font; each must grow.
        m_grid->fitColumns();
        for (int c = 0; c < 12; ++c)
            QVERIFY2(m_grid->columnWidth(c) > widths[c], titles[c]);
        QCOMPARE(m_grid->objectName(), QStringLiteral("DBGrid1"));
        // 100 hundredths shows as 1.00; dates show as dd.MM.yyyy, and an empty date as empty text.
        QCOMPARE(cell(0, RowsModel::S_NAR), QStringLiteral("1.00"));
        QCOMPARE(cell(0, RowsModel::D_PRIYN), QStringLiteral("01.02.2011"));
        QCOMPARE(cell(1, RowsModel::D_PRIYN), QString());
    }

    void typedValuesAreTestedAsTheCellIsLeft_data()
    {
        QTest::addColumn<int>("column");
        QTest::addColumn<QString>("keys");
        QTest::addColumn<QString>("shown");    // the cell afterwards
        QTest::addColumn<QString>("message");  // expected, "caption|text"; empty: none
        QTest::addColumn<bool>("modified");
        const QString warning = "Попередження|";
        const QString error = "Помилка|";
        // A typed comma is taken as the decimal point; the amount shows with two decimals and
        // grouped thousands.
        QTest::newRow("amount with a comma") << int(RowsModel::S_DOX) << "1234,5"
                                             << "1,234.50"
                                             << "" << true;
        // Letters are refused as they are typed, so 12a3 enters 123.
        QTest::newRow("amount: letters cannot be typed") << int(RowsModel::S_DOX) << "12a3"
                                                         << "123.00"
                                                         << "" << true;
        // The editor takes nine digits before the point, so the tenth is dropped; 123456789 is
        // over a million, which warns but still stores the value.
        QTest::newRow("amount: ten digits cannot be typed")
            << int(RowsModel::S_DOX) << "1234567890"
            << "123,456,789.00" << warning + "Увага! Поле має значення більше 1 млн.грн.!" << true;
        QTest::newRow("amount cleared") << int(RowsModel::S_NAR) << ""
                                        << "0.00"
                                        << "" << true;
        // A refused sign keeps the old 101 and counts as no change.
        QTest::newRow("income sign 0") << int(RowsModel::OZN_DOX) << "0"
                                       << "101" << error + "Ознака доходу має значення від 1 до 64 якщо рік менше 2011."
                                       << false;
        // The sign takes two digits: 123 enters 12.
        QTest::newRow("income sign: two digits") << int(RowsModel::OZN_DOX) << "123"
                                                 << "12"
                                                 << "" << true;
        QTest::newRow("benefit sign 5") << int(RowsModel::OZN_PILG) << "5"
                                        << "0" << error + "Ознака пільги має значення від 0 до 4." << false;
        QTest::newRow("dismissal in the quarter") << int(RowsModel::D_ZVILN) << "31032011"
                                                  << "31.03.2011"
                                                  << "" << true;
        // This refusal leaves the cell empty and still counts as a change, unlike the other error
        // rows.
        QTest::newRow("dismissal after the quarter") << int(RowsModel::D_ZVILN) << "01042011"
                                                     << "" << error + kLate << true;
        QTest::newRow("hiring cleared") << int(RowsModel::D_PRIYN) << ""
                                        << ""
                                        << "" << true;
        QTest::newRow("not a date") << int(RowsModel::D_PRIYN) << "3102"
                                    << "01.02.2011" << error + "Невірний формат даних." << false;
        // A date is typed whole: a year of one or two digits is no year of this century.
        QTest::newRow("dismissal with a two-digit year") << int(RowsModel::D_ZVILN) << "150311"
                                                         << "" << error + "Невірний формат даних." << false;
        QTest::newRow("hiring with a one-digit year") << int(RowsModel::D_PRIYN) << "15031"
                                                      << "01.02.2011" << error + "Невірний формат даних." << false;
        // A nine-digit tax number is only warned about and kept.
        QTest::newRow("short tax number")
            << int(RowsModel::TIN) << "123456789"
            << "123456789" << warning + "Увага! Поле 'ІНН' повинно мати значення довжиною 10 символів!" << true;
    }
    void typedValuesAreTestedAsTheCellIsLeft()
    {
        QFETCH(int, column);
        QFETCH(QString, keys);
        QFETCH(QString, shown);
        QFETCH(QString, message);
        QFETCH(bool, modified);
        if (!message.isEmpty()) {
            // Caption and text are split at "|"; "Помилка" means an error, any other caption a
            // warning.
            const QStringList parts = message.split('|');
            m_prompter->expect(parts[0] == "Помилка" ? Message::error(parts[1].toStdString())
                                                     : Message::warning(parts[1].toStdString()));
        }
        // Always row 0, NP 1.
        type(0, column, keys);
        QCOMPARE(cell(0, column), shown);
        // Only whether anything changed is checked, not how often.
        QCOMPARE(m_modified > 0, modified);
    }

    void amountsShowGroupedAndAreEditedPlain()
    {
        // The locale's group separator (the C locale's ","); the editor shows the plain number.
        m_prompter->expect(Message::warning("Увага! Поле має значення більше 1 млн.грн.!"));
        // 1553598.79 is over a million, hence the warning; the value is still stored.
        type(0, RowsModel::S_NAR, "1553598.79");
        QCOMPARE(cell(0, RowsModel::S_NAR), QStringLiteral("1,553,598.79"));
        QCOMPARE(model()->index(0, RowsModel::S_NAR).data(Qt::EditRole).toString(), QStringLiteral("1553598.79"));
        // Stored in hundredths: 155359879.
        QCOMPARE(m_rows.recordAt(0).scaled(m_rows.field("S_NAR"), 2), 155359879);
        // The footer adds row 2's 2.00: 1,553,598.79 + 2.00 = 1,553,600.79.
        QCOMPARE(m_grid->footer()->text(RowsModel::S_NAR), QStringLiteral("1,553,600.79"));
        // Where the group separator would be the decimal point, it is a no-break space.
        m_reactions->setContext(RowContext{2011, 1, ReportType::Regular, false, ','});
        // reload redraws the rows with the new context.
        m_grid->reload();
        QCOMPARE(cell(0, RowsModel::S_NAR), QStringLiteral("1\u00A0553\u00A0598,79"));
        m_grid->setCurrentIndex(model()->index(0, RowsModel::S_NAR));
        m_grid->edit(model()->index(0, RowsModel::S_NAR));
        // The editor shows the plain number with the context's decimal comma and no group
        // separators.
        QCOMPARE(m_grid->cellEditor()->text(), QStringLiteral("1553598,79"));
    }

    void aRefusedValueKeepsTheCursorInItsCell_data()
    {
        QTest::addColumn<int>("column");
        QTest::addColumn<QString>("keys");
        QTest::addColumn<QString>("typed");  // what the editor holds again
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("correction");
        QTest::addColumn<QString>("corrected");  // the cell afterwards
        QTest::newRow("income sign 0") << int(RowsModel::OZN_DOX) << "0"
                                       << "0"
                                       << "Ознака доходу має значення від 1 до 64 якщо рік менше 2011."
                                       << "12"
                                       << "12";
        // The date editor fills its pattern as keys come: four digits show "31.02." followed by
        // blanks for the year.
        QTest::newRow("not a date") << int(RowsModel::D_PRIYN) << "3102"
                                    << "31.02.    "
                                    << "Невірний формат даних."
                                    << "03022011"
                                    << "03.02.2011";
        QTest::newRow("dismissal after the quarter") << int(RowsModel::D_ZVILN) << "01042011"
                                                     << "01.04.2011" << kLate << "31032011"
                                                     << "31.03.2011";
        // A two-digit year stays in the pattern with two blanks after it and is refused as
        // incomplete.
        QTest::newRow("date typed in part") << int(RowsModel::D_ZVILN) << "150311"
                                            << "15.03.11  "
                                            << "Невірний формат даних."
                                            << "15032011"
                                            << "15.03.2011";
        // In a correcting document OZNAKA is editable, and 2 is refused there.
        QTest::newRow("mark 2 in a correcting document") << int(RowsModel::OZNAKA) << "2"
                                                         << "2"
                                                         << "Увага! Поле 'Ознака' повинно мати значення 0 чи 1."
                                                         << "1"
                                                         << "1";
    }
    void aRefusedValueKeepsTheCursorInItsCell()
    {
        QFETCH(int, column);
        QFETCH(QString, keys);
        QFETCH(QString, typed);
        QFETCH(QString, message);
        QFETCH(QString, correction);
        QFETCH(QString, corrected);
        // A correcting report makes NP and OZNAKA editable, which the last data row needs.
        m_grid->setReportType(ReportType::Correcting);
        // Every row's message is shown as an error.
        m_prompter->expect(Message::error(message.toStdString()));
        type(0, column, keys);
        // Back in the cell, the typed text selected for correcting; the grid has not moved on.
        QTRY_COMPARE(m_grid->currentIndex(), model()->index(0, column));
        QLineEdit* editor = m_grid->cellEditor();
        QVERIFY(editor != nullptr);
        // The editor stands in the cell (beside the ellipsis button where the cell has one).
        const QRect cellRect = m_grid->visualRect(m_grid->currentIndex());
        QVERIFY(cellRect.contains(editor->geometry()));
        QCOMPARE(editor->geometry().topLeft(), cellRect.topLeft());
        QCOMPARE(editor->geometry().height(), cellRect.height());
        QCOMPARE(editor->displayText(), typed);
        // The whole typed text is selected.
        QCOMPARE(editor->selectedText(), editor->displayText());
        // Typing replaces the selection; the corrected value is stored and the grid moves on.
        QTest::keyClicks(editor, correction);
        QTest::keyClick(editor, Qt::Key_Return);
        QCOMPARE(cell(0, column), corrected);
        // Once the value is accepted, the cursor has left the column.
        QVERIFY(m_grid->currentIndex().column() != column);
    }

    void anUnchangedCellRunsNoHandler()
    {
        // Leaving an untouched editor on a value its own test would refuse shows nothing.
        m_rows.moveToPosition(1);
        QVERIFY(m_rows.edit().ok());
        m_rows.setInteger("OZN_PILG", 7);
        QVERIFY(m_rows.post().ok());
        m_grid->reload();
        const QModelIndex index = model()->index(1, RowsModel::OZN_PILG);
        m_grid->setCurrentIndex(index);
        m_grid->edit(index);
        QVERIFY(qobject_cast<QLineEdit*>(QApplication::focusWidget()));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        // The untouched 7 is neither refused nor rewritten, and no change is counted.
        QCOMPARE(cell(1, RowsModel::OZN_PILG), QStringLiteral("7"));
        QCOMPARE(m_modified, 0);
    }

    void theSeparatorOfTheLocaleIsWhatAmountsShowAndTake()
    {
        m_reactions->setContext(RowContext{2011, 1, ReportType::Regular, false, ','});
        m_grid->reload();
        QCOMPARE(cell(0, RowsModel::S_NAR), QStringLiteral("1,00"));
        // A typed point is still taken as the decimal separator: 12.5 is stored as 1250 hundredths
        // and shown as 12,50.
        type(0, RowsModel::S_TAXN, "12.5");
        QCOMPARE(cell(0, RowsModel::S_TAXN), QStringLiteral("12,50"));
        QCOMPARE(m_rows.recordAt(0).scaled(m_rows.field("S_TAXN"), 2), 1250);
        // The footer sum uses the same separator; only row 0 holds a tax amount here, so the sum
        // is 12,50.
        QCOMPARE(m_grid->footer()->text(RowsModel::S_TAXN), QStringLiteral("12,50"));
    }

    void enterMovesToTheNextCellAsTabDoes()
    {
        m_grid->setCurrentIndex(model()->index(0, RowsModel::S_NAR));
        // Return with no editor open moves to the next column, as Tab would, without starting an
        // edit.
        QTest::keyClick(m_grid.get(), Qt::Key_Return);
        QCOMPARE(m_grid->currentIndex(), model()->index(0, RowsModel::S_DOX));
        // After typing into S_DOX, Return stores 3 and moves on to S_TAXN in the same row.
        type(0, RowsModel::S_DOX, "3");
        QCOMPARE(m_grid->currentIndex().row(), 0);
        QCOMPARE(m_grid->currentIndex().column(), int(RowsModel::S_TAXN));
    }

    void rowNumberAndMarkFollowTheReportType_data()
    {
        QTest::addColumn<int>("reportType");
        QTest::addColumn<bool>("editable");
        // Only the Regular report keeps NP and OZNAKA read-only.
        QTest::newRow("Звітний") << int(ReportType::Regular) << false;
        QTest::newRow("Новий звітний") << int(ReportType::NewRegular) << true;
        QTest::newRow("Уточнюючий") << int(ReportType::Correcting) << true;
    }
    void rowNumberAndMarkFollowTheReportType()
    {
        QFETCH(int, reportType);
        QFETCH(bool, editable);
        m_grid->setReportType(static_cast<ReportType>(reportType));
        // Editable cells are painted in the palette's tooltip base colour.
        const QColor input = QApplication::palette().color(QPalette::ToolTipBase);
        for (int column : {int(RowsModel::NP), int(RowsModel::OZNAKA)}) {
            const QModelIndex index = model()->index(0, column);
            QCOMPARE(bool(model()->flags(index) & Qt::ItemIsEditable), editable);
            const QVariant background = index.data(Qt::BackgroundRole);
            // The background is set exactly when the cell is editable.
            QCOMPARE(background.isValid() && background.value<QBrush>().color() == input, editable);
        }
        // The other input columns are always in the input colour; the name never.
        QCOMPARE(model()->index(0, RowsModel::TIN).data(Qt::BackgroundRole).value<QBrush>().color(), input);
        QVERIFY(!model()->index(0, RowsModel::PERSNAME).data(Qt::BackgroundRole).isValid());
        QVERIFY(!(model()->flags(model()->index(0, RowsModel::PERSNAME)) & Qt::ItemIsEditable));
        if (editable) {
            type(0, RowsModel::OZNAKA, "1");
            QCOMPARE(cell(0, RowsModel::OZNAKA), QStringLiteral("1"));
        } else {
            m_grid->setCurrentIndex(model()->index(0, RowsModel::OZNAKA));
            // On a read-only cell a key opens no editor and the value stays 0.
            QTest::keyClick(m_grid.get(), Qt::Key_1);
            QVERIFY(!qobject_cast<QLineEdit*>(QApplication::focusWidget()));
            QCOMPARE(cell(0, RowsModel::OZNAKA), QStringLiteral("0"));
        }
    }

    void footerSumsFollowEveryChange()
    {
        RowsFooter* footer = m_grid->footer();
        // The footer starts at 1.00 + 2.00; columns without a sum, such as TIN, show empty text.
        QCOMPARE(footer->text(RowsModel::S_NAR), QStringLiteral("3.00"));
        QCOMPARE(footer->text(RowsModel::S_DOX), QStringLiteral("0.00"));
        QCOMPARE(footer->text(RowsModel::TIN), QString());
        type(1, RowsModel::S_NAR, "10.25");
        // Row 2 goes from 2.00 to 10.25: 1.00 + 10.25 = 11.25.
        QCOMPARE(footer->text(RowsModel::S_NAR), QStringLiteral("11.25"));
        type(0, RowsModel::S_TAXP, "-0.5");
        // Negative amounts are taken and summed.
        QCOMPARE(footer->text(RowsModel::S_TAXP), QStringLiteral("-0.50"));
        m_grid->setCurrentIndex(model()->index(0, 0));
        // Nothing is selected, so Ctrl+Delete removes the current row 0, leaving 10.25 and no
        // S_TAXP.
        QTest::keyClick(m_grid.get(), Qt::Key_Delete, Qt::ControlModifier);
        QCOMPARE(footer->text(RowsModel::S_NAR), QStringLiteral("10.25"));
        QCOMPARE(footer->text(RowsModel::S_TAXP), QStringLiteral("0.00"));

        // Automatic recalculation off: 0 through a resume; on again: counted.
        m_grid->suspendRowReactions(true);
        m_reactions->setAutoCalc(false);
        m_grid->suspendRowReactions(false);
        QCOMPARE(footer->text(RowsModel::S_NAR), QStringLiteral("0.00"));
        type(0, RowsModel::S_NAR, "1");
        QCOMPARE(footer->text(RowsModel::S_NAR), QStringLiteral("0.00"));
        m_grid->suspendRowReactions(true);
        m_reactions->setAutoCalc(true);
        m_grid->suspendRowReactions(false);
        // With automatic calculation on again, the resume counts the one remaining row's 1.00.
        QCOMPARE(footer->text(RowsModel::S_NAR), QStringLiteral("1.00"));
    }

    void ctrlDeleteRemovesTheSelectedRowsWithoutRenumbering()
    {
        // Written as bulk work writes rows: with the reactions suspended.
        m_grid->suspendRowReactions(true);
        addRow(3, 300);
        addRow(4, 400);
        addRow(5, 500);
        // The resume recounts the five rows: 1 + 2 + 3 + 4 + 5 = 15.00.
        m_grid->suspendRowReactions(false);
        QCOMPARE(m_grid->footer()->text(RowsModel::S_NAR), QStringLiteral("15.00"));
        // Moving the cursor selects nothing: both rows are chosen as Ctrl+click chooses them.
        m_grid->setCurrentIndex(model()->index(1, RowsModel::TIN));
        // Select with Rows adds whole rows without clearing the selection: positions 1 and 3,
        // which hold NP 2 and 4.
        m_grid->selectionModel()->select(model()->index(1, 0), QItemSelectionModel::Select | QItemSelectionModel::Rows);
        m_grid->selectionModel()->select(model()->index(3, 0), QItemSelectionModel::Select | QItemSelectionModel::Rows);
        QCOMPARE(m_grid->selectedRowNumbers(), (QList<int>{1, 3}));
        QTest::keyClick(m_grid.get(), Qt::Key_Delete, Qt::ControlModifier);
        // The remaining rows keep NP 1, 3 and 5: nothing is renumbered.
        QCOMPARE(rowNumbers(), (QList<int>{1, 3, 5}));
        QCOMPARE(model()->rowCount(), 3);
        QCOMPARE(cell(1, RowsModel::NP), QStringLiteral("3"));
        // One deletion of two rows is one change.
        QCOMPARE(m_modified, 1);
        // 1.00 + 3.00 + 5.00 = 9.00.
        QCOMPARE(m_grid->footer()->text(RowsModel::S_NAR), QStringLiteral("9.00"));

        // Nothing selected: the current row.
        m_grid->clearSelection();
        // NoUpdate moves the current index without selecting, so Ctrl+Delete takes the current
        // row, NP 5.
        m_grid->selectionModel()->setCurrentIndex(model()->index(2, 1), QItemSelectionModel::NoUpdate);
        QTest::keyClick(m_grid.get(), Qt::Key_Delete, Qt::ControlModifier);
        QCOMPARE(rowNumbers(), (QList<int>{1, 3}));
    }

    void aNewRowLeftUntouchedIsDropped()
    {
        m_grid->setCurrentIndex(model()->index(1, RowsModel::TIN));
        // Down from the last row opens a new row, marked "*" in the vertical header and not yet in
        // the file.
        QTest::keyClick(m_grid.get(), Qt::Key_Down);
        QCOMPARE(model()->rowCount(), 3);
        QCOMPARE(m_grid->currentIndex().row(), 2);
        QCOMPARE(model()->headerData(2, Qt::Vertical).toString(), QStringLiteral("*"));
        // Leaving it untouched drops it: the file and the model are back to two rows, with no
        // change counted.
        QTest::keyClick(m_grid.get(), Qt::Key_Up);
        QCOMPARE(model()->rowCount(), 2);
        QCOMPARE(m_rows.recordCount(), 2);
        QCOMPARE(m_modified, 0);

        // Typed into: written with the document's values when left.
        m_grid->setCurrentIndex(model()->index(1, RowsModel::TIN));
        QTest::keyClick(m_grid.get(), Qt::Key_Down);
        type(2, RowsModel::TIN, "1234567890");
        QCOMPARE(m_rows.recordCount(), 2);  // still in the insert buffer
        QCOMPARE(cell(2, RowsModel::TIN), QStringLiteral("1234567890"));
        // Leaving the row writes it to the file.
        QTest::keyClick(m_grid.get(), Qt::Key_Up);
        QCOMPARE(m_rows.recordCount(), 3);
        QCOMPARE(model()->rowCount(), 3);
        const RecordView written = m_rows.recordAt(2);
        // The new row gets the next NP, 3, the document id 7 in CARDID, the code 12345678 in KOD,
        // and OZN_DOX 101.
        QCOMPARE(written.integer(m_rows.field("NP")), 3LL);
        QCOMPARE(written.integer(m_rows.field("CARDID")), 7LL);
        QCOMPARE(written.integer(m_rows.field("OZN_DOX")), 101LL);
        QCOMPARE(QString::fromStdString(written.text(m_rows.field("KOD"))), QStringLiteral("12345678"));
        QCOMPARE(cell(2, RowsModel::OZN_DOX), QStringLiteral("101"));
    }
};

}  // namespace zvit

QTEST_MAIN(zvit::RowsGridTest)
#include "RowsGridTest.moc"
