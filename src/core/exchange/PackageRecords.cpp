/*
 * Lays out the records of the reporting package. valueList turns a record into a value list with
 * its length in front, naming each field by outputName and spelling its value through valueText
 * and dosText. organisationData fills the fixed organisation record area by area with putText or
 * putDosText. putNumber writes little-endian integers, and packageDayNumber and periodDayNumber
 * turn dates into the package's 16-bit day numbers.
 */
#include "exchange/PackageRecords.h"

#include "common/CodePage.h"
#include "store/RecordView.h"

#include <algorithm>
#include <array>
#include <utility>

namespace zvit::package_records {

namespace {

// The day count after 27.02.1876 is the usual day count plus this.
constexpr std::int32_t kDayNumberShift = 8707;

// Each entry is matched against the field name in upper case (CP1251); a name not listed here
// comes back in its own spelling.
constexpr std::array<std::pair<std::string_view, std::string_view>, 23> kOutputNames{{
    {"WORKSH", "PSH"},      {"WORKSUM", "PS"},      {"DOCNP", "PN"},           {"FIRM_DPAED", "FIRM_DPAEDR"},
    {"EDRPOU", "N7"},       {"NP", "TAB1_A1"},      {"TIN", "TAB1_A2"},        {"S_NAR", "TAB1_A31"},
    {"S_DOX", "TAB1_A3"},   {"S_TAXN", "TAB1_A41"}, {"S_TAXP", "TAB1_A4"},     {"OZN_DOX", "TAB1_A5"},
    {"D_PRIYN", "TAB1_A6"}, {"D_ZVILN", "TAB1_A7"}, {"OZN_PILG", "TAB1_A8"},   {"RUKFIO", "RUK"},
    {"RUKTEL", "RUKTELS"},  {"GBINN", "BUHINN"},    {"GBFIO", "BUH"},          {"GBTEL", "BUHTELS"},
    {"FIZFIO", "FIZ_OS"},   {"FIZTEL", "PHON"},     {"OZNAKA", "TAB1_OZNAKA"},
}};

// These are compared exactly with the name outputName gives, not with the stored field name.
constexpr std::array<std::string_view, 5> kLeftOut{"CARDID", "PERIOD", "RIK", "KOD", "DOCID"};

// Where each organisation field sits in the organisation record, and whether it is DOS text.
struct OrganisationArea {
    const char* field;
    std::size_t offset;
    std::size_t size;
    bool dos;
};

// The areas follow one another without gaps from offset 0 (26+52+101+243+51+82+51+75 = 681), and
// the kind byte takes the last byte of the 682-byte record.
constexpr OrganisationArea kOrganisationAreas[] = {
    {"EDRPOU", 0, 26, false},      {"SHORTNAME", 26, 52, true},   {"NAME", 78, 101, true},
    {"SHORTLAT", 179, 243, true},  {"LEADFIO", 422, 51, true},    {"LEADTELW", 473, 82, true},
    {"CHIEFACCFI", 555, 51, true}, {"CHIEFACCTE", 606, 75, true},
};
constexpr std::size_t kKindOffset = 681;

// Divides the magnitude by 10^decimals into a whole part and a fraction, pads the fraction back to
// decimals digits and drops its trailing zeros. For example, 123450 with 2 decimals gives
// "1234.5", -5 gives "-0.05" and -100 gives "-1". The magnitude is taken in unsigned arithmetic,
// so the most negative value does not overflow.
std::string decimalOfScaled(std::int64_t value, int decimals)
{
    const bool negative = value < 0;
    std::uint64_t magnitude = negative ? 0 - static_cast<std::uint64_t>(value) : static_cast<std::uint64_t>(value);
    std::uint64_t unit = 1;
    for (int i = 0; i < decimals; ++i)
        unit *= 10;
    std::string text = std::to_string(magnitude / unit);
    std::string fraction = std::to_string(magnitude % unit);
    fraction.insert(0, static_cast<std::size_t>(decimals) - std::min<std::size_t>(fraction.size(), decimals), '0');
    while (!fraction.empty() && fraction.back() == '0')
        fraction.pop_back();
    if (!fraction.empty())
        text += "." + fraction;
    return negative && text != "0" ? "-" + text : text;
}

}  // namespace

std::string outputName(std::string_view field)
{
    const std::string upper = upperCp1251(field);
    for (const auto& [from, to] : kOutputNames) {
        if (upper == from)
            return std::string(to);
    }
    return std::string(field);
}

std::string valueText(const RecordView& record, int field)
{
    if (record.isNull(field))
        return {};
    const auto& fields = record.fields();
    const DbfField& f = fields[static_cast<std::size_t>(field)];
    switch (f.kind) {
    case FieldKind::Character:
        return std::string(record.bytes(field));
    case FieldKind::Numeric:
    case FieldKind::Float:
        return decimalOfScaled(record.scaled(field, f.decimals), f.decimals);
    case FieldKind::Date: {
        const auto date = record.date(field);
        return date ? std::to_string(daySerial(*date) + kDayNumberShift) : std::string();
    }
    case FieldKind::Logical:
        return record.boolean(field) ? "True" : "False";
    }
    return {};
}

Result<std::string> valueList(const RecordView& record)
{
    // The first two bytes hold the length, which is written at the end once it is known, and the
    // length counts these two bytes too.
    std::string list(2, '\0');
    const auto& fields = record.fields();
    for (std::size_t i = 0; i < fields.size(); ++i) {
        const std::string name = outputName(fields[i].name);
        // Left-out fields are dropped before conversion, so their values never fail it.
        if (std::find(kLeftOut.begin(), kLeftOut.end(), name) != kLeftOut.end())
            continue;
        auto converted = dosText(valueText(record, static_cast<int>(i)), name);
        if (!converted)
            return converted.error();
        const std::string& value = *converted;
        // An empty value leaves no entry at all, not an entry of length 0; the test comes after
        // the code page change.
        if (value.empty())
            continue;
        // A single length byte caps each value at 255 bytes. For example, NP holding "5" adds
        // "TAB1_A1", a zero byte, byte 1 and "5", ten bytes in all.
        if (value.size() > 255)
            return makeError(ErrorCode::Invalid, "Значення поля " + name + " довше за 255 символів.");
        list += name;
        list += '\0';
        list += static_cast<char>(value.size());
        list += value;
    }
    if (list.size() > 0xFFFF)
        return makeError(ErrorCode::Invalid, "Запис завеликий для пакету звітності.");
    putNumber(list, 0, static_cast<std::uint32_t>(list.size()), 2);
    return list;
}

Result<std::string> organisationData(const RecordView& organisation)
{
    // The record and its padding start all zero, so an area whose field is missing stays zero.
    std::string data(kOrganisationRecordSize + kOrganisationPadding, '\0');
    bool legalEntity = false;
    if (organisation.valid()) {
        for (const OrganisationArea& area : kOrganisationAreas) {
            const int field = organisation.findField(area.field);
            if (field < 0)
                continue;
            const std::string_view stored = organisation.bytes(field);
            if (!area.dos)
                putText(data, area.offset, area.size, stored);
            else if (auto s = putDosText(data, area.offset, area.size, stored, area.field); !s)
                return s.error();
        }
        const int jur = organisation.findField("JUR");
        // The record counts as a legal entity only when JUR exists, has a value and is not zero;
        // otherwise, and when there is no record, the kind byte is 2.
        legalEntity = jur >= 0 && !organisation.isNull(jur) && organisation.integer(jur) != 0;
    }
    data[kKindOffset] = static_cast<char>(legalEntity ? 1 : 2);
    return data;
}

Result<std::string> dosText(std::string_view stored, std::string_view field)
{
    std::string lacking;
    auto text = cp1251ToCp1125Text(stored, lacking);
    if (!text)
        return makeError(ErrorCode::Invalid, "Знак «" + lacking + "» поля " + std::string(field) +
                                                 " не можна записати в пакет: кодова сторінка 1125 його не має.");
    return std::move(*text);
}

Status putDosText(std::string& out, std::size_t offset, std::size_t size, std::string_view stored,
                  std::string_view field)
{
    auto text = dosText(stored, field);
    if (!text)
        return text.error();
    // Refused only when the change of code page makes a text that fitted (up to its first zero
    // byte) too long; a stored text already longer than the area is simply cut by putText. For
    // example, in an area of 51 bytes, 50 stored characters with one «…» become 52 and are
    // refused.
    if (text->size() > size && stored.substr(0, stored.find('\0')).size() <= size)
        return makeError(ErrorCode::Invalid, "Текст поля " + std::string(field) + " з «…», записаним як «...», довший за " +
                                                 std::to_string(size) + " символів, які вміщує пакет.");
    putText(out, offset, size, *text);
    return {};
}

void putText(std::string& out, std::size_t offset, std::size_t size, std::string_view text)
{
    // Only the text's own bytes are written; the rest of the area keeps what was there, which is
    // zeros in a fresh buffer.
    text = text.substr(0, std::min(size, text.size()));
    out.replace(offset, text.size(), text);
}

void putNumber(std::string& out, std::size_t offset, std::uint32_t value, int size)
{
    // Writes size bytes, low byte first, with no bounds check, so out must already reach offset +
    // size; 0x1234 in 2 bytes is 0x34 0x12.
    for (int i = 0; i < size; ++i)
        out[offset + static_cast<std::size_t>(i)] = static_cast<char>((value >> (8 * i)) & 0xFF);
}

Result<std::uint16_t> packageDayNumber(const std::optional<Date>& date, std::string_view what)
{
    if (!date)
        return std::uint16_t{0};
    const auto number = dayNumber(*date);
    if (!number)
        return makeError(ErrorCode::Invalid, "Дата " + formatShortDate(*date) + " (" + std::string(what) +
                                                 ") поза межами 28.02.1876 – 02.08.2055, які вміщує пакет звітності.");
    return *number;
}

Result<std::uint16_t> periodDayNumber(const std::optional<Date>& periodDate)
{
    if (!periodDate)
        return std::uint16_t{0};
    // The month is raised to the last month of its quarter and the day set to 1: 15.05.2010 gives
    // 01.06.2010, and January to March give March.
    Date first{periodDate->year, periodDate->month, 1};
    if (first.month % 3 != 0)
        first.month = first.month - first.month % 3 + 3;
    return packageDayNumber(first, "звітний період");
}

}  // namespace zvit::package_records
