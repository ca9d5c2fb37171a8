#pragma once

#include "app/MainCommands.h"
#include "app/RecentFolders.h"
#include "app/Settings.h"
#include "common/Clock.h"
#include "common/Prompter.h"
#include "store/Database.h"
#include "store/DbfCursor.h"
#include "store/ProgramFolder.h"

#include "app/BaseWindow.h"
#include "documents/DocumentSession.h"
#include "documents/PeriodChoice.h"
#include "editing/DocumentCheck.h"
#include "editing/RowsSuspension.h"
#include "print/PrintPreparation.h"

#include <functional>
#include <memory>
#include <optional>

class QAction;
class QFileDialog;
class QLabel;
class QPrinter;
class QPushButton;
class QToolBar;

namespace zvit {

class GridSearch;
class HeaderPanels;
class ListWindow;
class ReferenceChooser;
class RowsGrid;

struct QuitChoice;

// The main window. It owns the settings, the menus and tool bars, the status bar and the
// document panel; the open document, with the registry and organisation it belongs to, is
// its DocumentSession, which the panel shows. Every other window is modal over it and
// works on its tables.
//
// Its code is split by concern: construction, layout and command state (MainWindow.cpp);
// the menu and tool bar commands that need no document, and those still to come
// (MainWindowCommands.cpp); start-up and the registries and cards (MainWindowRegistries.cpp);
// opening, saving and closing the document (MainWindowDocument.cpp); the document header
// (MainWindowHeader.cpp); the rows and their reactions (MainWindowRows.cpp); the rows'
// editing tools: look-ups, bulk entry, selection, bulk deletion (MainWindowEditing.cpp);
// the column sorts of the rows grid and the registries, the search and the document check
// (MainWindowSortSearch.cpp); the tax-authority file and the reporting package
// (MainWindowExchange.cpp); the import of version 1.x data (MainWindowVersionOne.cpp); the
// printed form: preview, print, its designer and the Word export (MainWindowPrint.cpp).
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
    const DocumentMarks& marks() const { return m_session.marks(); }
    DocumentSession& session() { return m_session; }
    MainCommands& commands() { return *m_commands; }

    // The tables of the window: the document registry (Card.dbf), the organisation
    // (Org.dbf), the persons (PhysPersons.dbf) and the open document's rows.
    DbfCursor& registry() { return m_session.registry(); }
    DbfCursor& organisation() { return m_session.organisation(); }
    DbfCursor& persons() { return m_persons; }
    DbfCursor& rows() { return m_session.rows(); }
    // The printed form's own cursor over the open document's rows: reopened by every
    // printing command and left open after it, closed with the document.
    DbfCursor& printRows() { return m_session.printRows(); }

    RowsFiles& rowsFiles() { return m_session.files(); }
    RowReactions& rowReactions() { return m_session.reactions(); }
    RowsGrid* rowsGrid() const { return m_grid; }
    HeaderPanels* headerPanels() const { return m_header; }
    const PersonNames& personNames() const { return m_session.names(); }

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
    // The folder of version 1.x data; empty shows the window's own dialog.
    std::function<std::optional<QString>()> chooseVersionOneFolder;
    // The folder of a backup made by hand and the backup to restore; empty ones show the
    // window's own dialogs.
    std::function<std::optional<QString>()> chooseBackupFolder;
    std::function<std::optional<fs::path>()> chooseBackup;
    // The dialogs of the printed form, the same way: the submission date, the print dialog
    // on the window's printer (true prints) and the Word export's file.
    AskSubmissionDate askSubmissionDate;
    std::function<bool(QPrinter&)> confirmPrint;
    std::function<std::optional<QString>()> chooseWordFile;
    // What a command that later work fills in says meanwhile.
    void notYetAvailable(const QString& command);

    // --- other organisations: other program folders -------------------------------------
    // The folder "Інша установа..." works on; empty shows the window's own folder dialog.
    std::function<std::optional<QString>()> chooseOtherFolder;
    // Opens a program folder as a new start does, after this window closed its document
    // (the program replaces the window by one on that folder); tests put their own here.
    std::function<void(const fs::path&)> openFolder;
    // The user's recent folders: those of the "Установа" menu.
    RecentFolders& recentFolders() { return m_recent; }
    // Shows in the status bar which folder is in use and why.
    void setFolderDescription(const QString& description);
    // The recent folders' items of "Установа", each named by its organisation, made again.
    void fillRecentFolders();

    // --- the commands of the menus and tool bars -----------------------------------------
    // Registries and cards.
    void showRegistry();
    void showOrganisationCard();
    void showPersonsRegistry();
    // "Інша установа...": a program folder chosen, or an empty one laid out, then opened.
    void openOtherFolder();
    // Switches to a program folder: a foreign folder is refused before anything else; the
    // open document's close sequence runs (its save question may keep the window here);
    // an empty folder is laid out; then the folder opens as a new start does.
    void switchToFolder(const fs::path& folder);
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
    // All data replaced by that of version 1.x.
    void importVersion1File();
    // Backups: one made by hand, and the data replaced by a backup's.
    void makeBackup();
    void restoreBackup();
    // An automatic backup before data is replaced wholesale; false (after saying why) when
    // it could not be made and the command must not go on.
    bool backUpBeforeReplacing();
    // The printed form: preview, print, the designer of its layout, the Word export.
    void previewDocument();
    void printDocument();
    void editFormTemplate();
    void exportToWord();
    // The program.
    void runCalculator();
    void showHelp();
    void showFormHelp();
    void showAbout();
    void showSettings();
    void exitProgram();
    // The items of "Правка" and of the rows' popup menu that need rows, judged as a menu opens.
    void updateEditMenu();

    // --- the rows' editing tools ---------------------------------------------------------
    // "Додати": one new row at the end, however often it is pressed.
    void addRow();
    // "Внести дані": the bulk entry into the selected rows and the current one.
    void enterData();
    void selectAllRows();
    // "Виділити за умовою": the rows that pass the conditions become the selection.
    void selectRowsByCondition();
    void clearSelection();
    // F2, the tool button and the cells' ellipsis button: the list of the current column.
    void showReferenceBook();
    // Ctrl+F: the search popup under the current column (not in the date columns).
    void searchRows();
    // "Вилучити": the selected rows and the current one, after the question.
    void deleteRows();
    // F4: the document check and its list of errors and remarks.
    void checkDocument();
    // The title clicks: the rows grid's, and a registry's (documents or persons) by its
    // list window. The column's mark decides the direction and follows the sort.
    void sortRowsByTitle(int column);
    void sortListByTitle(ListWindow& list, int column);
    GridSearch* rowsSearch() const { return m_rowsSearch; }

    // Commands that later work fills in; each says so meanwhile.
    void exportToExcel();

signals:
    // A command that shows a registry or a card, or one that later work fills in, ran;
    // command is the function's name (tests follow start-up through it).
    void commandRun(const QString& command);

protected:
    void closeEvent(QCloseEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    MainCommands::Handlers makeHandlers();
    // The automatic backup of a close that follows a save.
    void backUpOnClose();
    void laterCommand(const char* command, const char* title);
    void buildDocumentPanel();
    void buildStatusBar();
    void showDocumentPanels(bool shown);
    Status openTable(DbfCursor& cursor, const char* fileName);
    // The registry, the organisation and the persons, each refusal shown; true when all opened.
    bool openTables();
    void setStatusPanels(const std::string& organisation, int quarter, int year);
    std::optional<QString> askImportFile();
    // What every printing command runs first: a modified document saved, the print cursor
    // reopened, the layout loaded, the submission date asked and stored. Nothing when the
    // command stops (the user has been told why, or cancelled).
    std::optional<ReportLayout> preparePrintedForm();
    // The preparation, then the pages of the open document.
    std::optional<FormPages> preparePages();
    // The rows grid's popup menu, search, title clicks and look-up button.
    void connectRowsTools();
    // The look-up command follows the rows grid's current column.
    void lookUpColumnChanged(int column);
    // The lists of the look-ups, over this window's tables.
    ReferenceChooser chooser(QWidget* owner);
    // This window's suspension, for the bulk work of core.
    RowsSuspension::Suspender suspender();
    // The double click of the error list: the grid on the entry's row.
    void goToCheckedRow(const CheckEntry& entry);

    ProgramFolder m_folder;
    const Clock& m_clock;
    std::unique_ptr<Prompter> m_ownPrompter;
    Prompter* m_prompter;
    Database m_database;
    Settings m_settings;
    DocumentSession m_session;
    DbfCursor m_persons;
    Status m_startError;  // the first table the construction could not open

    MainCommands::Handlers m_handlers;
    MainCommands* m_commands = nullptr;
    QToolBar* m_closeBar = nullptr;
    QWidget* m_documentPanel = nullptr;
    HeaderPanels* m_header = nullptr;
    RowsGrid* m_grid = nullptr;
    GridSearch* m_rowsSearch = nullptr;
    QLabel* m_statusPanels[4] = {};
    QLabel* m_folderPanel = nullptr;
    RecentFolders m_recent;
    QList<QAction*> m_recentActions;
    QFileDialog* m_importDialog = nullptr;  // kept: it remembers its folder between imports
    std::unique_ptr<QPrinter> m_printer;    // kept: the printer and page setup chosen stay
};

}  // namespace zvit
