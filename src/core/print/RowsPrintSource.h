#pragma once

#include "print/PrintFields.h"
#include "print/PrintSource.h"
#include "store/DbfField.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace zvit {

class DbfCursor;
class DbfTable;
class RecordView;

// frClientDataSet2: the open document's rows in the file's record order, with the print
// fields that split them into the paper form's boxes (NPP1..NPP5, TIN1..TIN10, the whole
// parts S_NAR1..S_TAXP1 and fractions S_NAR2..S_TAXP2, DECSEP, SETPORTION) and the
// display rules of OZN_DOX, OZN_PILG and OZNAKA; the four amounts show two decimals.
//
// The rows are copied when the source is made (a 99,990-row document takes 17 MB), so
// the prepared pages stay as they were prepared whatever happens to the document later;
// a caller that changes nothing while the pages are used (the command line) can have the
// source read the table itself instead.
// Without a current row the stored and row fields are empty; DECSEP and SETPORTION do
// not depend on a row.
class RowsPrintSource final : public PrintSource {
public:
    static constexpr const char* kName = "frClientDataSet2";

    RowsPrintSource() = default;
    // Whether the source copies the rows or reads them in the cursor's table, which it then
    // keeps open and which nothing may change while the source is used.
    enum class Rows { Copied, Shared };
    // Takes the cursor's visible rows; the cursor is not moved.
    RowsPrintSource(DbfCursor& rows, const PrintFieldsContext& context, Rows rowsHeld = Rows::Copied);

    const std::string& name() const override { return m_name; }
    std::vector<std::string> fieldNames() const override;
    int fieldId(std::string_view field) const override;
    std::string text(int fieldId) const override;

    // The names of the calculated print fields, in the order they follow the stored ones.
    static const std::vector<std::string>& calculatedFieldNames();

    int rowCount() const { return m_rowCount; }
    // 0-based; outside 0 .. rowCount()-1 there is no current row.
    void setRow(int row) { m_row = row; }
    // The field's text on a given row, whatever the current one.
    std::string textAt(int row, int fieldId) const;
    const PrintFieldsContext& context() const { return m_context; }

private:
    RecordView rowAt(int row) const;
    std::string storedText(const RecordView& row, int field) const;
    std::string calculatedText(const RecordView& row, int calculated) const;
    std::string amount(const RecordView& row, int field) const;

    std::string m_name = kName;
    std::vector<DbfField> m_fields;
    std::string m_records;
    std::size_t m_recordSize = 0;
    // With Rows::Shared: the table read and its records (physical numbers) in row order.
    std::shared_ptr<const DbfTable> m_table;
    std::vector<std::uint32_t> m_recNos;
    int m_rowCount = 0;
    int m_row = -1;
    PrintFieldsContext m_context;
    // Stored fields the print fields read, -1 when the table lacks one.
    int m_np = -1, m_tin = -1, m_oznDox = -1, m_oznPilg = -1, m_oznaka = -1;
    std::array<int, 4> m_amounts{-1, -1, -1, -1};
};

}  // namespace zvit
