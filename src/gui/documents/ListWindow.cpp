// The list window: its grid, tree, tool bars, popup menu and search.
#include "documents/ListWindow.h"

#include "documents/DbfGridDelegate.h"
#include "editing/GridSearch.h"
#include "widgets/CommandIcons.h"
#include "widgets/SortMarkHeader.h"

#include <QAction>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QMenu>
#include <QPushButton>
#include <QSplitter>
#include <QTableView>
#include <QToolBar>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace zvit {

// Built afresh on each call. The delete command puts this Yes/No warning through the prompter
// before it removes the current record.
Message ListWindow::deleteRecordQuestion()
{
    return Message{"Видалення запису",
                   "Поточний запис буде видалено.\n\nПродовжити ?",
                   Icon::Warning,
                   {Button::Yes, Button::No},
                   Button::No};
}

// Builds every part of the window. The record and document tool bars, the period tree and the
// OK/Cancel panel start hidden, and the popup menu is not yet on the grid, so each use shows only
// what it needs before exec(). The grid is read-only; records change only through the commands and
// cards.
ListWindow::ListWindow(Prompter& prompter, QWidget* owner) : QDialog(owner), m_prompter(prompter)
{
    setObjectName(QStringLiteral("THBForm"));
    setWindowTitle(QStringLiteral("Довідник"));
    resize(571, 350);  // grown, when first shown, to what its columns need

    m_grid = new QTableView(this);
    m_grid->setObjectName(QStringLiteral("DBGrid1"));
    // The sort-mark header replaces the grid's own title row, so the sectionClicked connection
    // below reaches this header.
    m_titles = new SortMarkHeader(m_grid);
    m_grid->setHorizontalHeader(m_titles);
    m_model = new DbfTableModel(this);
    m_model->setObjectName(QStringLiteral("DataSource1"));
    // The model is set before the connection to selectionModel() below. Setting a model gives the
    // view a new selection model, so a connection made earlier would be left on the old one.
    m_grid->setModel(m_model);
    // The delegate is parented to the grid and goes with it.
    m_grid->setItemDelegate(new DbfGridDelegate(m_grid));
    m_grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_grid->setSelectionMode(QAbstractItemView::SingleSelection);
    // No cell is edited in place; add and edit go through the cards on the bound data set.
    m_grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // Tab leaves the grid for the next control instead of moving from cell to cell.
    m_grid->setTabKeyNavigation(false);
    m_grid->setShowGrid(true);
    m_grid->setWordWrap(false);
    m_grid->horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    m_grid->horizontalHeader()->setHighlightSections(false);
    // Titles wrap, so a long title takes a taller title row instead of a wider column; fitColumns
    // sets that height.
    m_grid->horizontalHeader()->setDefaultAlignment(Qt::Alignment(int(Qt::AlignCenter) | int(Qt::TextWordWrap)));
    // The vertical header is the record indicator; its rows never size to their contents.
    QHeaderView* indicator = m_grid->verticalHeader();
    indicator->setSectionResizeMode(QHeaderView::Fixed);
    // Each row is the font's line height plus 4 pixels. With a 16-pixel font, rows are 20 pixels
    // high.
    indicator->setDefaultSectionSize(fontMetrics().height() + 4);
    // Just wide enough for the "▶" current-record mark plus 10 pixels of margin.
    indicator->setFixedWidth(fontMetrics().horizontalAdvance(QStringLiteral("▶")) + 10);

    m_periodTree = new QTreeWidget(this);
    m_periodTree->setObjectName(QStringLiteral("TreeView1"));
    m_periodTree->setHeaderHidden(true);
    m_periodTree->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // Shown only through setTreeVisible.
    m_periodTree->hide();
    m_splitter = new QSplitter(Qt::Horizontal, this);
    m_splitter->setObjectName(QStringLiteral("Splitter1"));
    m_splitter->addWidget(m_periodTree);
    m_splitter->addWidget(m_grid);
    // The grid, index 1 in the splitter, takes all the extra width when the window grows; the tree
    // keeps its own width.
    m_splitter->setStretchFactor(1, 1);

    m_okCancelPanel = new QWidget(this);
    m_okCancelPanel->setObjectName(QStringLiteral("Panel4"));
    m_ok = new QPushButton(QStringLiteral("ОК"), m_okCancelPanel);
    m_ok->setObjectName(QStringLiteral("Button1"));
    m_ok->setDefault(true);
    m_cancel = new QPushButton(QStringLiteral("Відміна"), m_okCancelPanel);
    m_cancel->setObjectName(QStringLiteral("Button2"));
    // Focus on Cancel does not make it the default button, so Enter still accepts through OK.
    m_cancel->setAutoDefault(false);
    connect(m_ok, &QPushButton::clicked, this, &QDialog::accept);
    connect(m_cancel, &QPushButton::clicked, this, &QDialog::reject);
    auto* buttons = new QHBoxLayout(m_okCancelPanel);
    buttons->setContentsMargins(6, 4, 6, 4);
    buttons->addStretch();
    buttons->addWidget(m_ok);
    buttons->addWidget(m_cancel);

    // These must run before the layout below, which adds m_recordBar and m_documentBar.
    buildToolBars();
    buildPopupMenu();

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(m_recordBar);
    layout->addWidget(m_documentBar);
    layout->addWidget(m_splitter, 1);
    layout->addWidget(m_okCancelPanel);

    connect(m_grid->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex& current) { gridRowChanged(current); });
    connect(m_grid, &QAbstractItemView::clicked, this, &ListWindow::gridCellClicked);
    connect(m_grid, &QAbstractItemView::doubleClicked, this, [this] { gridDoubleClicked(); });
    // A title click does nothing until setTitleClickReaction has given a reaction.
    connect(m_grid->horizontalHeader(), &QHeaderView::sectionClicked, this, [this](int column) {
        if (m_titleClick)
            m_titleClick(column);
    });
    connect(m_periodTree, &QTreeWidget::currentItemChanged, this, [this] { periodChanged(); });
    // Installed before the search's own filter, which therefore sees every key first.
    m_grid->installEventFilter(this);

    m_search = new GridSearch(this);
    m_search->setObjectName(QStringLiteral("DBGridEhSearch1"));
    m_search->setGrid(m_grid);
    m_search->setCaseInsensitive(true);
    m_search->setHotKey(Qt::Key_F7);
    m_search->setTitle(QStringLiteral("Пошук"));
    m_search->setShowColumnTitle(true);
    m_search->setDisplayMode(GridSearch::UnderColumn);
    // With a custom search, GridSearch does not move the data set itself. Each change of the
    // popup's text is handed to locateSearchText with the column's field and the locate options.
    m_search->setCustomSearch(true);
    m_search->setOnCustomSearch([this](GridSearch& sender, GridSearchPopup& form, DbfCursor& dataSet,
                                       const std::string& field, const QString& text, const LocateOptions& options) {
        locateSearchText(sender, form, dataSet, field, text, options);
    });

    // Typed characters and the F7 search key reach the search only while the grid has focus.
    m_grid->setFocus();
    // Runs once with no data set bound, so the record commands start in the state an empty grid
    // gives them.
    updateRecordCommands();
}

ListWindow::~ListWindow() = default;

// The icon comes from the command name, so a button and a menu item for the same command share a
// picture. A tooltip is set only for a non-empty hint; the popup items pass none. The window owns
// every action.
QAction* ListWindow::makeAction(const char* objectName, const QString& text, const QString& hint, const char* command)
{
    auto* action = new QAction(CommandIcons::forCommand(command), text, this);
    action->setObjectName(QString::fromLatin1(objectName));
    if (!hint.isEmpty())
        action->setToolTip(hint);
    return action;
}

// Both bars end hidden. The import buttons are kept only as locals, so a use reaches them by
// object name through action(), as it does every button.
void ListWindow::buildToolBars()
{
    m_recordBar = new QToolBar(this);
    m_recordBar->setObjectName(QStringLiteral("ToolBar1"));
    m_addButton = makeAction("ToolButton1", QStringLiteral("Додати"), QStringLiteral("Додати запис"), "addRecord");
    m_deleteButton =
        makeAction("ToolButton2", QStringLiteral("Видалити"), QStringLiteral("Видалити запис"), "deleteRecord");
    m_editButton =
        makeAction("ToolButton3", QStringLiteral("Редагувати"), QStringLiteral("Редагувати запис"), "editRecord");
    auto* importButton = makeAction("ToolButton4", QStringLiteral("Імпорт"),
                                    QStringLiteral("Імпорт реєстру з попередніх версій програми"), "importPersons");
    m_exportButton = makeAction("ToolButton5", QStringLiteral("Експорт"),
                                QStringLiteral("Експорт співробітників в файл"), "exportPersons");
    auto* importOtherButton =
        makeAction("ToolButton7", QStringLiteral("Імпорт з інших систем"),
                   QStringLiteral("Імпорт з інших систем звітності"), "importPersonsFromOtherSystems");
    m_recordBar->addAction(m_addButton);
    m_recordBar->addAction(m_deleteButton);
    m_recordBar->addAction(m_editButton);
    // The separator is a QAction too; naming it lets action("ToolButton6") find it and hide it
    // along with the import buttons.
    m_recordBar->addSeparator()->setObjectName(QStringLiteral("ToolButton6"));
    m_recordBar->addAction(importButton);
    m_recordBar->addAction(m_exportButton);
    m_recordBar->addAction(importOtherButton);
    m_recordBar->hide();
    connect(m_addButton, &QAction::triggered, this, &ListWindow::addRecord);
    connect(m_deleteButton, &QAction::triggered, this, &ListWindow::deleteRecord);
    connect(m_editButton, &QAction::triggered, this, &ListWindow::editRecord);
    connect(importButton, &QAction::triggered, this, &ListWindow::importPersons);
    connect(m_exportButton, &QAction::triggered, this, &ListWindow::exportPersons);
    connect(importOtherButton, &QAction::triggered, this, &ListWindow::importPersonsFromOtherSystems);

    m_documentBar = new QToolBar(this);
    m_documentBar->setObjectName(QStringLiteral("ToolBar2"));
    auto* createButton =
        makeAction("ToolButton_New", QStringLiteral("Створити"), QStringLiteral("Створити документ"), "createDocument");
    m_openDocumentButton =
        makeAction("ToolButton8", QStringLiteral("Відкрити"), QStringLiteral("Відкрити документ"), "openDocument");
    m_deleteDocumentButton = makeAction("ToolButton_Del", QStringLiteral("Видалити"),
                                        QStringLiteral("Видалити поточний документ"), "deleteDocument");
    m_copyDocumentButton = makeAction("ToolButton_Dup", QStringLiteral("Копія"),
                                      QStringLiteral("Створити копію поточного документа"), "copyDocument");
    m_propertiesButton =
        makeAction("ToolButton10", QStringLiteral("Властивості"), QStringLiteral("Властивості"), "showProperties");
    m_documentBar->addAction(createButton);
    m_documentBar->addAction(m_openDocumentButton);
    m_documentBar->addAction(m_deleteDocumentButton);
    m_documentBar->addSeparator();
    m_documentBar->addAction(m_copyDocumentButton);
    m_documentBar->addAction(m_propertiesButton);
    m_documentBar->hide();
    connect(createButton, &QAction::triggered, this, &ListWindow::createDocument);
    connect(m_openDocumentButton, &QAction::triggered, this, &ListWindow::openDocument);
    connect(m_deleteDocumentButton, &QAction::triggered, this, &ListWindow::deleteDocument);
    connect(m_copyDocumentButton, &QAction::triggered, this, &ListWindow::copyDocument);
    connect(m_propertiesButton, &QAction::triggered, this, &ListWindow::showProperties);
}

// The items run the same slots as the document tool bar's buttons. The menu stays off the grid
// until attachPopupMenu.
void ListWindow::buildPopupMenu()
{
    m_popupMenu = new QMenu(this);
    m_popupMenu->setObjectName(QStringLiteral("PopupMenu1"));
    m_openDocumentItem = makeAction("MI_ViewAction", QStringLiteral("Відкрити..."), {}, "openDocument");
    // Return is the main keyboard's key and Enter the keypad's; both open the current document.
    m_openDocumentItem->setShortcuts({QKeySequence(Qt::Key_Return), QKeySequence(Qt::Key_Enter)});
    auto* createItem = makeAction("MI_MasterAct", QStringLiteral("Створити..."), {}, "createDocument");
    createItem->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_N));
    m_copyDocumentItem = makeAction("P_dup", QStringLiteral("&Копія..."), {}, "copyDocument");
    m_deleteDocumentItem = makeAction("MI_DelAct", QStringLiteral("Видалити"), {}, "deleteDocument");
    m_deleteDocumentItem->setShortcut(QKeySequence(Qt::Key_Delete));
    m_propertiesItem = makeAction("N1", QStringLiteral("Властивості"), {}, "showProperties");
    m_propertiesItem->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_P));
    // With this context a shortcut fires only while focus is inside a widget that holds the
    // action. A menu that has not been put on the grid therefore leaves Delete, Return, Ctrl+N and
    // Ctrl+P to the grid's own handling.
    for (QAction* a : {m_openDocumentItem, createItem, m_copyDocumentItem, m_deleteDocumentItem, m_propertiesItem})
        a->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    m_popupMenu->addAction(m_openDocumentItem);
    m_popupMenu->addSeparator();
    m_popupMenu->addAction(createItem);
    m_popupMenu->addAction(m_copyDocumentItem);
    m_popupMenu->addSeparator();
    m_popupMenu->addAction(m_deleteDocumentItem);
    m_popupMenu->addAction(m_propertiesItem);
    connect(m_openDocumentItem, &QAction::triggered, this, &ListWindow::openDocument);
    connect(createItem, &QAction::triggered, this, &ListWindow::createDocument);
    connect(m_copyDocumentItem, &QAction::triggered, this, &ListWindow::copyDocument);
    connect(m_deleteDocumentItem, &QAction::triggered, this, &ListWindow::deleteDocument);
    connect(m_propertiesItem, &QAction::triggered, this, &ListWindow::showProperties);
}

}  // namespace zvit
