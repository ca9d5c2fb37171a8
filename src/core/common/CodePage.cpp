/*
 * Converts text between UTF-8 and the single-byte code pages Windows-1251, 1125 and 866, using
 * byte tables built once on first use. Windows-1251 is the hub: bytes below 0x80 pass unchanged
 * everywhere, the upper 128 bytes go to Unicode through kCp1251High, and a reverse map built from
 * the same table encodes Unicode back. UTF-8 is decoded one sequence at a time by nextCodePoint,
 * which turns malformed input into U+FFFD so that every loop keeps moving. The DOS code pages map
 * byte to byte against Windows-1251, and upper-casing works on Windows-1251 bytes.
 */
#include "common/CodePage.h"

#include <array>
#include <cstdint>
#include <unordered_map>

namespace zvit {

namespace {

// Unicode of the Windows-1251 bytes 0x80..0xFF (0x98 is unassigned and kept as U+0098).
const std::uint16_t kCp1251High[128] = {
    0x0402, 0x0403, 0x201A, 0x0453, 0x201E, 0x2026, 0x2020, 0x2021,
    0x20AC, 0x2030, 0x0409, 0x2039, 0x040A, 0x040C, 0x040B, 0x040F,
    0x0452, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
    0x0098, 0x2122, 0x0459, 0x203A, 0x045A, 0x045C, 0x045B, 0x045F,
    0x00A0, 0x040E, 0x045E, 0x0408, 0x00A4, 0x0490, 0x00A6, 0x00A7,
    0x0401, 0x00A9, 0x0404, 0x00AB, 0x00AC, 0x00AD, 0x00AE, 0x0407,
    0x00B0, 0x00B1, 0x0406, 0x0456, 0x0491, 0x00B5, 0x00B6, 0x00B7,
    0x0451, 0x2116, 0x0454, 0x00BB, 0x0458, 0x0405, 0x0455, 0x0457,
    0x0410, 0x0411, 0x0412, 0x0413, 0x0414, 0x0415, 0x0416, 0x0417,
    0x0418, 0x0419, 0x041A, 0x041B, 0x041C, 0x041D, 0x041E, 0x041F,
    0x0420, 0x0421, 0x0422, 0x0423, 0x0424, 0x0425, 0x0426, 0x0427,
    0x0428, 0x0429, 0x042A, 0x042B, 0x042C, 0x042D, 0x042E, 0x042F,
    0x0430, 0x0431, 0x0432, 0x0433, 0x0434, 0x0435, 0x0436, 0x0437,
    0x0438, 0x0439, 0x043A, 0x043B, 0x043C, 0x043D, 0x043E, 0x043F,
    0x0440, 0x0441, 0x0442, 0x0443, 0x0444, 0x0445, 0x0446, 0x0447,
    0x0448, 0x0449, 0x044A, 0x044B, 0x044C, 0x044D, 0x044E, 0x044F,
};

// Built once, as a function-local static, by inverting kCp1251High. Only the upper 128 bytes are
// in it, because ASCII is handled before any lookup.
const std::unordered_map<std::uint32_t, unsigned char>& unicodeToCp1251()
{
    static const auto table = [] {
        std::unordered_map<std::uint32_t, unsigned char> map;
        for (int i = 0; i < 128; ++i)
            map.emplace(kCp1251High[i], static_cast<unsigned char>(0x80 + i));
        return map;
    }();
    return table;
}

// Emits at most three bytes, which is enough for every value in kCp1251High, the only source of
// code points passed here.
void appendUtf8(std::string& out, std::uint32_t cp)
{
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

// Decodes one UTF-8 sequence at text[i]; a malformed byte reads as U+FFFD and advances by one.
std::uint32_t nextCodePoint(std::string_view text, std::size_t& i)
{
    const auto b0 = static_cast<unsigned char>(text[i]);
    int extra = 0;
    std::uint32_t cp = 0;
    if (b0 < 0x80) {
        ++i;
        return b0;
    } else if ((b0 & 0xE0) == 0xC0) {
        extra = 1;
        cp = b0 & 0x1F;
    } else if ((b0 & 0xF0) == 0xE0) {
        extra = 2;
        cp = b0 & 0x0F;
    } else if ((b0 & 0xF8) == 0xF0) {
        extra = 3;
        cp = b0 & 0x07;
    } else {
        ++i;
        return 0xFFFD;
    }
    // A sequence cut off by the end of the text gives U+FFFD and moves on by one byte, so the
    // bytes that follow are decoded afresh.
    if (i + extra >= text.size()) {
        ++i;
        return 0xFFFD;
    }
    // Each continuation byte must look like 10xxxxxx and adds six bits: for "\xD0\x90" the lead
    // byte gives 0x10, and the continuation 0x90 gives (0x10 << 6) | 0x10 = 0x410.
    for (int k = 1; k <= extra; ++k) {
        const auto b = static_cast<unsigned char>(text[i + k]);
        if ((b & 0xC0) != 0x80) {
            ++i;
            return 0xFFFD;
        }
        cp = (cp << 6) | (b & 0x3F);
    }
    i += extra + 1;
    return cp;
}

// Returns the byte, or -1 when there is none; U+FFFD and any code point not in the table give -1.
int encodeCp1251(std::uint32_t cp)
{
    if (cp < 0x80)
        return static_cast<int>(cp);
    const auto& map = unicodeToCp1251();
    const auto it = map.find(cp);
    return it == map.end() ? -1 : it->second;
}

// Windows-1251 letter -> code page 1125 byte, and back; 0 where the byte stays.
struct Cp1125Tables {
    std::array<unsigned char, 256> to1125{};
    std::array<unsigned char, 256> from1125{};
};

const Cp1125Tables& cp1125Tables()
{
    static const Cp1125Tables tables = [] {
        Cp1125Tables t;
        // Every byte starts out mapping to itself, so pair only has to overwrite the letters and
        // signs that move, in both directions at once.
        for (int i = 0; i < 256; ++i)
            t.to1125[i] = t.from1125[i] = static_cast<unsigned char>(i);
        auto pair = [&t](int win, int dos) {
            t.to1125[win] = static_cast<unsigned char>(dos);
            t.from1125[dos] = static_cast<unsigned char>(win);
        };
        for (int i = 0; i < 48; ++i)
            pair(0xC0 + i, 0x80 + i);  // А..п
        for (int i = 0; i < 16; ++i)
            pair(0xF0 + i, 0xE0 + i);  // р..я
        // Ё ё Ґ ґ Є є І і Ї ї, then №
        const int win[] = {0xA8, 0xB8, 0xA5, 0xB4, 0xAA, 0xBA, 0xB2, 0xB3, 0xAF, 0xBF};
        for (int i = 0; i < 10; ++i)
            pair(win[i], 0xF0 + i);
        pair(0xB9, 0xFC);
        return t;
    }();
    return tables;
}

// Code page 866 byte 0x80 + i -> Windows-1251 byte; '?' where Windows-1251 has no such sign.
const std::array<unsigned char, 128>& cp866High()
{
    // '?' is the fill; the letters and the listed signs then overwrite their places, and bytes
    // below 0x80 are never looked up here.
    static const std::array<unsigned char, 128> table = [] {
        std::array<unsigned char, 128> t{};
        t.fill('?');
        for (int i = 0; i < 48; ++i)
            t[i] = static_cast<unsigned char>(0xC0 + i);  // А..п
        for (int i = 0; i < 16; ++i)
            t[0x60 + i] = static_cast<unsigned char>(0xF0 + i);  // р..я
        // Ё ё Є є Ї ї Ў ў ° ∙ · √ № ¤ ■ no-break space
        const int tail[16] = {0xA8, 0xB8, 0xAA, 0xBA, 0xAF, 0xBF, 0xA1, 0xA2,
                              0xB0, '?',  0xB7, '?',  0xB9, 0xA4, '?',  0xA0};
        for (int i = 0; i < 16; ++i)
            t[0x70 + i] = static_cast<unsigned char>(tail[i]);
        return t;
    }();
    return table;
}

// Output ends at the first zero byte and anything after it is dropped, so "ab\0cd" gives two
// bytes.
std::string mapUntilZero(std::string_view bytes, const std::array<unsigned char, 256>& table)
{
    std::string out;
    out.reserve(bytes.size());
    for (char c : bytes) {
        if (c == '\0')
            break;
        out += static_cast<char>(table[static_cast<unsigned char>(c)]);
    }
    return out;
}

}  // namespace

std::string cp1251ToUtf8(std::string_view bytes)
{
    std::string out;
    out.reserve(bytes.size() * 2);
    appendCp1251AsUtf8(out, bytes);
    return out;
}

void appendCp1251AsUtf8(std::string& out, std::string_view bytes)
{
    for (char c : bytes) {
        const auto b = static_cast<unsigned char>(c);
        // ASCII is copied as it is, and each upper byte becomes two or three UTF-8 bytes, which is
        // why cp1251ToUtf8 reserves twice the input size.
        if (b < 0x80)
            out += c;
        else
            appendUtf8(out, kCp1251High[b - 0x80]);
    }
}

std::string utf8ToCp1251(std::string_view utf8)
{
    std::string out;
    out.reserve(utf8.size());
    for (std::size_t i = 0; i < utf8.size();) {
        const int b = encodeCp1251(nextCodePoint(utf8, i));
        // A character Windows-1251 lacks, and any malformed byte read as U+FFFD, becomes '?'; each
        // decoded sequence yields exactly one output byte.
        out += static_cast<char>(b < 0 ? '?' : b);
    }
    return out;
}

bool fitsCp1251(std::string_view utf8)
{
    for (std::size_t i = 0; i < utf8.size();) {
        // Malformed UTF-8 also fails, because U+FFFD has no Windows-1251 byte.
        if (encodeCp1251(nextCodePoint(utf8, i)) < 0)
            return false;
    }
    return true;
}

bool validUtf8(std::string_view text)
{
    for (std::size_t i = 0; i < text.size();) {
        const std::size_t start = i;
        const std::uint32_t cp = nextCodePoint(text, i);
        const std::size_t length = i - start;
        // U+FFFD is how a broken sequence reads; the character itself takes three bytes.
        if (cp == 0xFFFD && length != 3)
            return false;
        // Overlong forms, surrogates and numbers beyond Unicode are no characters.
        const std::uint32_t shortest = length == 2 ? 0x80 : length == 3 ? 0x800 : length == 4 ? 0x10000 : 0;
        // For example "\xC0\x80" decodes to 0 in two bytes, which is below 0x80, so it is
        // rejected; plain ASCII has length 1 and passes.
        if (cp < shortest || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF))
            return false;
    }
    return true;
}

std::string firstCharacterOutsideCp1251(std::string_view utf8)
{
    for (std::size_t i = 0; i < utf8.size();) {
        const std::size_t start = i;
        // Returns exactly the bytes that sequence took, so a malformed byte comes back on its own.
        if (encodeCp1251(nextCodePoint(utf8, i)) < 0)
            return std::string(utf8.substr(start, i - start));
    }
    return {};
}

std::string cp1251ToCp1125(std::string_view bytes) { return mapUntilZero(bytes, cp1125Tables().to1125); }

std::string cp1125ToCp1251(std::string_view bytes) { return mapUntilZero(bytes, cp1125Tables().from1125); }

std::optional<std::string> cp1251ToCp1125Text(std::string_view bytes, std::string& lacking)
{
    const auto& to1125 = cp1125Tables().to1125;
    std::string out;
    out.reserve(bytes.size());
    // Stops at the first zero byte; when there is none, find gives npos and substr keeps the whole
    // text.
    for (const char c : bytes.substr(0, bytes.find('\0'))) {
        const auto b = static_cast<unsigned char>(c);
        // ASCII and the bytes the 1125 table moves are taken from the table; a high byte the table
        // leaves unchanged has no 1125 place and is handled below.
        if (b < 0x80 || to1125[b] != b) {
            out += static_cast<char>(to1125[b]);
            continue;
        }
        switch (b) {
        case 0x91: case 0x92: out += '\''; break;                       // ‘ ’
        case 0xAB: case 0xBB: case 0x84: case 0x93: case 0x94: out += '"'; break;  // « » „ “ ”
        case 0x96: case 0x97: out += '-'; break;                        // – —
        case 0x85: out += "..."; break;                                 // …
        case 0xA0: out += '\xFF'; break;                                // no-break space
        case 0xB7: out += '\xFA'; break;                                // ·
        case 0xA4: out += '\xFD'; break;                                // ¤
        default:
            // Conversion stops at the first such byte: lacking gets its UTF-8 form and all output
            // so far is dropped.
            lacking = cp1251ToUtf8(std::string_view(&c, 1));
            return std::nullopt;
        }
    }
    return out;
}

std::string cp866ToCp1251(std::string_view bytes)
{
    // Unlike the 1125 conversions, this keeps zero bytes and the full length; only bytes from 0x80
    // up are looked up.
    std::string out(bytes);
    for (char& c : out) {
        const auto b = static_cast<unsigned char>(c);
        if (b >= 0x80)
            c = static_cast<char>(cp866High()[b - 0x80]);
    }
    return out;
}

char upperCp1251(char c)
{
    const auto b = static_cast<unsigned char>(c);
    if (b >= 'a' && b <= 'z')
        return static_cast<char>(b - 0x20);
    // Lower-case ASCII and the bytes 0xE0..0xFF shift down by 0x20. The other letters that have a
    // case are listed one by one below, and every other byte is returned unchanged.
    if (b >= 0xE0)
        return static_cast<char>(b - 0x20);  // а..я
    switch (b) {
    case 0x90: return static_cast<char>(0x80);  // ђ
    case 0x83: return static_cast<char>(0x81);  // ѓ
    case 0x9A: return static_cast<char>(0x8A);  // љ
    case 0x9C: return static_cast<char>(0x8C);  // њ
    case 0x9D: return static_cast<char>(0x8D);  // ќ
    case 0x9E: return static_cast<char>(0x8E);  // ћ
    case 0x9F: return static_cast<char>(0x8F);  // џ
    case 0xA2: return static_cast<char>(0xA1);  // ў
    case 0xBC: return static_cast<char>(0xA3);  // ј
    case 0xB4: return static_cast<char>(0xA5);  // ґ
    case 0xB8: return static_cast<char>(0xA8);  // ё
    case 0xBA: return static_cast<char>(0xAA);  // є
    case 0xBF: return static_cast<char>(0xAF);  // ї
    case 0xB3: return static_cast<char>(0xB2);  // і
    case 0xBE: return static_cast<char>(0xBD);  // ѕ
    default: return c;
    }
}

std::string upperCp1251(std::string_view bytes)
{
    std::string out(bytes);
    for (char& c : out)
        c = upperCp1251(c);
    return out;
}

}  // namespace zvit
