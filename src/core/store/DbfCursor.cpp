/*
 * A cursor over a shared DbfTable. It moves through the records that are not marked deleted and,
 * when filtering is on, match the compiled filter, and it edits one record at a time in a private
 * buffer. Navigation uses m_visible, a sorted list of visible record numbers, when listed() holds,
 * and otherwise scans deletion marks directly. refreshIndex keeps that list in step with the
 * table's shape and change serials, appending only new records when nothing else has changed. edit
 * and append fill m_buffer, the set methods write fields there, post writes it to the table, and
 * moving cancels an unposted edit.
 */
#include "store/DbfCursor.h"

#include "common/CodePage.h"
#include "store/DbfError.h"
#include "store/FieldCodec.h"

#include <algorithm>
#include <cmath>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <numeric>

namespace zvit {

DbfCursor::DbfCursor(std::shared_ptr<DbfTable> table) : m_table(std::move(table))
{
    // The state is Browse before first runs, so first has no edit to cancel.
    m_state = State::Browse;
    first();
}

Result<DbfCursor> DbfCursor::open(Database& database, const fs::path& folder, const std::string& fileName,
                                  OpenOptions options)
{
    // Going through the Database means cursors on one file share one DbfTable.
    auto table = database.open(folder, fileName, options);
    if (!table)
        return table.error();
    return DbfCursor(std::move(*table));
}

void DbfCursor::close()
{
    m_table.reset();
    m_state = State::Inactive;
    m_recNo = 0;
    m_bof = m_eof = true;
    m_buffer.clear();
    m_visible.clear();
    m_indexedCount = 0;
    // All-ones markers make the index count as stale, the same way setFilter and setFiltered mark
    // it.
    m_indexedShape = m_indexedChange = ~0ull;
}

// Returns -1 when the field is missing or no table is open; field() throws in that case instead.
int DbfCursor::findField(std::string_view name) const { return m_table ? m_table->fieldIndex(name) : -1; }

int DbfCursor::field(std::string_view name) const
{
    const int i = findField(name);
    if (i < 0) {
        throw DbfError("Поле " + std::string(name) + " не знайдено в таблиці " +
                       (m_table ? m_table->fileName() : std::string("(не відкрита)")));
    }
    return i;
}

// Requires an open table; at() throws std::out_of_range for an index outside the field list.
const DbfField& DbfCursor::fieldAt(int field) const { return m_table->fields().at(static_cast<std::size_t>(field)); }

// --- filter and visible records --------------------------------------------------

Status DbfCursor::setFilter(const DbfFilter& filter)
{
    if (!m_table)
        return makeError(ErrorCode::Invalid, "Набір даних не відкрито");
    auto compiled = CompiledFilter::compile(filter, m_table->fields(), m_table->fileName());
    // A filter that does not compile leaves the previous filter and its compiled form in place.
    if (!compiled)
        return compiled.error();
    m_filter = filter;
    m_compiled = std::move(*compiled);
    m_indexedShape = ~0ull;
    // Repositions only when filtering is on, because an inactive filter does not change which
    // records show.
    if (m_filtered)
        first();
    return {};
}

Status DbfCursor::setFiltered(bool on)
{
    // Setting the same value again does nothing. A change marks the index stale and moves to the
    // first visible record.
    if (m_filtered != on) {
        m_filtered = on;
        m_indexedShape = ~0ull;
        if (m_table)
            first();
    }
    return {};
}

bool DbfCursor::visible(std::uint32_t recNo) const
{
    const std::string_view record = m_table->record(recNo);
    // Byte 0 of a record is its deletion mark; '*' means deleted.
    if (record[0] == '*')
        return false;
    return !m_filtered || m_compiled.matches(record);
}

void DbfCursor::refreshIndex()
{
    if (!m_table)
        return;
    // An empty compiled filter counts as no filter, so no matching is done.
    const bool filterOn = m_filtered && !m_compiled.empty();
    // The index is rebuilt from record 1 when the shape serial changed, when filtering was
    // switched on or off, when a filter is on and any record changed, or when the table now has
    // fewer records than were indexed. Otherwise only records past m_indexedCount are scanned. For
    // example, with 100 indexed and 103 present, records 101 to 103 are appended. Without a
    // filter, the change serial is not compared.
    const bool stale = m_indexedShape != m_table->shapeSerial() || m_indexFilterOn != filterOn ||
                       (filterOn && m_indexedChange != m_table->changeSerial()) ||
                       m_indexedCount > m_table->physicalCount();
    const std::uint32_t from = stale ? 1 : m_indexedCount + 1;
    const std::uint32_t count = m_table->physicalCount();
    if (stale)
        m_visible.clear();
    if (from <= count) {
        // The new records' deletion marks, one stride apart in the table's block.
        const std::string_view block = m_table->recordBlock();
        const std::size_t size = m_table->recordSize();
        // Records are numbered from 1, so record r's mark sits (r - 1) record sizes into the
        // block.
        const char* mark = block.data() + static_cast<std::size_t>(from - 1) * size;
        const std::size_t before = m_visible.size();
        if (!filterOn) {
            // Nothing deleted among them (the common case): the plain range, written at once.
            std::uint32_t deleted = 0;
            // A counting pass first. For example, with from 101, count 103 and no marks, the list
            // grows by 3 and iota writes 101, 102 and 103.
            for (const char* p = mark; p < block.data() + static_cast<std::size_t>(count) * size; p += size)
                deleted += *p == '*';
            if (deleted == 0) {
                m_visible.resize(before + (count - from + 1));
                std::iota(m_visible.begin() + static_cast<std::ptrdiff_t>(before), m_visible.end(), from);
            } else {
                m_visible.reserve(before + (count - from + 1 - deleted));
                for (std::uint32_t r = from; r <= count; ++r, mark += size) {
                    if (*mark != '*')
                        m_visible.push_back(r);
                }
            }
        } else {
            // Reserves the upper bound; the filter may keep fewer records.
            m_visible.reserve(before + (count - from + 1));
            for (std::uint32_t r = from; r <= count; ++r, mark += size) {
                if (*mark != '*' && m_compiled.matches(std::string_view(mark, size)))
                    m_visible.push_back(r);
            }
        }
    }
    // Records the table state the list now reflects, which the next call compares against.
    m_indexedCount = count;
    m_indexedShape = m_table->shapeSerial();
    m_indexedChange = m_table->changeSerial();
    m_indexFilterOn = filterOn;
}

void DbfCursor::noteOwnWrite(std::uint32_t recNo, std::uint64_t serialBefore)
{
    // A record this cursor wrote may have left or joined the filter: patch the index
    // instead of rescanning the table, when the index was current before the write.
    if (!m_indexFilterOn || m_indexedChange != serialBefore || m_indexedShape != m_table->shapeSerial())
        return;
    auto it = std::lower_bound(m_visible.begin(), m_visible.end(), recNo);
    const bool listed = it != m_visible.end() && *it == recNo;
    const bool shows = visible(recNo);
    if (listed && !shows)
        m_visible.erase(it);
    else if (!listed && shows && recNo <= m_indexedCount)
        m_visible.insert(it, recNo);
    // Moves the marker past this one write, so the next refresh does not rebuild for it.
    m_indexedChange = m_table->changeSerial();
}

// Returns the first visible record numbered at or after recNo, or 0 when there is none. The
// unlisted path checks deletion marks only and treats 0 as 1. With visible {2, 5, 9},
// visibleFrom(6) is 9.
std::uint32_t DbfCursor::visibleFrom(std::uint32_t recNo)
{
    if (listed()) {
        refreshIndex();
        const auto it = std::lower_bound(m_visible.begin(), m_visible.end(), recNo);
        return it == m_visible.end() ? 0 : *it;
    }
    const std::uint32_t count = m_table->physicalCount();
    for (std::uint32_t r = std::max<std::uint32_t>(recNo, 1); r <= count; ++r) {
        if (!deletedMark(r))
            return r;
    }
    return 0;
}

// Returns the last visible record numbered at or before recNo, or 0 when there is none; recNo is
// clamped to the record count. With visible {2, 5, 9}, visibleUpTo(6) is 5.
std::uint32_t DbfCursor::visibleUpTo(std::uint32_t recNo)
{
    if (listed()) {
        refreshIndex();
        const auto it = std::upper_bound(m_visible.begin(), m_visible.end(), recNo);
        return it == m_visible.begin() ? 0 : *(it - 1);
    }
    for (std::uint32_t r = std::min(recNo, m_table->physicalCount()); r >= 1; --r) {
        if (!deletedMark(r))
            return r;
    }
    return 0;
}

bool DbfCursor::isVisible(std::uint32_t recNo)
{
    if (listed()) {
        refreshIndex();
        return std::binary_search(m_visible.begin(), m_visible.end(), recNo);
    }
    return recNo >= 1 && recNo <= m_table->physicalCount() && !deletedMark(recNo);
}

// Keeps the current record if it still shows. Otherwise it moves to the next visible record after
// it, or else the last visible one; when nothing shows, both flags are set and the record number
// is 0. From record 0 this lands on the first visible record.
void DbfCursor::resyncPosition()
{
    if (!m_table)
        return;
    if (m_recNo != 0 && isVisible(m_recNo))
        return;
    // The current record went away: take the next visible one, or the last.
    std::uint32_t r = visibleFrom(m_recNo);
    if (r == 0)
        r = visibleUpTo(m_table->physicalCount());
    m_recNo = r;
    if (r == 0)
        m_bof = m_eof = true;
}

void DbfCursor::first()
{
    // Moving drops any unposted edit or insert.
    if (m_state != State::Browse && m_state != State::Inactive)
        cancel();
    if (!m_table) {
        m_recNo = 0;
        m_bof = m_eof = true;
        return;
    }
    m_recNo = visibleFrom(1);
    // bof is set even when a record is found; eof is set only when nothing shows.
    m_bof = true;
    m_eof = m_recNo == 0;
}

void DbfCursor::last()
{
    if (m_state != State::Browse && m_state != State::Inactive)
        cancel();
    if (!m_table) {
        m_recNo = 0;
        m_bof = m_eof = true;
        return;
    }
    m_recNo = visibleUpTo(m_table->physicalCount());
    // The mirror of first: eof is always set, and bof only when nothing shows.
    m_eof = true;
    m_bof = m_recNo == 0;
}

void DbfCursor::next()
{
    if (m_state != State::Browse && m_state != State::Inactive)
        cancel();
    if (!m_table) {
        m_recNo = 0;
        m_bof = m_eof = true;
        return;
    }
    // With visible {2, 5}, next on 5 finds nothing and stays on 5 with eof true and bof false.
    if (const std::uint32_t r = visibleFrom(m_recNo + 1)) {
        m_recNo = r;
        m_bof = m_eof = false;
        return;
    }
    // Past the last visible record: stay on it.
    m_recNo = visibleUpTo(m_table->physicalCount());
    m_bof = m_recNo == 0;
    m_eof = true;
}

void DbfCursor::prior()
{
    if (m_state != State::Browse && m_state != State::Inactive)
        cancel();
    if (!m_table) {
        m_recNo = 0;
        m_bof = m_eof = true;
        return;
    }
    // From record 1, or from the first visible record, there is nothing earlier, so the cursor
    // stays on the first visible record with bof set.
    if (const std::uint32_t r = m_recNo > 1 ? visibleUpTo(m_recNo - 1) : 0) {
        m_recNo = r;
        m_bof = m_eof = false;
        return;
    }
    // Before the first visible record: stay on it.
    m_recNo = visibleFrom(1);
    m_bof = true;
    m_eof = m_recNo == 0;
}

bool DbfCursor::isEmpty() { return !m_table || visibleFrom(1) == 0; }

// Builds the visible list whether or not listed() holds, so this costs a scan of the table.
int DbfCursor::recordCount()
{
    refreshIndex();
    return static_cast<int>(m_visible.size());
}

bool DbfCursor::moveToRecNo(std::uint32_t recNo)
{
    // A closed table or a record that does not show returns false and leaves the position and any
    // edit as they were.
    if (!m_table || !isVisible(recNo))
        return false;
    if (m_state != State::Browse)
        cancel();
    m_recNo = recNo;
    m_bof = m_eof = false;
    return true;
}

// Returns the zero-based index of the current record in the visible list, or -1 when the current
// record is not in it, for example record 0.
int DbfCursor::position()
{
    refreshIndex();
    auto it = std::lower_bound(m_visible.begin(), m_visible.end(), m_recNo);
    if (it == m_visible.end() || *it != m_recNo)
        return -1;
    return static_cast<int>(it - m_visible.begin());
}

bool DbfCursor::moveToPosition(int position)
{
    refreshIndex();
    if (position < 0 || position >= static_cast<int>(m_visible.size()))
        return false;
    return moveToRecNo(m_visible[static_cast<std::size_t>(position)]);
}

std::uint32_t DbfCursor::recNoAt(int position)
{
    refreshIndex();
    if (position < 0 || position >= static_cast<int>(m_visible.size()))
        return 0;
    return m_visible[static_cast<std::size_t>(position)];
}

RecordView DbfCursor::recordAt(int position)
{
    const std::uint32_t r = recNoAt(position);
    // Out-of-range positions give an empty view.
    return r ? RecordView(&m_table->fields(), m_table->record(r)) : RecordView();
}

RecordView DbfCursor::current() const
{
    if (!m_table)
        return {};
    // During edit or insert the view shows the buffer, so reads see unposted values.
    if (m_state == State::Edit || m_state == State::Insert)
        return RecordView(&m_table->fields(), m_buffer);
    if (m_recNo == 0 || m_recNo > m_table->physicalCount())
        return {};
    return RecordView(&m_table->fields(), m_table->record(m_recNo));
}

// --- states ----------------------------------------------------------------------

void DbfCursor::append()
{
    if (!m_table)
        throw DbfError("Набір даних не відкрито");
    if (m_state == State::Edit || m_state == State::Insert)
        cancel();
    // A record-sized run of spaces: the space in byte 0 means not deleted, and every field starts
    // blank.
    m_buffer.assign(m_table->recordSize(), ' ');
    m_state = State::Insert;
}

Status DbfCursor::edit()
{
    if (!m_table)
        return makeError(ErrorCode::Invalid, "Набір даних не відкрито");
    // Calling edit again while editing keeps the buffer as it is.
    if (m_state == State::Edit || m_state == State::Insert)
        return {};
    // Resyncing first means a record deleted or filtered away meanwhile is not the one edited.
    resyncPosition();
    if (m_recNo == 0)
        return makeError(ErrorCode::NotFound, "Немає запису для редагування в таблиці " + m_table->fileName());
    m_buffer.assign(m_table->record(m_recNo));
    m_state = State::Edit;
    return {};
}

Status DbfCursor::post()
{
    if (m_state == State::Insert) {
        const std::uint64_t before = m_table->changeSerial();
        auto recNo = m_table->appendRecord(m_buffer);
        // On failure the state and buffer stay as they were, so the caller can retry or cancel.
        if (!recNo)
            return recNo.error();
        m_state = State::Browse;
        m_buffer.clear();
        (void)before;
        m_recNo = *recNo;
        // A record appended shows last, unless the filter hides it.
        if (!isVisible(m_recNo))
            resyncPosition();
        m_bof = m_eof = false;
        return {};
    }
    if (m_state == State::Edit) {
        const std::uint64_t before = m_table->changeSerial();
        if (auto s = m_table->writeRecord(m_recNo, m_buffer); !s)
            return s;
        m_state = State::Browse;
        m_buffer.clear();
        // Lets the filtered index patch this record in or out instead of rescanning the table.
        noteOwnWrite(m_recNo, before);
        return {};
    }
    // In Browse, post does nothing.
    return {};
}

void DbfCursor::cancel()
{
    if (m_state == State::Edit || m_state == State::Insert) {
        m_state = State::Browse;
        m_buffer.clear();
    }
}

Status DbfCursor::deleteRecord()
{
    if (!m_table)
        return makeError(ErrorCode::Invalid, "Набір даних не відкрито");
    // An unposted insert is discarded and nothing in the table changes.
    if (m_state == State::Insert) {
        cancel();
        return {};
    }
    cancel();
    resyncPosition();
    if (m_recNo == 0)
        return makeError(ErrorCode::NotFound, "Немає запису для вилучення в таблиці " + m_table->fileName());
    const std::uint32_t gone = m_recNo;
    if (auto s = m_table->setDeleted(gone, true); !s)
        return s;
    // The deleted record no longer shows, so this finds the record after it. Failing that, the
    // cursor takes the last visible record with eof set, or none at all.
    if (const std::uint32_t r = visibleFrom(gone)) {
        m_recNo = r;
        m_bof = m_eof = false;
    } else if (const std::uint32_t r = visibleUpTo(m_table->physicalCount())) {
        m_recNo = r;
        m_bof = false;
        m_eof = true;
    } else {
        m_recNo = 0;
        m_bof = m_eof = true;
    }
    return {};
}

Status DbfCursor::emptyTable()
{
    if (!m_table)
        return makeError(ErrorCode::Invalid, "Набір даних не відкрито");
    cancel();
    if (auto s = m_table->empty(); !s)
        return s;
    // Moves to the first record, which is none when the table is now empty.
    first();
    return {};
}

// --- writing fields ----------------------------------------------------------------

void DbfCursor::requireEditing() const
{
    if (m_state != State::Edit && m_state != State::Insert)
        throw DbfError("Набір даних не в режимі редагування або вставки");
}

char* DbfCursor::bufferField(int field) { return bufferField(fieldAt(field)); }

char* DbfCursor::bufferField(const DbfField& field)
{
    requireEditing();
    // Throws unless editing or inserting; the pointer is to the field's bytes inside m_buffer.
    return m_buffer.data() + field.offset;
}

void DbfCursor::setText(int field, std::string_view utf8)
{
    // Plain ASCII (digits, codes, Latin) is the same in Windows-1251: no converted copy.
    for (const char c : utf8) {
        // For example, "12" is stored as given, while any byte at 0x80 or above sends the whole
        // text through conversion.
        if (static_cast<unsigned char>(c) >= 0x80) {
            setBytes(field, utf8ToCp1251(utf8));
            return;
        }
    }
    setBytes(field, utf8);
}

void DbfCursor::setBytes(int field, std::string_view cp1251)
{
    const DbfField& f = fieldAt(field);
    char* out = bufferField(f);
    // Character fields take the text as is. Every other kind parses the trimmed text, and blank
    // text blanks the field.
    if (f.kind == FieldKind::Character) {
        field_codec::putText(out, f, cp1251);
        return;
    }
    // Text given to a field of another kind is read as its value.
    const std::string_view t = field_codec::text(cp1251);
    if (field_codec::blank(t)) {
        field_codec::putBlank(out, f);
        return;
    }
    switch (f.kind) {
    case FieldKind::Numeric:
    case FieldKind::Float: {
        const auto n = field_codec::scaled(t, f.decimals);
        if (!n)
            throw DbfError("\"" + cp1251ToUtf8(t) + "\" не є числом для поля " + f.name);
        // The parsed value goes through setScaled with the field's own decimals.
        setScaled(field, *n, f.decimals);
        return;
    }
    case FieldKind::Date: {
        const auto d = field_codec::date(t);
        if (!d)
            throw DbfError("\"" + cp1251ToUtf8(t) + "\" не є датою для поля " + f.name);
        field_codec::putDate(out, f, *d);
        return;
    }
    case FieldKind::Logical: {
        const auto b = field_codec::logical(t);
        if (!b)
            throw DbfError("\"" + cp1251ToUtf8(t) + "\" не є логічним значенням для поля " + f.name);
        field_codec::putLogical(out, f, *b);
        return;
    }
    // Handled before the switch.
    case FieldKind::Character:
        break;
    }
}

void DbfCursor::setInteger(int field, long long value)
{
    const DbfField& f = fieldAt(field);
    char* out = bufferField(f);
    switch (f.kind) {
    case FieldKind::Numeric:
    case FieldKind::Float:
        // Numeric fields report a value they cannot hold as a Status; here it becomes a thrown
        // DbfError.
        if (auto s = field_codec::putInteger(out, f, value); !s)
            throw DbfError(s.error().message);
        return;
    case FieldKind::Logical:
        // Any nonzero value is true.
        field_codec::putLogical(out, f, value != 0);
        return;
    case FieldKind::Character:
        field_codec::putText(out, f, std::to_string(value));
        return;
    case FieldKind::Date:
        // A date field refuses integers outright.
        throw DbfError("Поле " + f.name + " є датою, а не числом");
    }
}

void DbfCursor::setNumber(int field, double value)
{
    const DbfField& f = fieldAt(field);
    char* out = bufferField(f);
    if (f.numeric()) {
        if (auto s = field_codec::putNumber(out, f, value); !s)
            throw DbfError(s.error().message);
        return;
    }
    if (f.kind == FieldKind::Character) {
        char buf[64];
        // For example, 0.1 is written as "0.1", with up to 15 significant digits.
        std::snprintf(buf, sizeof buf, "%.15g", value);
        field_codec::putText(out, f, buf);
        return;
    }
    // Date and Logical fields get the rounded value, so Date throws and Logical is true only when
    // the value rounds to nonzero; 0.4 gives false.
    setInteger(field, std::llround(value));
}

void DbfCursor::setScaled(int field, std::int64_t value, int scale)
{
    const DbfField& f = fieldAt(field);
    char* out = bufferField(f);
    if (!f.numeric()) {
        // The value is read as value divided by 10^scale; 1250 with scale 2 becomes 12.5.
        setNumber(field, static_cast<double>(value) / std::pow(10.0, scale));
        return;
    }
    if (auto s = field_codec::putScaled(out, f, value, scale); !s)
        throw DbfError(s.error().message);
}

void DbfCursor::setBoolean(int field, bool value)
{
    const DbfField& f = fieldAt(field);
    if (f.kind == FieldKind::Logical)
        field_codec::putLogical(bufferField(f), f, value);
    else
        setInteger(field, value ? 1 : 0);
}

// An empty optional blanks a field of any kind. Otherwise only Date and Character fields accept a
// date.
void DbfCursor::setDate(int field, std::optional<Date> value)
{
    const DbfField& f = fieldAt(field);
    char* out = bufferField(f);
    if (!value) {
        field_codec::putBlank(out, f);
        return;
    }
    if (f.kind != FieldKind::Date && f.kind != FieldKind::Character)
        throw DbfError("Поле " + f.name + " не може містити дату");
    field_codec::putDate(out, f, *value);
}

void DbfCursor::setNull(int field)
{
    const DbfField& f = fieldAt(field);
    field_codec::putBlank(bufferField(f), f);
}

void DbfCursor::setStored(int field, std::string_view stored)
{
    const DbfField& f = fieldAt(field);
    // Stored bytes are copied raw and must be exactly the field's length.
    if (stored.size() != static_cast<std::size_t>(f.length))
        throw DbfError("Неправильна довжина значення для поля " + f.name);
    std::memcpy(bufferField(f), stored.data(), stored.size());
}

void DbfCursor::setRecordBytes(std::string_view bytes)
{
    requireEditing();
    // Replaces the whole record, deletion byte included; the length must match exactly.
    if (bytes.size() != m_buffer.size())
        throw DbfError("Неправильна довжина запису для таблиці " + m_table->fileName());
    m_buffer.assign(bytes);
}

// --- searching -----------------------------------------------------------------------

bool DbfCursor::matches(std::string_view record, int field, const FieldValue& value,
                        const LocateOptions& options) const
{
    const DbfField& f = fieldAt(field);
    const std::string_view bytes = field_codec::slice(record, f);
    // An empty value matches a blank field of any kind.
    if (std::holds_alternative<std::monostate>(value))
        return field_codec::blank(bytes);
    switch (f.kind) {
    case FieldKind::Character: {
        std::string wanted;
        // A string is converted to Windows-1251 and an integer becomes its decimal text; any other
        // value never matches a Character field. Both sides are then trimmed by text().
        if (auto s = std::get_if<std::string>(&value))
            wanted = utf8ToCp1251(*s);
        else if (auto i = std::get_if<long long>(&value))
            wanted = std::to_string(*i);
        else
            return false;
        std::string have(field_codec::text(bytes));
        wanted = std::string(field_codec::text(wanted));
        if (options.caseInsensitive) {
            have = upperCp1251(have);
            wanted = upperCp1251(wanted);
        }
        // A partial key is a prefix test, after any case folding: have "Іваненко" matches wanted
        // "Іван".
        if (options.partialKey)
            return have.compare(0, wanted.size(), wanted) == 0;
        return have == wanted;
    }
    case FieldKind::Numeric:
    case FieldKind::Float: {
        const auto have = field_codec::number(bytes);
        if (!have)
            return false;
        // Numbers are compared as doubles for exact equality; a string is parsed first, and
        // unparsable text never matches.
        if (auto i = std::get_if<long long>(&value))
            return *have == static_cast<double>(*i);
        if (auto d = std::get_if<double>(&value))
            return *have == *d;
        if (auto s = std::get_if<std::string>(&value)) {
            const auto n = field_codec::number(*s);
            return n && *have == *n;
        }
        return false;
    }
    case FieldKind::Date: {
        const auto have = field_codec::date(bytes);
        if (auto d = std::get_if<Date>(&value))
            return have && *have == *d;
        if (auto s = std::get_if<std::string>(&value)) {
            // A string is read with parseShortDate; a blank or unreadable date on either side
            // never matches.
            const auto d = parseShortDate(*s);
            return have && d && *have == *d;
        }
        return false;
    }
    case FieldKind::Logical: {
        const auto have = field_codec::logical(bytes);
        // Only a bool value can match a logical field.
        auto b = std::get_if<bool>(&value);
        return have && b && *have == *b;
    }
    }
    return false;
}

std::optional<std::uint32_t> DbfCursor::find(std::string_view name, const FieldValue& value, LocateOptions options)
{
    // An unknown field name throws before any scan.
    const int f = field(name);
    refreshIndex();
    // Returns the first match in record-number order among visible records. The visible list is
    // used even when listed() does not hold.
    for (std::uint32_t r : m_visible) {
        if (matches(m_table->record(r), f, value, options))
            return r;
    }
    return std::nullopt;
}

bool DbfCursor::locate(std::string_view name, const FieldValue& value, LocateOptions options)
{
    const auto r = find(name, value, options);
    // Moves only when a match is found; the move also drops an unposted edit.
    return r && moveToRecNo(*r);
}

std::optional<std::string> DbfCursor::lookup(std::string_view keyField, const FieldValue& value,
                                             std::string_view resultField)
{
    // The result field is resolved first, so an unknown name throws even if no record would match.
    const int result = field(resultField);
    const auto r = find(keyField, value, {});
    if (!r)
        return std::nullopt;
    return RecordView(&m_table->fields(), m_table->record(*r)).text(result);
}

Status DbfCursor::sortTo(const fs::path& target, std::string_view fieldName, bool descending)
{
    if (!m_table)
        return makeError(ErrorCode::Invalid, "Набір даних не відкрито");
    const int fi = field(fieldName);
    refreshIndex();
    // Writes only the visible records, in the order set by the field.
    return m_table->writeSorted(target, fi, descending, m_visible);
}

}  // namespace zvit
