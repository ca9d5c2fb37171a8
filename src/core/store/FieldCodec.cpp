#include "store/FieldCodec.h"

#include <charconv>
#include <cmath>
#include <cstring>

namespace zvit::field_codec {

namespace {

std::string_view trimmed(std::string_view b)
{
    while (!b.empty() && (b.front() == ' ' || b.front() == '\0'))
        b.remove_prefix(1);
    while (!b.empty() && (b.back() == ' ' || b.back() == '\0'))
        b.remove_suffix(1);
    return b;
}

// Right-justifies digits in the field, or refuses them when they do not fit.
Status putRight(char* out, const DbfField& field, const char* digits, std::size_t size)
{
    if (size > static_cast<std::size_t>(field.length)) {
        return makeError(ErrorCode::Invalid,
                         "Значення " + std::string(digits, size) + " не вміщується в поле " + field.name);
    }
    std::memset(out, ' ', static_cast<std::size_t>(field.length));
    std::memcpy(out + field.length - size, digits, size);
    return {};
}

std::int64_t pow10(int n)
{
    std::int64_t p = 1;
    while (n-- > 0)
        p *= 10;
    return p;
}

}  // namespace

std::string_view slice(std::string_view record, const DbfField& field)
{
    return record.substr(static_cast<std::size_t>(field.offset), static_cast<std::size_t>(field.length));
}

bool blank(std::string_view bytes) { return trimmed(bytes).empty(); }

std::string_view text(std::string_view bytes)
{
    while (!bytes.empty() && (bytes.back() == ' ' || bytes.back() == '\0'))
        bytes.remove_suffix(1);
    return bytes;
}

std::optional<double> number(std::string_view bytes)
{
    std::string_view t = trimmed(bytes);
    if (t.empty())
        return std::nullopt;
    if (t.front() == '+')
        t.remove_prefix(1);
    double value = 0;
    const auto [ptr, ec] = std::from_chars(t.data(), t.data() + t.size(), value);
    if (ec != std::errc() || ptr != t.data() + t.size())
        return std::nullopt;
    return value;
}

std::optional<std::int64_t> scaled(std::string_view bytes, int scale)
{
    // 10^19 is already past 64 bits; a field may declare up to 19 decimals.
    if (scale < 0 || scale > 18)
        return std::nullopt;
    std::string_view t = trimmed(bytes);
    if (t.empty())
        return std::nullopt;
    bool negative = false;
    if (t.front() == '-' || t.front() == '+') {
        negative = t.front() == '-';
        t.remove_prefix(1);
    }
    std::int64_t whole = 0;
    std::int64_t fraction = 0;
    int fractionDigits = 0;
    bool roundUp = false;
    bool seenDigit = false;
    bool seenPoint = false;
    for (char c : t) {
        if (c == '.' && !seenPoint) {
            seenPoint = true;
        } else if (c >= '0' && c <= '9') {
            seenDigit = true;
            if (!seenPoint) {
                if (__builtin_mul_overflow(whole, 10, &whole) || __builtin_add_overflow(whole, c - '0', &whole))
                    return std::nullopt;
            } else if (fractionDigits < scale) {
                fraction = fraction * 10 + (c - '0');
                ++fractionDigits;
            } else if (fractionDigits == scale) {
                roundUp = c >= '5';
                ++fractionDigits;
            }
        } else {
            return std::nullopt;
        }
    }
    if (!seenDigit)
        return std::nullopt;
    const int kept = std::min(fractionDigits, scale);
    std::int64_t value = 0;
    if (__builtin_mul_overflow(whole, pow10(scale), &value) ||
        __builtin_add_overflow(value, fraction * pow10(scale - kept) + (roundUp ? 1 : 0), &value))
        return std::nullopt;
    return negative ? -value : value;
}

std::optional<bool> logical(std::string_view bytes)
{
    const std::string_view t = trimmed(bytes);
    if (t.empty())
        return std::nullopt;
    switch (t.front()) {
    case 'T': case 't': case 'Y': case 'y': return true;
    case 'F': case 'f': case 'N': case 'n': return false;
    default: return std::nullopt;
    }
}

std::optional<Date> date(std::string_view bytes)
{
    const std::string_view t = trimmed(bytes);
    if (t.empty())
        return std::nullopt;
    if (auto d = parseDbfDate(t))
        return d;
    return parseShortDate(t);  // text fields that hold dates
}

void putText(char* out, const DbfField& field, std::string_view cp1251)
{
    const std::size_t n = std::min(cp1251.size(), static_cast<std::size_t>(field.length));
    // An empty view may carry no pointer at all, which memcpy must never be given.
    if (n > 0)
        std::memcpy(out, cp1251.data(), n);
    std::memset(out + n, ' ', static_cast<std::size_t>(field.length) - n);
}

Status putNumber(char* out, const DbfField& field, double value)
{
    if (!std::isfinite(value))
        return makeError(ErrorCode::Invalid, "Неприпустиме числове значення для поля " + field.name);
    char buf[64];
    const auto [end, ec] = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::fixed, field.decimals);
    if (ec != std::errc())
        return makeError(ErrorCode::Invalid, "Значення не вміщується в поле " + field.name);
    std::size_t size = static_cast<std::size_t>(end - buf);
    const char* start = buf;
    // "-0.00" is zero.
    if (buf[0] == '-' && std::strspn(buf + 1, "0.") == size - 1) {
        ++start;
        --size;
    }
    return putRight(out, field, start, size);
}

Status putInteger(char* out, const DbfField& field, long long value)
{
    if (field.decimals > 0)
        return putScaled(out, field, value * pow10(field.decimals), field.decimals);
    char buf[32];
    const auto [end, ec] = std::to_chars(buf, buf + sizeof buf, value);
    (void)ec;
    return putRight(out, field, buf, static_cast<std::size_t>(end - buf));
}

Status putScaled(char* out, const DbfField& field, std::int64_t value, int scale)
{
    // Bring the value to the field's decimals, rounding half away from zero.
    std::int64_t v = value;
    if (scale > field.decimals) {
        const std::int64_t d = pow10(scale - field.decimals);
        v = (v >= 0 ? v + d / 2 : v - d / 2) / d;
    } else {
        v *= pow10(field.decimals - scale);
    }
    const bool negative = v < 0;
    std::uint64_t mag = negative ? 0 - static_cast<std::uint64_t>(v) : static_cast<std::uint64_t>(v);
    char buf[48];
    std::size_t pos = sizeof buf;
    int digits = 0;
    do {
        if (field.decimals > 0 && digits == field.decimals)
            buf[--pos] = '.';
        buf[--pos] = static_cast<char>('0' + mag % 10);
        mag /= 10;
        ++digits;
    } while (mag > 0 || digits <= field.decimals);
    if (negative)
        buf[--pos] = '-';
    return putRight(out, field, buf + pos, sizeof buf - pos);
}

void putLogical(char* out, const DbfField&, bool value) { *out = value ? 'T' : 'F'; }

void putDate(char* out, const DbfField& field, const Date& value)
{
    putText(out, field, field.kind == FieldKind::Date ? formatDbfDate(value) : formatShortDate(value));
}

void putBlank(char* out, const DbfField& field) { std::memset(out, ' ', static_cast<std::size_t>(field.length)); }

}  // namespace zvit::field_codec
