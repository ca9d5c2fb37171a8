/*
 * Keeps one DbfTable per file for the whole program. open looks the file up by its canonical path
 * in m_open, hands out the live table when the options allow, and otherwise opens the file afresh.
 * m_open holds weak pointers, so a table closes once its last cursor lets go; flushAll flushes the
 * live tables and drops the expired entries.
 */
#include "store/Database.h"

namespace zvit {

namespace {

// Different spellings of one path (relative, with "..", through links) map to the same key. If
// either call fails, the key falls back to the lexically normal form of the path as given.
fs::path canonicalKey(const fs::path& file)
{
    std::error_code ec;
    fs::path key = fs::weakly_canonical(fs::absolute(file, ec), ec);
    return ec ? file.lexically_normal() : key;
}

}  // namespace

Result<std::shared_ptr<DbfTable>> Database::open(const fs::path& folder, const std::string& fileName,
                                                 OpenOptions options)
{
    return open(folder / fileName, options);
}

Result<std::shared_ptr<DbfTable>> Database::open(const fs::path& file, OpenOptions options)
{
    const fs::path key = canonicalKey(file);
    if (auto it = m_open.find(key); it != m_open.end()) {
        if (auto table = it->second.lock()) {
            // An exclusive request, or an exclusive holder, refuses the open. A write request
            // against a read-only open is refused too. A read-only request against a writable open
            // gets the writable table itself.
            if (options.exclusive || table->options().exclusive)
                return makeError(ErrorCode::Busy, "Таблиця " + displayPath(file) + " вже відкрита і зайнята");
            if (!options.readOnly && table->options().readOnly)
                return makeError(ErrorCode::ReadOnly, "Таблиця " + displayPath(file) + " відкрита лише для читання");
            return table;
        }
        // The entry expired because its last user released it, so the file is opened again below.
        m_open.erase(it);
    }
    auto opened = DbfTable::open(file, options, m_clock);
    if (!opened)
        return opened.error();
    std::shared_ptr<DbfTable> table = std::move(*opened);
    // Stored weakly, so the map never keeps a table open on its own.
    m_open[key] = table;
    return table;
}

Status Database::flushAll()
{
    for (auto it = m_open.begin(); it != m_open.end();) {
        if (auto table = it->second.lock()) {
            // Stops at the first failing flush, leaving the later tables unflushed.
            if (auto s = table->flush(); !s)
                return s;
            ++it;
        } else {
            it = m_open.erase(it);
        }
    }
    return {};
}

}  // namespace zvit
