/*
 * Runs the main window's export and import commands against a throwaway program folder and checks
 * the files written, the registry records and the editor state left behind. Each test first calls
 * folderWithDocument, which replaces m_dir, so outFolder and writeTaxFile only work after it. The
 * window's folder, file and period choosers are replaced by lambdas, so no dialog opens. The
 * ScriptedPrompter is loaded with the exact messages a run should show. After each command,
 * prompter.ok() is checked, with its report as the failure text.
 */
#include "DocumentFolder.h"
#include "app/MainWindow.h"
#include "common/ScriptedPrompter.h"
#include "editing/RowsGrid.h"
#include "editing/RowsModel.h"
#include "exchange/TaxFile.h"
#include "exchange/TaxFileExport.h"
#include "store/Archive.h"
#include "support/TempDir.h"

#include <QAction>
#include <QDir>
#include <QLineEdit>
#include <QtTest>

#include <vector>

namespace zvit {

// The tax-authority file through the main window's commands: the open document exported
// to a chosen folder, and a file imported as a new document while another one is open.
class ExchangeFlowTest : public QObject {
    Q_OBJECT

    std::unique_ptr<test::TempDir> m_dir;
    // One fixed moment is passed to every Database and to the window, so anything dated by the
    // clock comes out the same on every run.
    FixedClock m_clock{DateTime{Date{2011, 4, 14}, 9, 0, 0}};

    // Dereferences m_dir, so it is valid only after folderWithDocument has created the temporary
    // directory.
    fs::path outFolder() const { return m_dir->path() / "out"; }

    // A program folder whose organisation 12345678 belongs to inspection 2651 (or to none),
    // with document 5 of the first quarter of 2011, portion 3, holding three rows.
    ProgramFolder folderWithDocument(bool withInspection = true)
    {
        // A fresh temporary directory on every call, so each test starts from an empty out folder
        // and its own copy of the program folder.
        m_dir = std::make_unique<test::TempDir>();
        fs::create_directories(outFolder());
        const fs::path home = m_dir->path() / "prog";
        ProgramFolder folder = test::layOutProgramFolder(home);
        Database db(m_clock);
        // The inspection record has CODE 5, and the organisation's TAXINSP points to it. The
        // export test expects the inspection's NUM inside the file name DA265107.1.
        auto insp = *DbfCursor::open(db, folder.dataFolder(), "HBTaxInsp.dbf");
        insp.append();
        insp.setInteger("CODE", 5);
        insp.setText("NUM", "2651");
        insp.setText("NAME", "ДПІ у Печерському районі");
        (void)insp.post();
        // With withInspection false, TAXINSP is 0. No inspection record has that code, which
        // drives the missing-inspection row of exportStopsWithoutAFile.
        test::appendRecord(db, folder, "Org.dbf",
                           {{"EDRPOU", "12345678"},
                            {"SHORTNAME", "ТОВ Весна"},
                            {"TAXINSP", withInspection ? 5 : 0},
                            {"JUR", 1},
                            {"LEADINDTAX", "1111111111"},
                            {"LEADFIO", "Петренко П.П."},
                            {"LEADTELW", "2345678"},
                            {"CHIEFACCIN", "2222222222"},
                            {"CHIEFACCTE", "2345679"}});
        // The registry card of document 5: portion 3 in DOCNP, PERIOD 1 and CARDYEAR 2011. The
        // EDRPOU links it to the organisation above.
        test::appendRecord(
            db, folder, "Card.dbf",
            {{"DOCID", 5}, {"DOCNP", 3}, {"PERIOD", 1}, {"CARDYEAR", 2011}, {"N5", "X"}, {"EDRPOU", "12345678"}});
        // The export test then expects TINs 1000000001 to 1000000003, and 20.00 and 30.00 as the
        // second and third amounts.
        test::storeNumberedRows(folder, db, m_clock, 5, 3, 1000);
        return folder;
    }

    // A file as the inspection takes it, with the given organisation code on every record:
    // `rows` rows and the three service records.
    fs::path writeTaxFile(const ProgramFolder& folder, const std::string& code, int rows)
    {
        // Copying the export template gives the file the table structure it needs, and it replaces
        // any earlier copy at this path.
        const fs::path file = outFolder() / "DA265101.1";
        if (!copyFileReplacing(folder.exportTemplate(), file))
            qFatal("cannot copy the template");
        Database db(m_clock);
        auto table = *DbfCursor::open(db, file.parent_path(), file.filename().string());
        // Data rows get NP 1..rows, followed by the three service NPs. Every record shares PERIOD,
        // RIK, KOD and TYP, so a wrong code shows on all of them.
        std::vector<long long> numbers;
        for (int i = 1; i <= rows; ++i)
            numbers.push_back(i);
        for (long long np : {tax_file::kHeadNp, tax_file::kAccountantNp, tax_file::kTotalsNp})
            numbers.push_back(np);
        for (long long np : numbers) {
            table.append();
            table.setInteger("NP", np);
            table.setInteger("PERIOD", 1);
            table.setInteger("RIK", 2011);
            table.setText("KOD", code);
            table.setInteger("TYP", 0);
            // Only data rows, whose NP is below kFirstServiceNp, get a TIN of 2000000000+NP,
            // OZN_DOX 101 and S_NAR of NP*500 at scale 2. With two rows that gives 500 and 1000.
            if (np < tax_file::kFirstServiceNp) {
                table.setText("TIN", std::to_string(2000000000LL + np));
                table.setScaled("S_NAR", np * 500, 2);
                table.setInteger("OZN_DOX", 101);
            }
            (void)table.post();
        }
        return file;
    }

    // Every field of a registry record as text.
    std::vector<std::string> registryRecord(const ProgramFolder& folder, int docId)
    {
        // Returns an empty vector when docId is not in Card.dbf. Comparing two snapshots catches a
        // change in any field.
        Database db(m_clock);
        auto card = *DbfCursor::open(db, folder.dataFolder(), "Card.dbf");
        std::vector<std::string> texts;
        if (!card.locate("DOCID", static_cast<long long>(docId)))
            return texts;
        for (const DbfField& field : card.fields())
            texts.push_back(card.text(field.name));
        return texts;
    }

    // Counts every record in Card.dbf. The import tests use it to see whether a new registry
    // record appeared.
    int registryCount(const ProgramFolder& folder)
    {
        Database db(m_clock);
        return DbfCursor::open(db, folder.dataFolder(), "Card.dbf")->recordCount();
    }

    // Sets the text directly, with no key events. Edit13 is the box whose value ends up in the
    // registry's DOCNP.
    static void typeInto(MainWindow& window, const char* box, const QString& text)
    {
        window.findChild<QLineEdit*>(box)->setText(text);
    }

private slots:
    // Export with unsaved edits must save first, write the file from the saved state, then restore
    // the cursor position and leave nothing modified.
    void exportSavesFirstAndKeepsTheEditorAsItWas()
    {
        ProgramFolder folder = folderWithDocument();
        ScriptedPrompter prompter;
        const fs::path expected = outFolder() / "DA265107.1";
        prompter.expect(
            Message::information("Експорт завершено. Дані знаходяться в файлі " +
                                 QDir::toNativeSeparators(QString::fromStdString(expected.string())).toStdString()));
        MainWindow window(folder, m_clock, &prompter);
        // Always answers with the out folder, standing in for the folder dialog.
        window.chooseExportFolder = [this] { return std::optional(QString::fromStdString(outFolder().string())); };
        QVERIFY(window.openDocument(5));

        // A new amount in the first row and a new portion, neither saved yet; the user then
        // stands on the last row.
        RowsModel* model = window.rowsGrid()->rowsModel();
        // Column 3 of row 0 becomes 250, stored as 25000 at scale 2.
        QVERIFY(model->setData(model->index(0, 3), QStringLiteral("250"), Qt::EditRole));
        typeInto(window, "Edit13", QStringLiteral("7"));
        // Row 2, column 5 is recorded here so the later checks can prove the export put the
        // current cell back.
        window.rowsGrid()->setCurrentIndex(model->index(2, 5));
        QVERIFY(window.marks().modified);

        // ToolButton17 triggers the export. The prompter must see only the completion message
        // naming the expected path.
        window.commands().action("ToolButton17")->trigger();
        QVERIFY2(prompter.ok(), prompter.report().c_str());

        // Saved first: the registry has the portion and the totals of the edited rows.
        Database db(m_clock);
        auto card = *DbfCursor::open(db, folder.dataFolder(), "Card.dbf");
        QVERIFY(card.locate("DOCID", 5LL));
        QCOMPARE(card.integer("DOCNP"), 7LL);
        const std::int64_t savedNar = card.scaled("TA31", 2);
        // 25000 + 2000 + 3000 = 30000: the edited first row plus the two untouched rows. This
        // proves the edit was saved before the export.
        QCOMPARE(savedNar, 25000 + 2000 + 3000);

        // The file holds the rows as edited, then the service records with those totals.
        QVERIFY(fs::exists(expected));
        auto file = *DbfCursor::open(db, expected.parent_path(), expected.filename().string());
        // Six records: the three rows and the three service records.
        QCOMPARE(file.recordCount(), 6);
        std::vector<std::string> tins;
        // Collects the TINs of data rows, and checks that the totals record carries the same S_NAR
        // as the registry's TA31.
        for (file.first(); !file.eof(); file.next()) {
            if (file.integer("NP") < tax_file::kFirstServiceNp)
                tins.push_back(file.text("TIN"));
            else if (file.integer("NP") == tax_file::kTotalsNp)
                QCOMPARE(file.scaled("S_NAR", 2), savedNar);
        }
        QCOMPARE(tins, (std::vector<std::string>{"1000000001", "1000000002", "1000000003"}));
        // The first record is the edited row, so it holds 25000 rather than its original amount.
        file.first();
        QCOMPARE(file.scaled("S_NAR", 2), 25000LL);

        // The editor is as the user left it, and nothing is left to save.
        QCOMPARE(window.rowsGrid()->currentIndex().row(), 2);
        QCOMPARE(window.rowsGrid()->currentIndex().column(), 5);
        QVERIFY(window.marks().open());
        QVERIFY(!window.marks().modified);
        // The save action is disabled, which agrees with marks().modified being false after the
        // export.
        QVERIFY(!window.commands().action("ToolButton3")->isEnabled());
        QVERIFY(!prompter.progressOpen());
    }

    // Three ways the export must end without a file. Only the cancelled folder choice reaches the
    // chooser, so the inspection and the portion are checked before the folder is asked for.
    void exportStopsWithoutAFile_data()
    {
        QTest::addColumn<bool>("withInspection");
        QTest::addColumn<QString>("portion");
        QTest::addColumn<bool>("folderAsked");
        QTest::newRow("no inspection") << false << "3" << false;
        QTest::newRow("portion empty") << true << "" << false;
        QTest::newRow("folder cancelled") << true << "3" << true;
    }
    void exportStopsWithoutAFile()
    {
        QFETCH(bool, withInspection);
        QFETCH(QString, portion);
        QFETCH(bool, folderAsked);
        ProgramFolder folder = folderWithDocument(withInspection);
        ScriptedPrompter prompter;
        // Each row expects its own message: the missing-inspection text, or the error that
        // wholeNumber gives for empty text. The cancelled folder expects no message at all.
        if (!withInspection)
            prompter.expect(missingInspectionMessage());
        else if (portion.isEmpty())
            prompter.expect(Message::error(tax_file::wholeNumber("").error().message));
        MainWindow window(folder, m_clock, &prompter);
        bool asked = false;
        // Records that the folder was asked for, then answers as a cancelled dialog would.
        window.chooseExportFolder = [&asked]() -> std::optional<QString> {
            asked = true;
            return std::nullopt;
        };
        QVERIFY(window.openDocument(5));
        typeInto(window, "Edit13", portion);

        // The export is reached here through the N99 action rather than ToolButton17.
        window.commands().action("N99")->trigger();
        QVERIFY2(prompter.ok(), prompter.report().c_str());
        QCOMPARE(asked, folderAsked);
        // Whichever check stops it, nothing is written to the out folder and the document stays
        // open.
        QVERIFY(fs::is_empty(outFolder()));
        QVERIFY(window.marks().open());
    }

    // Importing with unsaved edits must save the open document into its own record, then open the
    // imported file as a new document in the chosen period.
    void importClosesTheOpenDocumentAndOpensTheNewOne()
    {
        ProgramFolder folder = folderWithDocument();
        const fs::path taxFile = writeTaxFile(folder, "12345678", 2);
        ScriptedPrompter prompter;
        prompter.expect(Message::information("Імпорт завершено."));
        MainWindow window(folder, m_clock, &prompter);
        window.chooseImportFile = [&taxFile] { return std::optional(QString::fromStdString(taxFile.string())); };
        // The chosen period is year 2011, quarter 2, which differs from document 5's PERIOD 1.
        window.chooseImportPeriod = [] { return std::optional(PeriodChoice{2011, 2}); };
        QVERIFY(window.openDocument(5));
        RowsModel* model = window.rowsGrid()->rowsModel();
        QVERIFY(model->setData(model->index(0, 3), QStringLiteral("250"), Qt::EditRole));
        typeInto(window, "Edit13", QStringLiteral("4"));

        // N8dbf1 is the import action.
        window.commands().action("N8dbf1")->trigger();
        QVERIFY2(prompter.ok(), prompter.report().c_str());

        // The new document is open with the file's rows, in its own period.
        const int newId = window.marks().docId;
        QVERIFY(newId != 5);
        QVERIFY(window.marks().open());
        QCOMPARE(window.marks().quarter, 2);
        QCOMPARE(window.rows().recordCount(), 2);
        QCOMPARE(model->rowCount(), 2);
        // The file's S_NAR values 500 and 1000 show up in the window's totals multiplied by 100.
        QCOMPARE(window.rowReactions().totals().nar, (500 + 1000) * 100LL);
        // Two registry records: document 5 and the imported one.
        QCOMPARE(registryCount(folder), 2);
        {
            Database db(m_clock);
            auto card = *DbfCursor::open(db, folder.dataFolder(), "Card.dbf");
            QVERIFY(card.locate("DOCID", static_cast<long long>(newId)));
            const QString portion = window.findChild<QLineEdit*>("Edit13")->text();
            QCOMPARE(portion, QString::number(card.integer("DOCNP")));
            // The new document's portion comes from its own registry record, not from the 4 typed
            // into the previous document.
            QVERIFY(portion != QStringLiteral("4"));
        }

        // The previous document was saved into its own record, with nothing of the import.
        const std::vector<std::string> oldRecord = registryRecord(folder, 5);
        {
            Database db(m_clock);
            auto card = *DbfCursor::open(db, folder.dataFolder(), "Card.dbf");
            QVERIFY(card.locate("DOCID", 5LL));
            // The unsaved portion and amount were written to record 5, which kept PERIOD 1 and did
            // not take the import's quarter.
            QCOMPARE(card.integer("DOCNP"), 4LL);
            QCOMPARE(card.scaled("TA31", 2), 25000 + 2000 + 3000);
            QCOMPARE(card.integer("PERIOD"), 1LL);
        }

        // Working on the imported document leaves the previous record alone.
        typeInto(window, "Edit13", QStringLiteral("9"));
        // This call is expected to return false, yet the new record still gets DOCNP 9 and record
        // 5 stays identical to the snapshot.
        QVERIFY(!window.saveDocument(false, true));
        QCOMPARE(registryRecord(folder, 5), oldRecord);
        {
            Database db(m_clock);
            auto card = *DbfCursor::open(db, folder.dataFolder(), "Card.dbf");
            QVERIFY(card.locate("DOCID", static_cast<long long>(newId)));
            QCOMPARE(card.integer("DOCNP"), 9LL);
        }

        // The previous document's rows were stored under its own number.
        fs::remove(folder.dataFolder() / "5.dbf");
        QVERIFY(window.openDocument(5));
        QCOMPARE(window.rowReactions().totals().nar, (25000 + 2000 + 3000) * 100LL);
        QVERIFY2(prompter.ok(), prompter.report().c_str());
    }

    // A file whose KOD differs from the organisation's EDRPOU must be rejected before anything
    // changes.
    void importOfAnotherOrganisationsFileMakesNothing()
    {
        ProgramFolder folder = folderWithDocument();
        const fs::path taxFile = writeTaxFile(folder, "87654321", 2);
        ScriptedPrompter prompter;
        // The message shows the code from the file with its trailing spaces.
        prompter.expect(Message::error("Невірний код ЕДРПОУ (87654321  ) в файлі зовнішніх даних."));
        MainWindow window(folder, m_clock, &prompter);
        window.chooseImportFile = [&taxFile] { return std::optional(QString::fromStdString(taxFile.string())); };
        bool periodAsked = false;
        window.chooseImportPeriod = [&periodAsked] {
            periodAsked = true;
            return std::optional(PeriodChoice{2011, 2});
        };
        QVERIFY(window.openDocument(5));

        window.commands().action("N8dbf1")->trigger();
        QVERIFY2(prompter.ok(), prompter.report().c_str());
        // The period chooser is never called, so the code is checked before the period is asked
        // for.
        QVERIFY(!periodAsked);
        QCOMPARE(registryCount(folder), 1);
        // The open document is left as it was.
        QVERIFY(window.marks().open());
        QCOMPARE(window.marks().docId, 5);
        QCOMPARE(window.rows().recordCount(), 3);
    }
};

}  // namespace zvit

QTEST_MAIN(zvit::ExchangeFlowTest)
#include "ExchangeFlowTest.moc"
