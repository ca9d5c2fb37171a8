/*
 * Derives an inspection's CODE from its NUM text and keeps it unique. inspectionKey parses the
 * number, and checkedInspectionKey adds a scan of every physical record of the table for the same
 * key. acceptInspection writes the key into CODE before letting the edit session post.
 */
#include "org/InspectionCard.h"

#include "org/CardEditSession.h"
#include "store/DbfCursor.h"
#include "store/DbfTable.h"
#include "store/RecordView.h"

#include <charconv>

namespace zvit {

Result<long long> inspectionKey(std::string_view num)
{
    const auto begin = num.find_first_not_of(' ');
    const auto end = num.find_last_not_of(' ');
    // Only spaces are trimmed, so "  42 " gives "42"; an all-blank text gives an empty view, which
    // is refused below.
    const std::string_view digits =
        begin == std::string_view::npos ? std::string_view() : num.substr(begin, end - begin + 1);
    long long value = 0;
    const auto [ptr, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
    // from_chars must consume every character: "12a" stops at 'a' and is refused, and a value
    // beyond long long fails with an error code.
    if (digits.empty() || ec != std::errc() || ptr != digits.data() + digits.size())
        return makeError(ErrorCode::Conversion, "'" + std::string(num) + "' не є цілим числом");
    return value;
}

Result<long long> checkedInspectionKey(DbfCursor& inspections)
{
    auto key = inspectionKey(inspections.text("NUM"));
    if (!key)
        return key;
    // Every record counts, whatever the list's filter shows; the edited one is not another.
    const DbfTable& table = inspections.table();
    // Record numbers start at 1, so 0 excludes nothing while inserting; in edit state the record's
    // own stored copy is skipped.
    const std::uint32_t self = inspections.state() == DbfCursor::State::Edit ? inspections.recNo() : 0;
    const int code = inspections.field("CODE");
    const int name = inspections.findField("NAME");
    for (std::uint32_t r = 1; r <= table.physicalCount(); ++r) {
        if (r == self || table.isDeleted(r))
            continue;
        const RecordView other(&table.fields(), table.record(r));
        // A record with a null CODE never clashes.
        if (!other.isNull(code) && other.integer(code) == *key) {
            // The message names the other inspection only when the table has a NAME field.
            std::string named = name >= 0 ? other.text(name) : std::string();
            return makeError(ErrorCode::Invalid, "Інспекція з кодом " + std::to_string(*key) +
                                                     " вже є в довіднику" + (named.empty() ? "" : ": " + named) +
                                                     ". Введіть інший код.");
        }
    }
    return key;
}

Status acceptInspection(DbfCursor& inspections, CardEditSession& session)
{
    if (inspections.state() != DbfCursor::State::Browse) {
        auto key = checkedInspectionKey(inspections);
        if (!key)
            return key.error();
        // CODE is set only after the check passes.
        inspections.setInteger("CODE", *key);
    }
    return session.accept();
}

}  // namespace zvit
