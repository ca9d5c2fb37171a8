#pragma once

#include "common/FileOps.h"
#include "common/Result.h"

#include <functional>
#include <optional>
#include <string>

namespace zvit {

// Which program folder a start works on, and why. Both front ends choose the same way:
//   --home, then ZVIT1DF_HOME;
//   the executable's folder when the user can write it and it holds a data folder (the
//   build tree, a copy unpacked into a folder of the user's);
//   otherwise (an installed program) the folder the window last worked on while it is
//   still a program folder, else the user's data folder $XDG_DATA_HOME/zvit1df
//   (~/.local/share/zvit1df), laid out from the shipped data on first start.
class ProgramFolderChoice {
public:
    enum class Origin { HomeOption, Environment, Executable, LastUsed, UserData };

    // Everything the choice depends on, so that tests can give each case.
    struct Inputs {
        std::optional<fs::path> homeOption;        // --home
        std::string environment;                   // ZVIT1DF_HOME
        fs::path executableFolder;
        std::string xdgDataHome;                   // XDG_DATA_HOME
        std::string home;                          // HOME
        std::optional<fs::path> lastUsed;          // the window's last folder, from the user's settings
        std::function<bool(const fs::path&)> writable;  // whether the user may create files in a folder
    };

    // The inputs of this process: its environment, its executable and the user's recent folders.
    static Inputs fromProcess(std::optional<fs::path> homeOption);
    static ProgramFolderChoice choose(const Inputs& inputs);

    // $XDG_DATA_HOME/zvit1df, or ~/.local/share/zvit1df when the variable is unset, empty
    // or not an absolute path.
    static fs::path userDataFolder(const std::string& xdgDataHome, const std::string& home);

    const fs::path& root() const { return m_root; }
    Origin origin() const { return m_origin; }

    // The user's data folder is laid out as `init` lays out a new folder the first time,
    // and afterwards gets only the shipped pieces it lacks; no file of it is overwritten.
    // A folder named by the user or the build's own is left as it is.
    Status prepare(const fs::path& shippedData) const;

    // The folder and why it is the one, for the window and --help.
    std::string description() const;

private:
    ProgramFolderChoice(fs::path root, Origin origin) : m_root(std::move(root)), m_origin(origin) {}

    fs::path m_root;
    Origin m_origin;
};

}  // namespace zvit
