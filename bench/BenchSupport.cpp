/*
 * Helpers the benchmarks use to set up their data: folders made with mkdtemp and removed with
 * error codes ignored, paths to the data compiled in as ZVIT_BENCH_DATA_DIR, and rows of a
 * document written field by field. A DocumentRowFields is built once from a cursor, and
 * writeDocumentRow then writes that cursor's edit buffer by those indices. The seed is passed by
 * reference, so consecutive calls continue one reproducible sequence.
 */
#include "BenchSupport.h"

#include "common/DateTime.h"
#include "store/DbfCursor.h"

#include <charconv>
#include <cstdlib>
#include <optional>

namespace zvit::bench {

fs::path makeTemporaryFolder(const std::string& prefix)
{
    std::string pattern = (fs::temp_directory_path() / (prefix + "-XXXXXX")).string();
    // mkdtemp replaces the trailing XXXXXX in the string's own buffer, so the returned path is the
    // folder actually created.
    if (!::mkdtemp(pattern.data()))
        throw std::runtime_error("cannot make a temporary folder");
    return pattern;
}

TemporaryFolder::~TemporaryFolder()
{
    // The error_code overload keeps the destructor from throwing; a folder that cannot be removed
    // is left behind.
    std::error_code ec;
    fs::remove_all(path, ec);
}

fs::path dataFolder() { return ZVIT_BENCH_DATA_DIR; }

fs::path fieldLists() { return dataFolder() / "db"; }

// Only CARDID uses findField, and writeDocumentRow writes it only when the index is not negative,
// so tables without that column still work.
DocumentRowFields::DocumentRowFields(const DbfCursor& c)
    : cardId(c.findField("CARDID")), np(c.field("NP")), period(c.field("PERIOD")), rik(c.field("RIK")),
      kod(c.field("KOD")), typ(c.field("TYP")), tin(c.field("TIN")),
      amounts{c.field("S_NAR"), c.field("S_DOX"), c.field("S_TAXN"), c.field("S_TAXP")}, oznDox(c.field("OZN_DOX")),
      hired(c.field("D_PRIYN")), fired(c.field("D_ZVILN")), oznPilg(c.field("OZN_PILG")), oznaka(c.field("OZNAKA"))
{
}

void writeDocumentRow(DbfCursor& c, const DocumentRowFields& f, int docId, int i, std::uint32_t& seed)
{
    // The income is 100000 plus seed % 700000 kopecks, 100000 to 799999. The tax truncates: income
    // 123456 gives 1851840 / 100 = 18518.
    seed = seed * 1664525u + 1013904223u;
    const std::int64_t income = 100000 + seed % 700000;  // 1,000.00 to 7,999.99
    const std::int64_t tax = income * 15 / 100;
    char tin[16];
    // Gives the 10-digit number 1000000000 + i; the string_view covers only the digits written,
    // with no terminator.
    const auto end = std::to_chars(tin, tin + sizeof tin, 1000000000LL + i).ptr;
    if (f.cardId >= 0)
        c.setInteger(f.cardId, docId);
    c.setInteger(f.np, i + 1);
    c.setInteger(f.period, 3);
    c.setInteger(f.rik, 2011);
    c.setBytes(f.kod, "12345678");
    c.setInteger(f.typ, 0);
    c.setBytes(f.tin, std::string_view(tin, static_cast<std::size_t>(end - tin)));
    c.setScaled(f.amounts[0], income, 2);
    c.setScaled(f.amounts[1], income, 2);
    c.setScaled(f.amounts[2], tax, 2);
    c.setScaled(f.amounts[3], tax, 2);
    c.setInteger(f.oznDox, 101 + i % 3);
    // Years 2005 to 2010 and days 1 to 28 keep every date valid. Rows where i % 7 == 0 get a
    // leaving date in months 7 to 9; the others pass nullopt.
    c.setDate(f.hired, Date{2005 + i % 6, 1 + i % 12, 1 + i % 28});
    c.setDate(f.fired, i % 7 == 0 ? std::optional<Date>(Date{2011, 7 + i % 3, 1 + i % 28}) : std::nullopt);
    c.setInteger(f.oznPilg, i % 5 == 0 ? 1 : 0);
    c.setInteger(f.oznaka, i % 50 == 0 ? 1 : 0);
}

}  // namespace zvit::bench
