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
// numbers as stored, dates as dd.mm.yyyy.
class RegistryPrintSource final : public PrintSource {
public:
    static constexpr const char* kName = "frClientDataSet1";

    RegistryPrintSource() = default;
    RegistryPrintSource(const RecordView& record, std::vector<DbfField> fields);

    const std::string& name() const override { return m_name; }
    std::vector<std::string> fieldNames() const override;
    int fieldId(std::string_view field) const override;
    std::string text(int fieldId) const override;

private:
    std::string m_name = kName;
    std::vector<DbfField> m_fields;
    std::string m_record;
};

}  // namespace zvit
