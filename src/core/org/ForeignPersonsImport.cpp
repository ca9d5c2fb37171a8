/*
 * Turns the records of a foreign dBase table into persons to append. First it pairs each persons
 * field the mapping names with its foreign field. Then, for every record, it converts each paired
 * value with foreignValue and checks it with valueMisfit. The first failure ends the whole read
 * with a message naming the record, so no partial list comes back. The header's language driver
 * byte decides whether text is moved from code page 866.
 */
#include "org/ForeignPersonsImport.h"

#include "common/CodePage.h"
#include "common/TextTrim.h"
#include "org/ImportMapping.h"
#include "store/DbfCursor.h"

#include <charconv>

namespace zvit {

namespace {

// Any other driver byte, zero included, makes the text be treated as code page 866.
constexpr std::uint8_t kWindows1251Driver = 0xC9;

struct MappedField {
    int persons;  // index among the persons fields
    int foreign;  // index among the foreign table's fields
};

// "12", "-3", and "12.00" from a number field with decimals.
std::optional<long long> wholeNumber(std::string_view text)
{
    text = trimBlanks(text);
    // A fraction is allowed only if it is all zeros: "12.00" and "12." give 12, while "12.5" is
    // refused.
    if (const auto dot = text.find('.'); dot != std::string_view::npos) {
        if (text.find_first_not_of('0', dot + 1) != std::string_view::npos)
            return std::nullopt;
        text = text.substr(0, dot);
    }
    long long value = 0;
    const auto [ptr, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    // Refuses an empty number ("" or "."), a leading "+", trailing characters and values that
    // overflow long long.
    if (text.empty() || ec != std::errc() || ptr != text.data() + text.size())
        return std::nullopt;
    return value;
}

// A text target takes the character bytes, converted from 866 when oem, or the displayed form of
// any other field kind. A numeric target takes 0 for null and otherwise parses text or number
// sources. Every other source kind, such as a date, is refused.
Result<PersonValue> foreignValue(const RecordView& record, const DbfField& from, int fromIndex, const DbfField& to,
                                 int toIndex, bool oem)
{
    const bool text = from.kind == FieldKind::Character;
    if (to.kind == FieldKind::Character) {
        const std::string value =
            text ? (oem ? cp866ToCp1251(record.bytes(fromIndex)) : std::string(record.bytes(fromIndex)))
                 : record.display(fromIndex);
        return PersonValue{toIndex, value};
    }
    if (record.isNull(fromIndex))
        return PersonValue{toIndex, 0LL};
    if (text || from.numeric()) {
        const std::string shown = text ? std::string(record.bytes(fromIndex)) : record.display(fromIndex);
        if (const auto n = wholeNumber(shown))
            return PersonValue{toIndex, *n};
        // The offending text is shown in UTF-8, going through 1251 first when the table is oem.
        return makeError(ErrorCode::Invalid, "'" + cp1251ToUtf8(oem ? cp866ToCp1251(shown) : shown) +
                                                 "' не є правильним цілим числом для поля " + to.name);
    }
    return makeError(ErrorCode::Invalid, "Поле " + from.name + " не можна записати в числове поле " + to.name);
}

}  // namespace

Result<std::vector<NewPerson>> readForeignPersons(Database& database, const fs::path& table,
                                                  const ImportMapping& mapping,
                                                  const std::vector<DbfField>& personsFields)
{
    auto opened = DbfCursor::open(database, table.parent_path(), table.filename().string(), OpenOptions{false, true});
    if (!opened)
        return opened.error();
    DbfCursor foreign = std::move(*opened);
    const std::string tableName = table.filename().string();

    std::vector<MappedField> mapped;
    // Values end up in persons field order, holding only the fields the mapping names.
    for (std::size_t i = 0; i < personsFields.size(); ++i) {
        const std::string name = mapping.foreignField(personsFields[i].name);
        if (name.empty())
            continue;
        const int index = foreign.findField(name);
        // A mapped field the table lacks is reported before any record is read.
        if (index < 0)
            return makeError(ErrorCode::NotFound, "Поле " + cp1251ToUtf8(name) + " не знайдено в таблиці " + tableName);
        mapped.push_back(MappedField{static_cast<int>(i), index});
    }
    // A mapping that fills nothing would only ever empty the registry.
    if (mapped.empty()) {
        return makeError(ErrorCode::Invalid, "Файл " + mapping.fileName() +
                                                 " не вказує (ExtField) жодного поля реєстру співробітників, "
                                                 "яке заповнити з таблиці " + tableName + ".");
    }
    std::vector<NewPerson> people;

    const bool oem = foreign.table().header().languageDriver != kWindows1251Driver;
    const int count = foreign.recordCount();
    people.reserve(static_cast<std::size_t>(count));
    for (int r = 0; r < count; ++r) {
        const RecordView record = foreign.recordAt(r);
        NewPerson person;
        for (const MappedField& m : mapped) {
            const DbfField& to = personsFields[static_cast<std::size_t>(m.persons)];
            auto value = foreignValue(record, foreign.fields()[static_cast<std::size_t>(m.foreign)], m.foreign, to,
                                      m.persons, oem);
            // A conversion error and a misfit against the persons field, such as an over-long
            // text, are reported the same way, prefixed with the table and record number.
            std::optional<std::string> why;
            if (!value)
                why = value.error().message;
            else
                why = valueMisfit(to, *value);
            if (why)
                return makeError(ErrorCode::Invalid, "Таблиця " + tableName + ", запис " +
                                                         std::to_string(foreign.recNoAt(r)) + ": " + *why + ".");
            person.values.push_back(std::move(*value));
        }
        people.push_back(std::move(person));
    }
    return people;
}

}  // namespace zvit
