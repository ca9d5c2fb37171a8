/*
 * Turns records into CSV text straight from their stored bytes. appendDisplay writes a field's
 * grid text onto the end of the output. appendCsvValue then examines only that tail and, if it
 * needs quoting, rewrites it in quotes. writeTableCsv walks the cursor's records and sends its
 * buffer to the stream each time the buffer passes 64 KiB.
 */
#include "store/TableCsv.h"

#include "common/CodePage.h"
#include "store/FieldCodec.h"

#include <cstring>

namespace zvit {

namespace {

// Quoting is needed for the separator, a quote, or either line-break byte.
bool needsQuotes(std::string_view value)
{
    for (char c : value) {
        if (c == ',' || c == '"' || c == '\r' || c == '\n')
            return true;
    }
    return false;
}

// The field's bytes without the padding on either side.
std::string_view unpadded(std::string_view stored)
{
    std::size_t start = 0;
    while (start < stored.size() && stored[start] == ' ')
        ++start;
    return field_codec::text(stored.substr(start));
}

// The grid's text of the value appended: numbers as stored without their padding, dates
// as dd.mm.yyyy, logicals as T or F, texts in UTF-8.
void appendDisplay(std::string& out, const DbfField& field, std::string_view stored)
{
    switch (field.kind) {
    case FieldKind::Date:
        if (const auto d = field_codec::date(stored)) {
            // Years 0 to 9999 are written digit by digit without calling formatShortDate; for
            // example, day 5, month 3, year 2011 gives "05.03.2011". Other years go to
            // formatShortDate.
            if (d->year >= 0 && d->year <= 9999) {
                const char text[10] = {
                    static_cast<char>('0' + d->day / 10),   static_cast<char>('0' + d->day % 10),      '.',
                    static_cast<char>('0' + d->month / 10), static_cast<char>('0' + d->month % 10),    '.',
                    static_cast<char>('0' + d->year / 1000), static_cast<char>('0' + d->year / 100 % 10),
                    static_cast<char>('0' + d->year / 10 % 10), static_cast<char>('0' + d->year % 10)};
                out.append(text, sizeof text);
            } else {
                out += formatShortDate(*d);
            }
        }
        return;
    case FieldKind::Logical:
        // A logical that does not decode adds nothing, which leaves an empty value.
        if (const auto b = field_codec::logical(stored))
            out += *b ? 'T' : 'F';
        return;
    case FieldKind::Numeric:
    case FieldKind::Float:
        out += unpadded(stored);
        return;
    case FieldKind::Character: {
        const std::string_view text = field_codec::text(stored);
        // Pure ASCII text is copied as it is, because those bytes read the same in UTF-8. Only
        // text with a byte of 0x80 or more is converted.
        bool ascii = true;
        for (char c : text)
            ascii &= static_cast<unsigned char>(c) < 0x80;
        if (ascii)
            out += text;
        else
            appendCp1251AsUtf8(out, text);
        return;
    }
    }
}

}  // namespace

void appendCsvValue(std::string& out, const DbfField& field, std::string_view stored)
{
    // The value is written in place first and examined where it lies, so the common unquoted case
    // copies nothing extra.
    const std::size_t start = out.size();
    appendDisplay(out, field, stored);
    const std::string_view value(out.data() + start, out.size() - start);
    if (!needsQuotes(value))
        return;
    std::string quoted = "\"";
    // Each quote is doubled inside the quotes, so a"b becomes "a""b".
    for (char c : value) {
        if (c == '"')
            quoted += '"';
        quoted += c;
    }
    quoted += '"';
    // The unquoted text is cut off and the quoted text is put in its place.
    out.resize(start);
    out += quoted;
}

void writeTableCsv(DbfCursor& rows, std::ostream& out)
{
    const auto& fields = rows.fields();
    std::string block;
    // The header line writes the field names as they are, without quoting.
    for (std::size_t f = 0; f < fields.size(); ++f) {
        if (f)
            block += ',';
        block += fields[f].name;
    }
    block += '\n';
    constexpr std::size_t kBlock = 1 << 16;
    // The extra room past kBlock holds the record that takes the block over the mark before the
    // block is written.
    block.reserve(kBlock + 4096);
    const int count = rows.recordCount();
    for (int i = 0; i < count; ++i) {
        const std::string_view record = rows.recordAt(i).raw();
        for (std::size_t f = 0; f < fields.size(); ++f) {
            if (f)
                block += ',';
            appendCsvValue(block, fields[f], field_codec::slice(record, fields[f]));
        }
        block += '\n';
        // The block is written whenever a finished record takes it to 64 KiB or more; the last,
        // shorter block goes out after the loop.
        if (block.size() >= kBlock) {
            out.write(block.data(), static_cast<std::streamsize>(block.size()));
            block.clear();
        }
    }
    out.write(block.data(), static_cast<std::streamsize>(block.size()));
}

}  // namespace zvit
