#pragma once

#include "common/Result.h"
#include "documents/DocumentHeader.h"

#include <array>
#include <cstdint>

namespace zvit {

class DbfCursor;
class DbfTable;
class RecordView;

// The footer sums of the four amount columns (S_NAR, S_DOX, S_TAXN, S_TAXP) in
// ten-thousandths. A change of one row adjusts them by that row alone (its old amounts
// out, its new ones in), so typing into a large document never rescans it; recount() is
// the one full pass, for opening a document and for the end of bulk work.
//
// While switched off the sums are 0 and stay 0 whatever changes.
//
// Every addition is checked: an amount that would take a sum beyond 64 bits is refused,
// the sum keeps what it had and the column counts as beyond reach (beyond()) until the next
// recount(), since no later change can make a lost sum exact again.
class ColumnTotals {
public:
    static constexpr int kScale = AmountTotals::kScale;
    using Amounts = std::array<std::int64_t, 4>;

    bool on() const { return m_on; }
    // Off clears the sums; on leaves them as they are until the next recount().
    void setOn(bool on);

    // The sums over the cursor's visible rows, in one pass.
    void recount(DbfCursor& rows);
    void clear();

    void add(const RecordView& row) { adjust(row, 1); }
    void remove(const RecordView& row) { adjust(row, -1); }
    void replace(const RecordView& before, const RecordView& after);

    AmountTotals totals() const { return {m_sums[0], m_sums[1], m_sums[2], m_sums[3]}; }
    // Whether a column's sum (0 S_NAR .. 3 S_TAXP) could not be kept: its totals() value is not the sum.
    bool beyond(std::size_t column) const { return m_beyond[column]; }
    // The amount field of a column, 0 to 3.
    static const char* fieldOf(std::size_t column);

    // sum + value into sum, unless that goes beyond 64 bits: then false and sum as it was.
    static bool addChecked(std::int64_t& sum, std::int64_t value);

    // A row's four amounts in ten-thousandths; an empty or absent field counts 0.
    static Amounts amounts(const RecordView& row);

    // The sums over every row of a rows table that is not deleted, whatever a cursor's
    // filter shows: the totals of the document as the registry keeps them. A sum beyond
    // 64 bits is ErrorCode::Invalid naming the column.
    static Result<AmountTotals> ofTable(const DbfTable& rows);

private:
    void adjust(const RecordView& row, int sign);

    bool m_on = true;
    Amounts m_sums{};
    std::array<bool, 4> m_beyond{};
};

}  // namespace zvit
