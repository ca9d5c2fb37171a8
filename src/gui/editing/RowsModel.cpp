/*
 * Presents the rows data set of a RowReactions object as a twelve-column Qt table model, reading
 * each record by its position when a cell is asked for and mapping columns to fields through a
 * fixed layout table. The stored row count is kept in m_count, taken at construction, reload and
 * deletion. A row being inserted is shown one past that count, flagged by m_newRow, and lives in
 * the cursor's insert buffer until leaveNewRow posts or drops it. Edits to an existing row through
 * setData or setChosenValue first settle the new row, then edit, set and post that row at once,
 * cancelling when a step fails. Footer sums are announced through totalsChanged and the record
 * indicator through headerDataChanged.
 */
#include "editing/RowsModel.h"

#include "common/Prompter.h"
#include "editing/RowReactions.h"
#include "store/DbfCursor.h"
#include "store/RecordView.h"
#include "widgets/AmountText.h"
#include "widgets/ColumnWidths.h"

#include <QBrush>
#include <QGuiApplication>
#include <QPalette>

#include <algorithm>

namespace zvit {

namespace {

// One column's field name, header title and the digit count used to size it when no bound field
// gives a width.
struct ColumnLayout {
    const char* field;
    const char* title;
    int digits;  // digits of the widest value of a number column; the amounts' before the point
};

// Indexed by the Column enum, so the order must stay NP through OZNAKA; a digits of 0 marks the
// name and date columns, which widestValues sizes in its switch without reading it.
const ColumnLayout kColumns[RowsModel::kColumnCount] = {
    {"NP", "№ з/п", 5},
    {"TIN", "ІНН (пасп. дані)", 10},
    {"PERSNAME", "П.І.Б.", 0},
    {"S_NAR", "Нараховано доходу", 12},
    {"S_DOX", "Виплачено доходу", 12},
    {"S_TAXN", "Нараховано податку", 12},
    {"S_TAXP", "Перераховано податку", 12},
    {"OZN_DOX", "ОД", 3},
    {"D_PRIYN", "Дата прийняття", 0},
    {"D_ZVILN", "Дата звільнення", 0},
    {"OZN_PILG", "ОП", 2},
    {"OZNAKA", "Ознака (0, 1)", 1},
};

// Letters a name column keeps room for when no name is longer.
constexpr int kNameLetters = 24;

// Guards every lookup into kColumns: an out-of-range column gives an empty string, an empty list
// or false instead of reading past the array.
bool validColumn(int column)
{
    return column >= 0 && column < RowsModel::kColumnCount;
}

}  // namespace

RowsModel::RowsModel(RowReactions& reactions, Prompter& prompter, QObject* parent)
    : QAbstractTableModel(parent), m_reactions(reactions), m_prompter(prompter)
{
    DbfCursor& rows = m_reactions.rows();
    // An unbound cursor shows no rows; the count is not taken again until reload or a deletion.
    m_count = rows.active() ? rows.recordCount() : 0;
}

QString RowsModel::fieldName(int column)
{
    return validColumn(column) ? kColumns[column].field : QString();
}

QString RowsModel::title(int column)
{
    return validColumn(column) ? QString::fromUtf8(kColumns[column].title) : QString();
}

QStringList RowsModel::widestValues(int column, const ColumnWidths& fit) const
{
    if (!validColumn(column))
        return {};
    const ColumnLayout& c = kColumns[column];
    DbfCursor& rows = m_reactions.rows();
    // A field of the bound rows file tells its own width; the template's otherwise.
    const int field = rows.active() ? rows.findField(c.field) : -1;
    // Null when no file is bound or the file lacks the field; the layout's digits then stand in
    // for its length.
    const DbfField* stored = field >= 0 ? &rows.fields()[static_cast<std::size_t>(field)] : nullptr;
    switch (column) {
    case PERSNAME:
        return {fit.letters(kNameLetters)};
    case TIN:
        // A tax number, or a passport's two capital letters and six digits.
        return {fit.digits(stored ? stored->length : c.digits), QStringLiteral("ЖЩ") + fit.digits(6)};
    case D_PRIYN:
    case D_ZVILN:
        return {fit.date()};
    default:
        break;
    }
    if (amountColumn(column)) {
        const AmountText amounts = amountText();
        // Digits before the point are the field length less its decimals and the point itself,
        // e.g. a field of length 15 with 2 decimals leaves 12.
        const int whole = stored ? stored->length - stored->decimals - 1 : c.digits;
        return {fit.amount(whole, 2, amounts.decimalPoint(), amounts.groupSeparator())};
    }
    return {fit.digits(stored ? stored->length : c.digits)};
}

bool RowsModel::editableColumn(int column) const
{
    return validColumn(column) && RowReactions::editable(kColumns[column].field, reportType());
}

bool RowsModel::inputColumn(int column) const
{
    // The same test as editableColumn, so the input colour marks exactly the columns that flags()
    // can make editable.
    return editableColumn(column);
}

ReportType RowsModel::reportType() const
{
    return m_reactions.context().reportType;
}

void RowsModel::setReportType(ReportType type)
{
    m_reactions.setReportType(type);
    const int rows = rowCount();
    if (rows == 0)
        return;
    // Only NP and OZNAKA are announced, as two separate ranges so the columns between them are not
    // repainted; with no rows index(-1, ...) would be invalid, hence the early return.
    emit dataChanged(index(0, NP), index(rows - 1, NP));
    emit dataChanged(index(0, OZNAKA), index(rows - 1, OZNAKA));
}

void RowsModel::reload()
{
    beginResetModel();
    DbfCursor& rows = m_reactions.rows();
    // A pending insert is cancelled before recounting, because m_newRow is cleared below and the
    // model would no longer show or settle that buffer.
    if (m_newRow && rows.active() && rows.state() == DbfCursor::State::Insert)
        m_reactions.cancelRow();
    m_newRow = m_newRowTouched = false;
    m_count = rows.active() ? rows.recordCount() : 0;
    endResetModel();
    // The reset may change which rows are summed, so the footer is always told to refresh.
    emit totalsChanged();
}

int RowsModel::appendRow()
{
    // A second call returns the row already started instead of opening another insert.
    if (m_newRow)
        return m_count;
    if (!m_reactions.rows().active())
        return -1;
    // The new row takes index m_count, one past the stored rows; once m_newRow is set, rowCount
    // reports m_count + 1.
    beginInsertRows({}, m_count, m_count);
    m_reactions.insertRow();
    m_newRow = true;
    m_newRowTouched = false;
    endInsertRows();
    return m_count;
}

void RowsModel::dropNewRow()
{
    // Callers check m_newRow first; the removed row is the one at m_count.
    beginRemoveRows({}, m_count, m_count);
    m_reactions.cancelRow();
    m_newRow = m_newRowTouched = false;
    endRemoveRows();
}

void RowsModel::leaveNewRow()
{
    if (!m_newRow)
        return;
    // A row nothing was typed into, or a cursor no longer inserting, is dropped instead of posted.
    if (!m_newRowTouched || m_reactions.rows().state() != DbfCursor::State::Insert) {
        dropNewRow();
        return;
    }
    // A failed post shows the table's message and throws the row away, so what was typed into it
    // is lost.
    if (auto s = m_reactions.postRow(); !s) {
        m_prompter.inform(Message::error(s.error().message));
        dropNewRow();
        return;
    }
    m_newRow = m_newRowTouched = false;
    // With 10 shown rows, a post should leave 11. The row then stays at index 10, where the new
    // row already was: m_newRow turns false as m_count grows, so rowCount is unchanged and only
    // the row is repainted. Any other count means a full reload.
    if (m_reactions.rows().recordCount() != m_count + 1) {
        // The row went where this grid does not show it (a filter): take the rows again.
        reload();
        return;
    }
    ++m_count;
    rowWritten(m_count - 1);
}

void RowsModel::rowWritten(int row)
{
    // Repaints every column of the row and refreshes the footer sums.
    emit dataChanged(index(row, 0), index(row, kColumnCount - 1));
    emit totalsChanged();
}

void RowsModel::deleteRows(QList<int> rows)
{
    // Sorting and removing duplicates lets the contiguity test work: [5, 3, 4, 4] becomes [3, 4,
    // 5], and 5 - 3 + 1 == 3 gives one removal range, while [2, 5] gives 4 != 2 and a model reset.
    std::sort(rows.begin(), rows.end());
    rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
    // The new row is settled first: dropped when its index is listed, left (posted or dropped)
    // otherwise. Leaving may reload and change m_count, so the range filter below runs afterwards.
    if (m_newRow) {
        if (rows.contains(m_count))
            dropNewRow();
        else
            leaveNewRow();
    }
    // Drops negative indices and anything at or past m_count, including the new row's index once
    // it has been dropped.
    rows.erase(std::remove_if(rows.begin(), rows.end(), [this](int row) { return row < 0 || row >= m_count; }),
               rows.end());
    if (rows.isEmpty())
        return;
    // Model rows are the cursor positions that rowAt reads through recordAt, so they are passed as
    // they are.
    const std::vector<int> positions(rows.begin(), rows.end());
    Status deleted;
    if (rows.back() - rows.front() + 1 == rows.size()) {
        beginRemoveRows({}, rows.front(), rows.back());
        deleted = m_reactions.deleteRows(positions);
        // The contiguous path subtracts the number removed rather than reading the cursor's count
        // again.
        m_count -= static_cast<int>(rows.size());
        endRemoveRows();
    } else {
        beginResetModel();
        deleted = m_reactions.deleteRows(positions);
        // After a scattered deletion the count is read back from the cursor.
        m_count = m_reactions.rows().recordCount();
        endResetModel();
    }
    // On failure the message is shown and reload brings m_count back in line with what the cursor
    // really holds. The footer is refreshed either way.
    if (!deleted) {
        m_prompter.inform(Message::error(deleted.error().message));
        reload();
    }
    emit totalsChanged();
}

Status RowsModel::setChosenValue(int row, const std::string& field, const FieldValue& value)
{
    if (!m_reactions.rows().active())
        return makeError(ErrorCode::Invalid, "Документ не відкрито.");
    // Into the new row the value only goes to the insert buffer; marking it touched makes
    // leaveNewRow post it.
    if (m_newRow && row == m_count) {
        if (auto s = m_reactions.setChosenValue(field, value, m_prompter); !s)
            return s;
        m_newRowTouched = true;
        emit dataChanged(index(row, 0), index(row, kColumnCount - 1));
        return {};
    }
    if (row < 0 || row >= m_count)
        return makeError(ErrorCode::NotFound, "Рядка " + std::to_string(row + 1) + " немає в документі.");
    // Any pending insert is settled first, so the cursor is not still inserting when editRow
    // starts on another record.
    leaveNewRow();
    if (auto s = m_reactions.editRow(row); !s)
        return s;
    if (auto s = m_reactions.setChosenValue(field, value, m_prompter); !s) {
        m_reactions.cancelRow();
        return s;
    }
    // When the post fails the edit is cancelled, but the row is still repainted so it shows the
    // values left after the cancel.
    if (auto s = m_reactions.postRow(); !s) {
        m_reactions.cancelRow();
        rowWritten(row);
        return s;
    }
    rowWritten(row);
    return {};
}

DbfCursor* RowsModel::searchedDataSet() const
{
    DbfCursor& rows = m_reactions.rows();
    return rows.active() ? &rows : nullptr;
}

// Compares against the layout's field names in any letter case and returns the first matching
// column, or -1.
int RowsModel::columnOfSearchedField(std::string_view field) const
{
    const QString wanted = QString::fromUtf8(field.data(), static_cast<qsizetype>(field.size()));
    for (int column = 0; column < kColumnCount; ++column) {
        if (wanted.compare(QLatin1String(kColumns[column].field), Qt::CaseInsensitive) == 0)
            return column;
    }
    return -1;
}

AmountTotals RowsModel::totals() const
{
    return m_reactions.totals();
}

AmountText RowsModel::amountText() const
{
    return AmountText::forDecimalPoint(m_reactions.context().decimalSeparator);
}

QString RowsModel::sumText(int column) const
{
    if (!amountColumn(column))
        return {};
    // Gives 0 to 3 for S_NAR to S_TAXP, the same order as the sums array below.
    const auto index = static_cast<std::size_t>(column - S_NAR);
    // A sum that could not be counted shows as a number too wide for its cell.
    if (m_reactions.totalBeyond(index))
        return QStringLiteral("###");
    const AmountTotals t = totals();
    const std::int64_t sums[4] = {t.nar, t.dox, t.taxn, t.taxp};
    const std::int64_t v = sums[index];
    // Four decimals kept, two shown: rounded half away from zero.
    return amountText().grouped(v >= 0 ? (v + 50) / 100 : (v - 50) / 100);
}

void RowsModel::setIndicatorRow(int row)
{
    // Only the old and the new indicator rows are repainted, and only when they lie within the
    // current rows; -1 clears the indicator.
    if (row == m_indicatorRow)
        return;
    const int old = m_indicatorRow;
    m_indicatorRow = row;
    for (int r : {old, row}) {
        if (r >= 0 && r < rowCount())
            emit headerDataChanged(Qt::Vertical, r, r);
    }
}

RecordView RowsModel::rowAt(int row) const
{
    DbfCursor& rows = m_reactions.rows();
    if (!rows.active())
        return {};
    // The new row is read from the cursor's current record only while it is inserting; otherwise
    // an invalid view comes back, which cellText shows as empty.
    if (m_newRow && row == m_count)
        return rows.state() == DbfCursor::State::Insert ? rows.current() : RecordView();
    return rows.recordAt(row);
}

QString RowsModel::cellText(const RecordView& record, int column, bool forEditing) const
{
    if (!record.valid())
        return {};
    // The name column's text comes from the reactions' getter rather than straight from a stored
    // field.
    if (column == PERSNAME)
        return QString::fromStdString(m_reactions.DocDSPERSNAMEGetText(record));
    const int field = record.findField(kColumns[column].field);
    // An unknown field or a null value shows as an empty cell.
    if (field < 0 || record.isNull(field))
        return {};
    if (amountColumn(column)) {
        const AmountText amounts = amountText();
        // Amounts go through scaled(field, 2) and AmountText: plain for the editor, grouped for
        // display.
        const std::int64_t hundredths = record.scaled(field, 2);
        return forEditing ? amounts.plain(hundredths) : amounts.grouped(hundredths);
    }
    return QString::fromStdString(record.display(field));
}

int RowsModel::rowCount(const QModelIndex& parent) const
{
    // One extra row while a new row is open; child indices have no rows.
    return parent.isValid() ? 0 : m_count + (m_newRow ? 1 : 0);
}

int RowsModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : kColumnCount;
}

QVariant RowsModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || !validColumn(index.column()))
        return {};
    const int column = index.column();
    switch (role) {
    case Qt::DisplayRole:
        return cellText(rowAt(index.row()), column);
    case Qt::EditRole:
        return cellText(rowAt(index.row()), column, true);
    case Qt::TextAlignmentRole:
        if (column == NP)
            return int(Qt::AlignCenter);
        if (amountColumn(column) || column == OZN_DOX || column == OZN_PILG || column == OZNAKA)
            return int(Qt::AlignRight | Qt::AlignVCenter);
        return int(Qt::AlignLeft | Qt::AlignVCenter);
    case Qt::BackgroundRole:
        // Input columns take the palette's tooltip base colour, so they follow the system colour
        // scheme.
        if (inputColumn(column))
            return QBrush(QGuiApplication::palette().color(QPalette::ToolTipBase));
        return {};
    default:
        return {};
    }
}

bool RowsModel::setData(const QModelIndex& index, const QVariant& value, int role)
{
    if (role != Qt::EditRole || !index.isValid() || !editableColumn(index.column()))
        return false;
    const std::string field = kColumns[index.column()].field;
    const std::string text = value.toString().toStdString();
    const int row = index.row();
    const QString typed = value.toString();
    // The text is converted once as std::string for the reactions and kept as QString for
    // valueRefused.
    if (m_newRow && row == m_count) {
        // Held in the insert buffer until the grid leaves the row.
        const ValueOutcome outcome = m_reactions.setFieldText(field, text, m_prompter);
        if (outcome == ValueOutcome::Refused) {
            emit valueRefused(index, typed);
            return false;
        }
        m_newRowTouched = true;
        emit dataChanged(this->index(row, 0), this->index(row, kColumnCount - 1));
        // Restored means the value was taken and then the cell's earlier value put back: the call
        // still succeeds, but the grid is sent back to the cell with the typed text.
        if (outcome == ValueOutcome::Restored)
            emit valueRefused(index, typed);
        return true;
    }
    if (row < 0 || row >= m_count)
        return false;
    // As in setChosenValue, a pending new row is settled before an existing row is edited.
    leaveNewRow();
    if (auto s = m_reactions.editRow(row); !s) {
        m_prompter.inform(Message::error(s.error().message));
        return false;
    }
    const ValueOutcome outcome = m_reactions.setFieldText(field, text, m_prompter);
    if (outcome == ValueOutcome::Refused) {
        // A refused value cancels the edit, so the record keeps its earlier values.
        m_reactions.cancelRow();
        emit valueRefused(index, typed);
        return false;
    }
    if (auto s = m_reactions.postRow(); !s) {
        m_reactions.cancelRow();
        m_prompter.inform(Message::error(s.error().message));
        // After a failed post the row is repainted with the values the cancel left.
        rowWritten(row);
        return false;
    }
    rowWritten(row);
    if (outcome == ValueOutcome::Restored)
        emit valueRefused(index, typed);
    return true;
}

void RowsModel::refuseTyped(const QModelIndex& index, const QString& typed, const Message& message)
{
    // Handled as a handler's refusal is: the message first, then the grid goes back to the cell.
    m_prompter.inform(message);
    emit valueRefused(index, typed);
}

QVariant RowsModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation == Qt::Horizontal) {
        // The title row's own alignment applies: centred, wrapped onto two lines where needed.
        return role == Qt::DisplayRole ? QVariant(title(section)) : QVariant();
    }
    if (role == Qt::DisplayRole) {
        // The "*" of the new row takes precedence over the indicator mark.
        if (m_newRow && section == m_count)
            return QStringLiteral("*");
        return section == m_indicatorRow ? QStringLiteral("▸") : QString();
    }
    if (role == Qt::TextAlignmentRole)
        return int(Qt::AlignCenter);
    return {};
}

Qt::ItemFlags RowsModel::flags(const QModelIndex& index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    Qt::ItemFlags f = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    // A column that is editable for the report type still cannot be edited while no data set is
    // bound.
    if (editableColumn(index.column()) && m_reactions.rows().active())
        f |= Qt::ItemIsEditable;
    return f;
}

}  // namespace zvit
