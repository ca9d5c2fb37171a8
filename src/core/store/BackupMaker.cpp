/*
 * Builds a backup zip from a program folder. make holds the DB folder's shared lock for its whole
 * run and puts the facts, plus each data file's size and CRC-32, into a manifest. writeZip then
 * packs the manifest text and the files under a temporary name. That file is read back through
 * BackupReader::check, synced, and only then renamed to a free backup name, after which the folder
 * itself is synced; a failure in any of these steps removes the temporary file.
 */
#include "store/BackupMaker.h"

#include "store/ArchiveFileSource.h"
#include "store/BackupContent.h"
#include "store/BackupReader.h"
#include "store/FolderLock.h"

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <memory>
#include <unistd.h>
#include <zip.h>
#include <zlib.h>

namespace zvit {

namespace {

constexpr zip_uint32_t kDeflateLevel = 6;

// Lets a unique_ptr drop an unfinished archive with zip_discard on every early return.
struct Discard {
    void operator()(zip_t* archive) const { zip_discard(archive); }
};
using ZipHandle = std::unique_ptr<zip_t, Discard>;

// The size and CRC-32 of a file as it is now.
Result<BackupFile> describe(const fs::path& file, const std::string& relative)
{
    // Reads in 1 MiB pieces, folding each into a zlib CRC-32 and the running size. These sums are
    // taken before zipping and are what the read-back check later holds the zip to.
    std::FILE* in = std::fopen(file.c_str(), "rb");
    if (!in)
        return readError(errno, "Не вдалося прочитати файл", file);
    BackupFile described{relative, 0, 0};
    uLong crc = crc32(0L, Z_NULL, 0);
    std::unique_ptr<char[]> buffer(new char[1 << 20]);
    std::size_t n;
    while ((n = std::fread(buffer.get(), 1, 1 << 20, in)) > 0) {
        crc = crc32(crc, reinterpret_cast<const Bytef*>(buffer.get()), static_cast<uInt>(n));
        described.size += n;
    }
    const bool failed = std::ferror(in);
    std::fclose(in);
    if (failed)
        return makeError(ErrorCode::Io, "Помилка читання файлу " + displayPath(file));
    described.crc32 = static_cast<std::uint32_t>(crc);
    return described;
}

// A name no backup has yet: the moment's, or with "-2", "-3" after it.
fs::path freeName(const fs::path& folder, const std::string& name)
{
    std::error_code ec;
    fs::path candidate = folder / name;
    // Drops ".zip" from the name. When "zvit1df-1-<stamp>.zip" exists, the next tries are
    // "-2.zip", "-3.zip" and so on, until no entry, a symlink included, has the name.
    const std::string stem = name.substr(0, name.size() - 4);
    for (int n = 2; fs::exists(fs::symlink_status(candidate, ec)); ++n)
        candidate = folder / (stem + "-" + std::to_string(n) + ".zip");
    return candidate;
}

Error writeError(zip_t* archive, const fs::path& backup)
{
    // A system error inside libzip's error becomes an I/O error with that errno; otherwise
    // libzip's own message is added to the text.
    zip_error_t* error = zip_get_error(archive);
    if (zip_error_system_type(error) == ZIP_ET_SYS && zip_error_code_system(error) != 0)
        return ioError(zip_error_code_system(error), "Не вдалося записати резервну копію", backup);
    return makeError(ErrorCode::Io, "Не вдалося записати резервну копію " + displayPath(backup) + ": " +
                                        zip_error_strerror(error) + ".");
}

// Writes the zip file at `target` (a temporary name of the caller's).
Status writeZip(const fs::path& programFolder, const BackupManifest& manifest, const std::string& manifestText,
                const fs::path& target, const fs::path& backup)
{
    ArchiveFileSource file(target);
    zip_error_t error;
    zip_error_init(&error);
    zip_source_t* source = file.create(&error);
    // ZIP_TRUNCATE starts from an empty archive whatever the target holds. Until
    // zip_open_from_source takes the source, freeing it is left to this code.
    zip_t* opened = source ? zip_open_from_source(source, ZIP_CREATE | ZIP_TRUNCATE, &error) : nullptr;
    zip_error_fini(&error);
    if (!opened) {
        if (source)
            zip_source_free(source);
        return makeError(ErrorCode::Io, "Не вдалося створити резервну копію " + displayPath(backup) + ".");
    }
    ZipHandle archive(opened);
    // zip_source_buffer does not copy the text, and libzip reads it only at zip_close, so
    // manifestText must live until then; the caller's argument does.
    zip_source_t* text = zip_source_buffer(opened, manifestText.data(), manifestText.size(), 0);
    if (!text || zip_file_add(opened, std::string(BackupManifest::kEntryName).c_str(), text, ZIP_FL_ENC_UTF_8) < 0) {
        if (text)
            zip_source_free(text);
        return writeError(opened, backup);
    }
    for (const BackupFile& f : manifest.files) {
        const fs::path path = programFolder / f.path;
        // With length -1 the whole file is taken as zip_close finds it. make's shared lock is what
        // keeps it equal to what describe summed.
        zip_source_t* data = zip_source_file(opened, path.c_str(), 0, -1);
        if (!data)
            return readError(errno ? errno : EIO, "Не вдалося прочитати файл", path);
        const zip_int64_t index = zip_file_add(opened, f.path.c_str(), data, ZIP_FL_ENC_UTF_8);
        // A source that zip_file_add refused is still this code's to free.
        if (index < 0) {
            zip_source_free(data);
            return writeError(opened, backup);
        }
        // The document archive is packed already: deflating it again costs time and saves nothing.
        const bool packed = f.path == "DB/1DFData";
        // The library's own default is its best and slowest level; 6 is zip's and gzip's.
        zip_set_file_compression(opened, static_cast<zip_uint64_t>(index), packed ? ZIP_CM_STORE : ZIP_CM_DEFLATE,
                                 packed ? 0 : kDeflateLevel);
    }
    // The files are read and written only now. On success zip_close frees the archive, so release
    // stops the handle from discarding it a second time; on failure the handle discards it.
    if (zip_close(opened) != 0)
        return writeError(opened, backup);
    archive.release();
    return {};
}

void syncFolder(const fs::path& folder)
{
    // Syncs the directory so that the rename survives a crash; a folder that cannot be opened is
    // passed over.
    const int fd = ::open(folder.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
}

}  // namespace

Result<fs::path> BackupMaker::make(const fs::path& programFolder, const fs::path& into, BackupKind kind,
                                   const Clock& clock)
{
    // The lock is kept until make returns, so it covers the reads in describe and in zip_close
    // alike.
    auto lock = FolderLock::shared(programFolder / "DB");
    if (!lock)
        return lock.error();

    BackupManifest manifest;
    manifest.programVersion = std::string(kProgramVersion);
    manifest.made = clock.now();
    manifest.kind = kind;
    const auto facts = backup_content::readFacts(programFolder, clock);
    manifest.orgCode = facts.orgCode;
    manifest.orgName = facts.orgName;
    manifest.documents = facts.documents;
    manifest.periods = facts.periods;
    for (const std::string& relative : backup_content::dataFiles(programFolder)) {
        auto described = describe(programFolder / relative, relative);
        if (!described)
            return described.error();
        manifest.files.push_back(std::move(*described));
    }

    std::error_code ec;
    fs::create_directories(into, ec);
    // create_directories is quiet when the folder already exists, so a path that exists but is not
    // a directory is caught by is_directory and reported as ENOTDIR.
    if (ec || !fs::is_directory(into, ec))
        return ioError(ec ? ec.value() : ENOTDIR, "Не вдалося створити папку резервних копій", into);
    (void)removeStaleTemporaries(into);
    const fs::path backup = freeName(into, backup_content::backupFileName(manifest.orgCode, manifest.made));
    const fs::path temporary = temporarySibling(backup);

    Status made = writeZip(programFolder, manifest, manifest.text(), temporary, backup);
    if (made) {
        // Read back whole before it may be called a backup.
        if (auto checked = BackupReader::check(temporary, clock); !checked) {
            // The user knows the backup by its own name, never by the temporary one.
            std::string why = checked.error().message;
            const std::string shown = displayPath(temporary);
            // The check's message names the temporary file; each mention of it is replaced with
            // the backup's own path.
            for (auto at = why.find(shown); at != std::string::npos; at = why.find(shown, at))
                why.replace(at, shown.size(), displayPath(backup));
            made = makeError(ErrorCode::Io, "Резервну копію " + displayPath(backup) +
                                                " не вдалося перевірити після запису. " + why);
        }
    }
    // The sync comes before the rename so that the bytes are on disk before the final name
    // appears. Renaming last means no file with a backup's name is ever half written.
    if (made)
        made = syncFile(temporary);
    if (made)
        made = replaceFile(temporary, backup);
    if (!made) {
        (void)removeFileIfExists(temporary);
        return made.error();
    }
    syncFolder(into);
    return backup;
}

}  // namespace zvit
