#pragma once

// What the benchmarks share to set up their data: failures turned into exceptions, a
// prompter that stays silent, temporary folders removed at exit, the shipped field lists,
// and the rows of a document as every large-document benchmark writes them.
#include "common/FileOps.h"
#include "common/Prompter.h"
#include "common/QuietPrompter.h"
#include "common/Result.h"

#include <array>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <utility>

namespace zvit {
class DbfCursor;
}

namespace zvit::bench {

// Setup that fails ends the benchmark with the message.
inline void check(const Status& s)
{
    if (!s.ok())
        throw std::runtime_error(s.error().message);
}

template <typename T> T take(Result<T> r)
{
    if (!r.ok())
        throw std::runtime_error(r.error().message);
    return std::move(*r);
}

// A new folder of its own under the system's temporary folder, named from `prefix`.
fs::path makeTemporaryFolder(const std::string& prefix);

// A temporary folder that goes, with everything in it, when the object does.
struct TemporaryFolder {
    explicit TemporaryFolder(const std::string& prefix) : path(makeTemporaryFolder(prefix)) {}
    ~TemporaryFolder();
    TemporaryFolder(const TemporaryFolder&) = delete;
    TemporaryFolder& operator=(const TemporaryFolder&) = delete;

    const fs::path path;
};

// The shipped data (field lists under db/, the form's layout under tmpl/).
fs::path dataFolder();
// The shipped field lists.
fs::path fieldLists();

// The fields of a document row, found once by name and written by index; CARDID only where
// the table has it (the tax-authority file has none).
struct DocumentRowFields {
    explicit DocumentRowFields(const DbfCursor& c);
    int cardId, np, period, rik, kod, typ, tin;
    std::array<int, 4> amounts;  // S_NAR, S_DOX, S_TAXN, S_TAXP
    int oznDox, hired, fired, oznPilg, oznaka;
};

// Row i (0-based) of document `docId`, of the third quarter of 2011, into the cursor's edit
// buffer: a tax number, four amounts (income 1,000.00 to 7,999.99 from `seed`, the tax 15%
// of it), the signs, a hiring date and on every seventh row a leaving date.
void writeDocumentRow(DbfCursor& c, const DocumentRowFields& f, int docId, int i, std::uint32_t& seed);

}  // namespace zvit::bench
