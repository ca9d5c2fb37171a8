// The submission-date dialog "Дата подання": its controls and the answer it gives.
#include "print/SubmissionDateDialog.h"
#include "WindowControls.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QLayout>
#include <QPushButton>
#include <QTimer>
#include <QtTest>

namespace zvit {

namespace {

using test::control;

// Acts on the dialog once it is up, from inside its own event loop.
void whenShown(const std::function<void(SubmissionDateDialog&)>& act)
{
    // The zero-delay timer fires only once an event loop runs, which is inside ask's modal loop.
    // The first visible SubmissionDateDialog gets the action; if none is shown, qFatal aborts the
    // run so that it does not hang.
    QTimer::singleShot(0, [act] {
        for (QWidget* w : QApplication::topLevelWidgets()) {
            if (auto* dialog = qobject_cast<SubmissionDateDialog*>(w); dialog && dialog->isVisible()) {
                act(*dialog);
                return;
            }
        }
        qFatal("the date dialog is not shown");
    });
}

}  // namespace

class SubmissionDateDialogTest : public QObject {
    Q_OBJECT
private slots:
    void showsTodayWithItsControls()
    {
        // The dialog is only constructed, not shown: it must start on today's date, and setDate
        // and date must carry the same value through the date edit.
        SubmissionDateDialog dialog;
        QCOMPARE(dialog.objectName(), QStringLiteral("TDateInputFrm"));
        QCOMPARE(dialog.windowTitle(), QStringLiteral("Дата подання"));
        auto* date = control<QDateEdit>(dialog, "Date1");
        QCOMPARE(date->date(), QDate::currentDate());
        QCOMPARE(date->displayFormat(), QStringLiteral("dd.MM.yyyy"));
        QVERIFY(date->calendarPopup());
        auto* box = control<QCheckBox>(dialog, "CheckBox1");
        QCOMPARE(box->text(), QStringLiteral("Більше не показувати це повідомлення"));
        QVERIFY(!box->isChecked());
        QCOMPARE(control<QPushButton>(dialog, "Button1")->text(), QStringLiteral("ОК"));
        QVERIFY(control<QPushButton>(dialog, "Button1")->isDefault());
        QCOMPARE(control<QPushButton>(dialog, "Button2")->text(), QStringLiteral("Відміна"));
        // SetFixedSize pins the dialog to its layout's size hint, so the user cannot resize it.
        QCOMPARE(dialog.layout()->sizeConstraint(), QLayout::SetFixedSize);
        dialog.setDate(Date{2011, 10, 20});
        QCOMPARE(date->date(), QDate(2011, 10, 20));
        QVERIFY(dialog.date() == (Date{2011, 10, 20}));
    }

    void answers_data()
    {
        QTest::addColumn<QString>("leave");  // "ok", "cancel", "escape"
        QTest::addColumn<bool>("tick");
        QTest::addColumn<bool>("changeDate");
        // Each row is the way out, whether to tick the box, and whether to move the date. The
        // Escape row moves the date to show that a changed date is dropped when the dialog is not
        // accepted.
        QTest::newRow("OK") << "ok" << false << false;
        QTest::newRow("OK, another day, not again") << "ok" << true << true;
        QTest::newRow("Cancel, not again") << "cancel" << true << false;
        QTest::newRow("Escape") << "escape" << false << true;
    }

    void answers()
    {
        QFETCH(QString, leave);
        QFETCH(bool, tick);
        QFETCH(bool, changeDate);
        whenShown([=](SubmissionDateDialog& dialog) {
            auto* date = control<QDateEdit>(dialog, "Date1");
            // The edit must start on the date given to ask, not on today.
            QCOMPARE(date->date(), QDate(2011, 10, 20));
            if (changeDate)
                date->setDate(QDate(2011, 10, 25));
            if (tick)
                QTest::mouseClick(control<QCheckBox>(dialog, "CheckBox1"), Qt::LeftButton);
            if (leave == "ok")
                QTest::mouseClick(control<QPushButton>(dialog, "Button1"), Qt::LeftButton);
            else if (leave == "cancel")
                QTest::mouseClick(control<QPushButton>(dialog, "Button2"), Qt::LeftButton);
            else
                QTest::keyClick(&dialog, Qt::Key_Escape);
        });
        const SubmissionDateAnswer answer = SubmissionDateDialog::ask(Date{2011, 10, 20}, nullptr);
        // dontAskAgain follows the box whatever the way out. A date comes back only on OK, and
        // then it is the edited date if the user changed it.
        QCOMPARE(answer.dontAskAgain, tick);
        if (leave == "ok") {
            QVERIFY(answer.date.has_value());
            const Date expected = changeDate ? Date{2011, 10, 25} : Date{2011, 10, 20};
            QVERIFY(*answer.date == expected);
        } else {
            QVERIFY(!answer.date.has_value());
        }
    }
};

}  // namespace zvit

QTEST_MAIN(zvit::SubmissionDateDialogTest)
#include "SubmissionDateDialogTest.moc"
