#pragma once

#include "CliContext.h"

#include <string_view>
#include <vector>

namespace zvit {

struct CliCommand {
    std::string_view name;   // first word of the command ("settings", "archive", ...)
    std::string_view usage;  // one line per form, for --help
    bool needsProgramFolder;
    int (*run)(CliContext& context, const CliArgs& args);  // args after the name
};

// Every command of the command line; each group of commands lives in its own file.
const std::vector<CliCommand>& cliCommands();

// Whether a command only reads the data folder (it then holds the folder's lock shared and
// works on a folder it may not write; every other command of the program folder holds it
// exclusively from start to end, and settings are not under it). autoCalc: the setting
// AUTOCALC, without which the export writes its totals back.
bool onlyReadsData(std::string_view command, const CliArgs& args, bool autoCalc);

int runInit(CliContext& context, const CliArgs& args);
int runFolders(CliContext& context, const CliArgs& args);
int runTables(CliContext& context, const CliArgs& args);
int runSettings(CliContext& context, const CliArgs& args);
int runArchive(CliContext& context, const CliArgs& args);
int runOrg(CliContext& context, const CliArgs& args);
int runInspections(CliContext& context, const CliArgs& args);
int runPersons(CliContext& context, const CliArgs& args);
int runDocs(CliContext& context, const CliArgs& args);
// The registry's document commands (create, copy, delete, info, versions, make-current);
// isDocRegistryCommand tells them by their first word.
bool isDocRegistryCommand(std::string_view word);
int runDocRegistry(CliContext& context, const CliArgs& args);
// The rows and header of one document: rows, add, set, header, recalc.
bool isDocRowsCommand(std::string_view word);
int runDocRows(CliContext& context, const CliArgs& args);
// The editing tools: check, fill, delete-rows, sort, select.
bool isDocEditCommand(std::string_view word);
int runDocEdit(CliContext& context, const CliArgs& args);
// The tax-authority file: export, import.
bool isDocExchangeCommand(std::string_view word);
int runDocExchange(CliContext& context, const CliArgs& args);
// The printed form: print (PDF), rtf.
bool isDocPrintCommand(std::string_view word);
int runDocPrint(CliContext& context, const CliArgs& args);
int runRows(CliContext& context, const CliArgs& args);
int runImportV1(CliContext& context, const CliArgs& args);
// Backups: create, list, restore.
int runBackup(CliContext& context, const CliArgs& args);

}  // namespace zvit
