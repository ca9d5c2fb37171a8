#include "store/FolderLock.h"

#include "store/DbfTable.h"
#include "store/RestoreJournal.h"

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <fcntl.h>
#include <map>
#include <mutex>
#include <set>
#include <sys/file.h>
#include <thread>
#include <unistd.h>

namespace zvit {

namespace {

// flock(2) belongs to an open file of the process, and a second open of the lock file in
// the same process would wait for the first: the process keeps one book of the folders it
// holds, and of the tables it has open in them.
struct Held {
    int fd = -1;
    FolderLock::Mode mode = FolderLock::Mode::Shared;
    int depth = 0;
};

struct Book {
    std::mutex mutex;
    std::map<fs::path, Held> held;
    // The lock file's count of exclusive holds, as this process last saw it, per folder.
    std::map<fs::path, std::uint64_t> seen;
    std::set<fs::path> tidied;
    std::map<fs::path, std::set<DbfTable*>> tables;
    std::map<DbfTable*, fs::path> folderOf;
};

Book& book()
{
    static Book instance;
    return instance;
}

fs::path canonicalFolder(const fs::path& folder)
{
    std::error_code ec;
    fs::path key = fs::weakly_canonical(fs::absolute(folder, ec), ec);
    return ec ? folder.lexically_normal() : key;
}

Error busy(const fs::path& folder)
{
    return makeError(ErrorCode::Busy, "Дані в папці " + displayPath(folder) +
                                          " зараз змінює інша запущена копія програми; дочекатися її не вдалося. "
                                          "Нічого не змінено, спробуйте ще раз пізніше.");
}

// Takes the flock, trying again until the time is up.
bool lockWithin(int fd, int operation, std::chrono::milliseconds wait)
{
    const auto deadline = std::chrono::steady_clock::now() + wait;
    for (;;) {
        if (::flock(fd, operation | LOCK_NB) == 0)
            return true;
        if (errno != EWOULDBLOCK && errno != EINTR)
            return false;
        if (std::chrono::steady_clock::now() >= deadline)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
}

// The lock file holds one number: how many times any program has held the lock exclusively.
std::uint64_t readCount(int fd)
{
    std::uint64_t count = 0;
    unsigned char bytes[8] = {};
    if (::pread(fd, bytes, sizeof bytes, 0) == static_cast<ssize_t>(sizeof bytes)) {
        for (int i = 7; i >= 0; --i)
            count = (count << 8) | bytes[i];
    }
    return count;
}

void writeCount(int fd, std::uint64_t count)
{
    unsigned char bytes[8];
    for (unsigned char& b : bytes) {
        b = static_cast<unsigned char>(count & 0xFF);
        count >>= 8;
    }
    // Without the count the next holder reads every table again, which is safe.
    (void)!::pwrite(fd, bytes, sizeof bytes, 0);
}

// Under the lock: when another program has held it exclusively since this process last
// looked, the tables this process has open in the folder are read again.
Status catchUp(Book& b, const fs::path& folder, int fd, bool exclusive)
{
    const std::uint64_t count = readCount(fd);
    const auto seen = b.seen.find(folder);
    Status reloaded;
    if (seen == b.seen.end() || seen->second != count) {
        if (const auto tables = b.tables.find(folder); tables != b.tables.end()) {
            for (DbfTable* table : tables->second) {
                if (auto s = table->reload(); !s && reloaded)
                    reloaded = s;
            }
        }
    }
    const std::uint64_t now = exclusive ? count + 1 : count;
    if (exclusive)
        writeCount(fd, now);
    b.seen[folder] = now;
    return reloaded;
}

// Temporary files of runs that crashed, in the data folder and, when it is a program
// folder's DB, in the program folder above it (Params.ini is written there).
void tidy(const fs::path& folder)
{
    (void)removeStaleTemporaries(folder);
    if (folder.filename() == "DB" && folder.has_parent_path())
        (void)removeStaleTemporaries(folder.parent_path());
}

// A restore killed in its moves left its journal: the data is a mix of the former and
// the restored files until the moves are carried through, which comes before anybody
// reads a table. The restorer holds the lock exclusively while the journal exists, so
// a journal found by a new holder is a dead one's. Needs the lock exclusively.
bool restoreInterrupted(const fs::path& folder)
{
    std::error_code ec;
    return folder.filename() == "DB" && folder.has_parent_path() &&
           fs::exists(RestoreJournal::workFolder(folder.parent_path()), ec);
}

void finishRestore(const fs::path& folder)
{
    (void)RestoreJournal::finishInterrupted(folder.parent_path());
}

}  // namespace

fs::path FolderLock::lockFile(const fs::path& dataFolder)
{
    return dataFolder / "zvit1df.lock";
}

Result<FolderLock> FolderLock::exclusive(const fs::path& dataFolder, std::chrono::milliseconds wait)
{
    return take(dataFolder, Mode::Exclusive, wait);
}

Result<FolderLock> FolderLock::shared(const fs::path& dataFolder, std::chrono::milliseconds wait)
{
    return take(dataFolder, Mode::Shared, wait);
}

Result<FolderLock> FolderLock::take(const fs::path& dataFolder, Mode mode, std::chrono::milliseconds wait)
{
    const fs::path folder = canonicalFolder(dataFolder);
    Book& b = book();
    std::lock_guard guard(b.mutex);
    const bool exclusive = mode == Mode::Exclusive;

    if (auto it = b.held.find(folder); it != b.held.end()) {
        Held& h = it->second;
        if (exclusive && h.mode == Mode::Shared && h.fd >= 0) {
            if (!lockWithin(h.fd, LOCK_EX, wait)) {
                // The raise let the shared lock go; the outer holder gets it back.
                (void)::flock(h.fd, LOCK_SH);
                return busy(folder);
            }
            if (auto s = catchUp(b, folder, h.fd, true); !s) {
                (void)::flock(h.fd, LOCK_SH);
                return s.error();
            }
            h.mode = Mode::Exclusive;
            ++h.depth;
            return FolderLock(folder, mode, true);
        }
        ++h.depth;
        return FolderLock(folder, mode, false);
    }

    const fs::path file = lockFile(folder);
    int fd = ::open(file.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0666);
    if (fd < 0 && !exclusive)
        fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        // A reader of a folder it may not write, where no lock file was ever made, reads unlocked.
        if (!exclusive && (errno == EACCES || errno == EROFS || errno == EPERM)) {
            b.held[folder] = Held{-1, mode, 1};
            return FolderLock(folder, mode, false);
        }
        if (errno == ENOENT)
            return makeError(ErrorCode::NotFound, "Папку даних " + displayPath(folder) + " не знайдено.");
        return ioError(errno, "Не вдалося створити файл блокування", file);
    }

    bool locked = false;
    if (!b.tidied.count(folder) && ::flock(fd, LOCK_EX | LOCK_NB) == 0) {
        // No other copy of the program works here: what crashed runs left is nobody's.
        b.tidied.insert(folder);
        tidy(folder);
        if (restoreInterrupted(folder))
            finishRestore(folder);
        locked = exclusive || ::flock(fd, LOCK_SH) == 0;
    }
    if (!locked && !lockWithin(fd, exclusive ? LOCK_EX : LOCK_SH, wait)) {
        ::close(fd);
        return busy(folder);
    }
    if (restoreInterrupted(folder)) {
        // Raised for the finishing when shared; another holder may come between, and
        // finds the journal gone or finishes it itself.
        if (exclusive || lockWithin(fd, LOCK_EX, wait)) {
            finishRestore(folder);
            if (!exclusive)
                (void)::flock(fd, LOCK_SH);
        }
    }
    if (auto s = catchUp(b, folder, fd, exclusive); !s) {
        (void)::flock(fd, LOCK_UN);
        ::close(fd);
        return s.error();
    }
    b.held[folder] = Held{fd, mode, 1};
    return FolderLock(folder, mode, false);
}

FolderLock::FolderLock(FolderLock&& other) noexcept
    : m_folder(std::move(other.m_folder)), m_mode(other.m_mode), m_raised(other.m_raised)
{
    other.m_folder.clear();
}

FolderLock& FolderLock::operator=(FolderLock&& other) noexcept
{
    if (this != &other) {
        release();
        m_folder = std::move(other.m_folder);
        m_mode = other.m_mode;
        m_raised = other.m_raised;
        other.m_folder.clear();
    }
    return *this;
}

FolderLock::~FolderLock() { release(); }

void FolderLock::release()
{
    if (m_folder.empty())
        return;
    Book& b = book();
    std::lock_guard guard(b.mutex);
    const auto it = b.held.find(m_folder);
    m_folder.clear();
    if (it == b.held.end())
        return;
    Held& h = it->second;
    if (m_raised && h.fd >= 0) {
        (void)::flock(h.fd, LOCK_SH);
        h.mode = Mode::Shared;
    }
    if (--h.depth > 0)
        return;
    if (h.fd >= 0) {
        (void)::flock(h.fd, LOCK_UN);
        ::close(h.fd);
    }
    b.held.erase(it);
}

void FolderLock::tableOpened(DbfTable& table)
{
    const fs::path folder = canonicalFolder(table.path().parent_path().empty() ? fs::path(".")
                                                                               : table.path().parent_path());
    Book& b = book();
    std::lock_guard guard(b.mutex);
    b.tables[folder].insert(&table);
    b.folderOf[&table] = folder;
}

void FolderLock::tableClosed(DbfTable& table)
{
    Book& b = book();
    std::lock_guard guard(b.mutex);
    const auto it = b.folderOf.find(&table);
    if (it == b.folderOf.end())
        return;
    if (auto tables = b.tables.find(it->second); tables != b.tables.end()) {
        tables->second.erase(&table);
        if (tables->second.empty())
            b.tables.erase(tables);
    }
    b.folderOf.erase(it);
}

bool FolderLock::tableOpenHere(const fs::path& file)
{
    const fs::path wanted = canonicalFolder(file);
    Book& b = book();
    std::lock_guard guard(b.mutex);
    for (const auto& [table, folder] : b.folderOf) {
        if (folder / table->path().filename() == wanted)
            return true;
    }
    return false;
}

}  // namespace zvit
