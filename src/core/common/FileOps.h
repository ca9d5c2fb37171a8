#pragma once

#include "common/Result.h"

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <exception>
#include <system_error>
#include <sys/types.h>
#include <vector>

namespace zvit {

namespace fs = std::filesystem;

// Human-readable path for messages: a temporary file of the program is named as the file it
// stands for, never by its temporary name.
std::string displayPath(const fs::path& path);
// The same, the file's name alone.
std::string displayName(const fs::path& path);

Result<std::string> readWholeFile(const fs::path& path);

// Copies a file over any file of the same name. A full disk gives ErrorCode::DiskFull;
// the target is written under a temporary name first, so a failed copy leaves an
// existing target as it was.
Status copyFileReplacing(const fs::path& from, const fs::path& to);

// Writes a file whole or not at all: the writer fills a temporary file beside the
// target, which is flushed to disk and renamed over the target only when the writer
// succeeded. On any failure the temporary file is removed and the target is untouched.
using FileWriter = std::function<Status(std::FILE* out)>;
Status writeFileAtomically(const fs::path& target, const FileWriter& writer);
Status writeFileAtomically(const fs::path& target, std::string_view bytes);

// A unique temporary name in the folder of the target, for writers that need a path:
// ".<target's name>.<process id>-<n>.zvit-tmp". A target that is itself such a name gives a
// name made from the file it stands for, so temporary names never nest.
fs::path temporarySibling(const fs::path& target);

// A file name the program gives its temporary files, or gave them before: the name of the
// file it stood for (empty for the column sort's SortTmp.dbf) and, when the name says, the
// process that made it.
struct TemporaryName {
    std::string standsFor;
    std::optional<pid_t> process;
};
std::optional<TemporaryName> recogniseTemporaryName(std::string_view fileName);

// Removes the program's temporary files in a folder (not below it) that no running process
// can still be writing: those of a process that has ended, and those that name none. The
// caller makes sure that no other copy of the program works in the folder meanwhile (the
// folder's lock, taken without waiting). Gives what was removed.
std::vector<fs::path> removeStaleTemporaries(const fs::path& folder);

// Puts what the system holds of a written file onto the disk (before it replaces another).
Status syncFile(const fs::path& path);

// Renames with the guarantee of rename(2): the target is replaced in one step.
Status replaceFile(const fs::path& from, const fs::path& to);

Status removeFileIfExists(const fs::path& path);

// Maps errno of a failed write to an error naming the file; a file that may not be
// written gives ErrorCode::ReadOnly.
Error ioError(int err, const std::string& what, const fs::path& path);
// Maps errno of a failed read (or an open for reading) to an error naming the file.
Error readError(int err, const std::string& what, const fs::path& path);
// What an errno means, in Ukrainian, for the end of a message; the one table of them.
std::string systemErrorText(int err);
// The same for an error code of the standard library (std::filesystem, std::system_error).
std::string systemErrorText(const std::error_code& error);
// What an exception says, in Ukrainian when it carries a system error (a std::filesystem
// failure names its file as displayPath would).
std::string systemErrorText(const std::exception& failure);

}  // namespace zvit
