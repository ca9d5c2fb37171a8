/*
 * Builds a table file from two text sources. parseFieldList turns a field list into field specs.
 * buildTable creates an empty table under a temporary name beside the output, appends each
 * tab-separated record line through a cursor in bulk mode, and only then replaces the output with
 * it. Both sources share contentLines: it drops blank lines and lines starting with "#" and strips
 * a trailing carriage return, so files with CRLF line ends read the same.
 */
#include "store/TableSource.h"

#include "common/CodePage.h"
#include "store/Database.h"
#include "store/DbfCursor.h"
#include "store/DbfError.h"

#include <charconv>
#include <sstream>

namespace zvit {

namespace {

// Keeps empty pieces, so "a\t\tb" gives three values with an empty middle one, and an empty line
// gives one empty value.
std::vector<std::string_view> split(std::string_view line, char sep)
{
    std::vector<std::string_view> parts;
    std::size_t start = 0;
    while (true) {
        const std::size_t end = line.find(sep, start);
        parts.push_back(line.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start));
        if (end == std::string_view::npos)
            return parts;
        start = end + 1;
    }
}

// Unlike split, a run of spaces and tabs counts as one separator, and no empty words come out.
std::vector<std::string_view> words(std::string_view line)
{
    std::vector<std::string_view> out;
    std::size_t i = 0;
    while (i < line.size()) {
        while (i < line.size() && (line[i] == ' ' || line[i] == '\t'))
            ++i;
        const std::size_t start = i;
        while (i < line.size() && line[i] != ' ' && line[i] != '\t')
            ++i;
        if (i > start)
            out.push_back(line.substr(start, i - start));
    }
    return out;
}

std::vector<std::string_view> contentLines(std::string_view text)
{
    std::vector<std::string_view> lines;
    for (std::string_view line : split(text, '\n')) {
        if (!line.empty() && line.back() == '\r')
            line.remove_suffix(1);
        if (line.empty() || line.front() == '#')
            continue;
        lines.push_back(line);
    }
    return lines;
}

// The whole text must be a number, so "15x" and "" fail; from_chars also takes no leading "+" or
// space.
bool readInt(std::string_view s, int& out)
{
    const auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
    return ec == std::errc() && p == s.data() + s.size();
}

}  // namespace

Result<std::vector<DbfFieldSpec>> parseFieldList(std::string_view text, const std::string& sourceName)
{
    std::vector<DbfFieldSpec> fields;
    for (std::string_view line : contentLines(text)) {
        const auto w = words(line);
        if (w.empty())
            continue;
        DbfFieldSpec definition{std::string(w[0]), FieldKind::Character, 0, 0};
        // The kind must be one letter among C, N, F, L and D. A name alone, a longer kind word, or
        // more than four words makes the line invalid.
        const bool kindOk = w.size() >= 3 && w[1].size() == 1 && std::string_view("CNFLD").find(w[1][0]) != std::string_view::npos;
        if (!kindOk || !readInt(w[2], definition.length) || w.size() > 4 || (w.size() == 4 && !readInt(w[3], definition.decimals)))
            return makeError(ErrorCode::Invalid, sourceName + ": неправильний опис поля \"" + std::string(line) + "\"");
        definition.kind = static_cast<FieldKind>(w[1][0]);
        fields.push_back(std::move(definition));
    }
    return fields;
}

Status buildTable(const fs::path& fieldsFile, const std::optional<fs::path>& recordsFile, const fs::path& output,
                  const Clock& clock)
{
    const auto fieldsText = readWholeFile(fieldsFile);
    if (!fieldsText)
        return fieldsText.error();
    const auto fields = parseFieldList(*fieldsText, fieldsFile.filename().string());
    if (!fields)
        return fields.error();
    // The table is made and filled under a temporary name, so a failure leaves the existing output
    // untouched.
    const fs::path temp = temporarySibling(output);
    if (auto s = DbfTable::create(temp, *fields); !s)
        return s;
    // Every failure inside returns early from this lambda, so the clean-up below handles all of
    // them in one place.
    Status built = [&]() -> Status {
        if (!recordsFile)
            return {};
        const auto records = readWholeFile(*recordsFile);
        if (!records)
            return records.error();
        Database db(clock);
        auto cursor = DbfCursor::open(db, temp.parent_path(), temp.filename().string());
        if (!cursor)
            return cursor.error();
        cursor->table().beginBulk();
        // lineNo counts content lines only, with comments and blank lines skipped, so it can
        // differ from the line number in the file.
        int lineNo = 0;
        for (std::string_view line : contentLines(*records)) {
            ++lineNo;
            const auto values = split(line, '\t');
            // Fewer values than fields is allowed; the remaining fields stay empty.
            if (values.size() > fields->size())
                return makeError(ErrorCode::Invalid, recordsFile->filename().string() + ": запис " +
                                                         std::to_string(lineNo) + " має забагато значень");
            cursor->append();
            try {
                for (std::size_t i = 0; i < values.size(); ++i) {
                    const DbfFieldSpec& f = (*fields)[i];
                    // The length is checked in Windows-1251 bytes, the stored form: a Cyrillic
                    // letter takes two bytes in UTF-8 but one when stored.
                    if (f.kind == FieldKind::Character && utf8ToCp1251(values[i]).size() > static_cast<std::size_t>(f.length))
                        throw DbfError("значення поля " + f.name + " довше за " + std::to_string(f.length) + " знаків");
                    cursor->setText(static_cast<int>(i), values[i]);
                }
            } catch (const DbfError& e) {
                return makeError(ErrorCode::Invalid,
                                 recordsFile->filename().string() + ": запис " + std::to_string(lineNo) + ": " + e.what());
            }
            if (auto s = cursor->post(); !s)
                return s;
        }
        // The status of endBulk decides whether the build counts as done.
        return cursor->table().endBulk();
    }();
    if (!built) {
        (void)removeFileIfExists(temp);
        return built;
    }
    // The finished table takes the output's name only at this point.
    return replaceFile(temp, output);
}

}  // namespace zvit
