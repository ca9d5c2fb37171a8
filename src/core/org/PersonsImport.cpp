/*
 * Checks that values read for new persons fit the persons table's fields, then appends those
 * persons to the registry in one rebuild. Readers run valueMisfit on every value first.
 * importPersons then asks the registry whether to clear it and gives PersonsRegistry::rebuild a
 * filler that appends each person with SHARED set to 1 while a progress bar advances. Because
 * rebuild builds a new table whole and only then swaps it in, a failure inside the filler leaves
 * the old registry in place. Afterwards the caller's persons cursor, if open, is put back on its
 * first record.
 */
#include "org/PersonsImport.h"

#include "common/CodePage.h"
#include "common/Prompter.h"
#include "org/PersonCard.h"
#include "org/PersonsRegistry.h"
#include "store/DbfCursor.h"
#include "store/DbfError.h"
#include "store/FieldCodec.h"

#include <algorithm>

namespace zvit {

std::optional<std::string> valueMisfit(const DbfField& field, const PersonValue& value)
{
    // The buffer has the field's width. putInteger writes into it only to learn whether the number
    // fits, and the bytes are thrown away.
    std::string scratch(static_cast<std::size_t>(field.length), ' ');
    if (const auto* text = std::get_if<std::string>(&value.value)) {
        if (field.kind == FieldKind::Character) {
            // A name or an address is one line: a break would end up inside the files' fixed fields.
            if (std::any_of(text->begin(), text->end(), [](char c) {
                    // Bytes below 0x20 and the byte 0x7F are the ASCII control characters;
                    // Windows-1251 letters lie at 0x80 and above, so they pass.
                    return static_cast<unsigned char>(c) < 0x20 || static_cast<unsigned char>(c) == 0x7F;
                }))
                return "текст \"" + cp1251ToUtf8(*text) + "\" поля " + field.name +
                       " містить перенесення рядка, табуляцію чи інші керівні символи";
            // The length is counted in bytes, which is one per character in Windows-1251: a
            // 30-character field takes a 30-byte name and refuses a 31-byte one.
            if (text->size() <= static_cast<std::size_t>(field.length))
                return std::nullopt;
            return "текст \"" + cp1251ToUtf8(*text) + "\" довший за " + std::to_string(field.length) +
                   " символів поля " + field.name;
        }
        // A text meant for a field that is not a character field is refused outright, never
        // converted.
        return "поле " + field.name + " не текстове";
    }
    // Only a number can be held here, because the text case has already returned.
    const long long number = std::get<long long>(value.value);
    // The per-field rules of personNumberRefusal run before any width check, so their reason is
    // the one reported.
    if (auto refusal = personNumberRefusal(field.name, number))
        return refusal;
    if (field.kind == FieldKind::Character) {
        // A number going into a character field is measured by its decimal text, minus sign
        // included: -123 needs 4 characters.
        if (std::to_string(number).size() <= static_cast<std::size_t>(field.length))
            return std::nullopt;
    } else if (field.numeric() && field_codec::putInteger(scratch.data(), field, number).ok()) {
        return std::nullopt;
    }
    return "число " + std::to_string(number) + " не вміщується в поле " + field.name;
}

Result<PersonsImportOutcome> importPersons(PersonsRegistry& registry, DbfCursor& persons,
                                           const std::vector<NewPerson>& people, Prompter& prompter,
                                           const PersonsRegistry::StepCheck& check)
{
    PersonsImportOutcome outcome;
    // The question comes before anything else. Abandon returns with nothing changed and no
    // progress shown.
    const PersonsRegistry::Clearing clearing = registry.askBeforeImport(prompter);
    if (clearing == PersonsRegistry::Clearing::Abandon) {
        outcome.abandoned = true;
        return outcome;
    }
    ProgressScope progress(prompter, "Імпорт даних співробітників...", static_cast<int>(people.size()));
    // The filler is run on the in-memory table that rebuild creates, not on `persons`.
    const auto append = [&](DbfCursor& next) -> Status {
        next.table().reserveRecords(people.size());
        // The SHARED field's index is looked up once on the new table and reused for every record.
        const int shared = next.field("SHARED");
        int appended = 0;
        try {
            for (const NewPerson& person : people) {
                next.append();
                for (const PersonValue& v : person.values) {
                    if (const auto* text = std::get_if<std::string>(&v.value))
                        next.setBytes(v.field, *text);
                    else
                        next.setInteger(v.field, std::get<long long>(v.value));
                }
                // SHARED is set after the person's own values, so 1 replaces any SHARED value the
                // person carried.
                next.setInteger(shared, 1);
                // A failed post returns at once. Rebuild then stops before writing, and the
                // records appended so far are discarded with the in-memory table.
                if (auto s = next.post(); !s)
                    return s;
                // The progress reaches people.size() only when every person has been posted.
                progress.step(++appended);
            }
        } catch (const DbfError& e) {
            // The readers checked every value, so only a table changed under them gets here.
            next.cancel();
            // The library exception is turned into an Invalid error, so rebuild sees an ordinary
            // failed Status.
            return makeError(ErrorCode::Invalid, e.what());
        }
        return {};
    };
    // The registry is emptied only when the answer was Yes; `check` is passed on to rebuild
    // unchanged.
    const Status rebuilt = registry.rebuild(clearing == PersonsRegistry::Clearing::Clear, append, check);
    // The cursor is repositioned before the result is tested, so it also lands on its first record
    // after a failed rebuild.
    if (persons.active())
        persons.first();
    if (!rebuilt)
        return rebuilt.error();
    // Every failure has returned before this point, so the count is simply the number of people
    // given.
    outcome.appended = static_cast<int>(people.size());
    return outcome;
}

Message personsImportDoneMessage()
{
    return Message::information("Імпорт завершено.");
}

}  // namespace zvit
