/*
 * Builds two name lookups from the persons data set in one pass over its recordCount records, read
 * by position through recordAt; each lookup gives an empty text for an unknown key.
 */
#include "org/PersonNames.h"

#include "store/DbfCursor.h"

namespace zvit {

void PersonNames::load(DbfCursor& persons)
{
    m_byTin.clear();
    const int num = persons.field("NUM");
    const int name = persons.field("NAME");
    const int series = persons.field("SERDOC");
    const int number = persons.field("NUMDOC");
    const int count = persons.recordCount();
    for (int i = 0; i < count; ++i) {
        const RecordView person = persons.recordAt(i);
        const std::string personName = person.text(name);
        m_byTin[person.text(num)] = personName;
        // The passport key joins the two texts with no separator, so series "АБ" and number
        // "123456" give "АБ123456".
        m_byPassport[person.text(series) + person.text(number)] = personName;
    }
}

std::string PersonNames::byTin(const std::string& tin) const
{
    const auto it = m_byTin.find(tin);
    return it == m_byTin.end() ? std::string() : it->second;
}

std::string PersonNames::byPassport(const std::string& passport) const
{
    const auto it = m_byPassport.find(passport);
    return it == m_byPassport.end() ? std::string() : it->second;
}

}  // namespace zvit
