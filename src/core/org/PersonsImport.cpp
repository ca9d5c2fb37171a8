#include "org/PersonsImport.h"

#include "common/CodePage.h"
#include "common/Prompter.h"
#include "org/PersonsRegistry.h"
#include "store/DbfCursor.h"
#include "store/DbfError.h"
#include "store/FieldCodec.h"
#include "store/FolderLock.h"

namespace zvit {

std::optional<std::string> valueMisfit(const DbfField& field, const PersonValue& value)
{
    std::string scratch(static_cast<std::size_t>(field.length), ' ');
    if (const auto* text = std::get_if<std::string>(&value.value)) {
        if (field.kind == FieldKind::Character) {
            if (text->size() <= static_cast<std::size_t>(field.length))
                return std::nullopt;
            return "текст \"" + cp1251ToUtf8(*text) + "\" довший за " + std::to_string(field.length) +
                   " символів поля " + field.name;
        }
        return "поле " + field.name + " не текстове";
    }
    const long long number = std::get<long long>(value.value);
    if (field.kind == FieldKind::Character) {
        if (std::to_string(number).size() <= static_cast<std::size_t>(field.length))
            return std::nullopt;
    } else if (field.numeric() && field_codec::putInteger(scratch.data(), field, number).ok()) {
        return std::nullopt;
    }
    return "число " + std::to_string(number) + " не вміщується в поле " + field.name;
}

Result<PersonsImportOutcome> importPersons(PersonsRegistry& registry, DbfCursor& persons,
                                           const std::vector<NewPerson>& people, Prompter& prompter)
{
    PersonsImportOutcome outcome;
    if (!registry.clearBeforeImport(prompter)) {
        outcome.abandoned = true;
        return outcome;
    }
    // The persons go after whatever another copy of the program appended meanwhile.
    auto lock = FolderLock::exclusive(persons.table().path().parent_path());
    if (!lock)
        return lock.error();
    const int shared = persons.field("SHARED");
    ProgressScope progress(prompter, "Імпорт даних співробітників...", static_cast<int>(people.size()));
    // The records reach the file in large batches; the count in the header follows them.
    persons.table().beginBulk();
    persons.table().reserveRecords(people.size());
    Status posted;
    try {
        for (const NewPerson& person : people) {
            persons.append();
            for (const PersonValue& v : person.values) {
                if (const auto* text = std::get_if<std::string>(&v.value))
                    persons.setBytes(v.field, *text);
                else
                    persons.setInteger(v.field, std::get<long long>(v.value));
            }
            persons.setInteger(shared, 1);
            posted = persons.post();
            if (!posted)
                break;
            ++outcome.appended;
            progress.step(outcome.appended);
        }
    } catch (const DbfError& e) {
        // The readers checked every value, so only a table changed under them gets here.
        persons.cancel();
        posted = makeError(ErrorCode::Invalid, e.what());
    }
    const Status flushed = persons.table().endBulk();
    persons.first();
    if (!posted)
        return posted.error();
    if (!flushed)
        return flushed.error();
    return outcome;
}

Message personsImportDoneMessage()
{
    return Message::information("Імпорт завершено.");
}

}  // namespace zvit
