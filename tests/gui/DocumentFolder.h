#pragma once

#include "app/Settings.h"
#include "common/ScriptedPrompter.h"
#include "documents/RowsFiles.h"
#include "store/Database.h"
#include "store/DbfCursor.h"
#include "store/ProgramFolder.h"

#include <QtGlobal>

#include <functional>

namespace zvit::test {

// A program folder laid out from the shipped data, for tests that put documents in it.
inline ProgramFolder layOutProgramFolder(const fs::path& home)
{
    if (!ProgramFolder::layOut(ZVIT_SHARE_DIR, home))
        qFatal("cannot lay out the program folder");
    return ProgramFolder(home);
}

// Makes the rows file of a document, lets `fill` append its rows, and stores it into the
// archive as the registry does.
inline void storeDocumentRows(const ProgramFolder& folder, Database& db, const Clock& clock, int docId,
                              const std::function<void(DbfCursor& rows)>& fill)
{
    Settings settings(folder.settingsFile());
    ScriptedPrompter quiet;
    RowsFiles files(folder.dataFolder(), settings, clock, quiet);
    (void)files.CreateRowsFile(docId);
    {
        auto rows = *DbfCursor::open(db, folder.dataFolder(), std::to_string(docId) + ".dbf");
        rows.table().beginBulk();
        fill(rows);
        (void)rows.table().endBulk();
    }
    if (!files.StoreRowsFile(docId, true))
        qFatal("cannot store the rows");
}

}  // namespace zvit::test
