#include "CliCommands.h"

namespace zvit {

const std::vector<CliCommand>& cliCommands()
{
    static const std::vector<CliCommand> commands = {
        {"init", "init DIR                  lay out a new program folder with the shipped data", false, runInit},
        {"tables", "tables                    list the data folder's tables, record counts and fields", true,
         runTables},
        {"settings", "settings get KEY          print a setting as the program reads it\n"
                     "settings set KEY VALUE    write a setting",
         true, runSettings},
        {"archive", "archive list              list the document archive: name, date, sizes, CRC-32", true,
         runArchive},
    };
    return commands;
}

}  // namespace zvit
