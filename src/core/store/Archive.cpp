#include "store/Archive.h"

#include <cerrno>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>
#include <zip.h>

namespace zvit {

namespace {

struct Discard {
    void operator()(zip_t* archive) const { zip_discard(archive); }
};
using ZipHandle = std::unique_ptr<zip_t, Discard>;

// The zip directory keeps local DOS time; libzip hands it over as time_t made by mktime.
DateTime fromTimeT(time_t t)
{
    std::tm local{};
    localtime_r(&t, &local);
    return DateTime{Date{local.tm_year + 1900, local.tm_mon + 1, local.tm_mday}, local.tm_hour, local.tm_min,
                    local.tm_sec};
}

Error damaged(const fs::path& path)
{
    return makeError(ErrorCode::Damaged, "Файл " + displayPath(path) + " пошкоджено або він не є zip-архівом.");
}

bool isDamage(int zipCode)
{
    switch (zipCode) {
    case ZIP_ER_NOZIP:
    case ZIP_ER_INCONS:
    case ZIP_ER_EOF:
    case ZIP_ER_CRC:
    case ZIP_ER_ZLIB:
    case ZIP_ER_COMPRESSED_DATA:
    case ZIP_ER_MULTIDISK:
        return true;
    default:
        return false;
    }
}

Error openError(zip_error_t* error, const fs::path& path)
{
    const int code = zip_error_code_zip(error);
    if (code == ZIP_ER_NOENT)
        return makeError(ErrorCode::NotFound, "Архів " + displayPath(path) + " не знайдено.");
    if (isDamage(code))
        return damaged(path);
    return makeError(ErrorCode::Io,
                     "Не вдалося відкрити архів " + displayPath(path) + ": " + zip_error_strerror(error));
}

Error commitError(zip_error_t* error, const fs::path& path)
{
    if (zip_error_system_type(error) == ZIP_ET_SYS) {
        const int err = zip_error_code_system(error);
        if (err == ENOSPC || err == EDQUOT || err == EACCES || err == EPERM || err == EROFS)
            return ioError(err, "Не вдалося записати архів", path);
    }
    if (isDamage(zip_error_code_zip(error)))
        return damaged(path);
    return makeError(ErrorCode::Io,
                     "Не вдалося записати архів " + displayPath(path) + ": " + zip_error_strerror(error));
}

// libzip renames its finished temporary file into place without syncing it; sync now so
// that the new archive, not an empty file, is what survives a power cut.
void syncToDisk(const fs::path& path)
{
    for (const fs::path& p : {path, path.parent_path().empty() ? fs::path(".") : path.parent_path()}) {
        const int fd = ::open(p.c_str(), O_RDONLY);
        if (fd >= 0) {
            ::fsync(fd);
            ::close(fd);
        }
    }
}

Result<ZipHandle> openArchive(const fs::path& path, int flags)
{
    // libzip takes an empty file for an empty archive; it is no zip file and never ours.
    struct stat info {};
    if (::stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode) && info.st_size == 0)
        return damaged(path);

    zip_error_t error;
    zip_error_init(&error);
    zip_source_t* source = zip_source_file_create(path.c_str(), 0, -1, &error);
    if (!source) {
        Error e = openError(&error, path);
        zip_error_fini(&error);
        return e;
    }
    zip_t* archive = zip_open_from_source(source, flags, &error);
    if (!archive) {
        zip_source_free(source);
        Error e = openError(&error, path);
        zip_error_fini(&error);
        return e;
    }
    zip_error_fini(&error);
    return ZipHandle(archive);
}

} // namespace

Archive::Archive(fs::path path, const Clock& clock) : m_path(std::move(path)), m_clock(clock) {}

Result<std::vector<ArchiveEntry>> Archive::list() const
{
    auto opened = openArchive(m_path, ZIP_RDONLY | ZIP_CHECKCONS);
    if (!opened) {
        if (opened.error().code == ErrorCode::NotFound)
            return std::vector<ArchiveEntry>{};
        return opened.error();
    }
    zip_t* archive = opened->get();
    std::vector<ArchiveEntry> entries;
    const zip_int64_t count = zip_get_num_entries(archive, 0);
    entries.reserve(static_cast<std::size_t>(count));
    for (zip_int64_t i = 0; i < count; ++i) {
        zip_stat_t st;
        zip_stat_init(&st);
        if (zip_stat_index(archive, static_cast<zip_uint64_t>(i), 0, &st) != 0)
            return damaged(m_path);
        entries.push_back(ArchiveEntry{st.name, fromTimeT(st.mtime), st.size, st.comp_size, st.crc});
    }
    return entries;
}

Status Archive::extract(std::string_view entryName, const fs::path& to) const
{
    const std::string name(entryName);
    const auto missing = [&] {
        return makeError(ErrorCode::NotFound, "В архіві " + displayPath(m_path) + " немає запису " + name + ".");
    };
    auto opened = openArchive(m_path, ZIP_RDONLY | ZIP_CHECKCONS);
    if (!opened)
        return opened.error().code == ErrorCode::NotFound ? missing() : opened.error();
    zip_t* archive = opened->get();

    const zip_int64_t index = zip_name_locate(archive, name.c_str(), ZIP_FL_NOCASE);
    if (index < 0)
        return missing();
    zip_file_t* entry = zip_fopen_index(archive, static_cast<zip_uint64_t>(index), 0);
    if (!entry) {
        const int code = zip_error_code_zip(zip_get_error(archive));
        if (code == ZIP_ER_COMPNOTSUPP || code == ZIP_ER_ENCRNOTSUPP)
            return makeError(ErrorCode::Unsupported, "Запис " + name + " архіву " + displayPath(m_path) +
                                                         " стиснено або зашифровано непідтримуваним способом.");
        return damaged(m_path);
    }

    Status written = writeFileAtomically(to, [&](std::FILE* out) -> Status {
        char buffer[65536];
        for (;;) {
            // libzip checks the CRC-32 when the last byte has been read.
            const zip_int64_t n = zip_fread(entry, buffer, sizeof buffer);
            if (n < 0)
                return makeError(ErrorCode::Damaged,
                                 "Запис " + name + " архіву " + displayPath(m_path) + " пошкоджено.");
            if (n == 0)
                return {};
            if (std::fwrite(buffer, 1, static_cast<std::size_t>(n), out) != static_cast<std::size_t>(n))
                return ioError(errno, "Помилка запису файлу", to);
        }
    });
    zip_fclose(entry);
    // NotFound is kept for a missing entry; a target that cannot be created is another failure.
    if (!written && written.error().code == ErrorCode::NotFound)
        return makeError(ErrorCode::Io, "Не вдалося створити файл " + displayPath(to) + ".");
    return written;
}

Status Archive::edit(const Changes& changes)
{
    auto opened = openArchive(m_path, ZIP_CREATE | ZIP_CHECKCONS);
    if (!opened)
        return opened.error();
    ZipHandle archive = std::move(*opened);

    ArchiveEdit edit(archive.get(), m_path, m_clock);
    Status made = changes(edit);
    if (!made)
        return made; // the handle discards every staged change

    // zip_close writes a temporary file and renames it over the archive only on success.
    if (zip_close(archive.get()) != 0)
        return commitError(zip_get_error(archive.get()), m_path);
    archive.release();
    syncToDisk(m_path);
    return {};
}

Status Archive::add(const fs::path& file, std::string_view entryName, int level)
{
    return edit([&](ArchiveEdit& e) { return e.add(file, entryName, level); });
}

Status Archive::rename(std::string_view from, std::string_view to)
{
    return edit([&](ArchiveEdit& e) { return e.rename(from, to); });
}

Status Archive::remove(std::string_view entryName)
{
    return edit([&](ArchiveEdit& e) { return e.remove(entryName); });
}

} // namespace zvit
