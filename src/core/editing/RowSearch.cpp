/*
 * Finds the first visible row whose value in a column matches a typed search text, comparing in
 * Windows-1251 so that upperCp1251 can fold letter case. The PERSNAME column has no stored text:
 * the typed text is matched as a prefix against the names of the TIN map, and the first name that
 * fits turns the search into one for its TIN in the TIN column.
 */
#include "editing/RowSearch.h"

#include "common/CodePage.h"
#include "org/PersonNames.h"

#include <string>

namespace zvit {

namespace {

bool isNameColumn(std::string_view field) { return upperCp1251(field) == "PERSNAME"; }

// Both texts in Windows-1251, the wanted one already folded when the case does not matter.
bool matches(std::string have, const std::string& wanted, const LocateOptions& options)
{
    // With partialKey, wanted must be a prefix of have: "12" matches "123", while without it only
    // "12" does.
    if (options.caseInsensitive)
        have = upperCp1251(have);
    if (options.partialKey)
        return have.compare(0, wanted.size(), wanted) == 0;
    return have == wanted;
}

std::optional<int> firstMatching(DbfCursor& rows, int field, const std::string& wantedUtf8,
                                 const LocateOptions& options)
{
    const DbfField& f = rows.fields()[static_cast<std::size_t>(field)];
    std::string wanted = utf8ToCp1251(wantedUtf8);
    // In a numeric column a comma becomes a dot, so a typed "12,5" is searched as "12.5".
    if (f.numeric()) {
        for (char& c : wanted) {
            if (c == ',')
                c = '.';
        }
    }
    if (options.caseInsensitive)
        wanted = upperCp1251(wanted);
    const int count = rows.recordCount();
    for (int position = 0; position < count; ++position) {
        const RecordView row = rows.recordAt(position);
        // Character fields are compared on their stored bytes, the others on their display text
        // converted to Windows-1251.
        const std::string have = f.kind == FieldKind::Character ? std::string(row.bytes(field))
                                                                : utf8ToCp1251(row.display(field));
        if (matches(have, wanted, options))
            return position;
    }
    return std::nullopt;
}

}  // namespace

bool rowSearchOffered(const DbfCursor& rows, std::string_view field)
{
    if (isNameColumn(field))
        return true;
    const int index = rows.findField(field);
    // A date column is never offered; PERSNAME always is.
    return index >= 0 && rows.fields()[static_cast<std::size_t>(index)].kind != FieldKind::Date;
}

std::optional<int> findRowForSearch(DbfCursor& rows, std::string_view field, std::string_view text,
                                    const PersonNames& names, LocateOptions options)
{
    // With no open or no held rows nothing is found; an empty text gives the first row.
    if (!rows.active() || rows.isEmpty())
        return std::nullopt;
    if (text.empty())
        return 0;
    if (isNameColumn(field)) {
        const std::string wanted = upperCp1251(utf8ToCp1251(text));
        // Only the first name in the map's order that starts with the text is tried; its TIN is
        // then searched with the caller's options.
        for (const auto& [tin, name] : names.tinMap()) {
            const std::string have = upperCp1251(utf8ToCp1251(name));
            if (have.compare(0, wanted.size(), wanted) == 0)
                return firstMatching(rows, rows.field("TIN"), tin, options);
        }
        return std::nullopt;
    }
    const int index = rows.findField(field);
    if (index < 0)
        return std::nullopt;
    return firstMatching(rows, index, std::string(text), options);
}

}  // namespace zvit
