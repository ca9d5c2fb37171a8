#pragma once

#include "app/DocumentMarks.h"
#include "app/MainCommands.h"
#include "app/Settings.h"
#include "common/Clock.h"
#include "common/Prompter.h"
#include "store/Database.h"
#include "store/DbfCursor.h"
#include "store/ProgramFolder.h"

#include "app/TBaseFrm.h"
#include "documents/PeriodChoice.h"
#include "documents/RowsFiles.h"
#include "editing/BenefitPairs.h"
#include "editing/RowReactions.h"
#include "org/PersonNames.h"

#include <functional>
#include <memory>
#include <optional>

class QFileDialog;
class QLabel;
class QPushButton;
class QToolBar;

namespace zvit {

class HeaderPanels;
class RowsGrid;

struct QuitChoice;

// The main window. It owns the tables, the settings, the menus and tool bars, the
// status bar and the document panel, and the marks that describe the open document.
// Every other window is modal over it and works on its tables.
class TVoktF_DocumentForm : public TBaseFrm {
    Q_OBJECT
public:
    // prompter: where messages go; the window's own message boxes when null.
    TVoktF_DocumentForm(ProgramFolder folder, const Clock& clock, Prompter* prompter = nullptr,
                        QWidget* parent = nullptr);
    ~TVoktF_DocumentForm() override;

    // Opens the organisation and shows the card, the registry or nothing.
    Status startUp();

    const ProgramFolder& folder() const { return m_folder; }
    Settings& settings() { return m_settings; }
    Prompter& prompter() { return *m_prompter; }
    Database& database() { return m_database; }
    const DocumentMarks& marks() const { return m_marks; }
    MainCommands& commands() { return *m_commands; }

    // The tables of the window.
    DbfCursor CardDS;
    DbfCursor OrgDS;
    DbfCursor PersDS;
    DbfCursor DocDS;

    void UpdateCommandState();
    void ShowRowCount();
    void Edit11Change();
    // Closes the document, saving it first (asking when ask); true when the user cancelled
    // or the save failed (the document then stays open and modified).
    bool SaveDocument(bool ask, bool close);
    // Bulk work wraps itself in these: no numbering, defaults, sums or modified mark meanwhile.
    void SuspendRowReactions(bool suspend);
    // Refills the person-name maps from the persons table.
    void LoadPersNames();
    // Opens a document of the registry: its rows out of the archive, its header into the
    // boxes. False (after saying why) when its rows file is missing.
    bool openDocument(int docId);

    RowsFiles& rowsFiles() { return m_files; }
    RowReactions& rowReactions() { return *m_rows; }
    RowsGrid* rowsGrid() const { return m_grid; }
    HeaderPanels* headerPanels() const { return m_header; }
    const PersonNames& personNames() const { return m_names; }

    // Marks a document open (the registry does this when it opens one).
    void setDocumentOpen(int docId, int quarter, int year, const std::string& periodDate);
    void setModified(bool modified);

    // The quit dialog of the close sequence; tests put their own answer here.
    std::function<QuitChoice()> askQuit;
    // The dialogs of the tax-authority file; empty ones show the window's own, tests put
    // their answers here. Nothing means the user cancelled.
    std::function<std::optional<QString>()> chooseExportFolder;
    std::function<std::optional<QString>()> chooseImportFile;
    std::function<std::optional<PeriodChoice>()> chooseImportPeriod;
    // What a handler that later work replaces says meanwhile.
    void notYetAvailable(const QString& command);

    // Handlers of the commands, named after the commands they serve.
    void Action_ShowReportsExecute();
    void Action_ShowOrgExecute();
    void Action_ShowPersonsExecute();
    void Action_CloseExecute();
    void Action_SaveExecute();
    void Action_CalcExecute();
    void Action_DocHlpExecute();
    void Action_DocFormHlpExecute();
    void Action_AboutExecute();
    void ToolButton161Click();
    void N411Click();
    void MenuEditClick();
    void RadioGroup1Click(ReportType type);
    void ToolButton15Click();
    void Action_RecalcExecute();
    void ToolButton19Click();
    void Action_Exp1DFExecute();
    void Action_Imp1DFExecute();

signals:
    // A command that later work fills in ran (tests follow start-up through it).
    void commandRun(const QString& handler);

protected:
    void closeEvent(QCloseEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    MainCommands::Handlers makeHandlers();
    void buildDocumentPanel();
    void buildStatusBar();
    void showDocumentPanels(bool shown);
    Status openTable(DbfCursor& cursor, const char* fileName);
    const BenefitPairs* benefitPairs();
    void setStatusPanels(const std::string& organisation, int quarter, int year);
    std::optional<QString> askImportFile();

    ProgramFolder m_folder;
    const Clock& m_clock;
    std::unique_ptr<Prompter> m_ownPrompter;
    Prompter* m_prompter;
    Database m_database;
    Settings m_settings;
    DocumentMarks m_marks;
    RowsFiles m_files;
    PersonNames m_names;
    std::unique_ptr<RowReactions> m_rows;
    std::optional<BenefitPairs> m_pairs;

    MainCommands::Handlers m_handlers;
    MainCommands* m_commands = nullptr;
    QToolBar* m_panelClose = nullptr;
    QWidget* m_panel2 = nullptr;
    HeaderPanels* m_header = nullptr;
    RowsGrid* m_grid = nullptr;
    QLabel* m_statusPanels[4] = {};
    QFileDialog* m_importDialog = nullptr;  // kept: it remembers its folder between imports
};

}  // namespace zvit
