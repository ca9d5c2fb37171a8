/*
 * Checks what a stock run presents in Ukrainian: the program's locale derived from the user's,
 * Qt's own texts in message boxes and file dialogs translated, no application display name, and a
 * picture of its own for each visible tool button, drawn otherwise when the command is off.
 * initTestCase installs the translation once for all the slots, and the fixed clock feeds
 * MainWindow. The helpers render icons at 24x24 in ARGB32 so that pictures compare pixel by pixel,
 * and they measure colour as mean HSV saturation.
 */
#include "DocumentFolder.h"
#include "app/MainCommands.h"
#include "app/MainWindow.h"
#include "app/ProgramLocale.h"
#include "app/QtPrompter.h"
#include "common/ScriptedPrompter.h"
#include "documents/ListWindow.h"
#include "support/TempDir.h"
#include "widgets/FileDialogs.h"

#include <QAbstractButton>
#include <QAction>
#include <QFile>
#include <QFileDialog>
#include <QLabel>
#include <QMessageBox>
#include <QTimer>
#include <QToolBar>
#include <QTreeView>
#include <QtTest>

#include <memory>

namespace zvit {

namespace {

// The mean saturation of the picture's visible pixels, 0 to 255.
int meanSaturation(const QImage& image)
{
    // 64-bit totals hold any image size. Only pixels more than half opaque (alpha above 128)
    // count, so a transparent background does not dilute the mean, and a fully transparent image
    // gives 0 rather than a division by zero.
    long long sum = 0;
    long long count = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QColor c = image.pixelColor(x, y);
            if (c.alpha() > 128) {
                sum += c.hsvSaturation();
                ++count;
            }
        }
    }
    return count == 0 ? 0 : static_cast<int>(sum / count);
}

QImage picture(const QIcon& icon, QIcon::Mode mode = QIcon::Normal)
{
    // A fixed size and format make two pictures compare equal only when their pixels match.
    return icon.pixmap(QSize(24, 24), mode).toImage().convertToFormat(QImage::Format_ARGB32);
}

// The buttons of a tool bar that the user sees, with their pictures told apart.
void verifyDistinctPictures(QToolBar* bar)
{
    QList<QAction*> shown;
    for (QAction* a : bar->actions()) {
        if (!a->isSeparator() && a->isVisible())
            shown.append(a);
    }
    QVERIFY(shown.size() > 1);
    // Hidden actions and separators are skipped, and each pair is compared once (j < i), so five
    // buttons give ten comparisons.
    for (int i = 0; i < shown.size(); ++i) {
        QVERIFY2(!shown[i]->icon().isNull(), qPrintable(shown[i]->objectName() + " has no picture"));
        for (int j = 0; j < i; ++j) {
            QVERIFY2(picture(shown[i]->icon()) != picture(shown[j]->icon()),
                     qPrintable(shown[i]->objectName() + " looks like " + shown[j]->objectName()));
        }
    }
}

}  // namespace

// The desktop a Ukrainian accountant sees on a stock install: Qt's own texts in Ukrainian,
// the program's locale, captions without an appended program name, and a picture of its own
// for every command, greyed when the command is off.
class UkrainianDesktopTest : public QObject {
    Q_OBJECT

    FixedClock m_clock{DateTime{Date{2011, 12, 20}, 9, 0, 0}};

private slots:
    void initTestCase()
    {
        // The whole run fails here if the translation cannot be installed, because every later
        // text check would then meet the English texts.
        QVERIFY2(ProgramLocale::install(*QCoreApplication::instance()), "Qt's Ukrainian translation is missing");
    }

    void theProgramsLocaleFollowsTheUsers_data()
    {
        QTest::addColumn<QString>("user");
        QTest::addColumn<QString>("program");
        // The unset "C" locale falls back to uk_UA; any named locale, Russian in Ukraine included,
        // is kept as it is.
        QTest::newRow("not set") << "C"
                                 << "uk_UA";
        QTest::newRow("Ukrainian") << "uk_UA"
                                   << "uk_UA";
        QTest::newRow("English") << "en_US"
                                 << "en_US";
        QTest::newRow("Russian in Ukraine") << "ru_UA"
                                            << "ru_UA";
    }
    void theProgramsLocaleFollowsTheUsers()
    {
        QFETCH(QString, user);
        QFETCH(QString, program);
        QCOMPARE(ProgramLocale::forUser(QLocale(user)).name(), program);
    }

    void aQuestionSaysYesNoCancelInUkrainian()
    {
        QtPrompter prompter(nullptr);
        QStringList texts;
        // This runs inside ask's modal loop. It collects the button texts without their & mnemonic
        // markers and clicks the button with NoRole.
        QTimer::singleShot(0, [&texts] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            QVERIFY(box);
            QAbstractButton* no = nullptr;
            for (QAbstractButton* button : box->buttons()) {
                texts << button->text().remove(QLatin1Char('&'));
                if (box->buttonRole(button) == QMessageBox::NoRole)
                    no = button;
            }
            QVERIFY(no);
            no->click();
        });
        const Button answer = prompter.ask(Message::question("Збереження даних", "Документ було змінено.\n\nЗберегти ?",
                                                             {Button::Yes, Button::No, Button::Cancel}, Button::Yes));
        // The texts are sorted because the order of the buttons depends on the platform style.
        texts.sort();
        QCOMPARE(texts, (QStringList{"Ні", "Скасувати", "Так"}));
        QCOMPARE(answer, Button::No);
    }

    void captionsAreTheProgramsOwnAlone()
    {
        // A display name would be appended to every caption by the platform.
        QVERIFY(QGuiApplication::applicationDisplayName().isEmpty());
    }

    void fileDialogsAreUkrainianWithFullYears()
    {
        test::TempDir dir;
        const QString file = QString::fromStdString((dir.path() / "DA2656001.4").string());
        {
            QFile f(file);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write("x");
            QVERIFY(f.flush());
            // One byte and a fixed modification time make the size and date columns predictable.
            QVERIFY(f.setFileTime(QDateTime(QDate(2011, 12, 28), QTime(14, 5)), QFileDevice::FileModificationTime));
        }
        std::unique_ptr<QFileDialog> dialog(
            FileDialogs::make(nullptr, QStringLiteral("Відкриття файлу"), QString::fromStdString(dir.path().string())));
        dialog->setViewMode(QFileDialog::Detail);
        dialog->show();
        QCOMPARE(dialog->windowTitle(), QStringLiteral("Відкриття файлу"));
        auto* lookIn = dialog->findChild<QLabel*>(QStringLiteral("lookInLabel"));
        QVERIFY(lookIn);
        QVERIFY(lookIn->text() != QStringLiteral("Look in:"));
        // The label must show Qt's translation of "Look in:", which must differ from the English
        // text.
        QCOMPARE(lookIn->text(), QCoreApplication::translate("QFileDialog", "Look in:"));

        auto* files = dialog->findChild<QTreeView*>(QStringLiteral("treeView"));
        QVERIFY(files);
        QAbstractItemModel* model = files->model();
        // The file-system model fills asynchronously, so QTRY_VERIFY turns the event loop until
        // the row appears.
        QTRY_VERIFY(model->rowCount(files->rootIndex()) > 0);
        const QModelIndex name = model->index(0, 0, files->rootIndex());
        QCOMPARE(name.data().toString(), QStringLiteral("DA2656001.4"));
        const QString date = model->index(0, 3, files->rootIndex()).data().toString();
        QVERIFY2(date.startsWith(QStringLiteral("28.12.2011")), qPrintable(date));
        QCOMPARE(model->index(0, 1, files->rootIndex()).data().toString(), QLocale().toString(1) + " байт");
        QCOMPARE(model->index(0, 2, files->rootIndex()).data().toString(), QStringLiteral("Файл 4"));
        const QLocale ukrainian(QLocale::Ukrainian, QLocale::Ukraine);
        QCOMPARE(FileDialogs::sizeText(626, ukrainian), QStringLiteral("626 байт"));
        // 6103 / 1024 = 5.96, shown with two decimals and a Ukrainian comma; 1.5 MiB gives "1,50
        // МБ", and a size under 1024 stays in plain bytes.
        QCOMPARE(FileDialogs::sizeText(6103, ukrainian), QStringLiteral("5,96 КБ"));
        QCOMPARE(FileDialogs::sizeText(3 * 1024 * 1024 / 2, ukrainian), QStringLiteral("1,50 МБ"));
        QCOMPARE(FileDialogs::dateFormat(QLocale(QLocale::Ukrainian, QLocale::Ukraine)),
                 QStringLiteral("dd.MM.yyyy HH:mm"));
    }

    void everyCommandHasAPictureOfItsOwnGreyedWhenOff()
    {
        test::TempDir dir;
        // The main window is built on a freshly laid-out program folder, with a scripted prompter
        // and the fixed clock.
        const ProgramFolder folder = test::layOutProgramFolder(dir.path() / "prog");
        ScriptedPrompter prompter;
        MainWindow window(folder, m_clock, &prompter);
        MainCommands& commands = window.commands();
        verifyDistinctPictures(commands.mainToolBar());
        verifyDistinctPictures(commands.programsBar());

        // No document open: the document's commands are off, their buttons drawn otherwise,
        // the colourful ones without their colour.
        for (const char* name : {"ToolButton8", "ToolButton17", "ToolButton7", "ToolButton19"}) {
            QAction* off = commands.action(QString::fromLatin1(name));
            QVERIFY(!off->isEnabled());
            QVERIFY2(picture(off->icon()) != picture(off->icon(), QIcon::Disabled), name);
        }
        const QIcon refresh = commands.action(QStringLiteral("ToolButton7"))->icon();
        const int normal = meanSaturation(picture(refresh));
        const int disabled = meanSaturation(picture(refresh, QIcon::Disabled));
        // The refresh picture must be colourful (mean saturation above 40), and its disabled form
        // must be less than a third as saturated: a normal value of 90 needs a disabled value
        // below 30.
        QVERIFY2(normal > 40 && disabled * 3 < normal,
                 qPrintable(QStringLiteral("saturation %1 normal, %2 disabled").arg(normal).arg(disabled)));
        // The menu items carry the pictures of their buttons.
        QCOMPARE(picture(commands.action(QStringLiteral("N48"))->icon()),
                 picture(commands.action(QStringLiteral("ToolButton8"))->icon()));

        ListWindow list(prompter, &window);
        // The list window's record and document tool bars must also show pictures that differ from
        // one another.
        verifyDistinctPictures(list.recordToolBar());
        verifyDistinctPictures(list.documentToolBar());
    }
};

}  // namespace zvit

// QTEST_MAIN creates the application and runs each slot, with initTestCase first; the moc include
// serves the Q_OBJECT class defined here.
QTEST_MAIN(zvit::UkrainianDesktopTest)
#include "UkrainianDesktopTest.moc"
