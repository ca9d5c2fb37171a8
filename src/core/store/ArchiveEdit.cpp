/*
 * Gives the changes of one commit on an open libzip archive handle: each method looks an entry up
 * by name without regard to letter case, turns the request into libzip calls on the handle, and
 * reports failures as error values that name the archive. Every adding path goes through place,
 * which deletes any entry of the same name, adds the new source last and sets deflate at the
 * chosen level; only successful changes set m_changed. Dates given to entries come either from the
 * added file's modification time or from the clock, packed into the DOS fields by dosDateTime.
 */
#include "store/ArchiveEdit.h"

#include <cerrno>
#include <ctime>
#include <stdexcept>
#include <sys/stat.h>
#include <zip.h>

namespace zvit {

namespace {

// DOS date and time as the zip directory keeps them; the format starts in 1980.
std::pair<zip_uint16_t, zip_uint16_t> dosDateTime(const DateTime& at)
{
    // Example: 2024-03-15 14:30:45 packs to time (14<<11)|(30<<5)|22 = 29654 and date
    // (44<<9)|(3<<5)|15 = 22639; odd seconds lose one, since the field counts two-second steps.
    DateTime t = at;
    // An earlier year cannot be stored, as year - 1980 would go negative, so such a time is packed
    // as 1980-01-01 00:00:00 (date 33, time 0).
    if (t.date.year < 1980)
        t = DateTime{Date{1980, 1, 1}, 0, 0, 0};
    const auto time = static_cast<zip_uint16_t>((t.hour << 11) | (t.minute << 5) | (t.second / 2));
    const auto date = static_cast<zip_uint16_t>(((t.date.year - 1980) << 9) | (t.date.month << 5) | t.date.day);
    return {time, date};
}

} // namespace

DateTime archiveTime(long long timeT)
{
    const auto t = static_cast<time_t>(timeT);
    std::tm local{};
    // The conversion uses the local zone, matching the local DOS time that libzip turned into this
    // time_t.
    localtime_r(&t, &local);
    // struct tm counts years from 1900 and months from 0: tm_year 124 with tm_mon 2 gives March
    // 2024.
    return DateTime{Date{local.tm_year + 1900, local.tm_mon + 1, local.tm_mday}, local.tm_hour, local.tm_min,
                    local.tm_sec};
}

ArchiveEdit::ArchiveEdit(zip* archive, const fs::path& archivePath, const Clock& clock)
    : m_zip(archive), m_path(archivePath), m_clock(clock)
{
}

std::vector<std::string> ArchiveEdit::names() const
{
    std::vector<std::string> result;
    const zip_int64_t count = zip_get_num_entries(m_zip, 0);
    for (zip_int64_t i = 0; i < count; ++i) {
        // Entries removed in this commit keep their index but have no name.
        if (const char* name = zip_get_name(m_zip, static_cast<zip_uint64_t>(i), 0))
            result.emplace_back(name);
    }
    return result;
}

bool ArchiveEdit::contains(std::string_view entryName) const
{
    return locate(entryName).has_value();
}

std::optional<ArchiveEntry> ArchiveEdit::entry(std::string_view entryName) const
{
    const auto index = locate(entryName);
    if (!index)
        return std::nullopt;
    // Flags 0 make the stat show the entry as this commit has changed it so far, not as it was on
    // the disk.
    zip_stat_t st;
    zip_stat_init(&st);
    if (zip_stat_index(m_zip, *index, 0, &st) != 0)
        return std::nullopt;
    return ArchiveEntry{st.name, archiveTime(st.mtime), st.size, st.comp_size, st.crc};
}

std::optional<std::uint64_t> ArchiveEdit::locate(std::string_view entryName) const
{
    const std::string name(entryName);
    // ZIP_FL_NOCASE is what makes every lookup in this class ignore ASCII letter case.
    const zip_int64_t index = zip_name_locate(m_zip, name.c_str(), ZIP_FL_NOCASE);
    if (index < 0)
        return std::nullopt;
    return static_cast<std::uint64_t>(index);
}

Error ArchiveEdit::zipError(const std::string& what) const
{
    // The message carries libzip's code for the handle's last error, so it has to be built right
    // after the failing call, before another call replaces that error.
    return makeError(ErrorCode::Io, what + " " + displayPath(m_path) + ": помилка бібліотеки zip (код " +
                                        std::to_string(zip_error_code_zip(zip_get_error(m_zip))) + ").");
}

Error ArchiveEdit::missingEntry(std::string_view entryName) const
{
    return makeError(ErrorCode::NotFound,
                     "В архіві " + displayPath(m_path) + " немає запису " + std::string(entryName) + ".");
}

Status ArchiveEdit::add(const fs::path& file, std::string_view entryName, int level)
{
    // A level out of range or an empty name is a mistake of the calling code, so it throws instead
    // of returning an error value.
    if (level < 1 || level > 9)
        throw std::invalid_argument("compression level outside 1..9");
    if (entryName.empty())
        throw std::invalid_argument("empty archive entry name");

    // Checked now because libzip reads the file only while the commit is written,
    // when the error could no longer say which file was missing.
    struct stat info {};
    if (::stat(file.c_str(), &info) != 0)
        return ioError(errno, "Не вдалося додати до архіву файл", file);
    // Directories and other non-regular files are refused here, since libzip would only fail on
    // them once the commit is being written.
    if (!S_ISREG(info.st_mode))
        return makeError(ErrorCode::Invalid, "Не вдалося додати до архіву " + displayPath(file) + ": це не файл.");

    // Offset 0 with length -1 takes the whole file as it is when the commit reads it.
    zip_source_t* source = zip_source_file(m_zip, file.c_str(), 0, -1);
    if (!source)
        return zipError("Не вдалося додати файл " + displayPath(file) + " до архіву");
    const auto index = place(source, entryName, level);
    if (!index)
        return index.error();
    // The date is the modification time from the stat above, taken when the entry was added, not
    // when the commit reads the file.
    if (zip_file_set_mtime(m_zip, *index, info.st_mtime, 0) != 0)
        return zipError("Не вдалося задати дату запису " + std::string(entryName) + " в архіві");
    return {};
}

Status ArchiveEdit::addMade(const fs::path& file, std::string_view entryName, int level)
{
    if (auto s = add(file, entryName, level); !s)
        return s;
    // add returns no index, so the entry is looked up again by name; it is the one just added
    // last.
    const auto index = locate(entryName);
    // The clock's time overrides the file time that add has just set.
    const auto [time, date] = dosDateTime(m_clock.now());
    if (!index || zip_file_set_dostime(m_zip, *index, time, date, 0) != 0)
        return zipError("Не вдалося задати дату запису " + std::string(entryName) + " в архіві");
    return {};
}

Status ArchiveEdit::addContents(std::string contents, std::string_view entryName, int level)
{
    if (level < 1 || level > 9)
        throw std::invalid_argument("compression level outside 1..9");
    if (entryName.empty())
        throw std::invalid_argument("empty archive entry name");
    // The library reads the bytes where they are, and never frees them.
    const std::string& kept = m_contents.emplace_back(std::move(contents));
    zip_source_t* source = zip_source_buffer(m_zip, kept.data(), kept.size(), 0);
    if (!source) {
        // No source refers to the bytes, so they are dropped again.
        m_contents.pop_back();
        return zipError("Не вдалося додати запис " + std::string(entryName) + " до архіву");
    }
    const auto index = place(source, entryName, level);
    if (!index)
        return index.error();
    const auto [time, date] = dosDateTime(m_clock.now());
    if (zip_file_set_dostime(m_zip, *index, time, date, 0) != 0)
        return zipError("Не вдалося задати дату запису " + std::string(entryName) + " в архіві");
    return {};
}

Result<std::uint64_t> ArchiveEdit::place(zip_source_t* source, std::string_view entryName, int level)
{
    // The old entry goes and the new one is added last: libzip drops the level of a
    // replaced entry that keeps its compression method and deflates it at 9.
    if (const auto existing = locate(entryName); existing && zip_delete(m_zip, *existing) != 0) {
        // libzip takes ownership of a source only once zip_file_add succeeds, so up to that point
        // a failure must free it here.
        zip_source_free(source);
        return zipError("Не вдалося замінити запис " + std::string(entryName) + " в архіві");
    }
    const std::string name(entryName);
    // Flags 0 refuse a name still present; the deletion above frees it first.
    const zip_int64_t added = zip_file_add(m_zip, name.c_str(), source, 0);
    if (added < 0) {
        zip_source_free(source);
        return zipError("Не вдалося додати запис " + name + " до архіву");
    }
    const auto index = static_cast<zip_uint64_t>(added);
    // Failing from here on does not free the source: the archive handle owns it once it has been
    // added.
    if (zip_set_file_compression(m_zip, index, ZIP_CM_DEFLATE, static_cast<zip_uint32_t>(level)) != 0)
        return zipError("Не вдалося задати стиснення запису " + name + " в архіві");
    m_changed = true;
    return index;
}

Status ArchiveEdit::rename(std::string_view from, std::string_view to, EntryDate date)
{
    if (to.empty())
        throw std::invalid_argument("empty archive entry name");
    const auto index = locate(from);
    if (!index)
        return missingEntry(from);
    // Renaming to the same name in other letter case finds the entry itself (for example data.dbf
    // to DATA.DBF), which is allowed; only a different entry of that name is a clash.
    if (const auto clash = locate(to); clash && *clash != *index)
        return makeError(ErrorCode::Invalid,
                         "В архіві " + displayPath(m_path) + " вже є запис " + std::string(to) + ".");
    const std::string name(to);
    if (zip_file_rename(m_zip, *index, name.c_str(), 0) != 0)
        return zipError("Не вдалося перейменувати запис " + std::string(from) + " в архіві");
    m_changed = true;
    // The change is already counted, so the entry is renamed even when setting its new date below
    // fails.
    if (date == EntryDate::Kept)
        return {};
    const auto [dosTime, dosDate] = dosDateTime(m_clock.now());
    if (zip_file_set_dostime(m_zip, *index, dosTime, dosDate, 0) != 0)
        return zipError("Не вдалося задати дату запису " + name + " в архіві");
    return {};
}

Status ArchiveEdit::remove(std::string_view entryName)
{
    const auto index = locate(entryName);
    if (!index)
        return missingEntry(entryName);
    // The entry is only marked for deletion; it keeps its index but, as names() shows, has no name
    // until the commit.
    if (zip_delete(m_zip, *index) != 0)
        return zipError("Не вдалося вилучити запис " + std::string(entryName) + " з архіву");
    m_changed = true;
    return {};
}

Status ArchiveEdit::verify(std::string_view entryName) const
{
    const auto index = locate(entryName);
    if (!index)
        return missingEntry(entryName);
    // The error is built once, because a failed open and a read error are both reported as the
    // same damage.
    const Error damaged = makeError(ErrorCode::Damaged, "Запис " + std::string(entryName) + " архіву " +
                                                            displayPath(m_path) +
                                                            " пошкоджено: його вміст не збігається з контрольною "
                                                            "сумою.");
    // Flags 0 read the data as this commit has it.
    zip_file_t* entry = zip_fopen_index(m_zip, *index, 0);
    if (!entry)
        return damaged;
    char buffer[65536];
    zip_int64_t n = 0;
    // libzip checks the CRC-32 when the last byte has been read.
    while ((n = zip_fread(entry, buffer, sizeof buffer)) > 0) {
    }
    zip_fclose(entry);
    // The loop ends with n at 0 after the last byte, or below 0 when a read fails, which includes
    // the CRC-32 check failing.
    return n < 0 ? Status(damaged) : Status();
}

} // namespace zvit
