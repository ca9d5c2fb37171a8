#pragma once

#include "common/Clock.h"
#include "common/FileOps.h"
#include "common/Result.h"
#include "store/DbfHeader.h"
#include "store/RecordBuffer.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace zvit {

struct OpenOptions {
    bool exclusive = false;  // no other opener, in this program or another
    bool readOnly = false;
};

// One open table file. Every cursor on the same file inside the program shares this
// object (see Database), so they see one header, one record count and one write
// buffer. The records are held in memory; writes go to memory and to the file, at
// once or, inside a bulk scope, in large batches when the scope ends.
//
// Record numbers are physical and 1-based; deleted records keep their place.
class DbfTable {
public:
    ~DbfTable();
    DbfTable(const DbfTable&) = delete;
    DbfTable& operator=(const DbfTable&) = delete;

    static Result<std::unique_ptr<DbfTable>> open(const fs::path& file, OpenOptions options, const Clock& clock);

    // A table that lives only in memory, made from the bytes of a table file (a template's,
    // say): writes stay in memory, and fileImage() gives the file it would be. `name` is
    // what messages call it. The same checks as open() apply to the bytes.
    static Result<std::unique_ptr<DbfTable>> inMemory(std::string_view fileBytes, const std::string& name,
                                                      const Clock& clock);
    // The same from a stream of a table file's bytes (an archive entry as it is inflated):
    // the records go straight into their block, with no copy of the whole file before.
    // `read` fills up to `size` bytes and gives how many it filled, 0 only at the end;
    // `fileSize` is the whole file's size. Whatever follows the records is read too and
    // dropped, so that a source that checks its bytes at the end (a CRC) gets to check them.
    using ByteSource = std::function<Result<std::size_t>(char* into, std::size_t size)>;
    static Result<std::unique_ptr<DbfTable>> inMemory(const ByteSource& read, std::uint64_t fileSize,
                                                      const std::string& name, const Clock& clock);
    // The table as a file holds it: the header with the record count and today's date, the
    // records, the end-of-file mark.
    std::string fileImage() const;
    // The header bytes as a file of `recordCount` records written today would have them
    // (for a writer that puts the records after them itself, a block at a time).
    std::string headerImage(std::uint32_t recordCount) const;

    // Makes a new empty table file (the data build step and tests; the program copies templates).
    static Status create(const fs::path& file, const std::vector<DbfFieldSpec>& fields, std::uint8_t version = 0x03);

    const fs::path& path() const { return m_path; }
    // The file's name for messages: a table being written under a temporary name is named
    // as the table it becomes.
    std::string fileName() const { return displayName(m_path); }
    const OpenOptions& options() const { return m_options; }
    const Clock& clock() const { return m_clock; }
    const DbfHeader& header() const { return m_header; }
    const std::vector<DbfField>& fields() const { return m_header.fields; }
    // Index of a field by name without regard to case, or -1.
    int fieldIndex(std::string_view name) const;

    std::uint32_t physicalCount() const { return m_header.recordCount; }
    std::size_t recordSize() const { return m_header.recordSize; }
    // The stored bytes of a record, deletion mark first.
    std::string_view record(std::uint32_t recNo) const;
    bool isDeleted(std::uint32_t recNo) const { return record(recNo)[0] == '*'; }
    // Every record's bytes, one after another (physicalCount() * recordSize()).
    std::string_view recordBlock() const { return m_records.view(); }

    Status writeRecord(std::uint32_t recNo, std::string_view bytes);
    Result<std::uint32_t> appendRecord(std::string_view bytes);
    // Makes room for `count` more records at once, when the caller knows how many follow.
    void reserveRecords(std::size_t count) { m_records.reserve((physicalCount() + count) * recordSize()); }
    Status setDeleted(std::uint32_t recNo, bool deleted);
    // Removes every record; needs an exclusive open, or a table that lives only in memory.
    Status empty();

    // Writes whatever the memory holds that the file does not yet.
    Status flush();

    // Writes the given records (physical numbers), ordered by one field, as a new table
    // file with this table's header: the target is written whole or not at all. Deletion
    // marks travel with their records. Texts order by their Windows-1251 codes, empty
    // values first when ascending; equal keys keep the order given.
    Status writeSorted(const fs::path& target, int field, bool descending,
                       const std::vector<std::uint32_t>& recNos) const;

    // Orders every record of the table by one field, as writeSorted does, and replaces the
    // table file by the sorted one, written under `scratch` and renamed into place; the
    // records in memory are put in the same order where they are, without a second copy.
    // Every cursor on the table sees the new order at once. Refused (nothing changed)
    // inside a bulk scope and for a read-only table; pending writes go to the old file
    // first; a failure before the rename leaves the table and its file as they were.
    Status sortInPlace(int field, bool descending, const fs::path& scratch);

    // Replaces the table file by `source`, a file of the same fields (a sorted copy),
    // renamed into the table's place, and reads its records in. Every cursor on the table
    // sees the new records at once: record numbers now name the new file's records.
    // Refused (nothing changed, the source left where it is) inside a bulk scope, for a
    // read-only table, and for a source of other fields; pending writes go to the old
    // file first. Cursors should not hold an unposted edit across the replace.
    Status replaceWith(const fs::path& source);

    // Where the table stands before an operation appends records that may all have to go
    // again: rollBack() drops every record appended since and puts the file back byte for
    // byte as it was then (header, end mark, size). Records changed in place are not undone.
    struct Checkpoint {
        std::uint32_t recordCount = 0;
        std::string headerBytes;
        std::string tail;  // what followed the records in the file: the end mark, if any
        std::uint64_t fileSize = 0;
    };
    Result<Checkpoint> checkpoint();
    Status rollBack(const Checkpoint& checkpoint);

    // Reads the file again, for when another program may have changed it (the folder's
    // lock does this when it is taken): follows a file that replaced this one under the
    // same name. A table with writes of its own still pending, or open exclusively, is
    // left as it is. A file whose fields changed gives ErrorCode::Damaged, the memory as
    // it was. Cursors on the table see the records read at their next move.
    Status reload();

    // Counters that cursors use to know when their view of the table is stale.
    std::uint64_t changeSerial() const { return m_changeSerial; }   // any record written
    // A record deleted or undeleted, or the table emptied; appends show in physicalCount().
    std::uint64_t shapeSerial() const { return m_shapeSerial; }

    // Inside a bulk scope writes are gathered and written when the outermost scope ends.
    void beginBulk() { ++m_bulkDepth; }
    Status endBulk();

private:
    DbfTable(fs::path path, OpenOptions options, const Clock& clock);
    Status load();
    Status writable() const;
    // The given records (physical numbers) ordered by one field.
    Result<std::vector<std::uint32_t>> sortedOrder(int field, bool descending,
                                                   const std::vector<std::uint32_t>& recNos) const;
    // Writes a table file with this table's header and the given records in that order.
    Status writeRecordsFile(const fs::path& target, const std::vector<std::uint32_t>& order) const;
    Status writeDirty();
    void markDirty(std::uint32_t recNo);
    Status maybeFlush();

    fs::path m_path;
    OpenOptions m_options;
    const Clock& m_clock;
    int m_fd = -1;
    DbfHeader m_header;
    std::string m_headerBytes;
    RecordBuffer m_records;  // recordCount * recordSize bytes
    std::vector<std::string> m_upperNames;  // field names in upper case, in field order

    // Records [m_dirtyFrom, m_dirtyTo) (1-based, half open) differ from the file.
    std::uint32_t m_dirtyFrom = 0;
    std::uint32_t m_dirtyTo = 0;
    bool m_headerDirty = false;
    bool m_fileCountBehind = false;
    int m_bulkDepth = 0;
    std::uint64_t m_changeSerial = 0;
    std::uint64_t m_shapeSerial = 0;
};

}  // namespace zvit
