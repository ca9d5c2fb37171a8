#include "print/RegistryPrintSource.h"

#include "store/RecordView.h"

namespace zvit {

RegistryPrintSource::RegistryPrintSource(const RecordView& record, std::vector<DbfField> fields)
    : m_fields(std::move(fields)), m_record(record.raw())
{
}

std::vector<std::string> RegistryPrintSource::fieldNames() const
{
    std::vector<std::string> names;
    for (const auto& f : m_fields)
        names.push_back(f.name);
    return names;
}

int RegistryPrintSource::fieldId(std::string_view field) const
{
    return RecordView(&m_fields, m_record.empty() ? std::string_view(" ") : m_record).findField(field);
}

std::string RegistryPrintSource::text(int fieldId) const
{
    if (fieldId < 0 || fieldId >= static_cast<int>(m_fields.size()) || m_record.empty())
        return {};
    return RecordView(&m_fields, m_record).text(fieldId);
}

}  // namespace zvit
