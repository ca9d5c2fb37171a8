#pragma once

#include "support/FileBytes.h"

#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <sys/stat.h>

namespace zvit::test {

// Every file below a folder with its bytes, by its path relative to the folder: two
// states compare equal only when no file was added, removed or changed. `except` names
// files (relative paths) left out.
inline std::map<std::string, std::string> folderBytes(const std::filesystem::path& folder,
                                                      const std::set<std::string>& except = {})
{
    std::map<std::string, std::string> files;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(folder)) {
        const std::string name = std::filesystem::relative(entry.path(), folder).string();
        if (entry.is_regular_file() && !except.count(name))
            files[name] = readFile(entry.path());
    }
    return files;
}

// Every file and folder below a folder with its time of last change, in nanoseconds.
inline std::map<std::string, long long> folderTimes(const std::filesystem::path& folder)
{
    std::map<std::string, long long> times;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(folder)) {
        struct stat st {};
        if (::lstat(entry.path().c_str(), &st) == 0) {
            times[std::filesystem::relative(entry.path(), folder).string()] =
                static_cast<long long>(st.st_mtim.tv_sec) * 1000000000LL + st.st_mtim.tv_nsec;
        }
    }
    return times;
}

}  // namespace zvit::test
