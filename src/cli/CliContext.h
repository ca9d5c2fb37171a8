#pragma once

#include "ConsolePrompter.h"
#include "app/Settings.h"
#include "common/Clock.h"
#include "documents/DocumentSession.h"
#include "store/Database.h"
#include "store/ProgramFolder.h"

#include <ostream>
#include <string>
#include <vector>

namespace zvit {

// What a command of the command line works with: the program folder and its
// settings, the open tables, the clock, and the two output streams.
struct CliContext {
    ProgramFolder folder;
    const Clock& clock;
    Database database;
    Settings settings;
    Prompter& prompter;
    std::ostream& out;
    std::ostream& err;

    CliContext(ProgramFolder f, const Clock& c, Prompter& p, std::ostream& o, std::ostream& e)
        : folder(std::move(f)), clock(c), database(c), settings(folder.settingsFile()), prompter(p), out(o), err(e)
    {
    }

    // The document a command opens: a rows file of its own, amounts typed with a point.
    DocumentSession documentSession()
    {
        return DocumentSession(database, folder.dataFolder(), settings, clock, prompter,
                               DocumentSession::Editing::Batch, '.');
    }

    // Prints the error to standard error and gives the failing exit code.
    int fail(const std::string& message) const
    {
        err << "zvit1df-cli: " << message << "\n";
        return 1;
    }
};

using CliArgs = std::vector<std::string>;

}  // namespace zvit
