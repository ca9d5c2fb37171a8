// Renders the windows to PNG files for the documentation:
//   zvit1df-screenshots OUTPUT_FOLDER SHIPPED_DATA_FOLDER PROGRAM_FOLDER
// PROGRAM_FOLDER is a program folder the command line has filled (screenshot-folder.sh):
// its document 1 is drawn open in the main window, its document and persons registries, and
// the rows' bulk entry and selection conditions dialogs.
// The windows are drawn on an offscreen screen of 1366 by 768 pixels, a common laptop's.
#include "app/MainWindow.h"
#include "app/ProgramLocale.h"
#include "app/SettingsDialog.h"
#include "common/ScriptedPrompter.h"
#include "documents/DocumentRegistry.h"
#include "documents/DocumentRegistryWindow.h"
#include "documents/ListWindow.h"
#include "editing/RowConditionsDialog.h"
#include "editing/RowFillDialog.h"
#include "org/PersonsRegistryWindow.h"
#include "store/DbfCursor.h"

#include <QApplication>
#include <QDir>
#include <QTemporaryDir>

#include <cstdio>
#include <filesystem>
#include <fstream>

namespace {

bool save(QWidget& widget, const QString& file)
{
    widget.show();
    QApplication::processEvents();
    const bool ok = widget.grab().save(file);
    std::printf("%s %s\n", ok ? "wrote" : "FAILED", qPrintable(file));
    return ok;
}

// The offscreen platform's screen, set before the application starts.
void useLaptopScreen(const QString& folder)
{
    const std::filesystem::path config = std::filesystem::path(folder.toStdString()) / "screen.json";
    std::ofstream(config) << R"({"screens": [{"name": "laptop", "x": 0, "y": 0, "width": 1366, "height": 768,)"
                          << R"( "logicalDpi": 96, "logicalBaseDpi": 96, "dpr": 1}]})";
    qputenv("QT_QPA_PLATFORM", QByteArray("offscreen:configfile=") + QByteArray::fromStdString(config.string()));
}

bool fail(const std::string& message)
{
    std::fprintf(stderr, "%s\n", message.c_str());
    return false;
}

// A list window over the income-sign reference book, as a chooser shows it.
bool saveReferenceBook(zvit::MainWindow& window, zvit::Prompter& prompter, const QString& file)
{
    zvit::ListWindow list(prompter, &window);
    list.setWindowTitle(QStringLiteral("Ознаки доходу"));
    if (auto s = list.openOwnDataSet(window.database(), window.folder().dataFolder(), "HBDohod.dbf"); !s)
        return fail(s.error().message);
    list.bindDataSet(&list.ownDataSet());
    list.addColumn(QStringLiteral("Код"), "NUM");
    list.addColumn(QStringLiteral("Найменування"), "NAME");
    return save(list, file);
}

}  // namespace

int main(int argc, char** argv)
{
    using namespace zvit;
    if (argc != 4) {
        std::fprintf(stderr, "usage: zvit1df-screenshots OUTPUT_FOLDER SHIPPED_DATA_FOLDER PROGRAM_FOLDER\n");
        return 2;
    }
    const QTemporaryDir scratch;
    useLaptopScreen(scratch.path());
    QApplication app(argc, argv);
    ProgramLocale::install(app);
    const QString out = QString::fromLocal8Bit(argv[1]);
    QDir().mkpath(out);
    SystemClock clock;
    ScriptedPrompter prompter;
    bool ok = true;

    // The filled folder: the document open in the main window, then the registries.
    {
        MainWindow window(ProgramFolder(argv[3]), clock, &prompter);
        window.show();
        QApplication::processEvents();
        ok &= window.openDocument(1) || fail("document 1 did not open");
        ok &= save(window, out + "/document-window.png");

        DocumentRegistry documents(window.database(), window.rowsFiles(), window.settings(), clock, prompter);
        ListWindow registryList(prompter, &window);
        DocumentRegistryWindow registry(registryList, {window.database(), documents, prompter, clock, window.registry(),
                                                       window.organisation(), window.persons(), &window.rows()});
        ok &= save(registryList, out + "/document-registry.png");
        registryList.hide();

        ListWindow personsList(prompter, &window);
        PersonsRegistryWindow::configure(personsList, window.persons(), prompter);
        ok &= save(personsList, out + "/persons-registry.png");
        personsList.hide();

        // The bulk entry and the selection conditions as the rows' commands open them.
        const auto noChoice = [](RowReactions::LookUp) { return std::optional<QString>(); };
        const QDate today = QDate::currentDate();
        RowFillDialog fill(noChoice, prompter, QLatin1Char(','), today, &window);
        ok &= save(fill, out + "/fill-dialog.png");
        fill.hide();
        RowConditionsDialog conditions(noChoice, prompter, today, &window);
        ok &= save(conditions, out + "/conditions-dialog.png");
        conditions.hide();
        window.saveDocument(false, true);
    }

    // A fresh folder from the shipped data: the settings and a reference book as a chooser shows it.
    const fs::path home = fs::path(scratch.path().toStdString()) / "prog";
    if (auto s = ProgramFolder::layOut(argv[2], home); !s) {
        fail(s.error().message);
        return 1;
    }
    MainWindow window(ProgramFolder(home), clock, &prompter);
    SettingsDialog tools(window.settings(), prompter);
    ok &= save(tools, out + "/settings-dialog.png");
    ok &= saveReferenceBook(window, prompter, out + "/list-window.png");
    return ok ? 0 : 1;
}
