/*
 * Drives the main window's row-editing commands on a freshly built document and checks both what
 * the grid shows and what ends up in the rows file. folderWithDocument lays out a new temporary
 * program folder with an organisation, five persons, an extra income sign 64, a card for document
 * 5 and that document's rows. Each slot then opens a MainWindow over the folder, with a
 * ScriptedPrompter primed with the messages it must see. Modal windows are answered by a
 * test::onModal handler registered before the command that opens them, and the values it captures
 * are compared only after that command returns.
 */
#include "DocumentFolder.h"
#include "OrgModal.h"
#include "app/MainWindow.h"
#include "common/ScriptedPrompter.h"
#include "documents/ListWindow.h"
#include "editing/CheckResultsWindow.h"
#include "editing/GridSearch.h"
#include "editing/GridSearchPopup.h"
#include "editing/RowConditionsDialog.h"
#include "editing/RowDeletion.h"
#include "editing/RowFillDialog.h"
#include "editing/RowsGrid.h"
#include "editing/RowsModel.h"
#include "support/TempDir.h"
#include "widgets/SortMarkHeader.h"
#include "widgets/TickedDateEdit.h"

#include <QAction>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTableView>
#include <QToolButton>
#include <QTreeView>
#include <QtTest>

#include <algorithm>
#include <functional>
#include <memory>
#include <vector>

namespace zvit {

namespace {

// A person written to PhysPersons and used as the TIN of the default rows; the five are used in
// turn by row number.
struct Person {
    const char* tin;  // ten digits with a right check digit
    const char* name;
};

// Two names begin with "Ко"; Ковальчук's tax number comes first as text.
const Person kPersons[] = {
    {"3012345670", "Коваленко Іван Петрович"}, {"2712304561", "Бондар Олена Василівна"},
    {"3123456789", "Шевчук Андрій Олегович"},  {"2555555550", "Ковальчук Марія Іванівна"},
    {"2444444441", "Мельник Петро Ігорович"},
};

// Number of rows in the default document; row i belongs to kPersons[(i - 1) % 5], so each person
// stands in six rows and every fifth row has benefit sign 1.
constexpr int kRows = 30;

// Row i (from 1) of the thirty-row document: the persons in turn; accrued income a
// permutation of 1,000 … 30,000; income sign 101; benefit sign 1 in every fifth row, 0
// elsewhere; the first ten rows hired on the i-th of January 2011.
long long accruedOf(int i)
{
    // Seven is coprime to thirty, so (i × 7) mod 30 takes each value 0…29 exactly once, and the
    // result takes each of 1,000…30,000 once. For example, i = 1 gives 7 + 1 = 8, so 8,000; i = 4
    // gives 28 + 1, so 29,000; i = 30 gives 0 + 1, so 1,000. The result is in whole units, and
    // callers multiply by 100 to get hundredths.
    return ((i * 7) % kRows + 1) * 1000;
}

// The rows of a document from their values, each a row to append.
using RowsFill = std::function<void(DbfCursor& rows)>;

// The row's values as the fixture writes them.
struct RowValues {
    long long np;
    const char* tin;
    // Hundredths, written at scale 2 to both S_NAR and S_DOX, so 100000001 stands for 1,000,000.01
    // in both fields.
    long long accruedCents = 0;
    // Written to OZN_DOX; the check test overrides it with 99 and 102 to trip the income-sign
    // checks.
    long long incomeSign = 101;
    long long benefitSign = 0;
    // When unset, D_PRIYN and D_ZVILN are not written at all, so such a row carries no date rather
    // than a default one.
    std::optional<Date> hired = std::nullopt;
    std::optional<Date> dismissed = std::nullopt;
};

// Appends and posts one row of document docId with period 1 of 2011, OZNAKA 0, and a KOD made of
// the same digits as the EDRPOU that the fixture writes to Org.dbf.
void appendRow(DbfCursor& rows, int docId, const RowValues& v)
{
    rows.append();
    rows.setInteger("CARDID", docId);
    rows.setInteger("NP", v.np);
    rows.setInteger("PERIOD", 1);
    rows.setInteger("RIK", 2011);
    rows.setText("KOD", "12345678");
    rows.setText("TIN", v.tin);
    rows.setScaled("S_NAR", v.accruedCents, 2);
    rows.setScaled("S_DOX", v.accruedCents, 2);
    rows.setInteger("OZN_DOX", v.incomeSign);
    rows.setInteger("OZN_PILG", v.benefitSign);
    rows.setInteger("OZNAKA", 0);
    if (v.hired)
        rows.setDate("D_PRIYN", *v.hired);
    if (v.dismissed)
        rows.setDate("D_ZVILN", *v.dismissed);
    (void)rows.post();
}

}  // namespace

// The editing tools of the rows, each through the main window's own commands on a
// document of thirty rows, as a user meets them: the lists of persons and codes, "Додати",
// the bulk entry, the selection by conditions, the bulk deletion, the title-click sorts,
// the search by name and the document check with its list.
class EditingToolsTest : public QObject {
    Q_OBJECT

    std::unique_ptr<test::TempDir> m_dir;
    // One fixed moment, 14 April 2011 at 9:00, shared by every database and window the tests
    // build, so anything stamped with the time comes out the same on every run.
    FixedClock m_clock{DateTime{Date{2011, 4, 14}, 9, 0, 0}};

    // A program folder with the persons, an income sign below 100 beside the shipped ones,
    // and document 5 of the first quarter of 2011 (report type by reportMark) holding the
    // rows fill appends; rows: the thirty-row document when empty.
    ProgramFolder folderWithDocument(const char* reportMark = "N5", RowsFill fill = {})
    {
        // Replacing the pointer deletes the previous temporary folder with everything in it. A
        // folder from an earlier call must not be used after this one, and the selection test
        // relies on this to start each case afresh.
        m_dir = std::make_unique<test::TempDir>();
        ProgramFolder folder = test::layOutProgramFolder(m_dir->path() / "prog");
        // The database is local to the setup; the persons cursor is declared after it, so that
        // cursor is destroyed first when the function returns.
        Database db(m_clock);
        test::appendRecord(db, folder, "Org.dbf", {{"EDRPOU", "12345678"}, {"SHORTNAME", "ТОВ Весна"}});
        // PhysPersons gets codes 1 to 5 in kPersons order, each marked SHARED 1.
        auto persons = *DbfCursor::open(db, folder.dataFolder(), "PhysPersons.dbf");
        int code = 1;
        for (const Person& p : kPersons) {
            persons.append();
            persons.setInteger("CODE", code++);
            persons.setText("NUM", p.tin);
            persons.setText("NAME", p.name);
            persons.setInteger("SHARED", 1);
            (void)persons.post();
        }
        // Income sign 64 is below 100. The grid's list of income signs must leave it out, while
        // the bulk-entry dialog's list must show it.
        test::appendRecord(db, folder, "HBDohod.dbf", {{"NUM", 64}, {"NAME", "Ознака доходу до 2011 року"}});
        // Document 5, first quarter of 2011, not deleted. reportMark names the field set to X: N5
        // by default and N3 in the deletion data, and this choice decides whether a bulk deletion
        // renumbers.
        test::appendRecord(
            db, folder, "Card.dbf",
            {{"DOCID", 5}, {"DOCNP", 1}, {"PERIOD", 1}, {"CARDYEAR", 2011}, {"IS_DEL", "0"}, {reportMark, "X"}});
        // Without a fill, the thirty-row document is written. Row i holds kPersons[(i - 1) % 5]
        // and accruedOf(i) × 100 hundredths. It has benefit sign 1 when i is a multiple of 5, and
        // a hiring date of i January only for rows 1 to 10.
        if (!fill) {
            fill = [](DbfCursor& rows) {
                for (int i = 1; i <= kRows; ++i) {
                    RowValues v{i, kPersons[(i - 1) % 5].tin, accruedOf(i) * 100};
                    v.benefitSign = i % 5 == 0 ? 1 : 0;
                    if (i <= 10)
                        v.hired = Date{2011, 1, i};
                    appendRow(rows, 5, v);
                }
            };
        }
        // Creates the rows file, fills it in bulk and stores it into the archive, so that
        // openDocument(5) later finds it stored there.
        test::storeDocumentRows(folder, db, m_clock, 5, fill);
        // The returned folder lies inside m_dir and stays usable only until the next call.
        return folder;
    }

    static QString cell(MainWindow& window, int row, int column)
    {
        RowsModel* model = window.rowsGrid()->rowsModel();
        return model->index(row, column).data(Qt::EditRole).toString();
    }

    // Reads a whole-number field straight from the rows cursor, in record order rather than
    // through the grid, so it shows the order and values held by the file after a sort or a
    // deletion.
    static std::vector<long long> column(MainWindow& window, const char* field)
    {
        std::vector<long long> values;
        DbfCursor& rows = window.rows();
        const int index = rows.field(field);
        for (int position = 0; position < rows.recordCount(); ++position)
            values.push_back(rows.recordAt(position).integer(index));
        return values;
    }

    // Clicks the middle of a column's title, in the header viewport's coordinates;
    // sectionViewportPosition accounts for horizontal scrolling.
    static void clickTitle(QTableView* grid, int column)
    {
        QHeaderView* titles = grid->horizontalHeader();
        const QPoint at(titles->sectionViewportPosition(column) + titles->sectionSize(column) / 2, titles->height() / 2);
        QTest::mouseClick(titles->viewport(), Qt::LeftButton, Qt::NoModifier, at);
    }

    // Chooses the row of a list window whose field has the text, then OK.
    static void choose(ListWindow* list, const char* field, const QString& text)
    {
        // The cursor record at a position is matched to the model row at the same position. The
        // display text is trimmed before comparing, so padding does not matter. When no row
        // matches, QFAIL marks the running test failed and returns from this helper.
        DbfCursor* data = list->dataSet();
        const int index = data->field(field);
        for (int row = 0; row < list->model()->rowCount(); ++row) {
            if (QString::fromStdString(data->recordAt(row).display(index)).trimmed() == text) {
                list->grid()->setCurrentIndex(list->model()->index(row, 0));
                list->findChild<QPushButton*>("Button1")->click();
                return;
            }
        }
        QFAIL(qPrintable(QStringLiteral("no %1 in the list").arg(text)));
    }

    // Collects the NUM code of every row the list's model shows, read from the cursor at the same
    // position.
    static std::vector<long long> listCodes(ListWindow* list)
    {
        std::vector<long long> codes;
        DbfCursor* data = list->dataSet();
        for (int row = 0; row < list->model()->rowCount(); ++row)
            codes.push_back(data->recordAt(row).integer(data->field("NUM")));
        return codes;
    }

private slots:
    void theListsFillTheRowsFields()
    {
        ProgramFolder folder = folderWithDocument();
        ScriptedPrompter prompter;
        // Income sign 102 admits no benefit; the fifth row has benefit sign 1.
        prompter.expect(Message::warning("Увага! ознака доходу (102) пільг не має."));
        MainWindow window(folder, m_clock, &prompter);
        window.show();
        QVERIFY(window.openDocument(5));
        // Cleared after opening, so the modified mark checked later can only come from the person
        // chosen below.
        window.setModified(false);
        RowsGrid* grid = window.rowsGrid();
        RowsModel* model = grid->rowsModel();
        MainCommands& c = window.commands();

        // The look-up follows the column: none for an amount.
        grid->setCurrentIndex(model->index(2, RowsModel::S_NAR));
        // The look-up commands ToolButton10 and F32, and the cell's button, are all off while the
        // current column holds an amount.
        QVERIFY(!c.action("ToolButton10")->isEnabled());
        QVERIFY(!c.action("F32")->isEnabled());
        QVERIFY(!grid->lookUpButton()->isVisible());

        // The persons list opens on the row's person; another one is taken.
        grid->setCurrentIndex(model->index(2, RowsModel::TIN));
        QVERIFY(c.action("ToolButton10")->isEnabled());
        QVERIFY(c.action("F32")->isEnabled());
        QVERIFY(grid->lookUpButton()->isVisible());
        QString title, openedOn;
        // The handler records the list's title and the TIN its cursor stands on when it opens,
        // then picks kPersons[4]. Position 2 is row 3, whose person is kPersons[2], so the list
        // must open there.
        test::onModal<ListWindow>([&](ListWindow* list) {
            title = list->windowTitle();
            openedOn = QString::fromStdString(list->dataSet()->text("NUM"));
            choose(list, "NUM", QString::fromLatin1(kPersons[4].tin));
        });
        c.action("F32")->trigger();
        QCOMPARE(title, QStringLiteral("Реєстр співробітників"));
        QCOMPARE(openedOn, QString::fromLatin1(kPersons[2].tin));
        // The choice must reach three places: the TIN cell, the name column filled from the
        // persons, and the record in the rows cursor.
        QCOMPARE(cell(window, 2, RowsModel::TIN), QString::fromLatin1(kPersons[4].tin));
        QCOMPARE(model->index(2, RowsModel::PERSNAME).data().toString(), QString::fromUtf8(kPersons[4].name));
        QCOMPARE(window.rows().recordAt(2).text(window.rows().field("TIN")), std::string(kPersons[4].tin));
        QVERIFY(window.marks().modified);

        // The cell's ellipsis button opens the same list; Cancel writes nothing.
        grid->setCurrentIndex(model->index(0, RowsModel::TIN));
        bool cancelled = false;
        test::onModal<ListWindow>([&](ListWindow* list) {
            cancelled = list->windowTitle() == QStringLiteral("Реєстр співробітників");
            // reject is the Cancel path, so row 1's TIN must remain kPersons[0].
            list->reject();
        });
        grid->lookUpButton()->click();
        QVERIFY(cancelled);
        QCOMPARE(cell(window, 0, RowsModel::TIN), QString::fromLatin1(kPersons[0].tin));

        // From the grid the income signs list only codes of 100 and more.
        grid->setCurrentIndex(model->index(4, RowsModel::OZN_DOX));
        std::vector<long long> listed;
        test::onModal<ListWindow>([&](ListWindow* list) {
            title = list->windowTitle();
            listed = listCodes(list);
            choose(list, "NUM", QStringLiteral("102"));
        });
        c.action("ToolButton10")->trigger();
        QCOMPARE(title, QStringLiteral("Довідник ознак доходу"));
        QVERIFY(!listed.empty());
        // Sign 64, added by the fixture, would be caught here if the grid's list were not limited
        // to codes of 100 and more.
        QVERIFY(std::none_of(listed.begin(), listed.end(), [](long long code) { return code < 100; }));
        // Position 4 is row 5, which has benefit sign 1. Giving it income sign 102 is what raises
        // the one scripted warning.
        QCOMPARE(cell(window, 4, RowsModel::OZN_DOX), QStringLiteral("102"));

        // The code being typed stands beside the ellipsis button, not under it.
        grid->edit(model->index(4, RowsModel::OZN_DOX));
        QLineEdit* editor = grid->cellEditor();
        QVERIFY(editor != nullptr);
        QVERIFY(grid->lookUpButton()->isVisible());
        // Both rectangles are in the grid's coordinates: the editor's right edge must fall left of
        // the button's left edge, and the failure message prints both edges.
        QVERIFY2(editor->geometry().right() < grid->lookUpButton()->geometry().left(),
                 qPrintable(QStringLiteral("editor ends at %1, button starts at %2")
                                .arg(editor->geometry().right())
                                .arg(grid->lookUpButton()->geometry().left())));
        // The editor must still be wide enough to show the three digits of the code.
        QVERIFY(editor->width() >= editor->fontMetrics().horizontalAdvance(QStringLiteral("102")));
        // The open editor is closed before the next cell is made current.
        grid->finishEditing();

        // Benefit signs: 3 goes with income sign 101, no warning.
        grid->setCurrentIndex(model->index(0, RowsModel::OZN_PILG));
        test::onModal<ListWindow>([&](ListWindow* list) {
            title = list->windowTitle();
            choose(list, "NUM", QStringLiteral("3"));
        });
        c.action("ToolButton10")->trigger();
        QCOMPARE(title, QStringLiteral("Довідник пільг"));
        QCOMPARE(cell(window, 0, RowsModel::OZN_PILG), QStringLiteral("3"));
        QVERIFY2(prompter.ok(), prompter.report().c_str());
    }

    void addAppendsOneRowHoweverOftenPressed()
    {
        ProgramFolder folder = folderWithDocument();
        ScriptedPrompter prompter;
        MainWindow window(folder, m_clock, &prompter);
        QVERIFY(window.openDocument(5));
        RowsGrid* grid = window.rowsGrid();
        RowsModel* model = grid->rowsModel();
        QAction* add = window.commands().action("N19");
        // Pressed twice on an untouched new row, N19 leaves just one extra row, and the grid
        // stands on it at position 30.
        add->trigger();
        add->trigger();
        QCOMPARE(model->rowCount(), kRows + 1);
        QCOMPARE(grid->currentRow(), kRows);
        // Something typed into the new row: pressed again, it still makes no other row.
        QVERIFY(model->setData(model->index(kRows, RowsModel::S_NAR), QStringLiteral("10"), Qt::EditRole));
        window.commands().action("N6")->trigger();
        QCOMPARE(model->rowCount(), kRows + 1);
        // leaveRow posts the new row. Only then does the rows cursor count 31 records, with NP 31
        // following the last number.
        grid->leaveRow();
        QCOMPARE(window.rows().recordCount(), kRows + 1);
        QCOMPARE(window.rows().recordAt(kRows).integer(window.rows().field("NP")), kRows + 1LL);
        QVERIFY2(prompter.ok(), prompter.report().c_str());
    }

    void bulkEntryFillsTenRowsAtOnce()
    {
        ProgramFolder folder = folderWithDocument();
        ScriptedPrompter prompter;
        // The count is ten: the nine selected rows plus the current one.
        prompter.expect(Message::information("Заповнено записів: 10"));
        MainWindow window(folder, m_clock, &prompter);
        QVERIFY(window.openDocument(5));
        RowsGrid* grid = window.rowsGrid();
        RowsModel* model = grid->rowsModel();
        // Nine rows selected, the tenth current.
        grid->selectRows({0, 1, 2, 3, 4, 5, 6, 7, 8});
        // NoUpdate moves the current index to position 9 without selecting it, so the fill must
        // take the current row in addition to the selection.
        grid->selectionModel()->setCurrentIndex(model->index(9, RowsModel::TIN), QItemSelectionModel::NoUpdate);

        // The expected texts use the system's decimal separator, whichever separator key is typed.
        const QChar separator = QLatin1Char(RowsGrid::systemDecimalSeparator());
        std::vector<long long> everyCode;
        QString typedAmount, typedTwice, chosenSign;
        test::onModal<RowFillDialog>([&](RowFillDialog* dialog) {
            QCOMPARE(dialog->objectName(), QStringLiteral("TFillDataFrm"));
            QCOMPARE(dialog->windowTitle(), QStringLiteral("Внесення даних"));
            auto* accrued = dialog->findChild<QLineEdit*>("Edit2");
            // '1500.5' is kept with its separator shown as the system one; at scale 2 it is stored
            // as 150050 hundredths.
            test::typeText(accrued, QStringLiteral("1500.5"));
            typedAmount = accrued->text();
            // A second separator is refused, whichever is typed.
            auto* paid = dialog->findChild<QLineEdit*>("Edit3");
            test::typeText(paid, QStringLiteral("1,2.3"));
            typedTwice = paid->text();
            // The dialog's income signs list every code.
            test::onModal<ListWindow>([&](ListWindow* list) {
                everyCode = listCodes(list);
                choose(list, "NUM", QStringLiteral("102"));
            });
            // SpeedButton2 opens the income signs list from the dialog, and the code chosen there,
            // 102, appears in Edit6.
            dialog->findChild<QToolButton*>("SpeedButton2")->click();
            chosenSign = dialog->findChild<QLineEdit*>("Edit6")->text();
            // Index 1 of ComboBox1 ends up as OZNAKA 1 in each filled row.
            dialog->findChild<QComboBox*>("ComboBox1")->setCurrentIndex(1);
            auto* hired = dialog->findChild<TickedDateEdit*>("Date1");
            hired->setTicked(true);
            hired->setDate(QDate(2011, 2, 1));
            dialog->findChild<QPushButton*>("Button1")->click();
        });
        window.commands().action("ToolButton18")->trigger();

        QCOMPARE(typedAmount, QStringLiteral("1500") + separator + QStringLiteral("5"));
        // Of '1,2.3', the comma is taken as the separator and the dot refused, leaving 1.23,
        // stored as 123 hundredths.
        QCOMPARE(typedTwice, QStringLiteral("1") + separator + QStringLiteral("23"));
        QCOMPARE(chosenSign, QStringLiteral("102"));
        QVERIFY(std::find(everyCode.begin(), everyCode.end(), 64) != everyCode.end());
        DbfCursor& rows = window.rows();
        for (int position = 0; position < kRows; ++position) {
            const RecordView row = rows.recordAt(position);
            const bool filled = position < 10;
            const int i = position + 1;
            // Positions 0 to 9 take the typed amounts. The other twenty keep accruedOf(i) × 100;
            // for example, position 10 is i = 11, where 77 mod 30 = 17 gives 18,000, so it keeps
            // 1800000.
            QCOMPARE(row.scaled(rows.field("S_NAR"), 2), filled ? 150050LL : accruedOf(i) * 100);
            QCOMPARE(row.scaled(rows.field("S_DOX"), 2), filled ? 123LL : accruedOf(i) * 100);
            QCOMPARE(row.integer(rows.field("OZN_DOX")), filled ? 102LL : 101LL);
            QCOMPARE(row.integer(rows.field("OZNAKA")), filled ? 1LL : 0LL);
            // Nothing else changes: the tax numbers, the benefit signs.
            QCOMPARE(row.text(rows.field("TIN")), std::string(kPersons[position % 5].tin));
            QCOMPARE(row.integer(rows.field("OZN_PILG")), i % 5 == 0 ? 1LL : 0LL);
            if (filled)
                QCOMPARE(*row.date(rows.field("D_PRIYN")), (Date{2011, 2, 1}));
        }
        // The selection stays; the sums follow the rows.
        QCOMPARE(grid->selectedPositions(), (std::vector<int>{0, 1, 2, 3, 4, 5, 6, 7, 8}));
        // The progress log holds the fill's caption with the count 10. Afterwards the progress
        // must be closed and the row reactions running again.
        QVERIFY(std::find(prompter.progressLog().begin(), prompter.progressLog().end(), "Внесення даних.../10") !=
                prompter.progressLog().end());
        QVERIFY(!prompter.progressOpen());
        QVERIFY(!window.rowReactions().suspended());
        QVERIFY(window.marks().modified);
        QVERIFY2(prompter.ok(), prompter.report().c_str());
    }

    void selectionByConditions()
    {
        // Each case fills the dialog; the rows (positions) it must select.
        struct Case {
            const char* name;
            std::function<void(RowConditionsDialog*)> conditions;
            std::vector<int> selected;
        };
        // Turns a rule over row numbers 1…30 into zero-based positions; for example, row 4 becomes
        // position 3.
        auto positions = [](const std::function<bool(int i)>& passes) {
            std::vector<int> p;
            for (int i = 1; i <= kRows; ++i) {
                if (passes(i))
                    p.push_back(i - 1);
            }
            return p;
        };
        const Case cases[] = {
            {"income accrued above 5000 and benefit sign 0",
             [](RowConditionsDialog* d) {
                 // Excluded are every fifth row and the rows with 5,000 or less, namely 9, 13, 22,
                 // 26 and 30 (1,000 to 5,000). That leaves twenty rows. The sign typed as ' 0 '
                 // with spaces must still match benefit sign 0.
                 d->findChild<QComboBox*>("ComboBox2")->setCurrentIndex(1);  // ">"
                 d->findChild<QLineEdit*>("Edit2")->setText(QStringLiteral("5000"));
                 d->findChild<QLineEdit*>("Edit8")->setText(QStringLiteral(" 0 "));
             },
             positions([](int i) { return accruedOf(i) > 5000 && i % 5 != 0; })},
            {"hired before 5 January, the dates compared as dates",
             [](RowConditionsDialog* d) {
                 // Only rows 1 to 10 have a hiring date, 1 to 10 January. Rows 1 to 4 fall before
                 // the 5th, and the rows without a date are not selected.
                 d->findChild<QComboBox*>("ComboBox6")->setCurrentIndex(2);  // "<"
                 auto* hired = d->findChild<TickedDateEdit*>("Date1");
                 hired->setTicked(true);
                 hired->setDate(QDate(2011, 1, 5));
             },
             positions([](int i) { return i < 5; })},
            {"income sign other than 101", [](RowConditionsDialog* d) {
                 // Every row has income sign 101, so nothing is selected and the message reports
                 // 0.
                 d->findChild<QComboBox*>("ComboBox9")->setCurrentIndex(3);  // "<>"
                 d->findChild<QLineEdit*>("Edit6")->setText(QStringLiteral("101"));
             },
             {}},
            {"the person chosen from the list", [](RowConditionsDialog* d) {
                 // The nested handler answers the persons list opened by SpeedButton1 with
                 // kPersons[3], who stands in rows 4, 9, …, 29, which are positions 3, 8, …, 28.
                 test::onModal<ListWindow>(
                     [](ListWindow* list) { choose(list, "NUM", QString::fromLatin1(kPersons[3].tin)); });
                 d->findChild<QToolButton*>("SpeedButton1")->click();
             },
             positions([](int i) { return (i - 1) % 5 == 3; })},
            {"no value: every row", [](RowConditionsDialog*) {}, positions([](int) { return true; })},
        };
        for (const Case& c : cases) {
            ProgramFolder folder = folderWithDocument();
            ScriptedPrompter prompter;
            // The count in the message comes from the case's expected selection, so each case
            // scripts its own number.
            prompter.expect(Message::information("Виділено записів: " + std::to_string(c.selected.size())));
            MainWindow window(folder, m_clock, &prompter);
            QVERIFY(window.openDocument(5));
            RowsGrid* grid = window.rowsGrid();
            // An earlier selection is replaced, not added to.
            grid->selectRows({29});
            bool shown = false;
            test::onModal<RowConditionsDialog>([&](RowConditionsDialog* dialog) {
                shown = dialog->objectName() == QStringLiteral("TFiltersFrm") &&
                        dialog->windowTitle() == QStringLiteral("Умови відбору");
                c.conditions(dialog);
                dialog->findChild<QPushButton*>("Button1")->click();
            });
            window.commands().action("N24")->trigger();
            QVERIFY2(shown, c.name);
            QVERIFY2(grid->selectedPositions() == c.selected, c.name);
            // The filter is off again: every row shows.
            QVERIFY(!window.rows().filtered());
            QCOMPARE(window.rows().recordCount(), kRows);
            QCOMPARE(grid->rowsModel()->rowCount(), kRows);
            QVERIFY2(prompter.ok(), (std::string(c.name) + ": " + prompter.report()).c_str());
        }
    }

    void selectAllAndClear()
    {
        ProgramFolder folder = folderWithDocument();
        ScriptedPrompter prompter;
        MainWindow window(folder, m_clock, &prompter);
        QVERIFY(window.openDocument(5));
        // N22 selects all thirty rows, and N14 then clears the selection.
        window.commands().action("N22")->trigger();
        QCOMPARE(window.rowsGrid()->selectedPositions().size(), std::size_t(kRows));
        window.commands().action("N14")->trigger();
        QVERIFY(window.rowsGrid()->selectedPositions().empty());
        QVERIFY2(prompter.ok(), prompter.report().c_str());
    }

    void bulkDeletionRenumbersOnlyAReportingDocument_data()
    {
        // Two runs: the card marked N5 renumbers the rows after deletion, while N3 keeps their old
        // numbers.
        QTest::addColumn<QString>("reportMark");
        QTest::addColumn<bool>("renumbered");
        QTest::newRow("Звітний") << "N5" << true;
        QTest::newRow("Уточнюючий") << "N3" << false;
    }
    void bulkDeletionRenumbersOnlyAReportingDocument()
    {
        QFETCH(QString, reportMark);
        QFETCH(bool, renumbered);
        // The temporary byte array lives until the end of this full expression, which covers the
        // whole folderWithDocument call that reads the pointer.
        ProgramFolder folder = folderWithDocument(reportMark.toLatin1().constData());
        ScriptedPrompter prompter;
        prompter.expect(deleteRowsQuestion(), Button::Yes);
        MainWindow window(folder, m_clock, &prompter);
        QVERIFY(window.openDocument(5));
        RowsGrid* grid = window.rowsGrid();
        // Rows 2 and 5 selected, the cursor on row 7: all three go.
        grid->selectRows({1, 4});
        grid->selectionModel()->setCurrentIndex(grid->rowsModel()->index(6, RowsModel::S_NAR),
                                                QItemSelectionModel::NoUpdate);
        // N26 asks the scripted question; answered Yes, it deletes the two selected rows and the
        // current one.
        window.commands().action("N26")->trigger();

        QCOMPARE(window.rows().recordCount(), kRows - 3);
        QCOMPARE(grid->rowsModel()->rowCount(), kRows - 3);
        std::vector<long long> expected;
        // Without renumbering, the 27 rows left keep 1, 3, 4, 6, 8, …, 30. With it, they read 1 to
        // 27 in the same order.
        for (long long np = 1; np <= kRows; ++np) {
            if (np != 2 && np != 5 && np != 7)
                expected.push_back(np);
        }
        if (renumbered) {
            for (std::size_t i = 0; i < expected.size(); ++i)
                expected[i] = static_cast<long long>(i) + 1;
        }
        QCOMPARE(column(window, "NP"), expected);
        // The persons of the rows left are those of the rows that were there.
        QCOMPARE(window.rows().recordAt(1).text(window.rows().field("TIN")), std::string(kPersons[2].tin));
        QVERIFY(grid->selectedPositions().empty());
        const auto& log = prompter.progressLog();
        QVERIFY(std::find(log.begin(), log.end(), "Вилучення записів.../3") != log.end());
        // The deletion caption with count 3 is always logged; the renumbering caption with the 27
        // rows left is logged only for the reporting card.
        QCOMPARE(std::find(log.begin(), log.end(), "Перенумерація записів.../27") != log.end(), renumbered);
        QVERIFY(!prompter.progressOpen());
        QVERIFY(window.marks().modified);
        QVERIFY2(prompter.ok(), prompter.report().c_str());
    }

    void bulkDeletionAnsweredNoKeepsEveryRow()
    {
        ProgramFolder folder = folderWithDocument();
        ScriptedPrompter prompter;
        prompter.expect(deleteRowsQuestion(), Button::No);
        MainWindow window(folder, m_clock, &prompter);
        QVERIFY(window.openDocument(5));
        window.rowsGrid()->selectRows({1, 2});
        // MenuItem1 asks the same question as N26; answered No, every row and the selection
        // remain.
        window.commands().action("MenuItem1")->trigger();
        QCOMPARE(window.rows().recordCount(), kRows);
        QCOMPARE(window.rowsGrid()->selectedPositions(), (std::vector<int>{1, 2}));
        QVERIFY2(prompter.ok(), prompter.report().c_str());
    }

    void titleClicksSortTheRowsBothWays()
    {
        ProgramFolder folder = folderWithDocument();
        ScriptedPrompter prompter;
        MainWindow window(folder, m_clock, &prompter);
        window.show();
        QVERIFY(window.openDocument(5));
        RowsGrid* grid = window.rowsGrid();
        SortMarkHeader* titles = grid->titleRow();
        std::vector<long long> accrued;
        for (int i = 1; i <= kRows; ++i)
            accrued.push_back(accruedOf(i));
        auto amounts = [&window] {
            std::vector<long long> a;
            DbfCursor& rows = window.rows();
            for (int position = 0; position < rows.recordCount(); ++position)
                a.push_back(rows.recordAt(position).scaled(rows.field("S_NAR"), 2) / 100);
            return a;
        };

        // The first click sorts ascending and shows the Down mark, so row 0 then shows 1,000, the
        // smallest amount.
        clickTitle(grid, RowsModel::S_NAR);
        std::sort(accrued.begin(), accrued.end());
        QCOMPARE(amounts(), accrued);
        QCOMPARE(titles->mark(RowsModel::S_NAR), SortMark::Down);
        // What the grid shows follows the file.
        QCOMPARE(cell(window, 0, RowsModel::S_NAR).toDouble(), 1000.0);

        // Each further click reverses the order and flips the mark.
        clickTitle(grid, RowsModel::S_NAR);
        std::reverse(accrued.begin(), accrued.end());
        QCOMPARE(amounts(), accrued);
        QCOMPARE(titles->mark(RowsModel::S_NAR), SortMark::Up);

        clickTitle(grid, RowsModel::S_NAR);
        std::reverse(accrued.begin(), accrued.end());
        QCOMPARE(amounts(), accrued);
        QCOMPARE(titles->mark(RowsModel::S_NAR), SortMark::Down);

        // The names column sorts by the persons' names; the other marks stay.
        clickTitle(grid, RowsModel::PERSNAME);
        QCOMPARE(titles->mark(RowsModel::PERSNAME), SortMark::Down);
        QCOMPARE(titles->mark(RowsModel::S_NAR), SortMark::Down);
        RowsModel* model = grid->rowsModel();
        for (int row = 1; row < kRows; ++row) {
            QVERIFY(model->index(row - 1, RowsModel::PERSNAME).data().toString() <=
                    model->index(row, RowsModel::PERSNAME).data().toString());
        }
        // Бондар sorts before the names starting Ко…, Ме… and Ше…, so kPersons[1] heads the list.
        QCOMPARE(model->index(0, RowsModel::PERSNAME).data().toString(), QString::fromUtf8(kPersons[1].name));
        // The sort must leave no SortTmp.dbf behind in the data folder.
        QVERIFY(!fs::exists(folder.dataFolder() / "SortTmp.dbf"));
        QVERIFY(!window.rowReactions().suspended());
        QVERIFY2(prompter.ok(), prompter.report().c_str());
    }

    void theNumberColumnsDownMarkSortsTheNextDocumentHighestFirst()
    {
        ProgramFolder folder = folderWithDocument();
        ScriptedPrompter prompter;
        MainWindow window(folder, m_clock, &prompter);
        window.show();
        QVERIFY(window.openDocument(5));
        RowsGrid* grid = window.rowsGrid();
        // Sorted by number once: ascending, the down mark.
        clickTitle(grid, RowsModel::NP);
        QCOMPARE(grid->titleRow()->mark(RowsModel::NP), SortMark::Down);
        window.setModified(false);
        QVERIFY(!window.saveDocument(false, true));

        // Reopened, the document comes with the NP mark turned to Up and its rows running from 30
        // down to 1.
        QVERIFY(window.openDocument(5));
        QCOMPARE(grid->titleRow()->mark(RowsModel::NP), SortMark::Up);
        std::vector<long long> highestFirst;
        for (long long np = kRows; np >= 1; --np)
            highestFirst.push_back(np);
        QCOMPARE(column(window, "NP"), highestFirst);

        // Closing the document leaves the up mark, so the next one opens as it is stored.
        window.setModified(false);
        // Closing the document shows the registry as a modal list, which this handler rejects.
        test::onModal<ListWindow>([](ListWindow* registry) { registry->reject(); });
        window.closeDocument();
        QCOMPARE(grid->titleRow()->mark(RowsModel::NP), SortMark::Up);
        QVERIFY2(prompter.ok(), prompter.report().c_str());
    }

    void registriesSortByTheClickedTitle()
    {
        ProgramFolder folder = folderWithDocument();
        {
            // Adds two more cards: document 6 of the third quarter of 2010 and document 7 of the
            // second quarter of 2012, beside document 5 of the first quarter of 2011.
            Database db(m_clock);
            auto card = *DbfCursor::open(db, folder.dataFolder(), "Card.dbf");
            for (auto [docId, quarter, year] : {std::tuple{6, 3, 2010}, std::tuple{7, 2, 2012}}) {
                card.append();
                card.setInteger("DOCID", docId);
                card.setInteger("PERIOD", quarter);
                card.setInteger("CARDYEAR", year);
                (void)card.post();
            }
        }
        ScriptedPrompter prompter;
        MainWindow window(folder, m_clock, &prompter);
        auto docIds = [](ListWindow* list) {
            std::vector<long long> ids;
            DbfCursor* card = list->dataSet();
            for (int row = 0; row < card->recordCount(); ++row)
                ids.push_back(card->recordAt(row).integer(card->field("DOCID")));
            return ids;
        };
        std::vector<long long> byQuarter, byYear, byYearDown;
        SortMark quarterMark = SortMark::None, yearMark = SortMark::None, quarterMarkAfter = SortMark::None;
        // Quarter order 1, 2, 3 gives 5, 7, 6. Year order 2010, 2011, 2012 gives 6, 5, 7, and a
        // second click reverses it to 7, 5, 6, while column 1 keeps its Down mark.
        test::onModal<ListWindow>([&](ListWindow* list) {
            // Sorted by "Кв." before it shows.
            byQuarter = docIds(list);
            quarterMark = list->titleRow()->mark(1);
            clickTitle(list->grid(), 0);
            byYear = docIds(list);
            yearMark = list->titleRow()->mark(0);
            clickTitle(list->grid(), 0);
            byYearDown = docIds(list);
            quarterMarkAfter = list->titleRow()->mark(1);
            list->reject();
        });
        window.showRegistry();
        QCOMPARE(byQuarter, (std::vector<long long>{5, 7, 6}));
        QCOMPARE(quarterMark, SortMark::Down);
        QCOMPARE(byYear, (std::vector<long long>{6, 5, 7}));
        QCOMPARE(yearMark, SortMark::Down);
        QCOMPARE(byYearDown, (std::vector<long long>{7, 5, 6}));
        QCOMPARE(quarterMarkAfter, SortMark::Down);

        // The persons registry: by tax number; the mark column, not stored, sorts nothing.
        std::vector<std::string> byTin;
        // sharedMark starts at Up, so a None reading must come from the list and not from this
        // initial value.
        SortMark tinMark = SortMark::None, sharedMark = SortMark::Up;
        test::onModal<ListWindow>([&](ListWindow* list) {
            clickTitle(list->grid(), 2);
            DbfCursor* persons = list->dataSet();
            for (int row = 0; row < persons->recordCount(); ++row)
                byTin.push_back(persons->recordAt(row).text(persons->field("NUM")));
            tinMark = list->titleRow()->mark(2);
            clickTitle(list->grid(), 0);
            sharedMark = list->titleRow()->mark(0);
            list->reject();
        });
        window.showPersonsRegistry();
        std::vector<std::string> sortedTins;
        for (const Person& p : kPersons)
            sortedTins.push_back(p.tin);
        // Sorted as text: 2444444441, 2555555550, 2712304561, 3012345670, 3123456789.
        std::sort(sortedTins.begin(), sortedTins.end());
        QCOMPARE(byTin, sortedTins);
        QCOMPARE(tinMark, SortMark::Down);
        QCOMPARE(sharedMark, SortMark::None);
        QVERIFY2(prompter.ok(), prompter.report().c_str());
    }

    void searchFindsThePersonByName()
    {
        ProgramFolder folder = folderWithDocument();
        ScriptedPrompter prompter;
        MainWindow window(folder, m_clock, &prompter);
        window.show();
        QVERIFY(window.openDocument(5));
        RowsGrid* grid = window.rowsGrid();
        RowsModel* model = grid->rowsModel();
        GridSearch* search = window.rowsSearch();

        // Not offered in a date column.
        grid->setCurrentIndex(model->index(10, RowsModel::D_PRIYN));
        window.commands().action("N1")->trigger();
        // No popup means the search was not offered for the date column.
        QVERIFY(search->popup() == nullptr);

        grid->setCurrentIndex(model->index(10, RowsModel::PERSNAME));
        // ToolButton12 opens the same search popup as N1, here over the names column of position
        // 10.
        window.commands().action("ToolButton12")->trigger();
        QPointer<GridSearchPopup> popup = search->popup();
        QVERIFY(popup);
        QCOMPARE(popup->captionLabel()->text(), QStringLiteral("П.І.Б.:  "));
        // Two names begin with "Ко": the person whose tax number comes first as text.
        test::typeText(popup->edit(), QStringLiteral("ко"));
        // Typed in lower case, 'ко' still matches. The grid goes to position 3, row 4; typing on
        // to 'коваленко' then moves it to position 0.
        QCOMPARE(grid->currentRow(), 3);
        QCOMPARE(model->index(3, RowsModel::PERSNAME).data().toString(), QString::fromUtf8(kPersons[3].name));
        test::typeText(popup->edit(), QStringLiteral("валенко"));
        QCOMPARE(grid->currentRow(), 0);
        // Esc goes back to where the search began.
        QTest::keyClick(popup->edit(), Qt::Key_Escape);
        QTRY_VERIFY(popup.isNull());
        // Esc puts the grid back on position 10, where the search began.
        QCOMPARE(grid->currentRow(), 10);

        // An amount as the cells show it, with either separator.
        grid->setCurrentIndex(model->index(0, RowsModel::S_NAR));
        window.commands().action("N1")->trigger();
        popup = search->popup();
        QVERIFY(popup);
        test::typeText(popup->edit(), QStringLiteral("2900"));
        // No amount equals 2,900, and the row reached holds 29,000: row 4, where 4 × 7 = 28, plus
        // 1, times 1,000.
        QCOMPARE(cell(window, grid->currentRow(), RowsModel::S_NAR).toDouble(), 29000.0);
        // Return closes the popup as well.
        QTest::keyClick(popup->edit(), Qt::Key_Return);
        QTRY_VERIFY(popup.isNull());
        QVERIFY2(prompter.ok(), prompter.report().c_str());
    }

    void checkListsTheErrorsAndRemarksAndGoesToTheRow()
    {
        ProgramFolder folder = folderWithDocument("N5", [](DbfCursor& rows) {
            // Each row is built to trip checks. Row 3 has nine digits, row 4 a bad check digit,
            // and rows 5 and 9 repeat row 2. Row 6 has 1,000,000.01 in both amounts, row 7 income
            // sign 99, row 8 is hired and dismissed on the same day, and row 10 has sign 102 with
            // benefit 1. Rows 1 and 10 share a tax number but differ in their signs, so they are
            // not reported.
            const RowValues values[] = {
                {1, "3012345670"},
                {2, "2712304561"},
                {3, "123456789"},
                {4, "1234567890"},
                {5, "2712304561"},
                {6, "3123456789", 100000001},
                {7, "2555555550", 0, 99},
                {8, "2444444441", 0, 101, 0, Date{2011, 3, 10}, Date{2011, 3, 10}},
                {9, "2712304561"},
                {10, "3012345670", 0, 102, 1},
            };
            for (const RowValues& v : values)
                appendRow(rows, 5, v);
        });
        ScriptedPrompter prompter;
        MainWindow window(folder, m_clock, &prompter);
        QVERIFY(window.openDocument(5));
        using Kind = CheckEntry::Kind;
        // Entries come in row order. Row 6 gives two remarks, one per amount field, and both
        // duplicates name row 2, where the values first occur.
        const std::vector<CheckEntry> expected = {
            {Kind::Remark, "Поле 'ІНН' повинно мати значення довжиною 10 символів.", "3"},
            {Kind::Remark, "Поле 'ІНН' має невірну контрольну цифру.", "4"},
            {Kind::Error, "рядок 5 дублює рядок 2", "5"},
            {Kind::Remark, "Поле 'нараховано доходу' має значення більше 1 млн.грн.", "6"},
            {Kind::Remark, "Поле 'виплачено доходу' має значення більше 1 млн.грн.", "6"},
            {Kind::Error, "Ознака доходу повинна мати значення від 101 до 999.", "7"},
            {Kind::Error, "Дата прийняття повинна бути меншою за дату звільнення.", "8"},
            {Kind::Error, "рядок 9 дублює рядок 2", "9"},
            {Kind::Remark, "Ознака доходу (102) пільг не має.", "10"},
        };
        std::vector<CheckEntry> listed;
        QStringList shownTexts, numbers;
        QString caption;
        int rowAfterDoubleClick = -1;
        bool pictures = true;
        test::onModal<CheckResultsWindow>([&](CheckResultsWindow* errors) {
            caption = errors->windowTitle();
            listed = errors->model()->entries();
            QTreeView* list = errors->list();
            QCOMPARE(list->objectName(), QStringLiteral("ListView1"));
            for (int row = 0; row < list->model()->rowCount(); ++row) {
                shownTexts << list->model()->index(row, 0).data().toString();
                numbers << list->model()->index(row, 1).data().toString();
                const QIcon picture = qvariant_cast<QIcon>(list->model()->index(row, 0).data(Qt::DecorationRole));
                // Each entry's icon must match, pixel for pixel at 16 px, the picture for its
                // kind.
                const QIcon wanted = listed[static_cast<std::size_t>(row)].kind == Kind::Error
                                         ? CheckResultsWindow::errorPicture()
                                         : CheckResultsWindow::remarkPicture();
                pictures = pictures && !picture.isNull() &&
                           picture.pixmap(16).toImage() == wanted.pixmap(16).toImage();
            }
            // A double click on the second duplicate takes the grid to row 9.
            const QModelIndex entry = list->model()->index(7, 0);
            list->scrollTo(entry);
            // A press, then the double click, as the window system delivers them (QTest's own
            // double click gives an item view no press to pair it with).
            const QPoint at = list->visualRect(entry).center();
            QTest::mousePress(list->viewport(), Qt::LeftButton, {}, at);
            QMouseEvent twice(QEvent::MouseButtonDblClick, at, list->viewport()->mapToGlobal(at), Qt::LeftButton,
                              Qt::LeftButton, Qt::NoModifier);
            QApplication::sendEvent(list->viewport(), &twice);
            QTest::mouseRelease(list->viewport(), Qt::LeftButton, {}, at);
            // Read inside the handler while the check window is still open, so it shows where the
            // double click moved the grid: position 8, which is row 9.
            rowAfterDoubleClick = window.rowsGrid()->currentRow();
            errors->findChild<QPushButton*>("Button1")->click();
        });
        // ToolButton21 runs the check, and with entries found it opens the result window answered
        // above.
        window.commands().action("ToolButton21")->trigger();

        QCOMPARE(caption, QStringLiteral("Перелік помилок і зауважень"));
        QCOMPARE(listed, expected);
        QCOMPARE(shownTexts.size(), int(expected.size()));
        QCOMPARE(shownTexts.at(2), QStringLiteral("рядок 5 дублює рядок 2"));
        // The ninth entry is row 10's remark.
        QCOMPARE(numbers.at(8), QStringLiteral("10"));
        QVERIFY(pictures);
        QCOMPARE(rowAfterDoubleClick, 8);
        // The progress count is 10, the number of rows checked.
        QVERIFY(std::find(prompter.progressLog().begin(), prompter.progressLog().end(), "Перевірка даних.../10") !=
                prompter.progressLog().end());
        QVERIFY(!prompter.progressOpen());
        QVERIFY(!window.rowReactions().suspended());
        QVERIFY2(prompter.ok(), prompter.report().c_str());
    }

    void aCleanDocumentIsSaidToBeClean()
    {
        ProgramFolder folder = folderWithDocument("N5", [](DbfCursor& rows) {
            for (int i = 0; i < 5; ++i)
                appendRow(rows, 5, RowValues{i + 1, kPersons[i].tin, 100000});
        });
        ScriptedPrompter prompter;
        prompter.expect(Message::information("Помилок не знайдено."));
        MainWindow window(folder, m_clock, &prompter);
        QVERIFY(window.openDocument(5));
        // N9 runs the check here; with nothing found, only the information message appears and no
        // result window stays open.
        window.commands().action("N9")->trigger();
        QVERIFY(QApplication::activeModalWidget() == nullptr);
        QVERIFY2(prompter.ok(), prompter.report().c_str());
    }

    void anEmptyDocumentOffersOnlyAdd()
    {
        // An empty fill stores a document with no rows.
        ProgramFolder folder = folderWithDocument("N5", [](DbfCursor&) {});
        ScriptedPrompter prompter;
        MainWindow window(folder, m_clock, &prompter);
        QVERIFY(window.openDocument(5));
        MainCommands& c = window.commands();
        // aboutToShow is emitted by hand so the menu updates its actions' enabled state without
        // being shown.
        emit c.rowsPopupMenu()->aboutToShow();
        QVERIFY(c.action("N6")->isEnabled());
        for (const char* name : {"N8", "N3", "N4", "N14", "MenuItem1"})
            QVERIFY2(!c.action(name)->isEnabled(), name);
        const QList<QAction*> items = c.rowsPopupMenu()->actions();
        QStringList names;
        for (QAction* item : items)
            names << (item->isSeparator() ? QStringLiteral("-") : item->objectName());
        // Separators are written as '-' so the whole layout of the menu is compared in one list.
        QCOMPARE(names, (QStringList{"N6", "N8", "-", "N3", "N4", "N14", "-", "MenuItem1"}));

        // A person chosen in the empty document starts its first row.
        RowsGrid* grid = window.rowsGrid();
        // N19 starts a new row; the person chosen through showReferenceBook becomes its TIN.
        window.commands().action("N19")->trigger();
        grid->setCurrentIndex(grid->rowsModel()->index(0, RowsModel::TIN));
        test::onModal<ListWindow>([](ListWindow* list) { choose(list, "NUM", QString::fromLatin1(kPersons[1].tin)); });
        window.showReferenceBook();
        // leaveRow posts the row, giving one record numbered 1.
        grid->leaveRow();
        QCOMPARE(window.rows().recordCount(), 1);
        QCOMPARE(window.rows().recordAt(0).text(window.rows().field("TIN")), std::string(kPersons[1].tin));
        QCOMPARE(window.rows().recordAt(0).integer(window.rows().field("NP")), 1LL);
        // With one row present, the edit menu's commands are enabled once it updates.
        emit c.menu("MenuEdit")->aboutToShow();
        for (const char* name : {"N17", "N22", "N24", "N25", "N26"})
            QVERIFY2(c.action(name)->isEnabled(), name);
        QVERIFY2(prompter.ok(), prompter.report().c_str());
    }
};

}  // namespace zvit

// QTEST_MAIN builds the application object the widgets need and runs each private slot in turn;
// the moc include supplies the Q_OBJECT code for a class declared in a .cpp file.
QTEST_MAIN(zvit::EditingToolsTest)
#include "EditingToolsTest.moc"
