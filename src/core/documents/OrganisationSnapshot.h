#pragma once

#include "common/FileOps.h"
#include "common/Result.h"

#include <string>

namespace zvit {

class Database;
class DbfCursor;

// The organisation as a new registry record takes it: the first record of Org.dbf and
// the texts of its tax inspection, read once, as UTF-8 without trailing blanks.
struct OrganisationSnapshot {
    std::string edrpou;
    std::string shortName;
    std::string taxInspEdr;    // the inspection's own code (TaxInspEdr)
    std::string taxInspName;   // TaxInspName
    bool legalEntity = false;  // JUR not 0
    std::string leadIndTax, leadFio, leadTelW;
    std::string chiefAccIn, chiefAccFi, chiefAccTe;

    // Opens the organisation and inspection data sets, shared, when closed; neither is
    // moved. An empty organisation table gives blank values (an individual). Failing to
    // open a table comes back as that error.
    static Result<OrganisationSnapshot> read(Database& database, const fs::path& dataFolder, DbfCursor& organisation,
                                             DbfCursor& inspections);
};

}  // namespace zvit
