#pragma once

#include "common/DateTime.h"
#include "store/DbfField.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace zvit {

// Read access to the bytes of one record by field index. Texts come back as UTF-8
// (text) or as the stored Windows-1251 bytes (bytes), both without trailing spaces;
// the text of a number or a date is what a box shows for it ("12", "01.02.2011").
// An empty field has no value: isNull is true and the readers give 0, "" or no date.
class RecordView {
public:
    RecordView() = default;
    RecordView(const std::vector<DbfField>* fields, std::string_view bytes) : m_fields(fields), m_bytes(bytes) {}

    bool valid() const { return m_fields != nullptr && !m_bytes.empty(); }
    bool deleted() const { return valid() && m_bytes[0] == '*'; }
    std::string_view raw() const { return m_bytes; }
    // The table's fields; only for a view made over some.
    const std::vector<DbfField>& fields() const { return *m_fields; }

    // Field index by name without regard to case, or -1.
    int findField(std::string_view name) const;

    bool isNull(int field) const;
    std::string text(int field) const;
    std::string_view bytes(int field) const;
    // The field exactly as stored, padding included.
    std::string_view stored(int field) const { return slice(field); }
    long long integer(int field) const;
    double number(int field) const;
    // The number times 10^scale, exact (amount sums are kept this way).
    std::int64_t scaled(int field, int scale) const;
    bool boolean(int field) const;
    std::optional<Date> date(int field) const;
    // What a grid shows: numbers with the field's decimals, dates as dd.mm.yyyy, texts as stored.
    std::string display(int field) const;

private:
    std::string_view slice(int field) const
    {
        if (!valid())
            return {};
        const DbfField& f = (*m_fields)[static_cast<std::size_t>(field)];
        return m_bytes.substr(static_cast<std::size_t>(f.offset), static_cast<std::size_t>(f.length));
    }

    const std::vector<DbfField>* m_fields = nullptr;
    std::string_view m_bytes;
};

}  // namespace zvit
