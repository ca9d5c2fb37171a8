// The list window's grid: moving along it, clicks, keys, the search, and the commands that
// need a current record.
#include "documents/ListWindow.h"

#include "editing/GridSearch.h"
#include "widgets/WindowFit.h"

#include <QAction>
#include <QHeaderView>
#include <QKeyEvent>
#include <QScreen>
#include <QSplitter>
#include <QTableView>
#include <QToolBar>
#include <QTreeWidget>

#include <algorithm>

namespace zvit {

void ListWindow::gridRowChanged(const QModelIndex& current)
{
    DbfCursor* ds = dataSet();
    if (current.isValid() && ds != nullptr && ds->active() && current.row() != ds->position())
        ds->moveToPosition(current.row());
    m_model->setIndicatorRow(ds != nullptr && ds->active() ? ds->position() : -1);
    updateRecordCommands();
}

void ListWindow::gridDoubleClicked()
{
    if (m_doubleClickReaction && m_editButton->isEnabled())
        editRecord();
}

void ListWindow::gridCellClicked(const QModelIndex& index)
{
    if (!m_cellClickReaction || !index.isValid() || index.column() != 0 || tableKind() != TableKind::Persons)
        return;
    // One click on the first column turns the person's mark for new documents on or off.
    DbfCursor& ds = *dataSet();
    if (ds.position() != index.row())
        ds.moveToPosition(index.row());
    if (!report(ds.edit()))
        return;
    ds.setInteger("SHARED", ds.integer("SHARED") == 0 ? 1 : 0);
    if (!report(ds.post()))
        ds.cancel();
    m_model->refreshRow(index.row());
}

bool ListWindow::gridKeyPressed(QKeyEvent* event)
{
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        // Where Enter opens a card (or the document), that is all it does: a chooser's OK
        // chooses only when pressed itself. Elsewhere the default button takes the key.
        if (m_editButton->isEnabled() && (cardOfTable() || tableKind() == TableKind::Registry)) {
            editRecord();
            return true;
        }
        return false;
    case Qt::Key_Insert:
        // Only where the add button is offered: elsewhere a blank record would have no card
        // to fill it.
        if (m_addButton->isEnabled() && !m_recordBar->isHidden() && m_addButton->isVisible())
            addRecord();
        return true;
    default:
        return false;
    }
}

void ListWindow::gridCharacterTyped(QChar character)
{
    m_search->searchFrom(character);
}

void ListWindow::updateRecordCommands()
{
    DbfCursor* ds = dataSet();
    const bool empty = ds == nullptr || !ds->active() || ds->isEmpty();
    for (QAction* a : {m_deleteButton, m_editButton, m_exportButton, m_openDocumentButton, m_deleteDocumentButton,
                       m_copyDocumentButton, m_propertiesButton, m_openDocumentItem, m_copyDocumentItem,
                       m_deleteDocumentItem, m_propertiesItem})
        a->setEnabled(!empty);
}

void ListWindow::locateSearchText([[maybe_unused]] GridSearch& sender, [[maybe_unused]] GridSearchPopup& searchForm,
                                  DbfCursor& dataSet, const std::string& field, const QString& searchText,
                                  const LocateOptions& options)
{
    // The popup is a tool window from the start, so only the positioning is left here.
    if (!searchText.isEmpty() && dataSet.hasField(field))
        dataSet.locate(field, FieldValue(searchText.toStdString()), options);
}

bool ListWindow::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_grid && event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        if (gridKeyPressed(key))
            return true;
        const QString text = key->text();
        const bool typed = !text.isEmpty() && text.front().unicode() >= 32 && text.front().isPrint() &&
                           !(key->modifiers() & (Qt::ControlModifier | Qt::AltModifier));
        if (typed) {
            gridCharacterTyped(text.front());
            return true;  // instead of the view's own jump by first letters
        }
    }
    return QDialog::eventFilter(watched, event);
}

void ListWindow::sizeToColumns()
{
    int width = ColumnWidths(m_grid).viewWidth();
    if (!m_periodTree->isHidden())
        width += m_periodTree->minimumWidth() + m_splitter->handleWidth();
    // About twenty rows under the title row.
    const int height = std::max(sizeHint().height(), 20 * m_grid->verticalHeader()->defaultSectionSize());
    QSize size = WindowFit::withCaption(this, QSize(std::max(width, minimumSizeHint().width()), height));
    resize(WindowFit::withinScreen(this, size.expandedTo(this->size())));
}

void ListWindow::showEvent(QShowEvent* event)
{
    if (!m_centred) {
        fitColumns();
        sizeToColumns();
    }
    QDialog::showEvent(event);
    if (!m_centred) {
        m_centred = true;
        if (const QScreen* s = screen())
            move(s->availableGeometry().center() - QPoint(width() / 2, height() / 2));
    }
}

}  // namespace zvit
