/*
 * Reads the mapping file into a map from upper-cased section name to its ExtField value. read
 * loads the file and hands its text to parse, which walks it line by line; foreignField looks a
 * persons field up after the same upper-casing. Once a section name has an entry, later ExtField
 * lines under that name, whether in the same section or a repeated one, add nothing.
 */
#include "org/ImportMapping.h"

#include "common/CodePage.h"
#include "common/TextTrim.h"

namespace zvit {

Result<ImportMapping> ImportMapping::read(const fs::path& file)
{
    auto text = readWholeFile(file);
    if (!text)
        return text.error();
    ImportMapping mapping = parse(*text);
    // parse leaves the default name, and read replaces it with the file's own name for messages.
    mapping.m_fileName = file.filename().string();
    return mapping;
}

ImportMapping ImportMapping::parse(std::string_view text)
{
    ImportMapping mapping;
    // Three leading marker bytes are dropped, so a first line that starts with them is still read
    // as a section header.
    if (text.substr(0, 3) == "\xEF\xBB\xBF")
        text.remove_prefix(3);
    std::string section;
    bool taken = false;  // the section was met before: its first occurrence counts
    while (!text.empty()) {
        const auto end = text.find('\n');
        const std::string_view line = trimLine(text.substr(0, end));
        // The last line may have no newline: npos then empties the rest of the text and the loop
        // ends.
        text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
        if (line.empty() || line.front() == ';' || line.front() == '#')
            continue;
        if (line.front() == '[') {
            const auto close = line.find(']');
            // A header without ']' takes the rest of the line as its name; for example "[ name ]"
            // gives the key "NAME".
            section = upperCp1251(trimLine(line.substr(1, close == std::string_view::npos ? line.size() : close - 1)));
            taken = mapping.m_fields.count(section) > 0;
            continue;
        }
        const auto eq = line.find('=');
        // Lines before any section, lines in a section that already has an entry, and lines
        // without '=' are skipped.
        if (section.empty() || taken || eq == std::string_view::npos)
            continue;
        if (upperCp1251(trimLine(line.substr(0, eq))) != "EXTFIELD")
            continue;
        std::string_view value = trimLine(line.substr(eq + 1));
        // One pair of surrounding double quotes is dropped, so ExtField="FIO" and ExtField=FIO
        // give the same value; a lone quote stays as it is.
        if (value.size() >= 2 && value.front() == '"' && value.back() == '"')
            value = value.substr(1, value.size() - 2);
        mapping.m_fields.emplace(section, std::string(value));
    }
    return mapping;
}

std::string ImportMapping::foreignField(std::string_view personsField) const
{
    const auto it = m_fields.find(upperCp1251(personsField));
    return it == m_fields.end() ? std::string() : it->second;
}

}  // namespace zvit
