/*
 * Serves as libzip's data source over the archive path, so the library reads the existing archive
 * straight from the file and writes the new one into a temporary sibling. create stats the file
 * once, recording whether it exists, its size and time, and wraps this object in a function
 * source; libzip then sends its commands to handle through the static call trampoline. Reading
 * uses m_in and the position m_offset. A commit runs BEGIN_WRITE, then WRITE, SEEK_WRITE and
 * TELL_WRITE on m_out, and ends with COMMIT_WRITE (flush, fsync, rename over the archive) or
 * ROLLBACK_WRITE (temporary file removed). Any failing command records its reason in m_error,
 * which libzip then fetches through ZIP_SOURCE_ERROR.
 */
#include "store/ArchiveFileSource.h"

#include "common/KillPoints.h"

#include <algorithm>
#include <cerrno>
#include <sys/stat.h>
#include <unistd.h>

namespace zvit {

ArchiveFileSource::ArchiveFileSource(fs::path path) : m_path(std::move(path))
{
    // m_error must be initialised before any command can call fail.
    zip_error_init(&m_error);
}

ArchiveFileSource::~ArchiveFileSource()
{
    if (m_in)
        std::fclose(m_in);
    // A temporary file still open here was never committed, so it is removed; after a commit m_out
    // is already null and the renamed file stays.
    closeOutput();
    zip_error_fini(&m_error);
}

zip_source_t* ArchiveFileSource::create(zip_error_t* error)
{
    struct stat info {};
    // Size and time are taken once, here; reads never go past this size, even if the file changes
    // later.
    if (::stat(m_path.c_str(), &info) == 0) {
        m_exists = true;
        m_size = static_cast<zip_uint64_t>(info.st_size);
        m_mtime = info.st_mtime;
    } else if (errno != ENOENT) {
        zip_error_set(error, ZIP_ER_OPEN, errno);
        return nullptr;
    }
    // The object itself is the callback's user data, which is why it must outlive the source.
    return zip_source_function_create(&ArchiveFileSource::call, this, error);
}

zip_int64_t ArchiveFileSource::call(void* self, void* data, zip_uint64_t length, zip_source_cmd_t command)
{
    return static_cast<ArchiveFileSource*>(self)->handle(data, length, command);
}

zip_int64_t ArchiveFileSource::fail(int zipCode, int systemCode)
{
    zip_error_set(&m_error, zipCode, systemCode);
    // A result of -1 tells libzip the command failed; it then asks for the reason through
    // ZIP_SOURCE_ERROR.
    return -1;
}

// The written file is dropped: the old archive stays as it was.
void ArchiveFileSource::closeOutput()
{
    if (!m_out)
        return;
    std::fclose(m_out);
    m_out = nullptr;
    ::unlink(m_temp.c_str());
}

zip_int64_t ArchiveFileSource::handle(void* data, zip_uint64_t length, zip_source_cmd_t command)
{
    switch (command) {
    case ZIP_SOURCE_SUPPORTS:
        // Listing the write commands is what lets libzip commit through this source; the list ends
        // with -1.
        return zip_source_make_command_bitmap(ZIP_SOURCE_OPEN, ZIP_SOURCE_READ, ZIP_SOURCE_CLOSE, ZIP_SOURCE_STAT,
                                              ZIP_SOURCE_ERROR, ZIP_SOURCE_FREE, ZIP_SOURCE_SEEK, ZIP_SOURCE_TELL,
                                              ZIP_SOURCE_SUPPORTS, ZIP_SOURCE_BEGIN_WRITE, ZIP_SOURCE_WRITE,
                                              ZIP_SOURCE_COMMIT_WRITE, ZIP_SOURCE_ROLLBACK_WRITE,
                                              ZIP_SOURCE_SEEK_WRITE, ZIP_SOURCE_TELL_WRITE, ZIP_SOURCE_REMOVE, -1);
    case ZIP_SOURCE_STAT: {
        // How the library learns that there is no archive yet, to be made by the commit.
        if (!m_exists)
            return fail(ZIP_ER_READ, ENOENT);
        auto* st = ZIP_SOURCE_GET_ARGS(zip_stat_t, data, length, &m_error);
        if (!st)
            return -1;
        zip_stat_init(st);
        st->size = m_size;
        // The source hands out the archive's raw bytes, so it reports them as stored, with equal
        // plain and compressed size.
        st->comp_size = m_size;
        st->comp_method = ZIP_CM_STORE;
        st->encryption_method = ZIP_EM_NONE;
        st->mtime = m_mtime;
        st->valid |= ZIP_STAT_SIZE | ZIP_STAT_COMP_SIZE | ZIP_STAT_COMP_METHOD | ZIP_STAT_ENCRYPTION_METHOD |
                     ZIP_STAT_MTIME;
        // libzip expects the number of bytes filled in.
        return sizeof(zip_stat_t);
    }
    case ZIP_SOURCE_ERROR:
        return zip_error_to_data(&m_error, data, length);
    case ZIP_SOURCE_FREE:
        // The object is owned by its creator, not by the source, so nothing is freed here.
        return 0;

    // Reading the old archive in place.
    case ZIP_SOURCE_OPEN:
        if (!m_exists)
            return fail(ZIP_ER_OPEN, ENOENT);
        // The input file stays open across repeated OPEN and CLOSE and is closed only by the
        // destructor.
        if (!m_in) {
            m_in = std::fopen(m_path.c_str(), "rb");
            if (!m_in)
                return fail(ZIP_ER_OPEN, errno);
        }
        m_offset = 0;
        return 0;
    case ZIP_SOURCE_READ: {
        // Reads stop at the recorded size: with m_size 1000, offset 900 and 4096 asked, 100 bytes
        // are read; an offset at or past the end gives 0, the end of data.
        if (length > m_size - std::min(m_offset, m_size))
            length = m_size - std::min(m_offset, m_size);
        if (length == 0)
            return 0;
        // SEEK moves only m_offset, so each read positions the stream itself.
        if (::fseeko(m_in, static_cast<off_t>(m_offset), SEEK_SET) != 0)
            return fail(ZIP_ER_SEEK, errno);
        const std::size_t n = std::fread(data, 1, static_cast<std::size_t>(length), m_in);
        if (n == 0 && std::ferror(m_in))
            return fail(ZIP_ER_READ, errno);
        m_offset += n;
        return static_cast<zip_int64_t>(n);
    }
    case ZIP_SOURCE_CLOSE:
        return 0;
    case ZIP_SOURCE_SEEK: {
        // The library helper resolves whence against the current offset and the size, and fails on
        // a position outside 0..size.
        const zip_int64_t to = zip_source_seek_compute_offset(m_offset, m_size, data, length, &m_error);
        if (to < 0)
            return -1;
        m_offset = static_cast<zip_uint64_t>(to);
        return 0;
    }
    case ZIP_SOURCE_TELL:
        return static_cast<zip_int64_t>(m_offset);

    // Writing the new archive under this program's temporary name.
    case ZIP_SOURCE_BEGIN_WRITE:
        // Any temporary file left from an earlier write that did not finish is removed before a
        // new one is started.
        closeOutput();
        m_temp = temporarySibling(m_path);
        m_out = std::fopen(m_temp.c_str(), "wb");
        if (!m_out)
            return fail(ZIP_ER_TMPOPEN, errno);
        return 0;
    case ZIP_SOURCE_WRITE:
        // A short write counts as failure; libzip expects the whole length to be written.
        if (length > 0 && std::fwrite(data, 1, static_cast<std::size_t>(length), m_out) != length)
            return fail(ZIP_ER_WRITE, errno);
        return static_cast<zip_int64_t>(length);
    case ZIP_SOURCE_SEEK_WRITE: {
        auto* args = ZIP_SOURCE_GET_ARGS(zip_source_args_seek_t, data, length, &m_error);
        if (!args)
            return -1;
        if (::fseeko(m_out, static_cast<off_t>(args->offset), args->whence) != 0)
            return fail(ZIP_ER_SEEK, errno);
        return 0;
    }
    case ZIP_SOURCE_TELL_WRITE: {
        const off_t at = ::ftello(m_out);
        if (at < 0)
            return fail(ZIP_ER_TELL, errno);
        return static_cast<zip_int64_t>(at);
    }
    case ZIP_SOURCE_COMMIT_WRITE: {
        // On the disk before it replaces the old archive.
        int err = 0;
        // The first errno is kept: fclose runs even after a failed flush or fsync, but its own
        // error is used only when nothing failed before it.
        if (std::fflush(m_out) != 0 || ::fsync(::fileno(m_out)) != 0)
            err = errno;
        const int closed = std::fclose(m_out);
        m_out = nullptr;
        if (err == 0 && closed != 0)
            err = errno;
        if (err == 0)
            killPoint("archive written");
        // The rename happens only when the new file is fully on the disk; if it fails, the
        // temporary file goes and the old archive is untouched.
        if (err == 0 && std::rename(m_temp.c_str(), m_path.c_str()) != 0) {
            const int renameErr = errno;
            ::unlink(m_temp.c_str());
            return fail(ZIP_ER_RENAME, renameErr);
        }
        if (err != 0) {
            ::unlink(m_temp.c_str());
            return fail(ZIP_ER_WRITE, err);
        }
        return 0;
    }
    case ZIP_SOURCE_ROLLBACK_WRITE:
        closeOutput();
        return 0;
    case ZIP_SOURCE_REMOVE:
        // A file that is already gone is fine: either way there is no archive left.
        if (::unlink(m_path.c_str()) != 0 && errno != ENOENT)
            return fail(ZIP_ER_REMOVE, errno);
        // Tells the caller that the commit left no archive file.
        m_removed = true;
        return 0;
    default:
        return fail(ZIP_ER_OPNOTSUPP, 0);
    }
}

}  // namespace zvit
