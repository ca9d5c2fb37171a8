/*
 * Drives the program's small windows through QtTest: the quit dialog's controls, answers and modal
 * ask, the frameless about window with or without its picture, the progress window shown through
 * the prompter, and the base window's stay-on-top command and maximised-top arithmetic. Each slot
 * builds its own widgets, so no state passes from one test to the next. Data-driven slots take
 * their rows from the matching _data slot. A modal call is answered by a zero-delay timer, which
 * fires inside the dialog's own event loop and finds the window among the top-level widgets.
 * Controls are found by object name through test::control.
 */
#include "app/AboutWindow.h"
#include "app/BaseWindow.h"
#include "app/ProgressWindow.h"
#include "app/QtPrompter.h"
#include "app/QuitDialog.h"

#include "WindowControls.h"
#include "support/TempDir.h"

#include <QAction>
#include <QCheckBox>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QMenu>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QTimer>
#include <QToolButton>
#include <QtTest>

namespace zvit {

namespace {

using test::control;

// Counts the paint events a widget receives.
class PaintCounter : public QObject {
public:
    // Installing itself as an event filter routes every event sent to the widget through
    // eventFilter first; count starts at zero.
    explicit PaintCounter(QWidget* widget) { widget->installEventFilter(this); }
    int count = 0;

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Paint)
            ++count;
        // Returning false passes the paint on to the widget, so counting never stops the drawing.
        return false;
    }
};

// A progress window without an owner is top-level, so findChild cannot reach it; this returns the
// first ProgressWindow among the top-level widgets, or null when there is none.
ProgressWindow* ownerlessProgressWindow()
{
    for (QWidget* window : QApplication::topLevelWidgets())
        if (auto* waiting = qobject_cast<ProgressWindow*>(window))
            return waiting;
    return nullptr;
}

}  // namespace

class SmallWindowsTest : public QObject {
    Q_OBJECT
private slots:
    void quitDialogStartsOnExitWithOkFocused()
    {
        QWidget owner;
        QuitDialog dialog(&owner);
        dialog.show();
        QVERIFY(QTest::qWaitForWindowActive(&dialog));
        QCOMPARE(dialog.windowTitle(), QStringLiteral("Завершення роботи"));
        // Equal minimum and maximum sizes keep the user from resizing the dialog.
        QCOMPARE(dialog.minimumSize(), dialog.maximumSize());
        QVERIFY(dialog.width() >= 285 && dialog.height() >= 133);
        QCOMPARE(control<QRadioButton>(dialog, "RadioGroup1Item0")->text(), QStringLiteral("Закрити документ"));
        QCOMPARE(control<QRadioButton>(dialog, "RadioGroup1Item1")->text(), QStringLiteral("Вихід з системи"));
        QVERIFY(!control<QRadioButton>(dialog, "RadioGroup1Item0")->isChecked());
        QVERIFY(control<QRadioButton>(dialog, "RadioGroup1Item1")->isChecked());
        auto* box = control<QCheckBox>(dialog, "CheckBox1");
        QCOMPARE(box->text(), QStringLiteral("Більше не показувати це повідомлення"));
        QVERIFY(!box->isChecked());
        auto* ok = control<QPushButton>(dialog, "BitBtn1");
        QCOMPARE(ok->text(), QStringLiteral("OK"));
        QVERIFY(ok->isDefault());
        QCOMPARE(QApplication::focusWidget(), ok);
        QCOMPARE(control<QPushButton>(dialog, "BitBtn2")->text(), QStringLiteral("Відміна"));
    }

    // Each row says whether to pick the close-document option, whether to tick the box, and how to
    // leave. The cancel rows also set both controls, to show that choice() reports them even when
    // the answer is not accepted.
    void quitDialogOutcomes_data()
    {
        QTest::addColumn<bool>("closeDocument");
        QTest::addColumn<bool>("dontShowAgain");
        QTest::addColumn<QString>("leave");  // "ok", "cancel" or "escape"
        QTest::newRow("OK, exit") << false << false << "ok";
        QTest::newRow("OK, exit, not again") << false << true << "ok";
        QTest::newRow("OK, close document") << true << false << "ok";
        QTest::newRow("OK, close document, not again") << true << true << "ok";
        QTest::newRow("Cancel") << false << false << "cancel";
        QTest::newRow("Cancel, not again") << true << true << "cancel";
        QTest::newRow("Esc, not again") << false << true << "escape";
    }

    void quitDialogOutcomes()
    {
        QFETCH(bool, closeDocument);
        QFETCH(bool, dontShowAgain);
        QFETCH(QString, leave);
        QuitDialog dialog;
        dialog.show();
        QVERIFY(QTest::qWaitForWindowActive(&dialog));
        if (closeDocument)
            QTest::mouseClick(control<QRadioButton>(dialog, "RadioGroup1Item0"), Qt::LeftButton);
        if (dontShowAgain)
            QTest::mouseClick(control<QCheckBox>(dialog, "CheckBox1"), Qt::LeftButton);
        if (leave == "ok")
            QTest::mouseClick(control<QPushButton>(dialog, "BitBtn1"), Qt::LeftButton);
        else if (leave == "cancel")
            QTest::mouseClick(control<QPushButton>(dialog, "BitBtn2"), Qt::LeftButton);
        else
            QTest::keyClick(&dialog, Qt::Key_Escape);
        // Every way out hides the dialog, and choice() is read only after that.
        QVERIFY(!dialog.isVisible());
        const QuitChoice choice = dialog.choice();
        // Only OK counts as accepted; the other two fields report the controls' state whatever the
        // way out, so "Cancel, not again" expects both true.
        QCOMPARE(choice.accepted, leave == "ok");
        QCOMPARE(choice.closeDocumentOnly, closeDocument);
        QCOMPARE(choice.dontShowAgain, dontShowAgain);
    }

    void quitDialogAskIsModalAndEnterPressesOk()
    {
        bool wasModal = false;
        // ask blocks in a modal loop, and this zero-delay timer runs inside it. It finds the
        // dialog by the object name QuitFrm, records whether it is the active modal widget, ticks
        // the box and presses Return with OK focused.
        QTimer::singleShot(0, this, [&wasModal] {
            for (QWidget* window : QApplication::topLevelWidgets()) {
                if (window->objectName() == QStringLiteral("QuitFrm") && window->isVisible()) {
                    wasModal = window == QApplication::activeModalWidget();
                    QTest::mouseClick(control<QCheckBox>(*window, "CheckBox1"), Qt::LeftButton);
                    control<QPushButton>(*window, "BitBtn1")->setFocus();
                    QTest::keyClick(window, Qt::Key_Return);
                }
            }
        });
        const QuitChoice choice = QuitDialog::ask(nullptr);
        QVERIFY(wasModal);
        QVERIFY(choice == (QuitChoice{true, false, true}));
    }

    void aboutWindowPicture_data()
    {
        QTest::addColumn<QByteArray>("content");  // empty: no file
        QTest::addColumn<bool>("shown");
        QTest::addColumn<QSize>("size");
        QTest::newRow("missing") << QByteArray() << false << QSize(414, 228);
        QTest::newRow("not a picture") << QByteArray("BM not really") << false << QSize(414, 228);
        // The picture is encoded as BMP into a byte array through a QBuffer, so the test writes
        // real picture bytes without a fixture file.
        QImage image(300, 200, QImage::Format_RGB32);
        image.fill(Qt::darkBlue);
        QByteArray bmp;
        QBuffer buffer(&bmp);
        buffer.open(QIODevice::WriteOnly);
        image.save(&buffer, "BMP");
        QTest::newRow("picture") << bmp << true << QSize(300, 200);
    }

    void aboutWindowPicture()
    {
        QFETCH(QByteArray, content);
        QFETCH(bool, shown);
        QFETCH(QSize, size);
        test::TempDir dir;
        const fs::path picture = dir / "ZSplash.bmp";
        // Empty content writes no file, which is the "missing" case. Without a usable picture the
        // window takes its fallback size of 414x228; with one, it takes the picture's size.
        if (!content.isEmpty()) {
            QFile file(QString::fromStdString(picture.string()));
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(content);
        }
        AboutWindow form(picture);
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        QVERIFY(form.windowFlags().testFlag(Qt::FramelessWindowHint));
        QCOMPARE(form.hasPicture(), shown);
        QCOMPARE(form.size(), size);
        // The picture label covers the whole window from the origin, in both the fallback and the
        // picture case.
        QCOMPARE(control<QLabel>(form, "Image1")->geometry(), QRect(QPoint(0, 0), size));
        auto* version = control<QLabel>(form, "lblVer");
        QCOMPARE(version->text(), QStringLiteral("2.08.000"));
        QVERIFY(version->isVisible());
        QVERIFY(form.rect().contains(version->geometry()));
        QCOMPARE(version->font().pixelSize(), 13);
        QVERIFY(version->font().bold());
        auto* button = control<QToolButton>(form, "SpeedButton1");
        QCOMPARE(button->size(), QSize(15, 14));
        QVERIFY(form.rect().contains(button->geometry()));
        // The button sits in the top-right corner: less than 30 px from the right edge and less
        // than 10 px from the top.
        QVERIFY(button->x() > size.width() - 30 && button->y() < 10);
        const QRect screen = form.screen()->availableGeometry();
        // The one-pixel tolerance allows for integer halving when a window is centred at an odd
        // size.
        QVERIFY(qAbs(form.frameGeometry().center().x() - screen.center().x()) <= 1);
        QVERIFY(qAbs(form.frameGeometry().center().y() - screen.center().y()) <= 1);
    }

    void shippedPictureLoads()
    {
        const fs::path picture = fs::path(ZVIT_PROGRAM_DIR) / "ZSplash.bmp";
        // ZVIT_PROGRAM_DIR is the program folder set at build time; the message says how to lay it
        // out.
        QVERIFY2(fs::exists(picture), "lay out the program folder first (build target zvit_shipped_data)");
        AboutWindow form(picture);
        QVERIFY(form.hasPicture());
        QCOMPARE(form.size(), QImage(QString::fromStdString(picture.string())).size());
    }

    void aboutWindowClosesOnClick_data()
    {
        QTest::addColumn<QString>("target");
        QTest::addColumn<QPoint>("where");  // null: the middle
        // A null point makes QTest click the widget's middle; (2, 220) lies near the bottom-left
        // corner of the 414x228 fallback window.
        QTest::newRow("picture, middle") << "Image1" << QPoint();
        QTest::newRow("picture, corner") << "Image1" << QPoint(2, 220);
        QTest::newRow("version") << "lblVer" << QPoint();
        QTest::newRow("button") << "SpeedButton1" << QPoint();
    }

    void aboutWindowClosesOnClick()
    {
        QFETCH(QString, target);
        QFETCH(QPoint, where);
        AboutWindow form(fs::path(ZVIT_PROGRAM_DIR) / "no such picture.bmp");
        // QDialog's result already equals Rejected (0), so setting -1 first proves that the click
        // itself set Rejected.
        form.setResult(-1);
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        QSignalSpy rejected(&form, &QDialog::rejected);
        // Asking for a plain QWidget covers both labels and the tool button; a click on any of
        // them must reject the window.
        QTest::mouseClick(control<QWidget>(form, target.toLatin1().constData()), Qt::LeftButton, {}, where);
        QCOMPARE(rejected.count(), 1);
        QCOMPARE(form.result(), int(QDialog::Rejected));
        QVERIFY(!form.isVisible());
    }

    void progressThroughPrompter_data()
    {
        QTest::addColumn<bool>("owned");
        QTest::addColumn<int>("steps");
        QTest::newRow("no records") << true << 0;
        QTest::newRow("five records") << true << 5;
        QTest::newRow("without owner") << false << 3;
    }

    void progressThroughPrompter()
    {
        QFETCH(bool, owned);
        QFETCH(int, steps);
        QWidget owner;
        owner.resize(640, 480);
        owner.show();
        QVERIFY(QTest::qWaitForWindowExposed(&owner));
        // The prompter's owner decides where the window lives: as a child of the owner, found by
        // the name Form_Waiting, or as a top-level window.
        QtPrompter prompter(owned ? &owner : nullptr);
        auto find = [&]() -> ProgressWindow* {
            return owned ? owner.findChild<ProgressWindow*>(QStringLiteral("Form_Waiting")) : ownerlessProgressWindow();
        };
        QVERIFY(!find());

        prompter.beginProgress("Експорт даних...", steps);
        ProgressWindow* window = find();
        QVERIFY(window);
        QVERIFY(window->isVisible());
        QCOMPARE(window->isWindow(), !owned);
        QCOMPARE(window->size(), QSize(345, 50));
        // Only the top-level window must be frameless; for an owned child the check passes through
        // the second operand.
        QVERIFY(window->windowFlags().testFlag(Qt::FramelessWindowHint) || owned);
        if (owned)
            QCOMPARE(window->geometry().center(), owner.rect().center());
        QCOMPARE(control<QLabel>(*window, "Label1")->text(), QStringLiteral("Експорт даних..."));
        QCOMPARE(window->text(), QStringLiteral("Експорт даних..."));
        QCOMPARE(window->position(), 0);
        // A wait cursor is overridden while progress is shown, and endProgress must take it off
        // again.
        QCOMPARE(QApplication::overrideCursor()->shape(), Qt::WaitCursor);
        auto* bar = control<QProgressBar>(*window, "Progress");
        // Zero steps give a maximum of 1, because a range of 0 to 0 would make QProgressBar show a
        // busy indicator instead of a bar.
        QCOMPARE(bar->maximum(), qMax(steps, 1));
        for (int i = 1; i <= steps; ++i) {
            prompter.setProgress(i);
            QCOMPARE(bar->value(), i);
        }
        prompter.setProgressText("Перевірка даних...");
        QCOMPARE(window->text(), QStringLiteral("Перевірка даних..."));

        prompter.endProgress();
        QVERIFY(!find());
        QVERIFY(!QApplication::overrideCursor());
    }

    // Begins and ends nest on one window. The second begin resets the maximum to 4, the first end
    // leaves the window open, and only the matching second end removes it and restores the cursor.
    void nestedProgressKeepsOneWindow()
    {
        QWidget owner;
        owner.show();
        QtPrompter prompter(&owner);
        prompter.beginProgress("Вилучення записів...", 10);
        prompter.beginProgress("Перенумерація записів...", 4);
        QCOMPARE(owner.findChildren<ProgressWindow*>().size(), 1);
        QCOMPARE(owner.findChild<ProgressWindow*>()->maximum(), 4);
        prompter.endProgress();
        QVERIFY(owner.findChild<ProgressWindow*>());
        prompter.endProgress();
        QVERIFY(!owner.findChild<ProgressWindow*>());
        QVERIFY(!QApplication::overrideCursor());
    }

    // The operation holds the thread, so the window must paint without the event loop.
    void progressPaintsAtOnce()
    {
        QWidget owner;
        owner.resize(400, 300);
        owner.show();
        QVERIFY(QTest::qWaitForWindowExposed(&owner));
        // The window is created on the heap with an owner, because closing it must delete it,
        // which the QPointer below detects.
        auto* window = new ProgressWindow(&owner);
        PaintCounter labelPaints(control<QLabel>(*window, "Label1"));
        PaintCounter barPaints(control<QProgressBar>(*window, "Progress"));
        window->start(QStringLiteral("Імпорт даних..."), 4);
        // start must paint the label before it returns, since no event loop runs between these
        // calls.
        QVERIFY(labelPaints.count > 0);
        for (int i = 1; i <= 4; ++i) {
            const int before = barPaints.count;
            window->setPosition(i);
            // Every setPosition must paint the bar at once; the step number is the failure
            // message.
            QVERIFY2(barPaints.count > before, qPrintable(QString::number(i)));
        }
        window->setPosition(99);  // past the end: stays full
        QCOMPARE(window->position(), 4);

        QPointer<ProgressWindow> guard(window);
        window->close();  // a close request frees it
        // QTRY_VERIFY turns the event loop until the deferred deletion runs, and the QPointer
        // becomes null when the window is destroyed.
        QTRY_VERIFY(guard.isNull());
    }

    void topmostToggle()
    {
        BaseWindow window;
        window.setGeometry(100, 80, 500, 300);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QAction* action = window.topmostAction();
        QCOMPARE(action->objectName(), QStringLiteral("TopmostAction"));
        QCOMPARE(action->text(), QStringLiteral("Поверх інших"));
        QVERIFY(action->isCheckable());
        QVERIFY(!action->isChecked());
        QVERIFY(!window.isTopmost());
        const QRect geometry = window.geometry();

        // The action is triggered twice, on and then off. Each time the action's check, isTopmost
        // and the native window's stay-on-top flag must agree. Changing window flags can hide a Qt
        // window or move it, so visibility and geometry are checked as well.
        for (bool on : {true, false}) {
            action->trigger();
            QCOMPARE(action->isChecked(), on);
            QCOMPARE(window.isTopmost(), on);
            QCOMPARE(window.windowHandle()->flags().testFlag(Qt::WindowStaysOnTopHint), on);
            QVERIFY(window.isVisible());
            QCOMPARE(window.geometry(), geometry);
        }
    }

    void topmostActionGoesAboveTheLastItem()
    {
        BaseWindow window;
        QMenu menu;
        QAction* first = menu.addAction(QStringLiteral("Калькулятор"));
        QAction* last = menu.addAction(QStringLiteral("Вихід"));
        // The topmost action and a separator go in before the menu's last item, which leaves four
        // items.
        window.addTopmostAction(&menu);
        const QList<QAction*> items = menu.actions();
        QCOMPARE(items.size(), 4);
        QCOMPARE(items[0], first);
        QCOMPARE(items[1], window.topmostAction());
        QVERIFY(items[2]->isSeparator());
        QCOMPARE(items[3], last);
    }

    void maximisedTop_data()
    {
        QTest::addColumn<int>("proposedWidth");
        QTest::addColumn<int>("screenWidth");
        QTest::addColumn<int>("top");
        // Up to an equal width the top is 0. Past that, the rows match halving the excess, with
        // the remainder dropped: 1032 - 1024 = 8 gives -4, and 1033 gives 9, still -4.
        QTest::newRow("narrower") << 1000 << 1024 << 0;
        QTest::newRow("equal") << 1024 << 1024 << 0;
        QTest::newRow("borders of 4") << 1032 << 1024 << -4;
        QTest::newRow("odd excess") << 1033 << 1024 << -4;
    }

    void maximisedTop()
    {
        QFETCH(int, proposedWidth);
        QFETCH(int, screenWidth);
        QFETCH(int, top);
        QCOMPARE(BaseWindow::maximisedTop(proposedWidth, screenWidth), top);
    }
};

}  // namespace zvit

// QTEST_MAIN creates the application and runs every private slot. The moc include is needed
// because the Q_OBJECT class is defined in this source file.
QTEST_MAIN(zvit::SmallWindowsTest)
#include "SmallWindowsTest.moc"
