#pragma once

#include "store/DbfCursor.h"

#include <gtest/gtest.h>

#include <string>

namespace zvit::test {

// What the document tests vary in the organisation: its kind and its people.
struct OrganisationPeople {
    int jur = 1;
    std::string leadTin = "1111111111";
    std::string leadPhone = "111-11-11";
    std::string chiefTin = "2222222222";
    std::string chiefPhone = "222-22-22";
};

// Writes the organisation record the document tests share: code 12345678, "ТОВ «Ґрунт»",
// inspection code 5, with the given kind and people.
inline void writeOrganisation(DbfCursor& org, const OrganisationPeople& people)
{
    org.first();
    if (org.isEmpty())
        org.append();
    else
        ASSERT_TRUE(org.edit().ok());
    org.setText("EDRPOU", "12345678");
    org.setText("SHORTNAME", "ТОВ «Ґрунт»");
    org.setInteger("TAXINSP", 5);
    org.setInteger("JUR", people.jur);
    org.setText("LEADINDTAX", people.leadTin);
    org.setText("LEADFIO", "Їжак І.І.");
    org.setText("LEADTELW", people.leadPhone);
    org.setText("CHIEFACCIN", people.chiefTin);
    org.setText("CHIEFACCFI", "Єрмак Є.Є.");
    org.setText("CHIEFACCTE", people.chiefPhone);
    ASSERT_TRUE(org.post().ok());
}

}  // namespace zvit::test
