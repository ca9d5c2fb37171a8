// Renders the windows to PNG files for the documentation:
//   zvit1df-screenshots OUTPUT_FOLDER SHIPPED_DATA_FOLDER PROGRAM_FOLDER
// PROGRAM_FOLDER is a program folder the command line has filled (screenshot-folder.sh):
// its document 1 is drawn open in the main window, its document and persons registries, the
// rows' bulk entry and selection conditions dialogs, the organisation card, the document
// check's list, a file dialog on the data folder, the printed form's designer, and the
// "Установа" menu with the recent organisations (two more folders laid out beside it).
// The windows are drawn on an offscreen screen of 1366 by 768 pixels, a common laptop's.
#include "app/MainWindow.h"
#include "app/RecentFolders.h"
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
#include "widgets/FileDialogs.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileDialog>
#include <QMenu>
#include <QMenuBar>
#include <QPainter>
#include <QTemporaryDir>
#include <QTimer>

#include <cstdio>
#include <functional>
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

// Lets the event loop run for a while: a file dialog reads its folder in the background.
void settle(int milliseconds)
{
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < milliseconds)
        QApplication::processEvents(QEventLoop::AllEvents, 20);
}

// Runs a command of the main window and saves the modal window it opens, which is then
// closed as cancelled (without its own questions).
bool saveModal(const std::function<void()>& command, const char* className, const QString& file)
{
    bool saved = false;
    bool seen = false;
    auto* timer = new QTimer;
    int tries = 0;
    QObject::connect(timer, &QTimer::timeout, timer, [&, timer] {
        QWidget* modal = QApplication::activeModalWidget();
        if (modal == nullptr || !modal->inherits(className)) {
            if (++tries > 300) {
                timer->stop();
                if (modal != nullptr)
                    QMetaObject::invokeMethod(modal, "done", Q_ARG(int, 0));
            }
            return;
        }
        timer->stop();
        seen = true;
        settle(200);
        saved = save(*modal, file);
        QMetaObject::invokeMethod(modal, "done", Q_ARG(int, 0));
    });
    timer->start(20);
    command();
    delete timer;
    if (!seen)
        std::fprintf(stderr, "no %s came for %s\n", className, qPrintable(file));
    return saved;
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

// A program folder of another organisation, laid out beside the filled one.
bool otherOrganisation(const std::filesystem::path& shipped, const std::filesystem::path& home, const char* edrpou,
                       const char* name)
{
    using namespace zvit;
    if (auto s = ProgramFolder::layOut(shipped, home); !s)
        return fail(s.error().message);
    SystemClock clock;
    Database db(clock);
    auto org = DbfCursor::open(db, ProgramFolder(home).dataFolder(), "Org.dbf");
    if (!org)
        return fail(org.error().message);
    org->append();
    org->setText("EDRPOU", edrpou);
    org->setText("SHORTNAME", name);
    if (auto s = org->post(); !s)
        return fail(s.error().message);
    return true;
}

// The main window with its "Установа" menu open: the menu, a window of its own, drawn over
// the window where it stands, and the upper left part of both kept.
bool saveOrganisationMenu(zvit::MainWindow& window, const QString& file)
{
    QMenu* menu = window.commands().menu(QStringLiteral("NOrg"));
    QMenuBar* bar = window.menuBar();
    const QRect item = bar->actionGeometry(menu->menuAction());
    menu->popup(bar->mapToGlobal(item.bottomLeft()));
    QApplication::processEvents();
    menu->setActiveAction(window.commands().action("OtherOrganisation"));
    QApplication::processEvents();
    QImage picture = window.grab().toImage();
    {
        QPainter painter(&picture);
        painter.drawPixmap(window.mapFromGlobal(menu->pos()), menu->grab());
    }
    const QPoint menuEnd = window.mapFromGlobal(menu->pos()) + QPoint(menu->width(), menu->height());
    const QRect kept(0, 0, std::min(picture.width(), std::max(menuEnd.x() + 240, 640)),
                     std::min(picture.height(), menuEnd.y() + 60));
    menu->hide();
    const bool ok = picture.copy(kept).save(file);
    std::printf("%s %s\n", ok ? "wrote" : "FAILED", qPrintable(file));
    return ok;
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
    // The recent organisations of the pictures, none of the user's own.
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(scratch.path() + "/config"));
    const fs::path shipped = argv[2];
    const fs::path others = fs::path(scratch.path().toStdString()) / "bureau";
    ok &= otherOrganisation(shipped, others / "zorya", "36925814", "ПП \"Зоря-Сервіс\"");
    ok &= otherOrganisation(shipped, others / "dnipro", "24681357", "ТОВ \"Дніпро Логістик\"");
    RecentFolders recent(RecentFolders::userFile());
    for (const fs::path& folder : {others / "dnipro", others / "zorya", fs::absolute(argv[3])})
        ok &= recent.remember(folder).ok() || fail("cannot write the recent folders");

    // The filled folder: the document open in the main window, then the registries.
    {
        MainWindow window(ProgramFolder(argv[3]), clock, &prompter);
        window.show();
        QApplication::processEvents();
        ok &= window.openDocument(1) || fail("document 1 did not open");
        ok &= save(window, out + "/document-window.png");
        ok &= saveOrganisationMenu(window, out + "/organisation-menu.png");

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

        // The organisation card, the document check's list and the printed form's designer,
        // each as its command opens it.
        ok &= saveModal([&window] { window.showOrganisationCard(); }, "zvit::OrganisationCardDialog",
                        out + "/organisation-card.png");
        ok &= saveModal([&window] { window.checkDocument(); }, "zvit::CheckResultsWindow", out + "/check-results.png");
        window.askSubmissionDate = [](const Date& initial) { return SubmissionDateAnswer{initial, false}; };
        ok &= saveModal([&window] { window.editFormTemplate(); }, "zvit::LayoutDesigner", out + "/layout-designer.png");

        // A file dialog on the data folder, its files listed in detail.
        QFileDialog* files = FileDialogs::make(&window, QStringLiteral("Відкриття файлу"),
                                               QString::fromStdString(window.folder().dataFolder().string()));
        files->setFileMode(QFileDialog::ExistingFile);
        files->setViewMode(QFileDialog::Detail);
        files->show();
        settle(700);
        ok &= save(*files, out + "/file-dialog.png");
        delete files;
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
