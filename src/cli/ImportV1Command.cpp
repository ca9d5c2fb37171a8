// The data of version 1.x brought over from the command line.
#include "CliCommands.h"

#include "exchange/VersionOneImport.h"
#include "store/AutomaticBackup.h"

namespace zvit {

int runImportV1(CliContext& context, const CliArgs& args)
{
    if (args.size() != 1)
        return context.fail("usage: import-v1 DIR");
    VersionOneImport import(context.database, context.folder.dataFolder(), context.settings, context.clock,
                            context.prompter);
    if (!import.confirm())
        return context.fail("дані версії 1.х не імпортовано");
    // The data about to be replaced is kept first; without that copy nothing is replaced.
    if (auto kept = AutomaticBackup::make(context.folder.root(), context.settings, context.clock); !kept)
        return context.fail(kept.error().message + " Дані версії 1.х не імпортовано.");
    // The import has told what went wrong, and what it put back, on standard error.
    const auto summary = import.run(args[0]);
    if (!summary)
        return 1;
    context.out << "FOLDER=" << summary->oldFolder.string() << "\n"
                << "DOCUMENTS=" << summary->documents << "\n"
                << "ROWS=" << summary->rows << "\n"
                << "ROWS_LEFT_OUT=" << summary->rowsLeftOut << "\n"
                << "ARCHIVE_BACKUP=" << summary->archiveBackup.string() << "\n"
                << "TABLES_BACKUP=" << summary->tablesBackup.string() << "\n";
    return 0;
}

}  // namespace zvit
