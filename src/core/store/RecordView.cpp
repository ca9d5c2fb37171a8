/*
 * Reads typed values out of one record's bytes. Each reader cuts the field's bytes with slice and
 * hands them to field_codec, and falls back to 0, an empty string, false or no date when the view
 * is invalid or the bytes give no value. text, display and boolean call one another: text sends
 * non-character fields to display, and display sends character fields back to text. boolean sends
 * a non-logical field to integer, which calls boolean only for a logical field, so no pair of
 * calls loops.
 */
#include "store/RecordView.h"

#include "common/CodePage.h"
#include "store/FieldCodec.h"

#include <cmath>

namespace zvit {

int RecordView::findField(std::string_view name) const
{
    // A default-made view has no field list, so every name misses.
    if (!m_fields)
        return -1;
    // Letter by letter, folded as they are compared: no folded copies of the names.
    for (std::size_t i = 0; i < m_fields->size(); ++i) {
        const std::string& have = (*m_fields)[i].name;
        if (have.size() != name.size())
            continue;
        std::size_t k = 0;
        // Each pair of bytes is compared after upperCp1251 folds it. The lengths already match, so
        // have[k] never reads past the stored name.
        while (k < name.size() && upperCp1251(have[k]) == upperCp1251(name[k]))
            ++k;
        if (k == name.size())
            return static_cast<int>(i);
    }
    return -1;
}

bool RecordView::isNull(int field) const { return field_codec::blank(slice(field)); }

std::string RecordView::text(int field) const
{
    if (!valid())
        return {};
    // A number or a date reads as the text a box would show for it.
    if ((*m_fields)[static_cast<std::size_t>(field)].kind != FieldKind::Character)
        return display(field);
    return cp1251ToUtf8(bytes(field));
}

std::string_view RecordView::bytes(int field) const { return field_codec::text(slice(field)); }

long long RecordView::integer(int field) const
{
    if (!valid())
        return 0;
    const auto& f = (*m_fields)[static_cast<std::size_t>(field)];
    if (f.kind == FieldKind::Logical)
        return boolean(field) ? 1 : 0;
    // Exactly when the text is a plain number, so that no digit of a long one is lost.
    if (const auto exact = field_codec::scaled(slice(field), 0))
        return *exact;
    // Otherwise the value goes through double and llround, which rounds halves away from zero (2.5
    // gives 3, -2.5 gives -3).
    const auto n = field_codec::number(slice(field));
    // An unparsable, infinite or NaN value, or one whose magnitude reaches 9.2e18, gives 0 rather
    // than being passed to llround.
    if (!n || !std::isfinite(*n) || std::fabs(*n) >= 9.2e18)
        return 0;
    return std::llround(*n);
}

double RecordView::number(int field) const { return field_codec::number(slice(field)).value_or(0.0); }

std::int64_t RecordView::scaled(int field, int scale) const
{
    return field_codec::scaledOr(slice(field), scale, 0);
}

bool RecordView::boolean(int field) const
{
    if (!valid())
        return false;
    const auto& f = (*m_fields)[static_cast<std::size_t>(field)];
    if (f.kind == FieldKind::Logical)
        return field_codec::logical(slice(field)).value_or(false);
    // A number field is true when its integer value is nonzero: a Numeric field holding 5 reads
    // true, and one holding 0 reads false.
    return integer(field) != 0;
}

std::optional<Date> RecordView::date(int field) const { return field_codec::date(slice(field)); }

std::string RecordView::display(int field) const
{
    if (!valid())
        return {};
    const auto& f = (*m_fields)[static_cast<std::size_t>(field)];
    switch (f.kind) {
    case FieldKind::Date: {
        const auto d = date(field);
        // A date that does not decode shows as an empty string.
        return d ? formatShortDate(*d) : std::string();
    }
    case FieldKind::Logical: {
        const auto b = field_codec::logical(slice(field));
        // A logical value that does not decode shows as empty, not as F.
        return b ? (*b ? "T" : "F") : "";
    }
    case FieldKind::Numeric:
    case FieldKind::Float: {
        const std::string_view s = slice(field);
        // Leading spaces are skipped here, before field_codec::text takes the rest of the stored
        // bytes; the decimals stay as stored.
        std::size_t start = 0;
        while (start < s.size() && s[start] == ' ')
            ++start;
        return std::string(field_codec::text(s.substr(start)));
    }
    case FieldKind::Character:
        return text(field);
    }
    // Reached only for a kind outside the ones listed in the switch.
    return {};
}

}  // namespace zvit
