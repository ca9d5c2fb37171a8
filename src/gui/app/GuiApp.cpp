#include "app/GuiApp.h"

#include "app/MainWindow.h"
#include "app/ProgramLocale.h"
#include "app/QtPrompter.h"
#include "app/ZvitApplication.h"
#include "common/FileOps.h"
#include "store/ProgramFolder.h"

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
    const QCommandLineOption homeOption(QStringLiteral("home"), QStringLiteral("Program folder to work on."),
                                        QStringLiteral("DIR"));
    parser.addOption(homeOption);
    parser.process(app);
    std::optional<fs::path> home;
    if (parser.isSet(homeOption))
        home = fs::path(parser.value(homeOption).toStdString());

    ProgramFolder folder(ProgramFolder::resolve(home, std::getenv("ZVIT1DF_HOME"), ProgramFolder::executableFolder()));
    if (auto s = folder.check(); !s) {
        QtPrompter(nullptr).inform(Message::error(s.error().message));
        return 1;
    }
    SystemClock clock;
    try {
        MainWindow window(std::move(folder), clock);
        window.showMaximized();
        if (auto s = window.startUp(); !s) {
            window.prompter().inform(Message::error(s.error().message));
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
