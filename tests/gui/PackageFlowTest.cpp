// The reporting package through the main window's "в пакет..." command: the place chosen
// in the dialog by object names, the document as it stands (not saved first), the user's
// row kept. The package is read back by a reader written here in Python.
#include "DocumentFolder.h"
#include "OrgModal.h"
#include "app/MainWindow.h"
#include "common/ScriptedPrompter.h"
#include "editing/RowsGrid.h"
#include "editing/RowsModel.h"
#include "exchange/PackagePlaceDialog.h"
#include "exchange/ReportingPackage.h"
#include "support/TempDir.h"

#include <QAction>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QtTest>

#include <memory>
#include <sstream>

namespace zvit {

namespace {

// Prints every value of the document block's records as "kind index NAME=value", after
// checking the header's lengths and inflating each chunk.
const char* const kPackageReader = R"(
import sys, zlib, struct
data = open(sys.argv[1], 'rb').read()
assert data[:4] == b'PCK\0'
assert struct.unpack_from('<I', data, 4)[0] == sum(data[8:]) % 2**32
orglen, doclen = struct.unpack_from('<II', data, 11)
assert 256 + orglen + doclen == len(data)
def unpack(block):
    pos, res = 0, b''
    while pos < len(block):
        c, m = struct.unpack_from('<HH', block, pos)
        body = block[pos + 4:pos + 2 + c]
        res += zlib.decompress(body, -15) if m == 8 else body
        pos += 2 + c
    return res
doc = unpack(data[256 + orglen:])
count = struct.unpack_from('<H', doc, 148)[0]
pos = 163
for r in range(count):
    docid, kind, index, length = struct.unpack_from('<IBHH', doc, pos)
    end = pos + 7 + length
    pos += 9
    while pos < end:
        z = doc.index(b'\0', pos)
        v = doc[z + 1]
        print(kind, index, doc[pos:z].decode('ascii') + '=' + doc[z + 2:z + 2 + v].decode('cp1125'))
        pos = z + 2 + v
assert pos == len(doc)
)";

QStringList readPackage(const fs::path& file)
{
    std::string out;
    if (test::runCommand(std::string(ZVIT_PYTHON) + " -c " + test::shellQuote(kPackageReader) + " " +
                             test::shellQuote(file.string()),
                         &out) != 0)
        qWarning("package reader: %s", out.c_str());
    QStringList lines;
    std::istringstream in(out);
    for (std::string line; std::getline(in, line);)
        lines << QString::fromStdString(line);
    return lines;
}

QStringList matching(const QStringList& lines, const QString& pattern)
{
    return lines.filter(QRegularExpression(pattern));
}

// Chooses the first place (the home folder) in the next place dialog with "ОК", or cancels it.
void answerPlaceDialog(bool ok, QString* firstPlace = nullptr)
{
    test::onModal<PackagePlaceDialog>([ok, firstPlace](PackagePlaceDialog* dialog) {
        auto* places = dialog->findChild<QComboBox*>(QStringLiteral("DriveComboBox1"));
        places->setCurrentIndex(0);
        if (firstPlace != nullptr)
            *firstPlace = places->currentText();
        dialog->findChild<QPushButton*>(ok ? QStringLiteral("RzButton1") : QStringLiteral("RzButton2"))->click();
    });
}

}  // namespace

class PackageFlowTest : public QObject {
    Q_OBJECT

    std::unique_ptr<test::TempDir> m_dir;
    FixedClock m_clock{DateTime{Date{2011, 4, 14}, 9, 0, 0}};
    QByteArray m_oldHome;

    fs::path home() const { return m_dir->path() / "home"; }

    // Document 5 of the first quarter of 2011, portion 3, with three rows.
    ProgramFolder folderWithDocument()
    {
        const ProgramFolder folder = test::layOutProgramFolder(m_dir->path() / "prog");
        Database db(m_clock);
        test::appendRecord(db, folder, "Org.dbf", {{"EDRPOU", "12345678"}, {"NAME", "ТОВ Весна"}});
        test::appendRecord(db, folder, "Card.dbf",
                           {{"DOCID", 5}, {"DOCNP", 3}, {"PERIOD", 1}, {"CARDYEAR", 2011}, {"EDRPOU", "12345678"}});
        test::storeNumberedRows(folder, db, m_clock, 5, 3, 100000);
        return folder;
    }

    int savedPortion(const ProgramFolder& folder)
    {
        Database db(m_clock);
        auto card = *DbfCursor::open(db, folder.dataFolder(), "Card.dbf");
        return card.locate("DOCID", 5LL) ? static_cast<int>(card.integer("DOCNP")) : -1;
    }

private slots:
    void init()
    {
        m_dir = std::make_unique<test::TempDir>();
        fs::create_directories(home());
        // The dialog's first place is the user's home folder.
        m_oldHome = qgetenv("HOME");
        qputenv("HOME", QByteArray::fromStdString(home().string()));
    }
    void cleanup()
    {
        qputenv("HOME", m_oldHome);
        m_dir.reset();
    }

    void thePackageHoldsTheDocumentAsItStandsWithoutSavingIt()
    {
        const ProgramFolder folder = folderWithDocument();
        const fs::path expected = home() / "VOKT_PCK" / "VOKT5.PCK";
        ScriptedPrompter prompter;
        prompter.expect(packageDoneMessage(expected));
        MainWindow window(folder, m_clock, &prompter);
        QVERIFY(window.openDocument(5));

        // An amount changed and a portion typed, neither saved; a new row still being typed.
        RowsModel* model = window.rowsGrid()->rowsModel();
        QVERIFY(model->setData(model->index(0, 3), QStringLiteral("250"), Qt::EditRole));
        window.findChild<QLineEdit*>("Edit13")->setText(QStringLiteral("7"));
        window.rowsGrid()->appendRow();
        const int newRow = window.rowsGrid()->currentIndex().row();
        QCOMPARE(newRow, 3);
        QVERIFY(model->setData(model->index(newRow, 1), QStringLiteral("2000000009"), Qt::EditRole));
        QVERIFY(model->setData(model->index(newRow, 3), QStringLiteral("1234.5"), Qt::EditRole));
        const int column = window.rowsGrid()->currentIndex().column();

        QString firstPlace;
        answerPlaceDialog(true, &firstPlace);
        window.commands().action("ToolButton6")->trigger();
        QVERIFY2(prompter.ok(), prompter.report().c_str());
        QVERIFY(firstPlace.contains(QString::fromStdString(home().string())));
        QVERIFY(fs::exists(expected));
        QVERIFY(!prompter.progressOpen());
        QVERIFY(std::find(prompter.progressLog().begin(), prompter.progressLog().end(),
                          "Формування пакету звітності.../4") != prompter.progressLog().end());

        const QStringList lines = readPackage(expected);
        // Every row, the one being typed included, with the amounts as they stand.
        QCOMPARE(matching(lines, "^1 \\d+ TAB1_A2="),
                 (QStringList{"1 0 TAB1_A2=1000000001", "1 1 TAB1_A2=1000000002", "1 2 TAB1_A2=1000000003",
                              "1 3 TAB1_A2=2000000009"}));
        QCOMPARE(matching(lines, "^1 \\d+ TAB1_A31="),
                 (QStringList{"1 0 TAB1_A31=250", "1 1 TAB1_A31=2000", "1 2 TAB1_A31=3000", "1 3 TAB1_A31=1234.5"}));
        // The registry record as last saved: the typed portion is not in it.
        QCOMPARE(matching(lines, "^0 0 PN="), QStringList{"0 0 PN=3"});

        // Nothing was saved, and the document is still open and modified, the user on the new row.
        QCOMPARE(savedPortion(folder), 3);
        QVERIFY(window.marks().open());
        QVERIFY(window.marks().modified);
        QCOMPARE(window.rows().recordCount(), 4);
        QCOMPARE(window.rowsGrid()->currentIndex().row(), newRow);
        QCOMPARE(window.rowsGrid()->currentIndex().column(), column);
    }

    void cancellingThePlaceWritesNothing()
    {
        const ProgramFolder folder = folderWithDocument();
        ScriptedPrompter prompter;
        MainWindow window(folder, m_clock, &prompter);
        QVERIFY(window.openDocument(5));
        answerPlaceDialog(false);
        // The hidden menu item runs the same command.
        window.commands().action("N100")->trigger();
        QVERIFY2(prompter.ok(), prompter.report().c_str());
        QVERIFY(prompter.shown().empty());
        QVERIFY(prompter.progressLog().empty());
        QVERIFY(!fs::exists(home() / "VOKT_PCK"));
        QVERIFY(window.marks().open());
    }

    void writingTheSamePackageAgainReplacesIt()
    {
        const ProgramFolder folder = folderWithDocument();
        const fs::path expected = home() / "VOKT_PCK" / "VOKT5.PCK";
        ScriptedPrompter prompter;
        prompter.expect(packageDoneMessage(expected)).expect(packageDoneMessage(expected));
        MainWindow window(folder, m_clock, &prompter);
        QVERIFY(window.openDocument(5));
        answerPlaceDialog(true);
        window.commands().action("ToolButton6")->trigger();
        RowsModel* model = window.rowsGrid()->rowsModel();
        QVERIFY(model->setData(model->index(1, 3), QStringLiteral("99"), Qt::EditRole));
        // The user moves on from the edited row; the command leaves the user there.
        window.rowsGrid()->setCurrentIndex(model->index(2, 5));
        answerPlaceDialog(true);
        window.commands().action("ToolButton6")->trigger();
        QVERIFY2(prompter.ok(), prompter.report().c_str());
        QCOMPARE(window.rowsGrid()->currentIndex().row(), 2);
        QCOMPARE(window.rowsGrid()->currentIndex().column(), 5);
        QCOMPARE(matching(readPackage(expected), "^1 1 TAB1_A31="), QStringList{"1 1 TAB1_A31=99"});
        // Only the package itself in the folder: no temporary file left beside it.
        int files = 0;
        for ([[maybe_unused]] const auto& entry : fs::directory_iterator(home() / "VOKT_PCK"))
            ++files;
        QCOMPARE(files, 1);
    }
};

}  // namespace zvit

QTEST_MAIN(zvit::PackageFlowTest)
#include "PackageFlowTest.moc"
