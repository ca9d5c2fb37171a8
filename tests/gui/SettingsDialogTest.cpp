/*
 * Tests the settings dialog against a real ini file in a fresh temporary folder. init gives each
 * test function, and each data row, its own folder, a Settings object on Params.ini and a scripted
 * prompter, and cleanup checks that script before releasing them. Each test builds a
 * SettingsDialog on these shared objects and finds its controls by object name through control<>.
 * It then clicks OK (Button1) or Cancel (Button2) and checks the Settings values or the file's raw
 * bytes. Each _data method supplies rows that the test of the same name fetches.
 */
#include "app/SettingsDialog.h"

#include "WindowControls.h"
#include "app/Settings.h"
#include "common/ScriptedPrompter.h"
#include "support/TempDir.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTimer>
#include <QtTest>

#include <sys/stat.h>

namespace zvit {

namespace {

// The check boxes by name with their keys, CheckBox1 to CheckBox6.
const std::pair<const char*, const char*> kBoxes[] = {
    {"CheckBox1", "SHOW_REPORTS"}, {"CheckBox2", "SAVE_VERSIONS"}, {"CheckBox3", "INPUT_DATE"},
    {"CheckBox4", "SHOW_QUIT"},    {"CheckBox5", "DISABLE_CALC"},  {"CheckBox6", "NOPORTION"},
};

// Returns the whole file, or an empty array when it cannot be opened, so a missing file compares
// equal to an empty "no file" row.
QByteArray fileBytes(const fs::path& file)
{
    QFile f(QString::fromStdString(file.string()));
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Creates or overwrites the file with exactly these bytes; a failed open is reported through
// QVERIFY.
void writeBytes(const fs::path& file, const QByteArray& bytes)
{
    QFile f(QString::fromStdString(file.string()));
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

using test::control;

// One character per check box in kBoxes order, '1' when ticked and '0' otherwise, so only
// CheckBox4 (SHOW_QUIT) unticked gives "111011".
QString ticks(const QWidget& dialog)
{
    QString out;
    for (const auto& [name, key] : kBoxes)
        out += control<QCheckBox>(dialog, name)->isChecked() ? QLatin1Char('1') : QLatin1Char('0');
    return out;
}

}  // namespace

class SettingsDialogTest : public QObject {
    Q_OBJECT
private slots:
    // Runs before every test function and every data row, so no row sees a file left behind by
    // another.
    void init()
    {
        m_dir = std::make_unique<test::TempDir>();
        m_file = m_dir->path() / "Params.ini";
        m_settings = std::make_unique<Settings>(m_file);
        m_prompter = std::make_unique<ScriptedPrompter>();
    }

    // The prompter's script is checked first, so a missing or unexpected message fails the test.
    // Settings is then released before the temporary folder that holds its file.
    void cleanup()
    {
        QVERIFY2(m_prompter->ok(), m_prompter->report().c_str());
        m_settings.reset();
        m_dir.reset();
    }

    // Each row gives a control's object name, the settings key it must carry in kHintProperty, and
    // the caption shown on it or on its label.
    void controlsCarryTheirKeys_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("caption");
        QTest::newRow("Edit1") << "Edit1"
                               << "PORTION_SIZE"
                               << "Кількість записів в порції даних :";
        QTest::newRow("ComboBox1") << "ComboBox1"
                                   << "PACK_LEVEL"
                                   << "Рівень компресії даних (1-9) :";
        QTest::newRow("CheckBox1") << "CheckBox1"
                                   << "SHOW_REPORTS"
                                   << "Відкривати реєстр документів при завантаженні програми";
        QTest::newRow("CheckBox2") << "CheckBox2"
                                   << "SAVE_VERSIONS"
                                   << "Зберігати версії документів";
        QTest::newRow("CheckBox3") << "CheckBox3"
                                   << "INPUT_DATE"
                                   << "Вносити дату подання перед друком документа";
        QTest::newRow("CheckBox6") << "CheckBox6"
                                   << "NOPORTION"
                                   << "Не проставляти номер порції";
        QTest::newRow("CheckBox5") << "CheckBox5"
                                   << "DISABLE_CALC"
                                   << "Вимикати автоперерахунок";
        QTest::newRow("CheckBox4") << "CheckBox4"
                                   << "SHOW_QUIT"
                                   << "Показувати вікно завершення роботи";
    }

    // Check boxes carry their own caption. The edit and combo get theirs from Label1 or Label2,
    // whose buddy must be the control itself. No control may have a tooltip.
    void controlsCarryTheirKeys()
    {
        QFETCH(QString, name);
        QFETCH(QString, key);
        QFETCH(QString, caption);
        SettingsDialog dialog(*m_settings, *m_prompter);
        const QWidget* widget = control<QWidget>(dialog, name.toLatin1().constData());
        QCOMPARE(widget->property(SettingsDialog::kHintProperty).toString(), key);
        QVERIFY(widget->toolTip().isEmpty());
        if (const auto* box = qobject_cast<const QCheckBox*>(widget)) {
            QCOMPARE(box->text(), caption);
        } else {
            const auto* label = control<QLabel>(dialog, name == "Edit1" ? "Label1" : "Label2");
            QCOMPARE(label->text(), caption);
            QCOMPARE(label->buddy(), widget);
        }
    }

    // The dialog is shown and exposed so that widget geometry is real before positions are
    // compared.
    void layout()
    {
        SettingsDialog dialog(*m_settings, *m_prompter);
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        QCOMPARE(dialog.windowTitle(), QStringLiteral("Параметри системи"));
        // Differing minimum and maximum sizes mean the window can be resized.
        QVERIFY(dialog.minimumSize() != dialog.maximumSize());  // sizeable
        auto* ok = control<QPushButton>(dialog, "Button1");
        QCOMPARE(ok->text(), QStringLiteral("ОК"));
        QVERIFY(ok->isDefault());
        QCOMPARE(control<QPushButton>(dialog, "Button2")->text(), QStringLiteral("Відміна"));
        auto* combo = control<QComboBox>(dialog, "ComboBox1");
        QVERIFY(combo->isEditable());
        QStringList items;
        for (int i = 0; i < combo->count(); ++i)
            items << combo->itemText(i);
        QCOMPARE(items, QStringList({"1", "2", "3", "4", "5", "6", "7", "8", "9"}));
        // The check boxes must stand below the combo, top to bottom in the order 1, 2, 3, 6, 5, 4,
        // which is not their numbering.
        int previousY = control<QWidget>(dialog, "ComboBox1")->y();
        for (const char* name : {"CheckBox1", "CheckBox2", "CheckBox3", "CheckBox6", "CheckBox5", "CheckBox4"}) {
            const int y = control<QWidget>(dialog, name)->y();
            QVERIFY2(y > previousY, name);
            previousY = y;
        }
    }

    // What the dialog shows for a file, and that "ОК" stores exactly what it shows.
    void fillsAndWrites_data()
    {
        QTest::addColumn<QByteArray>("ini");  // empty: no file
        QTest::addColumn<QString>("portion");
        QTest::addColumn<QString>("pack");
        QTest::addColumn<QString>("ticks");  // CheckBox1 to CheckBox6
        // With no file the dialog shows portion "0", pack level "1" and every box ticked.
        QTest::newRow("no file") << QByteArray() << "0"
                                 << "1"
                                 << "111111";
        QTest::newRow("other keys only") << QByteArray("[Main]\r\nEXT_FUNC=1\r\n") << "0"
                                         << "1"
                                         << "111111";
        QTest::newRow("pack level 7") << QByteArray("[Main]\r\nPACK_LEVEL=7\r\n") << "0"
                                      << "7"
                                      << "111111";
        // A pack level outside 1 to 9, or one that is not a number, falls back to "1".
        QTest::newRow("pack level 12") << QByteArray("[Main]\r\nPACK_LEVEL=12\r\n") << "0"
                                       << "1"
                                       << "111111";
        QTest::newRow("pack level not a number") << QByteArray("[Main]\r\nPACK_LEVEL=x\r\n") << "0"
                                                 << "1"
                                                 << "111111";
        QTest::newRow("quit dialog off") << QByteArray("[Main]\r\nSHOW_QUIT=0\r\n") << "0"
                                         << "1"
                                         << "111011";
        // PORTION_SIZE shows its text. SAVE_VERSIONS=0 and NOPORTION=0x0 untick their boxes, while
        // INPUT_DATE=2 and DISABLE_CALC=abc leave theirs ticked. CheckBox1 to CheckBox6 therefore
        // read 1,0,1,1,1,0.
        QTest::newRow("values as read")
            << QByteArray("[Main]\r\nPORTION_SIZE=250\r\nSAVE_VERSIONS=0\r\nNOPORTION=0x0\r\nDISABLE_CALC=abc\r\n"
                          "INPUT_DATE=2\r\n")
            << "250"
            << "1"
            << "101110";
        // Keys outside the [Main] section are ignored, so this row shows the same defaults as an
        // empty file.
        QTest::newRow("other section") << QByteArray("[Other]\r\nSHOW_QUIT=0\r\nPORTION_SIZE=5\r\n") << "0"
                                       << "1"
                                       << "111111";
    }

    // After OK, each key must hold exactly what was shown. "-" marks a missing key and never
    // matches, so a default that is shown but not written fails.
    void fillsAndWrites()
    {
        QFETCH(QByteArray, ini);
        QFETCH(QString, portion);
        QFETCH(QString, pack);
        QFETCH(QString, ticks);
        // An empty row means no file is written at all.
        if (!ini.isEmpty())
            writeBytes(m_file, ini);

        SettingsDialog dialog(*m_settings, *m_prompter);
        QCOMPARE(control<QLineEdit>(dialog, "Edit1")->text(), portion);
        QCOMPARE(control<QComboBox>(dialog, "ComboBox1")->currentText(), pack);
        QCOMPARE(zvit::ticks(dialog), ticks);

        QSignalSpy accepted(&dialog, &QDialog::accepted);
        control<QPushButton>(dialog, "Button1")->click();
        QCOMPARE(accepted.count(), 1);
        QCOMPARE(QString::fromStdString(m_settings->find("PORTION_SIZE").value_or("-")), portion);
        QCOMPARE(QString::fromStdString(m_settings->find("PACK_LEVEL").value_or("-")), pack);
        for (qsizetype i = 0; i < ticks.size(); ++i)
            QCOMPARE(QString::fromStdString(m_settings->find(kBoxes[i].second).value_or("-")), QString(ticks[i]));
        // A key the dialog does not own must survive the write.
        if (ini.contains("EXT_FUNC"))
            QCOMPARE(m_settings->find("EXT_FUNC").value_or("-"), std::string("1"));
    }

    // Typed text is stored as is: "1 000" and the out-of-range "15" are not checked or converted.
    void storesWhatIsTyped()
    {
        SettingsDialog dialog(*m_settings, *m_prompter);
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        auto* edit = control<QLineEdit>(dialog, "Edit1");
        edit->clear();
        QTest::keyClicks(edit, "1 000");
        auto* combo = control<QComboBox>(dialog, "ComboBox1");
        combo->lineEdit()->clear();
        QTest::keyClicks(combo->lineEdit(), "15");
        // Return on the editable combo must not insert the typed text as a tenth item.
        QTest::keyClick(combo->lineEdit(), Qt::Key_Return);  // does not add "15" to the items
        QCOMPARE(combo->count(), 9);
        // CheckBox6 starts ticked, so this click unticks it and NOPORTION becomes "0". SHOW_QUIT
        // is left alone and must still be written as "1".
        control<QCheckBox>(dialog, "CheckBox6")->click();

        control<QPushButton>(dialog, "Button1")->click();
        QCOMPARE(dialog.result(), int(QDialog::Accepted));
        QCOMPARE(m_settings->find("PORTION_SIZE").value_or("-"), std::string("1 000"));
        QCOMPARE(m_settings->find("PACK_LEVEL").value_or("-"), std::string("15"));
        QCOMPARE(m_settings->find("NOPORTION").value_or("-"), std::string("0"));
        QCOMPARE(m_settings->find("SHOW_QUIT").value_or("-"), std::string("1"));
    }

    // The second row has a comment line, so any rewrite of the file, even with the same values,
    // would change its bytes.
    void cancelWritesNothing_data()
    {
        QTest::addColumn<QByteArray>("ini");
        QTest::newRow("no file") << QByteArray();
        QTest::newRow("settings") << QByteArray("; kept\r\n[Main]\r\nPACK_LEVEL=7\r\nSHOW_QUIT=0\r\n");
    }

    // The backup settings: the program's defaults when the file has none (ten automatic
    // backups kept, the usual folder, on), and what the user typed written back.
    void backupSettingsShowTheirDefaultsAndAreWritten()
    {
        // With no file, the backup controls start ticked, with "10" kept copies and an empty
        // folder.
        SettingsDialog dialog(*m_settings, *m_prompter);
        auto* automatic = control<QCheckBox>(dialog, "AutoBackupBox");
        auto* keep = control<QLineEdit>(dialog, "BackupKeepEdit");
        auto* folder = control<QLineEdit>(dialog, "BackupDirEdit");
        QCOMPARE(automatic->property(SettingsDialog::kHintProperty).toString(), QStringLiteral("AUTO_BACKUP"));
        QCOMPARE(keep->property(SettingsDialog::kHintProperty).toString(), QStringLiteral("BACKUP_KEEP"));
        QCOMPARE(folder->property(SettingsDialog::kHintProperty).toString(), QStringLiteral("BACKUP_DIR"));
        QVERIFY(automatic->isChecked());
        QCOMPARE(keep->text(), QStringLiteral("10"));
        QCOMPARE(folder->text(), QString());
        // Unchanged, OK keeps the defaults.
        control<QPushButton>(dialog, "Button1")->click();
        QCOMPARE(m_settings->find("BACKUP_KEEP").value_or("-"), std::string("10"));
        QCOMPARE(m_settings->find("AUTO_BACKUP").value_or("-"), std::string("1"));

        // A new dialog reads back the values that the first one stored, and then writes the user's
        // changes over them.
        SettingsDialog again(*m_settings, *m_prompter);
        control<QCheckBox>(again, "AutoBackupBox")->setChecked(false);
        control<QLineEdit>(again, "BackupKeepEdit")->setText(QStringLiteral("3"));
        control<QLineEdit>(again, "BackupDirEdit")->setText(QStringLiteral("/srv/копії"));
        control<QPushButton>(again, "Button1")->click();
        QCOMPARE(m_settings->find("AUTO_BACKUP").value_or("-"), std::string("0"));
        QCOMPARE(m_settings->find("BACKUP_KEEP").value_or("-"), std::string("3"));
        // readText is used for the folder to check that the non-ASCII path survives the round
        // trip.
        QCOMPARE(m_settings->readText("BACKUP_DIR", ""), std::string("/srv/копії"));
    }

    // Three controls are changed before Cancel. The file must neither be created when absent nor
    // differ by a byte when present.
    void cancelWritesNothing()
    {
        QFETCH(QByteArray, ini);
        if (!ini.isEmpty())
            writeBytes(m_file, ini);
        SettingsDialog dialog(*m_settings, *m_prompter);
        control<QLineEdit>(dialog, "Edit1")->setText("42");
        control<QComboBox>(dialog, "ComboBox1")->setCurrentIndex(2);
        control<QCheckBox>(dialog, "CheckBox4")->click();
        QSignalSpy rejected(&dialog, &QDialog::rejected);
        control<QPushButton>(dialog, "Button2")->click();
        QCOMPARE(rejected.count(), 1);
        QCOMPARE(fs::exists(m_file), !ini.isEmpty());
        QCOMPARE(fileBytes(m_file), ini);
    }

    // A write refused by the file must show an error and keep the dialog open without accepting
    // it.
    void readOnlyFileKeepsTheDialogOpen()
    {
        const QByteArray ini("[Main]\r\nPACK_LEVEL=7\r\n");
        writeBytes(m_file, ini);
        // Making the file read-only makes every write attempt fail.
        QCOMPARE(::chmod(m_file.c_str(), 0444), 0);
        // The message is the settings file's own refusal, which names the file.
        const Status refusal = Settings(m_file).writeText("PACK_LEVEL", "3");
        QVERIFY(!refusal.ok());
        QCOMPARE(refusal.error().code, ErrorCode::ReadOnly);
        QVERIFY(QString::fromStdString(refusal.error().message).contains(QString::fromStdString(m_file.string())));
        m_prompter->expect(Message::error(refusal.error().message));

        SettingsDialog dialog(*m_settings, *m_prompter);
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        control<QComboBox>(dialog, "ComboBox1")->setCurrentIndex(2);
        QSignalSpy accepted(&dialog, &QDialog::accepted);
        control<QPushButton>(dialog, "Button1")->click();
        // No accepted signal and a still-visible dialog show that OK was turned back. The
        // unchanged bytes and readInt returning 7 show that neither the file nor m_settings took
        // the new level.
        QCOMPARE(accepted.count(), 0);
        QVERIFY(dialog.isVisible());
        QCOMPARE(fileBytes(m_file), ini);
        QCOMPARE(m_settings->readInt("PACK_LEVEL", 1), 7);
        // Write permission is restored once the checks are done.
        QCOMPARE(::chmod(m_file.c_str(), 0644), 0);
    }

    void runShowsItModally()
    {
        bool wasModal = false;
        // A zero-delay timer fires only once run's own event loop is going. It finds the visible
        // ToolsFrm window, records whether it is the active modal widget, unticks CheckBox2 and
        // clicks OK.
        QTimer::singleShot(0, this, [&wasModal] {
            for (QWidget* window : QApplication::topLevelWidgets()) {
                if (window->objectName() == QStringLiteral("ToolsFrm") && window->isVisible()) {
                    wasModal = window == QApplication::activeModalWidget();
                    control<QCheckBox>(*window, "CheckBox2")->click();
                    control<QPushButton>(*window, "Button1")->click();
                }
            }
        });
        // run with a null parent must block until the dialog closes and return the dialog's
        // result.
        QCOMPARE(SettingsDialog::run(nullptr, *m_settings, *m_prompter), int(QDialog::Accepted));
        QVERIFY(wasModal);
        // The default passed is true, so reading false proves that OK wrote SAVE_VERSIONS.
        QCOMPARE(m_settings->readBool("SAVE_VERSIONS", true), false);
    }

private:
    // Recreated by init for each test; m_file lies inside this folder, and m_settings and
    // m_prompter are shared by every dialog the test builds.
    std::unique_ptr<test::TempDir> m_dir;
    fs::path m_file;
    std::unique_ptr<Settings> m_settings;
    std::unique_ptr<ScriptedPrompter> m_prompter;
};

}  // namespace zvit

// Creates the application object that the widgets need and runs every private slot as a test, with
// init and cleanup around each.
QTEST_MAIN(zvit::SettingsDialogTest)
#include "SettingsDialogTest.moc"
