/*
 * Refuses a table of the old version whose numeric, date or logical values this version cannot
 * read. checkOldValues first picks the fields to look at. It then walks every physical record that
 * is not deleted, cuts each picked field's bytes out with field_codec::slice and asks unreadable
 * why they fail. The first failure stops the walk and comes back through oldValueError, so at most
 * one value is reported.
 */
#include "exchange/OldTableValues.h"

#include "common/CodePage.h"
#include "common/TextTrim.h"
#include "store/DbfCursor.h"
#include "store/DbfTable.h"
#include "store/FieldCodec.h"

#include <algorithm>

namespace zvit {

namespace {

// True for an optional run of leading spaces or zero bytes, one optional sign, then only digits
// with at most one dot and at least one digit: "-12.5" passes, while "1.2E+3", "." and "1.2.3" do
// not.
bool plainDecimal(std::string_view t)
{
    t = field_codec::text(t);
    while (!t.empty() && (t.front() == ' ' || t.front() == '\0'))
        t.remove_prefix(1);
    if (!t.empty() && (t.front() == '-' || t.front() == '+'))
        t.remove_prefix(1);
    const bool digits = std::any_of(t.begin(), t.end(), [](char c) { return c >= '0' && c <= '9'; });
    return digits && t.find_first_not_of("0123456789.") == std::string_view::npos &&
           std::count(t.begin(), t.end(), '.') <= 1;
}

// Why a stored value cannot be read, or empty when it can.
std::string unreadable(const DbfField& field, std::string_view stored)
{
    if (field_codec::blank(stored))
        return {};
    switch (field.kind) {
    case FieldKind::Numeric:
    case FieldKind::Float:
        if (!plainDecimal(stored) || !field_codec::scaled(stored, field.decimals))
            return "не є числом";
        return {};
    case FieldKind::Date: {
        const auto date = parseDbfDate(field_codec::text(stored));
        if (!date || !date->valid())
            return "не є датою";
        return {};
    }
    case FieldKind::Logical:
        return field_codec::logical(stored) ? std::string() : "не є логічним значенням";
    // Character fields, and any kind not listed above, are never refused.
    default:
        return {};
    }
}

}  // namespace

Error oldValueError(const DbfCursor& table, std::uint32_t recNo, std::string_view field, const std::string& why)
{
    return makeError(ErrorCode::Invalid, "Таблиця " + displayPath(table.table().path()) +
                                             " не підходить для імпорту: запис " + std::to_string(recNo) +
                                             ", поле " + std::string(field) + ": " + why);
}

Status checkOldValues(const DbfCursor& table, std::span<const std::string_view> skip)
{
    const std::vector<DbfField>& fields = table.fields();
    std::vector<std::size_t> looked;
    // Names in skip match without regard to case, since upperCp1251 is applied to both sides; only
    // the kinds unreadable can refuse are kept, so text fields cost nothing per record.
    for (std::size_t i = 0; i < fields.size(); ++i) {
        const bool skipped = std::any_of(skip.begin(), skip.end(), [&](std::string_view name) {
            return upperCp1251(name) == upperCp1251(fields[i].name);
        });
        const FieldKind kind = fields[i].kind;
        if (!skipped && (kind == FieldKind::Numeric || kind == FieldKind::Float || kind == FieldKind::Date ||
                         kind == FieldKind::Logical))
            looked.push_back(i);
    }
    const DbfTable& file = table.table();
    // Records are numbered from 1 over the physical file, and deleted ones still count, so the
    // number in the message is the record's place in the file.
    for (std::uint32_t recNo = 1; recNo <= file.physicalCount(); ++recNo) {
        if (file.isDeleted(recNo))
            continue;
        const std::string_view record = file.record(recNo);
        for (const std::size_t i : looked) {
            const std::string_view stored = field_codec::slice(record, fields[i]);
            if (const std::string why = unreadable(fields[i], stored); !why.empty())
                return oldValueError(table, recNo, fields[i].name,
                                     "значення \"" + cp1251ToUtf8(trimBlanks(stored)) + "\" " + why + ".");
        }
    }
    return {};
}

}  // namespace zvit
