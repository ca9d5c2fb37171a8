#pragma once

#include "common/FileOps.h"
#include "common/Result.h"

#include <optional>
#include <string>
#include <vector>

namespace zvit {

// The program folder (which one a start works on: ProgramFolderChoice). Everything the program keeps lies in it: the data folder DB with its
// tables and the document archive, Params.ini, the templates, the help page.
class ProgramFolder {
public:
    explicit ProgramFolder(fs::path root);

    // The folder of the running executable.
    static fs::path executableFolder();

    const fs::path& root() const { return m_root; }
    fs::path dataFolder() const { return m_root / "DB"; }
    fs::path settingsFile() const { return m_root / "Params.ini"; }
    fs::path exportTemplate() const { return m_root / "Tmpl" / "1DF2.Tmpl"; }
    fs::path reportTemplateFolder() const { return m_root / "TMPL"; }
    fs::path reportTemplate() const { return reportTemplateFolder() / "J0500103.frf"; }
    fs::path importMapping() const { return m_root / "Import.ini"; }
    fs::path helpPage() const { return m_root / "1DF_1.htm"; }
    fs::path splashPicture() const { return m_root / "ZSplash.bmp"; }

    // The shipped tables of the data folder, EmptyDoc.dbf included.
    static const std::vector<std::string>& shippedTables();
    // Everything a runnable program folder holds, relative to it ("DB/Card.dbf", "TMPL/", ...).
    static const std::vector<std::string>& shippedContent();
    // Shipped pieces the program runs without, each telling the user when it is missing at
    // the moment of use (the printed form's layout, the example `Import.ini`); a new program folder gets them.
    static const std::vector<std::string>& optionalContent();

    // The tables start-up opens (the registry, the organisation, the persons): without
    // them the program cannot show anything of the user's data.
    static const std::vector<std::string>& startUpContent();

    // What of the shipped content is missing, relative paths; empty when complete.
    std::vector<std::string> missingContent() const;
    // What start-up itself needs: NotFound naming the folder and every missing table of
    // startUpContent(), nothing recreated. Everything else (the help page, the picture,
    // a template, a reference table) is reported by the command that uses it, so that a
    // missing help page never locks the user out of their data.
    Status check() const;

    // Lays out a new program folder at target from a folder of pristine shipped data, with
    // the examples the data has. Refuses a target that already holds any of the data
    // folder's tables.
    static Status layOut(const fs::path& shippedData, const fs::path& target);
    // Copies into target whatever of the shipped content and examples it lacks; what is
    // there stays as it is (a later program may bring a template the folder never had).
    static Status addMissing(const fs::path& shippedData, const fs::path& target);
    // A folder the user chose to work on: a program folder as it is, a missing or empty
    // folder laid out; any other folder is refused and nothing is written.
    static Status adopt(const fs::path& shippedData, const fs::path& target);
    // What adopt refuses, told before anything is written: a folder that is neither a
    // program folder nor missing or empty.
    static Status checkAdoptable(const fs::path& target);
    // Whether the folder holds the tables start-up opens.
    static bool isProgramFolder(const fs::path& folder);
    // The pristine shipped data of executables in executableFolder: share/zvit1df beside
    // their bin folder, both in the build tree and in an installed program.
    static fs::path shippedDataBeside(const fs::path& executableFolder);

private:
    fs::path m_root;
};

}  // namespace zvit
