// libFuzzer target: any bytes as a table file. The header parser and the whole open
// must refuse what they cannot read with an error value, and every record of what
// they accept must read without a crash, overflow or undefined behaviour.
#include "common/Clock.h"
#include "store/DbfCursor.h"
#include "store/DbfFilter.h"
#include "store/DbfHeader.h"
#include "store/DbfTable.h"

#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>
#include <unistd.h>

namespace {

using namespace zvit;

// One scratch file per fuzzing process, removed when the process ends.
struct ScratchFile {
    ~ScratchFile() { ::unlink(path.c_str()); }
    fs::path path = fs::temp_directory_path() / ("zvit-fuzz-" + std::to_string(::getpid()) + ".dbf");
};

const fs::path& scratchFile()
{
    static const ScratchFile file;
    return file.path;
}

bool writeScratch(const std::uint8_t* data, std::size_t size)
{
    std::FILE* f = std::fopen(scratchFile().c_str(), "wb");
    if (!f)
        return false;
    const bool ok = size == 0 || std::fwrite(data, 1, size, f) == size;
    return std::fclose(f) == 0 && ok;
}

// A condition of the field's own kind, so that the compiled filter reads every record.
FieldValue probeValue(const DbfField& field)
{
    switch (field.kind) {
    case FieldKind::Numeric:
    case FieldKind::Float: return 1LL;
    case FieldKind::Date: return Date{2011, 4, 14};
    case FieldKind::Logical: return true;
    case FieldKind::Character: return std::string("М");
    }
    return {};
}

void readEveryField(const RecordView& record, const std::vector<DbfField>& fields)
{
    volatile std::size_t sink = 0;
    for (std::size_t i = 0; i < fields.size(); ++i) {
        const int f = static_cast<int>(i);
        sink = sink + record.display(f).size() + record.text(f).size() + record.bytes(f).size();
        sink = sink + static_cast<std::size_t>(record.number(f) != 0) + static_cast<std::size_t>(record.integer(f));
        sink = sink + static_cast<std::size_t>(record.scaled(f, 2)) + static_cast<std::size_t>(record.scaled(f, 4));
        sink = sink + static_cast<std::size_t>(record.scaled(f, fields[i].decimals));
        sink = sink + static_cast<std::size_t>(record.boolean(f)) + static_cast<std::size_t>(record.isNull(f));
        if (const auto d = record.date(f))
            sink = sink + static_cast<std::size_t>(daySerial(*d));
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    (void)parseDbfHeader(bytes, size, "fuzz.dbf");

    if (!writeScratch(data, size))
        return 0;
    static const FixedClock clock{DateTime{Date{2011, 4, 14}, 10, 0, 0}};
    auto opened = DbfTable::open(scratchFile(), OpenOptions{false, true}, clock);
    if (!opened)
        return 0;
    DbfCursor cursor{std::shared_ptr<DbfTable>(std::move(*opened))};
    const auto& fields = cursor.fields();

    for (cursor.first(); !cursor.eof(); cursor.next())
        readEveryField(cursor.current(), fields);
    for (cursor.last(); !cursor.bof(); cursor.prior())
        readEveryField(cursor.current(), fields);

    for (const DbfField& field : fields) {
        // Field names come from the file and may repeat or hold any byte: a refused
        // filter is an answer too.
        if (cursor.setFilter(DbfFilter().where(field.name, CompareOp::GreaterOrEqual, probeValue(field))).ok()) {
            (void)cursor.setFiltered(true);
            (void)cursor.recordCount();
            (void)cursor.setFiltered(false);
        }
        if (cursor.hasField(field.name)) {
            (void)cursor.find(field.name, probeValue(field), LocateOptions{true, true});
            (void)cursor.find(field.name, std::string("12"));
        }
    }
    return 0;
}
