#pragma once

#include "common/Clock.h"
#include "common/FileOps.h"
#include "common/Result.h"
#include "store/ArchiveEntry.h"

#include <cstdint>
#include <list>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

struct zip;
struct zip_source;

namespace zvit {

// The changes of one archive commit, handed out by Archive::edit. Nothing reaches the
// disk until the commit; a failed change or a failed commit leaves the archive file as
// it was. Entry names are compared without regard to ASCII letter case. Failures come
// back as values: ErrorCode::NotFound for an entry or a file that is not there.
class ArchiveEdit {
public:
    ArchiveEdit(zip* archive, const fs::path& archivePath, const Clock& clock);
    ArchiveEdit(const ArchiveEdit&) = delete;
    ArchiveEdit& operator=(const ArchiveEdit&) = delete;

    // The entry names with the changes made so far, in the archive's order.
    std::vector<std::string> names() const;
    bool contains(std::string_view entryName) const;
    // What the directory says of an entry as this commit has it so far; none when it is not there.
    std::optional<ArchiveEntry> entry(std::string_view entryName) const;

    // Adds a file as the last entry, deflated at level 1..9 and dated with the file's
    // modification time; an entry of that name goes. The file is read when the commit is
    // written, so it must still be there then.
    Status add(const fs::path& file, std::string_view entryName, int level);
    // The same for a file the program has just made in place of contents in memory (so
    // that they need no memory until the commit): the entry is dated now, as addContents
    // dates its entry.
    Status addMade(const fs::path& file, std::string_view entryName, int level);
    // Adds contents made in memory as the last entry, deflated at level 1..9 and dated now;
    // an entry of that name goes. The bytes are kept here, without a copy, until the
    // commit has been written.
    Status addContents(std::string contents, std::string_view entryName, int level);
    // What a rename does to the entry's date.
    enum class EntryDate { Now, Kept };
    // Renames an entry, dating it now unless told to keep its date; a different entry of
    // the new name is refused.
    Status rename(std::string_view from, std::string_view to, EntryDate date = EntryDate::Now);
    Status remove(std::string_view entryName);

    // Reads the entry through, which checks its CRC-32: ErrorCode::Damaged naming it when
    // its contents are not what the archive says they are.
    Status verify(std::string_view entryName) const;

    // Whether anything was changed: a commit without changes writes nothing.
    bool changed() const { return m_changed; }

private:
    std::optional<std::uint64_t> locate(std::string_view entryName) const;
    // Puts a source in as the entry, replacing one of that name; the source is the edit's.
    Result<std::uint64_t> place(zip_source* source, std::string_view entryName, int level);
    Error zipError(const std::string& what) const;
    Error missingEntry(std::string_view entryName) const;

    zip* m_zip;
    const fs::path& m_path;
    const Clock& m_clock;
    bool m_changed = false;
    // The contents added from memory; the library reads them while the commit is written.
    // A list, so that the bytes never move while the library holds their address.
    std::list<std::string> m_contents;
};

} // namespace zvit
