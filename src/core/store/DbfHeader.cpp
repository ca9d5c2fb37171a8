/*
 * Reads, builds and writes the header of a dBase III or IV table file. The header is a 32-byte
 * prefix with version, last update date, record count and sizes, then one 32-byte descriptor per
 * field, then a 0x0D byte. parseDbfHeader checks a file's header against the file size and gives
 * the field list with each field's offset in the record. makeDbfHeader lays out a new header from
 * field specs, serializeDbfHeader turns it into bytes, and patchDbfHeader rewrites only the date
 * and record count; serialize also calls it, so both paths write those bytes the same way.
 */
#include "store/DbfHeader.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace zvit {

namespace {

constexpr std::size_t kPrefixSize = 32;
constexpr std::size_t kDescriptorSize = 32;
constexpr char kTerminator = 0x0D;

// Multi-byte header numbers are little-endian: bytes 0x10 0x02 read as 0x0210, that is 528.
std::uint16_t readU16(const unsigned char* p) { return static_cast<std::uint16_t>(p[0] | (p[1] << 8)); }

std::uint32_t readU32(const unsigned char* p)
{
    return static_cast<std::uint32_t>(p[0]) | (static_cast<std::uint32_t>(p[1]) << 8) |
           (static_cast<std::uint32_t>(p[2]) << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
}

void writeU16(char* p, std::uint16_t v)
{
    p[0] = static_cast<char>(v & 0xFF);
    p[1] = static_cast<char>(v >> 8);
}

void writeU32(char* p, std::uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        p[i] = static_cast<char>((v >> (8 * i)) & 0xFF);
}

// dBase III and IV tables, with or without a memo mark; FoxPro and others are refused.
bool knownVersion(std::uint8_t v)
{
    switch (v) {
    case 0x03: case 0x04: case 0x05: case 0x43: case 0x63: case 0x83: case 0x8B: case 0x8E: case 0xCB:
        return true;
    default:
        return false;
    }
}

bool knownKind(char c)
{
    return c == 'C' || c == 'N' || c == 'F' || c == 'L' || c == 'D';
}

// The widest field each kind may have; parsing and building both reject a length of 0 or above
// this.
int maxLength(FieldKind kind)
{
    switch (kind) {
    case FieldKind::Character: return 254;
    case FieldKind::Numeric:
    case FieldKind::Float: return 20;
    case FieldKind::Logical: return 1;
    case FieldKind::Date: return 8;
    }
    return 0;
}

// Shows a printable ASCII byte as itself and any other as hex, e.g. byte 1 as 0x01, so error text
// stays readable.
std::string printable(char c)
{
    const auto b = static_cast<unsigned char>(c);
    if (b >= 0x20 && b < 0x7F)
        return std::string(1, c);
    char buf[8];
    std::snprintf(buf, sizeof buf, "0x%02X", b);
    return buf;
}

}  // namespace

// Checks run in this order: the fixed prefix, the version byte, and a header size that fits one
// descriptor and the terminator and lies within the file. Then each descriptor, the terminator,
// field lengths adding up to the record size, and a file that holds every promised record. Damage
// and unsupported versions or kinds give different error codes.
Result<DbfHeader> parseDbfHeader(std::string_view bytes, std::uint64_t fileSize, const std::string& fileName)
{
    auto damaged = [&fileName](const std::string& why) {
        return makeError(ErrorCode::Damaged, "Файл " + fileName + " пошкоджено або це не таблиця dBase: " + why);
    };
    if (fileSize < kPrefixSize || bytes.size() < kPrefixSize)
        return damaged("файл закороткий");
    const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());

    DbfHeader h;
    h.version = p[0];
    if (!knownVersion(h.version)) {
        char buf[8];
        std::snprintf(buf, sizeof buf, "0x%02X", h.version);
        return makeError(ErrorCode::Unsupported,
                         "Файл " + fileName + " не є таблицею dBase III або IV (тип файлу " + buf + ")");
    }
    // The year is stored as years after 1900, so byte 111 gives 2011.
    h.lastUpdate = Date{1900 + p[1], p[2], p[3]};
    h.recordCount = readU32(p + 4);
    h.headerSize = readU16(p + 8);
    h.recordSize = readU16(p + 10);
    h.languageDriver = p[29];

    // 32 + 32 + 1 = 65 bytes is the least a header with one field can take.
    if (h.headerSize < kPrefixSize + kDescriptorSize + 1)
        return damaged("розмір заголовка " + std::to_string(h.headerSize) + " замалий");
    if (h.headerSize > fileSize || h.headerSize > bytes.size())
        return damaged("файл обрізано всередині заголовка");

    // Offsets start at 1 because byte 0 of each record is the deletion mark; fields C10 then N5
    // get offsets 1 and 11 and need a record size of 16.
    int offset = 1;
    std::size_t pos = kPrefixSize;
    bool terminated = false;
    while (pos < h.headerSize) {
        if (static_cast<char>(p[pos]) == kTerminator) {
            terminated = true;
            break;
        }
        // A descriptor that would run past the stated header size ends the scan without a
        // terminator, which is then reported as damage.
        if (pos + kDescriptorSize > h.headerSize)
            break;
        const unsigned char* d = p + pos;
        DbfField f;
        std::size_t nameLen = 0;
        // The name fills up to 11 bytes and ends at the first zero byte.
        while (nameLen < 11 && d[nameLen] != 0)
            ++nameLen;
        f.name.assign(reinterpret_cast<const char*>(d), nameLen);
        if (f.name.empty())
            return damaged("поле без імені");
        const char kind = static_cast<char>(d[11]);
        if (!knownKind(kind)) {
            return makeError(ErrorCode::Unsupported, "Файл " + fileName + ": поле " + f.name + " має непідтримуваний тип " +
                                                         printable(kind));
        }
        f.kind = static_cast<FieldKind>(kind);
        f.length = d[16];
        f.decimals = d[17];
        if (f.length == 0 || f.length > maxLength(f.kind))
            return damaged("поле " + f.name + " має неприпустиму довжину " + std::to_string(f.length));
        // For numeric kinds the decimals must be fewer than the length; the decimals byte of other
        // kinds is not checked.
        if (f.numeric() && f.decimals > 0 && f.decimals >= f.length)
            return damaged("поле " + f.name + " має більше десяткових знаків, ніж довжина");
        f.offset = offset;
        offset += f.length;
        h.fields.push_back(std::move(f));
        pos += kDescriptorSize;
    }
    if (!terminated)
        return damaged("заголовок не має ознаки кінця опису полів");
    if (h.fields.empty())
        return damaged("таблиця не має полів");
    if (offset != h.recordSize) {
        return damaged("довжина запису " + std::to_string(h.recordSize) + " не дорівнює сумі довжин полів " +
                       std::to_string(offset));
    }
    // Computed in 64 bits so a large count times the record size cannot wrap. The message divides
    // by the record size, which the earlier checks make at least 2, after a subtraction the
    // header-size check keeps from going below zero.
    const std::uint64_t needed = h.headerSize + static_cast<std::uint64_t>(h.recordCount) * h.recordSize;
    if (needed > fileSize) {
        return damaged("заголовок обіцяє " + std::to_string(h.recordCount) + " записів, а файл містить лише " +
                       std::to_string((fileSize - h.headerSize) / h.recordSize));
    }
    return h;
}

// Lays out fields in the given order, with offsets after the deletion mark. Decimals are allowed
// only on numeric kinds and must stay below length minus one, so an N field of length 5 takes at
// most 3. The record size must fit the 16-bit header field, and the header size is 32 plus 32 per
// field plus 1, e.g. 129 for three fields. Version, count and date are not set here.
Result<DbfHeader> makeDbfHeader(const std::vector<DbfFieldSpec>& definitions)
{
    DbfHeader h;
    int offset = 1;
    for (const auto& s : definitions) {
        if (s.name.empty() || s.name.size() > 10)
            return makeError(ErrorCode::Invalid, "Неприпустиме ім'я поля \"" + s.name + "\"");
        if (s.length <= 0 || s.length > maxLength(s.kind) || s.decimals < 0 ||
            (s.decimals > 0 && (!(s.kind == FieldKind::Numeric || s.kind == FieldKind::Float) || s.decimals >= s.length - 1)))
            return makeError(ErrorCode::Invalid, "Неприпустимий розмір поля " + s.name);
        DbfField f{s.name, s.kind, s.length, s.decimals, offset};
        offset += s.length;
        h.fields.push_back(std::move(f));
    }
    if (h.fields.empty())
        return makeError(ErrorCode::Invalid, "Таблиця без полів");
    if (offset > 0xFFFF)
        return makeError(ErrorCode::Invalid, "Запис таблиці задовгий");
    h.recordSize = static_cast<std::uint16_t>(offset);
    h.headerSize = static_cast<std::uint16_t>(kPrefixSize + kDescriptorSize * h.fields.size() + 1);
    return h;
}

// Starts from zero bytes, so reserved areas and the padding after each name are zero; names longer
// than 10 are cut, which keeps byte 10 as the end of the name. The header size must cover the
// prefix, every descriptor and the terminator, as makeDbfHeader computes it.
std::string serializeDbfHeader(const DbfHeader& h)
{
    std::string out(h.headerSize, '\0');
    out[0] = static_cast<char>(h.version);
    writeU16(&out[8], h.headerSize);
    writeU16(&out[10], h.recordSize);
    out[29] = static_cast<char>(h.languageDriver);
    std::size_t pos = kPrefixSize;
    for (const auto& f : h.fields) {
        std::memcpy(&out[pos], f.name.data(), std::min<std::size_t>(f.name.size(), 10));
        out[pos + 11] = static_cast<char>(f.kind);
        out[pos + 16] = static_cast<char>(f.length);
        out[pos + 17] = static_cast<char>(f.decimals);
        pos += kDescriptorSize;
    }
    out[pos] = kTerminator;
    patchDbfHeader(out, h.recordCount, h.lastUpdate);
    return out;
}

// Rewrites only bytes 1 to 7, so the buffer must hold at least 8 bytes. The year is clamped into
// one byte, so 2011 writes 111 and any year before 1900 writes 0.
void patchDbfHeader(std::string& bytes, std::uint32_t recordCount, const Date& lastUpdate)
{
    bytes[1] = static_cast<char>(std::clamp(lastUpdate.year - 1900, 0, 255));
    bytes[2] = static_cast<char>(lastUpdate.month);
    bytes[3] = static_cast<char>(lastUpdate.day);
    writeU32(&bytes[4], recordCount);
}

}  // namespace zvit
