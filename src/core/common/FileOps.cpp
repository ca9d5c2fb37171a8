#include "common/FileOps.h"

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace zvit {

std::string displayPath(const fs::path& path) { return path.string(); }

Error ioError(int err, const std::string& what, const fs::path& path)
{
    if (err == ENOSPC || err == EDQUOT)
        return makeError(ErrorCode::DiskFull, "Недостатньо місця на диску: " + displayPath(path));
    if (err == EACCES || err == EPERM || err == EROFS)
        return makeError(ErrorCode::ReadOnly, what + " " + displayPath(path) + ": немає доступу на запис");
    if (err == ENOENT)
        return makeError(ErrorCode::NotFound, what + " " + displayPath(path) + ": файл не знайдено");
    return makeError(ErrorCode::Io, what + " " + displayPath(path) + ": " + std::strerror(err));
}

Result<std::string> readWholeFile(const fs::path& path)
{
    std::FILE* f = std::fopen(path.c_str(), "rb");
    if (!f)
        return ioError(errno, "Не вдалося відкрити файл", path);
    std::string data;
    char buf[65536];
    std::size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, f)) > 0)
        data.append(buf, n);
    const bool failed = std::ferror(f);
    std::fclose(f);
    if (failed)
        return makeError(ErrorCode::Io, "Помилка читання файлу " + displayPath(path));
    return data;
}

fs::path temporarySibling(const fs::path& target)
{
    static std::atomic<unsigned> counter{0};
    const auto name = "." + target.filename().string() + "." + std::to_string(::getpid()) + "." +
                      std::to_string(counter++) + ".tmp";
    return target.parent_path() / name;
}

Status syncFile(const fs::path& path)
{
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return ioError(errno, "Не вдалося відкрити файл", path);
    const bool synced = ::fsync(fd) == 0;
    const int err = errno;
    ::close(fd);
    if (!synced)
        return ioError(err, "Помилка запису файлу", path);
    return {};
}

Status replaceFile(const fs::path& from, const fs::path& to)
{
    if (std::rename(from.c_str(), to.c_str()) != 0)
        return ioError(errno, "Не вдалося замінити файл", to);
    return {};
}

Status removeFileIfExists(const fs::path& path)
{
    if (::unlink(path.c_str()) != 0 && errno != ENOENT)
        return ioError(errno, "Не вдалося вилучити файл", path);
    return {};
}

Status writeFileAtomically(const fs::path& target, const FileWriter& writer)
{
    const fs::path temp = temporarySibling(target);
    std::FILE* out = std::fopen(temp.c_str(), "wb");
    if (!out)
        return ioError(errno, "Не вдалося створити файл", temp);
    Status written = writer(out);
    if (written.ok() && std::fflush(out) != 0)
        written = ioError(errno, "Помилка запису файлу", target);
    if (written.ok() && ::fsync(::fileno(out)) != 0)
        written = ioError(errno, "Помилка запису файлу", target);
    if (std::fclose(out) != 0 && written.ok())
        written = ioError(errno, "Помилка запису файлу", target);
    if (written.ok())
        written = replaceFile(temp, target);
    if (!written.ok())
        ::unlink(temp.c_str());
    return written;
}

Status writeFileAtomically(const fs::path& target, std::string_view bytes)
{
    return writeFileAtomically(target, [bytes, &target](std::FILE* out) -> Status {
        if (!bytes.empty() && std::fwrite(bytes.data(), 1, bytes.size(), out) != bytes.size())
            return ioError(errno, "Помилка запису файлу", target);
        return {};
    });
}

Status copyFileReplacing(const fs::path& from, const fs::path& to)
{
    std::FILE* in = std::fopen(from.c_str(), "rb");
    if (!in)
        return ioError(errno, "Не вдалося відкрити файл", from);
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
    std::fclose(in);
    return copied;
}

}  // namespace zvit
