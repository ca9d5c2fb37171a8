#pragma once

#include "common/Clock.h"
#include "common/Result.h"
#include "store/DbfTable.h"

#include <map>
#include <memory>

namespace zvit {

// The program's open tables. Opening a file that is already open gives the same
// DbfTable, so every cursor on it shares one header and one record buffer. An
// exclusive open is refused while any other open of the file lives, here or (through
// file locks) in another program, and it keeps every later open out.
class Database {
public:
    explicit Database(const Clock& clock) : m_clock(clock) {}

    // Opens by folder and file name.
    Result<std::shared_ptr<DbfTable>> open(const fs::path& folder, const std::string& fileName,
                                           OpenOptions options = {});
    Result<std::shared_ptr<DbfTable>> open(const fs::path& file, OpenOptions options = {});

    // Writes every open table's pending records.
    Status flushAll();

    const Clock& clock() const { return m_clock; }

private:
    const Clock& m_clock;
    std::map<fs::path, std::weak_ptr<DbfTable>> m_open;
};

}  // namespace zvit
