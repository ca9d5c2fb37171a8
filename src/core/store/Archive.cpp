#include "store/Archive.h"

#include "common/KillPoints.h"
#include "store/ArchiveFileSource.h"
#include "store/DbfTable.h"
#include "store/FolderLock.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <memory>
#include <optional>
#include <sys/stat.h>
#include <utility>
#include <unistd.h>
#include <zip.h>

namespace zvit {

namespace {

struct Discard {
    void operator()(zip_t* archive) const { zip_discard(archive); }
};
using ZipHandle = std::unique_ptr<zip_t, Discard>;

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

// What went wrong inside the zip library, in words the user reads.
std::string zipErrorText(zip_error_t* error)
{
    if (zip_error_system_type(error) == ZIP_ET_SYS && zip_error_code_system(error) != 0)
        return systemErrorText(zip_error_code_system(error));
    switch (zip_error_code_zip(error)) {
    case ZIP_ER_MEMORY: return "недостатньо пам'яті";
    case ZIP_ER_COMPNOTSUPP:
    case ZIP_ER_ENCRNOTSUPP: return "стиснення або шифрування, якого програма не підтримує";
    case ZIP_ER_RDONLY: return "архів доступний лише для читання";
    case ZIP_ER_OPNOTSUPP: return "дію не підтримано";
    default: return "помилка бібліотеки zip (код " + std::to_string(zip_error_code_zip(error)) + ")";
    }
}

Error openError(zip_error_t* error, const fs::path& path)
{
    const int code = zip_error_code_zip(error);
    if (code == ZIP_ER_NOENT)
        return makeError(ErrorCode::NotFound, "Архів " + displayPath(path) + " не знайдено.");
    if (isDamage(code))
        return damaged(path);
    return makeError(ErrorCode::Io, "Не вдалося відкрити архів " + displayPath(path) + ": " + zipErrorText(error) + ".");
}

// openError for a report libzip filled in, which is released.
Error releasedOpenError(zip_error_t& error, const fs::path& path)
{
    Error e = openError(&error, path);
    zip_error_fini(&error);
    return e;
}

// The archive read through a source. When it cannot be opened the source is let go with
// whatever it owns, and the error names the path.
Result<zip_t*> openFromSource(zip_source_t* source, int flags, const fs::path& path)
{
    zip_error_t error;
    zip_error_init(&error);
    zip_t* archive = zip_open_from_source(source, flags, &error);
    if (!archive) {
        zip_source_free(source);
        return releasedOpenError(error, path);
    }
    zip_error_fini(&error);
    return archive;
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
    return makeError(ErrorCode::Io, "Не вдалося записати архів " + displayPath(path) + ": " + zipErrorText(error) + ".");
}

// The archive's place holds something other than a file: a folder, a device.
std::optional<Error> notAFile(const fs::path& path)
{
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0 || S_ISREG(info.st_mode))
        return std::nullopt;
    if (S_ISDIR(info.st_mode))
        return makeError(ErrorCode::Damaged, "Архів " + displayPath(path) + " є папкою, а не файлом.");
    return makeError(ErrorCode::Damaged, "Архів " + displayPath(path) + " не є звичайним файлом.");
}

// The commit is done: the place where a test may end the process just after it.
Status replaced(Status done)
{
    if (done)
        killPoint("archive replaced");
    return done;
}

// The new archive replaced the old one by a rename: the folder's entry goes to the disk too.
void syncFolder(const fs::path& path)
{
    const fs::path folder = path.parent_path().empty() ? fs::path(".") : path.parent_path();
    const int fd = ::open(folder.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
}

Result<ZipHandle> openArchive(const fs::path& path, int flags)
{
    if (auto wrong = notAFile(path))
        return *wrong;
    // libzip takes an empty file for an empty archive; it is no zip file and never ours.
    struct stat info {};
    if (::stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode) && info.st_size == 0)
        return damaged(path);

    zip_error_t error;
    zip_error_init(&error);
    zip_source_t* source = zip_source_file_create(path.c_str(), 0, -1, &error);
    if (!source)
        return releasedOpenError(error, path);
    zip_error_fini(&error);
    auto archive = openFromSource(source, flags, path);
    if (!archive)
        return archive.error();
    return ZipHandle(*archive);
}

} // namespace

Archive::Archive(fs::path path, const Clock& clock) : m_path(std::move(path)), m_clock(clock) {}

Result<std::vector<ArchiveEntry>> Archive::list() const
{
    auto lock = FolderLock::shared(m_path.parent_path());
    if (!lock)
        return lock.error();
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
        entries.push_back(ArchiveEntry{st.name, archiveTime(st.mtime), st.size, st.comp_size, st.crc});
    }
    return entries;
}

namespace {

struct CloseEntry {
    void operator()(zip_file_t* entry) const { zip_fclose(entry); }
};

// One entry opened for reading, with the archive it belongs to.
struct OpenedEntry {
    ZipHandle archive;
    std::unique_ptr<zip_file_t, CloseEntry> file;
    ArchiveEntry entry;
};

Result<OpenedEntry> openEntry(const fs::path& path, const std::string& name)
{
    const auto missing = [&] {
        return makeError(ErrorCode::NotFound, "В архіві " + displayPath(path) + " немає запису " + name + ".");
    };
    auto opened = openArchive(path, ZIP_RDONLY | ZIP_CHECKCONS);
    if (!opened)
        return opened.error().code == ErrorCode::NotFound ? missing() : opened.error();
    OpenedEntry result;
    result.archive = std::move(*opened);
    zip_t* archive = result.archive.get();
    const zip_int64_t index = zip_name_locate(archive, name.c_str(), ZIP_FL_NOCASE);
    if (index < 0)
        return missing();
    zip_stat_t st;
    zip_stat_init(&st);
    if (zip_stat_index(archive, static_cast<zip_uint64_t>(index), 0, &st) != 0)
        return damaged(path);
    result.entry = ArchiveEntry{st.name, archiveTime(st.mtime), st.size, st.comp_size, st.crc};
    result.file.reset(zip_fopen_index(archive, static_cast<zip_uint64_t>(index), 0));
    if (!result.file) {
        const int code = zip_error_code_zip(zip_get_error(archive));
        if (code == ZIP_ER_COMPNOTSUPP || code == ZIP_ER_ENCRNOTSUPP)
            return makeError(ErrorCode::Unsupported, "Запис " + name + " архіву " + displayPath(path) +
                                                         " стиснено або зашифровано непідтримуваним способом.");
        return damaged(path);
    }
    return result;
}

// The entry's next bytes; libzip checks the CRC-32 when the last byte has been read.
Result<std::size_t> readEntry(OpenedEntry& opened, const fs::path& path, char* into, std::size_t size)
{
    const zip_int64_t n = zip_fread(opened.file.get(), into, size);
    if (n < 0)
        return makeError(ErrorCode::Damaged,
                         "Запис " + opened.entry.name + " архіву " + displayPath(path) + " пошкоджено.");
    return static_cast<std::size_t>(n);
}

}  // namespace

Status Archive::extract(std::string_view entryName, const fs::path& to, ArchiveEntry* found) const
{
    auto lock = FolderLock::shared(m_path.parent_path());
    if (!lock)
        return lock.error();
    auto opened = openEntry(m_path, std::string(entryName));
    if (!opened)
        return opened.error();
    if (found)
        *found = opened->entry;
    Status written = writeFileAtomically(to, [&](std::FILE* out) -> Status {
        char buffer[65536];
        for (;;) {
            const auto n = readEntry(*opened, m_path, buffer, sizeof buffer);
            if (!n)
                return n.error();
            if (*n == 0)
                return {};
            if (std::fwrite(buffer, 1, *n, out) != *n)
                return ioError(errno, "Помилка запису файлу", to);
        }
    });
    // NotFound is kept for a missing entry; a target that cannot be created is another failure.
    if (!written && written.error().code == ErrorCode::NotFound)
        return makeError(ErrorCode::Io, "Не вдалося створити файл " + displayPath(to) + ".");
    return written;
}

Result<std::unique_ptr<DbfTable>> Archive::readTable(std::string_view entryName, const Clock& clock,
                                                     ArchiveEntry* found) const
{
    auto lock = FolderLock::shared(m_path.parent_path());
    if (!lock)
        return lock.error();
    auto opened = openEntry(m_path, std::string(entryName));
    if (!opened)
        return opened.error();
    if (found)
        *found = opened->entry;
    // Deflate packs at most about a thousand to one: a directory that claims more is damaged,
    // and the record block is never made to the size such a claim asks for.
    if (opened->entry.size > opened->entry.compressedSize * 1100 + 4096)
        return damaged(m_path);
    const DbfTable::ByteSource source = [&](char* into, std::size_t size) {
        return readEntry(*opened, m_path, into, size);
    };
    return DbfTable::inMemory(source, opened->entry.size, opened->entry.name, clock);
}

Status Archive::edit(const Changes& changes)
{
    auto lock = FolderLock::exclusive(m_path.parent_path());
    if (!lock)
        return lock.error();
    if (auto wrong = notAFile(m_path))
        return *wrong;
    struct stat info {};
    const bool exists = ::stat(m_path.c_str(), &info) == 0;
    // The write bits, not access(2): the archive's read-only mark holds even for an administrator.
    if (exists && (info.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0)
        return makeError(ErrorCode::ReadOnly,
                         "Архів " + displayPath(m_path) + " доступний лише для читання; зміни не збережено.");
    if (exists && info.st_size == 0)
        return damaged(m_path);

    // The old archive is read in place and the new one written straight into a temporary
    // file of this program's, flushed and renamed over the old one at the commit, so a crash
    // at any moment leaves the old archive or the new one and a leftover the program knows
    // as its own; neither is ever held in memory whole.
    ArchiveFileSource file(m_path);
    zip_error_t error;
    zip_error_init(&error);
    zip_source_t* source = file.create(&error);
    if (!source)
        return releasedOpenError(error, m_path);
    zip_error_fini(&error);
    auto opened = openFromSource(source, exists ? ZIP_CHECKCONS : ZIP_CREATE, m_path);
    if (!opened)
        return opened.error();
    ZipHandle archive(*opened);

    ArchiveEdit edit(archive.get(), m_path, m_clock);
    Status made = changes(edit);
    if (!made)
        return made;  // the handle discards every staged change
    if (!edit.changed())
        return {};
    // A commit that leaves no entry leaves no archive.
    if (edit.names().empty())
        return replaced(removeFileIfExists(m_path));

    if (zip_close(archive.get()) != 0)
        return commitError(zip_get_error(archive.get()), m_path);
    archive.release();
    if (file.removed())
        return replaced(removeFileIfExists(m_path));
    if (exists)
        ::chmod(m_path.c_str(), info.st_mode & 07777);
    syncFolder(m_path);
    return replaced({});
}

Result<std::optional<std::string>> Archive::snapshot() const
{
    auto lock = FolderLock::shared(m_path.parent_path());
    if (!lock)
        return lock.error();
    struct stat info {};
    if (::stat(m_path.c_str(), &info) != 0 && errno == ENOENT)
        return std::optional<std::string>();
    auto bytes = readWholeFile(m_path);
    if (!bytes)
        return bytes.error();
    return std::optional<std::string>(std::move(*bytes));
}

Status Archive::restore(const std::optional<std::string>& bytes)
{
    auto lock = FolderLock::exclusive(m_path.parent_path());
    if (!lock)
        return lock.error();
    if (!bytes)
        return removeFileIfExists(m_path);
    struct stat info {};
    const bool exists = ::stat(m_path.c_str(), &info) == 0;
    if (auto s = writeFileAtomically(m_path, *bytes); !s)
        return s;
    if (exists)
        ::chmod(m_path.c_str(), info.st_mode & 07777);
    syncFolder(m_path);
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
