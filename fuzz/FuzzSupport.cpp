/*
 * Gives the fuzz targets what they share: a scratch folder for each process, one clock, files
 * written from input bytes, one input split into several parts, shipped tables built from their
 * field lists, and a reader that touches every value of a table. The shipped tables are built once
 * per process under the scratch folder and only ever copied from afterwards. The scratch folder
 * lives in a function-local static, so it is made on first use and removed with all its contents
 * at process exit. A broken precondition ends in abort, so that libFuzzer keeps the input.
 */
#include "FuzzSupport.h"

#include "store/DbfCursor.h"
#include "store/DbfTable.h"
#include "store/TableSource.h"

#include <cstdio>
#include <cstdlib>
#include <map>
#include <system_error>
#include <unistd.h>

namespace zvit::fuzz {

namespace {

// The path is named by the process id, so processes that run at the same time each get their own
// folder.
struct ScratchFolder {
    ScratchFolder()
    {
        std::error_code ec;
        // A folder that cannot be made throws nothing here; later writes into it fail instead, and
        // writeBytes then returns false.
        fs::create_directories(path, ec);
    }
    // Runs during static destruction at process exit and takes everything the targets left behind
    // with it.
    ~ScratchFolder() { removeFolder(path); }
    fs::path path = fs::absolute(fs::temp_directory_path() / ("zvit-fuzz-" + std::to_string(::getpid())));
};

}  // namespace

const Clock& fuzzClock()
{
    // Built once on the first call; every caller gets this same clock and its one fixed moment.
    static const FixedClock clock{DateTime{Date{2011, 10, 14}, 10, 0, 0}};
    return clock;
}

const fs::path& scratchFolder()
{
    static const ScratchFolder folder;
    return folder.path;
}

bool writeBytes(const fs::path& file, std::string_view bytes)
{
    std::FILE* f = std::fopen(file.c_str(), "wb");
    if (!f)
        return false;
    // An empty input skips the write but still leaves an empty file; the result also needs fclose
    // to succeed, since buffered bytes are only flushed there.
    const bool ok = bytes.empty() || std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
    return std::fclose(f) == 0 && ok;
}

void removeFolder(const fs::path& folder)
{
    std::error_code ec;
    fs::remove_all(folder, ec);
}

// Makes at most count - 1 cuts, and any separators after the last cut stay in the last part. For
// example, "a\n--part--\nb" with count 3 gives "a", "b" and then an empty part added by resize.
std::vector<std::string_view> splitParts(std::string_view input, std::size_t count)
{
    std::vector<std::string_view> parts;
    while (parts.size() + 1 < count) {
        const auto at = input.find(kPartSeparator);
        if (at == std::string_view::npos)
            break;
        parts.push_back(input.substr(0, at));
        input.remove_prefix(at + kPartSeparator.size());
    }
    parts.push_back(input);
    parts.resize(count);
    return parts;
}

const fs::path& shippedTable(const std::string& name)
{
    // A std::map keeps its nodes in place when it grows, so the references handed out earlier stay
    // valid.
    static std::map<std::string, fs::path> made;
    if (const auto it = made.find(name); it != made.end())
        return it->second;
    const fs::path folder = scratchFolder() / "shipped";
    std::error_code ec;
    fs::create_directories(folder, ec);
    // 1DF2 comes from the tmpl folder and gets a .Tmpl file; every other name comes from db and
    // gets a .dbf file.
    const fs::path source = fs::path(ZVIT_FUZZ_DATA_DIR) / (name == "1DF2" ? "tmpl" : "db") / (name + ".fields");
    const fs::path table = folder / (name + (name == "1DF2" ? ".Tmpl" : ".dbf"));
    if (auto s = buildTable(source, std::nullopt, table, fuzzClock()); !s) {
        std::fprintf(stderr, "cannot make %s: %s\n", name.c_str(), s.error().message.c_str());
        // No target can run without its shipped tables, so a build failure stops the process
        // instead of returning.
        std::abort();
    }
    return made.emplace(name, table).first->second;
}

bool copyShipped(const std::string& name, const fs::path& into, const std::string& as)
{
    const fs::path& from = shippedTable(name);
    std::error_code ec;
    const fs::path to = into / (as.empty() ? from.filename().string() : as);
    // libFuzzer's timer signal can cut the copy's system call short: that is no failure.
    for (int attempt = 0; attempt < 100; ++attempt) {
        ec.clear();
        fs::copy_file(from, to, fs::copy_options::overwrite_existing, ec);
        // Only an interrupted call is retried, up to 100 times; success or any other error ends
        // the loop.
        if (ec != std::errc::interrupted)
            break;
    }
    if (ec)
        std::fprintf(stderr, "cannot copy %s to %s: %s (the source %s)\n", from.c_str(), to.c_str(),
                     ec.message().c_str(), fs::exists(from) ? "is there" : "is gone");
    return !ec;
}

void readWholeTable(std::shared_ptr<DbfTable> table)
{
    DbfCursor cursor{std::move(table)};
    const auto& fields = cursor.fields();
    // A volatile sink keeps the compiler from dropping reads whose results are otherwise unused.
    volatile std::size_t sink = 0;
    for (cursor.first(); !cursor.eof(); cursor.next()) {
        const RecordView record = cursor.current();
        // Each field is read through every accessor whatever its type, so every reader also meets
        // values of the wrong type.
        for (std::size_t i = 0; i < fields.size(); ++i) {
            const int f = static_cast<int>(i);
            sink = sink + record.display(f).size() + record.text(f).size() + record.bytes(f).size();
            sink = sink + static_cast<std::size_t>(record.integer(f)) + static_cast<std::size_t>(record.isNull(f));
            sink = sink + static_cast<std::size_t>(record.scaled(f, fields[i].decimals));
            if (const auto d = record.date(f))
                sink = sink + static_cast<std::size_t>(d->day);
        }
    }
}

void fail(const char* what)
{
    std::fprintf(stderr, "fuzz target: %s\n", what);
    std::abort();
}

}  // namespace zvit::fuzz
