/*
 * Drives the person card dialog and the persons registry through Qt Test, finding widgets by
 * object name and checking what ends up in the PhysPersons.dbf cursor. Before each test, init
 * gives it a fresh laid-out program folder under a fixed clock, the persons cursor opened from it
 * and an empty scripted prompter. Cleanup closes the cursor, drops the folder and fails the test
 * if the prompter's ok() is false. Data-driven slots pair a _data table with a body that fetches
 * its columns. Modal windows are handled by registering a callback with test::onModal before the
 * call that opens and blocks on them.
 */
#include "org/PersonCardDialog.h"
#include "app/MainWindow.h"
#include "common/ScriptedPrompter.h"
#include "documents/ListWindow.h"
#include "store/Database.h"
#include "store/DbfCursor.h"
#include "support/TempDir.h"

#include "DocumentFolder.h"
#include "OrgModal.h"
#include "WindowControls.h"

#include <QAction>
#include <QCheckBox>
#include <QDateEdit>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QToolBar>
#include <QtTest>

#include <memory>

namespace zvit {

namespace {

using test::control;

// Finds the line edit by object name, empties it and then types the text key by key rather than
// setting it, so the box's own input rules filter what arrives, as theBoxesTakeWhatTheyShould
// relies on.
void setBox(QWidget& window, const char* name, const QString& text)
{
    auto* edit = control<QLineEdit>(window, name);
    edit->clear();
    test::typeText(edit, text);
}

}  // namespace

class PersonCardDialogTest : public QObject {
    Q_OBJECT

    FixedClock m_clock{DateTime{Date{2011, 4, 14}, 9, 0, 0}};
    // Held by pointer so init can build a new folder per test and cleanup can destroy it after the
    // cursor on its table is closed.
    std::unique_ptr<test::LaidOutFolder> m_folder;
    // Opened from the folder in init and reassigned for every test; the card tests edit through
    // it.
    DbfCursor m_persons;
    // Reset in init; tests queue the messages they expect on it, and cleanup checks it.
    ScriptedPrompter m_prompter;

    // Appends and posts one record; a failing QVERIFY here only returns from this helper, so the
    // calling test carries on with a record missing.
    void addPerson(const char* num, const char* name, const char* birthDate, int shared)
    {
        m_persons.append();
        m_persons.setText("NUM", num);
        m_persons.setText("NAME", name);
        m_persons.setText("BIRTHDATE", birthDate);
        m_persons.setInteger("SHARED", shared);
        QVERIFY(m_persons.post().ok());
    }

private slots:
    void init()
    {
        // Replaced first so no expectation from the previous test can leak into this one.
        m_prompter = ScriptedPrompter();
        m_folder = std::make_unique<test::LaidOutFolder>(m_clock);
        // Cursor on the freshly laid-out folder's persons table, which starts empty.
        m_persons = m_folder->open("PhysPersons.dbf");
    }

    void cleanup()
    {
        // The cursor is closed before the folder that holds its table is dropped.
        m_persons.close();
        m_folder.reset();
        // Checked last, after the resources are released, and prints the prompter's report when it
        // fails.
        QVERIFY2(m_prompter.ok(), m_prompter.report().c_str());
    }

    void checks_data()
    {
        QTest::addColumn<QString>("num");
        QTest::addColumn<QString>("series");
        QTest::addColumn<QString>("number");
        QTest::addColumn<QStringList>("messages");
        QTest::addColumn<QString>("focus");  // where the focus ends; empty: the card closes with OK
        // The three error texts the card can raise; a row lists them in the order the card is
        // expected to show them.
        const QString tin = QStringLiteral("Введено невірний код ІНН!");
        const QString series = QStringLiteral("Невірно введено серію паспорта.");
        const QString number = QStringLiteral("Невірно введено номер паспорта.");
        // A ten-digit tax number alone is enough: no message, and the card closes with OK.
        QTest::newRow("tax number") << "1234567890"
                                    << ""
                                    << "" << QStringList{} << "";
        // Nine digits are refused, so focus goes back to the tax number box.
        QTest::newRow("nine digits") << "123456789"
                                     << ""
                                     << "" << QStringList{tin} << "RzDBEdit1";
        QTest::newRow("no data at all") << ""
                                        << ""
                                        << "" << QStringList{tin} << "RzDBEdit1";
        // A full passport (two letters, six digits) stands in for the tax number, even when a
        // short one is typed alongside it.
        QTest::newRow("passport, no tax number") << ""
                                                 << "АБ"
                                                 << "123456" << QStringList{} << "";
        QTest::newRow("passport, short tax number") << "123"
                                                    << "АБ"
                                                    << "123456" << QStringList{} << "";
        // Lower-case letters, Ы and Ґ are refused as series letters, while І and Ї pass.
        QTest::newRow("small letters") << ""
                                       << "аб"
                                       << "123456" << QStringList{series} << "DBEdit2";
        QTest::newRow("ЫЫ") << ""
                            << "ЫЫ"
                            << "123456" << QStringList{series} << "DBEdit2";
        QTest::newRow("ҐА") << ""
                            << "ҐА"
                            << "123456" << QStringList{series} << "DBEdit2";
        QTest::newRow("ІЇ") << ""
                            << "ІЇ"
                            << "123456" << QStringList{} << "";
        // Both passport parts are wrong here, so both messages come in order and focus ends on the
        // number box, the later of the two.
        QTest::newRow("one letter, five digits") << ""
                                                 << "А"
                                                 << "12345" << QStringList{series, number} << "DBEdit3";
        // A valid tax number does not excuse a bad passport once a passport number is typed.
        QTest::newRow("number only") << "1234567890"
                                     << ""
                                     << "12345" << QStringList{series, number} << "DBEdit3";
    }
    // Fills the three boxes on a shown card for a new record, queues every expected message as an
    // error, presses OK and checks whether the card stayed open and where focus went.
    void checks()
    {
        QFETCH(QString, num);
        QFETCH(QString, series);
        QFETCH(QString, number);
        QFETCH(QStringList, messages);
        QFETCH(QString, focus);
        m_persons.append();
        PersonCardDialog card(m_persons, m_prompter);
        card.show();
        setBox(card, "RzDBEdit1", num);
        setBox(card, "DBEdit2", series);
        setBox(card, "DBEdit3", number);
        // Queued before the click, because the card raises its messages while handling the click.
        for (const QString& m : messages)
            m_prompter.expect(Message::error(m.toStdString()));
        QTest::mouseClick(control<QPushButton>(card, "BitBtn1"), Qt::LeftButton);
        // A row with a focus name expects the card to stay open; an empty one expects it closed.
        QCOMPARE(card.isVisible(), !focus.isEmpty());
        if (focus.isEmpty())
            QCOMPARE(card.result(), int(QDialog::Accepted));
        else
            QCOMPARE(card.focusWidget()->objectName(), focus);
    }

    // Example: "12ab3456789012" typed into the tax number box drops the two letters and stops at
    // ten digits, leaving "1234567890".
    void theBoxesTakeWhatTheyShould_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("shown");
        QTest::newRow("tax number: digits") << "RzDBEdit1"
                                            << "12ab3456789012"
                                            << "1234567890";
        QTest::newRow("series: two characters") << "DBEdit2"
                                                << "АБВ"
                                                << "АБ";
        QTest::newRow("number: six digits") << "DBEdit3"
                                            << "12x34567"
                                            << "123456";
        QTest::newRow("personnel number: digits") << "DBEdit1"
                                                  << "1a2"
                                                  << "12";
    }
    // Types into one box of an unshown card and checks what the box kept, plus the card's title.
    void theBoxesTakeWhatTheyShould()
    {
        QFETCH(QString, name);
        QFETCH(QString, typed);
        QFETCH(QString, shown);
        m_persons.append();
        PersonCardDialog card(m_persons, m_prompter);
        // The object name is turned into Latin-1 bytes because control takes a plain char pointer.
        setBox(card, name.toLatin1().constData(), typed);
        QCOMPARE(control<QLineEdit>(card, name.toLatin1().constData())->text(), shown);
        QCOMPARE(card.windowTitle(), QStringLiteral("Фізична особа"));
    }

    // "untick" clears the mark before OK, so SHARED is written as 0; cancel and Escape must leave
    // no record in the cursor or in the table's file.
    void aNewPersonIsMarkedAndACancelledOneLeavesNothing_data()
    {
        QTest::addColumn<QString>("leave");  // ok, untick, cancel, escape
        QTest::addColumn<int>("records");
        QTest::addColumn<int>("shared");
        QTest::newRow("OK") << "ok" << 1 << 1;
        QTest::newRow("unticked, OK") << "untick" << 1 << 0;
        QTest::newRow("cancel") << "cancel" << 0 << 0;
        QTest::newRow("Escape") << "escape" << 0 << 0;
    }
    // Opens the card through editPerson on a freshly appended record and checks that the mark
    // starts ticked and what each way of leaving the card stores.
    void aNewPersonIsMarkedAndACancelledOneLeavesNothing()
    {
        QFETCH(QString, leave);
        QFETCH(int, records);
        QFETCH(int, shared);
        bool ticked = false;
        // Registered before editPerson because that call runs the card modally and does not return
        // until it closes.
        test::onModal<PersonCardDialog>([&](PersonCardDialog* card) {
            // The mark is read before anything is typed, so the check tests the card's starting
            // value for a new person.
            ticked = control<QCheckBox>(*card, "DBCheckBox1")->isChecked();
            setBox(*card, "RzDBEdit1", QStringLiteral("1234567890"));
            setBox(*card, "RzDBEdit2", QStringLiteral("Їжак Ґанна Євгенівна"));
            if (leave == "untick")
                QTest::mouseClick(control<QCheckBox>(*card, "DBCheckBox1"), Qt::LeftButton, {}, QPoint(6, 6));
            if (leave == "cancel")
                QTest::mouseClick(control<QPushButton>(*card, "BitBtn2"), Qt::LeftButton);
            else if (leave == "escape")
                QTest::keyClick(card, Qt::Key_Escape);
            else
                QTest::mouseClick(control<QPushButton>(*card, "BitBtn1"), Qt::LeftButton);
        });
        // Appending first puts the cursor on a new record, which is what makes editPerson treat
        // the person as new.
        m_persons.append();
        PersonCardDialog::editPerson(m_persons, m_prompter, nullptr);
        QVERIFY(ticked);
        // Whether the card posted or cancelled, the cursor must be back in browse state.
        QCOMPARE(m_persons.state(), DbfCursor::State::Browse);
        QCOMPARE(m_persons.recordCount(), records);
        // Counts records in the table file itself, so a cancelled insert must not have reached it.
        QCOMPARE(int(m_persons.table().physicalCount()), records);
        if (records) {
            QCOMPARE(m_persons.integer("SHARED"), (long long)shared);
            QCOMPARE(QString::fromStdString(m_persons.text("NAME")), QStringLiteral("Їжак Ґанна Євгенівна"));
        }
    }

    // Cancelling the card on an existing record must restore its stored name and leave its
    // unticked mark alone.
    void anEditedPersonCancelledKeepsItsValues()
    {
        addPerson("1234567890", "Петренко", "", 0);
        test::onModal<PersonCardDialog>([&](PersonCardDialog* card) {
            // An existing person keeps the mark as it is.
            QVERIFY(!control<QCheckBox>(*card, "DBCheckBox1")->isChecked());
            setBox(*card, "RzDBEdit2", QStringLiteral("Іваненко"));
            QTest::mouseClick(control<QPushButton>(*card, "BitBtn2"), Qt::LeftButton);
        });
        // The existing record is put into edit state, as the registry would do, before the card
        // opens on it.
        QVERIFY(m_persons.edit().ok());
        PersonCardDialog::editPerson(m_persons, m_prompter, nullptr);
        QCOMPARE(m_persons.recordCount(), 1);
        QCOMPARE(QString::fromStdString(m_persons.text("NAME")), QStringLiteral("Петренко"));
        QCOMPARE(m_persons.integer("SHARED"), 0LL);
    }

    // Example: "5.3.1981" is shown as 5 March 1981 but written back unchanged when the picker is
    // not touched, while picking 31 December rewrites it as "31.12.1981".
    void theBirthDatePickerWritesShortDateText_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QDate>("picked");  // invalid: the picker is left alone
        QTest::addColumn<QDate>("shown");   // invalid: whatever the picker starts with
        QTest::addColumn<QString>("written");
        QTest::newRow("picked for a person without one") << "" << QDate(1990, 1, 2) << QDate() << "02.01.1990";
        QTest::newRow("left alone without one") << "" << QDate() << QDate() << "";
        QTest::newRow("stored, left alone") << "05.03.1981" << QDate() << QDate(1981, 3, 5) << "05.03.1981";
        QTest::newRow("stored in another form, left alone") << "5.3.1981" << QDate() << QDate(1981, 3, 5) << "5.3.1981";
        QTest::newRow("stored, changed") << "05.03.1981" << QDate(1981, 12, 31) << QDate(1981, 3, 5) << "31.12.1981";
    }
    // Stores a birth date as text, opens the card in edit state, optionally picks a date and
    // checks the text written back after OK.
    void theBirthDatePickerWritesShortDateText()
    {
        QFETCH(QString, stored);
        QFETCH(QDate, picked);
        QFETCH(QDate, shown);
        QFETCH(QString, written);
        addPerson("1234567890", "Петренко", stored.toUtf8().constData(), 1);
        QVERIFY(m_persons.edit().ok());
        PersonCardDialog card(m_persons, m_prompter);
        auto* picker = control<QDateEdit>(card, "DBDateTimeEditEh1");
        QCOMPARE(picker->displayFormat(), QStringLiteral("dd.MM.yyyy"));
        QVERIFY(picker->calendarPopup());
        // The date's tick box starts unticked in every row, whether or not a date is stored.
        QVERIFY(!control<QCheckBox>(card, "DBDateTimeEditEh1Tick")->isChecked());
        if (shown.isValid())
            QCOMPARE(picker->date(), shown);
        if (picked.isValid())
            picker->setDate(picked);
        QTest::mouseClick(control<QPushButton>(card, "BitBtn1"), Qt::LeftButton);
        QCOMPARE(card.result(), int(QDialog::Accepted));
        QCOMPARE(QString::fromStdString(m_persons.text("BIRTHDATE")), written);
    }

    // Return moves focus through the card's boxes in a fixed chain and back to the start, while
    // the passport boxes and the Enter key neither move on nor close the card.
    void enterMovesAlongTheChain()
    {
        m_persons.append();
        PersonCardDialog card(m_persons, m_prompter);
        card.show();
        // The card must be exposed before setFocus and key presses reach its widgets.
        QVERIFY(QTest::qWaitForWindowExposed(&card));
        control<QWidget>(card, "DBEdit1")->setFocus();
        const QStringList chain = {"RzDBEdit1", "RzDBEdit2", "DBDateTimeEditEh1", "DBCheckBox1", "DBEdit1"};
        for (const QString& next : chain) {
            // Each key goes to whichever box holds focus at that moment, so one wrong step breaks
            // every comparison after it.
            QTest::keyClick(card.focusWidget(), Qt::Key_Return);
            QCOMPARE(card.focusWidget()->objectName(), next);
        }
        // The passport boxes are not in the chain, and Enter does not close the card.
        for (const char* name : {"DBEdit2", "DBEdit3"}) {
            control<QWidget>(card, name)->setFocus();
            QTest::keyClick(card.focusWidget(), Qt::Key_Enter);
            QCOMPARE(card.focusWidget()->objectName(), QString::fromLatin1(name));
        }
        QVERIFY(card.isVisible());
    }

    // Opens the persons registry from the main window, checks its columns, tool bar and mark
    // column, then adds a person through the card and checks the stored records.
    void theRegistryListsPersonsWithTheMarkAndAddsThroughTheCard()
    {
        addPerson("1111111111", "Андрієнко Іван", "01.02.1980", 1);
        addPerson("2222222222", "Бондар Петро", "", 0);
        // Closed so the main window reads the two records from the table files on its own.
        m_persons.close();
        // The window gets its own prompter; the fixture's prompter stays unused, so cleanup's
        // check on it passes.
        ScriptedPrompter prompter;
        MainWindow window(m_folder->folder(), m_clock, &prompter);
        QStringList titles;
        bool fits = true;  // every value whole in its column
        bool parts = false;
        bool toggled = false;
        // Everything is checked inside this callback because showPersonsRegistry blocks until the
        // list closes; the results are carried out in the locals above.
        test::onModal<ListWindow>([&](ListWindow* list) {
            const QFontMetrics fm = list->grid()->fontMetrics();
            // Collects each header title and checks that every cell's text, plus a margin, fits
            // its column's width.
            for (int c = 0; c < list->model()->columnCount(); ++c) {
                titles << list->model()->headerData(c, Qt::Horizontal).toString();
                for (int r = 0; r < list->model()->rowCount(); ++r) {
                    const QString text = list->model()->index(r, c).data().toString();
                    fits = fits && fm.horizontalAdvance(text) + 7 <= list->grid()->columnWidth(c);
                }
            }
            // The registry must have this title, show the record tool bar and the ToolButton4 and
            // ToolButton7 actions, and hide the OK/Cancel panel.
            parts = list->windowTitle() == QStringLiteral("Реєстр співробітників") &&
                    list->recordToolBar()->isVisibleTo(list) && !list->okCancelPanel()->isVisibleTo(list) &&
                    list->action("ToolButton4")->isVisible() && list->action("ToolButton7")->isVisible();
            // The mark column shows SHARED; a click on it turns the mark over and the row grey.
            const QModelIndex mark = list->model()->index(0, 0);
            // Before the click, the first person (SHARED 1) is ticked and not dimmed, while the
            // second (SHARED 0) is dimmed.
            const bool before = list->model()->data(mark, Qt::CheckStateRole) == Qt::Checked &&
                                !list->model()->data(mark, DbfTableModel::DimmedRole).toBool() &&
                                list->model()->data(list->model()->index(1, 0), DbfTableModel::DimmedRole).toBool();
            // A click at the centre of the first row's mark cell.
            QTest::mouseClick(list->grid()->viewport(), Qt::LeftButton, {}, list->grid()->visualRect(mark).center());
            // After the click, the first row is unticked and dimmed, and its tax number and birth
            // date columns still show the stored values.
            toggled =
                before && list->model()->data(mark, Qt::CheckStateRole) == Qt::Unchecked &&
                list->model()->data(mark, DbfTableModel::DimmedRole).toBool() &&
                list->model()->data(list->model()->index(0, 2), Qt::DisplayRole) == QStringLiteral("1111111111") &&
                list->model()->data(list->model()->index(0, 4), Qt::DisplayRole) == QStringLiteral("01.02.1980");

            // Registered before addRecord, which opens the card; the card gets a passport series,
            // number and name and is closed with OK.
            test::onModal<PersonCardDialog>([](PersonCardDialog* card) {
                setBox(*card, "DBEdit2", QStringLiteral("ВГ"));
                setBox(*card, "DBEdit3", QStringLiteral("654321"));
                setBox(*card, "RzDBEdit2", QStringLiteral("Паспортний"));
                QTest::mouseClick(control<QPushButton>(*card, "BitBtn1"), Qt::LeftButton);
            });
            list->addRecord();
            // Closing the list lets showPersonsRegistry return so the checks below can run.
            list->reject();
        });
        window.showPersonsRegistry();
        QCOMPARE(titles, (QStringList{"Дод.", "Таб.№", "IHH", "Прізвище,ім'я,по батькові", "Народження"}));
        QVERIFY(fits);
        QVERIFY(titles[2].at(0) == QLatin1Char('I') && titles[2].at(1) == QLatin1Char('H'));
        QVERIFY(parts);
        QVERIFY(toggled);
        // The two stored persons plus the one added through the card.
        QCOMPARE(window.persons().recordCount(), 3);
        window.persons().first();
        // The toggle in the grid was stored: the first person's mark is now 0.
        QCOMPARE(window.persons().integer("SHARED"), 0LL);
        window.persons().last();
        // The last record is the added one; its series and number are stored in two fields.
        QCOMPARE(QString::fromStdString(window.persons().text("SERDOC") + window.persons().text("NUMDOC")),
                 QStringLiteral("ВГ654321"));
        // A person added through the card is stored with the mark set.
        QCOMPARE(window.persons().integer("SHARED"), 1LL);
        QVERIFY2(prompter.ok(), prompter.report().c_str());
    }
};

}  // namespace zvit

QTEST_MAIN(zvit::PersonCardDialogTest)
#include "PersonCardDialogTest.moc"
