#include "app/GuiApp.h"

#include "app/MainWindow.h"
#include "app/QtPrompter.h"
#include "store/ProgramFolder.h"

#include <QApplication>
#include <QCommandLineParser>

#include <cstdlib>
#include <optional>

namespace zvit {

int runGui(int argc, char** argv)
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("zvit1df"));
    QApplication::setApplicationDisplayName(QStringLiteral("Звіт 1ДФ"));

    QCommandLineParser parser;
    parser.addHelpOption();
    const QCommandLineOption homeOption(QStringLiteral("home"), QStringLiteral("Program folder to work on."),
                                        QStringLiteral("DIR"));
    parser.addOption(homeOption);
    parser.process(app);
    std::optional<fs::path> home;
    if (parser.isSet(homeOption))
        home = fs::path(parser.value(homeOption).toStdString());

    const ProgramFolder folder(
        ProgramFolder::resolve(home, std::getenv("ZVIT1DF_HOME"), ProgramFolder::executableFolder()));
    if (auto s = folder.check(); !s) {
        QtPrompter(nullptr).inform(Message::error(s.error().message));
        return 1;
    }
    MainWindow window(folder);
    window.show();
    return app.exec();
}

}  // namespace zvit
