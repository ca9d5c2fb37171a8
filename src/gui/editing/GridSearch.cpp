/*
 * Incremental search for a `QTableView` whose model is a `SearchedModel`. The component watches
 * the grid for the hot key and works out which field of the model's data set to search. It then
 * builds a `GridSearchPopup` sized to the column and places it near the grid. The popup moves the
 * data set and calls `followDataSet` to bring the grid's current row to that record. One record
 * number at file scope is shared by every component: the first `preparePopup` after it was
 * forgotten records the data set's position, and the closing popup restores or forgets it.
 */
#include "editing/GridSearch.h"

#include "editing/GridSearchPopup.h"
#include "editing/SearchedModel.h"

#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QScreen>
#include <QTableView>

#include <algorithm>

namespace zvit {

namespace {

// The program's one remembered position: a record number of the searched data set.
struct RememberedPosition {
    // `recNo` means something only while `held` is true.
    bool held = false;
    std::uint32_t recNo = 0;
};
RememberedPosition remembered;

// Narrowest popup, in pixels.
constexpr int minimumWidth = 50;

}  // namespace

GridSearch::GridSearch(QObject* owner) : QObject(owner), m_hotKey(Qt::Key_F7) {}

GridSearch::~GridSearch()
{
    // The grid may outlive the component: stop watching it.
    if (m_grid)
        m_grid->removeEventFilter(this);
}

void GridSearch::setGrid(QTableView* grid)
{
    // Setting the same grid again changes nothing.
    if (grid == m_grid)
        return;
    if (m_grid)
        m_grid->removeEventFilter(this);
    m_grid = grid;
    if (m_grid)
        m_grid->installEventFilter(this);
}

// A hot key of 0 never matches, so the filter then only passes events on.
bool GridSearch::eventFilter(QObject* watched, QEvent* event)
{
    // The grid sees the hot key as well.
    if (watched == m_grid && event->type() == QEvent::KeyPress && m_hotKey != 0 &&
        static_cast<QKeyEvent*>(event)->key() == m_hotKey)
        search();
    return QObject::eventFilter(watched, event);
}

GridSearchPopup* GridSearch::popup() const
{
    // `m_popup` is only ever set to a `GridSearchPopup`. The `QPointer` turns null once the popup,
    // deleted on close, is gone.
    return static_cast<GridSearchPopup*>(m_popup.data());
}

SearchedModel* GridSearch::model() const
{
    // Null for no grid or for a model of another type, which stops every search.
    return m_grid ? dynamic_cast<SearchedModel*>(m_grid->model()) : nullptr;
}

int GridSearch::currentColumn() const
{
    if (!m_grid)
        return -1;
    const QModelIndex current = m_grid->currentIndex();
    return current.isValid() ? current.column() : -1;
}

bool GridSearch::search()
{
    // `showPopup` runs only when `preparePopup` succeeded.
    return preparePopup() && showPopup();
}

bool GridSearch::preparePopup()
{
    SearchedModel* m = model();
    if (m == nullptr || m->searchedDataSet() == nullptr || !m->searchedDataSet()->active())
        return false;
    DbfCursor& dataSet = *m->searchedDataSet();

    std::string field;
    int column = -1;
    // The configured field wins when the data set has it. Its column is whatever the model
    // reports, and a negative column gives no caption and the minimum width.
    if (!m_dataField.isEmpty() && dataSet.hasField(m_dataField.toStdString())) {
        field = m_dataField.toStdString();
        column = m->columnOfSearchedField(field);
    } else {
        column = currentColumn();
        if (column < 0)
            return false;
        field = m->searchedField(column);
        if (field.empty())
            return false;
    }

    // A search still open gives way to the new one.
    if (m_popup)
        m_popup->close();
    // Closing the previous popup forgets the position in its `closeEvent`, so here the current
    // record is recorded again for the new search.
    if (!remembered.held)
        remembered = {true, dataSet.recNo()};

    // Owned by the grid's window, so it goes with that window if never closed.
    auto* popup = new GridSearchPopup(m_grid->window(), m_showWindowTitle, m_title);
    m_popup = popup;
    std::optional<DbfField> stored;
    if (const int index = dataSet.findField(field); index >= 0)
        stored = dataSet.fields()[static_cast<std::size_t>(index)];
    // The handler is passed only while `customSearch` is on. Locating is off only when custom
    // search is on with a handler and `locateAfterCustomSearch` is off.
    popup->setSearch(this, &dataSet, field, stored, m_caseInsensitive,
                     m_customSearch ? m_onCustomSearch : CustomSearchHandler(),
                     !(m_customSearch && m_onCustomSearch) || m_locateAfterCustomSearch);

    int width = minimumWidth;
    // The panel's frame and the edit's inset, on both sides.
    const int margins = 2 * (popup->panel()->frameWidth() + GridSearchPopup::editLeft);
    if (column >= 0 && m_showColumnTitle) {
        popup->captionLabel()->setText(m->searchedTitle(column) + QStringLiteral(":  "));
        // The caption panel is 7 pixels wider than the label's hint.
        const int captionWidth = popup->captionLabel()->sizeHint().width() + 7;
        popup->captionPanel()->setFixedWidth(captionWidth);
        width = m_grid->columnWidth(column) + captionWidth + margins;
    } else {
        // Without a column there is no title to show either.
        popup->captionPanel()->hide();
        if (column >= 0)
            width = m_grid->columnWidth(column) + margins;
    }
    const int height = popup->naturalHeight();
    // Keeps the minimum when a column is narrow, e.g. a column width of 20 with no caption.
    popup->resize(std::max(width, minimumWidth), height);

    const QScreen* screen = m_grid->screen();
    // A 1024×768 rectangle stands in when the grid has no screen.
    const QRect screenRect = screen ? screen->geometry() : QRect(0, 0, 1024, 768);
    popup->move(popupPosition(anchorPoint(), height, m_grid->mapToGlobal(QPoint(0, 0)).y(), screenRect));
    // Lays out with the final size and caption width set above.
    popup->layOutControls();
    return true;
}

bool GridSearch::showPopup()
{
    if (!m_popup)
        return false;
    m_popup->show();
    m_popup->activateWindow();
    popup()->edit()->setFocus();
    return true;
}

void GridSearch::searchFrom(QChar character)
{
    // Control characters, and characters that do not print, start no search.
    if (!m_grid || !m_grid->hasFocus() || character.unicode() < 32 || !character.isPrint())
        return;
    SearchedModel* m = model();
    if (m == nullptr || m->searchedDataSet() == nullptr || !m->searchedDataSet()->active())
        return;
    const DbfCursor& dataSet = *m->searchedDataSet();
    const int field = dataSet.findField(m->searchedField(currentColumn()));
    if (field < 0)
        return;
    const FieldKind kind = dataSet.fields()[static_cast<std::size_t>(field)].kind;
    // Yes/no and date fields are not searched from a typed character.
    if (kind == FieldKind::Logical || kind == FieldKind::Date)
        return;
    if (!preparePopup())
        return;
    // The character goes into the edit before the popup shows. Its text change locates at once.
    popup()->typeCharacter(character);
    showPopup();
}

void GridSearch::searchFrom(QTableView* grid, QChar character)
{
    setGrid(grid);
    searchFrom(character);
}

void GridSearch::searchFrom(QTableView* grid, QChar character, const QString& fieldName)
{
    setDataField(fieldName);
    searchFrom(grid, character);
}

void GridSearch::followDataSet()
{
    SearchedModel* m = model();
    const QAbstractItemModel* rows = m_grid ? m_grid->model() : nullptr;
    // No grid leaves `m` null, so `rows` is not used; a model without columns is left alone.
    if (m == nullptr || m->searchedDataSet() == nullptr || rows->columnCount() == 0)
        return;
    // The data set's position is used directly as the grid's row.
    const int row = m->searchedDataSet()->position();
    if (row < 0 || row >= rows->rowCount())
        return;
    // With no current cell, column 0.
    const int column = std::max(currentColumn(), 0);
    const QModelIndex target = rows->index(row, column);
    m_grid->setCurrentIndex(target);
    m_grid->scrollTo(target);
}

QPoint GridSearch::anchorPoint() const
{
    // The current cell's left and bottom edges, in the grid's coordinates; the cell's
    // left alone when the grid has no rows.
    const QPoint viewport = m_grid->viewport()->mapTo(m_grid, QPoint(0, 0));
    int cellLeft = 0;
    int cellBottom = 0;
    const QModelIndex current = m_grid->currentIndex();
    if (current.isValid()) {
        const QRect cell = m_grid->visualRect(current);
        cellLeft = viewport.x() + cell.left();
        cellBottom = viewport.y() + cell.top() + cell.height();
    }
    QPoint anchor;
    switch (m_displayMode) {
    case UnderGrid:
        anchor = QPoint(0, m_grid->height());
        break;
    case InPlace:
        anchor = QPoint(cellLeft, cellBottom);
        break;
    case UnderColumn:
        anchor = QPoint(cellLeft, m_grid->height());
        break;
    }
    return m_grid->mapToGlobal(anchor);
}

// Example on a 0,0,1024×768 screen with a popup 30 high: anchor y 750 is not below 738. With
// `gridTop` 100, the popup fits above the grid, giving y 70. An anchor x below 1 is moved to the
// screen's left edge; x is not limited on the right.
QPoint GridSearch::popupPosition(QPoint anchor, int popupHeight, int gridTop, const QRect& screen)
{
    const int screenBottom = screen.y() + screen.height();
    const int x = anchor.x() < screen.x() + 1 ? screen.x() : anchor.x();
    int y;
    if (anchor.y() < screenBottom - popupHeight)
        y = anchor.y();
    else if (popupHeight < gridTop - screen.y())
        y = gridTop - popupHeight;
    else
        y = screenBottom - popupHeight;
    return {x, y};
}

bool GridSearch::positionRemembered()
{
    return remembered.held;
}

std::uint32_t GridSearch::rememberedPosition()
{
    return remembered.recNo;
}

void GridSearch::forgetPosition()
{
    // Back to not held, with record number 0.
    remembered = {};
}

}  // namespace zvit
