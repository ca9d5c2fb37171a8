// The list window's data: the bound data set, its columns, the grid shown again, and the
// kind of table the commands go by.
#include "documents/ListWindow.h"

#include "editing/GridSearch.h"

#include <QDir>
#include <QFileDialog>
#include <QMenu>
#include <QTableView>
#include <QTreeWidget>

#include <algorithm>

namespace zvit {

Status ListWindow::openOwnDataSet(Database& database, const fs::path& folder, const std::string& fileName)
{
    auto opened = DbfCursor::open(database, folder, fileName);
    if (!opened)
        return opened.error();
    if (m_model->cursor() == &m_ownDataSet)
        m_model->setCursor(nullptr);
    m_ownDataSet = std::move(*opened);
    return {};
}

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

void ListWindow::clearColumns()
{
    m_model->clearColumns();
}

void ListWindow::addColumn(const QString& title, const std::string& field, int width, bool checkBox,
                           DbfTableModel::Calculate calculate)
{
    m_model->addColumn(title, field, width, checkBox, std::move(calculate));
    m_grid->setColumnWidth(m_model->columnCount() - 1, width);
    if (!m_grid->currentIndex().isValid())
        refreshGrid();
}

void ListWindow::setTreeVisible(bool visible)
{
    m_periodTree->setVisible(visible);
}

void ListWindow::attachPopupMenu()
{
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
    if (m_openDialog == nullptr) {
        m_openDialog = new QFileDialog(this, QStringLiteral("Відкриття файлу"), QDir::homePath());
        m_openDialog->setObjectName(QStringLiteral("OpenDialog1"));
        m_openDialog->setAcceptMode(QFileDialog::AcceptOpen);
        m_openDialog->setFileMode(QFileDialog::ExistingFile);
    }
    return m_openDialog;
}

QFileDialog* ListWindow::saveDialog()
{
    if (m_saveDialog == nullptr) {
        m_saveDialog = new QFileDialog(this, QStringLiteral("Збереження даних"), QDir::homePath());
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
    const int row = ds != nullptr && ds->active() ? ds->position() : -1;
    m_model->setIndicatorRow(row);
    if (row >= 0 && column < m_model->columnCount())
        m_grid->setCurrentIndex(m_model->index(row, column));
    updateRecordCommands();
}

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

bool ListWindow::report(const Status& status)
{
    if (!status)
        m_prompter.inform(Message::error(status.error().message));
    return status.ok();
}

}  // namespace zvit
