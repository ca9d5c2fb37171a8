// Backups from the command line: made by hand, listed, restored.
#include "CliCommands.h"

#include "store/BackupCatalogue.h"
#include "store/BackupContent.h"
#include "store/BackupMaker.h"
#include "store/BackupRestore.h"

namespace zvit {

namespace {

// The same usage text is returned for every malformed call to any subcommand.
constexpr const char* kUsage = "використання: backup create [--to DIR] | backup list [DIR] | backup restore FILE";

// Turns tabs and line breaks into spaces, so a name cannot break the one-line, tab-separated
// listing; for example "A\tB" becomes "A B".
std::string tabless(std::string text)
{
    for (char& c : text) {
        if (c == '\t' || c == '\n' || c == '\r')
            c = ' ';
    }
    return text;
}

// args[0] is "create" itself, so "--to DIR" means exactly three words. DIR is made absolute
// against the current directory and replaces the folder set in the settings.
int create(CliContext& context, const CliArgs& args)
{
    fs::path folder = backup_content::backupFolder(context.settings, context.folder.root());
    if (args.size() == 3 && args[1] == "--to")
        folder = fs::absolute(args[2]);
    else if (args.size() != 1)
        return context.fail(kUsage);
    auto made = BackupMaker::make(context.folder.root(), folder, BackupKind::Manual, context.clock);
    if (!made)
        return context.fail(made.error().message);
    context.out << made->string() << "\n";
    return 0;
}

// One backup a line: file, time made, organisation's code and name, documents, periods,
// size in bytes, who made it, and whether the check passes (with what it found).
int list(CliContext& context, const CliArgs& args)
{
    if (args.size() > 2)
        return context.fail(kUsage);
    const fs::path folder = args.size() == 2 ? fs::absolute(args[1])
                                             : backup_content::backupFolder(context.settings, context.folder.root());
    for (const BackupListing& item : BackupCatalogue::list(folder, context.clock)) {
        // A backup without a manifest still gets its line, with empty columns for the manifest's
        // fields but with its size and check result.
        const BackupManifest* m = item.manifest ? &*item.manifest : nullptr;
        context.out << item.file.string() << "\t" << (m ? formatDateTime(m->made) : "") << "\t"
                    << (m ? tabless(m->orgCode) : "") << "\t" << (m ? tabless(m->orgName) : "") << "\t"
                    << (m ? std::to_string(m->documents) : "") << "\t" << (m ? m->periodsText() : "") << "\t"
                    << item.size << "\t"
                    << (m ? (m->kind == BackupKind::Automatic ? "автоматична" : "ручна") : "") << "\t"
                    << (item.passes ? "перевірку пройдено" : "пошкоджена: " + tabless(item.problem)) << "\n";
    }
    return 0;
}

int restore(CliContext& context, const CliArgs& args)
{
    // The file is the only word after "restore"; it is made absolute before use and printed that
    // way.
    if (args.size() != 2)
        return context.fail(kUsage);
    BackupRestore restore(context.folder.root(), context.settings, context.clock, context.prompter);
    auto restored = restore.run(fs::absolute(args[1]));
    if (!restored)
        return context.fail(restored.error().message);
    context.out << "RESTORED=" << fs::absolute(args[1]).string() << "\n"
                << "DOCUMENTS=" << restored->manifest.documents << "\n"
                << "FORMER_DATA_BACKUP=" << restored->formerState.string() << "\n";
    return 0;
}

}  // namespace

// Each handler receives the whole argument list, with the subcommand still at args[0], and counts
// its words from there.
int runBackup(CliContext& context, const CliArgs& args)
{
    if (args.empty())
        return context.fail(kUsage);
    if (args[0] == "create")
        return create(context, args);
    if (args[0] == "list")
        return list(context, args);
    if (args[0] == "restore")
        return restore(context, args);
    return context.fail(kUsage);
}

}  // namespace zvit
