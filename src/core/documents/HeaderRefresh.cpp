/*
 * Writes the organisation's name, code, tax inspection and people into the registry record under
 * the card cursor, posts it, and returns the people as read back from the card. Both inspection
 * texts are looked up before the lock and the edit, so a failed lookup leaves the card untouched.
 * The exclusive folder lock lives until the function returns, so the edit and the post both run
 * under it. The JUR flag chooses between the legal entity's head and accountant fields and the
 * individual's FIZ fields.
 */
#include "documents/HeaderRefresh.h"

#include "org/TaxInspTexts.h"
#include "store/DbfCursor.h"
#include "store/FolderLock.h"

namespace zvit {

Result<HeaderPeople> refreshCardFromOrganisation(DbfCursor& card, DbfCursor& org, TaxInspTexts& inspection)
{
    // TAXINSP is the key for both inspection lookups.
    const long long code = org.integer("TAXINSP");
    auto inspectionCode = inspection.code(code);
    if (!inspectionCode)
        return inspectionCode.error();
    auto inspectionName = inspection.name(code);
    if (!inspectionName)
        return inspectionName.error();
    const bool legalEntity = org.integer("JUR") != 0;
    // The lock covers the folder that holds the card's table.
    auto lock = FolderLock::exclusive(card.table().path().parent_path());
    if (!lock)
        return lock.error();
    if (auto s = card.edit(); !s)
        return s.error();
    card.setText("FIRM_NM", org.text("SHORTNAME"));
    card.setText("EDRPOU", org.text("EDRPOU"));
    card.setText("FIRM_DPAED", *inspectionCode);
    card.setText("FIRM_DPANM", *inspectionName);
    // Exactly one of N1 and N2 gets "X", so together they mark legal entity or individual.
    card.setText("N1", legalEntity ? "X" : "");
    card.setText("N2", legalEntity ? "" : "X");
    if (legalEntity) {
        card.setText("RUKINN", org.text("LEADINDTAX"));
        card.setText("RUKFIO", org.text("LEADFIO"));
        card.setText("RUKTEL", org.text("LEADTELW"));
        card.setText("GBINN", org.text("CHIEFACCIN"));
        card.setText("GBFIO", org.text("CHIEFACCFI"));
        card.setText("GBTEL", org.text("CHIEFACCTE"));
        card.setText("FIZFIO", "");
        card.setText("FIZTEL", "");
    } else {
        // For an individual the RUK fields are not written, so they keep whatever the record held.
        card.setText("FIZINN", org.text("LEADINDTAX"));
        card.setText("FIZFIO", org.text("LEADFIO"));
        card.setText("FIZTEL", org.text("LEADTELW"));
        card.setText("GBINN", "");
        card.setText("GBFIO", "");
        card.setText("GBTEL", "");
    }
    if (auto s = card.post(); !s)
        return s.error();
    HeaderPeople p;
    if (legalEntity) {
        // The values are read back from the card after post, rather than copied from org, so the
        // result is what the record now holds.
        p.headTin = card.text("RUKINN");
        p.headName = card.text("RUKFIO");
        p.headPhone = card.text("RUKTEL");
        p.accountantTin = card.text("GBINN");
        p.accountantName = card.text("GBFIO");
        p.accountantPhone = card.text("GBTEL");
    } else {
        p.individualTin = card.text("FIZINN");
        p.individualName = card.text("FIZFIO");
        p.individualPhone = card.text("FIZTEL");
        // The chief accountant's boxes take the record's, now empty.
        p.accountantTin = card.text("GBINN");
        p.accountantName = card.text("GBFIO");
        p.accountantPhone = card.text("GBTEL");
    }
    return p;
}

}  // namespace zvit
