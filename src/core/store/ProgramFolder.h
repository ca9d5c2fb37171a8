#pragma once

#include "common/FileOps.h"
#include "common/Result.h"

#include <optional>
#include <string>
#include <vector>

namespace zvit {

// The program folder: the executable's folder unless --home or ZVIT1DF_HOME names
// another. Everything the program keeps lies in it: the data folder DB with its
// tables and the document archive, Params.ini, the templates, the help page.
class ProgramFolder {
public:
    explicit ProgramFolder(fs::path root);

    // --home wins over the environment, which wins over the executable's folder.
    static fs::path resolve(const std::optional<fs::path>& homeOption, const char* environmentValue,
                            const fs::path& executableFolder);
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

private:
    fs::path m_root;
};

}  // namespace zvit
