/*
 * Exposes one registry record to the printed form. The constructor copies the record's bytes and
 * field list, and notes which fields are amounts, that is, numeric with two decimals. Field ids
 * run over the stored fields first, then two calculated ids for each amount, in field order.
 * fieldId turns a layout's name into such an id once, and text then formats the copied record for
 * that id. An id out of range, or a source with no copied record, gives empty text.
 */
#include "print/RegistryPrintSource.h"

#include "common/CodePage.h"
#include "print/PrintFields.h"
#include "store/RecordView.h"

namespace zvit {

RegistryPrintSource::RegistryPrintSource(const RecordView& record, std::vector<DbfField> fields, char decimalSeparator)
    : m_fields(std::move(fields)), m_record(record.raw()), m_decimalSeparator(decimalSeparator)
{
    // m_amounts is filled in field order, the same order calculatedFieldNames walks, so the k-th
    // amount here owns the calculated ids n+2k and n+2k+1, where n is the count of stored fields.
    for (std::size_t i = 0; i < m_fields.size(); ++i) {
        if (isAmount(m_fields[i]))
            m_amounts.push_back(static_cast<int>(i));
    }
}

std::vector<std::string> RegistryPrintSource::calculatedFieldNames(const std::vector<DbfField>& fields)
{
    std::vector<std::string> names;
    for (const auto& f : fields) {
        if (isAmount(f)) {
            // The whole part comes first and the fraction second, matching the even/odd split in
            // text().
            names.push_back(f.name + "_1");
            names.push_back(f.name + "_2");
        }
    }
    return names;
}

std::vector<std::string> RegistryPrintSource::fieldNames() const
{
    std::vector<std::string> names;
    for (const auto& f : m_fields)
        names.push_back(f.name);
    const auto calculated = calculatedFieldNames(m_fields);
    names.insert(names.end(), calculated.begin(), calculated.end());
    return names;
}

int RegistryPrintSource::fieldId(std::string_view field) const
{
    // An empty copied record is replaced by a one-space view just for this name lookup; stored
    // names are tried before calculated ones.
    const int stored = RecordView(&m_fields, m_record.empty() ? std::string_view(" ") : m_record).findField(field);
    if (stored >= 0)
        return stored;
    // Both sides are upper-cased in code page 1251, so "ta31_2" finds TA31_2.
    const std::string wanted = upperCp1251(field);
    const auto calculated = calculatedFieldNames(m_fields);
    for (std::size_t i = 0; i < calculated.size(); ++i) {
        if (upperCp1251(calculated[i]) == wanted)
            return static_cast<int>(m_fields.size() + i);
    }
    return -1;
}

// The amount as the rows' amount fields give theirs before they are split: the general
// format with the user's separator; empty for an empty field.
std::string RegistryPrintSource::amountText(int field) const
{
    const RecordView r(&m_fields, m_record);
    // A null amount gives empty text, so both of its calculated halves print empty as well.
    if (r.isNull(field))
        return {};
    return print_fields::amountText(r.scaled(field, 2), m_decimalSeparator);
}

std::string RegistryPrintSource::text(int fieldId) const
{
    const int stored = static_cast<int>(m_fields.size());
    // Take fields NAME, TA3 and TA31, the last two being amounts: the stored ids are 0..2 and the
    // calculated ones 3..6. Id 6 gives index 3, which picks m_amounts[1] = TA31, and because the
    // index is odd it gives the fraction.
    const int calculated = static_cast<int>(m_amounts.size()) * 2;
    if (fieldId < 0 || fieldId >= stored + calculated || m_record.empty())
        return {};
    const RecordView r(&m_fields, m_record);
    if (fieldId < stored) {
        // A stored amount prints with two decimals; its calculated halves are cut from amountText
        // instead.
        if (!isAmount(m_fields[static_cast<std::size_t>(fieldId)]))
            return r.text(fieldId);
        return r.isNull(fieldId) ? std::string()
                                 : print_fields::twoDecimalText(r.scaled(fieldId, 2), m_decimalSeparator);
    }
    const int index = fieldId - stored;
    const std::string amount = amountText(m_amounts[static_cast<std::size_t>(index / 2)]);
    return index % 2 == 0 ? print_fields::wholePart(amount, m_decimalSeparator)
                          : print_fields::fractionPart(amount, m_decimalSeparator);
}

}  // namespace zvit
