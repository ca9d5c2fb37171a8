/*
 * Returns text fields of the inspection record whose CODE matches a given code, opening the
 * caller's inspection cursor when it is closed. Each public getter is one lookup of a single
 * field; number also maps an empty result to "0".
 */
#include "org/TaxInspTexts.h"

#include "store/DbfCursor.h"

namespace zvit {

TaxInspTexts::TaxInspTexts(Database& database, fs::path dataFolder, DbfCursor& inspections)
    : m_database(database), m_dataFolder(std::move(dataFolder)), m_inspections(inspections)
{
}

Result<std::string> TaxInspTexts::lookup(long long taxInsp, const char* field)
{
    // A code of 0 returns before any open, so it never touches the table.
    if (taxInsp == 0)
        return std::string();
    if (!m_inspections.active()) {
        auto opened = DbfCursor::open(m_database, m_dataFolder, "HBTaxInsp.dbf");
        if (!opened)
            return opened.error();
        m_inspections = std::move(*opened);
    }
    // A record or value that is missing gives an empty text, not an error.
    return m_inspections.lookup("CODE", FieldValue(taxInsp), field).value_or(std::string());
}

Result<std::string> TaxInspTexts::name(long long taxInsp)
{
    return lookup(taxInsp, "NAME");
}

Result<std::string> TaxInspTexts::number(long long taxInsp)
{
    auto text = lookup(taxInsp, "NUM");
    // Only a successful empty text becomes "0"; an error passes through unchanged.
    if (text && text->empty())
        return std::string("0");
    return text;
}

Result<std::string> TaxInspTexts::code(long long taxInsp)
{
    return lookup(taxInsp, "C_STI");
}

}  // namespace zvit
