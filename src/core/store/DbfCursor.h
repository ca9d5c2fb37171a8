#pragma once

#include "common/Result.h"
#include "store/Database.h"
#include "store/DbfFilter.h"
#include "store/DbfTable.h"
#include "store/FieldValue.h"
#include "store/RecordView.h"

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace zvit {

struct LocateOptions {
    bool partialKey = false;       // the field's text begins with the value
    bool caseInsensitive = false;  // Cyrillic included
};

// A data set over one table: a current record, a filter, and the browse / edit /
// insert states. Deleted records and records the filter refuses are not visible.
//
// Several cursors may stand on one table (they share the DbfTable). A cursor reads
// the table's memory directly, so what one cursor posts the others see at once.
//
// Navigation follows the usual data-set rules: first() on an empty set gives
// bof() and eof(); next() past the last visible record sets eof() and stays there.
//
// Field names are looked up without regard to case; a name the table does not have
// throws DbfError, as does writing a field outside edit or insert state. File and
// table failures come back as Status.
class DbfCursor {
public:
    enum class State { Inactive, Browse, Edit, Insert };

    DbfCursor() = default;
    explicit DbfCursor(std::shared_ptr<DbfTable> table);

    // Opens the file through the program's open tables.
    static Result<DbfCursor> open(Database& database, const fs::path& folder, const std::string& fileName,
                                  OpenOptions options = {});

    bool active() const { return m_table != nullptr; }
    // Posts nothing: an unposted edit is dropped, as a cancel would.
    void close();
    State state() const { return m_state; }
    DbfTable& table() const { return *m_table; }
    std::shared_ptr<DbfTable> sharedTable() const { return m_table; }
    const std::vector<DbfField>& fields() const { return m_table->fields(); }

    // Field index by name without regard to case; -1 when absent (no throw).
    int findField(std::string_view name) const;
    // Field index by name; throws DbfError when absent.
    int field(std::string_view name) const;
    bool hasField(std::string_view name) const { return findField(name) >= 0; }

    // --- filter ---------------------------------------------------------------
    Status setFilter(const DbfFilter& filter);
    const DbfFilter& filter() const { return m_filter; }
    // The filter applies only while it is switched on.
    Status setFiltered(bool on);
    bool filtered() const { return m_filtered; }

    // --- navigation -----------------------------------------------------------
    void first();
    void last();
    void next();
    void prior();
    bool bof() const { return m_bof; }
    bool eof() const { return m_eof; }
    bool isEmpty();
    // Visible records under the filter.
    int recordCount();
    // Physical record number of the current record, 0 when there is none.
    std::uint32_t recNo() const { return m_recNo; }
    // Goes to a visible record by physical number; false when it is not visible.
    bool moveToRecNo(std::uint32_t recNo);
    // 0-based place of the current record among the visible ones, -1 when none.
    int position();
    bool moveToPosition(int position);
    // A visible record by place, without moving (for grids).
    RecordView recordAt(int position);
    std::uint32_t recNoAt(int position);

    // --- reading the current record (the edit buffer while editing) ------------
    RecordView current() const;
    bool isNull(std::string_view name) const { return current().isNull(field(name)); }
    std::string text(std::string_view name) const { return current().text(field(name)); }
    std::string bytes(std::string_view name) const { return std::string(current().bytes(field(name))); }
    long long integer(std::string_view name) const { return current().integer(field(name)); }
    double number(std::string_view name) const { return current().number(field(name)); }
    std::int64_t scaled(std::string_view name, int scale) const { return current().scaled(field(name), scale); }
    bool boolean(std::string_view name) const { return current().boolean(field(name)); }
    std::optional<Date> date(std::string_view name) const { return current().date(field(name)); }

    // --- states ---------------------------------------------------------------
    // Starts a new blank record; post() appends it at the end.
    void append();
    // Edits the current record; refused when there is none.
    Status edit();
    Status post();
    void cancel();
    // Marks the current record deleted and moves to the next visible one (or the previous).
    Status deleteRecord();
    // Removes every record of the table (needs an exclusive open).
    Status emptyTable();

    // --- writing the edit buffer -----------------------------------------------
    void setText(std::string_view name, std::string_view utf8) { setText(field(name), utf8); }
    void setBytes(std::string_view name, std::string_view cp1251) { setBytes(field(name), cp1251); }
    void setInteger(std::string_view name, long long value) { setInteger(field(name), value); }
    void setNumber(std::string_view name, double value) { setNumber(field(name), value); }
    void setScaled(std::string_view name, std::int64_t value, int scale) { setScaled(field(name), value, scale); }
    void setBoolean(std::string_view name, bool value) { setBoolean(field(name), value); }
    void setDate(std::string_view name, std::optional<Date> value) { setDate(field(name), value); }
    void setNull(std::string_view name) { setNull(field(name)); }

    void setText(int field, std::string_view utf8);
    void setBytes(int field, std::string_view cp1251);
    void setInteger(int field, long long value);
    void setNumber(int field, double value);
    void setScaled(int field, std::int64_t value, int scale);
    void setBoolean(int field, bool value);
    void setDate(int field, std::optional<Date> value);
    void setNull(int field);
    // The field's bytes as another record stores them; exactly the field's width.
    void setStored(int field, std::string_view stored);
    // Copies the whole record image (deletion mark included) into the buffer.
    void setRecordBytes(std::string_view bytes);

    // --- searching --------------------------------------------------------------
    // First visible record whose field matches, without moving.
    std::optional<std::uint32_t> find(std::string_view name, const FieldValue& value, LocateOptions options = {});
    // Moves to the first visible record whose field matches; stays put when none does.
    bool locate(std::string_view name, const FieldValue& value, LocateOptions options = {});
    // The text of resultField of the first visible record whose keyField matches.
    std::optional<std::string> lookup(std::string_view keyField, const FieldValue& value,
                                      std::string_view resultField);

    // Writes the visible records, ordered by one field, as a new table file beside
    // nothing else: the target is written whole or not at all. Texts order by their
    // Windows-1251 codes, empty values first when ascending; equal keys keep their order.
    Status sortTo(const fs::path& target, std::string_view fieldName, bool descending);

private:
    void requireEditing() const;
    char* bufferField(int field);
    char* bufferField(const DbfField& field);
    const DbfField& fieldAt(int field) const;
    void refreshIndex();
    void resyncPosition();
    bool visible(std::uint32_t recNo) const;
    // Whether the filter takes part in what is visible; without it the deletion marks alone
    // decide, and moving record by record reads them instead of the list.
    bool listed() const { return m_filtered && !m_compiled.empty(); }
    bool deletedMark(std::uint32_t recNo) const
    {
        return m_table->recordBlock()[static_cast<std::size_t>(recNo - 1) * m_table->recordSize()] == '*';
    }
    // The first visible record from recNo on, the last one up to recNo, and whether recNo is
    // visible; 0 or false when there is none.
    std::uint32_t visibleFrom(std::uint32_t recNo);
    std::uint32_t visibleUpTo(std::uint32_t recNo);
    bool isVisible(std::uint32_t recNo);
    bool matches(std::string_view record, int field, const FieldValue& value, const LocateOptions& options) const;
    void noteOwnWrite(std::uint32_t recNo, std::uint64_t serialBefore);

    std::shared_ptr<DbfTable> m_table;
    State m_state = State::Inactive;
    std::uint32_t m_recNo = 0;
    bool m_bof = true;
    bool m_eof = true;
    std::string m_buffer;

    DbfFilter m_filter;
    CompiledFilter m_compiled;
    bool m_filtered = false;

    // Visible record numbers in physical order, as of the table's serials below. Kept for
    // places and counts; moving needs it only while the filter is on.
    std::vector<std::uint32_t> m_visible;
    std::uint32_t m_indexedCount = 0;
    std::uint64_t m_indexedShape = ~0ull;
    std::uint64_t m_indexedChange = ~0ull;
    bool m_indexFilterOn = false;
};

}  // namespace zvit
