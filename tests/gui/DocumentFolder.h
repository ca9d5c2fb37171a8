#pragma once

#include "app/Settings.h"
#include "common/ScriptedPrompter.h"
#include "documents/RowsFiles.h"
#include "store/Database.h"
#include "store/DbfCursor.h"
#include "store/ProgramFolder.h"
#include "support/TempDir.h"

#include <QtGlobal>

#include <functional>
#include <string>
#include <utility>
#include <variant>
#include <vector>

namespace zvit::test {

// A program folder laid out from the shipped data, for tests that put documents in it.
inline ProgramFolder layOutProgramFolder(const fs::path& home)
{
    if (!ProgramFolder::layOut(ZVIT_SHARE_DIR, home))
        qFatal("cannot lay out the program folder");
    return ProgramFolder(home);
}

// A program folder laid out in a fresh temporary folder, with a database over its tables;
// gone with everything in it afterwards. Cursors opened on it are closed before it goes.
class LaidOutFolder {
public:
    explicit LaidOutFolder(const Clock& clock) : m_folder(layOutProgramFolder(m_dir / "prog")), m_database(clock) {}

    const ProgramFolder& folder() const { return m_folder; }
    fs::path dataFolder() const { return m_folder.dataFolder(); }
    Database& database() { return m_database; }
    DbfCursor open(const char* table)
    {
        auto opened = DbfCursor::open(m_database, dataFolder(), table);
        if (!opened)
            qFatal("cannot open %s: %s", table, opened.error().message.c_str());
        return std::move(*opened);
    }

private:
    TempDir m_dir;
    ProgramFolder m_folder;
    Database m_database;
};

// A field's value for appendRecord: a whole number or a text.
using RecordValues = std::vector<std::pair<const char*, std::variant<long long, std::string>>>;

// A record appended to a table of the data folder and written.
inline void appendRecord(Database& db, const ProgramFolder& folder, const char* table, const RecordValues& values)
{
    auto cursor = DbfCursor::open(db, folder.dataFolder(), table);
    if (!cursor)
        qFatal("cannot open %s", table);
    cursor->append();
    for (const auto& [field, value] : values) {
        if (const auto* number = std::get_if<long long>(&value))
            cursor->setInteger(field, *number);
        else
            cursor->setText(field, std::get<std::string>(value));
    }
    (void)cursor->post();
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

// Rows 1 to count of a document as the window tests use them: its CARDID, NP, tax numbers
// 1000000001 on, S_NAR = NP × accrued (in hundredths), income sign 101.
inline void storeNumberedRows(const ProgramFolder& folder, Database& db, const Clock& clock, int docId, int count,
                              long long accrued)
{
    storeDocumentRows(folder, db, clock, docId, [docId, count, accrued](DbfCursor& rows) {
        for (int i = 1; i <= count; ++i) {
            rows.append();
            rows.setInteger("CARDID", docId);
            rows.setInteger("NP", i);
            rows.setText("TIN", std::to_string(1000000000LL + i));
            rows.setScaled("S_NAR", i * accrued, 2);
            rows.setInteger("OZN_DOX", 101);
            (void)rows.post();
        }
    });
}

// The question closing a modified document asks.
inline Message saveQuestion()
{
    return Message{"Збереження даних",
                   "Документ було змінено.\n\nЗберегти ?",
                   Icon::Warning,
                   {Button::Yes, Button::No, Button::Cancel},
                   Button::Yes};
}

}  // namespace zvit::test
