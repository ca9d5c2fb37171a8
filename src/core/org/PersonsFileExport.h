#pragma once

#include "common/FileOps.h"
#include "common/Result.h"

namespace zvit {

class DbfCursor;
class Prompter;
struct Message;

// Writes the visible persons of the registry, in their order, as a persons file.
//
// Every person is checked before anything is written: a text longer than its slot, a
// date that cannot be read or lies outside 28.02.1876 .. 02.08.2055, a number the file's
// 32-bit slot cannot hold is refused with ErrorCode::Invalid and a message naming the
// person and the field. The file is then written under a temporary name beside the
// target and renamed over it, so a failure leaves an earlier file of that name as it was.
// Shows the progress "Експорт даних..." counting persons. The data set is not moved.
Status exportPersonsFile(DbfCursor& persons, const fs::path& file, Prompter& prompter);

// "Експорт завершено." — shown after the persons file was written.
Message personsExportDoneMessage();

}  // namespace zvit
