/*
 * Keeps the recently used folders in a text file, newest first. list reads and filters the file on
 * every call, and last takes its first entry. remember rewrites the whole file with the folder
 * moved to the front. userFile locates the file from the environment.
 */
#include "app/RecentFolders.h"

#include <algorithm>
#include <cstdlib>
#include <pwd.h>
#include <sstream>
#include <unistd.h>

namespace zvit {

RecentFolders::RecentFolders(fs::path file) : m_file(std::move(file)) {}

// Uses HOME, falling back to the password database's home folder when HOME is unset or empty.
fs::path RecentFolders::userFile()
{
    const char* config = std::getenv("XDG_CONFIG_HOME");
    const char* home = std::getenv("HOME");
    std::string homeText = home ? home : "";
    if (homeText.empty()) {
        if (const passwd* user = getpwuid(getuid()); user && user->pw_dir)
            homeText = user->pw_dir;
    }
    return userFile(config ? config : "", homeText);
}

// A relative XDG_CONFIG_HOME is ignored. Example: ("", "/h") gives
// /h/.config/zvit1df/recent-folders.
fs::path RecentFolders::userFile(const std::string& xdgConfigHome, const std::string& home)
{
    const fs::path base = !xdgConfigHome.empty() && fs::path(xdgConfigHome).is_absolute() ? fs::path(xdgConfigHome)
                                                                                           : fs::path(home) / ".config";
    return (base / "zvit1df" / "recent-folders").lexically_normal();
}

std::vector<fs::path> RecentFolders::list() const
{
    std::vector<fs::path> folders;
    auto text = readWholeFile(m_file);
    if (!text)
        return folders;
    std::istringstream lines(*text);
    // A trailing CR is stripped so CRLF files still read. Blank, relative and repeated lines are
    // skipped, and at most kLimit entries are kept.
    for (std::string line; std::getline(lines, line);) {
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        const fs::path folder(line);
        if (line.empty() || !folder.is_absolute())
            continue;
        if (std::find(folders.begin(), folders.end(), folder) == folders.end() && folders.size() < kLimit)
            folders.push_back(folder);
    }
    return folders;
}

std::optional<fs::path> RecentFolders::last() const
{
    const auto folders = list();
    if (folders.empty())
        return std::nullopt;
    return folders.front();
}

Status RecentFolders::remember(const fs::path& folder)
{
    // Normalised, with trailing slashes trimmed, so one folder written two ways makes one entry.
    // For example, "/a/b/" becomes "/a/b", while "/" stays as it is.
    const fs::path entry = fs::absolute(folder).lexically_normal();
    std::string normal = entry.string();
    while (normal.size() > 1 && normal.back() == '/')
        normal.pop_back();
    // A newline would split the entry across two lines of the file.
    if (normal.find('\n') != std::string::npos)
        return makeError(ErrorCode::Invalid, "Назва папки " + displayPath(folder) + " містить кінець рядка");
    std::vector<fs::path> folders = list();
    folders.erase(std::remove(folders.begin(), folders.end(), fs::path(normal)), folders.end());
    folders.insert(folders.begin(), fs::path(normal));
    if (folders.size() > kLimit)
        folders.resize(kLimit);
    std::string text;
    for (const auto& f : folders)
        text += f.string() + "\n";
    std::error_code ec;
    // The parent folder is created before the atomic write.
    fs::create_directories(m_file.parent_path(), ec);
    if (ec)
        return makeError(ErrorCode::Io,
                         "Не вдалося створити папку " + displayPath(m_file.parent_path()) + ": " + ec.message());
    return writeFileAtomically(m_file, text);
}

}  // namespace zvit
