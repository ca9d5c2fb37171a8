#pragma once

#include "common/Result.h"

#include <filesystem>
#include <functional>
#include <string>
#include <string_view>

namespace zvit {

namespace fs = std::filesystem;

// Human-readable path for messages.
std::string displayPath(const fs::path& path);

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

// A unique temporary name in the folder of the target, for writers that need a path.
fs::path temporarySibling(const fs::path& target);

// Puts what the system holds of a written file onto the disk (before it replaces another).
Status syncFile(const fs::path& path);

// Renames with the guarantee of rename(2): the target is replaced in one step.
Status replaceFile(const fs::path& from, const fs::path& to);

Status removeFileIfExists(const fs::path& path);

// Maps errno of a failed write to an error naming the file.
Error ioError(int err, const std::string& what, const fs::path& path);

}  // namespace zvit
