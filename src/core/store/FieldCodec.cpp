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
    std::memset(out, ' ', static_cast<std::size_t>(field.length) - size);
    std::memcpy(out + field.length - size, digits, size);
    return {};
}

constexpr std::int64_t kPow10[19] = {1,
                                     10,
                                     100,
                                     1000,
                                     10000,
                                     100000,
                                     1000000,
                                     10000000,
                                     100000000,
                                     1000000000,
                                     10000000000,
                                     100000000000,
                                     1000000000000,
                                     10000000000000,
                                     100000000000000,
                                     1000000000000000,
                                     10000000000000000,
                                     100000000000000000,
                                     1000000000000000000};

bool isDigit(char c) { return static_cast<unsigned>(c - '0') < 10u; }

// "00" to "99", two digits per division when numbers are written.
constexpr char kDigitPairs[] = "00010203040506070809101112131415161718192021222324252627282930313233343536373839"
                               "40414243444546474849505152535455565758596061626364656667686970717273747576777879"
                               "8081828384858687888990919293949596979899";

// Writes the decimal digits of v (at least one) so that they end just before `end`;
// gives where they start.
char* digitsBefore(char* end, std::uint64_t v)
{
    while (v >= 100) {
        const std::uint64_t pair = v % 100;
        v /= 100;
        end -= 2;
        std::memcpy(end, kDigitPairs + 2 * pair, 2);
    }
    if (v >= 10) {
        end -= 2;
        std::memcpy(end, kDigitPairs + 2 * v, 2);
    } else {
        *--end = static_cast<char>('0' + v);
    }
    return end;
}

std::int64_t pow10(int n)
{
    if (n >= 0 && n <= 18)
        return kPow10[n];
    std::int64_t p = 1;
    while (n-- > 0)
        p *= 10;
    return p;
}

}  // namespace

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

namespace {

// Any text scaled() takes, digit by digit with every step checked: more decimals than the
// scale (rounded), numbers near the 64-bit limit, and the texts refused.
std::optional<std::int64_t> scaledChecked(std::string_view t, int scale)
{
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

}  // namespace

namespace {

// Sixteen bytes in one value, the first in the lowest byte.
__extension__ typedef unsigned __int128 Bytes16;

constexpr std::uint64_t kEachByte = 0x0101010101010101ull;

Bytes16 everyByte(std::uint8_t c)
{
    const std::uint64_t half = kEachByte * c;
    return (static_cast<Bytes16>(half) << 64) | half;
}

// 0x80 in every byte of w that is zero, nothing elsewhere.
Bytes16 zeroBytes(Bytes16 w)
{
    const Bytes16 low7 = everyByte(0x7F);
    return ~(((w & low7) + low7) | w | low7);
}

// Eight digit characters, the first in the lowest byte, as their number.
std::uint64_t eightDigits(std::uint64_t chars)
{
    std::uint64_t v = chars & (kEachByte * 0x0F);
    v = (v * 2561) >> 8;
    v = ((v & 0x00FF00FF00FF00FFull) * 6553601) >> 16;
    return ((v & 0x0000FFFF0000FFFFull) * 42949672960001ull) >> 32;
}

// The text a number field is written with, right-aligned in at most 16 bytes: leading
// spaces, a sign, digits, and the point with exactly `scale` digits after it (none when
// the scale is 0). All 16 bytes are looked at together, so amounts of different lengths
// cost the same.
// Gives false for anything else, leaving it to the general reader.
bool scaledRightAligned(std::string_view bytes, int scale, std::int64_t& out)
{
    const std::size_t size = bytes.size();
    if (size == 0 || size > 16 || static_cast<std::size_t>(scale) >= size || scale > 15)
        return false;
    // The text right-aligned in 16 bytes with spaces before it, byte i of w the i-th
    // (x86-64 and the other little-endian machines we build for). Read in place, not
    // copied into a buffer first: reading back a buffer just written byte by byte stalls.
    const char* p = bytes.data();
    const std::uint64_t kSpaces = kEachByte * ' ';
    std::uint64_t low = kSpaces;
    std::uint64_t high = 0;
    if (size > 8) {
        const auto before = static_cast<unsigned>(16 - size);  // spaces in front, 0 to 7
        std::memcpy(&high, p + size - 8, 8);
        std::memcpy(&low, p, 8);
        low = (low << (8 * before)) | (kSpaces & ((std::uint64_t{1} << (8 * before)) - 1));
    } else {
        high = kSpaces;
        for (std::size_t i = 0; i < size; ++i) {
            const unsigned shift = 8 * static_cast<unsigned>(8 - size + i);
            high = (high & ~(std::uint64_t{0xFF} << shift)) |
                   (std::uint64_t{static_cast<unsigned char>(p[i])} << shift);
        }
    }
    Bytes16 w = (static_cast<Bytes16>(high) << 64) | low;

    // The spaces must all come first; they read as zeros.
    const Bytes16 spaces = zeroBytes(w ^ everyByte(' '));
    const Bytes16 spaceBytes = (spaces >> 7) * 0xFF;
    if ((spaceBytes & (spaceBytes + 1)) != 0 || (spaceBytes >> 120) != 0)
        return false;  // a space after the first character, or nothing but spaces
    w |= spaceBytes & everyByte(0x10);
    const auto spacesLow = static_cast<std::uint64_t>(spaceBytes);
    const int lead = spacesLow != ~std::uint64_t{0}
                         ? __builtin_ctzll(~spacesLow) / 8
                         : 8 + __builtin_ctzll(~static_cast<std::uint64_t>(spaceBytes >> 64)) / 8;

    // A sign just after the spaces, but not as the last character.
    const auto first = static_cast<char>(w >> (8 * lead));
    const bool negative = first == '-';
    if ((first == '-' || first == '+') && lead < 15)
        w = (w & ~(static_cast<Bytes16>(0xFF) << (8 * lead))) | (static_cast<Bytes16>('0') << (8 * lead));

    // The point, taken out: the characters before it move up one place, a zero comes in first.
    if (scale > 0) {
        const int point = 15 - scale;
        if (static_cast<char>(w >> (8 * point)) != '.')
            return false;
        const Bytes16 before = (static_cast<Bytes16>(1) << (8 * point)) - 1;
        const Bytes16 after = ~((static_cast<Bytes16>(1) << (8 * (point + 1))) - 1);
        w = (w & after) | ((w & before) << 8) | '0';
    }

    // Now every byte must be a digit: its high nibble 3, and still 3 after adding 6.
    const Bytes16 highNibbles = everyByte(0xF0);
    if ((((w & highNibbles) | (((w + everyByte(0x06)) & highNibbles) >> 4)) != everyByte(0x33)))
        return false;
    const auto v = static_cast<std::int64_t>(eightDigits(static_cast<std::uint64_t>(w)) * 100000000ull +
                                             eightDigits(static_cast<std::uint64_t>(w >> 64)));
    out = negative ? -v : v;
    return true;
}

}  // namespace

std::optional<std::int64_t> scaled(std::string_view bytes, int scale)
{
    std::int64_t v = 0;
    if (scaledInto(bytes, scale, v))
        return v;
    return std::nullopt;
}

std::int64_t scaledOr(std::string_view bytes, int scale, std::int64_t otherwise)
{
    std::int64_t v = 0;
    return scaledInto(bytes, scale, v) ? v : otherwise;
}

bool scaledInto(std::string_view bytes, int scale, std::int64_t& out)
{
    // 10^19 is already past 64 bits; a field may declare up to 19 decimals.
    if (scale < 0 || scale > 18)
        return false;
    if (scaledRightAligned(bytes, scale, out))
        return true;
    // Every amount of every row read comes through here. The usual text (blanks, a sign,
    // digits, a point, no more decimals than the scale, 18 digits at most with the scale)
    // is read in one pass with no check per digit: its value cannot leave 64 bits.
    const char* p = bytes.data();
    const char* end = p + bytes.size();
    while (p < end && (*p == ' ' || *p == '\0'))
        ++p;
    while (end > p && (end[-1] == ' ' || end[-1] == '\0'))
        --end;
    if (p == end)
        return false;
    const char* q = p;
    const bool negative = *q == '-';
    if (*q == '-' || *q == '+')
        ++q;
    std::uint64_t value = 0;
    const char* const wholeFrom = q;
    while (q < end && isDigit(*q))
        value = value * 10 + static_cast<unsigned>(*q++ - '0');
    const auto wholeDigits = q - wholeFrom;
    std::ptrdiff_t fractionDigits = 0;
    if (q < end && *q == '.') {
        const char* const fractionFrom = ++q;
        while (q < end && q - fractionFrom < scale && isDigit(*q))
            value = value * 10 + static_cast<unsigned>(*q++ - '0');
        fractionDigits = q - fractionFrom;
    }
    if (q == end && wholeDigits + fractionDigits > 0 && wholeDigits + scale <= 18) {
        const auto v = static_cast<std::int64_t>(value) * kPow10[scale - fractionDigits];
        out = negative ? -v : v;
        return true;
    }
    const auto checked = scaledChecked(std::string_view(p, static_cast<std::size_t>(end - p)), scale);
    if (checked)
        out = *checked;
    return checked.has_value();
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
    return putScaled(out, field, value, 0);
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
    const std::uint64_t mag = negative ? 0 - static_cast<std::uint64_t>(v) : static_cast<std::uint64_t>(v);
    // Right to left into a buffer on the stack: the digits after the point (as many as the
    // field's decimals, zeros before them), the point, at least one digit before it, the sign.
    char text[320];
    char* const end = text + sizeof text;
    char* at = end;
    const int decimals = field.decimals;
    if (decimals == 0) {
        at = digitsBefore(end, mag);
    } else if (decimals <= 18) {
        const auto unit = static_cast<std::uint64_t>(kPow10[decimals]);
        at = digitsBefore(end, mag % unit);
        while (end - at < decimals)
            *--at = '0';
        *--at = '.';
        at = digitsBefore(at, mag / unit);
    } else {
        std::uint64_t rest = mag;
        for (int digits = 0; digits <= decimals || rest > 0; ++digits, rest /= 10) {
            if (digits == decimals)
                *--at = '.';
            *--at = static_cast<char>('0' + rest % 10);
        }
    }
    if (negative)
        *--at = '-';
    return putRight(out, field, at, static_cast<std::size_t>(end - at));
}

void putLogical(char* out, const DbfField&, bool value) { *out = value ? 'T' : 'F'; }

void putDate(char* out, const DbfField& field, const Date& value)
{
    if (field.kind == FieldKind::Date && field.length >= 8 && value.year >= 0 && value.year <= 9999 &&
        value.month >= 0 && value.month <= 99 && value.day >= 0 && value.day <= 99) {
        // yyyymmdd, digit by digit: every date of every row appended comes here.
        int y = value.year;
        for (int i = 3; i >= 0; --i, y /= 10)
            out[i] = static_cast<char>('0' + y % 10);
        out[4] = static_cast<char>('0' + value.month / 10);
        out[5] = static_cast<char>('0' + value.month % 10);
        out[6] = static_cast<char>('0' + value.day / 10);
        out[7] = static_cast<char>('0' + value.day % 10);
        std::memset(out + 8, ' ', static_cast<std::size_t>(field.length) - 8);
        return;
    }
    putText(out, field, field.kind == FieldKind::Date ? formatDbfDate(value) : formatShortDate(value));
}

void putBlank(char* out, const DbfField& field) { std::memset(out, ' ', static_cast<std::size_t>(field.length)); }

}  // namespace zvit::field_codec
