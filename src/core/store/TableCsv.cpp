#include "store/TableCsv.h"

#include "common/CodePage.h"
#include "store/FieldCodec.h"

#include <cstring>

namespace zvit {

namespace {

// Two decimal digits.
void appendTwo(std::string& out, int value)
{
    out += static_cast<char>('0' + value / 10 % 10);
    out += static_cast<char>('0' + value % 10);
}

void appendDisplay(std::string& out, const DbfField& field, std::string_view stored)
{
    switch (field.kind) {
    case FieldKind::Date:
        if (const auto d = field_codec::date(stored)) {
            // dd.mm.yyyy, as formatShortDate writes it.
            appendTwo(out, d->day);
            out += '.';
            appendTwo(out, d->month);
            out += '.';
            if (d->year >= 0 && d->year <= 9999) {
                appendTwo(out, d->year / 100);
                appendTwo(out, d->year % 100);
            } else {
                out += formatShortDate(*d).substr(6);
            }
        }
        return;
    case FieldKind::Logical:
        if (const auto b = field_codec::logical(stored))
            out += *b ? 'T' : 'F';
        return;
    case FieldKind::Numeric:
    case FieldKind::Float: {
        std::size_t start = 0;
        while (start < stored.size() && stored[start] == ' ')
            ++start;
        out += field_codec::text(stored.substr(start));
        return;
    }
    case FieldKind::Character:
        appendCp1251AsUtf8(out, field_codec::text(stored));
        return;
    }
}

}  // namespace

void appendCsvValue(std::string& out, const DbfField& field, std::string_view stored)
{
    const std::size_t start = out.size();
    appendDisplay(out, field, stored);
    const std::string_view value(out.data() + start, out.size() - start);
    if (value.find_first_of(",\"\r\n") == std::string_view::npos)
        return;
    std::string quoted = "\"";
    for (char c : value) {
        if (c == '"')
            quoted += '"';
        quoted += c;
    }
    quoted += '"';
    out.resize(start);
    out += quoted;
}

void writeTableCsv(DbfCursor& rows, std::ostream& out)
{
    const auto& fields = rows.fields();
    std::string block;
    for (std::size_t f = 0; f < fields.size(); ++f) {
        if (f)
            block += ',';
        block += fields[f].name;
    }
    block += '\n';
    constexpr std::size_t kBlock = 1 << 16;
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
        if (block.size() >= kBlock) {
            out.write(block.data(), static_cast<std::streamsize>(block.size()));
            block.clear();
        }
    }
    out.write(block.data(), static_cast<std::streamsize>(block.size()));
}

}  // namespace zvit
