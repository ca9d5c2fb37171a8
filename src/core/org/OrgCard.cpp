/*
 * Supports the organisation card. fromRecord snapshots the record's fields into an OrgCard, and
 * checkOrgCard finds the first empty required value in a fixed order. For an individual,
 * individualCopies and applyIndividualCopies mirror an edited field into the lead and chief
 * accountant fields. applyIndividualCopies builds its snapshot with an empty inspection code,
 * which the copying never reads.
 */
#include "org/OrgCard.h"

#include "store/DbfCursor.h"

#include <algorithm>
#include <cctype>

namespace zvit {

namespace {

std::string upperAscii(std::string_view s)
{
    std::string out(s);
    // Field names are compared in upper case, so "edrpou" matches EDRPOU.
    std::transform(out.begin(), out.end(), out.begin(), [](unsigned char c) { return std::toupper(c); });
    return out;
}

// The table keeps no trailing blanks, so a value of blanks only is an empty one.
bool empty(const std::string& value)
{
    return value.find_first_not_of(' ') == std::string::npos;
}

}  // namespace

OrgCard OrgCard::fromRecord(const DbfCursor& org, std::string taxInspEdr)
{
    OrgCard card;
    // A null JUR leaves jur unset, so individual() is false and no copies are made.
    if (!org.isNull("JUR"))
        card.jur = org.integer("JUR");
    card.edrpou = org.text("EDRPOU");
    card.shortName = org.text("SHORTNAME");
    card.name = org.text("NAME");
    card.taxInspEdr = std::move(taxInspEdr);
    card.adress = org.text("ADRESS");
    card.leadIndTax = org.text("LEADINDTAX");
    card.leadFio = org.text("LEADFIO");
    card.leadTelW = org.text("LEADTELW");
    card.chiefAccIn = org.text("CHIEFACCIN");
    card.chiefAccFi = org.text("CHIEFACCFI");
    card.chiefAccTe = org.text("CHIEFACCTE");
    return card;
}

std::optional<FieldProblem> checkOrgCard(const OrgCard& card)
{
    struct Check {
        const std::string& value;
        const char* message;
        const char* focus;
    };
    // The array order is the order of the checks, and so decides which message shows first; each
    // focus names the edit box that takes the cursor.
    const Check checks[] = {
        {card.edrpou, "Заповніть поле 'ЕДРПОУ'", "DBEdit1"},
        {card.shortName, "Заповніть поле 'найменування'", "DBEdit2"},
        {card.name, "Заповніть поле 'повне найменування'", "DBEdit4"},
        {card.taxInspEdr, "Заповніть поле 'інспекція'", "DBEdit3"},
        {card.leadIndTax, "Заповніть поле 'код керівника'", "DBEdit13"},
        {card.leadFio, "Заповніть поле 'ФІО керівника'", "DBEdit18"},
        {card.leadTelW, "Заповніть поле 'телефон керівника'", "DBEdit21"},
        {card.chiefAccIn, "Заповніть поле 'код бухгалтера'", "DBEdit14"},
        {card.chiefAccFi, "Заповніть поле 'ФІО бухгалтера'", "DBEdit15"},
        {card.chiefAccTe, "Заповніть поле 'телефон бухгалтера'", "DBEdit22"},
        {card.adress, "Заповніть поле 'Адреса'", "DBEdit5"},
    };
    for (const Check& c : checks) {
        // A value made only of spaces counts as empty too.
        if (empty(c.value))
            return FieldProblem{c.message, c.focus};
    }
    return std::nullopt;
}

std::vector<FieldAssignment> individualCopies(std::string_view changedField, const OrgCard& card)
{
    if (!card.individual())
        return {};
    const std::string changed = upperAscii(changedField);
    if (changed == "EDRPOU")
        return {{"LEADINDTAX", card.edrpou}, {"CHIEFACCIN", card.edrpou}};
    if (changed == "SHORTNAME")
        return {{"LEADFIO", card.shortName}, {"CHIEFACCFI", card.shortName}};
    // Editing one of the lead's own fields copies only to the accountant's counterpart; edits to
    // the accountant fields copy nothing back.
    if (changed == "LEADINDTAX")
        return {{"CHIEFACCIN", card.leadIndTax}};
    if (changed == "LEADFIO")
        return {{"CHIEFACCFI", card.leadFio}};
    if (changed == "LEADTELW")
        return {{"CHIEFACCTE", card.leadTelW}};
    return {};
}

Status applyIndividualCopies(DbfCursor& org, std::string_view changedField)
{
    // The values come from the record as it now stands, edit buffer included.
    const auto copies = individualCopies(changedField, OrgCard::fromRecord(org, {}));
    // With nothing to copy there is no switch to edit state, so a legal entity's record stays in
    // browse.
    if (copies.empty())
        return {};
    // An insert or edit already open is written into as it is; only browse needs edit(), and its
    // failure is returned.
    if (org.state() != DbfCursor::State::Edit && org.state() != DbfCursor::State::Insert) {
        if (auto s = org.edit(); !s)
            return s;
    }
    for (const FieldAssignment& copy : copies)
        org.setText(copy.field, copy.value);
    return {};
}

}  // namespace zvit
