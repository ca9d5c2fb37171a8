#pragma once

#include "common/FileOps.h"
#include "common/Result.h"
#include "org/PersonsImport.h"

#include <vector>

namespace zvit {

// Reads a whole persons file into the persons to append, checking all of it before the
// registry is touched (see importPersons for the appending).
//
// Each record gives NUM, NUMDOC and NUMTEL as stored, NAME, SERDOC, VYDDOC and ADDR from
// code page 1125, SEX from its byte, CODE from its integer, DOCCODE 1 whatever the
// record holds, DATEDOC and BIRTHDATE as short dates ("dd.mm.yyyy") when their day number
// is above 0, WOFEE 1 when its flag is set (else nothing). A slot without a zero byte is
// read to its end.
//
// A file too short for its count, a negative count, or a value a persons field cannot
// hold is ErrorCode::Damaged naming the file (and the record); a file that cannot be read
// comes back as that error. personsFields: the registry's fields.
Result<std::vector<NewPerson>> readPersonsFile(const fs::path& file, const std::vector<DbfField>& personsFields);

}  // namespace zvit
