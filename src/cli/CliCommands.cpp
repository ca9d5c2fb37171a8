/*
 * Holds the table of command-line commands and the rule for which command forms only read the data
 * folder. cliCommands builds a function-local static vector on its first call and hands back that
 * same vector on every later call. Each entry pairs a command's first word with its help text,
 * whether it needs a program folder, and the function that runs the arguments after that word.
 * onlyReadsData decides from the command name and its first argument whether the folder's lock may
 * be held shared. For doc print and rtf it also looks for --date, and for doc export it uses the
 * AUTOCALC setting. Any form it does not match falls through to false, so it is treated as
 * writing.
 */
#include "CliCommands.h"

#include <algorithm>

namespace zvit {

const std::vector<CliCommand>& cliCommands()
{
    // The name and usage fields are string_views over string literals, so they stay valid for the
    // whole run. Only init, folders and rows are marked as not needing a program folder. Every doc
    // form goes to the single entry runDocRegistry, whatever its first word.
    static const std::vector<CliCommand> commands = {
        {"init", "init DIR                  lay out a new program folder with the shipped data", false, runInit},
        {"folders",
         "folders                   the program folders the window worked on, the most recent first:\n"
         "          FOLDER TAB SHORTNAME TAB EDRPOU of each one's organisation (--home DIR picks one)",
         false, runFolders},
        {"tables", "tables                    list the data folder's tables, record counts and fields", true,
         runTables},
        {"settings", "settings get KEY          print a setting as the program reads it\n"
                     "settings set KEY VALUE    write a setting",
         true, runSettings},
        {"archive", "archive list              list the document archive: name, date, sizes, CRC-32", true,
         runArchive},
        {"org",
         "org show                  print the organisation record and its inspection's texts\n"
         "org set FIELD=VALUE ...   change the organisation; the card's checks apply",
         true, runOrg},
        {"inspections",
         "inspections list          list the tax inspections as CSV\n"
         "inspections add NUM=... C_STI=... NAME=...   add an inspection; its CODE is NUM",
         true, runInspections},
        {"persons",
         "persons list              list the persons registry as CSV\n"
         "persons add FIELD=VALUE ...   add a person (the card's checks); prints its record number\n"
         "persons delete RECNO      delete a person (asks; --yes answers)\n"
         "persons mark RECNO 0|1    whether the person goes into new documents (SHARED)\n"
         "persons export FILE       write the persons to a persons file (.fzl)\n"
         "persons import FILE [--clear yes|no]   append the persons of a persons file; prints how many\n"
         "persons import-dbf FILE [--map INI] [--clear yes|no]   append persons from another program's dBase\n"
         "          table as INI (default: the program's Import.ini) maps its fields; prints how many",
         true, runPersons},
        {"docs", "docs list [--quarter Q]   list the document registry: DOCID, year, quarter, portion, name, dates", true,
         runDocs},
        {"doc",
         "doc create --year Y --quarter Q [--persons] [--passport]   new documents; prints their DOCIDs\n"
         "doc copy DOCID --year Y --quarter Q   copy a document to another period; prints the new DOCID\n"
         "doc delete DOCID          delete a document (asks; --yes answers)\n"
         "doc info DOCID            the registry record and the rows file in the archive\n"
         "doc versions DOCID        the current rows file and the kept versions\n"
         "doc make-current DOCID VERSION   make a kept version the current rows file\n"
         "doc rows DOCID            the rows as CSV, field names first\n"
         "doc add DOCID FIELD=TEXT ...   a new row, through the grid's value tests; prints its number\n"
         "doc set DOCID ROW FIELD=TEXT ...   change row ROW (from 1) the same way\n"
         "doc header DOCID KEY=VALUE ...   WORKSH WORKSUM DOCNP N9 KA TYPE(0-2) RUKINN..FIZTEL\n"
         "doc recalc DOCID          refresh the header from the organisation card\n"
         "doc check DOCID           check the document: one line an entry, error|remark TAB NP TAB text\n"
         "doc fill DOCID ROWS FIELD=VALUE ...   write the values into the rows ROWS (1,3,5-9 or all)\n"
         "doc delete-rows DOCID ROWS   delete rows, renumbering a regular report (asks; --yes answers)\n"
         "doc sort DOCID FIELD [--desc]   sort the rows file by a field (PERSNAME: by the persons' names)\n"
         "doc select DOCID CONDITION ...   the rows passing S_NAR>5000 OZN_PILG=0 ... (AND); one number a line\n"
         "doc export DOCID --to DIR   the tax-authority file DA... in DIR; prints its full path\n"
         "doc import FILE --year Y --quarter Q   a tax-authority file as a new document; prints its DOCID\n"
         "doc package DOCID --to DIR   the reporting package VOKT<DOCID>.PCK in DIR; prints its full path\n"
         "doc print DOCID --pdf FILE [--date DD.MM.YYYY]   the printed form as a PDF; the date is stored as\n"
         "          the submission date (MODDATE); prints the file's full path\n"
         "doc rtf DOCID FILE [--date DD.MM.YYYY]   the printed form for MS Word (Rich Text, 1.3 times as wide)",
         true, runDocRegistry},
        {"rows",
         "rows show FILE            the rows of a rows file as CSV, a header line of field names first\n"
         "rows set FILE ROW|new [--year Y] [--quarter Q] [--type 0|1|2] [--passport] [--docid N] [--kod CODE]\n"
         "          FIELD=TEXT ...  type values into a row as the grid does; a refused one changes nothing",
         false, runRows},
        {"import-v1",
         "import-v1 DIR             replace all data with that of version 1.x in DIR or DIR/DB (asks; --yes answers);\n"
         "          prints the documents and rows imported and the backups of the former data",
         true, runImportV1},
        {"backup",
         "backup create [--to DIR]  a backup of the program folder's data in DIR (default BACKUP_DIR); prints its path\n"
         "backup list [DIR]         the backups in DIR (default BACKUP_DIR), tab-separated: file, made, code,\n"
         "          organisation, documents, periods, size, who made it, the check\n"
         "backup restore FILE       replace the data with the backup's, all or nothing (asks; --yes answers);\n"
         "          the current data is backed up first",
         true, runBackup},
    };
    return commands;
}

// Returns true only for forms that read the data folder and, at most, write a file named on the
// command line. For example, "persons export FILE" is true while "persons import FILE" is false.
bool onlyReadsData(std::string_view command, const CliArgs& args, bool autoCalc)
{
    // With no arguments the first word is empty and matches no subcommand, so a bare "docs" or
    // "org" counts as writing.
    const std::string_view first = args.empty() ? std::string_view() : std::string_view(args.front());
    // tables reads whatever its arguments are.
    if (command == "tables")
        return true;
    if (command == "archive" || command == "docs" || command == "inspections")
        return first == "list";
    if (command == "persons")
        return first == "list" || first == "export";
    if (command == "org")
        return first == "show";
    if (command == "doc") {
        // doc package writes only into the folder given with --to, so it still counts as reading.
        if (first == "info" || first == "versions" || first == "rows" || first == "check" || first == "select" ||
            first == "package")
            return true;
        // A date given is stored as the submission date.
        if (first == "print" || first == "rtf")
            return std::find(args.begin(), args.end(), "--date") == args.end();
        // With recalculation off the export writes its totals into the registry.
        if (first == "export")
            return autoCalc;
    }
    // backup create and list read the data; restore replaces it, so it takes the exclusive lock.
    if (command == "backup")
        return first == "create" || first == "list";
    // Everything unmatched returns false, including init, folders, settings, rows, import-v1 and
    // every changing doc form.
    return false;
}

}  // namespace zvit
