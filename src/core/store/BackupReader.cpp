/*
 * Opens a backup zip and checks it whole, optionally writing its files out. openBackup and
 * manifestOf are shared by readManifest, which stops at the parsed manifest, and by check. check
 * then compares the archive's entries with the manifest and reads every listed file through
 * readEntry. It verifies each file's CRC-32, opens the tables and the document archive inside, and
 * extracts each file once it has passed. A missing file gives NotFound, a file that is not a
 * backup gives Unsupported, and what is found wrong inside gives Damaged.
 */
#include "store/BackupReader.h"

#include "store/BackupContent.h"
#include "store/DbfTable.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <memory>
#include <set>
#include <unistd.h>
#include <zip.h>
#include <zlib.h>

namespace zvit {

namespace {

struct Discard {
    void operator()(zip_t* archive) const { zip_discard(archive); }
};
using ZipHandle = std::unique_ptr<zip_t, Discard>;

struct CloseEntry {
    void operator()(zip_file_t* file) const { zip_fclose(file); }
};
using EntryHandle = std::unique_ptr<zip_file_t, CloseEntry>;

Error notABackup(const fs::path& backup)
{
    return makeError(ErrorCode::Unsupported, "Файл " + displayPath(backup) + " не є резервною копією програми.");
}

Error damaged(const fs::path& backup, const std::string& why)
{
    return makeError(ErrorCode::Damaged, "Резервна копія " + displayPath(backup) + " пошкоджена: " + why + ".");
}

Result<ZipHandle> openBackup(const fs::path& backup)
{
    std::error_code ec;
    // A path that exists but is not a regular file, a folder for instance, is reported as not a
    // backup rather than as missing.
    if (!fs::is_regular_file(backup, ec)) {
        if (!fs::exists(backup, ec))
            return makeError(ErrorCode::NotFound, "Резервну копію " + displayPath(backup) + " не знайдено.");
        return notABackup(backup);
    }
    // access is asked first, so an unreadable file gives its own errno instead of only libzip's
    // code.
    if (::access(backup.c_str(), R_OK) != 0)
        return readError(errno, "Не вдалося прочитати резервну копію", backup);
    int code = 0;
    // ZIP_CHECKCONS asks libzip for stricter consistency checks on open. A file that is not a zip
    // at all is told apart from one that could not be read and from one that is damaged.
    zip_t* archive = zip_open(backup.c_str(), ZIP_RDONLY | ZIP_CHECKCONS, &code);
    if (!archive) {
        if (code == ZIP_ER_NOZIP)
            return notABackup(backup);
        if (code == ZIP_ER_OPEN || code == ZIP_ER_READ)
            return makeError(ErrorCode::Io, "Не вдалося прочитати резервну копію " + displayPath(backup) + ".");
        return damaged(backup, "це не цілий zip-архів");
    }
    return ZipHandle(archive);
}

// An entry's bytes whole; the library checks its CRC as the last byte is read. The bytes
// grow as they come: a size that a damaged or hostile directory claims is never asked of
// the memory before the data is there.
Result<std::string> readEntry(zip_t* archive, zip_uint64_t index, std::uint64_t size, const fs::path& backup,
                              const std::string& name)
{
    constexpr std::uint64_t kPiece = 1 << 16;
    constexpr std::uint64_t kMostReservedAhead = 1 << 26;
    EntryHandle file(zip_fopen_index(archive, index, 0));
    if (!file)
        return damaged(backup, "файл " + name + " не читається");
    std::string bytes;
    // At most 64 MiB is reserved up front, whatever size claims; the data then arrives in 64 KiB
    // pieces.
    bytes.reserve(static_cast<std::size_t>(std::min(size, kMostReservedAhead)));
    std::string piece(kPiece, '\0');
    for (;;) {
        const zip_int64_t n = zip_fread(file.get(), piece.data(), piece.size());
        if (n < 0)
            return damaged(backup, "файл " + name + " не читається (" + zip_file_strerror(file.get()) + ")");
        if (n == 0)
            break;
        // Checked before appending, so bytes.size() never passes size and the subtraction cannot
        // wrap. With size 100 and a first read of 120 bytes, 120 > 100 - 0 ends the read as too
        // long.
        if (static_cast<std::uint64_t>(n) > size - bytes.size())
            return damaged(backup, "файл " + name + " довший, ніж сказано в описі копії");
        bytes.append(piece.data(), static_cast<std::size_t>(n));
    }
    if (bytes.size() != size)
        return damaged(backup, "файл " + name + " коротший, ніж сказано в описі копії");
    return bytes;
}

std::uint32_t crcOf(std::string_view bytes)
{
    uLong crc = crc32(0L, Z_NULL, 0);
    std::size_t at = 0;
    while (at < bytes.size()) {
        // crc32 takes a uInt length, so the bytes go in in 1 GiB slices; the result is the same as
        // a single pass.
        const auto piece = static_cast<uInt>(std::min<std::size_t>(bytes.size() - at, 1u << 30));
        crc = crc32(crc, reinterpret_cast<const Bytef*>(bytes.data() + at), piece);
        at += piece;
    }
    return static_cast<std::uint32_t>(crc);
}

// The document archive inside the backup: opens as a zip and every entry reads with its CRC.
Status checkDocumentArchive(const std::string& bytes, const fs::path& backup)
{
    zip_error_t error;
    zip_error_init(&error);
    // With freep 0 libzip neither frees nor copies the buffer, so bytes must outlive the archive;
    // the handle discards the archive before this function returns.
    zip_source_t* source = zip_source_buffer_create(bytes.data(), bytes.size(), 0, &error);
    zip_t* opened = source ? zip_open_from_source(source, ZIP_RDONLY | ZIP_CHECKCONS, &error) : nullptr;
    zip_error_fini(&error);
    if (!opened) {
        if (source)
            zip_source_free(source);
        return damaged(backup, "архів документів DB/1DFData не відкривається");
    }
    ZipHandle archive(opened);
    const zip_int64_t count = zip_get_num_entries(opened, 0);
    std::string buffer(1 << 16, '\0');
    for (zip_int64_t i = 0; i < count; ++i) {
        EntryHandle file(zip_fopen_index(opened, static_cast<zip_uint64_t>(i), 0));
        if (!file)
            return damaged(backup, "у архіві документів DB/1DFData не читається запис");
        zip_int64_t n;
        // Each entry is read to its end only so that libzip checks its CRC; the bytes themselves
        // are dropped.
        while ((n = zip_fread(file.get(), buffer.data(), buffer.size())) > 0) {
        }
        if (n < 0) {
            const char* name = zip_get_name(opened, static_cast<zip_uint64_t>(i), 0);
            return damaged(backup, std::string("у архіві документів DB/1DFData пошкоджено запис ") +
                                       (name ? name : "?"));
        }
    }
    return {};
}

Status writeExtracted(const fs::path& target, std::string_view bytes)
{
    std::error_code ec;
    fs::create_directories(target.parent_path(), ec);
    std::FILE* out = std::fopen(target.c_str(), "wb");
    if (!out)
        return ioError(errno, "Не вдалося створити файл", target);
    // An empty file skips fwrite. flush and fsync follow so that the bytes are on disk before
    // success is returned, and errno is kept before fclose can change it.
    bool written = bytes.empty() || std::fwrite(bytes.data(), 1, bytes.size(), out) == bytes.size();
    written = written && std::fflush(out) == 0 && ::fsync(::fileno(out)) == 0;
    const int err = errno;
    written = (std::fclose(out) == 0) && written;
    if (!written)
        return ioError(err ? err : EIO, "Помилка запису файлу", target);
    return {};
}

Result<BackupManifest> manifestOf(zip_t* archive, const fs::path& backup)
{
    const zip_int64_t index = zip_name_locate(archive, std::string(BackupManifest::kEntryName).c_str(), 0);
    // A zip with no manifest entry is reported as not a backup rather than as damaged.
    if (index < 0)
        return notABackup(backup);
    zip_stat_t st;
    // A manifest declared larger than 16 MiB is refused before any reading, and the declared size
    // is also the bound that readEntry holds the entry to.
    if (zip_stat_index(archive, static_cast<zip_uint64_t>(index), 0, &st) != 0 || !(st.valid & ZIP_STAT_SIZE) ||
        st.size > (1u << 24))
        return damaged(backup, "опис копії не читається");
    auto text = readEntry(archive, static_cast<zip_uint64_t>(index), st.size, backup,
                          std::string(BackupManifest::kEntryName));
    if (!text)
        return text.error();
    return BackupManifest::parse(*text, displayPath(backup));
}

}  // namespace

Result<BackupManifest> BackupReader::readManifest(const fs::path& backup)
{
    auto archive = openBackup(backup);
    if (!archive)
        return archive.error();
    return manifestOf(archive->get(), backup);
}

Result<BackupManifest> BackupReader::check(const fs::path& backup, const Clock& clock,
                                           const std::optional<fs::path>& extractInto)
{
    auto archive = openBackup(backup);
    if (!archive)
        return archive.error();
    zip_t* zip = archive->get();
    auto manifest = manifestOf(zip, backup);
    if (!manifest)
        return manifest.error();

    std::set<std::string> listed;
    for (const BackupFile& f : manifest->files) {
        // Every manifest path must be one that a restore may write and must appear only once; both
        // are checked before any file data is read.
        if (!backup_content::isDataPath(f.path))
            return damaged(backup, "опис копії називає файл " + f.path + ", якого в даних програми не буває");
        if (!listed.insert(f.path).second)
            return damaged(backup, "опис копії двічі називає файл " + f.path);
    }
    const zip_int64_t count = zip_get_num_entries(zip, 0);
    // In turn, every zip entry other than the manifest must be listed. An entry whose name libzip
    // cannot give counts as the empty name and fails.
    for (zip_int64_t i = 0; i < count; ++i) {
        const char* name = zip_get_name(zip, static_cast<zip_uint64_t>(i), 0);
        const std::string entry = name ? name : "";
        if (entry != BackupManifest::kEntryName && !listed.count(entry))
            return damaged(backup, "у копії є файл " + entry + ", якого немає в описі копії");
    }
    if (!listed.count("DB/Card.dbf") || !listed.count("DB/Org.dbf"))
        return damaged(backup, "у копії немає реєстру документів або картки установи");

    for (const BackupFile& f : manifest->files) {
        const zip_int64_t index = zip_name_locate(zip, f.path.c_str(), 0);
        if (index < 0)
            return damaged(backup, "у копії немає файлу " + f.path);
        zip_stat_t st;
        // The zip directory's size and CRC must match the manifest before reading. readEntry then
        // holds the data to that size while libzip checks the CRC at the end, and crcOf recomputes
        // the CRC over the bytes actually kept.
        if (zip_stat_index(zip, static_cast<zip_uint64_t>(index), 0, &st) != 0 || !(st.valid & ZIP_STAT_SIZE) ||
            !(st.valid & ZIP_STAT_CRC) || st.size != f.size || st.crc != f.crc32)
            return damaged(backup, "файл " + f.path + " не збігається з описом копії");
        auto bytes = readEntry(zip, static_cast<zip_uint64_t>(index), f.size, backup, f.path);
        if (!bytes)
            return bytes.error();
        if (crcOf(*bytes) != f.crc32)
            return damaged(backup, "контрольна сума файлу " + f.path + " не збігається");
        // Takes the part after the first slash, so "DB/Card.dbf" gives "Card.dbf". For a root file
        // such as "Params.ini", find gives npos, npos + 1 wraps to 0, and the whole path is kept.
        const std::string name = f.path.substr(f.path.find('/') + 1);
        if (f.path == "DB/1DFData") {
            if (auto s = checkDocumentArchive(*bytes, backup); !s)
                return s.error();
        } else if (f.path.rfind("DB/", 0) == 0) {
            if (auto table = DbfTable::inMemory(*bytes, name, clock); !table)
                return damaged(backup, "таблиця " + f.path + " не відкривається (" + table.error().message + ")");
        }
        // Extraction goes file by file as each one passes, so a failure on a later file returns
        // with the earlier files already written under extractInto.
        if (extractInto) {
            if (auto s = writeExtracted(*extractInto / f.path, *bytes); !s)
                return s.error();
        }
    }
    return manifest;
}

}  // namespace zvit
