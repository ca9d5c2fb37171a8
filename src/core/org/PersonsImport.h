#pragma once

#include "common/Result.h"
#include "org/PersonsRegistry.h"
#include "store/DbfField.h"

#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace zvit {

class DbfCursor;
class Prompter;
struct Message;

// One value an import gives a persons field: a text as Windows-1251 bytes, or a whole number.
struct PersonValue {
    int field = -1;  // index among the persons table's fields
    std::variant<std::string, long long> value;
};

// A person to append, read from a persons file or another program's table.
struct NewPerson {
    std::vector<PersonValue> values;
};

// Why the field cannot take the value as it is (a text longer than the field, a number
// wider than it), or nothing when it can. The readers check every value with this before
// anything is appended, so an import is all or nothing.
std::optional<std::string> valueMisfit(const DbfField& field, const PersonValue& value);

struct PersonsImportOutcome {
    bool abandoned = false;  // Cancel at the clearing question, or clearing failed (already told)
    int appended = 0;
};

// The import's own part, once its persons are read and checked: the clearing question
// (which may abandon the import), then the registry rebuilt whole (PersonsRegistry::rebuild):
// emptied when the answer was Yes, every person appended with Shared = 1 and the progress
// "Імпорт даних співробітників..." counting them. The registry is left on its first person.
// persons is the registry's data set that `registry` was made with; it may be reopened.
// A failure comes back as an error and leaves the registry as it was; `check` as rebuild's.
Result<PersonsImportOutcome> importPersons(PersonsRegistry& registry, DbfCursor& persons,
                                           const std::vector<NewPerson>& people, Prompter& prompter,
                                           const PersonsRegistry::StepCheck& check = {});

// "Імпорт завершено." — shown after a persons file was imported.
Message personsImportDoneMessage();

}  // namespace zvit
