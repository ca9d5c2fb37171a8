#pragma once

#include "common/FileOps.h"

#include <cstdio>
#include <ctime>
#include <zip.h>

namespace zvit {

// The archive file as the zip library's source for a commit: the old archive is read in
// place, a piece at a time, and the new one is written straight into a temporary file of
// this program's beside it (temporarySibling), flushed and renamed over the old one when
// the library commits. Neither archive is ever held in memory whole, so a commit costs
// the same memory whatever the archive's size. A commit that fails or is rolled back
// removes the temporary file and leaves the old archive as it was.
//
// The object must outlive the source it makes (the archive handle that owns it); a
// missing archive file is taken as an empty archive, to be created by the commit.
class ArchiveFileSource {
public:
    explicit ArchiveFileSource(fs::path path);
    ~ArchiveFileSource();
    ArchiveFileSource(const ArchiveFileSource&) = delete;
    ArchiveFileSource& operator=(const ArchiveFileSource&) = delete;

    // The source for zip_open_from_source; null with the reason in `error`.
    zip_source_t* create(zip_error_t* error);
    // Whether the library removed the archive (a commit that left no entry).
    bool removed() const { return m_removed; }

private:
    static zip_int64_t call(void* self, void* data, zip_uint64_t length, zip_source_cmd_t command);
    zip_int64_t handle(void* data, zip_uint64_t length, zip_source_cmd_t command);
    zip_int64_t fail(int zipCode, int systemCode);
    void closeOutput();

    fs::path m_path;
    fs::path m_temp;
    std::FILE* m_in = nullptr;
    std::FILE* m_out = nullptr;
    zip_uint64_t m_size = 0;
    bool m_exists = false;
    time_t m_mtime = 0;
    zip_uint64_t m_offset = 0;
    bool m_removed = false;
    zip_error_t m_error;
};

}  // namespace zvit
