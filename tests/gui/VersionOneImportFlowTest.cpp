#include "DocumentFolder.h"
#include "OrgModal.h"
#include "app/MainWindow.h"
#include "common/FileOps.h"
#include "common/ScriptedPrompter.h"
#include "documents/ListWindow.h"
#include "editing/RowsGrid.h"
#include "editing/RowsModel.h"
#include "exchange/VersionOneImport.h"
#include "store/Archive.h"
#include "store/DbfTable.h"
#include "support/OldDataFolder.h"
#include "support/FileBytes.h"
#include "support/TempDir.h"

#include <QAction>
#include <QFileDialog>
#include <QtTest>

#include <fstream>
#include <iterator>
#include <map>
#include <regex>
#include <vector>

namespace zvit {

// The import of version 1.x data through the main window's command "Версія 1.х ...": the
// open document and its save question first, the warning, the folder, and afterwards the
// window on the imported tables, or on its own when the import failed.
class VersionOneImportFlowTest : public QObject {
    Q_OBJECT

    std::unique_ptr<test::TempDir> m_dir;
    FixedClock m_clock{DateTime{Date{2011, 4, 15}, 9, 30, 5}};

    static Message warning()
    {
        return Message::question("Підтвердження",
                                 "Перед імпортом даних з програми версії 1.х всі поточні дані буде видалено.\n"
                                 " Ви дійсно бажаєте провести імпорт даних?",
                                 {Button::Yes, Button::No}, Button::No);
    }

    // The program folder of version 1.x; its tables are in its DB folder.
    fs::path oldProgram() const { return m_dir->path() / "v1"; }

    // A program folder of the organisation 87654321 with documents 1 (two rows) and 2 (one
    // row) and a person known by tax number and passport; beside it the data of version 1.x
    // (documents 5, 3 and 8), whose persons include one with a tax number of document 5's rows.
    ProgramFolder formerFolder()
    {
        m_dir = std::make_unique<test::TempDir>();
        ProgramFolder folder = test::layOutProgramFolder(m_dir->path() / "prog");
        Database db(m_clock);
        {
            test::appendRecord(db, folder, "Org.dbf", {{"EDRPOU", "87654321"}, {"SHORTNAME", "ТОВ Весна"}});
            test::appendRecord(
                db, folder, "PhysPersons.dbf",
                {{"NUM", "7777777777"}, {"NAME", "Колишній Працівник"}, {"SERDOC", "АА"}, {"NUMDOC", "123456"}});
            auto card = *DbfCursor::open(db, folder.dataFolder(), "Card.dbf");
            for (int id : {1, 2}) {
                card.append();
                card.setInteger("DOCID", id);
                card.setInteger("DOCNP", id);
                card.setInteger("PERIOD", 1);
                card.setInteger("CARDYEAR", 2011);
                card.setText("N5", "X");
                card.setText("EDRPOU", "87654321");
                card.setText("COMMENT", "Колишній документ");
                (void)card.post();
            }
        }
        for (int id : {1, 2}) {
            test::storeDocumentRows(folder, db, m_clock, id, [id](DbfCursor& rows) {
                for (int i = 1; i <= 3 - id; ++i) {
                    rows.append();
                    rows.setInteger("CARDID", id);
                    rows.setInteger("NP", i);
                    rows.setText("TIN", "7777777777");
                    rows.setScaled("S_NAR", i * 1000, 2);
                    rows.setInteger("OZN_DOX", 101);
                    (void)rows.post();
                }
            });
        }
        const Status written = test::writeOldDataFolder(db, m_clock, oldProgram() / "DB");
        if (!written)
            qFatal("cannot write the data of version 1.x: %s", written.error().message.c_str());
        auto persons = *DbfCursor::open(db, oldProgram() / "DB", "PhysPersons.dbf");
        persons.append();
        persons.setText("NUM", "1111111111");
        persons.setText("NAME", "Петренко Петро Петрович");
        (void)persons.post();
        return folder;
    }

    // The data folder by name, loose rows files left out (opening and closing documents
    // takes them out and removes them) and the lock file, which counts the changes: the
    // tables, the archive, and any backup.
    static std::map<std::string, std::string> dataFolderState(const ProgramFolder& folder)
    {
        static const std::regex looseRows("[0-9]+\\.dbf");
        std::map<std::string, std::string> files;
        for (const auto& entry : fs::recursive_directory_iterator(folder.dataFolder())) {
            const std::string name = fs::relative(entry.path(), folder.dataFolder()).string();
            if (!std::regex_match(name, looseRows) && name != "zvit1df.lock")
                files[name] = entry.is_directory() ? "<folder>" : test::readFile(entry.path());
        }
        return files;
    }

    static std::vector<long long> registryNumbers(MainWindow& window)
    {
        std::vector<long long> numbers;
        DbfCursor& registry = window.registry();
        for (registry.first(); !registry.eof(); registry.next())
            numbers.push_back(registry.integer("DOCID"));
        return numbers;
    }

    // An edit of the open document's first amount, not saved.
    static void editFirstAmount(MainWindow& window, const QString& amount)
    {
        RowsModel* model = window.rowsGrid()->rowsModel();
        QVERIFY(model->setData(model->index(0, RowsModel::S_NAR), amount, Qt::EditRole));
        QVERIFY(window.marks().modified);
    }

    // The window works on the former data: the registry, the organisation, the names, and
    // a document opens.
    static void verifyFormerData(MainWindow& window)
    {
        QVERIFY(window.registry().active());
        QCOMPARE(registryNumbers(window), (std::vector<long long>{1, 2}));
        QVERIFY(window.organisation().active());
        window.organisation().first();
        QCOMPARE(window.organisation().text("EDRPOU"), std::string("87654321"));
        QVERIFY(window.persons().active());
        QCOMPARE(window.personNames().byTin("7777777777"), std::string("Колишній Працівник"));
        QVERIFY(window.openDocument(2));
        QCOMPARE(window.rows().recordCount(), 1);
        QVERIFY(!window.saveDocument(false, true));
    }

private slots:
    void stoppedBeforeTheImportNothingChanges_data()
    {
        QTest::addColumn<int>("saveAnswer");
        QTest::addColumn<bool>("warned");
        QTest::addColumn<int>("warningAnswer");
        QTest::addColumn<bool>("folderAsked");
        QTest::newRow("cancel at the save question") << int(Button::Cancel) << false << 0 << false;
        QTest::newRow("no at the warning") << int(Button::No) << true << int(Button::No) << false;
        QTest::newRow("folder dialog cancelled") << int(Button::No) << true << int(Button::Yes) << true;
    }
    void stoppedBeforeTheImportNothingChanges()
    {
        QFETCH(int, saveAnswer);
        QFETCH(bool, warned);
        QFETCH(int, warningAnswer);
        QFETCH(bool, folderAsked);
        ProgramFolder folder = formerFolder();
        ScriptedPrompter prompter;
        prompter.expect(test::saveQuestion(), Button(saveAnswer));
        if (warned)
            prompter.expect(warning(), Button(warningAnswer));
        MainWindow window(folder, m_clock, &prompter);
        bool asked = false;
        window.chooseVersionOneFolder = [&asked]() -> std::optional<QString> {
            asked = true;
            return std::nullopt;
        };
        QVERIFY(window.openDocument(1));
        editFirstAmount(window, QStringLiteral("250"));
        const auto before = dataFolderState(folder);

        window.commands().action("N13")->trigger();
        QVERIFY2(prompter.ok(), prompter.report().c_str());
        QCOMPARE(asked, folderAsked);
        QVERIFY(dataFolderState(folder) == before);
        if (Button(saveAnswer) == Button::Cancel) {
            // The document stays as the user left it.
            QVERIFY(window.marks().open());
            QVERIFY(window.marks().modified);
            QCOMPARE(window.rows().recordCount(), 2);
            QVERIFY(!window.saveDocument(false, true));
        } else {
            // Closed without its changes, as the user answered.
            QVERIFY(!window.marks().open());
        }
        verifyFormerData(window);
    }

    void importReplacesTheDataAndLeavesNoDocumentOpen()
    {
        ProgramFolder folder = formerFolder();
        ScriptedPrompter prompter;
        prompter.expect(test::saveQuestion(), Button::Yes);
        prompter.expect(warning(), Button::Yes);
        prompter.expect(Message::information("Імпорт завершено."));
        MainWindow window(folder, m_clock, &prompter);
        window.chooseVersionOneFolder = [this] { return std::optional(QString::fromStdString(oldProgram().string())); };
        // Every table of the window is open: the registry, the persons, the organisation
        // and a document's rows, changed and not saved.
        QVERIFY(window.openDocument(1));
        editFirstAmount(window, QStringLiteral("250"));
        QVERIFY(window.registry().active() && window.persons().active() && window.organisation().active());

        window.commands().action("N13")->trigger();
        QVERIFY2(prompter.ok(), prompter.report().c_str());
        QCOMPARE(prompter.progressLog(), std::vector<std::string>{"Імпорт даних з програми версії 1.х.../3"});
        QVERIFY(!prompter.progressOpen());

        // The change was saved before the former data was put aside: the archive's backup
        // holds it.
        const fs::path data = folder.dataFolder();
        const fs::path backup = data / "150411093005.tmp";
        QVERIFY(fs::exists(backup));
        QVERIFY(Archive(backup, m_clock).extract("1.dbf", m_dir->path() / "former-1.dbf").ok());
        {
            Database db(m_clock);
            auto former = *DbfCursor::open(db, m_dir->path(), "former-1.dbf");
            former.first();
            QCOMPARE(former.scaled("S_NAR", 2), 25000LL);
        }
        QVERIFY(fs::exists(data / "150411093005" / "Card.dbf"));

        // No document is open, and the document commands follow.
        QVERIFY(!window.marks().open());
        QVERIFY(!window.rows().active());
        QVERIFY(!window.findChild<QWidget*>("Panel2")->isVisibleTo(&window));
        QVERIFY(!window.commands().action("N34")->isEnabled());
        QVERIFY(!window.commands().action("N32")->isEnabled());

        // The window's tables are the imported ones.
        QCOMPARE(test::readFile(data / "Card.dbf"), test::readFile(oldProgram() / "DB" / "Card.dbf"));
        QCOMPARE(registryNumbers(window), (std::vector<long long>{5, 3, 8}));
        window.organisation().first();
        QCOMPARE(window.organisation().text("EDRPOU"), std::string("12345678"));
        QCOMPARE(window.persons().recordCount(), 2);
        // The names are the imported persons' only: the former person's tax number and
        // passport name nobody now.
        QCOMPARE(window.personNames().byTin("1111111111"), std::string("Петренко Петро Петрович"));
        QCOMPARE(window.personNames().byTin("7777777777"), std::string());
        QCOMPARE(window.personNames().byPassport("АА123456"), std::string());

        // The registry lists the imported documents.
        int listed = -1;
        QStringList names;
        test::onModal<ListWindow>([&](ListWindow* list) {
            listed = list->model()->rowCount();
            for (int row = 0; row < listed; ++row)
                names << list->model()->index(row, 3).data().toString();
            list->reject();
        });
        window.commands().action("N74")->trigger();
        QCOMPARE(listed, 3);
        QCOMPARE(names, QStringList(3, QStringLiteral("Форма 1ДФ")));

        // An imported document opens with its rows renumbered and its people named.
        QVERIFY(window.openDocument(5));
        QCOMPARE(window.rows().recordCount(), 3);
        RowsModel* model = window.rowsGrid()->rowsModel();
        QCOMPARE(model->rowCount(), 3);
        for (int row = 0; row < 3; ++row)
            QCOMPARE(model->index(row, RowsModel::NP).data().toString(), QString::number(row + 1));
        QCOMPARE(model->index(0, RowsModel::PERSNAME).data().toString(), QStringLiteral("Петренко Петро Петрович"));
        QVERIFY(!window.saveDocument(false, true));
        QVERIFY2(prompter.ok(), prompter.report().c_str());
    }

    void ownFolderDialogTakesTheProgramFolderOfVersionOne()
    {
        ProgramFolder folder = formerFolder();
        ScriptedPrompter prompter;
        prompter.expect(warning(), Button::Yes);
        prompter.expect(Message::information("Імпорт завершено."));
        MainWindow window(folder, m_clock, &prompter);
        // The program folder itself is chosen in the window's own dialog; its tables are
        // taken from its DB folder.
        QString title;
        QFileDialog::FileMode mode = QFileDialog::AnyFile;
        test::onModal<QFileDialog>([&](QFileDialog* dialog) {
            title = dialog->windowTitle();
            mode = dialog->fileMode();
            dialog->setDirectory(QString::fromStdString(oldProgram().string()));
            QMetaObject::invokeMethod(dialog, "accept");
        });

        window.commands().action("N13")->trigger();
        QVERIFY2(prompter.ok(), prompter.report().c_str());
        QCOMPARE(title, QStringLiteral("Вибір каталогу програми версії 1.х"));
        QCOMPARE(mode, QFileDialog::Directory);
        QCOMPARE(registryNumbers(window), (std::vector<long long>{5, 3, 8}));
        QVERIFY(!window.marks().open());
    }

    void failedImportKeepsTheFormerData_data()
    {
        QTest::addColumn<QString>("spoiled");
        QTest::newRow("missing inspections") << "HBTaxInsp.dbf";
        QTest::newRow("persons of another program") << "PhysPersons.dbf";
    }
    void failedImportKeepsTheFormerData()
    {
        QFETCH(QString, spoiled);
        ProgramFolder folder = formerFolder();
        const fs::path oldData = oldProgram() / "DB";
        fs::remove(oldData / spoiled.toStdString());
        std::string message = "Не знайдено файл HBTaxInsp.dbf";
        if (spoiled == QStringLiteral("PhysPersons.dbf")) {
            // A table without the persons' fields: found, opened and refused.
            QVERIFY(DbfTable::create(oldData / "PhysPersons.dbf", {{"FIO", FieldKind::Character, 60}}).ok());
            message = "Таблиця " + displayPath(oldData / "PhysPersons.dbf") +
                      " не підходить для імпорту: немає поля CODE, яке має таблиця PhysPersons.dbf.\n"
                      "Поточні дані не змінено.";
        }
        ScriptedPrompter prompter;
        // The document only opened is unmodified: it closes without the save question.
        prompter.expect(warning(), Button::Yes);
        prompter.expect(Message::error(message));
        MainWindow window(folder, m_clock, &prompter);
        window.chooseVersionOneFolder = [this] { return std::optional(QString::fromStdString(oldProgram().string())); };
        QVERIFY(window.openDocument(1));
        const auto before = dataFolderState(folder);

        window.commands().action("N13")->trigger();
        QVERIFY2(prompter.ok(), prompter.report().c_str());
        QVERIFY(dataFolderState(folder) == before);
        QVERIFY(!window.marks().open());
        QVERIFY(!window.commands().action("N34")->isEnabled());
        QCOMPARE(window.personNames().byPassport("АА123456"), std::string("Колишній Працівник"));
        verifyFormerData(window);
    }
};

}  // namespace zvit

QTEST_MAIN(zvit::VersionOneImportFlowTest)
#include "VersionOneImportFlowTest.moc"
