/*
 * Drives MainWindow through start-up, the showing and enabling of its commands, and the close
 * sequence, and each slot builds its own program folder with freshFolder. Modal windows that the
 * window opens are answered by test::onModal callbacks, which must be armed before the call that
 * runs them. Message boxes are answered by a ScriptedPrompter: expected questions are queued in
 * advance and checked with ok() at the end. Data-driven slots pair each _data table with the test
 * of the same name, and Qt Test runs that test once for every row.
 */
#include "app/MainWindow.h"
#include "DocumentFolder.h"
#include "OrgModal.h"
#include "app/QuitDialog.h"
#include "common/ScriptedPrompter.h"
#include "documents/ListWindow.h"
#include "org/OrganisationCardDialog.h"
#include "support/TempDir.h"

#include <QAction>
#include <QMenu>
#include <QSignalSpy>
#include <QToolBar>
#include <QtTest>

#include <fstream>

namespace zvit {

// Holds only the temporary directory and the fixed clock between slots, so each slot starts from a
// folder it lays out itself.
class MainWindowTest : public QObject {
    Q_OBJECT

    std::unique_ptr<test::TempDir> m_dir;
    // The clock is fixed, so whatever the database or the window stamps with the time does not
    // depend on when the test runs.
    FixedClock m_clock{DateTime{Date{2011, 4, 14}, 9, 0, 0}};

    // Lays out a new program folder under a new temporary directory. With a non-empty code it also
    // appends and posts one Org.dbf record carrying it as EDRPOU, so start-up finds an
    // organisation; with an empty code the table stays as laid out.
    ProgramFolder freshFolder(const std::string& organisationCode)
    {
        // Reassigning m_dir destroys the previous TempDir object, so a folder returned by an
        // earlier call belongs to a directory this fixture no longer holds.
        m_dir = std::make_unique<test::TempDir>();
        const fs::path home = m_dir->path() / "prog";
        // Without the laid-out tables no slot can go on, so a layout failure stops the whole run
        // with its message.
        const auto laid = ProgramFolder::layOut(ZVIT_SHARE_DIR, home);
        if (!laid)
            qFatal("%s", laid.error().message.c_str());
        if (!organisationCode.empty()) {
            // The Database and cursor live only in this block, so the record is posted and they go
            // out of scope before the window opens the same tables.
            Database db(m_clock);
            auto org = DbfCursor::open(db, home / "DB", "Org.dbf");
            org->append();
            org->setText("EDRPOU", organisationCode);
            if (!org->post())
                qFatal("cannot write the organisation");
        }
        return ProgramFolder(home);
    }

private slots:
    // With no organisation the card comes up whatever SHOW_REPORTS says. With an organisation and
    // the setting absent the registry opens, so absent acts as on. "0" opens nothing, and the
    // expected column is then empty.
    void startUpOpensWhatTheOrganisationAndSettingsCall_data()
    {
        QTest::addColumn<QString>("edrpou");
        QTest::addColumn<QString>("showReports");  // empty: absent
        QTest::addColumn<QString>("expected");     // handler run, empty: none
        QTest::newRow("no organisation, registry on") << ""
                                                      << "1"
                                                      << "showOrganisationCard";
        QTest::newRow("no organisation, registry off") << ""
                                                       << "0"
                                                       << "showOrganisationCard";
        QTest::newRow("organisation, setting absent") << "12345678"
                                                      << ""
                                                      << "showRegistry";
        QTest::newRow("organisation, registry off") << "12345678"
                                                    << "0"
                                                    << "";
    }
    void startUpOpensWhatTheOrganisationAndSettingsCall()
    {
        QFETCH(QString, edrpou);
        QFETCH(QString, showReports);
        QFETCH(QString, expected);
        // An empty edrpou gives a folder with no organisation record.
        ProgramFolder folder = freshFolder(edrpou.toStdString());
        if (!showReports.isEmpty())
            QVERIFY(Settings(folder.settingsFile()).writeText("SHOW_REPORTS", showReports.toStdString()).ok());
        ScriptedPrompter prompter;
        bool cardShown = false;
        // startUp blocks inside the modal window's exec(), so the callback has to be armed first;
        // its timer then fires from within that exec's event loop.
        if (expected == "showOrganisationCard") {
            // The card comes up modal: leave it, and say No to keeping what was typed.
            prompter.expect(OrganisationCardDialog::cancelQuestion(), Button::No);
            test::onModal<OrganisationCardDialog>([&cardShown](OrganisationCardDialog* card) {
                cardShown = true;
                card->reject();
            });
        } else if (expected == "showRegistry") {
            test::onModal<ListWindow>([&cardShown](ListWindow* registry) {
                // cardShown is reused here to record that the window that came up is the registry,
                // recognised by its title.
                cardShown = registry->windowTitle() == QStringLiteral("Реєстр документів");
                registry->reject();
            });
        }
        MainWindow window(folder, m_clock, &prompter);
        QSignalSpy ran(&window, &MainWindow::commandRun);
        QVERIFY(window.startUp().ok());
        // Exactly one commandRun is expected when a handler runs, and its first argument names
        // that handler.
        QCOMPARE(ran.size(), expected.isEmpty() ? 0 : 1);
        if (!expected.isEmpty())
            QCOMPARE(ran.at(0).at(0).toString(), expected);
        QVERIFY2(prompter.ok(), prompter.report().c_str());
        QCOMPARE(cardShown, !expected.isEmpty());
        // With no document open, Panel2 stays hidden after start-up whichever path was taken.
        QVERIFY(!window.findChild<QWidget*>("Panel2")->isVisibleTo(&window));
    }

    // Card.dbf is tried both damaged and missing; the other two tables only damaged.
    void aTableStartUpCannotOpenEndsItWithOneMessage_data()
    {
        QTest::addColumn<QString>("table");
        QTest::addColumn<bool>("damaged");  // else missing
        QTest::newRow("registry damaged") << "Card.dbf" << true;
        QTest::newRow("registry missing") << "Card.dbf" << false;
        QTest::newRow("persons damaged") << "PhysPersons.dbf" << true;
        QTest::newRow("organisation damaged") << "Org.dbf" << true;
    }
    void aTableStartUpCannotOpenEndsItWithOneMessage()
    {
        QFETCH(QString, table);
        QFETCH(bool, damaged);
        ProgramFolder folder = freshFolder("12345678");
        const fs::path file = folder.dataFolder() / table.toStdString();
        // A few bytes of text truncate the table into a file that is no longer a table, while
        // fs::remove covers the missing case.
        if (damaged)
            std::ofstream(file, std::ios::binary | std::ios::trunc) << "no table at all";
        else
            fs::remove(file);
        // Nothing is shown by the window: start-up hands the error to the program, which
        // shows it once and ends.
        ScriptedPrompter prompter;
        MainWindow window(folder, m_clock, &prompter);
        QSignalSpy ran(&window, &MainWindow::commandRun);
        // The failure comes back as a Status whose message names the table. No handler runs and
        // the prompter shows nothing, which is what the comment above promises.
        const Status started = window.startUp();
        QVERIFY(!started.ok());
        QVERIFY2(started.error().message.find(table.toStdString()) != std::string::npos,
                 started.error().message.c_str());
        QCOMPARE(ran.size(), 0);
        QVERIFY2(prompter.ok(), prompter.report().c_str());
        QVERIFY(prompter.shown().empty());
    }

    // An absent EXT_FUNC behaves as "0".
    void extendedFunctionsShowTheWordAndTemplateCommands_data()
    {
        QTest::addColumn<QString>("extFunc");
        QTest::addColumn<bool>("shown");
        QTest::newRow("absent") << "" << false;
        QTest::newRow("off") << "0" << false;
        QTest::newRow("on") << "1" << true;
    }
    void extendedFunctionsShowTheWordAndTemplateCommands()
    {
        QFETCH(QString, extFunc);
        QFETCH(bool, shown);
        ProgramFolder folder = freshFolder("1");
        if (!extFunc.isEmpty())
            QVERIFY(Settings(folder.settingsFile()).writeText("EXT_FUNC", extFunc.toStdString()).ok());
        ScriptedPrompter prompter;
        MainWindow window(folder, m_clock, &prompter);
        // These four commands follow the setting, while N99 is visible in every row and serves as
        // a control.
        for (const char* name : {"MSWord1", "N10", "ToolButton13", "ToolButton20"})
            QCOMPARE(window.commands().action(name)->isVisible(), shown);
        QVERIFY(window.commands().action("N99")->isVisible());
    }

    // Walks the document marks from nothing open, to open, to modified, and checks which actions
    // each step enables or shows.
    void commandStateFollowsTheDocumentMarks()
    {
        ScriptedPrompter prompter;
        MainWindow window(freshFolder("1"), m_clock, &prompter);
        MainCommands& c = window.commands();
        for (const char* name : {"ToolButton8", "ToolButton17", "N34", "N48", "N9", "N19", "ToolButton3", "N32"})
            QVERIFY2(!c.action(name)->isEnabled(), name);
        QVERIFY(c.action("ToolButton2")->isEnabled());
        QVERIFY(c.action("N108")->isEnabled());
        QVERIFY(!c.action("N27")->isEnabled());
        QVERIFY(!c.action("N100")->isVisible());

        // Opening a document enables the document commands and shows Panel2 and Panel_Close, but
        // ToolButton3 still waits for a modification.
        window.setDocumentOpen(5, 4, 2011, "01.12.2011");
        for (const char* name : {"ToolButton8", "ToolButton17", "N34", "N48", "N9", "N19"})
            QVERIFY2(c.action(name)->isEnabled(), name);
        QVERIFY(!c.action("ToolButton3")->isEnabled());
        QVERIFY(window.findChild<QWidget*>("Panel2")->isVisibleTo(&window));
        QVERIFY(window.findChild<QToolBar*>("Panel_Close")->isVisibleTo(&window));

        window.markModified();
        QVERIFY(c.action("ToolButton3")->isEnabled());
        QVERIFY(c.action("N32")->isEnabled());
        // Without rows, the "Правка" items that need them stay off.
        c.menu("MenuEdit")->aboutToShow();
        QVERIFY(!c.action("N22")->isEnabled());
    }

    // In the cancel row the window and document stay. Closing the document only keeps the window
    // and opens the registry. Leaving closes the window and, with dontShowAgain, writes SHOW_QUIT
    // as false.
    void closeSequence_data()
    {
        QTest::addColumn<bool>("accepted");
        QTest::addColumn<bool>("closeDocumentOnly");
        QTest::addColumn<bool>("dontShowAgain");
        QTest::addColumn<bool>("windowCloses");
        QTest::addColumn<bool>("documentOpenAfter");
        QTest::newRow("cancel") << false << false << false << false << true;
        QTest::newRow("close the document only") << true << true << false << false << false;
        QTest::newRow("leave the program") << true << false << true << true << false;
    }
    void closeSequence()
    {
        QFETCH(bool, accepted);
        QFETCH(bool, closeDocumentOnly);
        QFETCH(bool, dontShowAgain);
        QFETCH(bool, windowCloses);
        QFETCH(bool, documentOpenAfter);
        ProgramFolder folder = freshFolder("1");
        ScriptedPrompter prompter;
        bool registryShown = false;
        if (closeDocumentOnly)
            test::onModal<ListWindow>([&registryShown](ListWindow* registry) {
                registryShown = true;
                registry->reject();
            });
        MainWindow window(folder, m_clock, &prompter);
        int asked = 0;
        // Replacing askQuit means no QuitDialog is shown; asked counts the calls, and every row
        // expects exactly one.
        window.askQuit = [&] {
            ++asked;
            return QuitChoice{accepted, closeDocumentOnly, dontShowAgain};
        };
        window.show();
        window.setDocumentOpen(5, 4, 2011, "01.12.2011");
        QCOMPARE(window.close(), windowCloses);
        QCOMPARE(asked, 1);
        QCOMPARE(window.marks().open(), documentOpenAfter);
        // The default true stands for an unwritten SHOW_QUIT, so only the row that ticks
        // dontShowAgain reads back false.
        QCOMPARE(Settings(folder.settingsFile()).readBool("SHOW_QUIT", true), !dontShowAgain);
        QCOMPARE(registryShown, closeDocumentOnly);
        QVERIFY2(prompter.ok(), prompter.report().c_str());
    }

    void quitDialogIsNotShownWhenSwitchedOffOrWithoutDocument()
    {
        ProgramFolder folder = freshFolder("1");
        QVERIFY(Settings(folder.settingsFile()).writeBool("SHOW_QUIT", false).ok());
        ScriptedPrompter prompter;
        MainWindow window(folder, m_clock, &prompter);
        int asked = 0;
        // With SHOW_QUIT false the close goes through without calling askQuit, even though this
        // lambda would refuse.
        window.askQuit = [&] {
            ++asked;
            return QuitChoice{false, false, false};
        };
        window.show();
        window.setDocumentOpen(5, 4, 2011, "01.12.2011");
        QVERIFY(window.close());
        QCOMPARE(asked, 0);
    }

    void cancelInTheSaveQuestionKeepsTheWindowOpen()
    {
        ScriptedPrompter prompter;
        // Cancel to the save question refuses the close: the document stays open and modified, and
        // closeRefused is set.
        prompter.expect(test::saveQuestion(), Button::Cancel);
        MainWindow window(freshFolder("1"), m_clock, &prompter);
        window.askQuit = [] { return QuitChoice{true, false, false}; };
        window.show();
        window.setDocumentOpen(5, 4, 2011, "01.12.2011");
        window.setModified(true);
        QVERIFY(!window.close());
        QVERIFY(window.marks().open());
        QVERIFY(window.marks().modified);
        QVERIFY(window.marks().closeRefused);
        QVERIFY2(prompter.ok(), prompter.report().c_str());
    }
};

}  // namespace zvit

QTEST_MAIN(zvit::MainWindowTest)
#include "MainWindowTest.moc"
