#pragma once

#include "common/Result.h"

#include <string>

namespace zvit {

class DbfCursor;
class TaxInspTexts;

// The people of a header as the boxes show them after a refresh.
struct HeaderPeople {
    std::string headTin, headName, headPhone;
    std::string accountantTin, accountantName, accountantPhone;
    std::string individualTin, individualName, individualPhone;
};

// "Поновити дані": writes the organisation's names, inspection and people into the
// registry record the card cursor stands on, and posts it at once. For a legal entity
// the head and the chief accountant fill the boxes; for an individual the individual's
// boxes, with the head's and accountant's emptied.
Result<HeaderPeople> refreshCardFromOrganisation(DbfCursor& card, DbfCursor& organisation, TaxInspTexts& inspection);

}  // namespace zvit
