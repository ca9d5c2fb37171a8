/*
 * Describes and builds the program folder from fixed lists of relative paths: shippedTables feeds
 * shippedContent, startUpContent is the smaller set whose presence makes a folder a program
 * folder, and optionalContent holds pieces copied only when the shipped data has them. missingOf
 * checks each list entry against a root, treating an entry that ends in '/' as a folder, and
 * missingError turns the gaps into one NotFound message. adopt runs isProgramFolder, then
 * checkAdoptable, then layOut, which refuses a target holding any shipped table before addMissing
 * copies only what the target lacks.
 */
#include "store/ProgramFolder.h"

#include <unistd.h>

namespace zvit {

ProgramFolder::ProgramFolder(fs::path root) : m_root(std::move(root)) {}

fs::path ProgramFolder::executableFolder()
{
    std::error_code ec;
    // /proc/self/exe is the Linux link to the running binary; when it cannot be read, the current
    // folder is used instead, which need not hold the executable.
    const fs::path self = fs::read_symlink("/proc/self/exe", ec);
    return ec ? fs::current_path() : self.parent_path();
}

const std::vector<std::string>& ProgramFolder::shippedTables()
{
    static const std::vector<std::string> tables = {"Card.dbf",     "Org.dbf",       "PhysPersons.dbf",
                                                    "HBTaxInsp.dbf", "HBDohod.dbf",  "HBLgot1DF.dbf",
                                                    "Checkplg.dbf", "EmptyDoc.dbf"};
    return tables;
}

const std::vector<std::string>& ProgramFolder::shippedContent()
{
    // Built once on first call: each shipped table prefixed with DB/, then the template, folder,
    // page and picture; "Tmpl/1DF2.Tmpl" and "TMPL/" differ in case and so name two separate
    // folders on a case-sensitive file system.
    static const std::vector<std::string> content = [] {
        std::vector<std::string> c;
        for (const auto& t : shippedTables())
            c.push_back("DB/" + t);
        c.insert(c.end(), {"Tmpl/1DF2.Tmpl", "TMPL/", "1DF_1.htm", "ZSplash.bmp"});
        return c;
    }();
    return content;
}

const std::vector<std::string>& ProgramFolder::startUpContent()
{
    static const std::vector<std::string> content = {"DB/Card.dbf", "DB/Org.dbf", "DB/PhysPersons.dbf"};
    return content;
}

const std::vector<std::string>& ProgramFolder::optionalContent()
{
    static const std::vector<std::string> content = {"TMPL/J0500103.frf", "Import.ini"};
    return content;
}

namespace {

std::vector<std::string> missingOf(const fs::path& root, const std::vector<std::string>& content)
{
    std::vector<std::string> missing;
    std::error_code ec;
    for (const auto& item : content) {
        // An entry such as "TMPL/" is checked as a directory with its slash cut off, any other as
        // a regular file, so a directory named like a table counts as missing; errors land in ec,
        // so an unreadable path also counts as missing.
        const bool folder = item.back() == '/';
        const fs::path p = root / (folder ? item.substr(0, item.size() - 1) : item);
        const bool present = folder ? fs::is_directory(p, ec) : fs::is_regular_file(p, ec);
        if (!present)
            missing.push_back(item);
    }
    return missing;
}

Status missingError(const fs::path& root, const std::vector<std::string>& missing)
{
    if (missing.empty())
        return {};
    // Each missing entry goes on its own indented line, e.g. "\n  DB/Org.dbf\n  TMPL/".
    std::string list;
    for (const auto& m : missing)
        list += "\n  " + m;
    return makeError(ErrorCode::NotFound,
                     "У папці програми " + displayPath(root) + " бракує файлів, без яких програма не працює:" + list);
}

}  // namespace

std::vector<std::string> ProgramFolder::missingContent() const
{
    return missingOf(m_root, shippedContent());
}

Status ProgramFolder::check() const
{
    return missingError(m_root, missingOf(m_root, startUpContent()));
}

Status ProgramFolder::layOut(const fs::path& shippedData, const fs::path& target)
{
    // The source is checked against the full shipped content first, so nothing is written from
    // incomplete shipped data; the inner message is appended to the new one.
    if (auto s = missingError(shippedData, ProgramFolder(shippedData).missingContent()); !s)
        return makeError(ErrorCode::NotFound, "Не знайдено дані для нової папки програми. " + s.error().message);
    const ProgramFolder destination(target);
    std::error_code ec;
    // A single shipped table already present refuses the whole layout before anything is written;
    // exists with ec gives false on an error, so an unreadable path does not refuse.
    for (const auto& t : shippedTables()) {
        if (fs::exists(destination.dataFolder() / t, ec)) {
            return makeError(ErrorCode::Invalid, "Папка " + displayPath(target) +
                                                     " вже містить дані програми; їх не буде перезаписано");
        }
    }
    return addMissing(shippedData, target);
}

Status ProgramFolder::addMissing(const fs::path& shippedData, const fs::path& target)
{
    std::error_code ec;
    for (const auto& item : shippedContent()) {
        if (item.back() == '/') {
            // Folder entries are only created; create_directories succeeds quietly when the folder
            // is already there.
            fs::create_directories(target / item.substr(0, item.size() - 1), ec);
            if (ec)
                return makeError(ErrorCode::Io, "Не вдалося створити папку " + displayPath(target / item) + ": " +
                                                    systemErrorText(ec));
            continue;
        }
        const fs::path to = target / item;
        // The parent folders of each file are made first, e.g. target/Tmpl for Tmpl/1DF2.Tmpl.
        fs::create_directories(to.parent_path(), ec);
        if (ec)
            return makeError(ErrorCode::Io,
                             "Не вдалося створити папку " + displayPath(to.parent_path()) + ": " + systemErrorText(ec));
        if (fs::exists(to, ec))
            continue;  // a template or page already there is the user's own
        if (auto s = copyFileReplacing(shippedData / item, to); !s)
            return s;
    }
    // Optional items are skipped when the target already has them or the shipped data lacks them,
    // so a missing example never fails the layout.
    for (const auto& item : optionalContent()) {
        const fs::path to = target / item;
        if (fs::exists(to, ec) || !fs::is_regular_file(shippedData / item, ec))
            continue;
        if (auto s = copyFileReplacing(shippedData / item, to); !s)
            return s;
    }
    return {};
}

bool ProgramFolder::isProgramFolder(const fs::path& folder)
{
    // Only the three start-up tables decide; a missing template or help page does not matter here.
    return missingOf(folder, startUpContent()).empty();
}

Status ProgramFolder::adopt(const fs::path& shippedData, const fs::path& target)
{
    // An existing program folder is left as it is, not even given the shipped pieces it lacks.
    if (isProgramFolder(target))
        return {};
    if (auto s = checkAdoptable(target); !s)
        return s;
    return layOut(shippedData, target);
}

Status ProgramFolder::checkAdoptable(const fs::path& target)
{
    if (isProgramFolder(target))
        return {};
    std::error_code ec;
    // Empty means the path does not exist or is a directory with no entries; a plain file at
    // target counts as not empty and is refused.
    const bool empty = !fs::exists(target, ec) || (fs::is_directory(target, ec) && fs::is_empty(target, ec));
    if (!empty) {
        return makeError(ErrorCode::Invalid, "Папка " + displayPath(target) +
                                                 " не є папкою програми «Звіт 1ДФ»: у ній немає таблиць установи "
                                                 "(DB/Card.dbf, DB/Org.dbf, DB/PhysPersons.dbf), і вона не порожня. "
                                                 "Виберіть папку програми або порожню папку для нової установи.");
    }
    return {};
}

fs::path ProgramFolder::shippedDataBeside(const fs::path& executableFolder)
{
    // An executable in prefix/bin gives prefix/share/zvit1df.
    return executableFolder.parent_path() / "share" / "zvit1df";
}

}  // namespace zvit
