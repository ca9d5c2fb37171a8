#pragma once

#include "common/FileOps.h"
#include "common/Result.h"

namespace zvit {

class Clock;
class Database;
class Prompter;
class Settings;

// What an import from version 1.x brought over and where the former data was kept.
struct VersionOneImportSummary {
    fs::path oldFolder;        // the folder the tables were taken from (the chosen one or its DB)
    int documents = 0;         // rows files stored, one per registry record
    long long rows = 0;        // rows in them
    long long rowsLeftOut = 0; // old rows whose CARDID names no registry record
    fs::path archiveBackup;    // "<ddmmyyhhnnss>.tmp" in the data folder; empty when there was no archive
    fs::path tablesBackup;     // the folder "<ddmmyyhhnnss>" with the tables that were replaced
};

// The import of all data of the program's version 1.x, which replaces the current data:
// the registry, organisation, persons and inspection tables are the old ones afterwards
// (the old rows table 1DFData.dbf is copied beside them), every registry record has its
// rows file in the archive, and the former documents' entries and versions are gone from
// the archive.
//
// The caller (the main window's command, the command line) closes the open document with
// its save question, asks confirm(), asks for the folder, closes every data set on the
// data folder's tables and calls run(); afterwards it opens the registry, organisation and
// persons tables again. run() is the one call that changes the data folder.
//
// Before anything changes, run() finds and opens the five old tables, checks them and
// makes every document's rows file in memory; a missing, damaged or foreign table or a row
// that does not fit is refused with a message naming the file, and nothing changes. Then
// it keeps the former state (FormerDataBackup), replaces the archive in one commit and
// copies the tables over; if any of that fails, what was replaced is put back. The backups
// are never removed. While it works it holds the data folder's tables exclusively: a data
// set left open on them gets the import refused (ErrorCode::Busy) before any change.
//
// Every message is shown here through the prompter: the missing-file messages, refusals,
// a failure with what was put back, and "Імпорт завершено.". An error that comes back has
// been shown already; its code tells what kind of failure it was.
class VersionOneImport {
public:
    static constexpr const char* kFolderDialogTitle = "Вибір каталогу програми версії 1.х";
    static constexpr const char* kProgressText = "Імпорт даних з програми версії 1.х...";

    VersionOneImport(Database& database, fs::path dataFolder, const Settings& settings, const Clock& clock,
                     Prompter& prompter);

    // The warning that every current datum goes; true when the answer is Yes.
    bool confirm();

    // Imports from the chosen folder, or from its subfolder DB when that holds 1DFData.dbf.
    Result<VersionOneImportSummary> run(const fs::path& chosenFolder);

private:
    Error refuse(const Error& error);

    Database& m_database;
    fs::path m_dataFolder;
    const Settings& m_settings;
    const Clock& m_clock;
    Prompter& m_prompter;
};

}  // namespace zvit
