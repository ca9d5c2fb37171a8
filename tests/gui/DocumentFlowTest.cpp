/*
 * Takes document 5 through the main window: opened from the archive, edited in the grid and in the
 * header fields, saved into the Card.dbf record and the 1DFData archive, and closed with or
 * without saving. A ScriptedPrompter scripts the save question, and test::onModal drives the
 * versions window and the persons registry, which open modally. folderWithDocument replaces the
 * temporary directory on each call, so each test starts from fresh data. The checks read the
 * window's marks, its totals and its commands, the files on disk, and the names of the archive
 * entries.
 */
#include "DocumentFolder.h"
#include "app/MainWindow.h"
#include "common/ScriptedPrompter.h"
#include "OrgModal.h"
#include "documents/HeaderPanels.h"
#include "documents/ListWindow.h"
#include "documents/VersionsWindow.h"
#include "editing/RowsGrid.h"
#include "editing/RowsModel.h"
#include "store/Archive.h"
#include "support/TempDir.h"

#include <QAction>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidget>
#include <QtTest>

namespace zvit {

// A document the whole way through the main window: opened from the archive, edited
// in the grid, saved back into the registry record and the archive, closed.
class DocumentFlowTest : public QObject {
    Q_OBJECT

    std::unique_ptr<test::TempDir> m_dir;
    FixedClock m_clock{DateTime{Date{2011, 4, 14}, 9, 0, 0}};

    // A program folder with document 5 of the first quarter of 2011 holding `rows` rows.
    ProgramFolder folderWithDocument(int rows)
    {
        m_dir = std::make_unique<test::TempDir>();
        const fs::path home = m_dir->path() / "prog";
        ProgramFolder folder = test::layOutProgramFolder(home);
        Database db(m_clock);
        test::appendRecord(db, folder, "Org.dbf", {{"EDRPOU", "12345678"}, {"SHORTNAME", "ТОВ Весна"}});
        test::appendRecord(db, folder, "Card.dbf",
                           {{"DOCID", 5},
                            {"PERIOD", 1},
                            {"CARDYEAR", 2011},
                            {"N5", "X"},
                            {"GBINN", "3333333333"},
                            {"RUKFIO", "Петренко П.П."}});
        // Each row has an S_NAR of 0.01 (1 scaled by 2 decimals), which is 100 in ten-thousandths,
        // so n rows total n × 100.
        test::storeDocumentRows(folder, db, m_clock, 5, [rows](DbfCursor& table) {
            for (int i = 1; i <= rows; ++i) {
                table.append();
                table.setInteger("NP", i);
                table.setText("TIN", "1234567890");
                table.setScaled("S_NAR", 1, 2);
                table.setInteger("OZN_DOX", 101);
                (void)table.post();
            }
        });
        return folder;
    }

private slots:
    void openEditSaveAndClose()
    {
        ProgramFolder folder = folderWithDocument(3);
        ScriptedPrompter prompter;
        MainWindow window(folder, m_clock, &prompter);
        QVERIFY(window.openDocument(5));
        QVERIFY(window.marks().open());
        // The row count the program shows is no change of the document.
        QVERIFY(!window.marks().modified);
        // Edit1 shows the number of rows in the document.
        QCOMPARE(window.findChild<QLineEdit*>("Edit1")->text(), QStringLiteral("3"));
        QCOMPARE(window.findChild<QLineEdit*>("Edit5")->text(), QStringLiteral("Петренко П.П."));
        // Opening the document writes its rows out as the loose file 5.dbf in the data folder.
        QVERIFY(fs::exists(folder.dataFolder() / "5.dbf"));

        // An amount typed into the first row: stored, summed, the document modified.
        RowsModel* model = window.rowsGrid()->rowsModel();
        // Column 3 is typed with the locale's decimal comma.
        QVERIFY(model->setData(model->index(0, 3), QStringLiteral("100,50"), Qt::EditRole));
        QVERIFY(window.marks().modified);
        QCOMPARE(window.rowReactions().totals().nar, 1005200);  // 100.50 + 0.01 + 0.01, in ten-thousandths
        QVERIFY(window.commands().action("ToolButton3")->isEnabled());

        QVERIFY(!window.saveDocument(false, false));
        QVERIFY(!window.marks().modified);
        Database db(m_clock);
        auto card = *DbfCursor::open(db, folder.dataFolder(), "Card.dbf");
        // 10052 with 2 decimals is 100.52, the new sum. The organisation code is copied from
        // Org.dbf, and KK holds the row count.
        QCOMPARE(card.scaled("TA31", 2), 10052LL);
        QCOMPARE(card.text("EDRPOU"), std::string("12345678"));
        QCOMPARE(card.integer("KK"), 3LL);

        // Closing without changes asks nothing and leaves the loose file.
        QVERIFY(!window.saveDocument(true, true));
        QVERIFY(fs::exists(folder.dataFolder() / "5.dbf"));
        QVERIFY(!window.marks().open());
        const auto entries = Archive(folder.dataFolder() / "1DFData", m_clock).list();
        QVERIFY(entries.ok());
        QCOMPARE(entries->size(), std::size_t(2));  // 5.dbf and 5.2, the rows as first stored
        QVERIFY2(prompter.ok(), prompter.report().c_str());
    }

    void openingOrMakingAVersionCurrentLeavesTheModifiedMark()
    {
        ProgramFolder folder = folderWithDocument(3);
        {
            // A later save with two rows: the first rows become version 2.
            Database db(m_clock);
            // This second save holds two rows, and the three rows stored first become version 2.
            test::storeDocumentRows(folder, db, m_clock, 5, [](DbfCursor& table) {
                for (int i = 1; i <= 2; ++i) {
                    table.append();
                    table.setInteger("NP", i);
                    table.setText("TIN", "1234567890");
                    table.setInteger("OZN_DOX", 101);
                    (void)table.post();
                }
            });
        }
        const Archive archive(folder.dataFolder() / "1DFData", m_clock);
        // The names are sorted, so the comparison does not depend on the order in which the
        // archive lists them.
        const auto entryNames = [&archive] {
            QStringList names;
            const auto listed = archive.list();
            for (const ArchiveEntry& entry : *listed)
                names << QString::fromStdString(entry.name);
            names.sort();
            return names;
        };
        // Registers a handler for the next VersionsWindow. The handler selects the entry with the
        // given caption, clicks make-current and closes the window, so each call must be followed
        // by showVersions().
        const auto makeCurrent = [](const QString& caption) {
            test::onModal<VersionsWindow>([caption](VersionsWindow* versions) {
                QTreeWidget* view = versions->versionList();
                for (int i = 0; i < view->topLevelItemCount(); ++i)
                    if (view->topLevelItem(i)->text(0) == caption)
                        view->setCurrentItem(view->topLevelItem(i));
                versions->makeCurrentButton()->click();
                versions->accept();
            });
        };
        ScriptedPrompter prompter;
        MainWindow window(folder, m_clock, &prompter);
        QLineEdit* rowCount = window.findChild<QLineEdit*>("Edit1");
        QVERIFY(window.openDocument(5));
        QCOMPARE(rowCount->text(), QStringLiteral("2"));
        QVERIFY(!window.marks().modified);
        QVERIFY(!window.commands().action("ToolButton3")->isEnabled());

        // Version 2 made current: its three rows are shown, and the document is as unchanged as before.
        makeCurrent(QStringLiteral("2"));
        window.showVersions();
        QCOMPARE(rowCount->text(), QStringLiteral("3"));
        QCOMPARE(window.rows().recordCount(), 3);
        QVERIFY(!window.marks().modified);
        QVERIFY(!window.commands().action("ToolButton3")->isEnabled());
        // The two rows that were current are now kept as 5.3, and 5.2 is no longer listed.
        QCOMPARE(entryNames(), (QStringList{"5.3", "5.dbf"}));

        // A document changed stays changed.
        window.findChild<QLineEdit*>("Edit11")->setText(QStringLiteral("4"));
        QVERIFY(window.marks().modified);
        makeCurrent(QStringLiteral("3"));
        window.showVersions();
        QCOMPARE(rowCount->text(), QStringLiteral("2"));
        QVERIFY(window.marks().modified);
        QVERIFY(window.commands().action("ToolButton3")->isEnabled());

        // No discards the header edit, yet the rows made current before closing are still stored:
        // the archive now lists 5.4.
        prompter.expect(test::saveQuestion(), Button::No);
        QVERIFY(!window.saveDocument(true, true));
        QVERIFY(!window.marks().open());
        QCOMPARE(entryNames(), (QStringList{"5.4", "5.dbf"}));

        // Closing an unchanged document asks nothing and stores no version of the same rows.
        QVERIFY(window.openDocument(5));
        // The document opens unchanged, so closing it writes no new version and the names stay the
        // same.
        QVERIFY(!window.saveDocument(true, true));
        QCOMPARE(entryNames(), (QStringList{"5.4", "5.dbf"}));
        QVERIFY2(prompter.ok(), prompter.report().c_str());
    }

    void personsAddedInTheRegistryAreNamedInTheOpenDocument()
    {
        ProgramFolder folder = folderWithDocument(2);
        ScriptedPrompter prompter;
        MainWindow window(folder, m_clock, &prompter);
        QVERIFY(window.openDocument(5));
        RowsModel* model = window.rowsGrid()->rowsModel();
        QCOMPARE(model->data(model->index(0, RowsModel::PERSNAME), Qt::DisplayRole).toString(), QString());

        // Adds a person while the registry is open. Both rows have the TIN 1234567890, so once the
        // registry closes, both rows must show the new name.
        test::onModal<ListWindow>([&window](ListWindow* registry) {
            DbfCursor& persons = window.persons();
            persons.append();
            persons.setText("NUM", "1234567890");
            persons.setText("NAME", "Новенька Ганна");
            (void)persons.post();
            registry->reject();
        });
        window.showPersonsRegistry();
        QCOMPARE(window.personNames().byTin("1234567890"), std::string("Новенька Ганна"));
        for (int row = 0; row < 2; ++row)
            QCOMPARE(model->data(model->index(row, RowsModel::PERSNAME), Qt::DisplayRole).toString(),
                     QStringLiteral("Новенька Ганна"));
        QVERIFY2(prompter.ok(), prompter.report().c_str());
    }

    void closingWithNoDiscardsTheChanges()
    {
        ProgramFolder folder = folderWithDocument(2);
        ScriptedPrompter prompter;
        prompter.expect(test::saveQuestion(), Button::No);
        MainWindow window(folder, m_clock, &prompter);
        QVERIFY(window.openDocument(5));
        RowsModel* model = window.rowsGrid()->rowsModel();
        // Column 3 of the second row is changed. Answering No to the save question removes 5.dbf,
        // and reopening gives 2 × 100, the rows as stored before the edit.
        QVERIFY(model->setData(model->index(1, 3), QStringLiteral("999"), Qt::EditRole));
        QVERIFY(!window.saveDocument(true, true));
        QVERIFY(!fs::exists(folder.dataFolder() / "5.dbf"));
        QVERIFY(window.openDocument(5));
        QCOMPARE(window.rowReactions().totals().nar, 200);  // the rows as last stored
        QVERIFY2(prompter.ok(), prompter.report().c_str());
    }

    void largeDocumentSwitchesRecalculationOff_data()
    {
        QTest::addColumn<int>("rows");
        QTest::addColumn<bool>("autoCalcAfter");
        // 200 rows is the largest document that keeps recalculation on; 201 switches it off, shows
        // a warning and stores AUTOCALC as false.
        QTest::newRow("200 rows") << 200 << true;
        QTest::newRow("201 rows") << 201 << false;
    }
    void largeDocumentSwitchesRecalculationOff()
    {
        QFETCH(int, rows);
        QFETCH(bool, autoCalcAfter);
        ProgramFolder folder = folderWithDocument(rows);
        ScriptedPrompter prompter;
        if (!autoCalcAfter)
            prompter.expect(Message::warning("Увага! Автоперерахунок вимкнено!"));
        MainWindow window(folder, m_clock, &prompter);
        QVERIFY(window.openDocument(5));
        QCOMPARE(window.rowReactions().autoCalc(), autoCalcAfter);
        QCOMPARE(window.commands().action("ToolButton15")->isChecked(), autoCalcAfter);
        QCOMPARE(Settings(folder.settingsFile()).readBool("AUTOCALC", true), autoCalcAfter);
        // With recalculation off, no totals are computed, so the sum stays 0.
        QCOMPARE(window.rowReactions().totals().nar, autoCalcAfter ? rows * 100LL : 0LL);
        QVERIFY2(prompter.ok(), prompter.report().c_str());
    }

    void missingRowsFileIsReported()
    {
        ProgramFolder folder = folderWithDocument(1);
        // Removing the archive leaves no place to read the rows from, so opening reports the
        // missing file and leaves no document open.
        fs::remove(folder.dataFolder() / "1DFData");
        ScriptedPrompter prompter;
        prompter.expect(Message::error("Не знайдено файл DB\\5.dbf, що містить дані документа"));
        MainWindow window(folder, m_clock, &prompter);
        QVERIFY(!window.openDocument(5));
        QVERIFY(!window.marks().open());
        QVERIFY2(prompter.ok(), prompter.report().c_str());
    }
};

}  // namespace zvit

QTEST_MAIN(zvit::DocumentFlowTest)
#include "DocumentFlowTest.moc"
