/*
 * Shows the records of a bound DbfCursor in a table view through a DbfTableModel, with a popup
 * menu, OK and Cancel buttons, and two toolbars and a tree that all start hidden. A caller opens a
 * data set with openDefDataSet or binds one with bindDataSet, then adds columns. Record commands
 * work on the cursor directly or through a card, and the rest run callbacks from m_handlers. The
 * commands that change data end in refreshGrid, which puts the grid on the cursor's record and,
 * through DataSource1DataChange, enables the record commands only while a record exists. Grid keys
 * pass through the window's event filter.
 */
#include "documents/THBForm.h"

#include "documents/DbfGridDelegate.h"
#include "editing/GridSearch.h"

#include <QAction>
#include <QDir>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMenu>
#include <QPushButton>
#include <QScreen>
#include <QSplitter>
#include <QStyle>
#include <QTableView>
#include <QToolBar>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <algorithm>

namespace zvit {

// The question's default button is No, so pressing Enter on it keeps the record.
Message THBForm::deleteRecordQuestion()
{
    return Message{"Видалення запису", "Поточний запис буде видалено.\n\nПродовжити ?", Icon::Warning,
                   {Button::Yes, Button::No}, Button::No};
}

// The prompter is held by reference and must outlive the window; every reported failure and the
// delete question go through it.
THBForm::THBForm(Prompter& prompter, QWidget* owner) : QDialog(owner), m_prompter(prompter)
{
    setObjectName(QStringLiteral("THBForm"));
    setWindowTitle(QStringLiteral("Довідник"));
    resize(571, 350);

    m_grid = new QTableView(this);
    m_grid->setObjectName(QStringLiteral("DBGrid1"));
    m_model = new DbfTableModel(this);
    m_model->setObjectName(QStringLiteral("DataSource1"));
    m_grid->setModel(m_model);
    m_grid->setItemDelegate(new DbfGridDelegate(m_grid));
    m_grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_grid->setSelectionMode(QAbstractItemView::SingleSelection);
    m_grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_grid->setTabKeyNavigation(false);
    m_grid->setShowGrid(true);
    m_grid->setWordWrap(false);
    m_grid->horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    m_grid->horizontalHeader()->setHighlightSections(false);
    // The vertical header is the record indicator; its rows never size to their contents.
    QHeaderView* indicator = m_grid->verticalHeader();
    indicator->setSectionResizeMode(QHeaderView::Fixed);
    // Rows are a fixed four pixels taller than the font, and the header is as wide as the
    // indicator arrow plus ten pixels.
    indicator->setDefaultSectionSize(fontMetrics().height() + 4);
    indicator->setFixedWidth(fontMetrics().horizontalAdvance(QStringLiteral("▶")) + 10);

    m_treeView = new QTreeWidget(this);
    m_treeView->setObjectName(QStringLiteral("TreeView1"));
    m_treeView->setHeaderHidden(true);
    m_treeView->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_treeView->hide();
    m_splitter = new QSplitter(Qt::Horizontal, this);
    m_splitter->setObjectName(QStringLiteral("Splitter1"));
    m_splitter->addWidget(m_treeView);
    m_splitter->addWidget(m_grid);
    m_splitter->setStretchFactor(1, 1);

    m_panel4 = new QWidget(this);
    m_panel4->setObjectName(QStringLiteral("Panel4"));
    m_button1 = new QPushButton(QStringLiteral("ОК"), m_panel4);
    m_button1->setObjectName(QStringLiteral("Button1"));
    // OK is the default button, so an Enter that the grid's filter lets through accepts the
    // dialog.
    m_button1->setDefault(true);
    m_button2 = new QPushButton(QStringLiteral("Відміна"), m_panel4);
    m_button2->setObjectName(QStringLiteral("Button2"));
    m_button2->setAutoDefault(false);
    connect(m_button1, &QPushButton::clicked, this, &QDialog::accept);
    connect(m_button2, &QPushButton::clicked, this, &QDialog::reject);
    auto* buttons = new QHBoxLayout(m_panel4);
    buttons->setContentsMargins(6, 4, 6, 4);
    buttons->addStretch();
    buttons->addWidget(m_button1);
    buttons->addWidget(m_button2);

    buildToolBars();
    buildPopupMenu();

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(m_toolBar1);
    layout->addWidget(m_toolBar2);
    layout->addWidget(m_splitter, 1);
    layout->addWidget(m_panel4);

    connect(m_grid->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex& current) { gridRowChanged(current); });
    connect(m_grid, &QAbstractItemView::clicked, this, &THBForm::DBGrid1CellClick);
    connect(m_grid, &QAbstractItemView::doubleClicked, this, [this] { DBGrid1DblClick(); });
    // A click on a column title passes the column's index to m_titleClick; the click is ignored
    // while no handler is set.
    connect(m_grid->horizontalHeader(), &QHeaderView::sectionClicked, this, [this](int column) {
        if (m_titleClick)
            m_titleClick(column);
    });
    connect(m_treeView, &QTreeWidget::currentItemChanged, this, [this] { TreeView1Change(); });
    // Installed before the search's own filter, which therefore sees every key first.
    m_grid->installEventFilter(this);

    // The search works on the grid, but through the custom search hook it locates the text in the
    // cursor itself rather than in the grid's cells. F7 is its hot key.
    m_search = new GridSearch(this);
    m_search->setObjectName(QStringLiteral("DBGridEhSearch1"));
    m_search->setDBGridEh(m_grid);
    m_search->setCaseInsensitive(true);
    m_search->setHotKey(Qt::Key_F7);
    m_search->setTitle(QStringLiteral("Пошук"));
    m_search->setDiplayFieldCaption(true);
    m_search->setDisplayMode(GridSearch::sdmColBottum);
    m_search->setCustomSearch(true);
    m_search->setOnCustomSearch([this](GridSearch& sender, GridSearchPopup& form, DbfCursor& dataSet,
                                       const std::string& field, const QString& text, const LocateOptions& options) {
        DBGridEhSearch1CustomSearch(sender, form, dataSet, field, text, options);
    });

    // Sets the record commands for the state before any data set is bound or the window is shown.
    m_grid->setFocus();
    DataSource1DataChange();
}

THBForm::~THBForm() = default;

// Hint and icon are optional, and an empty one is left unset. A themed icon falls back to the
// style's generic file icon when the theme lacks it.
QAction* THBForm::makeAction(const char* objectName, const QString& text, const QString& hint, const QString& icon)
{
    auto* action = new QAction(text, this);
    action->setObjectName(QString::fromLatin1(objectName));
    if (!hint.isEmpty())
        action->setToolTip(hint);
    if (!icon.isEmpty())
        action->setIcon(QIcon::fromTheme(icon, style()->standardIcon(QStyle::SP_FileIcon)));
    return action;
}

void THBForm::buildToolBars()
{
    m_toolBar1 = new QToolBar(this);
    m_toolBar1->setObjectName(QStringLiteral("ToolBar1"));
    m_toolButton1 = makeAction("ToolButton1", QStringLiteral("Додати"), QStringLiteral("Додати запис"),
                               QStringLiteral("list-add"));
    m_toolButton2 = makeAction("ToolButton2", QStringLiteral("Видалити"), QStringLiteral("Видалити запис"),
                               QStringLiteral("list-remove"));
    m_toolButton3 = makeAction("ToolButton3", QStringLiteral("Редагувати"), QStringLiteral("Редагувати запис"),
                               QStringLiteral("document-edit"));
    // ToolButton4, ToolButton7 and ToolButton_New are kept only as locals, so
    // DataSource1DataChange never touches them. They stay enabled whether or not there is a
    // record.
    auto* toolButton4 = makeAction("ToolButton4", QStringLiteral("Імпорт"),
                                   QStringLiteral("Імпорт реєстру з попередніх версій програми"),
                                   QStringLiteral("document-revert"));
    m_toolButton5 = makeAction("ToolButton5", QStringLiteral("Експорт"),
                               QStringLiteral("Експорт співробітників в файл"), QStringLiteral("document-export"));
    auto* toolButton7 = makeAction("ToolButton7", QStringLiteral("Імпорт з інших систем"),
                                   QStringLiteral("Імпорт з інших систем звітності"),
                                   QStringLiteral("document-import"));
    m_toolBar1->addAction(m_toolButton1);
    m_toolBar1->addAction(m_toolButton2);
    m_toolBar1->addAction(m_toolButton3);
    m_toolBar1->addSeparator()->setObjectName(QStringLiteral("ToolButton6"));
    m_toolBar1->addAction(toolButton4);
    m_toolBar1->addAction(m_toolButton5);
    m_toolBar1->addAction(toolButton7);
    m_toolBar1->hide();
    connect(m_toolButton1, &QAction::triggered, this, &THBForm::ToolButton1Click);
    connect(m_toolButton2, &QAction::triggered, this, &THBForm::ToolButton2Click);
    connect(m_toolButton3, &QAction::triggered, this, &THBForm::ToolButton3Click);
    connect(toolButton4, &QAction::triggered, this, &THBForm::ToolButton4Click);
    connect(m_toolButton5, &QAction::triggered, this, &THBForm::ToolButton5Click);
    connect(toolButton7, &QAction::triggered, this, &THBForm::ToolButton7Click);

    m_toolBar2 = new QToolBar(this);
    m_toolBar2->setObjectName(QStringLiteral("ToolBar2"));
    auto* toolButtonNew = makeAction("ToolButton_New", QStringLiteral("Створити"),
                                     QStringLiteral("Створити документ"), QStringLiteral("document-new"));
    m_toolButton8 = makeAction("ToolButton8", QStringLiteral("Відкрити"), QStringLiteral("Відкрити документ"),
                               QStringLiteral("document-open"));
    m_toolButtonDel = makeAction("ToolButton_Del", QStringLiteral("Видалити"),
                                 QStringLiteral("Видалити поточний документ"), QStringLiteral("edit-delete"));
    m_toolButtonDup = makeAction("ToolButton_Dup", QStringLiteral("Копія"),
                                 QStringLiteral("Створити копію поточного документа"), QStringLiteral("edit-copy"));
    m_toolButton10 = makeAction("ToolButton10", QStringLiteral("Властивості"), QStringLiteral("Властивості"),
                                QStringLiteral("document-properties"));
    m_toolBar2->addAction(toolButtonNew);
    m_toolBar2->addAction(m_toolButton8);
    m_toolBar2->addAction(m_toolButtonDel);
    m_toolBar2->addSeparator();
    m_toolBar2->addAction(m_toolButtonDup);
    m_toolBar2->addAction(m_toolButton10);
    m_toolBar2->hide();
    connect(toolButtonNew, &QAction::triggered, this, &THBForm::MI_MasterActClick);
    connect(m_toolButton8, &QAction::triggered, this, &THBForm::MI_ViewActionClick);
    connect(m_toolButtonDel, &QAction::triggered, this, &THBForm::MI_DelActClick);
    connect(m_toolButtonDup, &QAction::triggered, this, &THBForm::P_dupClick);
    connect(m_toolButton10, &QAction::triggered, this, &THBForm::N1Click);
}

void THBForm::buildPopupMenu()
{
    m_popupMenu = new QMenu(this);
    m_popupMenu->setObjectName(QStringLiteral("PopupMenu1"));
    // The menu's actions are separate objects from the toolbar buttons but are connected to the
    // same slots, so a command reached from either place behaves alike.
    m_viewAction = makeAction("MI_ViewAction", QStringLiteral("Відкрити..."), {}, {});
    m_viewAction->setShortcuts({QKeySequence(Qt::Key_Return), QKeySequence(Qt::Key_Enter)});
    auto* masterAction = makeAction("MI_MasterAct", QStringLiteral("Створити..."), {}, {});
    masterAction->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_N));
    m_dupAction = makeAction("P_dup", QStringLiteral("&Копія..."), {}, {});
    m_delAction = makeAction("MI_DelAct", QStringLiteral("Видалити"), {}, {});
    m_delAction->setShortcut(QKeySequence(Qt::Key_Delete));
    m_propertiesAction = makeAction("N1", QStringLiteral("Властивості"), {}, {});
    m_propertiesAction->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_P));
    // With this context a shortcut fires only while focus is inside a widget that holds the
    // action. For the grid, that happens once attachPopupMenu has added the actions to it.
    for (QAction* a : {m_viewAction, masterAction, m_dupAction, m_delAction, m_propertiesAction})
        a->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    m_popupMenu->addAction(m_viewAction);
    m_popupMenu->addSeparator();
    m_popupMenu->addAction(masterAction);
    m_popupMenu->addAction(m_dupAction);
    m_popupMenu->addSeparator();
    m_popupMenu->addAction(m_delAction);
    m_popupMenu->addAction(m_propertiesAction);
    connect(m_viewAction, &QAction::triggered, this, &THBForm::MI_ViewActionClick);
    connect(masterAction, &QAction::triggered, this, &THBForm::MI_MasterActClick);
    connect(m_dupAction, &QAction::triggered, this, &THBForm::P_dupClick);
    connect(m_delAction, &QAction::triggered, this, &THBForm::MI_DelActClick);
    connect(m_propertiesAction, &QAction::triggered, this, &THBForm::N1Click);
}

// --- configuration -------------------------------------------------------------------

Status THBForm::openDefDataSet(Database& database, const fs::path& folder, const std::string& fileName)
{
    // The table is opened into a separate cursor first. On failure its error is returned, and the
    // current data set and the model are left untouched.
    auto opened = DbfCursor::open(database, folder, fileName);
    if (!opened)
        return opened.error();
    // The model drops the default data set before it is replaced, so it never reads it during the
    // move. A model bound to another cursor keeps that cursor.
    if (m_model->cursor() == &m_defDataSet)
        m_model->setCursor(nullptr);
    m_defDataSet = std::move(*opened);
    return {};
}

// Any table other than persons with a SHARED field clears the dimming rule, so grey rows do not
// carry over from a table bound earlier.
void THBForm::bindDataSet(DbfCursor* dataSet)
{
    m_model->setCursor(dataSet);
    m_search->setDBGridEh(m_grid);
    if (tableKind() == TableKind::Persons && dataSet->hasField("SHARED")) {
        // Persons not brought into new documents stand out in grey.
        const int shared = dataSet->field("SHARED");
        m_model->setDimmedRows([shared](const RecordView& record) { return record.integer(shared) == 0; });
    } else {
        m_model->setDimmedRows({});
    }
    refreshGrid();
}

void THBForm::clearColumns() { m_model->clearColumns(); }

// The given width goes to the model and is also applied at once to the new last column of the
// grid.
void THBForm::addColumn(const QString& title, const std::string& field, int width, bool checkBox,
                        DbfTableModel::Calculate calculate)
{
    m_model->addColumn(title, field, width, checkBox, std::move(calculate));
    m_grid->setColumnWidth(m_model->columnCount() - 1, width);
    if (!m_grid->currentIndex().isValid())
        refreshGrid();
}

void THBForm::setTreeVisible(bool visible) { m_treeView->setVisible(visible); }

// The flag makes a second call do nothing, so the actions are not added twice and the menu does
// not get a second popup connection.
void THBForm::attachPopupMenu()
{
    if (m_popupAttached)
        return;
    m_popupAttached = true;
    m_grid->addActions(m_popupMenu->actions());
    m_grid->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(m_grid, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& at) { m_popupMenu->popup(m_grid->viewport()->mapToGlobal(at)); });
}

QAction* THBForm::action(const QString& objectName) const { return findChild<QAction*>(objectName); }

// Made on first use with this window as parent and then reused, so its folder carries over between
// calls and it is destroyed with the window.
QFileDialog* THBForm::openDialog()
{
    if (m_openDialog == nullptr) {
        m_openDialog = new QFileDialog(this, QStringLiteral("Відкриття файлу"), QDir::homePath());
        m_openDialog->setObjectName(QStringLiteral("OpenDialog1"));
        m_openDialog->setAcceptMode(QFileDialog::AcceptOpen);
        m_openDialog->setFileMode(QFileDialog::ExistingFile);
    }
    return m_openDialog;
}

QFileDialog* THBForm::saveDialog()
{
    // The save dialog offers only fzl files and appends the fzl suffix to a name typed without
    // one.
    if (m_saveDialog == nullptr) {
        m_saveDialog = new QFileDialog(this, QStringLiteral("Збереження даних"), QDir::homePath());
        m_saveDialog->setObjectName(QStringLiteral("SaveDialog1"));
        m_saveDialog->setAcceptMode(QFileDialog::AcceptSave);
        m_saveDialog->setDefaultSuffix(QStringLiteral("fzl"));
        m_saveDialog->setNameFilter(QStringLiteral("*.fzl (*.fzl)"));
    }
    return m_saveDialog;
}

// The current column survives the refresh, and a missing current cell counts as column 0. The grid
// then follows the cursor's position; with no open cursor the row is -1, which clears the
// indicator and leaves the grid's current cell as it was.
void THBForm::refreshGrid()
{
    const int column = std::max(m_grid->currentIndex().column(), 0);
    m_model->refresh();
    DbfCursor* ds = dataSet();
    const int row = ds != nullptr && ds->active() ? ds->position() : -1;
    m_model->setIndicatorRow(row);
    if (row >= 0 && column < m_model->columnCount())
        m_grid->setCurrentIndex(m_model->index(row, column));
    DataSource1DataChange();
}

// Decides by the file name of the cursor's table alone, compared with personsTable,
// taxInspectionsTable and registryTable. An unmatched name is Other, and no open cursor is None.
THBForm::TableKind THBForm::tableKind() const
{
    const DbfCursor* ds = dataSet();
    if (ds == nullptr || !ds->active())
        return TableKind::None;
    const std::string name = ds->table().fileName();
    if (name == personsTable)
        return TableKind::Persons;
    if (name == taxInspectionsTable)
        return TableKind::TaxInspections;
    if (name == registryTable)
        return TableKind::Registry;
    return TableKind::Other;
}

// Shows the message of a failed status and returns whether it was ok, so callers can branch on the
// result in one line.
bool THBForm::report(const Status& status)
{
    if (!status)
        m_prompter.inform(Message::error(status.error().message));
    return status.ok();
}

// --- commands ----------------------------------------------------------------------------

void THBForm::ToolButton1Click()
{
    DbfCursor* ds = dataSet();
    if (ds == nullptr || !ds->active())
        return;
    // With a card, the new record is appended and left unposted for the card to fill; runCard
    // cancels it if the card leaves it unposted.
    if (const Card& card = cardOfTable()) {
        ds->append();
        runCard(card);
        return;
    }
    appendBlankRecord();
}

void THBForm::appendBlankRecord()
{
    // Without a card to fill it the blank record is posted at once, so that it shows in
    // the grid and can be deleted like any other.
    DbfCursor* ds = dataSet();
    // If posting fails, the error is shown and the insert is cancelled, so the cursor is not left
    // in the middle of an insert.
    ds->append();
    if (!report(ds->post()))
        ds->cancel();
    refreshGrid();
}

const THBForm::Card& THBForm::cardOfTable() const
{
    // An empty Card that lives for the whole program, because the function returns a reference. An
    // empty Card tests false, which callers take to mean the table has no card.
    static const Card none;
    switch (tableKind()) {
    case TableKind::Persons: return m_handlers.personCard;
    case TableKind::TaxInspections: return m_handlers.inspectionCard;
    default: return none;
    }
}

void THBForm::runCard(const Card& card)
{
    DbfCursor* ds = dataSet();
    // Whatever the card leaves in Edit or Insert state is cancelled. A card closed without posting
    // therefore drops an appended record and undoes unposted edits.
    card(*ds);
    if (ds->state() == DbfCursor::State::Edit || ds->state() == DbfCursor::State::Insert)
        ds->cancel();
    refreshGrid();
}

void THBForm::ToolButton2Click()
{
    DbfCursor* ds = dataSet();
    // Deleting needs a current record, so an empty or closed table is left alone without asking.
    if (ds == nullptr || !ds->active() || ds->isEmpty())
        return;
    if (m_prompter.ask(deleteRecordQuestion()) != Button::Yes)
        return;
    report(ds->deleteRecord());
    refreshGrid();
}

void THBForm::ToolButton3Click()
{
    DbfCursor* ds = dataSet();
    if (ds == nullptr || !ds->active() || ds->isEmpty())
        return;
    // Persons and tax inspections are edited through their card, and the registry opens its
    // document through the open handler. Other tables do nothing.
    switch (tableKind()) {
    case TableKind::Persons:
    case TableKind::TaxInspections:
        // The card runs only when the cursor could enter Edit; a failed edit is shown, and nothing
        // else happens.
        if (const Card& card = cardOfTable(); card && report(ds->edit()))
            runCard(card);
        break;
    case TableKind::Registry: MI_ViewActionClick(); break;
    case TableKind::Other:
    case TableKind::None: break;
    }
}

// An unset handler does nothing and skips the refresh. A set one is followed by refreshGrid, so
// the grid shows whatever the handler changed.
void THBForm::runHandler(const std::function<void()>& handler)
{
    if (!handler)
        return;
    handler();
    refreshGrid();
}

void THBForm::ToolButton4Click() { runHandler(m_handlers.ToolButton4Click); }
void THBForm::ToolButton5Click() { runHandler(m_handlers.ToolButton5Click); }
void THBForm::ToolButton7Click() { runHandler(m_handlers.ToolButton7Click); }
void THBForm::MI_ViewActionClick() { runHandler(m_handlers.MI_ViewActionClick); }
void THBForm::MI_MasterActClick() { runHandler(m_handlers.MI_MasterActClick); }
void THBForm::MI_DelActClick() { runHandler(m_handlers.MI_DelActClick); }
void THBForm::P_dupClick() { runHandler(m_handlers.P_dupClick); }
void THBForm::N1Click() { runHandler(m_handlers.N1Click); }

void THBForm::TreeView1Change() { runHandler(m_handlers.TreeView1Change); }

// --- grid reactions ----------------------------------------------------------------------

void THBForm::gridRowChanged(const QModelIndex& current)
{
    DbfCursor* ds = dataSet();
    // The cursor moves only when the row differs. A current-row change made by refreshGrid, which
    // is already at the cursor's position, therefore does not move it again.
    if (current.isValid() && ds != nullptr && ds->active() && current.row() != ds->position())
        ds->moveToPosition(current.row());
    m_model->setIndicatorRow(ds != nullptr && ds->active() ? ds->position() : -1);
    DataSource1DataChange();
}

void THBForm::DBGrid1DblClick()
{
    if (m_doubleClickReaction && m_toolButton3->isEnabled())
        ToolButton3Click();
}

void THBForm::DBGrid1CellClick(const QModelIndex& index)
{
    // Only the first column of a persons table reacts, and only while m_cellClickReaction is on.
    if (!m_cellClickReaction || !index.isValid() || index.column() != 0 || tableKind() != TableKind::Persons)
        return;
    // One click on the first column turns the person's mark for new documents on or off.
    DbfCursor& ds = *dataSet();
    if (ds.position() != index.row())
        ds.moveToPosition(index.row());
    if (!report(ds.edit()))
        return;
    // The value flips between 0 and 1: 0 becomes 1, and 1 or any other non-zero value becomes 0.
    ds.setInteger("SHARED", ds.integer("SHARED") == 0 ? 1 : 0);
    if (!report(ds.post()))
        ds.cancel();
    // Refreshing only the clicked row updates its grey dimming without resetting the rest of the
    // grid.
    m_model->refreshRow(index.row());
}

bool THBForm::DBGrid1KeyDown(QKeyEvent* event)
{
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        if (m_toolButton3->isEnabled())
            ToolButton3Click();
        return false;  // a chooser's default button takes it next
    case Qt::Key_Insert:
        // Only where the add button is offered: elsewhere a blank record would have no card
        // to fill it.
        if (m_toolButton1->isEnabled() && !m_toolBar1->isHidden() && m_toolButton1->isVisible())
            ToolButton1Click();
        return true;
    default: return false;
    }
}

void THBForm::DBGrid1KeyPress(QChar character) { m_search->AutoSearch(character); }

// Eleven actions that need a current record are enabled only while an open cursor has at least one
// record. The actions kept only as locals in buildToolBars stay as they are.
void THBForm::DataSource1DataChange()
{
    DbfCursor* ds = dataSet();
    const bool empty = ds == nullptr || !ds->active() || ds->isEmpty();
    for (QAction* a : {m_toolButton2, m_toolButton3, m_toolButton5, m_toolButton8, m_toolButtonDel, m_toolButtonDup,
                       m_toolButton10, m_viewAction, m_dupAction, m_delAction, m_propertiesAction})
        a->setEnabled(!empty);
}

// Locates the typed text in the given field of the cursor with the search's options. An empty
// text, or a field the cursor lacks, does nothing.
void THBForm::DBGridEhSearch1CustomSearch([[maybe_unused]] GridSearch& sender,
                                          [[maybe_unused]] GridSearchPopup& searchForm, DbfCursor& dataSet,
                                          const std::string& field, const QString& searchText,
                                          const LocateOptions& options)
{
    // The popup is a tool window from the start, so only the positioning is left here.
    if (!searchText.isEmpty() && dataSet.hasField(field))
        dataSet.locate(field, FieldValue(searchText.toStdString()), options);
}

bool THBForm::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_grid && event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        if (DBGrid1KeyDown(key))
            return true;
        const QString text = key->text();
        // A typed character is printable, at or above code 32 and pressed without Ctrl or Alt. So
        // Shift with a letter starts a search, while Ctrl+C does not.
        const bool typed = !text.isEmpty() && text.front().unicode() >= 32 && text.front().isPrint() &&
                           !(key->modifiers() & (Qt::ControlModifier | Qt::AltModifier));
        if (typed) {
            DBGrid1KeyPress(text.front());
            return true;  // instead of the view's own jump by first letters
        }
    }
    return QDialog::eventFilter(watched, event);
}

void THBForm::showEvent(QShowEvent* event)
{
    // The window is centred on the screen's available area only once, at its first show, after the
    // base showEvent; later shows keep the position where it was left.
    QDialog::showEvent(event);
    if (!m_centred) {
        m_centred = true;
        if (const QScreen* s = screen())
            move(s->availableGeometry().center() - QPoint(width() / 2, height() / 2));
    }
}

}  // namespace zvit
