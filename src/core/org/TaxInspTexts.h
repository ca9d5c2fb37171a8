#pragma once

#include "common/FileOps.h"
#include "common/Result.h"

#include <string>

namespace zvit {

class Database;
class DbfCursor;

// The calculated texts of the organisation's inspection (TaxInspName, TaxInspNum,
// TaxInspEdr): the fields of the HBTaxInsp.dbf record whose CODE is the organisation's
// TAXINSP. The inspection data set belongs to the caller (a list window may stand on
// it); it is opened here, shared, when closed, and looked up without being moved.
// A code of 0, a code no visible record has, or an empty value give an empty text;
// failing to open the table comes back as that error.
class TaxInspTexts {
public:
    TaxInspTexts(Database& database, fs::path dataFolder, DbfCursor& inspections);

    Result<std::string> name(long long taxInsp);
    // "0" when the number is empty.
    Result<std::string> number(long long taxInsp);
    Result<std::string> code(long long taxInsp);

private:
    Result<std::string> lookup(long long taxInsp, const char* field);

    Database& m_database;
    fs::path m_dataFolder;
    DbfCursor& m_inspections;
};

}  // namespace zvit
