/*
 * Prints each recently used folder on its own line, starting with its path and a tab. The line
 * then ends with a note when the folder is not a program folder or its organisation cannot be
 * read; otherwise it gives the organisation's short name and code.
 */
#include "CliCommands.h"

#include "app/RecentFolders.h"
#include "org/FolderOrganisation.h"

namespace zvit {

int runFolders(CliContext& context, const CliArgs& args)
{
    if (!args.empty() && !(args.size() == 1 && args[0] == "list"))
        return context.fail("використання: folders [list]");
    for (const auto& folder : RecentFolders(RecentFolders::userFile()).list()) {
        context.out << folder.string() << '\t';
        if (!ProgramFolder::isProgramFolder(folder)) {
            context.out << "(не є папкою програми)\t\n";
            continue;
        }
        auto org = FolderOrganisation::read(folder);
        if (!org)
            context.out << "(не вдалося прочитати Org.dbf)\t\n";
        else
            context.out << org->shortName << '\t' << org->code << '\n';
    }
    return 0;
}

}  // namespace zvit
