/*
 * Parses a persons file into NewPerson values ready for appending. readPersonsFile checks the
 * count against the file size and the registry's fields, then decodes each record with
 * decodePerson. Every value is checked with valueMisfit before anything is returned. Each
 * PersonValue holds the index of its registry field, found by an upper-case name match, so the
 * result is tied to the field list passed in.
 */
#include "org/PersonsFileImport.h"

#include "common/CodePage.h"
#include "common/DateTime.h"
#include "org/PersonsFileLayout.h"

#include <algorithm>
#include <cstdint>

namespace zvit {

namespace {

using namespace persons_file;

std::uint32_t readLittleEndian(std::string_view bytes, std::size_t offset, int size)
{
    std::uint32_t value = 0;
    // Bytes are folded from the highest address down, so 04 03 02 01 read with size 4 gives
    // 0x01020304.
    for (int i = size - 1; i >= 0; --i)
        value = (value << 8) | static_cast<unsigned char>(bytes[offset + static_cast<std::size_t>(i)]);
    return value;
}

int fieldIndex(const std::vector<DbfField>& fields, std::string_view name)
{
    for (std::size_t i = 0; i < fields.size(); ++i) {
        // Only the registry name is upper-cased here, so the looked-up names must already be in
        // upper case.
        if (upperCp1251(fields[i].name) == name)
            return static_cast<int>(i);
    }
    return -1;
}

// A slot's text up to its first zero byte, or all of it.
std::string_view slotText(std::string_view record, const TextSlot& slot)
{
    const std::string_view s = record.substr(slot.offset, slot.size);
    // find gives npos when the slot has no zero byte, and min then keeps the whole slot.
    return s.substr(0, std::min(s.find('\0'), s.size()));
}

NewPerson decodePerson(std::string_view record, const std::vector<DbfField>& fields)
{
    NewPerson person;
    auto put = [&](std::string_view name, std::variant<std::string, long long> value) {
        person.values.push_back(PersonValue{fieldIndex(fields, name), std::move(value)});
    };
    for (const TextSlot& slot : kTextSlots) {
        const std::string_view text = slotText(record, slot);
        // Slots kept in code page 1125 are converted to Windows-1251; the others are taken as
        // their bytes.
        put(slot.field, slot.dos ? cp1125ToCp1251(text) : std::string(text));
    }
    put("SEX", static_cast<long long>(static_cast<unsigned char>(record[kSex])));
    // DOCCODE is fixed at 1 whatever bytes sit at its offset.
    put("DOCCODE", 1LL);
    for (const DateSlot& slot : kDateSlots) {
        const auto number = static_cast<std::uint16_t>(readLittleEndian(record, slot.offset, 2));
        // A day number that gives no date leaves the field out of the values.
        if (const auto date = dateFromDayNumber(number))
            put(slot.field, formatShortDate(*date));
    }
    // The unsigned read is reinterpreted as signed, so FF FF FF FF gives -1.
    put("CODE", static_cast<long long>(static_cast<std::int32_t>(readLittleEndian(record, kCode, 4))));
    // The shared bit is not read back, and WOFEE is added only when its bit is set.
    if (static_cast<unsigned char>(record[kFlags]) & kWithoutFeeBit)
        put("WOFEE", 1LL);
    return person;
}

}  // namespace

Result<std::vector<NewPerson>> readPersonsFile(const fs::path& file, const std::vector<DbfField>& personsFields)
{
    auto bytes = readWholeFile(file);
    if (!bytes)
        return bytes.error();
    const std::string where = "Файл " + displayPath(file) + " пошкоджено: ";
    if (bytes->size() < kCountSize)
        return makeError(ErrorCode::Damaged, where + "у ньому немає навіть кількості записів.");
    const auto count = static_cast<std::int32_t>(readLittleEndian(*bytes, 0, 4));
    // The count is read as signed, so a count whose highest byte is 0x80 or more is refused here.
    if (count < 0)
        return makeError(ErrorCode::Damaged, where + "кількість записів " + std::to_string(count) + ".");
    // A trailing part shorter than a whole record is not counted; for example 4 + 700 bytes hold 2
    // whole records. Whole records beyond the count are never read.
    const std::uint64_t whole = (bytes->size() - kCountSize) / kRecordSize;
    if (whole < static_cast<std::uint64_t>(count))
        return makeError(ErrorCode::Damaged, where + "у ньому мало бути " + std::to_string(count) +
                                                 " записів, а повних лише " + std::to_string(whole) +
                                                 ". Нічого не імпортовано.");

    // These thirteen names are every field decodePerson can fill, so none of the indexes it
    // records is -1 when valueMisfit indexes personsFields.
    for (const char* name : {"NUM", "NAME", "SEX", "DOCCODE", "SERDOC", "NUMDOC", "VYDDOC", "DATEDOC", "NUMTEL", "ADDR",
                             "BIRTHDATE", "CODE", "WOFEE"}) {
        if (fieldIndex(personsFields, name) < 0)
            return makeError(ErrorCode::NotFound,
                             std::string("Поле ") + name + " не знайдено в таблиці PhysPersons.dbf");
    }
    std::vector<NewPerson> people;
    // count is already bounded by the file size, so the reserve never exceeds the records the file
    // holds.
    people.reserve(static_cast<std::size_t>(count));
    for (std::int32_t i = 0; i < count; ++i) {
        const std::string_view record =
            std::string_view(*bytes).substr(kCountSize + static_cast<std::size_t>(i) * kRecordSize, kRecordSize);
        NewPerson person = decodePerson(record, personsFields);
        // One misfit anywhere rejects the whole file, so no partial list is returned.
        for (const PersonValue& v : person.values) {
            if (auto why = valueMisfit(personsFields[static_cast<std::size_t>(v.field)], v))
                return makeError(ErrorCode::Damaged,
                                 where + "запис " + std::to_string(i + 1) + ": " + *why + ". Нічого не імпортовано.");
        }
        people.push_back(std::move(person));
    }
    return people;
}

}  // namespace zvit
