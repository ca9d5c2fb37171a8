#pragma once

#include "common/Prompter.h"
#include "common/Result.h"
#include "documents/DbfTableModel.h"
#include "store/Database.h"
#include "store/DbfCursor.h"
#include "widgets/ColumnWidths.h"

#include <QDialog>
#include <QList>

#include <functional>
#include <string>
#include <vector>

class QAction;
class QFileDialog;
class QKeyEvent;
class QMenu;
class QModelIndex;
class QPushButton;
class QSplitter;
class QTableView;
class QToolBar;
class QTreeWidget;

namespace zvit {

class GridSearch;
class GridSearchPopup;
class SortMarkHeader;

// The one list window: a read-only grid over one table. Its caller makes it the document
// registry, the persons registry, a reference book or a chooser by configuring it before
// showing it modally:
//   1. create it; set the handlers() the use needs;
//   2. show the parts it needs (recordToolBar(), documentToolBar(), setTreeVisible,
//      okCancelPanel(), attachPopupMenu) and hide single buttons through
//      action("ToolButton4") and so on;
//   3. set the caption, clearColumns(), bindDataSet() with an open data set;
//   4. addColumn() one by one: a title, a field and, where the field's kind does not tell
//      it, what the column's widest value is (a tax number in a text field: 10 digits);
//   5. optionally setTitleClickReaction, removeCellClickReaction, removeDoubleClickReaction;
//   6. exec(): Accepted for OK, Rejected for Cancel or the close box; the bound data set
//      then stands on the chosen record.
//
// Shown the first time, the columns take their widths from the grid's font (fitColumns) and
// the window is made wide enough for all of them, the period tree as wide as its labels.
//
// The window does not own the bound data set, apart from its own ownDataSet(). Commands
// that differ by table choose by the bound table's file name.
//
// Its code: construction, tool bars and popup menu (ListWindow.cpp); binding a data set
// and its columns (ListWindowData.cpp); the commands (ListWindowCommands.cpp); the grid's
// clicks and keys (ListWindowGrid.cpp).
class ListWindow final : public QDialog {
    Q_OBJECT
public:
    // A card on the current record, the data set in edit or insert state. Whatever the
    // card leaves unposted is dropped when it returns.
    using Card = std::function<void(DbfCursor& dataSet)>;

    // What the uses plug in. An unset handler does nothing.
    struct Handlers {
        Card personCard;      // for the persons table
        Card inspectionCard;  // for the tax-inspection table
        // The document commands (the document tool bar, the popup menu) and the period tree.
        std::function<void()> openDocument;
        std::function<void()> createDocument;
        std::function<void()> deleteDocument;
        std::function<void()> copyDocument;
        std::function<void()> showProperties;
        std::function<void()> periodChanged;
        // The persons exchange commands of the record tool bar.
        std::function<void()> importPersons;  // from earlier versions
        std::function<void()> exportPersons;  // to a file
        std::function<void()> importPersonsFromOtherSystems;
    };

    // Table file names the commands tell apart (exact, letter case included).
    static constexpr char personsTable[] = "PhysPersons.dbf";
    static constexpr char taxInspectionsTable[] = "HBTaxInsp.dbf";
    static constexpr char registryTable[] = "Card.dbf";

    // Texts shared by the commands of the uses.
    static constexpr char clearPersonsText[] = "Очистити реєстр співробітників?";
    static constexpr char clearPersonsCaption[] = "Підтверждення";
    static constexpr char deleteDocumentText[] = "Ви дійсно бажаєте видалити поточний документ?";
    // The delete command's question.
    static Message deleteRecordQuestion();

    // Messages (the delete question, data-set failures) go through the prompter.
    explicit ListWindow(Prompter& prompter, QWidget* owner = nullptr);
    ~ListWindow() override;

    Handlers& handlers() { return m_handlers; }

    // --- configuration ------------------------------------------------------------
    // The window's own data set, pointed at a reference table of the data folder or at a
    // foreign file; bind it with bindDataSet(&ownDataSet()).
    Status openOwnDataSet(Database& database, const fs::path& folder, const std::string& fileName);
    DbfCursor& ownDataSet() { return m_ownDataSet; }

    // Binds an open data set (not owned; it must outlive the window) or none.
    void bindDataSet(DbfCursor* dataSet);
    DbfCursor* dataSet() const { return m_model->cursor(); }
    void clearColumns();
    using Widest = ColumnWidths::Widest;
    using WidestValues = QList<Widest>;
    // A column: its title, the field it shows, and its widest values where the field does
    // not tell them (a date, a number of the field's digits do; the longest text the table
    // holds counts for every text column). A check-box column shows a 0/1 number or a
    // yes/no field. A field the table does not store needs calculate.
    void addColumn(const QString& title, const std::string& field, const WidestValues& widest = {},
                   bool checkBox = false, DbfTableModel::Calculate calculate = {});
    // As the older layouts list a column, with its width in their pixels: the number is not
    // used, the column fits its title, field and values in the grid's font as any other.
    void addColumn(const QString& title, const std::string& field, int olderWidth, bool checkBox = false,
                   DbfTableModel::Calculate calculate = {});
    // The columns' widths from the grid's font, the title row's height, and the period
    // tree's width from its labels. Done when the window is first shown.
    void fitColumns();

    void setTreeVisible(bool visible);
    // Puts the popup menu on the grid, with its shortcuts.
    void attachPopupMenu();
    void removeCellClickReaction() { m_cellClickReaction = false; }
    void removeDoubleClickReaction() { m_doubleClickReaction = false; }
    // Called with the column index when a column title is clicked; the titles carry the
    // sort marks (titleRow()).
    void setTitleClickReaction(std::function<void(int column)> reaction) { m_titleClick = std::move(reaction); }

    // --- controls ---------------------------------------------------------------------
    QTableView* grid() const { return m_grid; }
    SortMarkHeader* titleRow() const { return m_titles; }
    DbfTableModel* model() const { return m_model; }
    // Add, delete, edit and the persons exchange.
    QToolBar* recordToolBar() const { return m_recordBar; }
    // Create, open, delete, copy and the properties of a document.
    QToolBar* documentToolBar() const { return m_documentBar; }
    QTreeWidget* periodTree() const { return m_periodTree; }
    QSplitter* splitter() const { return m_splitter; }
    QWidget* okCancelPanel() const { return m_okCancelPanel; }
    QMenu* popupMenu() const { return m_popupMenu; }
    GridSearch* search() const { return m_search; }
    // A tool button or menu item by its object name ("ToolButton2", "MI_ViewAction"), or null.
    QAction* action(const QString& objectName) const;
    // The file dialogs of the persons exchange, made on first use.
    QFileDialog* openDialog();
    QFileDialog* saveDialog();

    // After the bound data set was changed or moved from outside: shows its records again
    // and puts the grid on its current record.
    void refreshGrid();

    // --- command handlers ----------------------------------------------------------------
    void addRecord();
    void deleteRecord();  // after the question
    void editRecord();
    void importPersons();
    void exportPersons();
    void importPersonsFromOtherSystems();
    void openDocument();
    void createDocument();
    void deleteDocument();
    void copyDocument();
    void showProperties();
    void periodChanged();

    // --- grid reactions ------------------------------------------------------------------
    void gridDoubleClicked();
    // A click on the first column of the persons registry turns the person's mark.
    void gridCellClicked(const QModelIndex& index);
    // Enter and Insert; true when the key was used up.
    bool gridKeyPressed(QKeyEvent* event);
    // A typed character starts a search.
    void gridCharacterTyped(QChar character);
    // Enables the commands that need a current record.
    void updateRecordCommands();
    // Each change of the search popup's text: the data set on the first record that matches.
    void locateSearchText(GridSearch& sender, GridSearchPopup& popup, DbfCursor& dataSet, const std::string& field,
                          const QString& searchText, const LocateOptions& options);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    enum class TableKind { None, Persons, TaxInspections, Registry, Other };
    TableKind tableKind() const;
    // An action with the picture of its command (the name of the function it runs).
    QAction* makeAction(const char* objectName, const QString& text, const QString& hint, const char* command);
    void buildToolBars();
    void buildPopupMenu();
    void gridRowChanged(const QModelIndex& current);
    void runHandler(const std::function<void()>& handler);
    // The card of the bound table, or an empty one.
    const Card& cardOfTable() const;
    void runCard(const Card& card);
    void appendBlankRecord();
    bool report(const Status& status);
    // The widest text a column of the bound data set shows.
    QString widestShown(int column) const;
    // The window wide enough for the tree and every column, within the screen.
    void sizeToColumns();

    Prompter& m_prompter;
    Handlers m_handlers;
    DbfCursor m_ownDataSet;

    QToolBar* m_recordBar;
    QToolBar* m_documentBar;
    QSplitter* m_splitter;
    QTreeWidget* m_periodTree;
    QTableView* m_grid;
    SortMarkHeader* m_titles;
    DbfTableModel* m_model;
    QWidget* m_okCancelPanel;
    QPushButton* m_ok;
    QPushButton* m_cancel;
    QMenu* m_popupMenu;
    GridSearch* m_search;
    QFileDialog* m_openDialog = nullptr;
    QFileDialog* m_saveDialog = nullptr;

    // The record tool bar.
    QAction* m_addButton = nullptr;
    QAction* m_deleteButton = nullptr;
    QAction* m_editButton = nullptr;
    QAction* m_exportButton = nullptr;
    // The document tool bar.
    QAction* m_openDocumentButton = nullptr;
    QAction* m_deleteDocumentButton = nullptr;
    QAction* m_copyDocumentButton = nullptr;
    QAction* m_propertiesButton = nullptr;
    // The popup menu.
    QAction* m_openDocumentItem = nullptr;
    QAction* m_copyDocumentItem = nullptr;
    QAction* m_deleteDocumentItem = nullptr;
    QAction* m_propertiesItem = nullptr;

    bool m_cellClickReaction = true;
    bool m_doubleClickReaction = true;
    bool m_popupAttached = false;
    bool m_centred = false;
    std::vector<WidestValues> m_widest;  // per column, as addColumn was given them
    std::function<void(int)> m_titleClick;
};

}  // namespace zvit
