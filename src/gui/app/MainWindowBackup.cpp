// The main window's backups: made by hand into a folder the user picks, restored from
// the list of a folder's backups, and made without asking when the program closes after
// a save or before data is replaced wholesale.
#include "app/MainWindow.h"

#include "app/BackupListDialog.h"
#include "editing/RowsGrid.h"
#include "store/AutomaticBackup.h"
#include "store/BackupContent.h"
#include "store/BackupMaker.h"
#include "store/BackupRestore.h"
#include "widgets/FileDialogs.h"

#include <QApplication>

#include <utility>

namespace zvit {

void MainWindow::makeBackup()
{
    const fs::path usual = backup_content::backupFolder(m_settings, m_folder.root());
    const std::optional<QString> chosen =
        chooseBackupFolder ? chooseBackupFolder()
                           : FileDialogs::chooseFolder(this, QStringLiteral("Папка для резервної копії"),
                                                       QString::fromStdString(usual.string()));
    if (!chosen || chosen->isEmpty())
        return;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const auto made = BackupMaker::make(m_folder.root(), fs::path(chosen->toStdU16String()), BackupKind::Manual,
                                        m_clock);
    QApplication::restoreOverrideCursor();
    if (!made) {
        m_prompter->inform(Message::error(made.error().message));
        return;
    }
    m_prompter->inform(Message::information("Резервну копію збережено у файлі " + displayPath(*made) + "."));
}

bool MainWindow::backUpBeforeReplacing()
{
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const auto kept = AutomaticBackup::make(m_folder.root(), m_settings, m_clock);
    QApplication::restoreOverrideCursor();
    if (kept)
        return true;
    m_prompter->inform(Message::error("Не вдалося зробити резервну копію даних, тож їх не змінено. " +
                                      kept.error().message));
    return false;
}

void MainWindow::backUpOnClose()
{
    if (!AutomaticBackup::dueOnClose(m_folder.root(), m_settings))
        return;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const auto kept = AutomaticBackup::make(m_folder.root(), m_settings, m_clock);
    QApplication::restoreOverrideCursor();
    if (!kept)
        m_prompter->inform(Message::error("Не вдалося зробити резервну копію даних. " + kept.error().message));
}

void MainWindow::restoreBackup()
{
    const fs::path folder = backup_content::backupFolder(m_settings, m_folder.root());
    const std::optional<fs::path> chosen =
        chooseBackup ? chooseBackup() : BackupListDialog::choose(this, folder, m_clock);
    if (!chosen)
        return;
    // The open document goes first, with its save question; Cancel stops here.
    if (saveDocument(true, true))
        return;
    // The restore replaces the tables the window holds open, the rows a document closed
    // without changes leaves bound to the grid among them.
    suspendRowReactions(true);
    m_session.releaseTables();
    m_persons.close();
    m_grid->reload();
    suspendRowReactions(false);

    QApplication::setOverrideCursor(Qt::WaitCursor);
    BackupRestore restore(m_folder.root(), m_settings, m_clock, *m_prompter);
    const auto restored = restore.run(*chosen);
    QApplication::restoreOverrideCursor();

    openTables();
    if (restored) {
        // The names are those of the persons now in the registry.
        m_session.forgetNames();
        m_prompter->inform(Message::information(
            "Дані відновлено з резервної копії " + displayPath(*chosen) + ".\nПопередні дані збережено у файлі " +
            displayPath(restored->formerState) + "."));
    } else if (restored.error().code != ErrorCode::Cancelled) {
        m_prompter->inform(Message::error(restored.error().message));
    }
    loadPersonNames();
    updateCommandState();
}

}  // namespace zvit
