/*
 * Shows the records of a bound DbfCursor as rows of a read-only table whose columns the caller
 * appends one by one. setCursor and addColumn both map each column's field name to the cursor's
 * field index in m_fieldIndex, which data() and checked() read for every cell; a calculated column
 * maps to -1 and gets its value from its function. The row count is kept in m_rowCount and changes
 * only at setCursor or refresh. refresh resets the model when the cursor's count has moved and
 * otherwise repaints every cell. An optional row test greys rows through ForegroundRole and
 * DimmedRole, and an arrow in the vertical header marks the indicator row.
 */
#include "documents/DbfTableModel.h"

#include <QBrush>

namespace zvit {

DbfTableModel::DbfTableModel(QObject* parent) : QAbstractTableModel(parent) {}

// The whole model resets because both the rows and each column's field index depend on the cursor.
// The indicator is dropped because its row number belongs to the old data.
void DbfTableModel::setCursor(DbfCursor* cursor)
{
    beginResetModel();
    m_cursor = cursor;
    resolveFields();
    m_rowCount = currentCount();
    m_indicatorRow = -1;
    endResetModel();
}

// Columns are only appended. resolveFields rebuilds the whole index list, so m_fieldIndex keeps
// one entry per column, and the new column's entry is at position at.
void DbfTableModel::addColumn(const QString& title, const std::string& field, int width, bool checkBox,
                              Calculate calculate)
{
    const int at = static_cast<int>(m_columns.size());
    beginInsertColumns({}, at, at);
    m_columns.push_back(Column{title, field, width, checkBox, std::move(calculate)});
    resolveFields();
    endInsertColumns();
}

void DbfTableModel::clearColumns()
{
    // An empty model returns early because the range 0..-1 cannot be announced as a removal.
    if (m_columns.empty())
        return;
    beginRemoveColumns({}, 0, static_cast<int>(m_columns.size()) - 1);
    m_columns.clear();
    m_fieldIndex.clear();
    endRemoveColumns();
}

int DbfTableModel::fieldIndex(int column) const
{
    // An out-of-range column also answers -1. That is the same answer as a calculated column or a
    // field the cursor lacks, so a caller cannot tell these cases apart.
    if (column < 0 || column >= static_cast<int>(m_fieldIndex.size()))
        return -1;
    return m_fieldIndex[static_cast<std::size_t>(column)];
}

int DbfTableModel::columnOfField(std::string_view name) const
{
    // Names compare as UTF-8 text without regard to case, so "cardyear" finds a column added as
    // "CARDYEAR". The first match in column order wins.
    const QString wanted = QString::fromUtf8(name.data(), static_cast<qsizetype>(name.size()));
    for (std::size_t i = 0; i < m_columns.size(); ++i) {
        if (QString::fromStdString(m_columns[i].field).compare(wanted, Qt::CaseInsensitive) == 0)
            return static_cast<int>(i);
    }
    return -1;
}

std::string DbfTableModel::searchedField(int column) const
{
    // An out-of-range column gives an empty name here, where column() would throw through at().
    return column >= 0 && column < static_cast<int>(m_columns.size()) ? m_columns[static_cast<std::size_t>(column)].field
                                                                       : std::string();
}

QString DbfTableModel::searchedTitle(int column) const
{
    return column >= 0 && column < static_cast<int>(m_columns.size()) ? m_columns[static_cast<std::size_t>(column)].title
                                                                       : QString();
}

void DbfTableModel::setDimmedRows(RowTest test)
{
    // The test itself changes only colours, but refresh also takes the count again. With the count
    // unchanged, every cell is marked changed, so the new greying shows at once.
    m_dimmed = std::move(test);
    refresh();
}

void DbfTableModel::setIndicatorRow(int row)
{
    if (row == m_indicatorRow)
        return;
    const int old = m_indicatorRow;
    m_indicatorRow = row;
    // Only the header sections of the old and the new indicator are announced, and only those
    // inside the current row count. Setting -1 clears the arrow without announcing a new row.
    if (old >= 0 && old < m_rowCount)
        emit headerDataChanged(Qt::Vertical, old, old);
    if (row >= 0 && row < m_rowCount)
        emit headerDataChanged(Qt::Vertical, row, row);
}

void DbfTableModel::refresh()
{
    const int count = currentCount();
    // A changed count needs a reset because rows cannot be matched to moved positions. The
    // indicator is cleared only if it now falls past the end, e.g. row 9 when the count drops to
    // 5.
    if (count != m_rowCount) {
        beginResetModel();
        m_rowCount = count;
        if (m_indicatorRow >= count)
            m_indicatorRow = -1;
        endResetModel();
        return;
    }
    if (count > 0 && !m_columns.empty())
        emit dataChanged(index(0, 0), index(count - 1, columnCount() - 1));
}

void DbfTableModel::refreshRow(int row)
{
    // Repaints one row's cells without taking the count again. Rows outside 0..m_rowCount-1 and a
    // model with no columns are ignored.
    if (row >= 0 && row < m_rowCount && !m_columns.empty())
        emit dataChanged(index(row, 0), index(row, columnCount() - 1));
}

int DbfTableModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : m_rowCount; }

int DbfTableModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : static_cast<int>(m_columns.size());
}

QVariant DbfTableModel::data(const QModelIndex& index, int role) const
{
    // Cells read nothing while no cursor is bound or it is closed. The column bound keeps
    // m_columns from being indexed past its end.
    if (!index.isValid() || m_cursor == nullptr || !m_cursor->active() || index.column() >= columnCount())
        return {};
    // The one record asked for, straight from the table's memory.
    const RecordView record = m_cursor->recordAt(index.row());
    if (!record.valid())
        return {};
    const int column = index.column();
    const Column& c = m_columns[static_cast<std::size_t>(column)];
    // -1 for a calculated column, and for every column if the cursor was inactive at the last
    // resolveFields.
    const int field = fieldIndex(column);
    switch (role) {
    case Qt::DisplayRole:
        // A check-box column shows no text, only its check state. A column with neither a stored
        // field nor a function shows an empty cell.
        if (c.checkBox)
            return {};
        if (field >= 0)
            return QString::fromStdString(record.display(field));
        return c.calculate ? c.calculate(record) : QVariant();
    case Qt::CheckStateRole:
        if (!c.checkBox)
            return {};
        return checked(record, column) ? Qt::Checked : Qt::Unchecked;
    case Qt::TextAlignmentRole:
        // Right alignment follows the stored field's own kind; calculated columns keep the default
        // alignment.
        if (field >= 0 && m_cursor->fields()[static_cast<std::size_t>(field)].numeric())
            return QVariant(Qt::AlignRight | Qt::AlignVCenter);
        return {};
    case Qt::ForegroundRole:
        // The row test runs again for every cell that asks for this role, and again for DimmedRole
        // from the delegate.
        if (m_dimmed && m_dimmed(record))
            return QBrush(dimmedColour());
        return {};
    case DimmedRole:
        return static_cast<bool>(m_dimmed && m_dimmed(record));
    default:
        return {};
    }
}

QVariant DbfTableModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (role != Qt::DisplayRole)
        return {};
    if (orientation == Qt::Horizontal) {
        if (section < 0 || section >= columnCount())
            return {};
        return m_columns[static_cast<std::size_t>(section)].title;
    }
    // The vertical header shows only the arrow on the indicator row. With -1 no section matches,
    // so no arrow is drawn.
    return section == m_indicatorRow ? QStringLiteral("▶") : QVariant();
}

Qt::ItemFlags DbfTableModel::flags(const QModelIndex& index) const
{
    // Never editable, and check boxes are not the user's to tick: the window's
    // commands change the data.
    return index.isValid() ? Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemNeverHasChildren : Qt::NoItemFlags;
}

int DbfTableModel::currentCount() const
{
    return m_cursor != nullptr && m_cursor->active() ? m_cursor->recordCount() : 0;
}

void DbfTableModel::resolveFields()
{
    // Rebuilt from scratch, so its length equals the column count. With no active cursor every
    // entry is -1, and every column acts as calculated until setCursor resolves them again.
    m_fieldIndex.clear();
    for (const Column& c : m_columns)
        m_fieldIndex.push_back(m_cursor != nullptr && m_cursor->active() ? m_cursor->findField(c.field) : -1);
}

bool DbfTableModel::checked(const RecordView& record, int column) const
{
    const int field = fieldIndex(column);
    // A calculated column is ticked when its function's value converts to true; a column with no
    // function is unticked.
    if (field < 0) {
        const Calculate& calculate = m_columns[static_cast<std::size_t>(column)].calculate;
        return calculate && calculate(record).toBool();
    }
    // A yes/no field is read as a boolean. Any other field is ticked when its integer is non-zero,
    // so 2 counts as ticked like 1.
    if (m_cursor->fields()[static_cast<std::size_t>(field)].kind == FieldKind::Logical)
        return record.boolean(field);
    return record.integer(field) != 0;
}

}  // namespace zvit
