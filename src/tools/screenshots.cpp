// Renders the main windows to PNG files for the documentation:
//   QT_QPA_PLATFORM=offscreen zvit1df-screenshots OUTPUT_FOLDER SHIPPED_DATA_FOLDER
#include "app/MainWindow.h"
#include "app/SettingsDialog.h"
#include "common/ScriptedPrompter.h"
#include "documents/ListWindow.h"
#include "store/DbfCursor.h"

#include <QApplication>
#include <QDir>
#include <QMenu>
#include <QMenuBar>
#include <QTemporaryDir>

#include <cstdio>

namespace {

bool save(QWidget& widget, const QString& file)
{
    widget.show();
    QApplication::processEvents();
    const bool ok = widget.grab().save(file);
    std::printf("%s %s\n", ok ? "wrote" : "FAILED", qPrintable(file));
    return ok;
}

}  // namespace

int main(int argc, char** argv)
{
    using namespace zvit;
    QApplication app(argc, argv);
    if (argc != 3) {
        std::fprintf(stderr, "usage: zvit1df-screenshots OUTPUT_FOLDER SHIPPED_DATA_FOLDER\n");
        return 2;
    }
    const QString out = QString::fromLocal8Bit(argv[1]);
    QDir().mkpath(out);
    QTemporaryDir temp;
    const fs::path home = fs::path(temp.path().toStdString()) / "prog";
    if (auto s = ProgramFolder::layOut(argv[2], home); !s) {
        std::fprintf(stderr, "%s\n", s.error().message.c_str());
        return 1;
    }
    SystemClock clock;
    ScriptedPrompter prompter;
    bool ok = true;

    MainWindow window(ProgramFolder(home), clock, &prompter);
    window.setMinimumSize(1000, 640);
    window.setDocumentOpen(1, 4, 2011, "01.12.2011");
    ok &= save(window, out + "/main-window.png");

    SettingsDialog tools(window.settings(), prompter);
    ok &= save(tools, out + "/settings-dialog.png");

    // The income-sign reference book as a chooser shows it.
    ListWindow list(prompter, &window);
    list.setWindowTitle(QStringLiteral("Ознаки доходу"));
    if (auto s = list.openOwnDataSet(window.database(), window.folder().dataFolder(), "HBDohod.dbf"); !s) {
        std::fprintf(stderr, "%s\n", s.error().message.c_str());
        return 1;
    }
    list.bindDataSet(&list.ownDataSet());
    list.addColumn(QStringLiteral("Код"), "NUM", 50);
    list.addColumn(QStringLiteral("Найменування"), "NAME", 470);
    ok &= save(list, out + "/list-window.png");
    return ok ? 0 : 1;
}
