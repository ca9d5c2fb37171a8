/*
 * Drives the registry's windows directly, without the main window: the period dialog, document
 * properties, the versions window and the registry list with its quarter tree. Before each test,
 * init gives a fresh folder holding copies of the shipped tables, and builds the database,
 * settings, scripted prompter, rows files and registry over it, each taking the ones built before
 * it. Cleanup first checks that the prompter heard exactly what it was told to expect, then tears
 * these down in reverse. Tests add registry records through m_card and store rows files through
 * m_files, then compare what the windows show with the archive's entry names.
 */
#include "app/Settings.h"
#include "common/Clock.h"
#include "common/ScriptedPrompter.h"
#include "documents/DocumentPropertiesDialog.h"
#include "documents/DocumentRegistry.h"
#include "documents/DocumentRegistryWindow.h"
#include "documents/ListWindow.h"
#include "documents/PeriodDialog.h"
#include "documents/RowsFiles.h"
#include "documents/VersionsWindow.h"
#include "store/DbfCursor.h"
#include "support/TempDir.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>
#include <QTreeWidget>
#include <QtTest>

#include <memory>

namespace zvit {

class RegistryWindowsTest : public QObject {
    Q_OBJECT

    FixedClock m_clock{DateTime{Date{2011, 4, 14}, 9, 0, 0}};
    std::unique_ptr<test::TempDir> m_dir;
    std::unique_ptr<Database> m_database;
    std::unique_ptr<Settings> m_settings;
    std::unique_ptr<ScriptedPrompter> m_prompter;
    std::unique_ptr<RowsFiles> m_files;
    std::unique_ptr<DocumentRegistry> m_registry;
    DbfCursor m_card, m_org, m_persons;

    // Every record is for 2011, has DOCNP 1 and the same comment; only DOCID and the quarter
    // differ.
    void addCard(int docId, int quarter)
    {
        m_card.append();
        m_card.setInteger("DOCID", docId);
        m_card.setInteger("CARDYEAR", 2011);
        m_card.setInteger("PERIOD", quarter);
        m_card.setInteger("DOCNP", 1);
        m_card.setText("COMMENT", "Форма 1ДФ");
        QVERIFY(m_card.post());
    }

    // Stores the template as the document's rows file, once per save.
    void save(int docId, int times)
    {
        for (int i = 0; i < times; ++i) {
            QVERIFY(m_files->CreateRowsFile(docId));
            QVERIFY(m_files->StoreRowsFile(docId, true));
        }
    }

    // Sorted so the tests can compare names without depending on the archive's order; a failed
    // listing gives an empty list.
    QStringList entryNames()
    {
        QStringList names;
        const auto listed = m_registry->archive().list();
        if (listed)
            for (const auto& e : *listed)
                names << QString::fromStdString(e.name);
        names.sort();
        return names;
    }

    DocumentRegistryWindow::Context context()
    {
        return DocumentRegistryWindow::Context{*m_database, *m_registry, *m_prompter, m_clock,
                                               m_card,      m_org,       m_persons,   nullptr};
    }

private slots:
    void init()
    {
        m_dir = std::make_unique<test::TempDir>();
        for (const char* t : {"Card.dbf", "EmptyDoc.dbf", "Org.dbf", "PhysPersons.dbf", "HBTaxInsp.dbf"})
            QVERIFY(copyFileReplacing(fs::path(ZVIT_SHARE_DIR) / "DB" / t, *m_dir / t));
        m_database = std::make_unique<Database>(m_clock);
        m_settings = std::make_unique<Settings>(*m_dir / "Params.ini");
        m_prompter = std::make_unique<ScriptedPrompter>();
        m_files = std::make_unique<RowsFiles>(m_dir->path(), *m_settings, m_clock, *m_prompter);
        m_registry = std::make_unique<DocumentRegistry>(*m_database, *m_files, *m_settings, m_clock, *m_prompter);
        auto card = DbfCursor::open(*m_database, m_dir->path(), "Card.dbf");
        QVERIFY(card);
        m_card = std::move(*card);
    }

    void cleanup()
    {
        // The prompter is checked first, so that a missing or unexpected message fails the test
        // that caused it.
        QVERIFY2(m_prompter->ok(), m_prompter->report().c_str());
        // The cursors are closed before the registry, rows files and database they use are
        // destroyed; those are then destroyed in the reverse of their build order.
        m_card.close();
        m_org.close();
        m_persons.close();
        m_registry.reset();
        m_files.reset();
        m_database.reset();
        m_dir.reset();
    }

    void periodDialog_data()
    {
        QTest::addColumn<int>("use");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<bool>("persons");  // check box and identification shown
        QTest::addColumn<bool>("portion");  // "Порція:" shown
        QTest::newRow("new document") << int(PeriodDialog::Use::NewDocument)
                                      << QStringLiteral("Вибір періоду нового документа") << true << false;
        QTest::newRow("copy") << int(PeriodDialog::Use::Copy) << QStringLiteral("Вибір періоду копії документа")
                              << false << false;
        QTest::newRow("import") << int(PeriodDialog::Use::Import) << QStringLiteral("Вибір періоду нового документа")
                                << false << true;
    }

    void periodDialog()
    {
        QFETCH(int, use);
        QFETCH(QString, caption);
        QFETCH(bool, persons);
        QFETCH(bool, portion);
        PeriodDialog dialog(2011);
        // The use decides the title and which controls are visible. This is checked per data row
        // against the persons and portion columns.
        dialog.configure(static_cast<PeriodDialog::Use>(use));
        dialog.show();
        QCOMPARE(dialog.windowTitle(), caption);

        QStringList years;
        for (int i = 0; i < dialog.yearBox()->count(); ++i)
            years << dialog.yearBox()->itemText(i);
        // For 2011 the list runs from three years before to two years after.
        QCOMPARE(years, QStringList({"2008", "2009", "2010", "2011", "2012", "2013"}));
        QCOMPARE(dialog.yearBox()->currentText(), QStringLiteral("2011"));
        QStringList quarters;
        for (int i = 0; i < dialog.periodBox()->count(); ++i)
            quarters << dialog.periodBox()->itemText(i);
        QCOMPARE(quarters, QStringList({"I Квартал", "II Квартал", "III Квартал", "IV Квартал"}));
        QCOMPARE(dialog.periodBox()->currentIndex(), 0);

        QCOMPARE(dialog.bringPersonsBox()->isVisible(), persons);
        QCOMPARE(dialog.identificationGroup()->isVisible(), persons);
        QCOMPARE(dialog.portionLabel()->isVisible(), portion);
        QCOMPARE(dialog.bringPersonsBox()->text(), QStringLiteral("Внести дані співроботників"));

        // Index 5 is 2013. The radio button sets the choice's last field, so the expected choice
        // is {2013, 3, persons, true}. Where the persons box is hidden, bringPersons is false.
        dialog.yearBox()->setCurrentIndex(5);
        dialog.presetQuarter(3);
        dialog.findChild<QRadioButton*>("RadioGroup1Item1")->setChecked(true);
        PeriodChoice expected{2013, 3, persons, true};
        QCOMPARE(dialog.choice(), expected);

        if (persons) {
            QVERIFY(dialog.identificationGroup()->isEnabled());
            // Unticking the box disables the identification group and clears bringPersons; ticking
            // it again enables the group.
            dialog.bringPersonsBox()->click();
            QVERIFY(!dialog.identificationGroup()->isEnabled());
            QVERIFY(!dialog.choice().bringPersons);
            dialog.bringPersonsBox()->click();
            QVERIFY(dialog.identificationGroup()->isEnabled());
        }
    }

    void propertiesOfADocumentNeverStored()
    {
        addCard(1, 2);
        const auto properties = m_registry->properties(m_card);
        QVERIFY(properties);
        DocumentPropertiesDialog dialog(*properties);
        QCOMPARE(dialog.windowTitle(), QStringLiteral("Властивості"));
        QCOMPARE(dialog.box("CardYear")->text(), QStringLiteral("2011"));
        QCOMPARE(dialog.box("Period")->text(), QStringLiteral("2"));
        QCOMPARE(dialog.box("Comment")->text(), QStringLiteral("Форма 1ДФ"));
        // A document with no stored rows file shows no name, sizes, date or checksum.
        for (const char* name : {"FileName", "FileSize", "PackedSize", "Compression", "FileDate", "Checksum"})
            QVERIFY2(dialog.box(name)->text().isEmpty(), name);
        for (QLineEdit* box : dialog.findChildren<QLineEdit*>())
            QVERIFY(box->isReadOnly());
        QCOMPARE(dialog.identification()->text(), QStringLiteral("Ідентиф. співробітників: ІНН"));

        save(1, 1);
        // After one save the properties name the rows file 1.dbf and give its size in bytes.
        DocumentPropertiesDialog stored(*m_registry->properties(m_card));
        QCOMPARE(stored.box("FileName")->text(), QStringLiteral("1.dbf"));
        QVERIFY(stored.box("FileSize")->text().endsWith(QStringLiteral(" б.")));
    }

    void versionsWindowListsAndMakesCurrent()
    {
        // DOCID 51 is stored too; listing DOCID 5 must show only its three versions, not 51's.
        save(5, 3);
        save(51, 2);
        VersionsWindow window(m_registry->archive(), *m_prompter);
        window.list(5);
        QTreeWidget* view = window.versionList();
        QCOMPARE(view->columnCount(), 7);
        QCOMPARE(view->headerItem()->text(6), QStringLiteral("KC"));
        QCOMPARE(view->columnWidth(4), 86);
        QCOMPARE(view->topLevelItemCount(), 3);
        QStringList names;
        for (int i = 0; i < view->topLevelItemCount(); ++i)
            names << view->topLevelItem(i)->text(1);
        names.sort();
        // The current rows file is 5.dbf; 5.2 and 5.3 are earlier versions.
        QCOMPARE(names, QStringList({"5.2", "5.3", "5.dbf"}));
        QVERIFY(view->currentItem() != nullptr);
        QCOMPARE(view->currentItem()->text(0), QStringLiteral("Поточна"));
        QVERIFY(view->currentItem()->text(3).endsWith(QStringLiteral(" б.")));
        QVERIFY(view->currentItem()->text(5).endsWith(QStringLiteral("%")));
        QVERIFY(window.makeCurrentButton()->isEnabled());

        // On the current rows file the button changes nothing.
        window.makeCurrentButton()->click();
        QVERIFY(!window.madeCurrent());
        QCOMPARE(entryNames(), QStringList({"5.2", "5.3", "5.dbf", "51.2", "51.dbf"}));

        view->clearSelection();
        // With nothing selected, the button is disabled.
        QVERIFY(!window.makeCurrentButton()->isEnabled());
        for (int i = 0; i < view->topLevelItemCount(); ++i)
            if (view->topLevelItem(i)->text(0) == QStringLiteral("2"))
                view->setCurrentItem(view->topLevelItem(i));
        QVERIFY(window.makeCurrentButton()->isEnabled());
        window.makeCurrentButton()->click();
        QVERIFY(window.madeCurrent());
        // Making version 2 current takes 5.2 out of the list and stores the old current file as
        // 5.4, while 51's entries are left alone. The window still lists three versions.
        QCOMPARE(entryNames(), QStringList({"5.3", "5.4", "5.dbf", "51.2", "51.dbf"}));
        QCOMPARE(view->topLevelItemCount(), 3);
    }

    void treeFiltersByQuarter()
    {
        // Two of the five documents are in the third quarter, so that node's filter leaves two
        // rows.
        const int quarters[] = {1, 3, 2, 3, 4};
        for (int i = 0; i < 5; ++i)
            addCard(i + 1, quarters[i]);
        ListWindow list(*m_prompter);
        DocumentRegistryWindow window(list, context());
        QCOMPARE(list.windowTitle(), QStringLiteral("Реєстр документів"));
        QTreeWidgetItem* root = window.treeNode(0);
        QCOMPARE(root->text(0), QStringLiteral("Всі звіти"));
        QCOMPARE(root->childCount(), 4);
        QCOMPARE(window.treeNode(4)->text(0), QString::fromUtf8("\u0406V Квартал"));
        QCOMPARE(list.model()->headerData(1, Qt::Horizontal).toString(), QStringLiteral("Кв."));

        list.periodTree()->setCurrentItem(window.treeNode(3));
        QCOMPARE(window.treeNode(3)->text(0), QString::fromUtf8("\u0406\u0406\u0406 Квартал"));
        QCOMPARE(list.model()->rowCount(), 2);
        for (int row = 0; row < 2; ++row)
            QCOMPARE(list.model()->index(row, 1).data().toString(), QStringLiteral("3"));

        list.periodTree()->setCurrentItem(root);
        QCOMPARE(list.model()->rowCount(), 5);
        // Filtering by the tree leaves the shared card cursor unfiltered once the root is chosen
        // again.
        QVERIFY(!m_card.filtered());
    }

    void deleteAnsweredNoKeepsTheDocument()
    {
        addCard(1, 1);
        save(1, 1);
        ListWindow list(*m_prompter);
        DocumentRegistryWindow window(list, context());
        m_card.first();
        list.refreshGrid();
        // No keeps both the listed row and the archive entry; Yes below removes both.
        m_prompter->expect(DocumentRegistry::deleteQuestion(), Button::No);
        list.action("MI_DelAct")->trigger();
        QCOMPARE(list.model()->rowCount(), 1);
        QCOMPARE(entryNames(), QStringList({"1.dbf"}));

        m_prompter->expect(DocumentRegistry::deleteQuestion(), Button::Yes);
        list.action("MI_DelAct")->trigger();
        QCOMPARE(list.model()->rowCount(), 0);
        QVERIFY(entryNames().isEmpty());
    }

    void createListsTheNewDocumentAndOpenHandsItOver()
    {
        addCard(1, 3);
        ListWindow list(*m_prompter);
        DocumentRegistryWindow window(list, context());
        // With the third-quarter node selected, the period dialog is preset to quarter 3.
        list.periodTree()->setCurrentItem(window.treeNode(3));
        int presetSeen = 0;
        // Only a new-document request gets an answer, the third quarter of 2011 without employees'
        // data; any other use is cancelled.
        window.choosePeriod = [&presetSeen](PeriodDialog::Use use, int preset) -> std::optional<PeriodChoice> {
            presetSeen = preset;
            if (use != PeriodDialog::Use::NewDocument)
                return std::nullopt;
            return PeriodChoice{2011, 3, false, false};
        };
        list.action("ToolButton_New")->trigger();
        QCOMPARE(presetSeen, 3);
        QCOMPARE(list.model()->rowCount(), 2);  // the quarter's filter applies again
        // The new record is DOCID 2, and its rows file 2.dbf is the only archive entry, since
        // DOCID 1 was never saved.
        QCOMPARE(entryNames(), QStringList({"2.dbf"}));

        int opened = 0;
        // The hook receives the DOCID of the current record when the view action is triggered. The
        // list then hides, and its result is Rejected.
        window.openDocument = [&opened](int docId) { opened = docId; };
        list.show();
        QVERIFY(m_card.locate("DOCID", FieldValue(2LL)));
        list.refreshGrid();
        list.action("MI_ViewAction")->trigger();
        QCOMPARE(opened, 2);
        QVERIFY(!list.isVisible());
        QCOMPARE(list.result(), int(QDialog::Rejected));
    }
};

}  // namespace zvit

QTEST_MAIN(zvit::RegistryWindowsTest)
#include "RegistryWindowsTest.moc"
