/*
 * Holds a whole dBase table in memory: the header bytes and one block of fixed-size records,
 * loaded from a descriptor held under flock or built from bytes or a byte source. Each change
 * edits the records in memory and widens a pending range of record numbers. writeDirty then writes
 * that range, the end mark and the header's count and date, in that order. Outside a bulk scope
 * every change is written at once; inside, writing waits for 8 MiB of pending records or the end
 * of the outermost scope. m_changeSerial counts any change and m_shapeSerial counts changes to
 * which records are visible, and reload re-reads the file only while nothing is pending.
 */
#include "store/DbfTable.h"

#include "common/CodePage.h"
#include "store/FieldCodec.h"
#include "store/FolderLock.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace zvit {

namespace {

// Byte placed after the last record in every image and file written here.
constexpr char kEndOfFile = 0x1A;
// Inside a bulk scope, write out once this much has gathered.
constexpr std::size_t kBulkFlushBytes = 8u << 20;

// pwrite leaves the descriptor's offset alone, so every caller passes an absolute position. A
// short write moves data, size and at forward and the loop goes on with the rest; EINTR retries
// the same call.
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
        // A zero read is the file's end; callers compare the count returned with the count they
        // asked for.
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

// Errors from writeDirty cannot be reported from a destructor and are dropped; it does nothing
// when there is no descriptor or the table is read-only.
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
    // Only permission and read-only-filesystem errors fall back to a read-only open; any other
    // failure is reported as it is.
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
    // If fstat fails the mode is not checked and options stay as they were.
    if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && (st.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0)
        options.readOnly = true;  // the file's read-only mark holds even for an administrator
    return fd;
}

}  // namespace

// The order matters: the file is locked before it is read, and the table is registered with
// FolderLock only once load has succeeded.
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

// Everything is read into locals and moved into members only after every check passes, so a failed
// call, including one from reload, leaves the table as it was.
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
    // The header's size field is 16 bits, so 0x10000 bytes always cover it; a 500-byte file is
    // read in full as the prefix.
    std::string prefix(static_cast<std::size_t>(std::min<std::uint64_t>(fileSize, 0x10000)), '\0');
    const auto prefixRead = readAt(m_fd, prefix.data(), prefix.size(), 0, file);
    if (!prefixRead)
        return prefixRead.error();
    prefix.resize(*prefixRead);
    auto header = parseDbfHeader(prefix, fileSize, name);
    if (!header)
        return header.error();
    RecordBuffer records;
    // For example 1000 records of 120 bytes give 120000 bytes, read from offset headerSize in one
    // pass.
    const std::size_t recordsSize = static_cast<std::size_t>(header->recordCount) * header->recordSize;
    records.resize(recordsSize);
    const auto recordsRead = readAt(m_fd, records.data(), recordsSize, header->headerSize, file);
    if (!recordsRead)
        return recordsRead.error();
    // A shorter read means the file shrank between fstat and the read.
    if (*recordsRead != recordsSize)
        return makeError(ErrorCode::Damaged, "Файл " + name + " пошкоджено: таблицю обрізано під час читання");
    std::vector<std::string> upperNames;
    for (const DbfField& f : header->fields)
        upperNames.push_back(upperCp1251(f.name));
    // Cursors keep field numbers: a table read again must keep its fields.
    if (!m_upperNames.empty() && upperNames != m_upperNames)
        return makeError(ErrorCode::Damaged,
                         "Поля таблиці " + name + " змінила інша програма; таблицю треба відкрити знову");
    // Exactly headerSize bytes are kept, so later patches and writes cover the whole header and
    // nothing after it.
    m_headerBytes = prefix.substr(0, header->headerSize);
    m_header = std::move(*header);
    m_records = std::move(records);
    m_upperNames = std::move(upperNames);
    return {};
}

// Returns success without reading whenever it skips; the serials move only when the file was read
// again.
Status DbfTable::reload()
{
    // What this process has not yet written, or holds alone, is never read over.
    if (m_fd < 0 || m_options.exclusive || m_dirtyFrom != 0 || m_headerDirty || m_bulkDepth > 0)
        return {};
    struct stat onDisk{}, held{};
    if (::stat(m_path.c_str(), &onDisk) != 0 || ::fstat(m_fd, &held) != 0)
        return {};  // gone from its place: what was read stays
    // Same path but another inode or device: the old descriptor still points at the replaced file,
    // so the new one is opened and locked with a copy of the options.
    if (onDisk.st_ino != held.st_ino || onDisk.st_dev != held.st_dev) {
        // Replaced by another file of the same name (a table sorted into a new file).
        OpenOptions options = m_options;
        auto fd = openLocked(m_path, options);
        if (!fd)
            return fd.error();
        const int previous = m_fd;
        m_fd = *fd;
        // load changes nothing on failure, so restoring the previous descriptor gives back the
        // whole previous state.
        if (auto s = load(); !s) {
            ::close(m_fd);
            m_fd = previous;
            return s;
        }
        ::close(previous);
        // Only readOnly is taken from the new open; exclusive stays as the table was opened.
        m_options.readOnly = options.readOnly;
    } else if (auto s = load(); !s) {
        return s;
    }
    // Both serials move on every re-read, even when the file held the same data.
    ++m_changeSerial;
    ++m_shapeSerial;
    return {};
}

// Builds a table with no descriptor opened here, so writeDirty writes nothing and every change
// stays in memory.
Result<std::unique_ptr<DbfTable>> DbfTable::inMemory(std::string_view fileBytes, const std::string& name,
                                                     const Clock& clock)
{
    std::unique_ptr<DbfTable> table(new DbfTable(name, OpenOptions{}, clock));
    auto header = parseDbfHeader(fileBytes, fileBytes.size(), name);
    if (!header)
        return header.error();
    table->m_header = std::move(*header);
    table->m_headerBytes = std::string(fileBytes.substr(0, table->m_header.headerSize));
    const std::size_t recordsSize = static_cast<std::size_t>(table->m_header.recordCount) * table->m_header.recordSize;
    // The bytes must hold the header plus every record; anything after them, such as the end mark,
    // is allowed and ignored.
    if (fileBytes.size() < table->m_header.headerSize + recordsSize)
        return makeError(ErrorCode::Damaged, "Файл " + name + " пошкоджено: таблицю обрізано під час читання");
    table->m_records.resize(recordsSize);
    if (recordsSize > 0)
        std::memcpy(table->m_records.data(), fileBytes.data() + table->m_header.headerSize, recordsSize);
    for (const DbfField& f : table->m_header.fields)
        table->m_upperNames.push_back(upperCp1251(f.name));
    return table;
}

namespace {

// Fills `size` bytes from the source unless it ends first; gives how many were filled.
Result<std::size_t> readFully(const DbfTable::ByteSource& read, char* into, std::size_t size)
{
    std::size_t done = 0;
    while (done < size) {
        auto n = read(into + done, size - done);
        if (!n)
            return n.error();
        if (*n == 0)
            break;
        done += *n;
    }
    return done;
}

}  // namespace

// Reads the source in order: header, records, then the rest to its end, holding only the header
// and records.
Result<std::unique_ptr<DbfTable>> DbfTable::inMemory(const ByteSource& read, std::uint64_t fileSize,
                                                     const std::string& name, const Clock& clock)
{
    const auto truncated = [&] {
        return makeError(ErrorCode::Damaged, "Файл " + name + " пошкоджено: таблицю обрізано під час читання");
    };
    // The fixed part first, for the header's size; then the rest of the header.
    constexpr std::size_t kFixedPart = 32;
    std::string headerBytes(kFixedPart, '\0');
    auto got = readFully(read, headerBytes.data(), kFixedPart);
    if (!got)
        return got.error();
    headerBytes.resize(*got);
    if (headerBytes.size() == kFixedPart) {
        // The header size is bytes 8 and 9, low byte first: 0x41 then 0x01 give 0x0141, which is
        // 321.
        const std::size_t headerSize = static_cast<unsigned char>(headerBytes[8]) |
                                       static_cast<std::size_t>(static_cast<unsigned char>(headerBytes[9])) << 8;
        // A size of 32 or less, or larger than the file, reads nothing more; parseDbfHeader then
        // reports the header it gets.
        if (headerSize > kFixedPart && headerSize <= fileSize) {
            headerBytes.resize(headerSize);
            got = readFully(read, headerBytes.data() + kFixedPart, headerSize - kFixedPart);
            if (!got)
                return got.error();
            headerBytes.resize(kFixedPart + *got);
        }
    }
    auto header = parseDbfHeader(headerBytes, fileSize, name);
    if (!header)
        return header.error();
    std::unique_ptr<DbfTable> table(new DbfTable(name, OpenOptions{}, clock));
    table->m_header = std::move(*header);
    table->m_headerBytes = headerBytes.substr(0, table->m_header.headerSize);
    const std::size_t recordsSize = static_cast<std::size_t>(table->m_header.recordCount) * table->m_header.recordSize;
    table->m_records.resize(recordsSize);
    got = readFully(read, table->m_records.data(), recordsSize);
    if (!got)
        return got.error();
    if (*got != recordsSize)
        return truncated();
    // The source is drained in 512-byte pieces and the bytes are dropped, so an error reading past
    // the records still fails the load.
    char rest[512];
    for (;;) {
        got = read(rest, sizeof rest);
        if (!got)
            return got.error();
        if (*got == 0)
            break;
    }
    for (const DbfField& f : table->m_header.fields)
        table->m_upperNames.push_back(upperCp1251(f.name));
    return table;
}

// Patches a copy; m_headerBytes keeps its stored count and date.
std::string DbfTable::headerImage(std::uint32_t recordCount) const
{
    std::string header = m_headerBytes;
    patchDbfHeader(header, recordCount, m_clock.now().date);
    return header;
}

// Header, records and end mark: the same layout the file has on disk.
std::string DbfTable::fileImage() const
{
    std::string image;
    // Room for the end mark too, or appending it would double the string's capacity.
    image.reserve(m_headerBytes.size() + m_records.size() + 1);
    image = headerImage(m_header.recordCount);
    image.append(m_records.data(), m_records.size());
    image += kEndOfFile;
    return image;
}

// A new file holds only the header and the end mark, with zero records; version replaces the one
// makeDbfHeader set.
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

// Case-insensitive lookup returning the field's position, or -1 when no name matches. Lengths are
// compared first since folding maps each byte to one byte.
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

// Record numbers start at 1 and callers keep recNo within 1..physicalCount(), as it is not checked
// here. With 120-byte records, record 3 starts at byte 240.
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

// The pending range is half-open over record numbers, with 0 meaning nothing pending. Marking 5
// and then 2 gives 2 up to 6, so the untouched records 3 and 4 are written too. The header is
// always marked because its date changes with every write.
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

// Inside a bulk scope with 100-byte records, writing starts once the span reaches 83887 records.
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
    char* at = m_records.data() + (recNo - 1) * recordSize();
    // A record written whole may come deleted or undeleted: the visible records change.
    if ((at[0] == '*') != (bytes[0] == '*'))
        ++m_shapeSerial;
    std::memcpy(at, bytes.data(), recordSize());
    markDirty(recNo);
    return maybeFlush();
}

// Returns the new record's number, one past the old count.
Result<std::uint32_t> DbfTable::appendRecord(std::string_view bytes)
{
    if (auto w = writable(); !w)
        return w.error();
    if (bytes.size() != recordSize())
        return makeError(ErrorCode::Invalid, "Неправильна довжина запису таблиці " + fileName());
    m_records.append(bytes);
    const std::uint32_t recNo = ++m_header.recordCount;
    // The file's end mark must move past the new record before the header's count may grow.
    m_fileCountBehind = true;
    markDirty(recNo);
    if (auto s = maybeFlush(); !s)
        return s.error();
    return recNo;
}

// The flag byte is set even when it already had that value, and the shape serial moves either way.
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

// A table backed by a file must be held exclusively, as the file is cut short under any other
// reader. An in-memory table only resets its state.
Status DbfTable::empty()
{
    if (auto w = writable(); !w)
        return w;
    if (!m_options.exclusive && m_fd >= 0)
        return makeError(ErrorCode::Busy, "Таблицю " + displayPath(m_path) + " можна очистити лише у монопольному режимі");
    m_records.clear();
    m_header.recordCount = 0;
    m_dirtyFrom = m_dirtyTo = 0;
    patchDbfHeader(m_headerBytes, 0, m_clock.now().date);
    if (m_fd < 0) {
        ++m_changeSerial;
        ++m_shapeSerial;
        return {};
    }
    const char eof = kEndOfFile;
    if (auto s = writeAll(m_fd, m_headerBytes.data(), m_headerBytes.size(), 0, m_path); !s)
        return s;
    if (auto s = writeAll(m_fd, &eof, 1, static_cast<off_t>(m_headerBytes.size()), m_path); !s)
        return s;
    // What stays is the header plus one end-mark byte.
    if (::ftruncate(m_fd, static_cast<off_t>(m_headerBytes.size() + 1)) != 0)
        return ioError(errno, "Не вдалося очистити таблицю", m_path);
    m_headerDirty = false;
    m_fileCountBehind = false;
    ++m_changeSerial;
    ++m_shapeSerial;
    return {};
}

// Writes in this order: pending records, then the end mark after the last record, then the first 8
// header bytes, which in dBase hold the version, the date and the record count. A reader therefore
// never sees a count covering records not yet written. A failed write leaves its flags set, so the
// next call tries again.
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
        // Only the fixed bytes that change are rewritten; the field descriptors are never touched
        // here.
        if (auto s = writeAll(m_fd, m_headerBytes.data(), 8, 0, m_path); !s)
            return s;
        m_headerDirty = false;
        m_fileCountBehind = false;
    }
    return {};
}

Status DbfTable::flush() { return writeDirty(); }

// Returns the given record numbers in sorted order without changing the table. Blank values sort
// first ascending and last descending, because the descending order only swaps the comparator's
// arguments. The sort is stable either way, so equal keys keep their order from recNos.
Result<std::vector<std::uint32_t>> DbfTable::sortedOrder(int field, bool descending,
                                                         const std::vector<std::uint32_t>& recNos) const
{
    if (field < 0 || static_cast<std::size_t>(field) >= fields().size())
        return makeError(ErrorCode::Invalid, "Неправильне поле сортування таблиці " + fileName());
    const DbfField& f = fields()[static_cast<std::size_t>(field)];

    struct Key {
        std::uint32_t recNo;
        bool null;
        double number;
        std::string_view text;
    };
    std::vector<Key> keys;
    keys.reserve(recNos.size());
    for (std::uint32_t r : recNos) {
        if (r < 1 || r > physicalCount())
            return makeError(ErrorCode::Invalid, "Неправильний номер запису таблиці " + fileName());
        // Text keys are views into m_records and stay valid only while the records are left
        // unchanged during the call.
        const std::string_view bytes = field_codec::slice(record(r), f);
        Key k{r, field_codec::blank(bytes), 0.0, {}};
        switch (f.kind) {
        case FieldKind::Numeric:
        // A value that does not parse sorts as 0, the same as a real zero.
        case FieldKind::Float: k.number = field_codec::number(bytes).value_or(0.0); break;
        case FieldKind::Date: {
            const auto d = field_codec::date(bytes);
            k.number = d ? daySerial(*d) : 0;
            break;
        }
        case FieldKind::Logical: k.number = field_codec::logical(bytes).value_or(false) ? 1 : 0; break;
        case FieldKind::Character: k.text = field_codec::text(bytes); break;
        }
        keys.push_back(k);
    }
    const bool isText = f.kind == FieldKind::Character;
    auto less = [isText](const Key& a, const Key& b) {
        if (a.null != b.null)
            return a.null;
        if (isText) {
            // By character code: compare as unsigned bytes.
            const int c = std::memcmp(a.text.data(), b.text.data(), std::min(a.text.size(), b.text.size()));
            // On an equal common prefix the shorter text comes first: "AB" before "ABC".
            return c != 0 ? c < 0 : a.text.size() < b.text.size();
        }
        return a.number < b.number;
    };
    if (descending)
        std::stable_sort(keys.begin(), keys.end(), [&less](const Key& a, const Key& b) { return less(b, a); });
    else
        std::stable_sort(keys.begin(), keys.end(), less);
    std::vector<std::uint32_t> order;
    order.reserve(keys.size());
    for (const Key& k : keys)
        order.push_back(k.recNo);
    return order;
}

// Writes a new table file with this table's fields, holding the records of order in that sequence
// and ending with the end mark. Output is built in chunks of about 4 MiB so a large table is never
// held twice in full.
Status DbfTable::writeRecordsFile(const fs::path& target, const std::vector<std::uint32_t>& order) const
{
    // This table's own header bytes, with the new count and today's date.
    std::string header = m_headerBytes;
    patchDbfHeader(header, static_cast<std::uint32_t>(order.size()), m_clock.now().date);
    const std::size_t size = recordSize();
    return writeFileAtomically(target, [&](std::FILE* out) -> Status {
        std::string chunk;
        chunk.reserve(std::min<std::size_t>(order.size() * size, 4u << 20) + header.size() + 1);
        chunk = header;
        for (const std::uint32_t recNo : order) {
            chunk.append(record(recNo));
            if (chunk.size() >= (4u << 20)) {
                if (std::fwrite(chunk.data(), 1, chunk.size(), out) != chunk.size())
                    return ioError(errno, "Помилка запису таблиці", target);
                chunk.clear();
            }
        }
        chunk += kEndOfFile;
        if (std::fwrite(chunk.data(), 1, chunk.size(), out) != chunk.size())
            return ioError(errno, "Помилка запису таблиці", target);
        return {};
    });
}

// The table and its file are left as they were; only target is written.
Status DbfTable::writeSorted(const fs::path& target, int field, bool descending,
                             const std::vector<std::uint32_t>& recNos) const
{
    auto order = sortedOrder(field, descending, recNos);
    if (!order)
        return order.error();
    return writeRecordsFile(target, *order);
}

// Sorts every physical record, deleted ones included, so the record count stays the same. Pending
// writes go out first so the new file is built from what memory holds, and a bulk scope blocks the
// replacement.
Status DbfTable::sortInPlace(int field, bool descending, const fs::path& scratch)
{
    if (auto w = writable(); !w)
        return w;
    if (m_bulkDepth > 0)
        return makeError(ErrorCode::Busy, "Таблицю " + displayPath(m_path) + " не можна замінити під час запису");
    if (auto s = writeDirty(); !s)
        return s;
    std::vector<std::uint32_t> every(physicalCount());
    for (std::uint32_t i = 0; i < every.size(); ++i)
        every[i] = i + 1;
    auto order = sortedOrder(field, descending, every);
    if (!order)
        return order.error();
    // Frees the list of numbers before the file is written.
    every = {};
    if (auto s = writeRecordsFile(scratch, *order); !s)
        return s;
    OpenOptions options = m_options;
    // The new file is opened and locked with the table's options before the rename, so the path is
    // never left without this process's lock.
    auto fd = openLocked(scratch, options);
    if (!fd)
        return fd.error();
    // The open descriptor follows the file through the rename, and so does its lock.
    if (auto s = replaceFile(scratch, m_path); !s) {
        ::close(*fd);
        return s;
    }
    if (m_fd >= 0)
        ::close(m_fd);
    m_fd = *fd;
    m_header.lastUpdate = m_clock.now().date;
    patchDbfHeader(m_headerBytes, m_header.recordCount, m_header.lastUpdate);

    // The records in memory take the file's order where they are, one cycle of the
    // permutation at a time through a single record's room, instead of being read again
    // into a second block: the new position i holds the record that was at order[i].
    const std::size_t size = recordSize();
    std::vector<bool> placed(order->size(), false);
    std::string held(size, '\0');
    char* const base = m_records.data();
    for (std::size_t start = 0; start < order->size(); ++start) {
        if (placed[start])
            continue;
        std::memcpy(held.data(), base + start * size, size);
        std::size_t at = start;
        for (;;) {
            placed[at] = true;
            const std::size_t from = (*order)[at] - 1;
            if (from == start) {
                std::memcpy(base + at * size, held.data(), size);
                break;
            }
            std::memcpy(base + at * size, base + from * size, size);
            at = from;
        }
    }
    m_dirtyFrom = m_dirtyTo = 0;
    m_headerDirty = false;
    m_fileCountBehind = false;
    ++m_changeSerial;
    ++m_shapeSerial;
    return {};
}

// Takes over a table file with the same field layout: source is opened and locked with this
// table's options, its layout checked field by field and its file renamed over this path. This
// table then takes source's descriptor, header and records. The field names match, so m_upperNames
// stays.
Status DbfTable::replaceWith(const fs::path& source)
{
    if (auto w = writable(); !w)
        return w;
    if (m_bulkDepth > 0)
        return makeError(ErrorCode::Busy, "Таблицю " + displayPath(m_path) + " не можна замінити під час запису");
    if (auto s = writeDirty(); !s)
        return s;
    auto fresh = DbfTable::open(source, m_options, m_clock);
    if (!fresh)
        return fresh.error();
    DbfTable& other = **fresh;
    bool same = other.fields().size() == fields().size() && other.recordSize() == recordSize();
    for (std::size_t i = 0; same && i < fields().size(); ++i) {
        const DbfField& a = fields()[i];
        const DbfField& b = other.fields()[i];
        same = a.kind == b.kind && a.length == b.length && a.decimals == b.decimals && a.offset == b.offset &&
               m_upperNames[i] == other.m_upperNames[i];
    }
    if (!same) {
        return makeError(ErrorCode::Invalid,
                         "Файл " + displayPath(source) + " має інші поля, ніж таблиця " + displayPath(m_path));
    }
    // The open descriptor follows the file through the rename, and so does its lock.
    if (auto s = replaceFile(source, m_path); !s)
        return s;
    if (m_fd >= 0)
        ::close(m_fd);
    m_fd = other.m_fd;
    // The emptied table gives up its descriptor here, so its destructor neither writes nor closes
    // the file now held by this table.
    other.m_fd = -1;
    m_header = std::move(other.m_header);
    m_headerBytes = std::move(other.m_headerBytes);
    m_records.swap(other.m_records);
    m_dirtyFrom = m_dirtyTo = 0;
    m_headerDirty = false;
    m_fileCountBehind = false;
    ++m_changeSerial;
    ++m_shapeSerial;
    return {};
}

// Pending writes go out first, so the saved count and header match the file. Up to 16 bytes past
// the records are kept, covering the end mark and whatever follows it.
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

// Only cuts the table back: records appended after the checkpoint are dropped and the saved header
// bytes come back whole, date included. Records changed in place since then keep their new
// contents.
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
    // The saved tail goes back right after the kept records, and the file is cut to the size it
    // had at the checkpoint.
    if (!point.tail.empty()) {
        if (auto s = writeAll(m_fd, point.tail.data(), point.tail.size(), recordsEnd, m_path); !s)
            return s;
    }
    if (::ftruncate(m_fd, static_cast<off_t>(point.fileSize)) != 0)
        return ioError(errno, "Не вдалося повернути таблицю", m_path);
    return {};
}

// Bulk scopes nest: only the end of the outermost one writes, and a call with no open scope does
// nothing.
Status DbfTable::endBulk()
{
    if (m_bulkDepth > 0 && --m_bulkDepth == 0)
        return writeDirty();
    return {};
}

}  // namespace zvit
