// The persons exchange through the persons registry's record tool bar, driven by object
// names: the file dialogs, the clearing question, the grid held still while the command
// works, the registry and the main window's names afterwards.
#include "DocumentFolder.h"
#include "OrgModal.h"
#include "app/MainWindow.h"
#include "common/CodePage.h"
#include "common/ScriptedPrompter.h"
#include "documents/ListWindow.h"
#include "org/ForeignPersonsImport.h"
#include "org/ImportMapping.h"
#include "org/PersonsFileExport.h"
#include "org/PersonsFileImport.h"
#include "support/TempDir.h"

#include <QAction>
#include <QApplication>
#include <QFileDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QTableView>
#include <QtTest>

#include <memory>

namespace zvit {

namespace {

// The script's prompter, noting at each question, message and start of progress whether
// the registry's grid was disabled and the wait cursor shown.
class WatchingPrompter final : public Prompter {
public:
    // Every call is passed on to this scripted prompter, so tests queue their expected messages
    // and answers on it.
    ScriptedPrompter script;
    // Set by each test once the registry is open; while it is null, notes report "enabled".
    QWidget* grid = nullptr;
    // One entry per inform, ask and progress start, in call order; text and position updates leave
    // no note.
    QStringList notes;

    // Notes first, so the recorded state is the one at the moment the message arrives.
    void inform(const Message& message) override
    {
        note("inform");
        script.inform(message);
    }
    Button ask(const Message& message) override
    {
        note("ask");
        return script.ask(message);
    }
    // The note carries the text and maximum, e.g. "progress Експорт даних.../3 disabled wait" for
    // three persons.
    void beginProgress(const std::string& text, int maximum) override
    {
        note("progress " + QString::fromStdString(text) + '/' + QString::number(maximum));
        script.beginProgress(text, maximum);
    }
    void setProgressText(const std::string& text) override { script.setProgressText(text); }
    void setProgress(int position) override { script.setProgress(position); }
    void endProgress() override { script.endProgress(); }

private:
    // Builds notes such as "ask disabled wait": "disabled" only when a grid is set and disabled,
    // and "wait" only when the application's override cursor is the wait cursor.
    void note(const QString& what)
    {
        const QCursor* cursor = QApplication::overrideCursor();
        const bool waiting = cursor != nullptr && cursor->shape() == Qt::WaitCursor;
        notes << what + (grid != nullptr && !grid->isEnabled() ? " disabled" : " enabled") + (waiting ? " wait" : "");
    }
};

// What a file dialog showed: its object name, default suffix and name filters.
struct DialogSeen {
    QString name;
    QString suffix;
    QStringList filters;
};

// Answers the next file dialog with the file (an empty one cancels), noting what it was.
void answerFileDialog(const fs::path& file, DialogSeen* seen = nullptr)
{
    // Handles the next file dialog that opens; file and seen are captured by value because the
    // callback runs after this function returns.
    test::onModal<QFileDialog>([file, seen](QFileDialog* dialog) {
        // Recorded before the dialog is answered, so even a cancelled dialog is described.
        if (seen != nullptr)
            *seen = DialogSeen{dialog->objectName(), dialog->defaultSuffix(), dialog->nameFilters()};
        if (file.empty()) {
            dialog->reject();
            return;
        }
        // Typed into the dialog's name box, as the user would.
        dialog->setDirectory(QString::fromStdString(file.parent_path().string()));
        // The name goes into the dialog's own file name box, found by its object name, instead of
        // being set as a selected file.
        dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))
            ->setText(QString::fromStdString(file.filename().string()));
        // Calling accept through the meta-object runs the dialog's own accept handling of the
        // typed name, which adds the default suffix when the name has none.
        QMetaObject::invokeMethod(dialog, "accept");
    });
}

// Shows the main window's persons registry, runs `inside` on it and closes it.
bool inRegistry(MainWindow& window, const std::function<void(ListWindow&)>& inside)
{
    // Stays false if no list window ever opened, so callers wrap the call in QVERIFY.
    bool ran = false;
    test::onModal<ListWindow>([&](ListWindow* list) {
        inside(*list);
        ran = true;
        // Closing the list lets showPersonsRegistry return.
        list->reject();
    });
    // Blocks while the registry is modal; the callback above runs inside it.
    window.showPersonsRegistry();
    return ran;
}

// Reads the display text of the "Name" column row by row, top to bottom; the column is looked up
// by field name, not by position.
QStringList namesInGrid(const ListWindow& list)
{
    QStringList names;
    const int column = list.model()->columnOfField("Name");
    for (int row = 0; row < list.model()->rowCount(); ++row)
        names << list.model()->index(row, column).data().toString();
    return names;
}

// A persons file as its format lays it out: the count, then for each person the tax number
// at 0 and the name (Latin letters, the same in code page 1125) at 11 in a 342-byte record.
std::string personsFileBytes(int count, const std::vector<std::pair<std::string, std::string>>& people)
{
    // The count goes into four bytes, low byte first: 3 becomes 03 00 00 00.
    std::string bytes(4, '\0');
    for (int i = 0; i < 4; ++i)
        bytes[static_cast<std::size_t>(i)] = static_cast<char>((count >> (8 * i)) & 0xFF);
    // Each record starts zero-filled, so unused bytes after the number and the name stay zero.
    for (const auto& [num, name] : people) {
        std::string record(342, '\0');
        record.replace(0, num.size(), num);
        record.replace(11, name.size(), name);
        bytes += record;
    }
    // 4 + 342 × records bytes; two records make 688 bytes whatever count was written.
    return bytes;
}

// The registry's clearing question, with Yes, No and Cancel and No as its default.
Message clearQuestion()
{
    return Message::question("Підтверждення", "Очистити реєстр співробітників?",
                             {Button::Yes, Button::No, Button::Cancel}, Button::No);
}

}  // namespace

class PersonsExchangeTest : public QObject {
    Q_OBJECT

    FixedClock m_clock{DateTime{Date{2011, 4, 14}, 9, 0, 0}};
    // Created in init and removed in cleanup; every program folder, exchange file and foreign
    // table of a test lives under it.
    std::unique_ptr<test::TempDir> m_dir;

    // Series and number default to empty, so most people are written with five values.
    struct Person {
        const char* num;
        const char* name;
        const char* birthDate;
        int shared;
        int withoutFee;
        const char* series = "";
        const char* number = "";
    };

    // Lays out a program folder under the temporary directory and posts every person through its
    // own database and cursor, which go out of scope when the function returns; any failure aborts
    // the whole run with qFatal.
    ProgramFolder folderWithPersons(const char* name, const std::vector<Person>& people)
    {
        ProgramFolder folder = test::layOutProgramFolder(m_dir->path() / name);
        Database db(m_clock);
        auto persons = *DbfCursor::open(db, folder.dataFolder(), "PhysPersons.dbf");
        for (const Person& p : people) {
            persons.append();
            persons.setText("NUM", p.num);
            persons.setText("NAME", p.name);
            persons.setText("BIRTHDATE", p.birthDate);
            persons.setText("SERDOC", p.series);
            persons.setText("NUMDOC", p.number);
            persons.setInteger("SHARED", p.shared);
            persons.setInteger("WOFEE", p.withoutFee);
            if (!persons.post())
                qFatal("cannot add a person");
        }
        return folder;
    }

    // The registry most tests start from: one marked person with a birth date and one unmarked
    // person without one.
    ProgramFolder folderWithTwoPersons()
    {
        return folderWithPersons(
            "prog", {{"1111111111", "Андрієнко Іван", "01.02.1980", 1, 0}, {"2222222222", "Бондар Петро", "", 0, 0}});
    }

    // Every person of a program folder as "NUM|NAME|BIRTHDATE|SERDOC NUMDOC|SHARED|WOFEE".
    QStringList registry(const ProgramFolder& folder)
    {
        // A separate database reads what the main window has written to the folder's files.
        Database db(m_clock);
        auto persons = *DbfCursor::open(db, folder.dataFolder(), "PhysPersons.dbf");
        QStringList rows;
        // Example row: "2222222222|Бондар Петро|| |0|0"; SERDOC and NUMDOC are joined by a space,
        // so a person without a passport shows a lone space.
        for (persons.first(); !persons.eof(); persons.next()) {
            rows << QString::fromStdString(persons.text("NUM") + '|' + persons.text("NAME") + '|' +
                                           persons.text("BIRTHDATE") + '|' + persons.text("SERDOC") + ' ' +
                                           persons.text("NUMDOC") + '|' + persons.text("SHARED") + '|' +
                                           persons.text("WOFEE"));
        }
        return rows;
    }

    // The folder's persons table field list, which readPersonsFile and readForeignPersons take to
    // check a file against.
    std::vector<DbfField> personsFields(const ProgramFolder& folder)
    {
        Database db(m_clock);
        return DbfCursor::open(db, folder.dataFolder(), "PhysPersons.dbf")->fields();
    }

    // A foreign persons table written by Python's dbf in code page 866, as DOS programs kept it.
    fs::path writeForeignTable(const std::string& records)
    {
        // Written fresh for each test that calls this.
        const fs::path file = m_dir->path() / "kadry.dbf";
        // A Python script that creates a dBase III table with FIO and TABNOM fields in code page
        // 866 and appends each tuple of records, e.g. "('Їжак Євген', 7)".
        const std::string script = "import sys, dbf\n"
                                   "t = dbf.Table(sys.argv[1], 'FIO C(40); TABNOM N(5,0)', codepage='cp866', "
                                   "dbf_type='db3')\n"
                                   "t.open(dbf.READ_WRITE)\n"
                                   "for r in [" +
                                   records +
                                   "]:\n"
                                   "    t.append(r)\n"
                                   "t.close()\n";
        std::string out;
        // Runs the configured Python with the shell-quoted script and the table path; a nonzero
        // exit aborts the run and prints what the command output.
        if (test::runCommand(std::string(ZVIT_PYTHON) + " -c " + test::shellQuote(script) + " " +
                                 test::shellQuote(file.string()),
                             &out) != 0)
            qFatal("python3 dbf: %s", out.c_str());
        return file;
    }

    // The mapping text is converted from UTF-8 to code page 1251 before it is written to the
    // folder's import mapping file.
    static void writeMapping(const ProgramFolder& folder, const std::string& text)
    {
        if (!writeFileAtomically(folder.importMapping(), utf8ToCp1251(text)))
            qFatal("cannot write Import.ini");
    }

private slots:
    void init() { m_dir = std::make_unique<test::TempDir>(); }
    void cleanup() { m_dir.reset(); }

    // Exports three persons, one with a passport and no tax number, from one folder and imports
    // the file into a fresh folder, checking the dialogs, the notes and the stored records.
    void exportedPersonsComeBackMarkedInAFreshProgramFolder()
    {
        const ProgramFolder from =
            folderWithPersons("from", {{"1111111111", "Їжак Євген", "01.02.1980", 1, 0},
                                       {"2222222222", "Бондар Петро", "", 0, 1},
                                       {"", "Паспортний Іван", "15.07.1965", 1, 0, "АБ", "123456"}});
        const ProgramFolder to = test::layOutProgramFolder(m_dir->path() / "to");
        const fs::path file = m_dir->path() / "persons.fzl";

        WatchingPrompter exporting;
        // Exactly one completion message is expected for the export.
        exporting.script.expect(personsExportDoneMessage());
        DialogSeen cancelled, saved;
        bool nothingAfterCancel = false;
        {
            MainWindow window(from, m_clock, &exporting);
            QVERIFY(inRegistry(window, [&](ListWindow& list) {
                exporting.grid = list.grid();
                // The first trigger's dialog is cancelled; after it there must be no file and no
                // notes at all.
                answerFileDialog({}, &cancelled);
                list.action("ToolButton5")->trigger();
                nothingAfterCancel = !fs::exists(file) && exporting.notes.isEmpty();
                // Named without its extension: the dialog adds ".fzl".
                answerFileDialog(m_dir->path() / "persons", &saved);
                list.action("ToolButton5")->trigger();
            }));
        }
        QVERIFY2(exporting.script.ok(), exporting.script.report().c_str());
        QVERIFY(nothingAfterCancel);
        QCOMPARE(saved.name, QStringLiteral("SaveDialog1"));
        QCOMPARE(saved.suffix, QStringLiteral("fzl"));
        QCOMPARE(saved.filters, QStringList{QStringLiteral("*.fzl (*.fzl)")});
        // 4 count bytes plus three records of 342 bytes: 1030 bytes.
        QCOMPARE(fs::file_size(file), static_cast<std::uintmax_t>(4 + 3 * 342));
        // The progress started with the grid disabled and the wait cursor shown; the completion
        // message came with the grid still disabled but the wait cursor gone.
        QCOMPARE(exporting.notes, (QStringList{"progress Експорт даних.../3 disabled wait", "inform disabled"}));

        WatchingPrompter importing;
        importing.script.expect(personsImportDoneMessage());
        DialogSeen opened;
        QStringList shown;
        bool gridBack = false;
        MainWindow window(to, m_clock, &importing);
        QVERIFY(inRegistry(window, [&](ListWindow& list) {
            importing.grid = list.grid();
            answerFileDialog(file, &opened);
            list.action("ToolButton4")->trigger();
            shown = namesInGrid(list);
            // After the import the grid must be enabled again and positioned on the first row.
            gridBack = list.grid()->isEnabled() && list.grid()->currentIndex().row() == 0;
        }));
        QVERIFY2(importing.script.ok(), importing.script.report().c_str());
        QCOMPARE(opened.name, QStringLiteral("OpenDialog1"));
        QCOMPARE(opened.suffix, QStringLiteral("fzl"));
        QCOMPARE(opened.filters, QStringList{QStringLiteral("*.fzl (*.fzl)")});
        // An empty registry is not asked about.
        QCOMPARE(importing.notes,
                 (QStringList{"progress Імпорт даних співробітників.../3 disabled wait", "inform disabled"}));
        QCOMPARE(shown, (QStringList{"Їжак Євген", "Бондар Петро", "Паспортний Іван"}));
        QVERIFY(gridBack);
        // The same persons, every one marked for new documents.
        QCOMPARE(registry(to), (QStringList{"1111111111|Їжак Євген|01.02.1980| |1|", "2222222222|Бондар Петро|| |1|1",
                                            "|Паспортний Іван|15.07.1965|АБ 123456|1|"}));
        // The main window finds the new names for the rows.
        QCOMPARE(window.personNames().byTin("1111111111"), std::string("Їжак Євген"));
        // The passport lookup key is the series and number run together.
        QCOMPARE(window.personNames().byPassport("АБ123456"), std::string("Паспортний Іван"));
    }

    // Example: answering No keeps the two stored persons and appends the file's three, five rows
    // in all; Cancel leaves the two unchanged.
    void theClearingQuestionDecides_data()
    {
        QTest::addColumn<int>("answer");
        QTest::addColumn<QStringList>("expected");
        const QStringList kept = {"1111111111|Андрієнко Іван|01.02.1980| |1|0", "2222222222|Бондар Петро|| |0|0"};
        const QStringList added = {"3333333333|Ivanenko|| |1|", "4444444444|Petrenko|| |1|",
                                   "5555555555|Sydorenko|| |1|"};
        QTest::newRow("yes: only the file's persons") << int(Button::Yes) << added;
        QTest::newRow("no: added to the registry") << int(Button::No) << kept + added;
        QTest::newRow("cancel: nothing") << int(Button::Cancel) << kept;
    }
    // Imports a three-person file into the two-person registry, answering the clearing question as
    // the row says, and compares the stored registry, the grid and the window's cursor.
    void theClearingQuestionDecides()
    {
        QFETCH(int, answer);
        QFETCH(QStringList, expected);
        const ProgramFolder folder = folderWithTwoPersons();
        const fs::path file = m_dir->path() / "persons.fzl";
        QVERIFY(writeFileAtomically(
            file, personsFileBytes(
                      3, {{"3333333333", "Ivanenko"}, {"4444444444", "Petrenko"}, {"5555555555", "Sydorenko"}})));
        WatchingPrompter prompter;
        // The answer travels through the table as an int and is turned back into a Button here.
        const auto button = static_cast<Button>(answer);
        prompter.script.expect(clearQuestion(), button);
        // A cancelled import shows no completion message.
        if (button != Button::Cancel)
            prompter.script.expect(personsImportDoneMessage());
        int rowsShown = -1;
        bool gridBack = false;
        MainWindow window(folder, m_clock, &prompter);
        QVERIFY(inRegistry(window, [&](ListWindow& list) {
            prompter.grid = list.grid();
            answerFileDialog(file);
            list.action("ToolButton4")->trigger();
            rowsShown = list.model()->rowCount();
            gridBack = list.grid()->isEnabled();
        }));
        QVERIFY2(prompter.script.ok(), prompter.script.report().c_str());
        QVERIFY(!prompter.notes.isEmpty());
        // The question must come first, asked while the grid is already disabled.
        QVERIFY(prompter.notes.front().startsWith("ask disabled"));
        QCOMPARE(registry(folder), expected);
        // The grid shows as many rows as the stored registry holds.
        QCOMPARE(rowsShown, static_cast<int>(expected.size()));
        QVERIFY(gridBack);
        QCOMPARE(window.persons().recordCount(), static_cast<int>(expected.size()));
    }

    // A file whose count promises more records than it holds must be refused with an error, with
    // no question, progress or change to the registry.
    void aDamagedFileIsRefusedBeforeTheQuestion()
    {
        const ProgramFolder folder = folderWithTwoPersons();
        const QStringList before = registry(folder);
        const fs::path file = m_dir->path() / "short.fzl";
        // Three promised, two there.
        QVERIFY(
            writeFileAtomically(file, personsFileBytes(3, {{"3333333333", "Ivanenko"}, {"4444444444", "Petrenko"}})));
        // Reading the file directly gives the exact refusal text the window is then expected to
        // show.
        const auto refused = readPersonsFile(file, personsFields(folder));
        QVERIFY(!refused);
        WatchingPrompter prompter;
        prompter.script.expect(Message::error(refused.error().message));
        bool gridBack = false;
        MainWindow window(folder, m_clock, &prompter);
        QVERIFY(inRegistry(window, [&](ListWindow& list) {
            prompter.grid = list.grid();
            answerFileDialog(file);
            list.action("ToolButton4")->trigger();
            gridBack = list.grid()->isEnabled() && list.model()->rowCount() == 2;
        }));
        QVERIFY2(prompter.script.ok(), prompter.script.report().c_str());
        // The only note is the error, raised while the grid was disabled and without the wait
        // cursor.
        QCOMPARE(prompter.notes, QStringList{"inform disabled"});
        QVERIFY(gridBack);
        QCOMPARE(registry(folder), before);
    }

    // Imports a foreign cp866 table through an Import.ini that maps only the name field, answering
    // No to the clearing question.
    void otherSystemsComeThroughImportIni()
    {
        const ProgramFolder folder = folderWithTwoPersons();
        // A comment line and one section mapping the name field to the table's FIO field, with
        // CRLF line ends.
        writeMapping(folder, "; Лише прізвище\r\n[name]\r\nExtField=fio\r\n");
        const fs::path table = writeForeignTable("('Їжак Євген', 7), ('Петренко Олег', 8)");
        WatchingPrompter prompter;
        // Added to the registry, and no completion message.
        prompter.script.expect(clearQuestion(), Button::No);
        DialogSeen opened;
        QStringList shown;
        MainWindow window(folder, m_clock, &prompter);
        QVERIFY(inRegistry(window, [&](ListWindow& list) {
            prompter.grid = list.grid();
            answerFileDialog(table, &opened);
            list.action("ToolButton7")->trigger();
            shown = namesInGrid(list);
        }));
        QVERIFY2(prompter.script.ok(), prompter.script.report().c_str());
        QCOMPARE(opened.name, QStringLiteral("OpenDialog1"));
        QCOMPARE(opened.suffix, QStringLiteral("dbf"));
        QCOMPARE(opened.filters, QStringList{QStringLiteral("*.dbf (*.dbf)")});
        QCOMPARE(prompter.notes,
                 (QStringList{"ask disabled wait", "progress Імпорт даних співробітників.../2 disabled wait"}));
        QCOMPARE(shown, (QStringList{"Андрієнко Іван", "Бондар Петро", "Їжак Євген", "Петренко Олег"}));
        // Only the name is mapped; every new person is marked.
        QCOMPARE(registry(folder).mid(2), (QStringList{"|Їжак Євген|| |1|", "|Петренко Олег|| |1|"}));
        QCOMPARE(registry(folder).size(), 4);
        // The stored persons are still found by the window's name lookup after the import.
        QCOMPARE(window.personNames().byTin("1111111111"), std::string("Андрієнко Іван"));
    }

    void aForeignFieldTheTableLacksStopsBeforeTheQuestion()
    {
        const ProgramFolder folder = folderWithTwoPersons();
        const QStringList before = registry(folder);
        // Maps the name field to a PIB field that the foreign table does not have.
        writeMapping(folder, "[NAME]\r\nExtField=PIB\r\n");
        const fs::path table = writeForeignTable("('Їжак Євген', 7)");
        std::string refusal;
        {
            // Reads the table directly to get the refusal text; the scope closes this database
            // before the window opens the folder.
            Database db(m_clock);
            const auto refused =
                readForeignPersons(db, table, *ImportMapping::read(folder.importMapping()), personsFields(folder));
            QVERIFY(!refused);
            refusal = refused.error().message;
        }
        WatchingPrompter prompter;
        // The window must show that same refusal as an error and ask nothing, since only this
        // message is queued.
        prompter.script.expect(Message::error(refusal));
        MainWindow window(folder, m_clock, &prompter);
        QVERIFY(inRegistry(window, [&](ListWindow& list) {
            prompter.grid = list.grid();
            answerFileDialog(table);
            list.action("ToolButton7")->trigger();
        }));
        QVERIFY2(prompter.script.ok(), prompter.script.report().c_str());
        QCOMPARE(registry(folder), before);
    }

    // Without a prompter the main window shows its own message box, which must open over the
    // registry and report the finished export.
    void theRegistrysMessagesStandOverIt()
    {
        const ProgramFolder folder = folderWithTwoPersons();
        const fs::path file = m_dir->path() / "persons.fzl";
        QString text;
        bool overRegistry = false;
        MainWindow window(folder, m_clock);  // its own message boxes
        QVERIFY(inRegistry(window, [&](ListWindow& list) {
            // The message box handler is registered inside the file dialog handler, before the
            // dialog is accepted, so it is in place when the export finishes.
            test::onModal<QFileDialog>([&](QFileDialog* dialog) {
                test::onModal<QMessageBox>([&](QMessageBox* box) {
                    text = box->text();
                    // The box must be parented to the registry window, not to the main window.
                    overRegistry = box->parentWidget() == &list;
                    box->accept();
                });
                dialog->setDirectory(QString::fromStdString(file.parent_path().string()));
                dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))
                    ->setText(QString::fromStdString(file.filename().string()));
                QMetaObject::invokeMethod(dialog, "accept");
            });
            list.action("ToolButton5")->trigger();
        }));
        QCOMPARE(text, QStringLiteral("Експорт завершено."));
        QVERIFY(overRegistry);
        QVERIFY(fs::exists(file));
    }
};

}  // namespace zvit

QTEST_MAIN(zvit::PersonsExchangeTest)
#include "PersonsExchangeTest.moc"
