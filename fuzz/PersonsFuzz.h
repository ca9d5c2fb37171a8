#pragma once

#include "org/PersonsImport.h"
#include "store/DbfField.h"

#include <vector>

namespace zvit::fuzz {

// The fields of the shipped persons registry.
const std::vector<DbfField>& personsFields();

// Appends what a reader accepted to a fresh empty persons registry as the import does.
// What a reader accepted must go in whole: anything else stops the process.
void importIntoFreshRegistry(const std::vector<NewPerson>& people);

}  // namespace zvit::fuzz
