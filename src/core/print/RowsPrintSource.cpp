/*
 * Presents the document's rows to the printed form as frClientDataSet2. The constructor takes the
 * cursor's rows once in one of two ways: it copies their raw bytes into one string of equal-sized
 * records, or it keeps the cursor's table and each row's physical record number. It also resolves,
 * by name, the stored fields the print fields read. fieldId maps a layout's name to a stored id or
 * to a calculated id placed after them. setRow picks the row that text reads, while textAt reads
 * any row through rowAt.
 */
#include "print/RowsPrintSource.h"

#include "common/CodePage.h"
#include "store/DbfCursor.h"
#include "store/DbfTable.h"

#include <string_view>

namespace zvit {

namespace {

// This order fixes both the slots of m_amounts and the order of the S_*1 and S_*2 names.
constexpr std::array<const char*, 4> kAmountFields = {"S_NAR", "S_DOX", "S_TAXN", "S_TAXP"};

// The calculated fields, in the order their ids follow the stored ones.
enum Calculated {
    // With these counts, NPP1..NPP5 are 0..4, TIN1..TIN10 are 5..14, the whole parts 15..18, the
    // fractions 19..22, DECSEP 23, SETPORTION 24, and kCalculatedCount is 25. calculatedFieldNames
    // lists its names in this same order.
    kNpp1 = 0,                 // NPP1 .. NPP5
    kTin1 = kNpp1 + 5,         // TIN1 .. TIN10
    kWhole1 = kTin1 + 10,      // S_NAR1, S_DOX1, S_TAXN1, S_TAXP1
    kFraction1 = kWhole1 + 4,  // S_NAR2, S_DOX2, S_TAXN2, S_TAXP2
    kDecSep = kFraction1 + 4,
    kSetPortion,
    kCalculatedCount
};

}  // namespace

const std::vector<std::string>& RowsPrintSource::calculatedFieldNames()
{
    // Built once on first use and shared by every source; the names are upper case, which fieldId
    // relies on.
    static const std::vector<std::string> names = [] {
        std::vector<std::string> n;
        for (int i = 1; i <= 5; ++i)
            n.push_back("NPP" + std::to_string(i));
        for (int i = 1; i <= 10; ++i)
            n.push_back("TIN" + std::to_string(i));
        for (const char* a : kAmountFields)
            n.push_back(std::string(a) + "1");
        for (const char* a : kAmountFields)
            n.push_back(std::string(a) + "2");
        n.push_back("DECSEP");
        n.push_back("SETPORTION");
        return n;
    }();
    return names;
}

RowsPrintSource::RowsPrintSource(DbfCursor& rows, const PrintFieldsContext& context, Rows rowsHeld)
    : m_fields(rows.fields()), m_context(context)
{
    m_rowCount = rows.recordCount();
    // The size is taken from the first row and every copied row is sliced by it, so all records
    // are taken to have that size; with no rows it is 0.
    m_recordSize = m_rowCount > 0 ? rows.recordAt(0).raw().size() : 0;
    if (rowsHeld == Rows::Shared) {
        // The shared pointer keeps the table alive, and each visible row's physical record number
        // is kept so that rowAt can read the table directly.
        m_table = rows.sharedTable();
        m_recNos.reserve(static_cast<std::size_t>(m_rowCount));
        for (int i = 0; i < m_rowCount; ++i)
            m_recNos.push_back(rows.recNoAt(i));
    } else {
        // All rows go into one string back to back, so row i starts at i * m_recordSize.
        m_records.reserve(m_recordSize * static_cast<std::size_t>(m_rowCount));
        for (int i = 0; i < m_rowCount; ++i)
            m_records.append(rows.recordAt(i).raw());
    }
    // A one-space record is enough to look fields up by name; a field the table lacks stays -1,
    // and the text methods treat it as absent.
    const RecordView probe(&m_fields, " ");
    m_np = probe.findField("NP");
    m_tin = probe.findField("TIN");
    m_oznDox = probe.findField("OZN_DOX");
    m_oznPilg = probe.findField("OZN_PILG");
    m_oznaka = probe.findField("OZNAKA");
    for (std::size_t i = 0; i < kAmountFields.size(); ++i)
        m_amounts[i] = probe.findField(kAmountFields[i]);
}

std::vector<std::string> RowsPrintSource::fieldNames() const
{
    std::vector<std::string> names;
    for (const auto& f : m_fields)
        names.push_back(f.name);
    names.insert(names.end(), calculatedFieldNames().begin(), calculatedFieldNames().end());
    return names;
}

int RowsPrintSource::fieldId(std::string_view field) const
{
    // Stored names are tried first, so a stored field named like a calculated one hides it.
    const int stored = RecordView(&m_fields, " ").findField(field);
    if (stored >= 0)
        return stored;
    const std::string wanted = upperCp1251(field);
    const auto& names = calculatedFieldNames();
    for (std::size_t i = 0; i < names.size(); ++i) {
        // Only the wanted name is upper-cased, since the calculated names already are. With 8
        // stored fields, "s_dox2" gives 8 + 20 = 28.
        if (names[i] == wanted)
            return static_cast<int>(m_fields.size() + i);
    }
    return -1;
}

std::string RowsPrintSource::text(int fieldId) const
{
    return textAt(m_row, fieldId);
}

std::string RowsPrintSource::textAt(int row, int fieldId) const
{
    // An out-of-range row gives an invalid view; calculatedText still answers DECSEP and
    // SETPORTION for it.
    const RecordView r = rowAt(row);
    const int storedCount = static_cast<int>(m_fields.size());
    if (fieldId < 0 || fieldId >= storedCount + kCalculatedCount)
        return {};
    if (fieldId < storedCount)
        return storedText(r, fieldId);
    return calculatedText(r, fieldId - storedCount);
}

RecordView RowsPrintSource::rowAt(int row) const
{
    // Rows outside 0..rowCount()-1 have no record, and this includes the starting row -1.
    if (row < 0 || row >= m_rowCount)
        return {};
    if (m_table)
        return RecordView(&m_fields, m_table->record(m_recNos[static_cast<std::size_t>(row)]));
    return RecordView(&m_fields,
                      std::string_view(m_records).substr(static_cast<std::size_t>(row) * m_recordSize, m_recordSize));
}

std::string RowsPrintSource::amount(const RecordView& r, int field) const
{
    // A missing amount field (-1), no row, or a null value each give empty text, which leaves both
    // split halves empty.
    if (field < 0 || !r.valid() || r.isNull(field))
        return {};
    return print_fields::amountText(r.scaled(field, 2), m_context.decimalSeparator);
}

std::string RowsPrintSource::storedText(const RecordView& r, int field) const
{
    if (!r.valid())
        return {};
    // The sign fields are matched before the amounts and get their own display rules; OZNAKA's
    // rule also depends on the report type.
    if (field == m_oznDox)
        return print_fields::incomeSignText(r.text(field));
    if (field == m_oznPilg)
        return print_fields::benefitSignText(r.text(field));
    if (field == m_oznaka)
        return print_fields::correctionMarkText(r.text(field), m_context.reportType);
    for (int a : m_amounts) {
        if (field == a) {
            // The display format "0.00".
            return r.isNull(field) ? std::string()
                                   : print_fields::twoDecimalText(r.scaled(field, 2), m_context.decimalSeparator);
        }
    }
    return r.text(field);
}

std::string RowsPrintSource::calculatedText(const RecordView& r, int calculated) const
{
    // These two come from the context alone, so they are answered before the row check.
    if (calculated == kDecSep)
        return std::string(1, m_context.decimalSeparator);
    if (calculated == kSetPortion)
        return std::to_string(m_context.portionSetting);
    if (!r.valid())
        return {};
    // The calculated id minus its group's first id, plus one, is the 1-based box. TIN3 is 7, so it
    // takes box 7 - 5 + 1 = 3 of the TIN text's 10.
    if (calculated < kTin1)
        return m_np < 0 ? std::string() : print_fields::boxCharacter(r.text(m_np), 5, calculated - kNpp1 + 1);
    if (calculated < kWhole1)
        return m_tin < 0 ? std::string() : print_fields::boxCharacter(r.text(m_tin), 10, calculated - kTin1 + 1);
    // Ids 15..18 pick m_amounts[0..3] for the whole part; what remains, 19..22, picks the same
    // amounts for the fraction.
    if (calculated < kFraction1)
        return print_fields::wholePart(amount(r, m_amounts[static_cast<std::size_t>(calculated - kWhole1)]),
                                       m_context.decimalSeparator);
    return print_fields::fractionPart(amount(r, m_amounts[static_cast<std::size_t>(calculated - kFraction1)]),
                                      m_context.decimalSeparator);
}

}  // namespace zvit
