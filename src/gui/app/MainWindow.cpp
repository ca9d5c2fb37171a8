// The main window: its construction, its tables, the document panel and status bar, and
// the marks of the open document with the command state that follows them.
#include "app/MainWindow.h"
#include "editing/GridSearch.h"

#include "app/ProgramVersion.h"
#include "app/QtPrompter.h"
#include "app/QuitDialog.h"
#include "app/SettingKeys.h"
#include "documents/HeaderPanels.h"
#include "editing/RowsFooter.h"
#include "editing/RowsGrid.h"
#include "widgets/CommandIcons.h"

#include <QAction>
#include <QLabel>
#include <QMenu>
#include <QPrinter>
#include <QPushButton>
#include <QStatusBar>
#include <QTimer>
#include <QToolBar>
#include <QVBoxLayout>

#include <utility>

namespace zvit {

namespace {

// The product name at the start of the window title.
const char* const kProductTitle = "Звіт";

// kProgramVersion is converted by its own size, with no need for a closing zero.
QString programVersion() { return QString::fromUtf8(kProgramVersion.data(), static_cast<int>(kProgramVersion.size())); }

// The right-hand status panel shows this text, and it also sets that panel's minimum width.
QString vendorLine() { return QStringLiteral("Звіт 1ДФ, версія %1").arg(programVersion()); }

}  // namespace

// m_ownPrompter exists only when no prompter is passed, and m_prompter points at whichever is
// used. The session is built from the database, data folder, settings and *m_prompter, so it
// relies on those members being initialised first, which follows the order in which they are
// declared.
MainWindow::MainWindow(ProgramFolder folder, const Clock& clock, Prompter* prompter, QWidget* parent)
    : BaseWindow(parent), m_folder(std::move(folder)), m_clock(clock),
      m_ownPrompter(prompter ? nullptr : std::make_unique<QtPrompter>(this)),
      m_prompter(prompter ? prompter : m_ownPrompter.get()), m_database(clock), m_settings(m_folder.settingsFile()),
      m_session(m_database, m_folder.dataFolder(), m_settings, clock, *m_prompter,
                DocumentSession::Editing::Interactive, RowsGrid::systemDecimalSeparator()),
      m_recent(RecentFolders::userFile())
{
    setObjectName("TVoktF_DocumentForm");
    setWindowTitle(QStringLiteral("%1 1ДФ %2").arg(QString::fromUtf8(kProductTitle), programVersion()));
    setMinimumSize(412, 280);
    setWindowIcon(CommandIcons::program());

    // The map is stored in a member before MainCommands is built, because MainCommands keeps only
    // a reference to it.
    m_handlers = makeHandlers();
    m_commands = new MainCommands(this, m_handlers);
    // No system menu here: "Поверх інших" sits in the window's own "Сервіс" menu.
    addTopmostAction(m_commands->menu("N23"));

    // The close bar stands after the programs bar while a document is open.
    m_closeBar = new QToolBar(QStringLiteral("Panel_Close"), this);
    m_closeBar->setObjectName("Panel_Close");
    m_closeBar->setMovable(false);
    auto* closeButton = new QPushButton(QStringLiteral("Закрити"), m_closeBar);
    closeButton->setObjectName("Button1");
    closeButton->setToolTip(QStringLiteral("Закрити поточний документ"));
    connect(closeButton, &QPushButton::clicked, this, &MainWindow::closeDocument);
    m_closeBar->addWidget(closeButton);
    addToolBar(Qt::TopToolBarArea, m_closeBar);

    buildDocumentPanel();
    buildStatusBar();

    // The tool button's tick starts from the session's saved auto-recalculation state.
    m_commands->action("ToolButton15")->setChecked(m_session.reactions().autoCalc());
    m_commands->setExtendedFunctions(m_settings.readBool(keys::ExtFunc, false));

    // With no document open, the document commands start disabled and the document panel and close
    // bar hidden.
    updateCommandState();
    showDocumentPanels(false);

    // A table that cannot be opened is start-up's to report, once, before the program ends.
    m_startError = m_session.openRegistry();
    if (m_startError)
        m_startError = openTable(m_persons, "PhysPersons.dbf");
    loadPersonNames();

    // The session reports row count changes and mark changes through these listeners.
    m_session.setListeners({[this] { showRowCount(); }, [this] { updateCommandState(); }});
    m_session.setSuspender([this](bool suspend) { suspendRowReactions(suspend); });
    connect(m_header, &HeaderPanels::changed, this, &MainWindow::markModified);
    connect(m_header, &HeaderPanels::reportTypeChanged, this, &MainWindow::changeReportType);
    connectRowsTools();
    suspendRowReactions(true);
    suspendRowReactions(false);

    askQuit = [this] { return QuitDialog::ask(this); };
    // Listed once now and refilled each time "Установа" opens.
    fillRecentFolders();
    connect(m_commands->menu("NOrg"), &QMenu::aboutToShow, this, &MainWindow::fillRecentFolders);
}

MainWindow::~MainWindow()
{
    // The document's widgets and the search refer to this window's data sets and row
    // reactions: they go first, while those still live (Qt would delete them only after
    // the members, and hiding them on the way calls back into the grid).
    delete m_rowsSearch;
    m_rowsSearch = nullptr;
    delete std::exchange(m_documentPanel, nullptr);
    m_header = nullptr;
    m_grid = nullptr;
    // Closed after the widgets are gone, since they no longer use it.
    m_persons.close();
}

Status MainWindow::openTable(DbfCursor& cursor, const char* fileName)
{
    // An open cursor is kept and counts as success, so repeated calls do not reopen the table.
    if (cursor.active())
        return {};
    auto opened = DbfCursor::open(m_database, m_folder.dataFolder(), fileName);
    if (!opened)
        return opened.error();
    cursor = std::move(*opened);
    return {};
}

bool MainWindow::openTables()
{
    bool all = true;
    // All three opens run before any is reported, and each failure gets its own message; the
    // result is false when any of them failed.
    const Status opened[] = {m_session.openRegistry(), m_session.openOrganisation(),
                             openTable(m_persons, "PhysPersons.dbf")};
    for (const Status& s : opened) {
        if (!s) {
            m_prompter->inform(Message::error(s.error().message));
            all = false;
        }
    }
    return all;
}

void MainWindow::buildDocumentPanel()
{
    auto* central = new QWidget(this);
    central->setObjectName("ClientArea");
    central->setAutoFillBackground(true);
    QPalette grey = central->palette();
    // The area around the document panel takes the disabled text colour, so it shows grey while
    // the panel is hidden; the panel itself keeps the window's palette.
    grey.setColor(QPalette::Window, palette().color(QPalette::Disabled, QPalette::Text));
    central->setPalette(grey);
    auto* layout = new QVBoxLayout(central);
    layout->setContentsMargins(0, 0, 0, 0);

    m_documentPanel = new QWidget(central);
    m_documentPanel->setObjectName("Panel2");
    m_documentPanel->setAutoFillBackground(true);
    m_documentPanel->setPalette(palette());
    auto* docLayout = new QVBoxLayout(m_documentPanel);
    docLayout->setContentsMargins(2, 2, 2, 2);
    m_header = new HeaderPanels(m_clock, RowsGrid::systemDecimalSeparator(), m_documentPanel);
    m_grid = new RowsGrid(m_session.reactions(), *m_prompter, m_documentPanel);
    // Top to bottom: header's upper strip, rows grid (the only part that stretches), grid footer,
    // header's lower strip.
    docLayout->addWidget(m_header->upperStrip());
    docLayout->addWidget(m_grid, 1);
    docLayout->addWidget(m_grid->footer());
    docLayout->addWidget(m_header->lowerStrip());
    layout->addWidget(m_documentPanel);
    setCentralWidget(central);
}

void MainWindow::buildStatusBar()
{
    QStatusBar* bar = statusBar();
    bar->setObjectName("StatusBar1");
    // Room for what each panel shows; a longer text widens its panel.
    const QString widest[4] = {QStringLiteral("Підприємство: ") + QString(20, QChar(0x043E)),
                               QStringLiteral("Квартал: 4"), QStringLiteral("Рік: 2088"),
                               vendorLine()};
    for (int i = 0; i < 4; ++i) {
        auto* panel = new QLabel(bar);
        panel->setObjectName(QStringLiteral("StatusPanel%1").arg(i));
        panel->setFrameShape(QFrame::StyledPanel);
        panel->setFrameShadow(QFrame::Sunken);
        panel->setMargin(2);
        // Minimum width is the sample text's width plus the frame on both sides plus 8 pixels of
        // room.
        panel->setMinimumWidth(panel->fontMetrics().horizontalAdvance(widest[i]) + 2 * panel->frameWidth() + 8);
        // Panel 3 is permanent, kept at the right, and shows the vendor line from the start;
        // panels 0 to 2 stay empty until setStatusPanels.
        if (i == 3) {
            panel->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
            panel->setText(vendorLine());
            bar->addPermanentWidget(panel);
        } else {
            bar->addWidget(panel);
        }
        m_statusPanels[i] = panel;
    }
    // Which program folder, and so which organisation's data, the window works on.
    m_folderPanel = new QLabel(bar);
    m_folderPanel->setObjectName("FolderPanel");
    m_folderPanel->setFrameShape(QFrame::StyledPanel);
    m_folderPanel->setFrameShadow(QFrame::Sunken);
    m_folderPanel->setMargin(2);
    m_folderPanel->setTextInteractionFlags(Qt::TextSelectableByMouse);
    bar->addWidget(m_folderPanel, 1);
    setFolderDescription(QString::fromStdString(m_folder.root().string()));
}

void MainWindow::setFolderDescription(const QString& description)
{
    // The label always shows the root path; the description passed in appears only in the tool
    // tip.
    m_folderPanel->setText(QStringLiteral("Папка програми: ") + QString::fromStdString(m_folder.root().string()));
    m_folderPanel->setToolTip(QStringLiteral("Папка програми: ") + description);
}

void MainWindow::showDocumentPanels(bool shown)
{
    m_documentPanel->setVisible(shown);
    m_closeBar->setVisible(shown);
}

void MainWindow::setStatusPanels(const std::string& organisation, int quarter, int year)
{
    m_statusPanels[0]->setText(QStringLiteral("Підприємство: ") + QString::fromStdString(organisation));
    m_statusPanels[1]->setText(QStringLiteral("Квартал: %1").arg(quarter));
    m_statusPanels[2]->setText(QStringLiteral("Рік: %1").arg(year));
}

void MainWindow::updateCommandState()
{
    m_commands->updateCommandState(m_session.isOpen(), m_session.marks().modified);
    // The look-up is disabled when no document is open; while one is open it follows the grid's
    // current column.
    if (!m_session.isOpen())
        m_commands->setLookUpEnabled(false);
}

void MainWindow::markModified()
{
    m_session.markModified();
}

void MainWindow::setDocumentOpen(int docId, int quarter, int year, const std::string& periodDate)
{
    m_session.setOpenMarks(docId, quarter, year, periodDate);
    showDocumentPanels(true);
}

void MainWindow::setModified(bool modified)
{
    m_session.setModified(modified);
}

void MainWindow::showEvent(QShowEvent* event)
{
    BaseWindow::showEvent(event);
    // The maximising waits for the event loop, so it runs after this show has finished; the check
    // keeps a window that is already maximised from being maximised again.
    if (!isMaximized())
        QTimer::singleShot(0, this, [this] { showMaximized(); });
}

}  // namespace zvit
