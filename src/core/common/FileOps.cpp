/*
 * Provides readable Ukrainian error texts, whole-file reads, and file writes after which a reader
 * sees either the old content or the new. writeFileAtomically writes into a temporary sibling
 * named by temporarySibling, flushes and syncs it, then renames it over the target; the bytes and
 * copy variants feed it through a writer callback. recogniseTemporaryName knows that naming and a
 * few other leftover names. This lets displayPath report the file a temporary stands for, and lets
 * removeStaleTemporaries delete leftovers whose writing process no longer runs. ioError and
 * readError turn errno values into ErrorCode categories with the displayed path.
 */
#include "common/FileOps.h"

#include <algorithm>
#include <atomic>
#include <cctype>
#include <charconv>
#include <climits>
#include <csignal>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>
#include <fcntl.h>
#include <unistd.h>

namespace zvit {

std::string displayPath(const fs::path& path)
{
    // The program's temporary files are its own business: name the file one stands for.
    if (const auto temporary = recogniseTemporaryName(path.filename().string()))
        return (path.parent_path() / temporary->standsFor).string();
    return path.string();
}

std::string displayName(const fs::path& path)
{
    return fs::path(displayPath(path)).filename().string();
}

std::string systemErrorText(const std::exception& failure)
{
    // filesystem_error derives from system_error, so it is tested first to keep its path in the
    // text.
    if (const auto* fsError = dynamic_cast<const fs::filesystem_error*>(&failure)) {
        const std::string text = systemErrorText(fsError->code());
        return fsError->path1().empty() ? text : displayPath(fsError->path1()) + ": " + text;
    }
    if (const auto* systemError = dynamic_cast<const std::system_error*>(&failure))
        return systemErrorText(systemError->code());
    return failure.what();
}

std::string systemErrorText(const std::error_code& error)
{
    // Only errno-based categories go through the table; other categories use their own message.
    if (error.category() == std::generic_category() || error.category() == std::system_category())
        return systemErrorText(error.value());
    return error.message();
}

std::string systemErrorText(int err)
{
    switch (err) {
    case ENOENT: return "файл або папку не знайдено";
    case EACCES:
    case EPERM: return "немає доступу";
    case EROFS: return "диск доступний лише для читання";
    case ENOSPC:
    case EDQUOT: return "недостатньо місця на диску";
    case EISDIR: return "це папка, а не файл";
    case ENOTDIR: return "частина шляху є файлом, а не папкою";
    case EEXIST: return "такий файл уже є";
    case ENOTEMPTY: return "папка не порожня";
    case EBUSY:
    case ETXTBSY: return "файл зайнятий іншою програмою";
    case EIO: return "помилка введення-виведення диска";
    case ENAMETOOLONG: return "задовга назва";
    case ELOOP: return "забагато символьних посилань у шляху";
    case EMFILE:
    case ENFILE: return "забагато відкритих файлів";
    case EXDEV: return "файл не можна перемістити на інший диск";
    case EINVAL: return "неприпустимий аргумент";
    case EOPNOTSUPP: return "файлова система не підтримує цієї дії";
    case ENXIO:
    case ENODEV: return "це не звичайний файл";
    case EFBIG: return "файл завеликий";
    default: return "системна помилка " + std::to_string(err);
    }
}

Error ioError(int err, const std::string& what, const fs::path& path)
{
    // A full disk and refused access get codes of their own, DiskFull and ReadOnly; everything
    // unlisted becomes Io with the system text.
    if (err == ENOSPC || err == EDQUOT)
        return makeError(ErrorCode::DiskFull, "Недостатньо місця на диску: " + displayPath(path));
    if (err == EACCES || err == EPERM || err == EROFS)
        return makeError(ErrorCode::ReadOnly, what + " " + displayPath(path) + ": немає доступу на запис");
    // A file is made in a folder: no such entry means no such folder.
    if (err == ENOENT)
        return makeError(ErrorCode::NotFound, what + " " + displayPath(path) + ": немає такої папки");
    return makeError(ErrorCode::Io, what + " " + displayPath(path) + ": " + systemErrorText(err));
}

Error readError(int err, const std::string& what, const fs::path& path)
{
    if (err == EACCES || err == EPERM)
        return makeError(ErrorCode::Io, what + " " + displayPath(path) + ": немає доступу на читання");
    if (err == ENOENT)
        return makeError(ErrorCode::NotFound, what + " " + displayPath(path) + ": файл не знайдено");
    return makeError(ErrorCode::Io, what + " " + displayPath(path) + ": " + systemErrorText(err));
}

Result<std::string> readWholeFile(const fs::path& path)
{
    std::FILE* f = std::fopen(path.c_str(), "rb");
    if (!f)
        return readError(errno, "Не вдалося прочитати файл", path);
    std::string data;
    char buf[65536];
    std::size_t n;
    // Reads 64 KiB at a time until fread returns 0, which happens both at end of file and on an
    // error.
    while ((n = std::fread(buf, 1, sizeof buf, f)) > 0)
        data.append(buf, n);
    // ferror tells those two cases apart, and the stream is closed either way before returning.
    const bool failed = std::ferror(f);
    std::fclose(f);
    if (failed)
        return makeError(ErrorCode::Io, "Помилка читання файлу " + displayPath(path));
    return data;
}

namespace {

constexpr std::string_view kTemporaryEnd = ".zvit-tmp";

bool allDigits(std::string_view text)
{
    return !text.empty() && std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

std::optional<pid_t> processNumber(std::string_view digits)
{
    long long value = 0;
    const auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
    // Zero and negative values are refused, because kill below would treat them as process groups
    // rather than one process.
    if (ec != std::errc() || end != digits.data() + digits.size() || value <= 0 || value > INT32_MAX)
        return std::nullopt;
    return static_cast<pid_t>(value);
}

// The part between the leading "." and the end of a name ".<base>.<a>-<b><end>" split
// into the base and the two numbers; none when the name is not of that shape.
std::optional<std::pair<std::string_view, std::string_view>> splitTemporary(std::string_view name,
                                                                             std::string_view end, char between)
{
    // For ".Params.ini.4321-0.zvit-tmp" with '-': the middle is "Params.ini.4321-0", the last dot
    // splits off "4321-0", and the result is "Params.ini" with "4321".
    if (name.size() <= end.size() + 1 || name.front() != '.' || name.substr(name.size() - end.size()) != end)
        return std::nullopt;
    std::string_view middle = name.substr(1, name.size() - 1 - end.size());
    const auto dot = middle.rfind('.');
    // A dot at position 0 would mean an empty base name, which is refused.
    if (dot == std::string_view::npos || dot == 0)
        return std::nullopt;
    const std::string_view numbers = middle.substr(dot + 1);
    const auto mark = numbers.find(between);
    if (mark == std::string_view::npos || !allDigits(numbers.substr(0, mark)) || !allDigits(numbers.substr(mark + 1)))
        return std::nullopt;
    return std::pair{middle.substr(0, dot), numbers.substr(0, mark)};
}

}  // namespace

fs::path temporarySibling(const fs::path& target)
{
    // Shared by all threads and never reset, so names made by one process differ by the counter
    // value.
    static std::atomic<unsigned> counter{0};
    std::string base = target.filename().string();
    // A temporary file of a temporary file is named after the file both stand for.
    if (const auto ours = splitTemporary(base, kTemporaryEnd, '-'))
        base = std::string(ours->first);
    // For Params.ini in process 4321 on the first call, this gives ".Params.ini.4321-0.zvit-tmp".
    const auto name = "." + base + "." + std::to_string(::getpid()) + "-" + std::to_string(counter++) +
                      std::string(kTemporaryEnd);
    return target.parent_path() / name;
}

std::optional<TemporaryName> recogniseTemporaryName(std::string_view name)
{
    // Ours: ".<name>.<pid>-<n>.zvit-tmp".
    if (const auto ours = splitTemporary(name, kTemporaryEnd, '-'))
        return TemporaryName{std::string(ours->first), processNumber(ours->second)};
    // Earlier versions: ".<name>.<pid>.<n>.tmp" ...
    if (name.size() > 5 && name.front() == '.' && name.substr(name.size() - 4) == ".tmp") {
        std::string_view rest = name.substr(1, name.size() - 5);
        const auto counterDot = rest.rfind('.');
        // For ".x.dbf.77.3.tmp" the counter "3" is dropped, and the rest splits into the base
        // "x.dbf" and process 77.
        if (counterDot != std::string_view::npos && allDigits(rest.substr(counterDot + 1))) {
            rest = rest.substr(0, counterDot);
            const auto pidDot = rest.rfind('.');
            if (pidDot != std::string_view::npos && pidDot > 0 && allDigits(rest.substr(pidDot + 1)))
                return TemporaryName{std::string(rest.substr(0, pidDot)), processNumber(rest.substr(pidDot + 1))};
        }
    }
    // ... the sorted copy of a table a killed column sort left, "SortTmp.dbf" whatever the
    // letter case (which table it was a copy of no name tells) ...
    constexpr std::string_view sortCopy = "sorttmp.dbf";
    // The pattern is already lower case, so only the name is folded before comparing.
    if (name.size() == sortCopy.size() &&
        std::equal(name.begin(), name.end(), sortCopy.begin(), [](char a, char b) {
            return std::tolower(static_cast<unsigned char>(a)) == static_cast<unsigned char>(b);
        }))
        return TemporaryName{std::string(), std::nullopt};
    // ... and the archive library's "1DFData.XXXXXX", written while an archive was committed.
    constexpr std::string_view archive = "1DFData.";
    // Exactly six letters or digits must follow the prefix.
    if (name.size() == archive.size() + 6 && name.substr(0, archive.size()) == archive &&
        std::all_of(name.begin() + static_cast<std::ptrdiff_t>(archive.size()), name.end(),
                    [](char c) { return std::isalnum(static_cast<unsigned char>(c)) != 0; }))
        return TemporaryName{"1DFData", std::nullopt};
    return std::nullopt;
}

std::vector<fs::path> removeStaleTemporaries(const fs::path& folder)
{
    std::vector<fs::path> removed;
    std::error_code ec;
    // Errors go to ec instead of being thrown; an unreadable folder or a failing step ends the
    // scan, keeping what was removed so far.
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        const std::string name = it->path().filename().string();
        const auto temporary = recogniseTemporaryName(name);
        if (!temporary || !it->is_regular_file(ec))
            continue;
        // A process that still runs may still be writing its file.
        if (temporary->process &&
            (*temporary->process == ::getpid() || ::kill(*temporary->process, 0) == 0 || errno == EPERM))
            continue;
        // Names with no process number, the sort copy and the archive file, are removed whenever
        // found; a failed unlink is passed over without a report.
        if (::unlink(it->path().c_str()) == 0)
            removed.push_back(it->path());
    }
    return removed;
}

Status syncFile(const fs::path& path)
{
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return ioError(errno, "Не вдалося відкрити файл", path);
    const bool synced = ::fsync(fd) == 0;
    // errno is saved before close, because close could overwrite it.
    const int err = errno;
    ::close(fd);
    if (!synced)
        return ioError(err, "Помилка запису файлу", path);
    return {};
}

Status replaceFile(const fs::path& from, const fs::path& to)
{
    // rename swaps the target in one step; across file systems it fails with EXDEV.
    if (std::rename(from.c_str(), to.c_str()) != 0)
        return ioError(errno, "Не вдалося замінити файл", to);
    return {};
}

Status removeFileIfExists(const fs::path& path)
{
    // A file that is already absent counts as removed.
    if (::unlink(path.c_str()) != 0 && errno != ENOENT)
        return ioError(errno, "Не вдалося вилучити файл", path);
    return {};
}

Status writeFileAtomically(const fs::path& target, const FileWriter& writer)
{
    // The temporary file sits in the target's folder, so the final rename stays on one file
    // system.
    const fs::path temp = temporarySibling(target);
    std::FILE* out = std::fopen(temp.c_str(), "wb");
    if (!out)
        return ioError(errno, "Не вдалося створити файл", target);
    Status written = writer(out);
    // Order matters: fflush moves stdio's buffer to the system, fsync then puts it on disk, and
    // only a complete file is renamed over the target.
    if (written.ok() && std::fflush(out) != 0)
        written = ioError(errno, "Помилка запису файлу", target);
    if (written.ok() && ::fsync(::fileno(out)) != 0)
        written = ioError(errno, "Помилка запису файлу", target);
    // fclose runs even after a failure, so the stream is always released; the first error is the
    // one kept.
    if (std::fclose(out) != 0 && written.ok())
        written = ioError(errno, "Помилка запису файлу", target);
    if (written.ok())
        written = replaceFile(temp, target);
    // On any failure the temporary file is deleted and the target keeps its old content.
    if (!written.ok())
        ::unlink(temp.c_str());
    return written;
}

Status writeFileAtomically(const fs::path& target, std::string_view bytes)
{
    return writeFileAtomically(target, [bytes, &target](std::FILE* out) -> Status {
        // Empty bytes skip fwrite but still produce an empty target file.
        if (!bytes.empty() && std::fwrite(bytes.data(), 1, bytes.size(), out) != bytes.size())
            return ioError(errno, "Помилка запису файлу", target);
        return {};
    });
}

Status copyFileReplacing(const fs::path& from, const fs::path& to)
{
    std::FILE* in = std::fopen(from.c_str(), "rb");
    if (!in)
        return readError(errno, "Не вдалося прочитати файл", from);
    // A read error inside the writer fails the whole write, so the target is never replaced by a
    // partial copy.
    Status copied = writeFileAtomically(to, [in, &from, &to](std::FILE* out) -> Status {
        char buf[65536];
        std::size_t n;
        while ((n = std::fread(buf, 1, sizeof buf, in)) > 0) {
            if (std::fwrite(buf, 1, n, out) != n)
                return ioError(errno, "Помилка запису файлу", to);
        }
        if (std::ferror(in))
            return makeError(ErrorCode::Io, "Помилка читання файлу " + displayPath(from));
        return {};
    });
    // The source stays open until the atomic write has finished with it.
    std::fclose(in);
    return copied;
}

}  // namespace zvit
