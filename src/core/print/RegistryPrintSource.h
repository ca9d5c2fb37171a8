#pragma once

#include "print/PrintSource.h"
#include "store/DbfField.h"

#include <string>
#include <vector>

namespace zvit {

class RecordView;

// frClientDataSet1: the open document's registry record (Card.dbf) as it stood when the
// pages were prepared. The record is copied, so later moves and edits of the registry
// do not reach pages already prepared. Every stored field prints its display text:
// numbers as stored, dates as dd.mm.yyyy, amounts (two decimals) in the display format
// "0.00" with the user's decimal separator, as the rows print theirs.
//
// Each amount also has two calculated fields for the form's boxes, as the rows' amounts
// do: FIELD_1 its whole part, FIELD_2 its two-digit fraction (TA31_1, TA31_2). The names
// carry "_" because the totals' own names run into each other (TA3 and TA31).
class RegistryPrintSource final : public PrintSource {
public:
    static constexpr const char* kName = "frClientDataSet1";

    RegistryPrintSource() = default;
    RegistryPrintSource(const RecordView& record, std::vector<DbfField> fields, char decimalSeparator = '.');

    // The calculated fields of a registry with these fields, in the order their ids follow
    // the stored ones.
    static std::vector<std::string> calculatedFieldNames(const std::vector<DbfField>& fields);

    const std::string& name() const override { return m_name; }
    std::vector<std::string> fieldNames() const override;
    int fieldId(std::string_view field) const override;
    std::string text(int fieldId) const override;

private:
    static bool isAmount(const DbfField& field) { return field.numeric() && field.decimals == 2; }
    std::string amountText(int field) const;

    std::string m_name = kName;
    std::vector<DbfField> m_fields;
    std::vector<int> m_amounts;  // the stored amounts' ids, in the calculated fields' order
    std::string m_record;
    char m_decimalSeparator = '.';
};

}  // namespace zvit
