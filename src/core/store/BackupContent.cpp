/*
 * Decides which files of a program folder are the user's data and reads the facts a backup records
 * about them. dataFiles scans DB, the two template folders and the two root files with the same
 * name checks that isDataPath applies, so any list it makes passes isDataPath. readFacts parses
 * the bytes of Org.dbf and Card.dbf through DbfTable, and the path overload only reads those files
 * first. backupFileName and isBackupFileName share the "zvit1df-" prefix and ".zip" suffix.
 */
#include "store/BackupContent.h"

#include "app/SettingKeys.h"
#include "app/Settings.h"
#include "common/CodePage.h"
#include "store/DbfTable.h"
#include "store/RecordView.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <map>

namespace zvit::backup_content {

namespace {

constexpr std::string_view kArchiveName = "1DFData";
// Folders whose files are data, as they are spelled on disk.
constexpr std::string_view kTemplateFolders[] = {"TMPL", "Tmpl"};
constexpr std::string_view kRootFiles[] = {"Params.ini", "Import.ini"};

// Only a name longer than four characters that ends in .dbf in any letter case passes: "CARD.DBF"
// passes, ".dbf" alone does not.
bool endsWithDbf(std::string_view name)
{
    if (name.size() <= 4)
        return false;
    std::string end(name.substr(name.size() - 4));
    std::transform(end.begin(), end.end(), end.begin(), [](unsigned char c) { return std::tolower(c); });
    return end == ".dbf";
}

// Refuses anything that could leave its folder or hide: an empty name, a leading dot (so "." and
// ".." too), either slash, a NUL byte, or a name that recogniseTemporaryName accepts.
bool plainName(std::string_view name)
{
    return !name.empty() && name.front() != '.' && name.find('/') == std::string_view::npos &&
           name.find('\\') == std::string_view::npos && name.find('\0') == std::string_view::npos &&
           !recogniseTemporaryName(name);
}

bool isTableName(std::string_view name)
{
    return plainName(name) && (name == kArchiveName || endsWithDbf(name));
}

// A missing folder or an iteration error just ends the scan with what was found. symlink_status
// keeps symbolic links out, and an entry whose kind cannot be read is skipped.
void addFilesOf(const fs::path& folder, const std::string& prefix, bool (*wanted)(std::string_view),
                std::vector<std::string>& into)
{
    std::error_code ec;
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        const std::string name = it->path().filename().string();
        std::error_code kindError;
        if (wanted(name) && it->symlink_status(kindError).type() == fs::file_type::regular)
            into.push_back(prefix + name);
    }
}

}  // namespace

std::vector<std::string> dataFiles(const fs::path& programFolder)
{
    std::vector<std::string> files;
    addFilesOf(programFolder / "DB", "DB/", isTableName, files);
    for (std::string_view folder : kTemplateFolders)
        addFilesOf(programFolder / folder, std::string(folder) + "/", plainName, files);
    for (std::string_view name : kRootFiles) {
        std::error_code ec;
        if (fs::symlink_status(programFolder / name, ec).type() == fs::file_type::regular)
            files.emplace_back(name);
    }
    // Sorted in byte order, so DB/ entries come first and TMPL comes before Tmpl, because upper
    // case sorts before lower.
    std::sort(files.begin(), files.end());
    return files;
}

// Accepts the exact root names, or one folder and a name. "DB/sub/x.dbf" fails because its name
// still holds a slash, while "../DB/x" and "tmpl/x" fail on the folder, which is matched case by
// case.
bool isDataPath(std::string_view relative)
{
    for (std::string_view name : kRootFiles) {
        if (relative == name)
            return true;
    }
    const auto slash = relative.find('/');
    if (slash == std::string_view::npos)
        return false;
    const std::string_view folder = relative.substr(0, slash), name = relative.substr(slash + 1);
    if (folder == "DB")
        return isTableName(name);
    return std::find(std::begin(kTemplateFolders), std::end(kTemplateFolders), folder) != std::end(kTemplateFolders) &&
           plainName(name);
}

Facts readFacts(std::string_view orgBytes, std::string_view cardBytes, const Clock& clock)
{
    Facts facts;
    // The code and short name come from the first physical record; a missing column leaves that
    // fact blank.
    if (auto org = DbfTable::inMemory(orgBytes, "Org.dbf", clock); org && (*org)->physicalCount() > 0) {
        const DbfTable& t = **org;
        const RecordView first(&t.fields(), t.record(1));
        if (const int code = t.fieldIndex("EDRPOU"); code >= 0)
            facts.orgCode = first.text(code);
        if (const int name = t.fieldIndex("SHORTNAME"); name >= 0)
            facts.orgName = first.text(name);
    }
    if (auto card = DbfTable::inMemory(cardBytes, "Card.dbf", clock)) {
        const DbfTable& t = **card;
        const int year = t.fieldIndex("CARDYEAR"), quarter = t.fieldIndex("PERIOD");
        // Counts per (year, quarter), so periods come out ordered by year, then quarter. Deleted
        // records count nowhere. Without both columns, documents are still counted but no periods
        // are given.
        std::map<std::pair<int, int>, int> byPeriod;
        for (std::uint32_t recNo = 1; recNo <= t.physicalCount(); ++recNo) {
            if (t.isDeleted(recNo))
                continue;
            const RecordView record(&t.fields(), t.record(recNo));
            ++facts.documents;
            if (year >= 0 && quarter >= 0)
                ++byPeriod[{static_cast<int>(record.integer(year)), static_cast<int>(record.integer(quarter))}];
        }
        for (const auto& [period, count] : byPeriod)
            facts.periods.push_back({period.first, period.second, count});
    }
    return facts;
}

Facts readFacts(const fs::path& programFolder, const Clock& clock)
{
    const auto org = readWholeFile(programFolder / "DB" / "Org.dbf");
    const auto card = readWholeFile(programFolder / "DB" / "Card.dbf");
    return readFacts(org ? std::string_view(*org) : std::string_view(), card ? std::string_view(*card) : std::string_view(),
                     clock);
}

fs::path backupFolder(const Settings& settings, const fs::path& programFolder)
{
    // A relative setting such as "Copies" gives programFolder/Copies; an absolute one is used as
    // it is.
    const std::string chosen = settings.readText(keys::BackupDir, "");
    if (chosen.empty())
        return programFolder / "Backup";
    const fs::path folder(chosen);
    return folder.is_absolute() ? folder : programFolder / folder;
}

std::string backupFileName(const std::string& orgCode, const DateTime& made)
{
    std::string code;
    // Only letters and digits are kept: "12-34 56" gives "123456", and a code with none gives "0",
    // so the name never lacks its code part.
    for (char c : orgCode) {
        if (std::isalnum(static_cast<unsigned char>(c)))
            code += c;
    }
    if (code.empty())
        code.push_back('0');
    char stamp[32];
    std::snprintf(stamp, sizeof stamp, "%04d%02d%02d-%02d%02d%02d", made.date.year % 10000, made.date.month % 100,
                  made.date.day % 100, made.hour % 100, made.minute % 100, made.second % 100);
    return "zvit1df-" + code + "-" + stamp + ".zip";
}

bool isBackupFileName(std::string_view name)
{
    // At least one character must lie between prefix and suffix, so "zvit1df-.zip" is refused; the
    // code and stamp themselves are not checked.
    constexpr std::string_view start = "zvit1df-", end = ".zip";
    return name.size() > start.size() + end.size() && name.substr(0, start.size()) == start &&
           name.substr(name.size() - end.size()) == end;
}

}  // namespace zvit::backup_content
