/*
 * Serialises the persons data set into the fixed-layout persons file. PersonFields resolves the
 * field indexes once, and encodePerson turns each record into one record-sized block or an error.
 * exportPersonsFile writes the count first, then appends the blocks under a progress scope. The
 * first refused person stops the run with a message built by refusal and describePerson, so only a
 * fully encoded buffer reaches writeFileAtomically.
 */
#include "org/PersonsFileExport.h"

#include "common/CodePage.h"
#include "common/DateTime.h"
#include "common/Prompter.h"
#include "org/PersonsFileLayout.h"
#include "store/DbfCursor.h"

#include <cstdint>
#include <limits>

namespace zvit {

namespace {

using namespace persons_file;

// Writes the low size bytes of value, least significant first; 0x01020304 with size 4 gives 04 03
// 02 01. out must already hold offset + size bytes.
void putLittleEndian(std::string& out, std::size_t offset, std::uint32_t value, int size)
{
    for (int i = 0; i < size; ++i)
        out[offset + static_cast<std::size_t>(i)] = static_cast<char>((value >> (8 * i)) & 0xFF);
}

// The fields of the registry a record is made from, found once.
struct PersonFields {
    explicit PersonFields(const DbfCursor& persons)
        : name(persons.field("NAME")), num(persons.field("NUM")), sex(persons.field("SEX")),
          docCode(persons.field("DOCCODE")), code(persons.field("CODE")), withoutFee(persons.field("WOFEE")),
          shared(persons.field("SHARED"))
    {
        // The index arrays run parallel to the slot tables: texts[i] is the field of
        // kTextSlots[i], and dates[i] that of kDateSlots[i].
        for (std::size_t i = 0; i < std::size(kTextSlots); ++i)
            texts[i] = persons.field(kTextSlots[i].field);
        for (std::size_t i = 0; i < std::size(kDateSlots); ++i)
            dates[i] = persons.field(kDateSlots[i].field);
    }

    int name, num, sex, docCode, code, withoutFee, shared;
    int texts[std::size(kTextSlots)]{};
    int dates[std::size(kDateSlots)]{};
};

// "«Петренко П.П.» (ІНН 1234567890, запис 3)": enough for the user to find the person.
std::string describePerson(const RecordView& person, const PersonFields& f, int position)
{
    std::string who = "«" + person.text(f.name) + "»";
    const std::string num = person.text(f.num);
    // Without a tax number the parentheses hold only the record position, which is counted from 1.
    who += num.empty() ? " (" : " (ІНН " + num + ", ";
    return who + "запис " + std::to_string(position + 1) + ")";
}

Error refusal(const RecordView& person, const PersonFields& f, int position, const Error& why)
{
    // Keeps the code of the underlying error, so callers can tell a conversion failure from a
    // range failure.
    return makeError(why.code, "Співробітника " + describePerson(person, f, position) +
                                   " не можна записати у файл: " + why.message + ". Файл не записано.");
}

Result<std::int32_t> whole32(const RecordView& person, int field, const char* name)
{
    // The integer is read as long long and narrowed only after the range check, so 3000000000 is
    // refused rather than wrapped.
    const long long value = person.integer(field);
    if (value < std::numeric_limits<std::int32_t>::min() || value > std::numeric_limits<std::int32_t>::max())
        return makeError(ErrorCode::Invalid, std::string("число ") + std::to_string(value) + " у полі " + name +
                                                 " не вміщується у файл співробітників");
    return static_cast<std::int32_t>(value);
}

// The day number of a date text; 0 for an empty text (and for the day 30.12.1899, whose
// day count is 0).
Result<std::uint16_t> dayNumberOf(const std::string& text, const char* name)
{
    if (text.empty())
        return std::uint16_t{0};
    const auto date = parseShortDate(text);
    if (!date || !date->valid())
        return makeError(ErrorCode::Conversion, std::string("у полі ") + name + " \"" + text + "\" не є датою");
    // The date whose serial is 0 maps to 0, the same as no date.
    if (daySerial(*date) == 0)
        return std::uint16_t{0};
    const auto number = dayNumber(*date);
    // dayNumber gives nothing for a date its 16-bit day count cannot hold.
    if (!number)
        return makeError(ErrorCode::Invalid, std::string("дата ") + formatShortDate(*date) + " у полі " + name +
                                                 " поза межами 28.02.1876 – 02.08.2055, які вміщує файл");
    return *number;
}

// One 342-byte record, or the reason the person cannot be written.
Result<std::string> encodePerson(const RecordView& person, const PersonFields& f)
{
    // The block is zero-filled, so every text slot's terminator and tail are already zero.
    std::string record(kRecordSize, '\0');
    for (std::size_t i = 0; i < std::size(kTextSlots); ++i) {
        const TextSlot& slot = kTextSlots[i];
        const std::string_view stored = person.bytes(f.texts[i]);
        // These are the stored Windows-1251 bytes up to the first zero; a slot kept in code page
        // 1125 replaces them with the converted text.
        std::string text(stored.substr(0, stored.find('\0')));
        if (slot.dos) {
            std::string lacking;
            // lacking receives the character that code page 1125 cannot represent.
            auto converted = cp1251ToCp1125Text(stored, lacking);
            if (!converted)
                return makeError(ErrorCode::Invalid, "знак «" + lacking + "» у полі " + slot.field +
                                                         " не можна записати: кодова сторінка 1125 файлу його не має");
            text = std::move(*converted);
        }
        // One byte of each slot is kept for the terminator, so the 11-byte NUM slot holds at most
        // 10 characters.
        if (text.size() > slot.size - 1)
            return makeError(ErrorCode::Invalid, std::string("поле ") + slot.field + " має " +
                                                     std::to_string(text.size()) + " символів, а файл вміщує " +
                                                     std::to_string(slot.size - 1));
        // replace with equal lengths overwrites in place, so the block keeps kRecordSize bytes.
        record.replace(slot.offset, text.size(), text);
    }
    // Only the low byte of SEX is kept.
    record[kSex] = static_cast<char>(person.integer(f.sex) & 0xFF);
    auto docCode = whole32(person, f.docCode, "DOCCODE");
    if (!docCode)
        return docCode.error();
    // The signed value is stored as its two's-complement bit pattern, so -1 becomes FF FF FF FF.
    putLittleEndian(record, kDocCode, static_cast<std::uint32_t>(*docCode), 4);
    auto code = whole32(person, f.code, "CODE");
    if (!code)
        return code.error();
    putLittleEndian(record, kCode, static_cast<std::uint32_t>(*code), 4);
    for (std::size_t i = 0; i < std::size(kDateSlots); ++i) {
        auto number = dayNumberOf(person.text(f.dates[i]), kDateSlots[i].field);
        if (!number)
            return number.error();
        putLittleEndian(record, kDateSlots[i].offset, *number, 2);
    }
    // Any non-zero WOFEE or SHARED sets its bit, and both bits may be set.
    unsigned char flags = 0;
    if (person.integer(f.withoutFee) != 0)
        flags |= kWithoutFeeBit;
    if (person.integer(f.shared) != 0)
        flags |= kSharedBit;
    record[kFlags] = static_cast<char>(flags);
    return record;
}

}  // namespace

Status exportPersonsFile(DbfCursor& persons, const fs::path& file, Prompter& prompter)
{
    const PersonFields fields(persons);
    const int count = persons.recordCount();
    // The count comes from recordCount. Every refusal returns before the write, so a written file
    // always has exactly that many blocks.
    std::string bytes(kCountSize, '\0');
    putLittleEndian(bytes, 0, static_cast<std::uint32_t>(count), 4);
    // The reserve covers the count bytes plus every block; for example 100 persons give 4 + 34200
    // bytes.
    bytes.reserve(kCountSize + static_cast<std::size_t>(count) * kRecordSize);
    {
        ProgressScope progress(prompter, "Експорт даних...", count);
        for (int i = 0; i < count; ++i) {
            const RecordView person = persons.recordAt(i);
            auto record = encodePerson(person, fields);
            if (!record)
                return refusal(person, fields, i, record.error());
            bytes += *record;
            progress.step(i + 1);
        }
    }
    return writeFileAtomically(file, bytes);
}

Message personsExportDoneMessage()
{
    return Message::information("Експорт завершено.");
}

}  // namespace zvit
