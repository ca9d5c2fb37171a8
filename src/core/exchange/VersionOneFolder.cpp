/*
 * Finds the folder that holds a set of dBase tables and the path of each table, matching names
 * without regard to ASCII letter case. locate looks first in a DB subfolder of the chosen folder,
 * then in the chosen folder itself, and fails by naming the first table it cannot find.
 */
#include "exchange/VersionOneFolder.h"

#include <algorithm>
#include <cctype>
#include <optional>
#include <system_error>

namespace zvit {

namespace {

// std::equal with both ranges also compares lengths, so a mere prefix does not match.
bool sameNameIgnoringCase(const std::string& a, const std::string& b)
{
    return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
        return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
    });
}

bool isKind(const fs::path& path, bool wantFolder)
{
    std::error_code ec;
    // The error_code overloads make an unreadable path count as not being of the kind instead of
    // throwing.
    return wantFolder ? fs::is_directory(path, ec) : fs::is_regular_file(path, ec);
}

Error missing(const char* name)
{
    return makeError(ErrorCode::NotFound, std::string("Не знайдено файл ") + name);
}

// The entry of a folder whose name equals `name` without regard to ASCII letter case; the
// exact name is preferred.
std::optional<fs::path> findInFolder(const fs::path& folder, const std::string& name, bool wantFolder)
{
    // The exact name is tried first, so the folder is only listed when that misses.
    if (isKind(folder / name, wantFolder))
        return folder / name;
    std::error_code ec;
    fs::directory_iterator it(folder, ec);
    // A folder that cannot be listed counts as not holding the entry.
    if (ec)
        return std::nullopt;
    for (const auto& entry : it) {
        const fs::path path = entry.path();
        if (sameNameIgnoringCase(path.filename().string(), name) && isKind(path, wantFolder))
            return path;
    }
    return std::nullopt;
}

}  // namespace

Result<VersionOneFolder> VersionOneFolder::locate(const fs::path& chosen)
{
    VersionOneFolder found;
    std::optional<fs::path> rows;
    // The DB subfolder is used only if it holds the rows table; otherwise the chosen folder itself
    // is searched.
    if (const auto sub = findInFolder(chosen, "DB", true)) {
        rows = findInFolder(*sub, kRowsTable, false);
        if (rows)
            found.m_folder = *sub;
    }
    if (!rows) {
        rows = findInFolder(chosen, kRowsTable, false);
        found.m_folder = chosen;
    }
    if (!rows)
        return missing(kRowsTable);
    found.m_files[0] = *rows;
    // The other tables must sit in the same folder where the rows table was found.
    for (std::size_t i = 1; i < kTables.size(); ++i) {
        const auto file = findInFolder(found.m_folder, kTables[i], false);
        if (!file)
            return missing(kTables[i]);
        found.m_files[i] = *file;
    }
    return found;
}

}  // namespace zvit
