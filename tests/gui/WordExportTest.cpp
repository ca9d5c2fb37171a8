// The Word export from the windows: a save dialog that can name a new file, the RTF
// written, and the completion message only when it was.
#include "PrintedFormFixture.h"

#include "common/ScriptedPrompter.h"
#include "print/FormPages.h"
#include "print/WordExport.h"
#include "support/TempDir.h"

#include <QFileDialog>
#include <QTimer>
#include <QtTest>

namespace zvit {

namespace {

// Acts on the export's file dialog once it is up.
void whenDialogShown(const std::function<void(QFileDialog&)>& act)
{
    // A zero-delay timer runs only once an event loop turns, so it is armed before askWordFile and
    // finds the dialog that call puts up.
    QTimer::singleShot(0, [act] {
        for (QWidget* w : QApplication::topLevelWidgets()) {
            auto* dialog = qobject_cast<QFileDialog*>(w);
            // Matching the visible dialog by its object name keeps other top-level windows out.
            if (dialog && dialog->isVisible() && dialog->objectName() == QStringLiteral("WordExportDialog")) {
                act(*dialog);
                return;
            }
        }
        // A dialog that never appeared, or appeared under another name, stops the whole run here.
        qFatal("the export's file dialog is not shown");
    });
}

}  // namespace

class WordExportTest : public QObject {
    Q_OBJECT
private slots:
    void theDialogSavesANewFileAndAsksBeforeReplacing()
    {
        test::TempDir dir;
        // The working folder becomes the temporary one, so the dialog's starting folder can be
        // compared with it below.
        QDir::setCurrent(QString::fromStdString(dir.path().string()));
        whenDialogShown([](QFileDialog& dialog) {
            QCOMPARE(dialog.acceptMode(), QFileDialog::AcceptSave);
            QCOMPARE(dialog.fileMode(), QFileDialog::AnyFile);
            QCOMPARE(dialog.defaultSuffix(), QStringLiteral("rtf"));
            QCOMPARE(dialog.nameFilters(), QStringList{QStringLiteral("Файли MS Word (*.rtf)")});
            // With this option off, the dialog asks before replacing an existing file.
            QVERIFY(!dialog.testOption(QFileDialog::DontConfirmOverwrite));
            QCOMPARE(QDir(dialog.directory()).canonicalPath(), QDir::current().canonicalPath());
            // The name is given without an extension; the default suffix turns "звіт" into
            // "звіт.rtf".
            dialog.selectFile(QStringLiteral("звіт"));
            QMetaObject::invokeMethod(&dialog, "accept");
        });
        const auto chosen = word_export::askWordFile(nullptr);
        QVERIFY(chosen.has_value());
        QCOMPARE(QFileInfo(*chosen).fileName(), QStringLiteral("звіт.rtf"));

        // A cancelled dialog gives no file at all.
        whenDialogShown([](QFileDialog& dialog) { dialog.reject(); });
        QVERIFY(!word_export::askWordFile(nullptr).has_value());
    }

    void writesTheFormAndSaysWhere()
    {
        test::TempDir dir;
        test::PrintedFormFixture form(dir.path());
        form.addRows(5);
        const auto pages = form.pages();
        const fs::path file = dir.path() / "форма.rtf";
        ScriptedPrompter prompter;
        // The completion message names the full path of the written file.
        prompter.expect(Message::information("Експорт завершено. Дані знаходяться в файлі " + file.string()));
        QVERIFY(word_export::exportPages(*pages, file, prompter));
        QVERIFY2(prompter.ok(), prompter.report().c_str());
        QFile written(QString::fromStdString(file.string()));
        QVERIFY(written.open(QIODevice::ReadOnly));
        // Only the header is checked: RTF with the Windows code page 1251 for Cyrillic text.
        QVERIFY(written.read(64).startsWith("{\\rtf1\\ansi\\ansicpg1251"));

        // A file that cannot be written: its error, and no completion message.
        ScriptedPrompter failing;
        // The folder does not exist, so the file cannot be created and the export reports failure.
        QVERIFY(!word_export::exportPages(*pages, dir.path() / "no-such-folder" / "a.rtf", failing));
        // Exactly one message: the error, with no completion message after it.
        QCOMPARE(failing.shown().size(), std::size_t(1));
        QCOMPARE(failing.shown()[0].caption, std::string("Помилка"));
        QVERIFY(failing.shown()[0].text.find("no-such-folder") != std::string::npos);
    }
};

}  // namespace zvit

// QTEST_MAIN creates the application object that the file dialogs need.
QTEST_MAIN(zvit::WordExportTest)
#include "WordExportTest.moc"
