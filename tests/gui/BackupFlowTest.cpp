#include "DocumentFolder.h"
#include "app/BackupListDialog.h"
#include "app/MainWindow.h"
#include "app/Settings.h"
#include "common/ScriptedPrompter.h"
#include "editing/RowsGrid.h"
#include "editing/RowsModel.h"
#include "store/BackupContent.h"
#include "store/BackupMaker.h"
#include "store/BackupReader.h"
#include "store/BackupRestore.h"
#include "support/FileBytes.h"
#include "support/TempDir.h"

#include <QAction>
#include <QPushButton>
#include <QTreeWidget>
#include <QtTest>

#include <map>

namespace zvit {

// The backups through the main window: "Сервіс → Резервна копія..." and "Сервіс →
// Відновити з резервної копії...", the list of a folder's backups, and the window on the
// restored data afterwards.
class BackupFlowTest : public QObject {
    Q_OBJECT

    std::unique_ptr<test::TempDir> m_dir;
    // Tests move this clock forward, and folder() sets it back, so each test starts at 09:30:05 on
    // 15.04.2011.
    FixedClock m_clock{DateTime{Date{2011, 4, 15}, 9, 30, 5}};

    // The organisation 87654321 with document 1 of two rows.
    ProgramFolder folder()
    {
        // Each call drops the previous temporary directory and everything in it, so no test sees
        // another test's files.
        m_dir = std::make_unique<test::TempDir>();
        // Backup file names come from this time, so the expected names below depend on this reset.
        m_clock.set(DateTime{Date{2011, 4, 15}, 9, 30, 5});
        ProgramFolder folder = test::layOutProgramFolder(m_dir->path() / "prog");
        Database db(m_clock);
        test::appendRecord(db, folder, "Org.dbf", {{"EDRPOU", "87654321"}, {"SHORTNAME", "ТОВ Весна"}});
        {
            auto card = *DbfCursor::open(db, folder.dataFolder(), "Card.dbf");
            card.append();
            card.setInteger("DOCID", 1);
            card.setInteger("DOCNP", 1);
            card.setInteger("PERIOD", 1);
            card.setInteger("CARDYEAR", 2011);
            card.setText("N5", "X");
            card.setText("EDRPOU", "87654321");
            (void)card.post();
        }
        // Stores the rows of document 1, so the folder holds the one document the manifest later
        // counts.
        test::storeNumberedRows(folder, db, m_clock, 1, 2, 100);
        return folder;
    }

    // Maps each data file, by its name relative to the root, to its bytes; two maps compare equal
    // only when they hold the same set of files with the same contents.
    static std::map<std::string, std::string> dataOf(const ProgramFolder& folder)
    {
        std::map<std::string, std::string> bytes;
        for (const std::string& f : backup_content::dataFiles(folder.root()))
            bytes[f] = test::readFile(folder.root() / f);
        return bytes;
    }

private slots:
    void serviceMenuHasBothItems()
    {
        ProgramFolder f = folder();
        ScriptedPrompter prompter;
        MainWindow window(f, m_clock, &prompter);
        QCOMPARE(window.commands().action("NBackup")->text(), QStringLiteral("Резервна копія..."));
        QCOMPARE(window.commands().action("NRestore")->text(), QStringLiteral("Відновити з резервної копії..."));
        QVERIFY(window.commands().action("NBackup")->isEnabled());
        QVERIFY(window.commands().action("NRestore")->isEnabled());
    }

    void backupByHandGoesToTheChosenFolderAndSaysWhere()
    {
        ProgramFolder f = folder();
        const fs::path copies = m_dir->path() / "copies";
        fs::create_directories(copies);
        // The name is built from the organisation code and the clock: 87654321 and 2011-04-15
        // 09:30:05 give 87654321-20110415-093005.
        const fs::path expected = copies / "zvit1df-87654321-20110415-093005.zip";
        ScriptedPrompter prompter;
        // The message must match exactly, including the full path of the file that was written.
        prompter.expect(Message::information("Резервну копію збережено у файлі " + expected.string() + "."));
        MainWindow window(f, m_clock, &prompter);
        // Stands in for the folder dialog, so the trigger below runs with no modal window.
        window.chooseBackupFolder = [&] { return std::optional(QString::fromStdString(copies.string())); };
        window.commands().action("NBackup")->trigger();
        // ok() fails if a message was missing, extra or out of order, and report() explains which
        // one.
        QVERIFY2(prompter.ok(), prompter.report().c_str());
        auto manifest = BackupReader::check(expected, m_clock);
        QVERIFY2(manifest.ok(), manifest ? "" : manifest.error().message.c_str());
        QCOMPARE(manifest->kind, BackupKind::Manual);
        QCOMPARE(manifest->documents, 1);
    }

    // The open document goes first with its save question; the data is the backup's after,
    // and the window works on it.
    void restoreClosesTheDocumentReplacesTheDataAndReopensTheRegistries()
    {
        ProgramFolder f = folder();
        // The snapshot is taken before the backup is made, so it is the state the restore must
        // bring back.
        const auto before = dataOf(f);
        auto backup = BackupMaker::make(f.root(), m_dir->path() / "copies", BackupKind::Manual, m_clock);
        QVERIFY(backup.ok());
        // A second document after the backup.
        {
            Database db(m_clock);
            // This record exists only after the backup, so the comparison with `before` shows
            // whether the restore removed it.
            test::appendRecord(db, f, "Card.dbf", {{"DOCID", "2"}, {"CARDYEAR", "2012"}, {"PERIOD", "2"}});
        }
        // The copy of the replaced data is named from this time, 20110415-093100, so it gets its
        // own file name.
        m_clock.set(DateTime{Date{2011, 4, 15}, 9, 31, 0});

        auto manifest = BackupReader::readManifest(*backup);
        QVERIFY(manifest.ok());
        ScriptedPrompter prompter;
        // Expectations are matched in order: the save question comes first, and No discards the
        // edit; then the restore question; then the report.
        prompter.expect(test::saveQuestion(), Button::No);
        // The facts are read now, with the second document present, because that is the state the
        // window describes when it asks.
        prompter.expect(BackupRestore::question(*backup, *manifest, backup_content::readFacts(f.root(), m_clock)),
                        Button::Yes);
        // The data that the restore replaces is kept in the folder's own Backup directory.
        const fs::path former = f.root() / "Backup" / "zvit1df-87654321-20110415-093100.zip";
        prompter.expect(Message::information("Дані відновлено з резервної копії " + backup->string() +
                                             ".\nПопередні дані збережено у файлі " + former.string() + "."));
        MainWindow window(f, m_clock, &prompter);
        window.chooseBackup = [&] { return std::optional(*backup); };
        QVERIFY(window.openDocument(1));
        RowsModel* model = window.rowsGrid()->rowsModel();
        // The edit marks the document modified, which is what makes closing it ask the save
        // question.
        QVERIFY(model->setData(model->index(0, RowsModel::S_NAR), QStringLiteral("250"), Qt::EditRole));
        QVERIFY(window.marks().modified);

        window.commands().action("NRestore")->trigger();
        QVERIFY2(prompter.ok(), prompter.report().c_str());
        QVERIFY(!window.marks().open());
        // Equal maps mean the second Card record and the grid edit are both gone.
        QCOMPARE(dataOf(f), before);
        QVERIFY(fs::exists(former));
        // The registry, organisation and persons cursors must be open again on the restored files.
        QVERIFY(window.registry().active() && window.organisation().active() && window.persons().active());
        int documents = 0;
        // Counts the registry records; the restored data has one document, not the two that
        // existed before the restore.
        for (window.registry().first(); !window.registry().eof(); window.registry().next())
            ++documents;
        QCOMPARE(documents, 1);
        // The restored document opens.
        QVERIFY(window.openDocument(1));
    }

    // Closing after a save backs up; closing again with nothing saved since, or with
    // automatic backups off, does not.
    void closingAfterASaveBacksUpOnce()
    {
        ProgramFolder f = folder();
        const fs::path backups = f.root() / "Backup";
        // The error_code form makes a Backup directory that does not exist count as zero files
        // instead of throwing.
        const auto count = [&] {
            std::error_code ec;
            int n = 0;
            for (fs::directory_iterator it(backups, ec), end; !ec && it != end; it.increment(ec))
                ++n;
            return n;
        };
        // Round 0 closes after the saves made by folder() and makes the backup. Round 1 has
        // nothing saved since then. Round 2 has a newer Card.dbf but automatic backups switched
        // off. So the count stays at one after every round.
        for (int round = 0; round < 3; ++round) {
            if (round == 2) {
                QVERIFY(Settings(f.settingsFile()).writeBool("AUTO_BACKUP", false).ok());
                // Setting the time 10 seconds ahead makes Card.dbf newer than the backup written
                // in round 0, as if something had been saved since.
                fs::last_write_time(f.dataFolder() / "Card.dbf",
                                    fs::file_time_type::clock::now() + std::chrono::seconds(10));
            }
            ScriptedPrompter prompter;
            MainWindow window(f, m_clock, &prompter);
            QVERIFY(window.close());
            QVERIFY2(prompter.ok(), prompter.report().c_str());
            QCOMPARE(count(), 1);
            // The clock moves to 10:00, 10:01 and 10:02, so any further backup would get a new
            // name and add to the count instead of overwriting the file.
            m_clock.set(DateTime{Date{2011, 4, 15}, 10, round, 0});
        }
    }

    void listShowsEachBackupAndOnlyOneThatPassesCanBeChosen()
    {
        ProgramFolder f = folder();
        const fs::path copies = m_dir->path() / "copies";
        auto good = BackupMaker::make(f.root(), copies, BackupKind::Manual, m_clock);
        // A day later, so the damaged backup is the newer of the two and is listed first, dated
        // 16.04.2011 08:00:00.
        m_clock.set(DateTime{Date{2011, 4, 16}, 8, 0, 0});
        auto bad = BackupMaker::make(f.root(), copies, BackupKind::Automatic, m_clock);
        QVERIFY(good.ok() && bad.ok());
        // A byte flipped in a table's data, not in the zip's own records: the manifest still reads
        // (so the list knows its date), the check fails.
        const std::string original = test::readFile(*bad);
        bool damaged = false;
        // Tries offsets at 4/8, 3/8, 2/8 and 1/8 of the file until one of them leaves the manifest
        // readable but fails the check. For a 1000-byte file these are bytes 500, 375, 250 and
        // 125.
        for (int eighth = 4; eighth >= 1 && !damaged; --eighth) {
            // Each attempt starts from the original bytes, so the file differs from it in one byte
            // only.
            std::string bytes = original;
            const std::size_t at = bytes.size() * eighth / 8;
            // XOR with 0x40 flips one bit of the chosen byte.
            bytes[at] = static_cast<char>(bytes[at] ^ 0x40);
            test::writeFile(*bad, bytes);
            damaged = BackupReader::readManifest(*bad).ok() && !BackupReader::check(*bad, m_clock).ok();
        }
        QVERIFY(damaged);

        // The dialog lists the backups in the copies directory, reading each one with the clock.
        BackupListDialog dialog(copies, m_clock);
        auto* list = dialog.findChild<QTreeWidget*>("BackupList");
        auto* restore = dialog.findChild<QPushButton*>("RestoreButton");
        QVERIFY(list && restore);
        QCOMPARE(list->topLevelItemCount(), 2);
        // The newest first: the damaged one, which cannot be chosen.
        QTreeWidgetItem* newest = list->topLevelItem(0);
        QCOMPARE(newest->text(0), QStringLiteral("16.04.2011 08:00:00"));
        QCOMPARE(newest->text(4), QStringLiteral("пошкоджена"));
        // The newest entry is current at the start, and because its check failed, the restore
        // button is disabled and nothing is chosen.
        QCOMPARE(list->currentItem(), newest);
        QVERIFY(!restore->isEnabled());
        QVERIFY(!dialog.chosen());
        QTreeWidgetItem* older = list->topLevelItem(1);
        QCOMPARE(older->text(0), QStringLiteral("15.04.2011 09:30:05"));
        QCOMPARE(older->text(1), QStringLiteral("ТОВ Весна (87654321)"));
        QCOMPARE(older->text(2), QStringLiteral("1"));
        QCOMPARE(older->text(4), QStringLiteral("пройдено"));
        // Selecting the entry that passed enables the button, and chosen() then returns that
        // entry's path.
        list->setCurrentItem(older);
        QVERIFY(restore->isEnabled());
        QCOMPARE(dialog.chosen(), std::optional<fs::path>(*good));
    }
};

}  // namespace zvit

QTEST_MAIN(zvit::BackupFlowTest)
#include "BackupFlowTest.moc"
