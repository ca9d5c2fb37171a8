#pragma once

#include "common/Prompter.h"
#include "common/Result.h"
#include "documents/DbfTableModel.h"
#include "store/Database.h"
#include "store/DbfCursor.h"

#include <QDialog>

#include <functional>
#include <string>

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

// The one list window: a read-only grid over one table. Its caller makes it the document
// registry, the persons registry, a reference book or a chooser by configuring it before
// showing it modally:
//   1. create it; set the handlers() the use needs;
//   2. show the parts it needs (toolBar1(), toolBar2(), setTreeVisible, panel4(),
//      attachPopupMenu) and hide single buttons through action("ToolButton4") and so on;
//   3. set the caption, clearColumns(), bindDataSet() with an open data set;
//   4. addColumn() one by one;
//   5. optionally setTitleClickReaction, removeCellClickReaction, removeDoubleClickReaction;
//   6. exec(): Accepted for OK, Rejected for Cancel or the close box; the bound data set
//      then stands on the chosen record.
//
// The window does not own the bound data set, apart from its own defDataSet(). Commands
// that differ by table choose by the bound table's file name.
class THBForm final : public QDialog {
    Q_OBJECT
public:
    // A card on the current record, the data set in edit or insert state. Whatever the
    // card leaves unposted is dropped when it returns.
    using Card = std::function<void(DbfCursor& dataSet)>;

    // What the uses plug in. An unset handler does nothing.
    struct Handlers {
        Card personCard;      // for the persons table
        Card inspectionCard;  // for the tax-inspection table
        // The document commands (tool bar 2, popup menu) and the period tree.
        std::function<void()> MI_ViewActionClick;  // open the current document
        std::function<void()> MI_MasterActClick;   // create a document
        std::function<void()> MI_DelActClick;      // delete the current document
        std::function<void()> P_dupClick;          // copy the current document
        std::function<void()> N1Click;             // the document's properties
        std::function<void()> TreeView1Change;
        // The persons exchange commands of tool bar 1.
        std::function<void()> ToolButton4Click;  // import from earlier versions
        std::function<void()> ToolButton5Click;  // export persons to a file
        std::function<void()> ToolButton7Click;  // import from other systems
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
    explicit THBForm(Prompter& prompter, QWidget* owner = nullptr);
    ~THBForm() override;

    Handlers& handlers() { return m_handlers; }

    // --- configuration ------------------------------------------------------------
    // The window's own data set, pointed at a reference table of the data folder or at a
    // foreign file; bind it with bindDataSet(&defDataSet()).
    Status openDefDataSet(Database& database, const fs::path& folder, const std::string& fileName);
    DbfCursor& defDataSet() { return m_defDataSet; }

    // Binds an open data set (not owned; it must outlive the window) or none.
    void bindDataSet(DbfCursor* dataSet);
    DbfCursor* dataSet() const { return m_model->cursor(); }
    void clearColumns();
    // A column: its title, the field it shows, its width in pixels; a check-box column
    // shows a 0/1 number or a yes/no field. A field the table does not store needs calculate.
    void addColumn(const QString& title, const std::string& field, int width, bool checkBox = false,
                   DbfTableModel::Calculate calculate = {});

    void setTreeVisible(bool visible);
    // Puts the popup menu on the grid, with its shortcuts.
    void attachPopupMenu();
    void removeCellClickReaction() { m_cellClickReaction = false; }
    void removeDoubleClickReaction() { m_doubleClickReaction = false; }
    // Called with the column index when a column title is clicked.
    void setTitleClickReaction(std::function<void(int column)> reaction) { m_titleClick = std::move(reaction); }

    // --- controls, named as in the layout --------------------------------------------
    QTableView* grid() const { return m_grid; }
    DbfTableModel* model() const { return m_model; }
    QToolBar* toolBar1() const { return m_toolBar1; }
    QToolBar* toolBar2() const { return m_toolBar2; }
    QTreeWidget* treeView() const { return m_treeView; }
    QSplitter* splitter() const { return m_splitter; }
    QWidget* panel4() const { return m_panel4; }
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
    void ToolButton1Click();  // add
    void ToolButton2Click();  // delete, after the question
    void ToolButton3Click();  // edit
    void ToolButton4Click();
    void ToolButton5Click();
    void ToolButton7Click();
    void MI_ViewActionClick();
    void MI_MasterActClick();
    void MI_DelActClick();
    void P_dupClick();
    void N1Click();
    void TreeView1Change();

    // --- grid reactions ------------------------------------------------------------------
    void DBGrid1DblClick();
    void DBGrid1CellClick(const QModelIndex& index);
    // Enter and Insert; true when the key was used up.
    bool DBGrid1KeyDown(QKeyEvent* event);
    void DBGrid1KeyPress(QChar character);
    // Enables the commands that need a current record.
    void DataSource1DataChange();
    void DBGridEhSearch1CustomSearch(GridSearch& sender, GridSearchPopup& searchForm, DbfCursor& dataSet,
                                     const std::string& field, const QString& searchText,
                                     const LocateOptions& options);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    enum class TableKind { None, Persons, TaxInspections, Registry, Other };
    TableKind tableKind() const;
    QAction* makeAction(const char* objectName, const QString& text, const QString& hint, const QString& icon);
    void buildToolBars();
    void buildPopupMenu();
    void gridRowChanged(const QModelIndex& current);
    void runHandler(const std::function<void()>& handler);
    // The card of the bound table, or an empty one.
    const Card& cardOfTable() const;
    void runCard(const Card& card);
    void appendBlankRecord();
    bool report(const Status& status);

    Prompter& m_prompter;
    Handlers m_handlers;
    DbfCursor m_defDataSet;

    QToolBar* m_toolBar1;
    QToolBar* m_toolBar2;
    QSplitter* m_splitter;
    QTreeWidget* m_treeView;
    QTableView* m_grid;
    DbfTableModel* m_model;
    QWidget* m_panel4;
    QPushButton* m_button1;
    QPushButton* m_button2;
    QMenu* m_popupMenu;
    GridSearch* m_search;
    QFileDialog* m_openDialog = nullptr;
    QFileDialog* m_saveDialog = nullptr;

    QAction* m_toolButton1 = nullptr;
    QAction* m_toolButton2 = nullptr;
    QAction* m_toolButton3 = nullptr;
    QAction* m_toolButton5 = nullptr;
    QAction* m_toolButton8 = nullptr;
    QAction* m_toolButtonDel = nullptr;
    QAction* m_toolButtonDup = nullptr;
    QAction* m_toolButton10 = nullptr;
    QAction* m_viewAction = nullptr;
    QAction* m_dupAction = nullptr;
    QAction* m_delAction = nullptr;
    QAction* m_propertiesAction = nullptr;

    bool m_cellClickReaction = true;
    bool m_doubleClickReaction = true;
    bool m_popupAttached = false;
    bool m_centred = false;
    std::function<void(int)> m_titleClick;
};

}  // namespace zvit
