#pragma once

#include <map>
#include <string>

namespace zvit {

class DbfCursor;

// The names of persons by tax number and by passport (series immediately followed by
// number), for the rows' name column and searches. Keys are exact texts; where two
// persons share a key the later one in the table wins.
class PersonNames {
public:
    // Refills from the whole persons table in one pass, without moving the cursor. The
    // tax-number map starts afresh; the passport map keeps what it had, so persons since
    // deleted or with another passport are still found by the old one.
    void load(DbfCursor& persons);

    // Empty when the key is unknown.
    std::string byTin(const std::string& tin) const;
    std::string byPassport(const std::string& passport) const;

    // In key order.
    const std::map<std::string, std::string>& tinMap() const { return m_byTin; }
    const std::map<std::string, std::string>& passportMap() const { return m_byPassport; }

private:
    std::map<std::string, std::string> m_byTin;
    std::map<std::string, std::string> m_byPassport;
};

}  // namespace zvit
