/*
 * Reads the first Org.dbf record and resolves its tax inspection's code and name through
 * TaxInspTexts. The organisation cursor is opened only when it is not active. Absent fields give
 * blanks, or 0 for numbers, instead of errors.
 */
#include "documents/OrganisationSnapshot.h"

#include "org/TaxInspTexts.h"
#include "store/DbfCursor.h"

namespace zvit {

Result<OrganisationSnapshot> OrganisationSnapshot::read(Database& database, const fs::path& dataFolder,
                                                        DbfCursor& organisation, DbfCursor& inspections)
{
    if (!organisation.active()) {
        auto opened = DbfCursor::open(database, dataFolder, "Org.dbf");
        if (!opened)
            return opened.error();
        // Moved into the caller's cursor, so it stays open for later reads.
        organisation = std::move(*opened);
    }
    OrganisationSnapshot org;
    // An empty table returns the defaults, and the inspection lookups are skipped.
    if (organisation.recordCount() == 0)
        return org;
    // The system works on the first record; the organisation's data set stays where it is.
    const RecordView record = organisation.recordAt(0);
    auto text = [&record](const char* name) {
        const int f = record.findField(name);
        // A table without the column gives a blank rather than failing the read.
        return f < 0 ? std::string() : record.text(f);
    };
    org.edrpou = text("EDRPOU");
    org.shortName = text("SHORTNAME");
    const int jur = record.findField("JUR");
    org.legalEntity = jur >= 0 && record.integer(jur) != 0;
    org.leadIndTax = text("LEADINDTAX");
    org.leadFio = text("LEADFIO");
    org.leadTelW = text("LEADTELW");
    org.chiefAccIn = text("CHIEFACCIN");
    org.chiefAccFi = text("CHIEFACCFI");
    org.chiefAccTe = text("CHIEFACCTE");

    const int taxInspField = record.findField("TAXINSP");
    // A missing TAXINSP field reads as 0 and is still passed to both lookups.
    const long long taxInsp = taxInspField < 0 ? 0 : record.integer(taxInspField);
    TaxInspTexts texts(database, dataFolder, inspections);
    auto code = texts.code(taxInsp);
    if (!code)
        return code.error();
    auto name = texts.name(taxInsp);
    if (!name)
        return name.error();
    org.taxInspEdr = std::move(*code);
    org.taxInspName = std::move(*name);
    return org;
}

}  // namespace zvit
