/*
 * Tests the main window's switch to another organisation's program folder. Each test lays out
 * program folders in a fresh temporary folder, each with an Org.dbf record naming its
 * organisation. It then builds a MainWindow whose ScriptedPrompter expects the dialogs in order,
 * and replaces the window's openFolder and chooseOtherFolder hooks so that a switch is only
 * recorded. The last test instead lets ProgramWindows carry out the switch and replace the window.
 * init must run before each test, since every helper builds under m_dir.
 */
#include "DocumentFolder.h"
#include "app/MainWindow.h"
#include "app/ProgramWindows.h"
#include "app/RecentFolders.h"
#include "common/ScriptedPrompter.h"
#include "support/TempDir.h"

#include <QAction>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QtTest>

#include <fstream>

namespace zvit {

// "Установа": another organisation's program folder chosen, laid out when empty, refused
// when foreign; the recent folders named by their organisations; the switch after the
// open document's close sequence.
class OtherOrganisationTest : public QObject {
    Q_OBJECT

    std::unique_ptr<test::TempDir> m_dir;
    // Shared by every Database and window the tests build, so stored records and the window never
    // depend on when the tests run.
    FixedClock m_clock{DateTime{Date{2011, 4, 14}, 9, 0, 0}};

    // A program folder of an organisation, the registry not shown at start.
    ProgramFolder organisation(const char* name, const char* edrpou, const char* shortName)
    {
        ProgramFolder folder = test::layOutProgramFolder(m_dir->path() / name);
        Database db(m_clock);
        // The EDRPOU and SHORTNAME stored here are what the recent menu shows, as "SHORTNAME
        // (EDRPOU)", e.g. "ТОВ Весна (12345678)".
        test::appendRecord(db, folder, "Org.dbf", {{"EDRPOU", edrpou}, {"SHORTNAME", shortName}});
        // A failed write stops the whole run with qFatal rather than failing one check, since
        // every later step assumes the folder is complete.
        if (!Settings(folder.settingsFile()).writeBool("SHOW_REPORTS", false))
            qFatal("cannot write the settings");
        return folder;
    }

    // The organisation "Весна" with document 5 of one row.
    ProgramFolder springWithDocument()
    {
        ProgramFolder folder = organisation("spring", "12345678", "ТОВ Весна");
        Database db(m_clock);
        // The registry card for document 5, the one openDocument(5) opens in the tests.
        test::appendRecord(db, folder, "Card.dbf", {{"DOCID", 5}, {"PERIOD", 1}, {"CARDYEAR", 2011}});
        // The callback appends and posts the single row through the cursor it is given.
        test::storeDocumentRows(folder, db, m_clock, 5, [](DbfCursor& rows) {
            rows.append();
            rows.setInteger("NP", 1);
            rows.setText("TIN", "1234567890");
            rows.setInteger("OZN_DOX", 101);
            (void)rows.post();
        });
        return folder;
    }

    static QStringList recentTexts(MainWindow& window)
    {
        QMenu* menu = window.commands().menu(QStringLiteral("NOrg"));
        // Emitting aboutToShow lets the menu rebuild its recent entries before they are read. The
        // checked entry, the folder in use, gets " *", e.g. "&1 ТОВ Весна (12345678) *".
        emit menu->aboutToShow();
        QStringList texts;
        for (QAction* a : menu->actions()) {
            if (a->objectName().startsWith(QStringLiteral("RecentFolder")) && !a->isSeparator())
                texts << a->text() + (a->isChecked() ? QStringLiteral(" *") : QString());
        }
        return texts;
    }

private slots:
    void init()
    {
        m_dir = std::make_unique<test::TempDir>();
        // The user's settings of these tests, apart from the real user's.
        qputenv("XDG_CONFIG_HOME", QByteArray::fromStdString((m_dir->path() / "config").string()));
    }
    // Dropping the TempDir lets the next init start from a new one.
    void cleanup() { m_dir.reset(); }

    void switchingWithAnUnsavedDocumentAsksFirst()
    {
        ProgramFolder spring = springWithDocument();
        ProgramFolder autumn = organisation("autumn", "87654321", "ТОВ Осінь");
        ScriptedPrompter prompter;
        MainWindow window(spring, m_clock, &prompter);
        std::vector<fs::path> opened;
        // The hooks record the folder that would be opened and supply the chosen folder, so no
        // dialog or second window appears.
        window.openFolder = [&opened](const fs::path& folder) { opened.push_back(folder); };
        window.chooseOtherFolder = [&autumn] { return QString::fromStdString(autumn.root().string()); };
        QVERIFY(window.openDocument(5));
        // Typing into Edit11 is what marks the open document modified, so that the switch must ask
        // about saving.
        window.findChild<QLineEdit*>("Edit11")->setText(QStringLiteral("4"));
        QVERIFY(window.marks().modified);

        // Cancel keeps the document open and modified, and the window where it is.
        prompter.expect(test::saveQuestion(), Button::Cancel);
        // The action asks the save question first; with Cancel the switch stops before openFolder
        // is called.
        window.commands().action("OtherOrganisation")->trigger();
        QVERIFY(opened.empty());
        QVERIFY(window.marks().open());
        QVERIFY(window.marks().modified);

        // No closes it unsaved, and the other folder opens.
        prompter.expect(test::saveQuestion(), Button::No);
        // With No the document is closed without saving and only then is openFolder called with
        // autumn's root.
        window.commands().action("OtherOrganisation")->trigger();
        QCOMPARE(opened, std::vector<fs::path>{autumn.root()});
        QVERIFY(!window.marks().open());
        QVERIFY2(prompter.ok(), prompter.report().c_str());
    }

    void theRecentListShowsOrganisationsByName()
    {
        ProgramFolder spring = organisation("spring", "12345678", "ТОВ Весна");
        ProgramFolder autumn = organisation("autumn", "87654321", "ТОВ Осінь");
        RecentFolders recent(RecentFolders::userFile());
        QVERIFY(recent.remember(autumn.root()).ok());
        QVERIFY(recent.remember(m_dir->path() / "removed").ok());  // no longer there: not listed
        // Remembered last, spring is newest and listed first. The removed folder was never
        // created, so it is left out of the menu.
        QVERIFY(recent.remember(spring.root()).ok());

        ScriptedPrompter prompter;
        MainWindow window(spring, m_clock, &prompter);
        std::vector<fs::path> opened;
        window.openFolder = [&opened](const fs::path& folder) { opened.push_back(folder); };
        QCOMPARE(recentTexts(window),
                 (QStringList{QStringLiteral("&1 ТОВ Весна (12345678) *"), QStringLiteral("&2 ТОВ Осінь (87654321)")}));
        // The folder panel names the folder in use by its path.
        auto* status = window.findChild<QLabel*>("FolderPanel");
        QVERIFY(status->text().contains(QString::fromStdString(spring.root().string())));

        // The folder in use opens nothing; another one opens after the (empty) close sequence.
        window.commands().menu(QStringLiteral("NOrg"))->findChild<QAction*>("RecentFolder1")->trigger();
        // RecentFolder1 is spring, the folder already in use, so nothing opens.
        QVERIFY(opened.empty());
        window.commands().menu(QStringLiteral("NOrg"))->findChild<QAction*>("RecentFolder2")->trigger();
        QCOMPARE(opened, std::vector<fs::path>{autumn.root()});
        QVERIFY2(prompter.ok(), prompter.report().c_str());
    }

    // A folder holding foreign files is refused before the save question is asked. An empty folder
    // is laid out as a program folder and opened.
    void aForeignFolderIsRefusedAndAnEmptyOneLaidOut()
    {
        ProgramFolder spring = springWithDocument();
        const fs::path photos = m_dir->path() / "photos";
        fs::create_directories(photos);
        std::ofstream(photos / "cat.jpg") << "cat";
        ScriptedPrompter prompter;
        MainWindow window(spring, m_clock, &prompter);
        std::vector<fs::path> opened;
        window.openFolder = [&opened](const fs::path& folder) { opened.push_back(folder); };
        QString chosen = QString::fromStdString(photos.string());
        // The lambda captures chosen by reference, so the reassignment below changes what the next
        // switch picks.
        window.chooseOtherFolder = [&chosen] { return chosen; };
        QVERIFY(window.openDocument(5));
        window.findChild<QLineEdit*>("Edit11")->setText(QStringLiteral("4"));

        // Refused before the document is asked about: it stays open and modified.
        prompter.expect(Message::error(ProgramFolder::checkAdoptable(photos).error().message));
        window.openOtherFolder();
        QVERIFY(opened.empty());
        QVERIFY(window.marks().modified);
        // The refused folder is left as it was: no DB folder is laid out in it.
        QVERIFY(!fs::exists(photos / "DB"));
        QVERIFY(prompter.shown().back().text.find("не є папкою програми") != std::string::npos);

        // An empty folder, unlike photos, is accepted.
        const fs::path fresh = m_dir->path() / "fresh";
        fs::create_directories(fresh);
        chosen = QString::fromStdString(fresh.string());
        // Only now, with the folder accepted, is the save question asked.
        prompter.expect(test::saveQuestion(), Button::No);
        window.openOtherFolder();
        QCOMPARE(opened, std::vector<fs::path>{fresh});
        // An empty missingContent list shows the new folder was fully laid out before being
        // opened.
        QVERIFY(ProgramFolder(fresh).missingContent().empty());
        QVERIFY2(prompter.ok(), prompter.report().c_str());
    }

    // The program's own switch: the window on the chosen folder replaces the one before,
    // and both folders are the user's recent ones, the newest first.
    void theProgramOpensTheChosenFolderAsANewStart()
    {
        ProgramFolder spring = organisation("spring", "12345678", "ТОВ Весна");
        ProgramFolder autumn = organisation("autumn", "87654321", "ТОВ Осінь");
        ProgramWindows windows(m_clock);
        QVERIFY(windows.open(spring.root(), QStringLiteral("test")).ok());
        // A QPointer turns null once the window it watches is deleted, so the replacement of the
        // first window can be checked.
        QPointer<MainWindow> first = windows.window();
        QCOMPARE(first->folder().root(), spring.root());
        first->chooseOtherFolder = [&autumn] { return QString::fromStdString(autumn.root().string()); };
        first->openOtherFolder();
        QCOMPARE(windows.window()->folder().root(), autumn.root());
        // The replaced window is deleted through a deferred delete; posting those events now is
        // what lets the next check see it gone.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(first.isNull());
        // Both folders are remembered, the one switched to first.
        QCOMPARE(RecentFolders(RecentFolders::userFile()).list(), (std::vector<fs::path>{autumn.root(), spring.root()}));
        QCOMPARE(recentTexts(*windows.window()),
                 (QStringList{QStringLiteral("&1 ТОВ Осінь (87654321) *"), QStringLiteral("&2 ТОВ Весна (12345678)")}));
    }
};

}  // namespace zvit

QTEST_MAIN(zvit::OtherOrganisationTest)
#include "OtherOrganisationTest.moc"
