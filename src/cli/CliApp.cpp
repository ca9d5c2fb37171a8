/*
 * Runs the command-line program. It reads the leading options, chooses the program folder and
 * finds the command by its first word. A command may then be handed over to the PDF output first;
 * otherwise the folder is prepared and checked when the command needs it, the data folder's lock
 * is taken, and the command runs, with any thrown exception turned into a failure. Errors and the
 * usage for a wrong call go to err, while --help prints to out.
 */
#include "CliApp.h"

#include "CliCommands.h"
#include "pdf/PdfOutput.h"
#include "app/SettingKeys.h"
#include "store/FolderLock.h"
#include "store/ProgramFolderChoice.h"

#include <cstdlib>
#include <optional>

namespace zvit {

namespace {

// Each command's usage text may span several lines, and every line is printed with a two-space
// indent; for example "a\nb" becomes "  a" and "  b".
void printUsage(std::ostream& out, const ProgramFolderChoice& folder)
{
    out << "використання: zvit1df-cli [--home DIR] [--yes] COMMAND ...\n"
           "  --home DIR   працювати з папкою програми DIR (або ZVIT1DF_HOME); інакше — з папкою виконуваного\n"
           "               файлу, коли це папка програми, до якої можна писати, інакше — з папкою, з якою\n"
           "               востаннє працювало вікно, інакше — з $XDG_DATA_HOME/zvit1df (~/.local/share/zvit1df)\n"
           "  --yes        відповідати «Так» на кожне питання (інакше кожне питання бере відповідь за замовчуванням);\n"
           "               може стояти будь-де серед слів команди\n"
           "папка програми: "
        << folder.description()
        << "\n"
           "команди:\n";
    for (const auto& c : cliCommands()) {
        std::string_view usage = c.usage;
        while (!usage.empty()) {
            const auto nl = usage.find('\n');
            out << "  " << usage.substr(0, nl) << "\n";
            usage = nl == std::string_view::npos ? std::string_view() : usage.substr(nl + 1);
        }
    }
}

}  // namespace

int runCli(int argc, char** argv, std::ostream& out, std::ostream& err)
{
    std::optional<fs::path> home;
    std::optional<Button> answer;
    CliArgs words;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        // --home, --home= and --help count as options only before the first command word; after it
        // they pass to the command as ordinary words.
        if (words.empty() && arg == "--home") {
            if (i + 1 >= argc) {
                err << "zvit1df-cli: після --home потрібна папка\n";
                return 2;
            }
            home = fs::path(argv[++i]);
        } else if (words.empty() && arg.rfind("--home=", 0) == 0) {
            // Skips the seven characters of "--home=".
            home = fs::path(arg.substr(7));
        } else if (arg == "--yes") {
            // Before the command or anywhere among its words: every command that asks takes it.
            answer = Button::Yes;
        } else if (words.empty() && (arg == "--help" || arg == "-h")) {
            printUsage(out, ProgramFolderChoice::choose(ProgramFolderChoice::fromProcess(home)));
            return 0;
        } else {
            words.push_back(arg);
        }
    }
    const ProgramFolderChoice choice = ProgramFolderChoice::choose(ProgramFolderChoice::fromProcess(home));
    // Without a command word the usage goes to err and the exit code is 2, the same as for an
    // unknown command.
    if (words.empty()) {
        printUsage(err, choice);
        return 2;
    }
    const CliCommand* command = nullptr;
    // The loop does not stop at a match, so if two commands shared a name the later one would be
    // taken.
    for (const auto& c : cliCommands()) {
        if (c.name == words.front())
            command = &c;
    }
    if (!command) {
        err << "zvit1df-cli: невідома команда \"" << words.front() << "\"\n";
        printUsage(err, choice);
        return 2;
    }
    // Before the program folder is touched: the drawing program takes the folder's lock itself.
    if (const auto handedOver = pdf_output::handOver(words, argv, err))
        return *handedOver;
    SystemClock clock;
    // Without --yes the answer stays empty and every question takes its default button.
    ConsolePrompter prompter(err, answer);
    CliContext context(ProgramFolder(choice.root()), clock, prompter, out, err);
    if (command->needsProgramFolder) {
        // The user's data folder of an installed program is laid out on first use.
        if (auto s = choice.prepare(ProgramFolder::shippedDataBeside(ProgramFolder::executableFolder())); !s)
            return context.fail(s.error().message);
        if (auto s = context.folder.check(); !s)
            return context.fail(s.error().message);
    }
    // The command name is dropped; the command receives only the words after it.
    const CliArgs args(words.begin() + 1, words.end());
    // The whole command under the data folder's lock, taken before any table is read.
    std::optional<FolderLock> lock;
    // The settings command takes no lock. Commands that only read data, which can depend on the
    // AutoCalc setting (true by default), share the lock; every other command needs it
    // exclusively.
    if (command->needsProgramFolder && command->name != "settings") {
        const fs::path data = context.folder.dataFolder();
        const bool reads = onlyReadsData(command->name, args, context.settings.readBool(keys::AutoCalc, true));
        auto taken = reads ? FolderLock::shared(data) : FolderLock::exclusive(data);
        if (!taken)
            return context.fail(taken.error().message);
        // Kept in an optional that lives until runCli returns, so the lock spans the whole
        // command.
        lock.emplace(std::move(*taken));
    }
    try {
        return command->run(context, args);
    } catch (const std::exception& e) {
        return context.fail(systemErrorText(e));
    }
}

}  // namespace zvit
