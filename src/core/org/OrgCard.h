#pragma once

#include "common/Result.h"
#include "org/FieldAssignment.h"
#include "org/FieldProblem.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace zvit {

class DbfCursor;

// The values of the organisation record that the card edits, as UTF-8 texts without
// trailing blanks (as the table gives them back).
struct OrgCard {
    std::optional<long long> jur;  // 1 legal entity, 0 individual, none while the switch is unset
    std::string edrpou;
    std::string shortName;
    std::string name;
    std::string taxInspEdr;  // the inspection's own code, the calculated text of TAXINSP
    std::string adress;
    std::string leadIndTax;
    std::string leadFio;
    std::string leadTelW;
    std::string chiefAccIn;
    std::string chiefAccFi;
    std::string chiefAccTe;

    // The current record of the organisation data set (its edit buffer while editing).
    static OrgCard fromRecord(const DbfCursor& org, std::string taxInspEdr);

    bool individual() const { return jur && *jur == 0; }
};

// The checks of OK in their order: the first value that is empty, with its message and
// the box to focus; none when every value is there. Both kinds of organisation need all.
std::optional<FieldProblem> checkOrgCard(const OrgCard& card);

// For an individual, the fields that take a copy of the changed field (named without
// regard to case), with the value they take; nothing for a legal entity. One change
// gives its own copies only: a copy is not a change that copies further.
std::vector<FieldAssignment> individualCopies(std::string_view changedField, const OrgCard& card);

// Writes the copies of a change into the organisation record, putting it in edit state
// first when it is not. Fails only when the record cannot be edited.
Status applyIndividualCopies(DbfCursor& org, std::string_view changedField);

}  // namespace zvit
