// The main window's import of version 1.x data. It replaces the tables the window holds
// open, so the window lets go of every one of them for the import and opens them again
// afterwards, whatever came of it.
#include "app/MainWindow.h"

#include "editing/RowsGrid.h"
#include "exchange/VersionOneImport.h"
#include "widgets/FileDialogs.h"

#include <utility>

namespace zvit {

void MainWindow::importVersion1File()
{
    // The open document goes first, with its save question; Cancel stops here.
    if (saveDocument(true, true))
        return;
    // A document closed without changes leaves its rows bound to the grid; the grid lets go
    // of them now, whatever the user answers next.
    suspendRowReactions(true);
    m_session.rows().close();
    m_grid->reload();
    suspendRowReactions(false);
    VersionOneImport import(m_database, m_folder.dataFolder(), m_settings, m_clock, *m_prompter);
    if (!import.confirm())
        return;
    const std::optional<QString> chosen =
        chooseVersionOneFolder
            ? chooseVersionOneFolder()
            : FileDialogs::chooseFolder(this, QString::fromUtf8(VersionOneImport::kFolderDialogTitle));
    if (!chosen || chosen->isEmpty())
        return;
    if (!backUpBeforeReplacing())
        return;

    // The import refuses tables that are open anywhere.
    m_session.releaseTables();
    m_persons.close();

    // Every message, success or failure and what was put back, has been shown by the import.
    const bool imported = import.run(fs::path(chosen->toStdU16String())).ok();

    openTables();
    // The names are those of the persons now in the registry: none of the former persons'
    // passports may name an imported row.
    if (imported)
        m_session.forgetNames();
    loadPersonNames();
    updateCommandState();
}

}  // namespace zvit
