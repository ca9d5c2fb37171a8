/*
 * Builds the main window and handles its commands. The constructor creates the close tool bar, the
 * document panel and the status bar, applies the auto-calculation and extended-function settings,
 * opens the card and persons tables, and connects row and header reactions back to the window.
 * MainCommands receives a map from handler names to callables, and commands that are not
 * implemented yet report themselves through commandRun and a message. DocumentMarks in m_marks is
 * the shared state: whether a document is open, whether it is modified, and whether a close was
 * refused; UpdateCommandState passes it on to the commands. SaveDocument is the one path for
 * saving and closing a document, and its true result means the caller must stop.
 */
#include "app/TVoktF_DocumentForm.h"

#include "app/QtPrompter.h"
#include "app/SettingKeys.h"
#include "app/StartupChoice.h"
#include "app/TQuitFrm.h"
#include "app/TSplash_Form.h"
#include "app/TToolsFrm.h"
#include "documents/DocumentRegistry.h"
#include "documents/DocumentRegistryWindow.h"
#include "documents/DocumentSave.h"
#include "documents/TDocVersions.h"
#include "documents/HeaderPanels.h"
#include "editing/RowsFooter.h"
#include "editing/RowsGrid.h"
#include "documents/THBForm.h"
#include "org/PersonsRegistryWindow.h"
#include "org/TOrgFrm.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QDesktopServices>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QStandardPaths>
#include <QStatusBar>
#include <QTableView>
#include <QTimer>
#include <QToolBar>
#include <QUrl>
#include <QVBoxLayout>

namespace zvit {

namespace {

const char* const kProductTitle = "Звіт";
const char* const kVersion = "2.08.000";
const char* const kVendorLine = "Звіт 1ДФ, версія 2.08.000";

}  // namespace

// Members are initialised in declaration order, and the initialisers depend on it. m_ownPrompter
// is created only when no prompter is passed, and m_prompter then points at it. m_files uses
// m_settings and *m_prompter, which are built before it, and m_rows uses DocDS and m_names.
TVoktF_DocumentForm::TVoktF_DocumentForm(ProgramFolder folder, const Clock& clock, Prompter* prompter,
                                         QWidget* parent)
    : TBaseFrm(parent),
      m_folder(std::move(folder)),
      m_clock(clock),
      m_ownPrompter(prompter ? nullptr : std::make_unique<QtPrompter>(this)),
      m_prompter(prompter ? prompter : m_ownPrompter.get()),
      m_database(clock),
      m_settings(m_folder.settingsFile()),
      m_files(m_folder.dataFolder(), m_settings, clock, *m_prompter),
      m_rows(std::make_unique<RowReactions>(DocDS, m_names))
{
    setObjectName("TVoktF_DocumentForm");
    setWindowTitle(QStringLiteral("%1 1ДФ %2").arg(QString::fromUtf8(kProductTitle), QString::fromUtf8(kVersion)));
    setMinimumSize(412, 280);
    setWindowIcon(QIcon::fromTheme("x-office-spreadsheet"));

    // The handler map is built before MainCommands because MainCommands is given the map when it
    // is constructed.
    m_handlers = makeHandlers();
    m_commands = new MainCommands(this, m_handlers);
    // No system menu here: "Поверх інших" sits in the window's own "Сервіс" menu.
    addTopmostAction(m_commands->menu("N23"));

    // Panel_Close stands after Panel_Programs while a document is open.
    m_panelClose = new QToolBar(QStringLiteral("Panel_Close"), this);
    m_panelClose->setObjectName("Panel_Close");
    m_panelClose->setMovable(false);
    auto* closeButton = new QPushButton(QStringLiteral("Закрити"), m_panelClose);
    closeButton->setObjectName("Button1");
    closeButton->setToolTip(QStringLiteral("Закрити поточний документ"));
    connect(closeButton, &QPushButton::clicked, this, &TVoktF_DocumentForm::Action_CloseExecute);
    m_panelClose->addWidget(closeButton);
    addToolBar(Qt::TopToolBarArea, m_panelClose);

    buildDocumentPanel();
    buildStatusBar();

    // Auto-calculation defaults to on, and the same value goes both to the row reactions and to
    // the check of ToolButton15, so the button matches the behaviour.
    const bool autoCalc = m_settings.readBool(keys::AutoCalc, true);
    m_rows->setAutoCalc(autoCalc);
    m_commands->action("ToolButton15")->setChecked(autoCalc);
    m_commands->setExtendedFunctions(m_settings.readBool(keys::ExtFunc, false));

    // Empty marks mean no document is open, so the commands get that state and the document panels
    // start hidden.
    m_marks = DocumentMarks{};
    UpdateCommandState();
    showDocumentPanels(false);

    // A table that fails to open is reported but does not stop construction; LoadPersNames then
    // does nothing when PersDS is inactive.
    if (auto s = openTable(CardDS, "Card.dbf"); !s)
        m_prompter->inform(Message::error(s.error().message));
    if (auto s = openTable(PersDS, "PhysPersons.dbf"); !s)
        m_prompter->inform(Message::error(s.error().message));
    LoadPersNames();

    // Row reactions call back into the window: a change in the row count refreshes the count in
    // the header, and an edit marks the document modified.
    m_rows->setCallbacks({[this] { ShowRowCount(); }, [this] { Edit11Change(); }});
    m_rows->setBenefitPairs([this] { return benefitPairs(); });
    connect(m_header, &HeaderPanels::changed, this, &TVoktF_DocumentForm::Edit11Change);
    connect(m_header, &HeaderPanels::reportTypeChanged, this, &TVoktF_DocumentForm::RadioGroup1Click);
    // A suspend followed at once by a resume takes the grid and the header through one full cycle
    // and leaves both unsuspended.
    SuspendRowReactions(true);
    SuspendRowReactions(false);

    // The default quit question is the TQuitFrm dialog; closeEvent calls whatever is stored here.
    askQuit = [this] { return TQuitFrm::ask(this); };
}

// The four tables are closed explicitly, starting with the document rows.
TVoktF_DocumentForm::~TVoktF_DocumentForm()
{
    DocDS.close();
    PersDS.close();
    CardDS.close();
    OrgDS.close();
}

// A cursor that is already active is left as it is and counts as success, so commands can call
// this before every use. On failure the cursor is not changed and the error is returned.
Status TVoktF_DocumentForm::openTable(DbfCursor& cursor, const char* fileName)
{
    // Nothing is reopened here, so a table keeps its current position.
    if (cursor.active())
        return {};
    auto opened = DbfCursor::open(m_database, m_folder.dataFolder(), fileName);
    if (!opened)
        return opened.error();
    cursor = std::move(*opened);
    return {};
}

MainCommands::Handlers TVoktF_DocumentForm::makeHandlers()
{
    MainCommands::Handlers h;
    // Turns a member-function pointer into a callable with no arguments that captures the window,
    // which is the form MainCommands stores.
    auto own = [this](void (TVoktF_DocumentForm::*method)()) { return [this, method] { (this->*method)(); }; };
    h["Action_ShowReportsExecute"] = own(&TVoktF_DocumentForm::Action_ShowReportsExecute);
    h["Action_ShowOrgExecute"] = own(&TVoktF_DocumentForm::Action_ShowOrgExecute);
    h["Action_ShowPersonsExecute"] = own(&TVoktF_DocumentForm::Action_ShowPersonsExecute);
    h["Action_CloseExecute"] = own(&TVoktF_DocumentForm::Action_CloseExecute);
    h["Action_SaveExecute"] = own(&TVoktF_DocumentForm::Action_SaveExecute);
    h["Action_CalcExecute"] = own(&TVoktF_DocumentForm::Action_CalcExecute);
    h["Action_DocHlpExecute"] = own(&TVoktF_DocumentForm::Action_DocHlpExecute);
    h["Action_DocFormHlpExecute"] = own(&TVoktF_DocumentForm::Action_DocFormHlpExecute);
    h["Action_AboutExecute"] = own(&TVoktF_DocumentForm::Action_AboutExecute);
    h["ToolButton161Click"] = own(&TVoktF_DocumentForm::ToolButton161Click);
    h["N411Click"] = own(&TVoktF_DocumentForm::N411Click);
    h["MenuEditClick"] = own(&TVoktF_DocumentForm::MenuEditClick);
    h["ToolButton15Click"] = own(&TVoktF_DocumentForm::ToolButton15Click);
    h["Action_RecalcExecute"] = own(&TVoktF_DocumentForm::Action_RecalcExecute);
    h["ToolButton19Click"] = own(&TVoktF_DocumentForm::ToolButton19Click);
    h["Action_Exp1DFExecute"] = own(&TVoktF_DocumentForm::Action_Exp1DFExecute);
    h["Action_Imp1DFExecute"] = own(&TVoktF_DocumentForm::Action_Imp1DFExecute);

    // Commands that later work brings: each says what it will be.
    const std::pair<const char*, const char*> later[] = {
        {"ToolButton21Click", "Перевірка документа"},
        {"N13Click", "Імпорт з версії 1.х"},
        {"ToolButton13Click", "Експорт в MS Word"},
        {"MSExcel1Click", "Експорт в MS Excel"},
        {"Action_PCKSaveExecute", "Створення пакету звітності"},
        {"ToolButton8Click", "Друк документа"},
        {"ToolButton17Click", "Попередній перегляд документа"},
        {"ToolButton16Click", "Редагування бланку"},
        {"N6Click", "Додавання рядка"},
        {"N8Click", "Внесення даних"},
        {"N3Click", "Виділення всіх записів"},
        {"N4Click", "Виділення за умовою"},
        {"N14Click", "Зняття виділення"},
        {"Button_GuideClick", "Виклик довідника"},
        {"ToolButton12Click", "Пошук"},
        {"MenuItem1Click", "Вилучення записів"},
    };
    for (const auto& [handler, title] : later) {
        const QString name = QString::fromLatin1(handler);
        const QString what = QString::fromUtf8(title);
        // Each placeholder emits its handler name before the message, so a listener sees which
        // command ran even though it does nothing else.
        h[handler] = [this, name, what] {
            emit commandRun(name);
            notYetAvailable(what);
        };
    }
    return h;
}

// Used for placeholder commands and for buttons of other windows that are not implemented yet; it
// only informs and changes no state.
void TVoktF_DocumentForm::notYetAvailable(const QString& command)
{
    m_prompter->inform(Message::information("Команда «" + command.toStdString() +
                                            "» з'явиться в наступних версіях програми."));
}

// Panel2 holds the whole open document: header panel4 at the top, the grid taking the stretch, the
// grid footer, then header panel3 at the bottom.
void TVoktF_DocumentForm::buildDocumentPanel()
{
    auto* central = new QWidget(this);
    central->setObjectName("ClientArea");
    central->setAutoFillBackground(true);
    QPalette grey = central->palette();
    // The client area is filled with the disabled text colour, so it shows as a plain grey area
    // when Panel2 is hidden with no document open.
    grey.setColor(QPalette::Window, palette().color(QPalette::Disabled, QPalette::Text));
    central->setPalette(grey);
    auto* layout = new QVBoxLayout(central);
    layout->setContentsMargins(0, 0, 0, 0);

    m_panel2 = new QWidget(central);
    m_panel2->setObjectName("Panel2");
    m_panel2->setAutoFillBackground(true);
    m_panel2->setPalette(palette());
    auto* docLayout = new QVBoxLayout(m_panel2);
    docLayout->setContentsMargins(2, 2, 2, 2);
    // The header and the grid both get the system decimal separator, so numbers look the same in
    // both.
    m_header = new HeaderPanels(m_clock, RowsGrid::systemDecimalSeparator(), m_panel2);
    m_grid = new RowsGrid(*m_rows, *m_prompter, m_panel2);
    docLayout->addWidget(m_header->panel4());
    docLayout->addWidget(m_grid, 1);
    docLayout->addWidget(m_grid->footer());
    docLayout->addWidget(m_header->panel3());
    layout->addWidget(m_panel2);
    setCentralWidget(central);
}

// Four labels are created in a fixed order because setStatusPanels fills indices 0 to 2 with
// organisation, quarter and year.
void TVoktF_DocumentForm::buildStatusBar()
{
    QStatusBar* bar = statusBar();
    bar->setObjectName("StatusBar1");
    const int widths[4] = {220, 100, 100, 300};
    for (int i = 0; i < 4; ++i) {
        auto* panel = new QLabel(bar);
        panel->setObjectName(QStringLiteral("StatusPanel%1").arg(i));
        panel->setFrameShape(QFrame::StyledPanel);
        panel->setFrameShadow(QFrame::Sunken);
        panel->setFixedWidth(widths[i]);
        // Only the last label is permanent, so it stays at the right when a temporary message
        // takes over the left of the bar.
        if (i == 3) {
            panel->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
            panel->setText(QString::fromUtf8(kVendorLine));
            bar->addPermanentWidget(panel);
        } else {
            bar->addWidget(panel);
        }
        m_statusPanels[i] = panel;
    }
}

// Panel2 and the close tool bar are always shown and hidden together.
void TVoktF_DocumentForm::showDocumentPanels(bool shown)
{
    m_panel2->setVisible(shown);
    m_panelClose->setVisible(shown);
}

// Unlike the commands, this returns an Org.dbf opening failure to the caller instead of reporting
// it itself.
Status TVoktF_DocumentForm::startUp()
{
    if (auto s = openTable(OrgDS, "Org.dbf"); !s)
        return s;
    // The choice depends on the EDRPOU of the first organisation record together with the
    // settings.
    OrgDS.first();
    switch (chooseStartup(OrgDS.text("EDRPOU"), m_settings)) {
    case StartupChoice::OrganisationCard: Action_ShowOrgExecute(); break;
    case StartupChoice::DocumentRegistry: Action_ShowReportsExecute(); break;
    case StartupChoice::Nothing: break;
    }
    return {};
}

void TVoktF_DocumentForm::UpdateCommandState()
{
    m_commands->updateCommandState(m_marks.open(), m_marks.modified);
}

void TVoktF_DocumentForm::ShowRowCount()
{
    if (DocDS.active())
        m_header->setRowCount(DocDS.recordCount());
}

// Any header or row change marks the document modified and refreshes the commands at once.
void TVoktF_DocumentForm::Edit11Change()
{
    m_marks.modified = true;
    UpdateCommandState();
}

// Only the marks, the panels and the command state change here; unlike openDocument, no rows or
// header are loaded and the status panels are not set.
void TVoktF_DocumentForm::setDocumentOpen(int docId, int quarter, int year, const std::string& periodDate)
{
    m_marks.noDocument = false;
    m_marks.modified = false;
    m_marks.docId = docId;
    m_marks.quarter = quarter;
    m_marks.year = year;
    m_marks.periodDate = periodDate;
    showDocumentPanels(true);
    UpdateCommandState();
}

void TVoktF_DocumentForm::setModified(bool modified)
{
    m_marks.modified = modified;
    UpdateCommandState();
}

// The result is true only when the caller must stop: the user cancelled, the card table did not
// open, or the save failed. Every other path returns false.
bool TVoktF_DocumentForm::SaveDocument(bool ask, bool close)
{
    // With no document open there is nothing to save or close.
    if (!m_marks.open())
        return false;
    // An unmodified document is marked closed and its panels hidden without touching the tables,
    // whatever close is.
    if (!m_marks.modified) {
        m_marks.noDocument = true;
        showDocumentPanels(false);
        UpdateCommandState();
        return false;
    }
    // Without a question the answer is Yes, so Action_SaveExecute saves straight away. With No,
    // saving is skipped and only the close below runs.
    Button answer = Button::Yes;
    if (ask) {
        Message question{"Збереження даних", "Документ було змінено.\n\nЗберегти ?", Icon::Warning,
                         {Button::Yes, Button::No, Button::Cancel}, Button::Yes};
        answer = m_prompter->ask(question);
        // Cancel also sets closeRefused, which closeEvent reads to keep the window open.
        if (answer == Button::Cancel) {
            m_marks.closeRefused = true;
            return true;
        }
    }
    // The wait cursor and the suspended reactions cover the whole save; every return below
    // restores both first.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    SuspendRowReactions(true);
    if (answer == Button::Yes) {
        if (auto s = openTable(CardDS, "Card.dbf"); !s) {
            SuspendRowReactions(false);
            QApplication::restoreOverrideCursor();
            m_prompter->inform(Message::error(s.error().message));
            return true;
        }
        // The organisation record supplies the EDRPOU for the save stamp, which is empty when the
        // organisation table is inactive.
        OrgDS.first();
        SaveRequest request;
        request.docId = m_marks.docId;
        request.header = m_header->values();
        request.totals = m_rows->totals();
        request.stamp = SaveStamp{m_clock.now().date, OrgDS.active() ? OrgDS.text("EDRPOU") : std::string(),
                                  m_rows->autoCalc(), RowsGrid::systemDecimalSeparator()};
        // The document's loose rows file is deleted as part of saving only when the document is
        // also being closed.
        request.deleteLooseFile = close;
        if (auto s = saveDocument(CardDS, DocDS, m_files, request); !s) {
            // Nothing was half saved: the document stays open and modified.
            SuspendRowReactions(false);
            QApplication::restoreOverrideCursor();
            m_prompter->inform(Message::error(s.error().message));
            m_marks.closeRefused = true;
            return true;
        }
        m_marks.modified = false;
        UpdateCommandState();
    }
    // DocDS is closed before its rows file is removed. The result of the removal is ignored, and
    // the grid reloads to show no rows.
    if (close) {
        DocDS.close();
        (void)removeFileIfExists(m_files.rowsFile(m_marks.docId));
        m_grid->reload();
        m_marks.noDocument = true;
        m_marks.modified = false;
        showDocumentPanels(false);
        UpdateCommandState();
    }
    SuspendRowReactions(false);
    QApplication::restoreOverrideCursor();
    return false;
}

// Opening the registry first saves and closes the open document, asking the user. A cancel or a
// failed save leaves everything as it is.
void TVoktF_DocumentForm::Action_ShowReportsExecute()
{
    emit commandRun(QStringLiteral("Action_ShowReportsExecute"));
    if (SaveDocument(true, true))
        return;
    // The registry needs the card, organisation and persons tables; the first one that fails is
    // reported and nothing else happens.
    for (auto [cursor, file] : {std::pair{&CardDS, "Card.dbf"}, std::pair{&OrgDS, "Org.dbf"},
                                std::pair{&PersDS, "PhysPersons.dbf"}}) {
        if (auto s = openTable(*cursor, file); !s) {
            m_prompter->inform(Message::error(s.error().message));
            return;
        }
    }
    DocumentRegistry registry(m_database, m_files, m_settings, m_clock, *m_prompter);
    THBForm list(*m_prompter, this);
    DocumentRegistryWindow window(list, {m_database, registry, *m_prompter, m_clock, CardDS, OrgDS, PersDS, &DocDS});
    // The chosen document is opened only after exec returns. A docId of 0, which means nothing was
    // chosen, opens nothing.
    int chosen = 0;
    // The window closes itself before the document opens, so the registry is gone first.
    window.openDocument = [&chosen](int docId) { chosen = docId; };
    window.exec();
    if (chosen > 0)
        openDocument(chosen);
}

void TVoktF_DocumentForm::Action_ShowOrgExecute()
{
    emit commandRun(QStringLiteral("Action_ShowOrgExecute"));
    if (auto s = openTable(OrgDS, "Org.dbf"); !s) {
        m_prompter->inform(Message::error(s.error().message));
        return;
    }
    TOrgFrm::ShowCard(m_database, m_folder.dataFolder(), OrgDS, *m_prompter, this);
}

void TVoktF_DocumentForm::Action_ShowPersonsExecute()
{
    emit commandRun(QStringLiteral("Action_ShowPersonsExecute"));
    if (auto s = openTable(PersDS, "PhysPersons.dbf"); !s) {
        m_prompter->inform(Message::error(s.error().message));
        return;
    }
    THBForm list(*m_prompter, this);
    PersonsRegistryWindow::configure(list, PersDS, *m_prompter);
    // These are set after configure, so they replace any handler configure installed for the same
    // buttons.
    list.handlers().ToolButton4Click = [this] { notYetAvailable(QStringLiteral("Імпорт реєстру")); };
    list.handlers().ToolButton5Click = [this] { notYetAvailable(QStringLiteral("Експорт співробітників в файл")); };
    list.handlers().ToolButton7Click = [this] { notYetAvailable(QStringLiteral("Імпорт з інших систем звітності")); };
    list.exec();
}

// Closing goes through the registry command, so a user who closes a document lands in the
// registry.
void TVoktF_DocumentForm::Action_CloseExecute()
{
    Action_ShowReportsExecute();
    // SaveDocument does not reload the grid when the document was unmodified, so the reload
    // happens here. It is skipped when a document was opened from the registry.
    if (!m_marks.open())
        m_grid->reload();
}

void TVoktF_DocumentForm::Action_SaveExecute() { SaveDocument(false, false); }

void TVoktF_DocumentForm::Action_CalcExecute()
{
    // The desktop's own calculator; none installed is not reported.
    for (const char* program : {"gnome-calculator", "kcalc", "mate-calc", "galculator", "qalculate-gtk", "xcalc"}) {
        // The first calculator found on the path, in the order of the list, is started detached
        // and the search stops.
        const QString path = QStandardPaths::findExecutable(QString::fromLatin1(program));
        if (!path.isEmpty()) {
            QProcess::startDetached(path, {});
            return;
        }
    }
}

// The help page is a local file handed to the desktop's default handler.
void TVoktF_DocumentForm::Action_DocHlpExecute()
{
    QDesktopServices::openUrl(QUrl::fromLocalFile(QString::fromStdString(m_folder.helpPage().string())));
}

void TVoktF_DocumentForm::Action_DocFormHlpExecute() { Action_DocHlpExecute(); }

void TVoktF_DocumentForm::Action_AboutExecute()
{
    TSplash_Form::run(m_folder.splashPicture(), this);
}

void TVoktF_DocumentForm::ToolButton161Click() { TToolsFrm::run(this, m_settings, *m_prompter); }

void TVoktF_DocumentForm::N411Click() { close(); }

// Row commands need an open document, an active rows table and at least one row; with zero rows
// they are disabled.
void TVoktF_DocumentForm::MenuEditClick()
{
    m_commands->setRowCommandsEnabled(m_marks.open() && DocDS.active() && DocDS.recordCount() > 0);
}

void TVoktF_DocumentForm::showEvent(QShowEvent* event)
{
    TBaseFrm::showEvent(event);
    // Maximising is deferred by a zero timer so that it runs after the show has finished.
    if (!isMaximized())
        QTimer::singleShot(0, this, [this] { showMaximized(); });
}

void TVoktF_DocumentForm::closeEvent(QCloseEvent* event)
{
    // The close counts as refused until the checks below allow it, so an early return leaves the
    // flag set.
    m_marks.closeRefused = true;
    // The quit question is asked only while a document is open and the ShowQuit setting, true by
    // default, allows it.
    if (m_marks.open() && m_settings.readBool(keys::ShowQuit, true)) {
        const QuitChoice choice = askQuit();
        // Ticking "don't show again" writes ShowQuit as false; a failed write is reported and the
        // close goes on.
        if (auto s = m_settings.writeBool(keys::ShowQuit, !choice.dontShowAgain); !s)
            m_prompter->inform(Message::error(s.error().message));
        // Declining keeps the window open. Choosing to close only the document runs the close
        // command and also keeps the window open.
        if (!choice.accepted || choice.closeDocumentOnly) {
            if (choice.accepted)
                Action_CloseExecute();
            event->ignore();
            return;
        }
    }
    m_marks.closeRefused = false;
    // A true result, meaning the user cancelled or the save failed, refuses the close; otherwise
    // the marks say no document is open.
    if (SaveDocument(true, true)) {
        m_marks.closeRefused = true;
    } else {
        m_marks.noDocument = true;
        UpdateCommandState();
    }
    if (m_marks.closeRefused)
        event->ignore();
    else
        event->accept();
}

}  // namespace zvit
