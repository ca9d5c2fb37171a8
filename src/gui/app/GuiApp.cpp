/*
 * Starts the graphical program. It creates the application and installs its locale, reads the
 * --home option, then picks, prepares and checks the program folder before opening the program
 * windows and running the event loop. Each failure on the way is shown as an error message and
 * ends the program with exit code 1; the event loop's own result is returned otherwise.
 */
#include "app/GuiApp.h"

#include "app/MainWindow.h"
#include "app/ProgramLocale.h"
#include "app/ProgramWindows.h"
#include "app/QtPrompter.h"
#include "app/ZvitApplication.h"
#include "common/FileOps.h"
#include "store/ProgramFolder.h"
#include "store/ProgramFolderChoice.h"

#include <QCommandLineParser>

#include <cstdlib>
#include <optional>

namespace zvit {

int runGui(int argc, char** argv)
{
    ZvitApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("zvit1df"));
    ProgramLocale::install(app);

    QCommandLineParser parser;
    parser.addHelpOption();
    const QCommandLineOption homeOption(QStringLiteral("home"), QStringLiteral("Папка програми, з якою працювати (також змінна ZVIT1DF_HOME)."),
                                        QStringLiteral("DIR"));
    parser.addOption(homeOption);
    parser.process(app);
    // Left empty without --home, for fromProcess to decide the folder from the process alone.
    std::optional<fs::path> home;
    if (parser.isSet(homeOption))
        home = fs::path(parser.value(homeOption).toStdString());

    // The folder is checked only after prepare, so a folder just laid out is checked too.
    const ProgramFolderChoice choice = ProgramFolderChoice::choose(ProgramFolderChoice::fromProcess(home));
    // The user's data folder of an installed program is laid out on first start.
    if (auto s = choice.prepare(ProgramFolder::shippedDataBeside(ProgramFolder::executableFolder())); !s) {
        QtPrompter(nullptr).inform(Message::error(s.error().message));
        return 1;
    }
    if (auto s = ProgramFolder(choice.root()).check(); !s) {
        QtPrompter(nullptr).inform(Message::error(s.error().message));
        return 1;
    }
    SystemClock clock;
    try {
        // windows lives inside the try block, so it stays alive until exec returns; an exception
        // from opening it or from the event loop reaches the catch below.
        ProgramWindows windows(clock);
        if (auto s = windows.open(choice.root(), QString::fromStdString(choice.description())); !s) {
            QtPrompter(windows.window()).inform(Message::error(s.error().message));
            return 1;
        }
        return app.exec();
    } catch (const std::exception& e) {
        // An error while starting ends the program, after saying what it was.
        QtPrompter(nullptr).inform(Message::error(systemErrorText(e)));
        return 1;
    }
}

}  // namespace zvit
