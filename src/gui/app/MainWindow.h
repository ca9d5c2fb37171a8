#pragma once

#include "app/DocumentMarks.h"
#include "app/MainCommands.h"
#include "app/Settings.h"
#include "common/Clock.h"
#include "common/Prompter.h"
#include "store/Database.h"
#include "store/DbfCursor.h"
#include "store/ProgramFolder.h"

#include "app/BaseWindow.h"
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
//
// Its code is split by concern: construction, layout and command state (MainWindow.cpp);
// the menu and tool bar commands that need no document, and those still to come
// (MainWindowCommands.cpp); start-up and the registries and cards (MainWindowRegistries.cpp);
// opening, saving and closing the document (MainWindowDocument.cpp); the document header
// (MainWindowHeader.cpp); the rows and their reactions (MainWindowRows.cpp); the
// tax-authority file and the reporting package (MainWindowExchange.cpp).
class MainWindow : public BaseWindow {
    Q_OBJECT
public:
    // prompter: where messages go; the window's own message boxes when null.
    MainWindow(ProgramFolder folder, const Clock& clock, Prompter* prompter = nullptr, QWidget* parent = nullptr);
    ~MainWindow() override;

    // Opens the organisation and shows the card, the registry or nothing. A table of the
    // window that could not be opened (the registry, the persons, the organisation) comes
    // back as the error, with nothing shown: the caller shows it and the program ends.
    Status startUp();

    const ProgramFolder& folder() const { return m_folder; }
    Settings& settings() { return m_settings; }
    Prompter& prompter() { return *m_prompter; }
    Database& database() { return m_database; }
    const DocumentMarks& marks() const { return m_marks; }
    MainCommands& commands() { return *m_commands; }

    // The tables of the window: the document registry (Card.dbf), the organisation
    // (Org.dbf), the persons (PhysPersons.dbf) and the open document's rows.
    DbfCursor& registry() { return m_registry; }
    DbfCursor& organisation() { return m_organisation; }
    DbfCursor& persons() { return m_persons; }
    DbfCursor& rows() { return m_rows; }

    RowsFiles& rowsFiles() { return m_files; }
    RowReactions& rowReactions() { return *m_reactions; }
    RowsGrid* rowsGrid() const { return m_grid; }
    HeaderPanels* headerPanels() const { return m_header; }
    const PersonNames& personNames() const { return m_names; }

    // --- the open document ---------------------------------------------------------------
    // Opens a document of the registry: its rows out of the archive, its header into the
    // boxes. False (after saying why) when its rows file is missing.
    bool openDocument(int docId);
    // Closes the document, saving it first (asking when ask); true when the user cancelled
    // or the save failed (the document then stays open and modified).
    bool saveDocument(bool ask, bool close);
    // Marks a document open (the registry does this when it opens one).
    void setDocumentOpen(int docId, int quarter, int year, const std::string& periodDate);
    void setModified(bool modified);
    // A header box or a row changed: the document is modified.
    void markModified();
    // The commands of an open document follow the marks.
    void updateCommandState();
    // The row count box follows the rows data set.
    void showRowCount();
    // Bulk work wraps itself in these: no numbering, defaults, sums or modified mark meanwhile.
    void suspendRowReactions(bool suspend);
    // Refills the person-name maps from the persons table.
    void loadPersonNames();

    // The quit dialog of the close sequence; tests put their own answer here.
    std::function<QuitChoice()> askQuit;
    // The dialogs of the tax-authority file; empty ones show the window's own, tests put
    // their answers here. Nothing means the user cancelled.
    std::function<std::optional<QString>()> chooseExportFolder;
    std::function<std::optional<QString>()> chooseImportFile;
    std::function<std::optional<PeriodChoice>()> chooseImportPeriod;
    // What a command that later work fills in says meanwhile.
    void notYetAvailable(const QString& command);

    // --- the commands of the menus and tool bars -----------------------------------------
    // Registries and cards.
    void showRegistry();
    void showOrganisationCard();
    void showPersonsRegistry();
    // The open document.
    void closeDocument();
    void saveChanges();
    void showVersions();
    // "Поновити дані": the header's people taken again from the organisation.
    void recalculateHeader();
    void toggleAutoRecalculation();
    void changeReportType(ReportType type);
    // The tax-authority file and the reporting package.
    void exportTaxFile();
    void importTaxFile();
    void savePackage();
    // The program.
    void runCalculator();
    void showHelp();
    void showFormHelp();
    void showAbout();
    void showSettings();
    void exitProgram();
    // The items of "Правка" that need rows, judged as the menu opens.
    void updateEditMenu();

    // Commands that later work fills in; each says so meanwhile.
    void checkDocument();
    void importVersion1File();
    void exportToWord();
    void exportToExcel();
    void printDocument();
    void previewDocument();
    void editFormTemplate();
    void addRow();
    void enterData();
    void selectAllRows();
    void selectRowsByCondition();
    void clearSelection();
    void showReferenceBook();
    void searchRows();
    void deleteRows();

signals:
    // A command that shows a registry or a card, or one that later work fills in, ran;
    // command is the function's name (tests follow start-up through it).
    void commandRun(const QString& command);

protected:
    void closeEvent(QCloseEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    MainCommands::Handlers makeHandlers();
    void laterCommand(const char* command, const char* title);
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
    DbfCursor m_registry;
    DbfCursor m_organisation;
    DbfCursor m_persons;
    DbfCursor m_rows;
    std::unique_ptr<RowReactions> m_reactions;
    std::optional<BenefitPairs> m_pairs;
    Status m_startError;  // the first table the construction could not open

    MainCommands::Handlers m_handlers;
    MainCommands* m_commands = nullptr;
    QToolBar* m_closeBar = nullptr;
    QWidget* m_documentPanel = nullptr;
    HeaderPanels* m_header = nullptr;
    RowsGrid* m_grid = nullptr;
    QLabel* m_statusPanels[4] = {};
    QFileDialog* m_importDialog = nullptr;  // kept: it remembers its folder between imports
};

}  // namespace zvit
