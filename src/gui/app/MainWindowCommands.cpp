// The main window's commands: the table that ties each menu item and tool button to its
// function, the commands of the program that need no document, and the commands that
// later work fills in.
#include "app/MainWindow.h"

#include "app/AboutWindow.h"
#include "app/SettingsDialog.h"

#include <QDesktopServices>
#include <QProcess>
#include <QStandardPaths>
#include <QUrl>

#include <utility>

namespace zvit {

// Ties each command name to a member function; the handlers capture this, so they call into this
// window and must not be used after it is destroyed.
MainCommands::Handlers MainWindow::makeHandlers()
{
    using Command = void (MainWindow::*)();
    // The keys are the functions' names; MainCommands ties them to items and buttons.
    const std::pair<const char*, Command> commands[] = {
        {"showRegistry", &MainWindow::showRegistry},
        {"showOrganisationCard", &MainWindow::showOrganisationCard},
        {"showPersonsRegistry", &MainWindow::showPersonsRegistry},
        {"openOtherFolder", &MainWindow::openOtherFolder},
        {"closeDocument", &MainWindow::closeDocument},
        {"saveChanges", &MainWindow::saveChanges},
        {"showVersions", &MainWindow::showVersions},
        {"recalculateHeader", &MainWindow::recalculateHeader},
        {"toggleAutoRecalculation", &MainWindow::toggleAutoRecalculation},
        {"exportTaxFile", &MainWindow::exportTaxFile},
        {"importTaxFile", &MainWindow::importTaxFile},
        {"runCalculator", &MainWindow::runCalculator},
        {"showHelp", &MainWindow::showHelp},
        {"showFormHelp", &MainWindow::showFormHelp},
        {"showAbout", &MainWindow::showAbout},
        {"showSettings", &MainWindow::showSettings},
        {"exitProgram", &MainWindow::exitProgram},
        {"updateEditMenu", &MainWindow::updateEditMenu},
        {"checkDocument", &MainWindow::checkDocument},
        {"importVersion1File", &MainWindow::importVersion1File},
        {"makeBackup", &MainWindow::makeBackup},
        {"restoreBackup", &MainWindow::restoreBackup},
        {"exportToWord", &MainWindow::exportToWord},
        {"exportToExcel", &MainWindow::exportToExcel},
        {"savePackage", &MainWindow::savePackage},
        {"printDocument", &MainWindow::printDocument},
        {"previewDocument", &MainWindow::previewDocument},
        {"editFormTemplate", &MainWindow::editFormTemplate},
        {"addRow", &MainWindow::addRow},
        {"enterData", &MainWindow::enterData},
        {"selectAllRows", &MainWindow::selectAllRows},
        {"selectRowsByCondition", &MainWindow::selectRowsByCondition},
        {"clearSelection", &MainWindow::clearSelection},
        {"showReferenceBook", &MainWindow::showReferenceBook},
        {"searchRows", &MainWindow::searchRows},
        {"deleteRows", &MainWindow::deleteRows},
    };
    MainCommands::Handlers h;
    // Each entry becomes a closure holding its pointer-to-member, which the call operator
    // dispatches through this window.
    for (const auto& [name, command] : commands)
        h[name] = [this, command] { (this->*command)(); };
    return h;
}

// --- the program ---------------------------------------------------------------------------

void MainWindow::runCalculator()
{
    // The desktop's own calculator; none installed is not reported.
    for (const char* program : {"gnome-calculator", "kcalc", "mate-calc", "galculator", "qalculate-gtk", "xcalc"}) {
        // The programs are tried in the listed order and the first found on the search path
        // starts: with both kcalc and xcalc installed, kcalc runs.
        const QString path = QStandardPaths::findExecutable(QString::fromLatin1(program));
        if (!path.isEmpty()) {
            // Detached, the calculator runs apart from this window; whether it actually started is
            // not checked.
            QProcess::startDetached(path, {});
            return;
        }
    }
}

void MainWindow::showHelp()
{
    // The help page is a local file of the program folder, handed to the desktop's default viewer;
    // a failure to open it goes unreported.
    QDesktopServices::openUrl(QUrl::fromLocalFile(QString::fromStdString(m_folder.helpPage().string())));
}

void MainWindow::showFormHelp()
{
    // The form's help opens the same page as the general help.
    showHelp();
}

void MainWindow::showAbout()
{
    AboutWindow::run(m_folder.splashPicture(), this);
}

void MainWindow::showSettings()
{
    // The dialog gets the window's prompter, so its messages go where the window's do.
    SettingsDialog::run(this, m_settings, *m_prompter);
}

void MainWindow::exitProgram()
{
    // Closing runs through closeEvent, so the quit dialog, the save question and the backup on
    // close all apply here too.
    close();
}

// --- commands that later work fills in -----------------------------------------------------

void MainWindow::notYetAvailable(const QString& command)
{
    m_prompter->inform(
        Message::information("Команда «" + command.toStdString() + "» з'явиться в наступних версіях програми."));
}

void MainWindow::laterCommand(const char* command, const char* title)
{
    // The signal carries the function's name in Latin-1, while the title shown to the user is
    // Ukrainian and so decoded as UTF-8.
    emit commandRun(QString::fromLatin1(command));
    notYetAvailable(QString::fromUtf8(title));
}

void MainWindow::exportToExcel()
{
    // The name matches its key in the handler table, so tests see the same name the menus use.
    laterCommand("exportToExcel", "Експорт в MS Excel");
}

}  // namespace zvit
