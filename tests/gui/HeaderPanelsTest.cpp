/*
 * Qt Test suite that drives a HeaderPanels widget only through the child widgets it builds, looked
 * up by object name, checking key filtering, labels and hints, placement in the two strips, the
 * report-type switch, value round trips, document loading and the suspension of change reactions.
 * Each test first calls make to build a fresh parent window with a chosen decimal separator, and
 * cleanup drops that window after every test. The panels are created with that window as parent
 * and are never deleted on their own. A fixed clock set to 14 April 2011 at 09:00 makes the shown
 * submission date predictable.
 */
#include "documents/HeaderPanels.h"
#include "common/Clock.h"

#include <QApplication>
#include <QClipboard>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QSignalSpy>
#include <QtTest>

#include <memory>

namespace zvit {

// Test object run by QTEST_MAIN; each private slot is a test function run in declaration order,
// and Qt Test calls cleanup after each one.
class HeaderPanelsTest : public QObject {
    Q_OBJECT

    FixedClock m_clock{DateTime{Date{2011, 4, 14}, 9, 0, 0}};
    // Owns the parent widget, and with it the whole panel tree; it is reset in cleanup and
    // replaced by every make.
    std::unique_ptr<QWidget> m_window;
    // Non-owning pointer, usable only between make and the next cleanup.
    HeaderPanels* m_panels = nullptr;

    // Assigning the new window destroys any earlier one, so each call starts from fresh widgets;
    // the separator decides what the debt box shows for either typed separator.
    void make(char separator)
    {
        m_window = std::make_unique<QWidget>();
        m_panels = new HeaderPanels(m_clock, separator, m_window.get());
    }

    // Returns nullptr when no QLineEdit has that object name; MaskEdit1 is looked up this way too,
    // so the date field is a QLineEdit.
    QLineEdit* box(const char* name) const { return m_window->findChild<QLineEdit*>(name); }

    // Every field gets a distinct value so that a round trip would show any two fields swapped;
    // Correcting also differs from the Regular that the switch starts on.
    static HeaderValues sample()
    {
        HeaderValues h;
        h.staffCount = "12";
        h.contractCount = "3";
        h.portion = "2";
        h.reportType = ReportType::Correcting;
        h.headTin = "1111111111";
        h.headName = "Коваль О.П.";
        h.headPhone = "044-111";
        h.accountantTin = "2222222222";
        h.accountantName = "Мельник Г.І.";
        h.accountantPhone = "044-222";
        h.individualTin = "3333333333";
        h.individualName = "Бондар Т.";
        h.individualPhone = "044-333";
        h.rowCount = "15";
        h.personCount = "14";
        h.sheetCount = "1";
        h.debt = "1234.5";
        return h;
    }

    // Flattens the values into one list in a fixed order so a single QCOMPARE covers all fields;
    // the report type goes last as its int, or -1 when unset.
    static QStringList texts(const HeaderValues& h)
    {
        QStringList out;
        for (const std::string* s :
             {&h.staffCount, &h.contractCount, &h.portion, &h.headTin, &h.headName, &h.headPhone, &h.accountantTin,
              &h.accountantName, &h.accountantPhone, &h.individualTin, &h.individualName, &h.individualPhone,
              &h.rowCount, &h.personCount, &h.sheetCount, &h.debt})
            out << QString::fromStdString(*s);
        out << QString::number(h.reportType ? int(*h.reportType) : -1);
        return out;
    }

private slots:
    void cleanup() { m_window.reset(); }

    // Each row gives the decimal separator, the keys typed into the empty debt box and the text
    // expected afterwards.
    void debtSumKeyFilter_data()
    {
        QTest::addColumn<QString>("separator");
        QTest::addColumn<QString>("keys");
        QTest::addColumn<QString>("shown");
        QTest::newRow("digits") << "."
                                << "0123456789"
                                << "0123456789";
        QTest::newRow("comma on a point system") << "."
                                                 << ","
                                                 << ".";
        QTest::newRow("point on a comma system") << ","
                                                 << "12.5"
                                                 << "12,5";
        // With '.' as separator, the first ',' is shown as '.', giving "1.", and every later ','
        // or '.' is dropped, so the digits join as "1.234".
        QTest::newRow("second separator ignored") << "."
                                                  << "1,2.3,4"
                                                  << "1.234";
        QTest::newRow("letters and signs ignored") << "."
                                                   << "a1-b+2 e3"
                                                   << "123";
        // Twelve digits typed, only the first ten kept, matching the box's maxLength of 10.
        QTest::newRow("at most ten characters") << "."
                                                << "123456789012"
                                                << "1234567890";
    }
    void debtSumKeyFilter()
    {
        QFETCH(QString, separator);
        QFETCH(QString, keys);
        QFETCH(QString, shown);
        // Only the first character of the row's separator string is passed on.
        make(separator.at(0).toLatin1());
        // Edit16 is the debt box throughout the suite.
        QLineEdit* debt = box("Edit16");
        QTest::keyClicks(debt, keys);
        QCOMPARE(debt->text(), shown);
    }

    void debtSumBackspaceAndPaste()
    {
        make('.');
        QLineEdit* debt = box("Edit16");
        QTest::keyClicks(debt, "12,5");
        // The first backspace removes "5", the second removes the separator, leaving "12".
        QTest::keyClick(debt, Qt::Key_Backspace);
        QTest::keyClick(debt, Qt::Key_Backspace);
        QCOMPARE(debt->text(), QStringLiteral("12"));
        QTest::keyClicks(debt, ",7");  // the separator is gone, so it comes again
        QCOMPARE(debt->text(), QStringLiteral("12.7"));
        // Home moves the cursor to the start, so Delete removes the leading "1".
        QTest::keyClick(debt, Qt::Key_Home);
        QTest::keyClick(debt, Qt::Key_Delete);
        QCOMPARE(debt->text(), QStringLiteral("2.7"));
        // Pasting is a character too, and dropped.
        QApplication::clipboard()->setText("abc");
        // Ctrl+V pastes the clipboard's "abc", which the filter drops like typed letters.
        QTest::keyClick(debt, Qt::Key_V, Qt::ControlModifier);
        QCOMPARE(debt->text(), QStringLiteral("2.7"));
    }

    // Per-box digit limits: the staff box keeps five digits ("12a345678" loses the letter and
    // stops at "12345"), the contract box drops signs and letters, and the portion box keeps two.
    void countsTakeDigitsUpToTheirLimits_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("keys");
        QTest::addColumn<QString>("shown");
        QTest::newRow("staff") << "Edit11"
                               << "12a345678"
                               << "12345";
        QTest::newRow("contracts") << "Edit12"
                                   << "-7x"
                                   << "7";
        QTest::newRow("portion") << "Edit13"
                                 << "123"
                                 << "12";
    }
    void countsTakeDigitsUpToTheirLimits()
    {
        QFETCH(QString, name);
        QFETCH(QString, keys);
        QFETCH(QString, shown);
        make('.');
        // The temporary QByteArray lives until the end of this statement, which covers the lookup.
        QLineEdit* edit = box(name.toLatin1().constData());
        QTest::keyClicks(edit, keys);
        QCOMPARE(edit->text(), shown);
    }

    // A row with empty text is a box, so only its tooltip is checked; a row with an empty hint
    // requires the widget to have no tooltip.
    void labelsAndHints_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("text");  // a label's text; empty for a box
        QTest::addColumn<QString>("hint");
        // The trailing space is part of the expected tooltip, and the comparison is exact.
        const QString staff = "проставляється найбільша з місячних за звітний період (на перше число місяця) облікових "
                              "чисельностей штатних працівників ";
        const QString contracts = "кількість працівників за сумісництвом (крім внутрішніх сумісників) та за договорами "
                                  "цивільно-правового характеру в звітному періоді";
        QTest::newRow("Label11") << "Label11"
                                 << "Працювало у штаті" << staff;
        QTest::newRow("Edit11") << "Edit11"
                                << "" << staff;
        QTest::newRow("Label12") << "Label12"
                                 << "Працювало за ЦПД" << contracts;
        QTest::newRow("Edit12") << "Edit12"
                                << "" << contracts;
        QTest::newRow("Label15") << "Label15"
                                 << "Порція №"
                                 << "Номер порції поточного документа";
        QTest::newRow("Label17") << "Label17"
                                 << "Сума под. боргу:"
                                 << "";
        QTest::newRow("Label4") << "Label4"
                                << "Керівник підприємства (ІНН)"
                                << "";
        QTest::newRow("Edit4") << "Edit4"
                               << ""
                               << "ІНН керівника підприємства";
        QTest::newRow("Edit5") << "Edit5"
                               << ""
                               << "Прізвище та ініціали керівника підприємства";
        QTest::newRow("Edit6") << "Edit6"
                               << ""
                               << "Телефон керівника підприємства";
        QTest::newRow("Label7") << "Label7"
                                << "Головний бухгалтер (ІНН)"
                                << "";
        QTest::newRow("Edit7") << "Edit7"
                               << ""
                               << "ІНН головного бухгалтера";
        QTest::newRow("Edit8") << "Edit8"
                               << ""
                               << "Прізвище та ініціали головного бухгалтера";
        QTest::newRow("Edit9") << "Edit9"
                               << ""
                               << "Телефон головного бухгалтера";
        QTest::newRow("Label13") << "Label13"
                                 << "Фізична особа - с.п.д"
                                 << "";
        QTest::newRow("Edit3") << "Edit3"
                               << ""
                               << "ІНН фізичної особи";
        QTest::newRow("Label16") << "Label16"
                                 << "(ПІБ)"
                                 << "";
        QTest::newRow("Edit14") << "Edit14"
                                << ""
                                << "Прізвище та ініціали фізичної особи";
        QTest::newRow("Label14") << "Label14"
                                 << "(Тел.)"
                                 << "";
        QTest::newRow("Edit15") << "Edit15"
                                << ""
                                << "Телефон фізичної особи";
        QTest::newRow("Label1") << "Label1"
                                << "Кількість рядків:"
                                << "";
        QTest::newRow("Label2") << "Label2"
                                << "Кількість фізичних осіб:"
                                << "";
        QTest::newRow("Label3") << "Label3"
                                << "Кількість аркушів:"
                                << "";
        QTest::newRow("Label18") << "Label18"
                                 << "Дата поданя:"
                                 << "";
        QTest::newRow("RadioGroup1") << "RadioGroup1"
                                     << ""
                                     << "Відмічається відповідний перемикач залежно від того, який податковий "
                                        "розрахунок подається";
    }
    void labelsAndHints()
    {
        QFETCH(QString, name);
        QFETCH(QString, text);
        QFETCH(QString, hint);
        make('.');
        // Looked up as a plain QWidget so that labels, line edits and the RadioGroup1 group box
        // all match.
        auto* widget = m_window->findChild<QWidget*>(name);
        QVERIFY(widget);
        QCOMPARE(widget->toolTip(), hint);
        // The rows with text all name labels, so the cast is expected to succeed.
        if (!text.isEmpty())
            QCOMPARE(qobject_cast<QLabel*>(widget)->text(), text);
    }

    // Checks which strip holds each box, the read-only row count, the debt length limit, the three
    // report-type buttons in order with the first checked, and the date taken from the fixed
    // clock.
    void stripsAndSwitch()
    {
        make('.');
        QCOMPARE(m_panels->upperStrip()->objectName(), QStringLiteral("Panel4"));
        QCOMPARE(m_panels->lowerStrip()->objectName(), QStringLiteral("Panel3"));
        for (const char* name : {"Edit11", "Edit12", "Edit13", "Edit16"})
            QVERIFY(m_panels->upperStrip()->isAncestorOf(box(name)));
        for (const char* name :
             {"Edit1", "Edit2", "Edit3", "Edit4", "Edit9", "Edit10", "Edit14", "Edit15", "MaskEdit1"})
            QVERIFY(m_panels->lowerStrip()->isAncestorOf(box(name)));
        // Edit1, the row count, is read-only, while Edit2 next to it can be edited.
        QVERIFY(box("Edit1")->isReadOnly());
        QVERIFY(!box("Edit2")->isReadOnly());
        QCOMPARE(box("Edit16")->maxLength(), 10);
        const auto items = m_window->findChild<QGroupBox*>("RadioGroup1")->findChildren<QRadioButton*>();
        QCOMPARE(items.size(), 3);
        QCOMPARE(items[0]->text(), QStringLiteral("Звітний"));
        QCOMPARE(items[1]->text(), QStringLiteral("Новий звітний"));
        QCOMPARE(items[2]->text(), QStringLiteral("Уточнюючий"));
        QVERIFY(items[0]->isChecked());
        QCOMPARE(m_panels->reportType(), ReportType::Regular);
        // The clock's 14 April 2011 is shown as day, month and four-digit year separated by dots.
        QCOMPARE(box("MaskEdit1")->text(), QStringLiteral("14.04.2011"));

        QSignalSpy switched(m_panels, &HeaderPanels::reportTypeChanged);
        items[1]->click();
        QCOMPARE(switched.size(), 1);
        QCOMPARE(switched.at(0).at(0).value<ReportType>(), ReportType::NewRegular);
        // Clicking a radio button that is already checked leaves it checked, so the signal is not
        // emitted again.
        items[1]->click();  // no change, no reaction
        QCOMPARE(switched.size(), 1);
    }

    // Values set into the panels come back unchanged field by field, and the debt keeps its '.'
    // because the separator is '.'.
    void valuesRoundTrip()
    {
        make('.');
        const HeaderValues h = sample();
        m_panels->setValues(h);
        QCOMPARE(texts(m_panels->values()), texts(h));
        QCOMPARE(box("Edit5")->text(), QStringLiteral("Коваль О.П."));
        QCOMPARE(box("Edit16")->text(), QStringLiteral("1234.5"));

        // Without a report type the switch keeps its place.
        HeaderValues none = h;
        // An unset report type in the values leaves the switch where setReportType put it.
        none.reportType.reset();
        m_panels->setReportType(ReportType::NewRegular);
        m_panels->setValues(none);
        QCOMPARE(m_panels->reportType(), ReportType::NewRegular);
    }

    void openingLoadsTheRecordsBoxesAndToday()
    {
        // With ',' as separator, the loaded debt "1234.5" is shown as "1234,5".
        make(',');
        box("Edit1")->setText("7");
        box("Edit2")->setText("5");
        // The old date is overwritten by the load, which shows the clock's today.
        box("MaskEdit1")->setText("01.01.2000");
        m_panels->loadDocument(sample());
        QCOMPARE(box("Edit1")->text(), QStringLiteral("7"));  // the row count is the owner's
        QCOMPARE(box("Edit2")->text(), QStringLiteral("5"));  // not part of the load
        QCOMPARE(box("Edit16")->text(), QStringLiteral("1234,5"));
        QCOMPARE(box("Edit11")->text(), QStringLiteral("12"));
        QCOMPARE(m_panels->reportType(), ReportType::Correcting);
        // Correcting comes from the sample values, and the date comes from the fixed clock, not
        // from the values.
        QCOMPARE(m_panels->submissionDate(), std::optional<Date>(Date{2011, 4, 14}));
    }

    // Day and month may be left as spaces, but the year needs all four digits for the mask to
    // accept the input.
    void submissionDateTakesBlankDayAndMonthButNeedsTheYear_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("acceptable");
        QTest::newRow("whole date") << QStringLiteral("14.04.2011") << true;
        QTest::newRow("year alone") << QStringLiteral("  .  .2011") << true;
        QTest::newRow("month and year") << QStringLiteral("  .04.2011") << true;
        QTest::newRow("no year") << QStringLiteral("14.04.    ") << false;
        QTest::newRow("two-digit year") << QStringLiteral("14.04.11  ") << false;
    }
    void submissionDateTakesBlankDayAndMonthButNeedsTheYear()
    {
        QFETCH(QString, text);
        QFETCH(bool, acceptable);
        make('.');
        QLineEdit* date = box("MaskEdit1");
        // Ten characters: two each for day and month, four for the year and two dots.
        QCOMPARE(date->maxLength(), 10);
        date->setText(text);
        QCOMPARE(date->hasAcceptableInput(), acceptable);
    }

    // Tracks which boxes emit changed before and after the row reactions are resumed, and shows
    // that text set by the program itself does not count.
    void changeReactionFollowsTheSuspension()
    {
        make('.');
        QSignalSpy changed(m_panels, &HeaderPanels::changed);
        QSignalSpy switched(m_panels, &HeaderPanels::reportTypeChanged);
        // Before the first resume: only the boxes the layout gives the reaction.
        for (const char* name : {"Edit1", "Edit2", "Edit3", "Edit10", "Edit16"})
            box(name)->setText("9");
        // Setting text through setText still emits textChanged, so the count of zero means these
        // five boxes have no reaction yet.
        QCOMPARE(changed.size(), 0);
        box("Edit11")->setText("9");
        box("Edit5")->setText("x");
        // Edit11 and Edit5 react from the start, one emission each.
        QCOMPARE(changed.size(), 2);

        // Loading while suspended marks nothing; the switch still reacts.
        m_panels->suspendRowReactions(true);
        // Suspending twice and resuming once below shows that suspensions are not counted.
        m_panels->suspendRowReactions(true);
        m_panels->loadDocument(sample());
        QCOMPARE(changed.size(), 2);
        // Loading moves the switch from Regular to Correcting, and reportTypeChanged is emitted
        // once even while suspended.
        QCOMPARE(switched.size(), 1);

        // One resume gives every box the reaction, the row count's too; the count the
        // program itself shows there is no change of the document.
        changed.clear();
        m_panels->suspendRowReactions(false);
        // The row count set by the program emits nothing, although Edit1 now reacts to user text.
        m_panels->setRowCount(15);
        QCOMPARE(changed.size(), 0);
        QCOMPARE(box("Edit1")->text(), QStringLiteral("15"));
        box("Edit1")->setText("16");
        QCOMPARE(changed.size(), 1);
        // Same text, so textChanged is not emitted and the count stays at 1.
        box("Edit1")->setText("16");  // the same text: no change
        QCOMPARE(changed.size(), 1);
        m_panels->setRowCount(17);
        QCOMPARE(changed.size(), 1);
        // Six boxes at one emission each take the count from 1 to 7.
        for (const char* name : {"Edit2", "Edit3", "Edit10", "Edit16", "Edit12", "Edit15"})
            box(name)->setText("8");
        QCOMPARE(changed.size(), 7);
        // Typing into the portion box counts too, bringing the total to 8.
        QTest::keyClicks(box("Edit13"), "1");
        QCOMPARE(changed.size(), 8);
        box("MaskEdit1")->setText("02.02.2011");  // not an edit box of the reaction
        QCOMPARE(changed.size(), 8);
    }
};

}  // namespace zvit

// QTEST_MAIN supplies main with a QApplication and runs the suite; the moc include is needed
// because the Q_OBJECT class is declared in this .cpp.
QTEST_MAIN(zvit::HeaderPanelsTest)
#include "HeaderPanelsTest.moc"
