/*
 * Reads and edits one INI section of a settings file without caching. Every call loads the whole
 * file and splits it into lines, then locate finds the first section named Settings::kSection and
 * the first matching key in it, both compared trimmed and upper-cased in Windows-1251. Reads
 * convert the entry back to UTF-8, and the typed readers fall back to the caller's default. A
 * write converts key and value to Windows-1251, replaces or inserts one line and rewrites the file
 * through an atomic replace.
 */
#include "app/Settings.h"

#include "common/CodePage.h"
#include "common/StoredText.h"
#include "common/TextTrim.h"

#include <cerrno>
#include <charconv>
#include <sys/stat.h>
#include <vector>

namespace zvit {

namespace {

bool sameKey(std::string_view a, std::string_view b)
{
    return upperCp1251(trimLine(a)) == upperCp1251(trimLine(b));
}

// Splits on '\n' and drops one '\r' before it, so CRLF and LF files read alike; "a\n" gives one
// line and "a\n\nb" gives three, the middle one empty.
std::vector<std::string> splitLines(const std::string& text)
{
    std::vector<std::string> lines;
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string::npos)
            end = text.size();
        std::string line = text.substr(start, end - start);
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        lines.push_back(std::move(line));
        start = end + 1;
    }
    return lines;
}

std::optional<std::string_view> sectionName(std::string_view line)
{
    line = trimLine(line);
    if (line.size() >= 2 && line.front() == '[' && line.back() == ']')
        return line.substr(1, line.size() - 2);
    return std::nullopt;
}

// Where a key lives in the lines of the file: the section header line and the key line.
struct Place {
    std::optional<std::size_t> section;
    std::optional<std::size_t> key;
    std::size_t sectionEnd = 0;  // one past the last line of the section
};

Place locate(const std::vector<std::string>& lines, std::string_view key)
{
    Place place;
    bool inSection = false;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        if (const auto name = sectionName(lines[i])) {
            // A second section of the same name does not reopen the search: its lines are skipped
            // like any other section's, so only the first one is read or edited.
            inSection = sameKey(*name, Settings::kSection) && !place.section;
            if (inSection)
                place.section = i;
            continue;
        }
        if (!inSection)
            continue;
        // Blank lines do not move the end, so an added entry lands after the section's last
        // non-blank line and before any blank lines that lead to the next header.
        if (!trimLine(lines[i]).empty())
            place.sectionEnd = i + 1;
        const auto eq = lines[i].find('=');
        // The key is what precedes the first '='; only the first matching line is kept, so a later
        // duplicate is never read or written.
        if (eq != std::string::npos && !place.key && sameKey(std::string_view(lines[i]).substr(0, eq), key))
            place.key = i;
    }
    if (place.section && place.sectionEnd == 0)
        place.sectionEnd = *place.section + 1;
    return place;
}

}  // namespace

std::optional<long long> parseIniInteger(std::string_view text)
{
    text = trimLine(text);
    bool negative = false;
    if (!text.empty() && (text.front() == '-' || text.front() == '+')) {
        negative = text.front() == '-';
        text.remove_prefix(1);
    }
    int base = 10;
    // At least one character must follow the prefix: "0x" alone stays base 10 and then fails,
    // because from_chars stops after the "0".
    if (text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) {
        base = 16;
        text.remove_prefix(2);
    }
    // from_chars takes a minus sign of its own: "--5" or "0x-5" must not read as numbers.
    if (text.empty() || text.front() == '-' || text.front() == '+')
        return std::nullopt;
    long long value = 0;
    const auto [ptr, ec] = std::from_chars(text.data(), text.data() + text.size(), value, base);
    if (ec != std::errc() || ptr != text.data() + text.size())
        return std::nullopt;
    return negative ? -value : value;
}

Settings::Settings(fs::path file) : m_file(std::move(file)) {}

std::optional<std::string> Settings::find(std::string_view key) const
{
    // Any read failure, a missing file included, counts as an absent key, so the readers return
    // their defaults.
    const auto data = readWholeFile(m_file);
    if (!data)
        return std::nullopt;
    const auto lines = splitLines(*data);
    const Place place = locate(lines, upperCp1251(utf8ToCp1251(key)));
    if (!place.key)
        return std::nullopt;
    const std::string& line = lines[*place.key];
    // Only the first '=' separates key and value, so the value may itself hold '='; blanks around
    // it are trimmed.
    return cp1251ToUtf8(trimLine(std::string_view(line).substr(line.find('=') + 1)));
}

bool Settings::readBool(std::string_view key, bool defaultValue) const
{
    return readInt(key, defaultValue ? 1 : 0) != 0;
}

long long Settings::readInt(std::string_view key, long long defaultValue) const
{
    const auto text = find(key);
    if (!text)
        return defaultValue;
    return parseIniInteger(*text).value_or(defaultValue);
}

std::string Settings::readText(std::string_view key, const std::string& defaultValue) const
{
    return find(key).value_or(defaultValue);
}

Status Settings::writeBool(std::string_view key, bool value) { return writeText(key, value ? "1" : "0"); }

Status Settings::writeText(std::string_view key, std::string_view value)
{
    // A line break would end the entry and start another, or a section of its own.
    for (const std::string_view text : {key, value}) {
        auto refusal = controlCharacterRefusal(key, text);
        if (!refusal)
            refusal = storedTextRefusal(key, text, std::string::npos);
        if (refusal)
            return makeError(ErrorCode::Invalid, *refusal + " (файл " + displayPath(m_file) + ")");
    }
    // An '=' would cut the key short when it is read back, and a key holding '[' could read as a
    // section header.
    if (key.empty() || key.find('=') != std::string_view::npos || key.find('[') != std::string_view::npos)
        return makeError(ErrorCode::Invalid, "Неприпустима назва параметра \"" + std::string(key) + "\" (файл " +
                                                 displayPath(m_file) + ")");
    struct stat st{};
    const bool exists = ::stat(m_file.c_str(), &st) == 0;
    // The write bits, not access(2): the file's read-only mark holds even for an administrator.
    if (exists && (st.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0)
        return makeError(ErrorCode::ReadOnly, "Файл " + displayPath(m_file) + " доступний лише для читання");

    std::vector<std::string> lines;
    if (exists) {
        const auto data = readWholeFile(m_file);
        if (!data)
            return data.error();
        lines = splitLines(*data);
    }
    const std::string keyBytes = utf8ToCp1251(key);
    const std::string line = keyBytes + "=" + utf8ToCp1251(value);
    const Place place = locate(lines, keyBytes);
    if (place.key) {
        lines[*place.key] = line;
    } else if (place.section) {
        lines.insert(lines.begin() + static_cast<std::ptrdiff_t>(place.sectionEnd), line);
    } else {
        // Without the section, one is appended after a blank line when the last line is not blank;
        // a new file becomes "[Main]" followed by the entry.
        if (!lines.empty() && !trimLine(lines.back()).empty())
            lines.emplace_back();
        lines.push_back("[" + std::string(kSection) + "]");
        lines.push_back(line);
    }
    std::string text;
    for (const auto& l : lines)
        text += l + "\r\n";
    Status written = writeFileAtomically(m_file, text);
    // The atomic write leaves a new file in place, so the old file's permission bits, kept by stat
    // above, are set on it again.
    if (written.ok() && exists)
        ::chmod(m_file.c_str(), st.st_mode & 07777);
    return written;
}

}  // namespace zvit
