// The list window's data: the bound data set, its columns, the grid shown again, and the
// kind of table the commands go by.
#include "documents/ListWindow.h"

#include "editing/GridSearch.h"
#include "widgets/FileDialogs.h"
#include "widgets/SortMarkHeader.h"

#include <QDir>
#include <QFileDialog>
#include <QHeaderView>
#include <QLocale>
#include <QMenu>
#include <QSplitter>
#include <QTableView>
#include <QTreeWidget>

#include <algorithm>

namespace zvit {

// The table is opened into a new cursor first. On failure the error is returned, and the window's
// own data set and the model stay as they were.
Status ListWindow::openOwnDataSet(Database& database, const fs::path& folder, const std::string& fileName)
{
    auto opened = DbfCursor::open(database, folder, fileName);
    if (!opened)
        return opened.error();
    // The model lets go of the old own cursor before it is replaced, so it never reads a cursor
    // during the move. A model bound to another cursor keeps it.
    if (m_model->cursor() == &m_ownDataSet)
        m_model->setCursor(nullptr);
    m_ownDataSet = std::move(*opened);
    return {};
}

// The dimming rule is chosen again on every bind. A table without the SHARED field, or any table
// other than persons, drops the grey rows left from an earlier table.
void ListWindow::bindDataSet(DbfCursor* dataSet)
{
    m_model->setCursor(dataSet);
    m_search->setGrid(m_grid);
    if (tableKind() == TableKind::Persons && dataSet->hasField("SHARED")) {
        // Persons not brought into new documents stand out in grey.
        const int shared = dataSet->field("SHARED");
        m_model->setDimmedRows([shared](const RecordView& record) { return record.integer(shared) == 0; });
    } else {
        m_model->setDimmedRows({});
    }
    refreshGrid();
}

namespace {

// Rows read for a text column's longest value; a larger table is measured by its first ones.
constexpr int kMeasuredRows = 20000;

}  // namespace

// All three are cleared together, because fitColumns pairs m_widest with the model's columns by
// index.
void ListWindow::clearColumns()
{
    m_model->clearColumns();
    m_titles->clearMarks();
    m_widest.clear();
}

// Each column starts at width zero and is sized by fitColumns: at once when the window is already
// visible, otherwise at its first show.
void ListWindow::addColumn(const QString& title, const std::string& field, const WidestValues& widest, bool checkBox,
                           DbfTableModel::Calculate calculate)
{
    m_model->addColumn(title, field, 0, checkBox, std::move(calculate));
    m_widest.push_back(widest);
    if (!m_grid->currentIndex().isValid())
        refreshGrid();
    if (isVisible())
        fitColumns();
}

// The width is dropped, and the column is measured like one added with no widest values.
void ListWindow::addColumn(const QString& title, const std::string& field, int /*olderWidth*/, bool checkBox,
                           DbfTableModel::Calculate calculate)
{
    addColumn(title, field, WidestValues{}, checkBox, std::move(calculate));
}

// Returns the text with the largest pixel advance in the grid's font among the first kMeasuredRows
// rows. For example, a table of 50000 rows is judged by rows 0 to 19999. An empty model gives an
// empty string.
QString ListWindow::widestShown(int column) const
{
    const QFontMetrics fm = m_grid->fontMetrics();
    QString widest;
    int widestWidth = -1;
    const int rows = std::min(m_model->rowCount(), kMeasuredRows);
    for (int row = 0; row < rows; ++row) {
        const QString text = m_model->data(m_model->index(row, column)).toString();
        if (const int w = fm.horizontalAdvance(text); w > widestWidth) {
            widest = text;
            widestWidth = w;
        }
    }
    return widest;
}

void ListWindow::fitColumns()
{
    const ColumnWidths fit(m_grid);
    const DbfCursor* ds = dataSet();
    for (int column = 0; column < m_model->columnCount(); ++column) {
        const DbfTableModel::Column& c = m_model->column(column);
        if (c.checkBox) {
            m_grid->setColumnWidth(column, fit.checkBoxColumnWidth(c.title));
            continue;
        }
        QStringList values;
        // m_widest may hold fewer entries than the model has columns; columns past its end are
        // measured from their field alone.
        if (static_cast<std::size_t>(column) < m_widest.size()) {
            for (const Widest& w : m_widest[static_cast<std::size_t>(column)])
                values.append(fit.value(w));
        }
        // Date fields are sized by a sample date and numeric fields by their length in digits.
        // Text fields, and columns whose field index is negative, use the widest text actually
        // shown.
        const int field = m_model->fieldIndex(column);
        const DbfField* f = field >= 0 && ds != nullptr ? &ds->fields()[static_cast<std::size_t>(field)] : nullptr;
        if (f != nullptr && f->kind == FieldKind::Date)
            values.append(fit.date());
        else if (f != nullptr && f->numeric())
            values.append(fit.digits(f->length));
        else
            values.append(widestShown(column));
        m_grid->setColumnWidth(column, fit.width(c.title, values) + m_titles->roomFor(column));
    }
    fit.fitTitleRow();

    // The tree is expanded before measuring, so the labels of nested items count toward its width.
    if (!m_periodTree->isHidden()) {
        // The tree as wide as its longest label, no wider.
        m_periodTree->expandAll();
        const QAbstractItemView* labels = m_periodTree;  // the tree's own widest label, indentation included
        const int treeWidth = labels->sizeHintForColumn(0) + 2 * m_periodTree->frameWidth() + 4;
        m_periodTree->setMinimumWidth(treeWidth);
        m_splitter->setSizes({treeWidth, fit.viewWidth()});
    }
}

void ListWindow::setTreeVisible(bool visible)
{
    m_periodTree->setVisible(visible);
}

void ListWindow::attachPopupMenu()
{
    // Guarded so that a second call neither adds the actions again nor connects a second handler
    // that would pop up the menu twice.
    if (m_popupAttached)
        return;
    m_popupAttached = true;
    m_grid->addActions(m_popupMenu->actions());
    m_grid->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(m_grid, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& at) { m_popupMenu->popup(m_grid->viewport()->mapToGlobal(at)); });
}

QAction* ListWindow::action(const QString& objectName) const
{
    return findChild<QAction*>(objectName);
}

QFileDialog* ListWindow::openDialog()
{
    // Created on first request and reused afterwards, so the folder it was left in carries over
    // between uses.
    if (m_openDialog == nullptr) {
        m_openDialog = FileDialogs::make(this, QStringLiteral("Відкриття файлу"), QDir::homePath());
        m_openDialog->setObjectName(QStringLiteral("OpenDialog1"));
        m_openDialog->setAcceptMode(QFileDialog::AcceptOpen);
        m_openDialog->setFileMode(QFileDialog::ExistingFile);
    }
    return m_openDialog;
}

QFileDialog* ListWindow::saveDialog()
{
    if (m_saveDialog == nullptr) {
        m_saveDialog = FileDialogs::make(this, QStringLiteral("Збереження даних"), QDir::homePath());
        m_saveDialog->setObjectName(QStringLiteral("SaveDialog1"));
        m_saveDialog->setAcceptMode(QFileDialog::AcceptSave);
        m_saveDialog->setDefaultSuffix(QStringLiteral("fzl"));
        m_saveDialog->setNameFilter(QStringLiteral("*.fzl (*.fzl)"));
    }
    return m_saveDialog;
}

void ListWindow::refreshGrid()
{
    const int column = std::max(m_grid->currentIndex().column(), 0);
    m_model->refresh();
    DbfCursor* ds = dataSet();
    // The grid's current row follows the cursor's position, not the other way round. An absent or
    // closed cursor gives -1, which clears the indicator and leaves the current cell alone.
    const int row = ds != nullptr && ds->active() ? ds->position() : -1;
    m_model->setIndicatorRow(row);
    if (row >= 0 && column < m_model->columnCount())
        m_grid->setCurrentIndex(m_model->index(row, column));
    updateRecordCommands();
}

// Tells tables apart by the file name of the cursor's table only. Any other name is Other, and no
// open cursor is None.
ListWindow::TableKind ListWindow::tableKind() const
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

// Shows a failure's message through the prompter and returns whether the status was ok, so callers
// can branch on it in one line.
bool ListWindow::report(const Status& status)
{
    if (!status)
        m_prompter.inform(Message::error(status.error().message));
    return status.ok();
}

}  // namespace zvit
