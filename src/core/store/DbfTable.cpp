#include "store/DbfTable.h"

#include "common/CodePage.h"
#include "store/FolderLock.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace zvit {

namespace {

constexpr char kEndOfFile = 0x1A;
// Inside a bulk scope, write out once this much has gathered.
constexpr std::size_t kBulkFlushBytes = 8u << 20;

Status writeAll(int fd, const char* data, std::size_t size, off_t at, const fs::path& path)
{
    while (size > 0) {
        const ssize_t n = ::pwrite(fd, data, size, at);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return ioError(errno, "Помилка запису таблиці", path);
        }
        data += n;
        size -= static_cast<std::size_t>(n);
        at += n;
    }
    return {};
}

// Reads up to size bytes at offset `at`; fewer only where the file ends.
Result<std::size_t> readAt(int fd, char* out, std::size_t size, off_t at, const fs::path& path)
{
    std::size_t done = 0;
    while (done < size) {
        const ssize_t n = ::pread(fd, out + done, size - done, at + static_cast<off_t>(done));
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return readError(errno, "Помилка читання таблиці", path);
        if (n == 0)
            break;
        done += static_cast<std::size_t>(n);
    }
    return done;
}

}  // namespace

DbfTable::DbfTable(fs::path path, OpenOptions options, const Clock& clock)
    : m_path(std::move(path)), m_options(options), m_clock(clock)
{
}

DbfTable::~DbfTable()
{
    FolderLock::tableClosed(*this);
    // Cursors flush when they post; this catches the end of an unfinished bulk scope.
    (void)writeDirty();
    if (m_fd >= 0)
        ::close(m_fd);
}

namespace {

// Opens the file with its flock: shared, or exclusive when asked; a file that may not be
// written (no write bits, whoever asks, or no permission) is opened read-only.
Result<int> openLocked(const fs::path& file, OpenOptions& options)
{
    const std::string name = displayPath(file);
    int fd = ::open(file.c_str(), (options.readOnly ? O_RDONLY : O_RDWR) | O_CLOEXEC);
    if (fd < 0 && !options.readOnly && (errno == EACCES || errno == EROFS || errno == EPERM)) {
        fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
        options.readOnly = true;
    }
    if (fd < 0) {
        if (errno == ENOENT)
            return makeError(ErrorCode::NotFound, "Таблицю " + name + " не знайдено");
        // A folder opened for writing fails here; read-only it fails at the check below. Same answer both ways.
        if (errno == EISDIR)
            return makeError(ErrorCode::Damaged, "Файл " + name + " не є таблицею dBase");
        return readError(errno, "Не вдалося відкрити таблицю", file);
    }
    if (::flock(fd, (options.exclusive ? LOCK_EX : LOCK_SH) | LOCK_NB) != 0) {
        ::close(fd);
        return makeError(ErrorCode::Busy, "Таблиця " + name + " зайнята іншою програмою");
    }
    struct stat st{};
    if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && (st.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0)
        options.readOnly = true;  // the file's read-only mark holds even for an administrator
    return fd;
}

}  // namespace

Result<std::unique_ptr<DbfTable>> DbfTable::open(const fs::path& file, OpenOptions options, const Clock& clock)
{
    auto fd = openLocked(file, options);
    if (!fd)
        return fd.error();
    std::unique_ptr<DbfTable> table(new DbfTable(file, options, clock));
    table->m_fd = *fd;
    if (auto s = table->load(); !s)
        return s.error();
    FolderLock::tableOpened(*table);
    return table;
}

Status DbfTable::load()
{
    const fs::path& file = m_path;
    const std::string name = displayPath(file);
    struct stat st{};
    if (::fstat(m_fd, &st) != 0)
        return readError(errno, "Не вдалося прочитати таблицю", file);
    if (!S_ISREG(st.st_mode))
        return makeError(ErrorCode::Damaged, "Файл " + name + " не є таблицею dBase");
    // The header first (its size field cannot exceed 0xFFFF), then the records straight
    // into their buffer: one pass over a large table instead of a read and a copy.
    const auto fileSize = static_cast<std::uint64_t>(st.st_size);
    std::string prefix(static_cast<std::size_t>(std::min<std::uint64_t>(fileSize, 0x10000)), '\0');
    const auto prefixRead = readAt(m_fd, prefix.data(), prefix.size(), 0, file);
    if (!prefixRead)
        return prefixRead.error();
    prefix.resize(*prefixRead);
    auto header = parseDbfHeader(prefix, fileSize, name);
    if (!header)
        return header.error();
    RecordBuffer records;
    const std::size_t recordsSize = static_cast<std::size_t>(header->recordCount) * header->recordSize;
    records.resize(recordsSize);
    const auto recordsRead = readAt(m_fd, records.data(), recordsSize, header->headerSize, file);
    if (!recordsRead)
        return recordsRead.error();
    if (*recordsRead != recordsSize)
        return makeError(ErrorCode::Damaged, "Файл " + name + " пошкоджено: таблицю обрізано під час читання");
    std::vector<std::string> upperNames;
    for (const DbfField& f : header->fields)
        upperNames.push_back(upperCp1251(f.name));
    // Cursors keep field numbers: a table read again must keep its fields.
    if (!m_upperNames.empty() && upperNames != m_upperNames)
        return makeError(ErrorCode::Damaged,
                         "Поля таблиці " + name + " змінила інша програма; таблицю треба відкрити знову");
    m_headerBytes = prefix.substr(0, header->headerSize);
    m_header = std::move(*header);
    m_records = std::move(records);
    m_upperNames = std::move(upperNames);
    return {};
}

Status DbfTable::reload()
{
    // What this process has not yet written, or holds alone, is never read over.
    if (m_fd < 0 || m_options.exclusive || m_dirtyFrom != 0 || m_headerDirty || m_bulkDepth > 0)
        return {};
    struct stat onDisk{}, held{};
    if (::stat(m_path.c_str(), &onDisk) != 0 || ::fstat(m_fd, &held) != 0)
        return {};  // gone from its place: what was read stays
    if (onDisk.st_ino != held.st_ino || onDisk.st_dev != held.st_dev) {
        // Replaced by another file of the same name (a table sorted into a new file).
        OpenOptions options = m_options;
        auto fd = openLocked(m_path, options);
        if (!fd)
            return fd.error();
        const int previous = m_fd;
        m_fd = *fd;
        if (auto s = load(); !s) {
            ::close(m_fd);
            m_fd = previous;
            return s;
        }
        ::close(previous);
        m_options.readOnly = options.readOnly;
    } else if (auto s = load(); !s) {
        return s;
    }
    ++m_changeSerial;
    ++m_shapeSerial;
    return {};
}

Status DbfTable::create(const fs::path& file, const std::vector<DbfFieldSpec>& fields, std::uint8_t version)
{
    auto header = makeDbfHeader(fields);
    if (!header)
        return header.error();
    header->version = version;
    std::string bytes = serializeDbfHeader(*header);
    bytes += kEndOfFile;
    return writeFileAtomically(file, bytes);
}

int DbfTable::fieldIndex(std::string_view name) const
{
    // Every field write of a cursor comes through here: a short scan comparing letter
    // by letter costs less than folding the name into a new string and hashing it.
    for (std::size_t i = 0; i < m_upperNames.size(); ++i) {
        const std::string& upper = m_upperNames[i];
        if (upper.size() != name.size())
            continue;
        std::size_t k = 0;
        while (k < name.size()) {
            const char c = name[k];
            // Names are nearly always ASCII: fold those letters here, the rest by the code page.
            const char folded = c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A')
                                : static_cast<unsigned char>(c) < 0x80 ? c
                                                                       : upperCp1251(c);
            if (folded != upper[k])
                break;
            ++k;
        }
        if (k == name.size())
            return static_cast<int>(i);
    }
    return -1;
}

std::string_view DbfTable::record(std::uint32_t recNo) const
{
    return m_records.view().substr((recNo - 1) * recordSize(), recordSize());
}

Status DbfTable::writable() const
{
    if (m_options.readOnly)
        return makeError(ErrorCode::ReadOnly, "Таблиця " + displayPath(m_path) + " відкрита лише для читання");
    return {};
}

void DbfTable::markDirty(std::uint32_t recNo)
{
    if (m_dirtyFrom == 0) {
        m_dirtyFrom = recNo;
        m_dirtyTo = recNo + 1;
    } else {
        m_dirtyFrom = std::min(m_dirtyFrom, recNo);
        m_dirtyTo = std::max(m_dirtyTo, recNo + 1);
    }
    m_headerDirty = true;
    ++m_changeSerial;
}

Status DbfTable::maybeFlush()
{
    if (m_bulkDepth == 0)
        return writeDirty();
    if (m_dirtyFrom != 0 && static_cast<std::size_t>(m_dirtyTo - m_dirtyFrom) * recordSize() >= kBulkFlushBytes)
        return writeDirty();
    return {};
}

Status DbfTable::writeRecord(std::uint32_t recNo, std::string_view bytes)
{
    if (auto w = writable(); !w)
        return w;
    if (recNo < 1 || recNo > physicalCount() || bytes.size() != recordSize())
        return makeError(ErrorCode::Invalid, "Неправильний номер або довжина запису таблиці " + fileName());
    std::memcpy(m_records.data() + (recNo - 1) * recordSize(), bytes.data(), recordSize());
    markDirty(recNo);
    return maybeFlush();
}

Result<std::uint32_t> DbfTable::appendRecord(std::string_view bytes)
{
    if (auto w = writable(); !w)
        return w.error();
    if (bytes.size() != recordSize())
        return makeError(ErrorCode::Invalid, "Неправильна довжина запису таблиці " + fileName());
    m_records.append(bytes);
    const std::uint32_t recNo = ++m_header.recordCount;
    m_fileCountBehind = true;
    markDirty(recNo);
    if (auto s = maybeFlush(); !s)
        return s.error();
    return recNo;
}

Status DbfTable::setDeleted(std::uint32_t recNo, bool deleted)
{
    if (auto w = writable(); !w)
        return w;
    if (recNo < 1 || recNo > physicalCount())
        return makeError(ErrorCode::Invalid, "Неправильний номер запису таблиці " + fileName());
    m_records.data()[(recNo - 1) * recordSize()] = deleted ? '*' : ' ';
    markDirty(recNo);
    ++m_shapeSerial;
    return maybeFlush();
}

Status DbfTable::empty()
{
    if (auto w = writable(); !w)
        return w;
    if (!m_options.exclusive)
        return makeError(ErrorCode::Busy, "Таблицю " + displayPath(m_path) + " можна очистити лише у монопольному режимі");
    m_records.clear();
    m_header.recordCount = 0;
    m_dirtyFrom = m_dirtyTo = 0;
    patchDbfHeader(m_headerBytes, 0, m_clock.now().date);
    const char eof = kEndOfFile;
    if (auto s = writeAll(m_fd, m_headerBytes.data(), m_headerBytes.size(), 0, m_path); !s)
        return s;
    if (auto s = writeAll(m_fd, &eof, 1, static_cast<off_t>(m_headerBytes.size()), m_path); !s)
        return s;
    if (::ftruncate(m_fd, static_cast<off_t>(m_headerBytes.size() + 1)) != 0)
        return ioError(errno, "Не вдалося очистити таблицю", m_path);
    m_headerDirty = false;
    m_fileCountBehind = false;
    ++m_changeSerial;
    ++m_shapeSerial;
    return {};
}

Status DbfTable::writeDirty()
{
    if (m_fd < 0 || m_options.readOnly)
        return {};
    if (m_dirtyFrom != 0) {
        const std::size_t from = (m_dirtyFrom - 1) * recordSize();
        const std::size_t size = (m_dirtyTo - m_dirtyFrom) * recordSize();
        if (auto s = writeAll(m_fd, m_records.data() + from, size, static_cast<off_t>(m_headerBytes.size() + from), m_path);
            !s)
            return s;
        m_dirtyFrom = m_dirtyTo = 0;
    }
    if (m_fileCountBehind) {
        // The end-of-file mark follows the last record; records go before the count that covers them.
        const char eof = kEndOfFile;
        if (auto s = writeAll(m_fd, &eof, 1, static_cast<off_t>(m_headerBytes.size() + m_records.size()), m_path); !s)
            return s;
    }
    if (m_headerDirty) {
        patchDbfHeader(m_headerBytes, m_header.recordCount, m_clock.now().date);
        if (auto s = writeAll(m_fd, m_headerBytes.data(), 8, 0, m_path); !s)
            return s;
        m_headerDirty = false;
        m_fileCountBehind = false;
    }
    return {};
}

Status DbfTable::flush() { return writeDirty(); }

Result<DbfTable::Checkpoint> DbfTable::checkpoint()
{
    if (auto s = writeDirty(); !s)
        return s.error();
    Checkpoint point;
    point.recordCount = m_header.recordCount;
    point.headerBytes = m_headerBytes;
    struct stat st{};
    if (m_fd >= 0 && ::fstat(m_fd, &st) == 0) {
        point.fileSize = static_cast<std::uint64_t>(st.st_size);
        const std::uint64_t recordsEnd = m_headerBytes.size() + m_records.size();
        if (point.fileSize > recordsEnd) {
            point.tail.resize(static_cast<std::size_t>(std::min<std::uint64_t>(point.fileSize - recordsEnd, 16)));
            const auto read = readAt(m_fd, point.tail.data(), point.tail.size(), static_cast<off_t>(recordsEnd), m_path);
            if (!read)
                return read.error();
            point.tail.resize(*read);
        }
    }
    return point;
}

Status DbfTable::rollBack(const Checkpoint& point)
{
    if (auto w = writable(); !w)
        return w;
    if (point.recordCount > m_header.recordCount || point.headerBytes.size() != m_headerBytes.size())
        return makeError(ErrorCode::Invalid, "Таблицю " + fileName() + " не можна повернути до попереднього стану");
    m_records.resize(static_cast<std::size_t>(point.recordCount) * recordSize());
    m_header.recordCount = point.recordCount;
    m_headerBytes = point.headerBytes;
    m_dirtyFrom = m_dirtyTo = 0;
    m_headerDirty = false;
    m_fileCountBehind = false;
    ++m_changeSerial;
    ++m_shapeSerial;
    // The header first: from then on no reader counts the records that go.
    if (auto s = writeAll(m_fd, m_headerBytes.data(), m_headerBytes.size(), 0, m_path); !s)
        return s;
    const auto recordsEnd = static_cast<off_t>(m_headerBytes.size() + m_records.size());
    if (!point.tail.empty()) {
        if (auto s = writeAll(m_fd, point.tail.data(), point.tail.size(), recordsEnd, m_path); !s)
            return s;
    }
    if (::ftruncate(m_fd, static_cast<off_t>(point.fileSize)) != 0)
        return ioError(errno, "Не вдалося повернути таблицю", m_path);
    return {};
}

Status DbfTable::endBulk()
{
    if (m_bulkDepth > 0 && --m_bulkDepth == 0)
        return writeDirty();
    return {};
}

}  // namespace zvit
