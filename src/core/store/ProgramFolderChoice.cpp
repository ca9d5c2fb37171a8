/*
 * Decides which program folder a run uses and prepares it: fromProcess gathers the environment,
 * executable folder, home and last-used folder into Inputs, choose walks them in a fixed order of
 * precedence, and prepare lays out or tops up only folders that came from the last-used or
 * user-data choices. description pairs the chosen path with the reason for it.
 */
#include "store/ProgramFolderChoice.h"

#include "app/RecentFolders.h"
#include "store/ProgramFolder.h"

#include <cstdlib>
#include <pwd.h>
#include <unistd.h>

namespace zvit {

namespace {

std::string environmentText(const char* name)
{
    const char* value = std::getenv(name);
    return value ? std::string(value) : std::string();
}

}  // namespace

ProgramFolderChoice::Inputs ProgramFolderChoice::fromProcess(std::optional<fs::path> homeOption)
{
    Inputs in;
    in.homeOption = std::move(homeOption);
    in.environment = environmentText("ZVIT1DF_HOME");
    in.executableFolder = ProgramFolder::executableFolder();
    in.xdgDataHome = environmentText("XDG_DATA_HOME");
    in.home = environmentText("HOME");
    // When HOME is unset or empty, the home directory comes from the password entry of the
    // process's real user.
    if (in.home.empty()) {
        if (const passwd* user = getpwuid(getuid()); user && user->pw_dir)
            in.home = user->pw_dir;
    }
    in.lastUsed = RecentFolders(RecentFolders::userFile()).last();
    in.writable = [](const fs::path& folder) { return ::access(folder.c_str(), W_OK) == 0; };
    return in;
}

fs::path ProgramFolderChoice::userDataFolder(const std::string& xdgDataHome, const std::string& home)
{
    // A relative XDG_DATA_HOME is ignored, e.g. "data" falls back to HOME/.local/share, so the
    // folder never depends on the working directory.
    const fs::path base = !xdgDataHome.empty() && fs::path(xdgDataHome).is_absolute()
                              ? fs::path(xdgDataHome)
                              : fs::path(home) / ".local" / "share";
    return (base / "zvit1df").lexically_normal();
}

ProgramFolderChoice ProgramFolderChoice::choose(const Inputs& in)
{
    // An empty --home value falls through to the environment variable rather than naming the
    // current folder.
    if (in.homeOption && !in.homeOption->empty())
        return {fs::absolute(*in.homeOption), Origin::HomeOption};
    if (!in.environment.empty())
        return {fs::absolute(in.environment), Origin::Environment};
    std::error_code ec;
    // The executable's folder wins only when it already holds DB and a writable check is set and
    // passes; with no writable function this choice is skipped.
    if (fs::is_directory(in.executableFolder / "DB", ec) && in.writable && in.writable(in.executableFolder))
        return {in.executableFolder, Origin::Executable};
    // A remembered folder is used only while it still holds the start-up tables.
    if (in.lastUsed && ProgramFolder::isProgramFolder(*in.lastUsed))
        return {*in.lastUsed, Origin::LastUsed};
    return {userDataFolder(in.xdgDataHome, in.home), Origin::UserData};
}

Status ProgramFolderChoice::prepare(const fs::path& shippedData) const
{
    // Folders from --home, the environment or the executable's own are never written here.
    if (m_origin != Origin::UserData && m_origin != Origin::LastUsed)
        return {};
    std::error_code ec;
    // Whether DB exists picks between a full layout, which refuses existing tables, and copying
    // only what is missing.
    const bool laidOut = fs::exists(ProgramFolder(m_root).dataFolder(), ec);
    if (!laidOut)
        return ProgramFolder::layOut(shippedData, m_root);
    return ProgramFolder::addMissing(shippedData, m_root);
}

std::string ProgramFolderChoice::description() const
{
    const char* why = "";
    switch (m_origin) {
    case Origin::HomeOption:
        why = "вказана параметром --home";
        break;
    case Origin::Environment:
        why = "вказана змінною ZVIT1DF_HOME";
        break;
    case Origin::Executable:
        why = "папка виконуваного файлу";
        break;
    case Origin::LastUsed:
        why = "остання, з якою працювало вікно програми";
        break;
    case Origin::UserData:
        why = "папка даних користувача";
        break;
    }
    return m_root.string() + " (" + why + ")";
}

}  // namespace zvit
