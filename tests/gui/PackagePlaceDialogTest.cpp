// The choice of where a reporting package goes, driven by the controls' object names over
// folders standing in for volumes.
#include "exchange/PackagePlaceDialog.h"
#include "common/ScriptedPrompter.h"

#include "WindowControls.h"
#include "support/TempDir.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QtTest>

#include <fstream>

namespace zvit {

namespace {

using test::control;

// Collects the item texts in the list's own order.
QStringList listed(const QListWidget& list)
{
    QStringList names;
    for (int i = 0; i < list.count(); ++i)
        names << list.item(i)->text();
    return names;
}

// Creates the file, or overwrites it, with one byte.
void touch(const fs::path& file)
{
    std::ofstream(file) << "x";
}

}  // namespace

class PackagePlaceDialogTest : public QObject {
    Q_OBJECT

private slots:
    void showsTheCaptionsAndTheDisabledControls()
    {
        test::TempDir home;
        ScriptedPrompter prompter;
        PackagePlaceDialog dialog({PackagePlace{"Домашня папка", home.path()}}, prompter);
        QCOMPARE(dialog.windowTitle(), QStringLiteral("Вибір пристрою для збереження"));
        QCOMPARE(control<QLabel>(dialog, "Label1")->text(), QStringLiteral("Пакети:"));
        QCOMPARE(control<QPushButton>(dialog, "RzButton1")->text(), QStringLiteral("ОК"));
        QVERIFY(control<QPushButton>(dialog, "RzButton1")->isDefault());
        QCOMPARE(control<QPushButton>(dialog, "RzButton2")->text(), QStringLiteral("Вiдмiна"));
        auto* receipt = control<QCheckBox>(dialog, "ChkYrl");
        QCOMPARE(receipt->text(), QStringLiteral("Створити ярлик-розписку до пакету"));
        QVERIFY(!receipt->isEnabled());
        QVERIFY(!control<QListWidget>(dialog, "FileListBox1")->isEnabled());
        QVERIFY(control<QComboBox>(dialog, "DriveComboBox1")
                    ->currentText()
                    .contains(QString::fromStdU16String(home.path().u16string())));
        QVERIFY(prompter.ok());
    }

    // The three temporary folders stand in for a data volume, a diskette and a USB drive.
    void listsEachPlacesPackagesWithoutMakingAnything()
    {
        test::TempDir data, diskette, usb;
        fs::create_directory(data.path() / "VOKT_PCK");
        touch(data.path() / "VOKT_PCK" / "VOKT12.PCK");
        touch(data.path() / "VOKT_PCK" / "VOKT3.PCK");
        touch(diskette.path() / "VOKT7.PCK");
        ScriptedPrompter prompter;
        PackagePlaceDialog dialog(
            {PackagePlace{"DATA", data.path()}, PackagePlace{"A", diskette.path()}, PackagePlace{"USB", usb.path()}},
            prompter);
        auto* places = control<QComboBox>(dialog, "DriveComboBox1");
        auto* packages = control<QListWidget>(dialog, "FileListBox1");
        QCOMPARE(places->count(), 3);
        // The first place is shown at start; a volume keeps its packages in its VOKT_PCK
        // subfolder.
        QCOMPARE(listed(*packages), (QStringList{"VOKT12.PCK", "VOKT3.PCK"}));
        places->setCurrentIndex(1);  // a diskette keeps its packages in the root
        QCOMPARE(listed(*packages), QStringList{"VOKT7.PCK"});
        places->setCurrentIndex(2);
        QVERIFY(listed(*packages).isEmpty());
        QVERIFY(!fs::exists(usb.path() / "VOKT_PCK"));  // choosing is not making
        control<QPushButton>(dialog, "RzButton2")->click();
        QCOMPARE(dialog.result(), int(QDialog::Rejected));
        // After cancelling, no folder is chosen, so the caller writes nothing.
        QVERIFY(!dialog.chosenFolder());
        QVERIFY(!fs::exists(usb.path() / "VOKT_PCK"));
        QVERIFY(prompter.ok());
    }

    // Each row gives a place name and where its packages go below its root. The names "A" and "a"
    // are diskettes using the root itself; the other names get VOKT_PCK.
    void okMakesThePackageFolder_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("folder");  // below the place's root
        QTest::newRow("volume") << "DATA"
                                << "VOKT_PCK";
        QTest::newRow("diskette A") << "A"
                                    << "";
        QTest::newRow("diskette a") << "a"
                                    << "";
        QTest::newRow("home") << "Домашня папка"
                              << "VOKT_PCK";
    }

    void okMakesThePackageFolder()
    {
        QFETCH(QString, name);
        QFETCH(QString, folder);
        // The chosen place's root, mnt, does not exist yet, so OK must make it and, for a volume,
        // VOKT_PCK below it. The first place, OTHER, is there to be checked untouched.
        test::TempDir other, root;
        const fs::path place = root.path() / "mnt";
        ScriptedPrompter prompter;
        PackagePlaceDialog dialog({PackagePlace{"OTHER", other.path()}, PackagePlace{name.toStdString(), place}},
                                  prompter);
        control<QComboBox>(dialog, "DriveComboBox1")->setCurrentIndex(1);
        control<QPushButton>(dialog, "RzButton1")->click();
        QCOMPARE(dialog.result(), int(QDialog::Accepted));
        // For a diskette the chosen folder is the place root; otherwise it is root/VOKT_PCK.
        const fs::path expected = folder.isEmpty() ? place : place / folder.toStdString();
        QVERIFY(dialog.chosenFolder());
        QCOMPARE(QString::fromStdString(dialog.chosenFolder()->string()), QString::fromStdString(expected.string()));
        QVERIFY(fs::is_directory(expected));
        QVERIFY(!fs::exists(other.path() / "VOKT_PCK"));
        QVERIFY(prompter.ok());
    }

    void aFolderThatCannotBeMadeIsReportedAndTheDialogStays()
    {
        test::TempDir root;
        // A plain file named VOKT_PCK blocks making the folder, so OK fails.
        touch(root.path() / "VOKT_PCK");  // a file where the folder should be
        ScriptedPrompter prompter;
        PackagePlaceDialog dialog({PackagePlace{"DATA", root.path()}}, prompter);
        // The dialog is shown so that isVisible can prove OK left it open.
        dialog.show();
        control<QPushButton>(dialog, "RzButton1")->click();
        QVERIFY(dialog.isVisible());
        QVERIFY(!dialog.chosenFolder());
        // Exactly one message is shown, captioned "Помилка" and naming the folder that could not
        // be made.
        QCOMPARE(prompter.shown().size(), std::size_t(1));
        QCOMPARE(prompter.shown()[0].caption, std::string("Помилка"));
        QVERIFY(prompter.shown()[0].text.find("VOKT_PCK") != std::string::npos);
    }

    void theMachinePlacesStartWithTheHomeFolder()
    {
        const auto places = PackagePlaceDialog::machinePlaces();
        QVERIFY(!places.empty());
        // The real machine's list starts with the home folder, the first place the package flow
        // tests choose.
        QCOMPARE(QString::fromStdU16String(places.front().root.u16string()), QDir::homePath());
        for (const PackagePlace& place : places)
            QVERIFY(!place.root.empty());
    }
};

}  // namespace zvit

QTEST_MAIN(zvit::PackagePlaceDialogTest)
#include "PackagePlaceDialogTest.moc"
