/*
 * Keeps running sums of the four amount columns in ten-thousandths, with an overflow flag per
 * column. recount and ofTable add rows one by one; add, remove and replace adjust the sums by a
 * single row. Field positions come from one row's field list, and a column the table lacks adds
 * nothing.
 */
#include "editing/ColumnTotals.h"

#include "store/DbfCursor.h"
#include "store/DbfTable.h"
#include "store/RecordView.h"

namespace zvit {

namespace {

// The order here fixes the column indexes 0 to 3 used by m_sums, m_beyond and fieldOf.
constexpr const char* kAmountFields[4] = {"S_NAR", "S_DOX", "S_TAXN", "S_TAXP"};

std::array<int, 4> amountFieldIndexes(const RecordView& row)
{
    // An absent field gives a negative index, and that column is then skipped.
    std::array<int, 4> index{};
    for (std::size_t i = 0; i < index.size(); ++i)
        index[i] = row.findField(kAmountFields[i]);
    return index;
}

Error beyondReach(std::size_t column)
{
    return makeError(ErrorCode::Invalid, std::string("Сума стовпця ") + kAmountFields[column] +
                                             " завелика: її не можна порахувати точно.");
}

}  // namespace

// column must be 0 to 3; nothing checks it.
const char* ColumnTotals::fieldOf(std::size_t column)
{
    return kAmountFields[column];
}

bool ColumnTotals::addChecked(std::int64_t& sum, std::int64_t value)
{
    std::int64_t result = 0;
    // The builtin computes the exact result and reports true when it does not fit in 64 bits; sum
    // is left unchanged in that case.
    if (__builtin_add_overflow(sum, value, &result))
        return false;
    sum = result;
    return true;
}

void ColumnTotals::setOn(bool on)
{
    m_on = on;
    if (!on)
        clear();
}

void ColumnTotals::clear()
{
    m_sums = {};
    m_beyond = {};
}

void ColumnTotals::recount(DbfCursor& rows)
{
    clear();
    if (!m_on || !rows.active())
        return;
    const int count = rows.recordCount();
    if (count == 0)
        return;
    // Field places resolved once for the whole pass.
    const std::array<int, 4> index = amountFieldIndexes(rows.recordAt(0));
    for (int position = 0; position < count; ++position) {
        const RecordView row = rows.recordAt(position);
        for (std::size_t i = 0; i < index.size(); ++i) {
            // Once a column overflows it is no longer added to; its sum holds the last exact
            // partial.
            if (index[i] >= 0 && !m_beyond[i] && !addChecked(m_sums[i], row.scaled(index[i], kScale)))
                m_beyond[i] = true;
        }
    }
}

ColumnTotals::Amounts ColumnTotals::amounts(const RecordView& row)
{
    Amounts values{};
    if (!row.valid())
        return values;
    const std::array<int, 4> index = amountFieldIndexes(row);
    for (std::size_t i = 0; i < index.size(); ++i)
        values[i] = index[i] < 0 ? 0 : row.scaled(index[i], kScale);
    return values;
}

Result<AmountTotals> ColumnTotals::ofTable(const DbfTable& rows)
{
    Amounts sums{};
    const std::uint32_t count = rows.physicalCount();
    if (count == 0)
        return AmountTotals{};
    // Records are numbered from 1; field positions come from record 1 even when that record is
    // deleted.
    const std::array<int, 4> index = amountFieldIndexes(RecordView(&rows.fields(), rows.record(1)));
    for (std::uint32_t recNo = 1; recNo <= count; ++recNo) {
        const RecordView row(&rows.fields(), rows.record(recNo));
        if (row.deleted())
            continue;
        for (std::size_t i = 0; i < index.size(); ++i) {
            if (index[i] >= 0 && !addChecked(sums[i], row.scaled(index[i], kScale)))
                return beyondReach(i);
        }
    }
    return AmountTotals{sums[0], sums[1], sums[2], sums[3]};
}

void ColumnTotals::adjust(const RecordView& row, int sign)
{
    if (!m_on)
        return;
    const Amounts values = amounts(row);
    for (std::size_t i = 0; i < values.size(); ++i) {
        if (m_beyond[i])
            continue;
        // A row taken out subtracts; the most negative amount has no opposite to add.
        std::int64_t result = 0;
        // Subtracting the most negative amount from a sum of 0 would need 2^63, which does not
        // fit, so the column is marked beyond.
        const bool kept = sign > 0 ? __builtin_add_overflow(m_sums[i], values[i], &result) == 0
                                   : __builtin_sub_overflow(m_sums[i], values[i], &result) == 0;
        if (kept)
            m_sums[i] = result;
        else
            m_beyond[i] = true;
    }
}

void ColumnTotals::replace(const RecordView& before, const RecordView& after)
{
    // When the removal marks a column beyond, the following add skips that column too.
    remove(before);
    add(after);
}

}  // namespace zvit
