#pragma once

#include "common/FileOps.h"
#include "common/Result.h"

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

namespace zvit {

// The program folders the user worked on in the window, the most recent first: the
// user's own setting, kept apart from any program folder in the text file
// $XDG_CONFIG_HOME/zvit1df/recent-folders (~/.config/zvit1df/recent-folders), one
// absolute path a line in UTF-8. The window writes it; the window's start and the
// command line read it. Read at every use, rewritten whole at every change.
class RecentFolders {
public:
    explicit RecentFolders(fs::path file);

    // The file in the user's configuration folder.
    static fs::path userFile();
    static fs::path userFile(const std::string& xdgConfigHome, const std::string& home);

    const fs::path& file() const { return m_file; }

    // The folders, most recent first; none when the file is missing or unreadable.
    std::vector<fs::path> list() const;
    // The folder the window last worked on.
    std::optional<fs::path> last() const;
    // Puts the folder first, once, and keeps at most kLimit folders.
    Status remember(const fs::path& folder);

    static constexpr std::size_t kLimit = 10;

private:
    fs::path m_file;
};

}  // namespace zvit
