#pragma once

#include "common/Clock.h"
#include "common/FileOps.h"
#include "common/Result.h"
#include "store/ArchiveEdit.h"
#include "store/ArchiveEntry.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace zvit {

class DbfTable;

// The document archive 1DFData: a standard zip file with deflated entries and no folders.
// Each call opens the file, works and closes it; nothing is held between calls.
//
// Every change is written to a temporary file beside the archive and renamed over it, so
// a failure of any kind leaves the previous archive byte for byte. Changes hold the data
// folder's lock (FolderLock) exclusively, readings hold it shared. A read-only archive
// file (no write bits) is never replaced: ErrorCode::ReadOnly. A file that is not a
// readable zip archive gives ErrorCode::Damaged naming it; a missing entry gives
// ErrorCode::NotFound. The archive file is created by the first commit that leaves an
// entry in it, and removed by one that leaves none.
class Archive {
public:
    Archive(fs::path path, const Clock& clock);

    const fs::path& path() const { return m_path; }

    // Entries in the archive's own order; a missing archive has none.
    Result<std::vector<ArchiveEntry>> list() const;

    // Writes the entry's contents to the target whole or not at all, replacing a file there.
    // When asked, what the archive's directory says of the entry goes to `entry`.
    Status extract(std::string_view entryName, const fs::path& to, ArchiveEntry* entry = nullptr) const;

    // Reads a table entry (a rows file) straight into a table in memory, without a file of
    // its own on the way: for reading only, since its writes stay in memory. The table is
    // named as the entry. A damaged entry or table gives ErrorCode::Damaged.
    Result<std::unique_ptr<DbfTable>> readTable(std::string_view entryName, const Clock& clock,
                                                ArchiveEntry* entry = nullptr) const;

    // Several changes committed together: all of them, or, when the function returns an
    // error or the commit fails, none. The function's error is returned as it is.
    using Changes = std::function<Status(ArchiveEdit&)>;
    Status edit(const Changes& changes);

    // The archive file's bytes as they are now, none when there is no archive: what
    // restore() puts back when an operation that committed must be undone as a whole.
    Result<std::optional<std::string>> snapshot() const;
    Status restore(const std::optional<std::string>& bytes);

    // One change in a commit of its own; see ArchiveEdit.
    Status add(const fs::path& file, std::string_view entryName, int level);
    Status rename(std::string_view from, std::string_view to);
    Status remove(std::string_view entryName);

private:
    fs::path m_path;
    const Clock& m_clock;
};

} // namespace zvit
