/*
 * Runs `tables`: lists every .dbf file in the data folder in path order, giving the name, record
 * count and field layout separated by tabs. It then reports each missing shipped table under DB/.
 * Files that fail to open, and missing tables, are printed on the error stream and make the exit
 * code 1. The listing goes on regardless.
 */
#include "CliCommands.h"

#include "store/DbfCursor.h"

#include <algorithm>

namespace zvit {

namespace {

// Example: field N of kind 'N', length 10 and 2 decimals gives "N N(10,2)"; with no decimals it
// gives "N N(10)".
std::string describeField(const DbfField& f)
{
    std::string s = f.name + " " + static_cast<char>(f.kind) + "(" + std::to_string(f.length);
    if (f.decimals > 0)
        s += "," + std::to_string(f.decimals);
    return s + ")";
}

}  // namespace

int runTables(CliContext& context, const CliArgs& args)
{
    if (!args.empty())
        return context.fail("використання: tables");
    std::vector<fs::path> files;
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator(context.folder.dataFolder(), ec)) {
        std::string ext = entry.path().extension().string();
        // The extension is lower-cased so ".DBF" matches too.
        std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return std::tolower(c); });
        if (entry.is_regular_file() && ext == ".dbf")
            files.push_back(entry.path());
    }
    if (ec)
        return context.fail("Не вдалося прочитати папку " + displayPath(context.folder.dataFolder()) + ": " +
                            systemErrorText(ec));
    std::sort(files.begin(), files.end());
    int failures = 0;
    for (const auto& file : files) {
        // Opened read-only.
        auto cursor = DbfCursor::open(context.database, file.parent_path(), file.filename().string(), {false, true});
        if (!cursor) {
            context.err << "zvit1df-cli: " << cursor.error().message << "\n";
            ++failures;
            continue;
        }
        context.out << file.filename().string() << "\t" << cursor->recordCount() << "\t";
        const auto& fields = cursor->fields();
        for (std::size_t i = 0; i < fields.size(); ++i)
            context.out << (i ? " " : "") << describeField(fields[i]);
        context.out << "\n";
    }
    // A shipped table that is gone is told here, where the tables are asked for.
    for (const std::string& item : context.folder.missingContent()) {
        // Only items starting with "DB/" count as missing tables.
        if (item.rfind("DB/", 0) == 0) {
            context.err << "zvit1df-cli: у папці програми " << displayPath(context.folder.root())
                        << " немає таблиці " << item << "\n";
            ++failures;
        }
    }
    return failures ? 1 : 0;
}

}  // namespace zvit
