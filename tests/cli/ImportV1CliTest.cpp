// The data of version 1.x brought over from the command line.
#include "CliFolderTest.h"
#include "common/Clock.h"
#include "store/Database.h"
#include "store/DbfCursor.h"
#include "store/TableSource.h"

#include <sstream>
#include <string>
#include <tuple>

namespace zvit {
namespace {

using test::readFile;
using test::shellQuote;

// A program folder with one document of its own, and an old data folder "v1/DB" whose
// registry has documents 4 and 6, with two rows of document 4 and one of document 6.
class ImportV1Cli : public test::CliFolderTest {
protected:
    void fill() override
    {
        // The program folder's own document is made first, so that the import can be checked to
        // remove id 1.
        ASSERT_EQ(cli("doc create --year 2011 --quarter 3").out, "1\n");

        const fs::path oldData = dir / "v1" / "DB";
        fs::create_directories(oldData);
        // The old tables are built from the .fields layouts under data/db; 1DFData.dbf takes the
        // EmptyDoc layout.
        const fs::path fields = fs::path(ZVIT_SOURCE_DIR) / "data" / "db";
        // The tables are built under a FixedClock set to noon on 1 April 2011, not under the
        // current time.
        FixedClock clock{DateTime{Date{2011, 4, 1}, 12, 0, 0}};
        for (const char* table : {"Card", "Org", "PhysPersons", "HBTaxInsp"})
            ASSERT_TRUE(buildTable(fields / (std::string(table) + ".fields"), std::nullopt,
                                   oldData / (std::string(table) + ".dbf"), clock)
                            .ok());
        ASSERT_TRUE(buildTable(fields / "EmptyDoc.fields", std::nullopt, oldData / "1DFData.dbf", clock).ok());
        Database database(clock);
        auto card = DbfCursor::open(database, oldData, "Card.dbf");
        auto rows = DbfCursor::open(database, oldData, "1DFData.dbf");
        ASSERT_TRUE(card.ok() && rows.ok());
        // Two registry records, documents 4 and 6, both for quarter 1 of 2010.
        for (const long long id : {4, 6}) {
            card->append();
            card->setInteger("DOCID", id);
            card->setInteger("PERIOD", 1);
            card->setInteger("CARDYEAR", 2010);
            ASSERT_TRUE(card->post().ok());
        }
        // The rows are appended out of document order, with row numbers 3, 8 and 5. After the
        // import, document 4's rows must come out numbered 1 and 2.
        for (const auto& [id, np, tin] : {std::tuple{4, 3, "1234567890"}, {6, 8, "2345678901"}, {4, 5, "3456789012"}}) {
            rows->append();
            rows->setInteger("CARDID", id);
            rows->setInteger("NP", np);
            rows->setText("TIN", tin);
            rows->setInteger("OZN_DOX", 101);
            ASSERT_TRUE(rows->post().ok());
        }
    }
};

TEST_F(ImportV1Cli, AsksAndChangesNothingWithoutYes)
{
    const std::string card = readFile(home / "DB" / "Card.dbf");
    const test::CliRun r = cli("import-v1 " + shellQuote((dir / "v1").string()));
    // Without --yes the question is answered No: exit code 1 and nothing on stdout.
    EXPECT_EQ(r.code, 1);
    EXPECT_EQ(r.out, "");
    EXPECT_NE(r.err.find("Перед імпортом даних з програми версії 1.х всі поточні дані буде видалено."),
              std::string::npos)
        << r.err;
    EXPECT_NE(r.err.find("-> No"), std::string::npos) << r.err;
    // The registry file stays byte-for-byte the same, and document 1 is still listed.
    EXPECT_EQ(readFile(home / "DB" / "Card.dbf"), card);
    EXPECT_NE(cli("docs list").out.find("\n1\t"), std::string::npos);
}

TEST_F(ImportV1Cli, YesImportsAndPrintsCountsAndBackups)
{
    const std::string formerArchive = readFile(home / "DB" / "1DFData");
    const test::CliRun r = cli("--yes import-v1 " + shellQuote((dir / "v1").string()));
    ASSERT_EQ(r.code, 0) << r.err;
    EXPECT_NE(r.err.find("Повідомлення: Імпорт завершено."), std::string::npos) << r.err;

    // FOLDER, DOCUMENTS, ROWS, ROWS_LEFT_OUT, ARCHIVE_BACKUP, TABLES_BACKUP, one a line.
    std::istringstream lines(r.out);
    std::string folder, documents, rows, leftOut, archiveBackup, tablesBackup;
    std::getline(lines, folder);
    std::getline(lines, documents);
    std::getline(lines, rows);
    std::getline(lines, leftOut);
    std::getline(lines, archiveBackup);
    std::getline(lines, tablesBackup);
    EXPECT_EQ(folder, "FOLDER=" + (dir / "v1" / "DB").string());
    EXPECT_EQ(documents, "DOCUMENTS=2");
    EXPECT_EQ(rows, "ROWS=3");
    EXPECT_EQ(leftOut, "ROWS_LEFT_OUT=0");
    // rfind at position 0 checks the prefix. 15 and 14 are the lengths of "ARCHIVE_BACKUP=" and
    // "TABLES_BACKUP=".
    ASSERT_EQ(archiveBackup.rfind("ARCHIVE_BACKUP=", 0), 0u) << r.out;
    ASSERT_EQ(tablesBackup.rfind("TABLES_BACKUP=", 0), 0u) << r.out;
    const fs::path archiveCopy = archiveBackup.substr(15);
    const fs::path tablesCopy = tablesBackup.substr(14);
    EXPECT_EQ(archiveCopy.parent_path(), home / "DB");
    EXPECT_EQ(archiveCopy.filename().string().size(), 16u);  // ddmmyyhhnnss.tmp
    // The archive copy holds the archive as it stood before the import.
    EXPECT_EQ(readFile(archiveCopy), formerArchive);
    // The tables backup is a folder named like the archive copy without ".tmp".
    EXPECT_EQ(tablesCopy.string() + ".tmp", archiveCopy.string());
    EXPECT_TRUE(fs::exists(tablesCopy / "Card.dbf"));

    // The registry lists the old documents, and their rows come out numbered from 1.
    const test::CliRun list = cli("docs list");
    ASSERT_EQ(list.code, 0) << list.err;
    EXPECT_NE(list.out.find("\n4\t"), std::string::npos) << list.out;
    EXPECT_NE(list.out.find("\n6\t"), std::string::npos) << list.out;
    EXPECT_EQ(list.out.find("\n1\t"), std::string::npos) << list.out;
    const test::CliRun docRows = cli("doc rows 4");
    ASSERT_EQ(docRows.code, 0) << docRows.err;
    // Row lines start with CARDID,NP, so "4,1," and "4,2," are document 4's renumbered rows.
    EXPECT_NE(docRows.out.find("\n4,1,"), std::string::npos) << docRows.out;
    EXPECT_NE(docRows.out.find("\n4,2,"), std::string::npos) << docRows.out;
    EXPECT_NE(docRows.out.find("1234567890"), std::string::npos);
    EXPECT_EQ(cli("doc rows 1").code, 1);  // the former document went with its registry
}

TEST_F(ImportV1Cli, MissingTableIsReportedAndNothingChanges)
{
    // With Org.dbf missing, the import reports the file and changes nothing, even with --yes.
    fs::remove(dir / "v1" / "DB" / "Org.dbf");
    const std::string archive = readFile(home / "DB" / "1DFData");
    const test::CliRun r = cli("--yes import-v1 " + shellQuote((dir / "v1").string()));
    EXPECT_EQ(r.code, 1);
    EXPECT_NE(r.err.find("Помилка: Не знайдено файл Org.dbf"), std::string::npos) << r.err;
    EXPECT_EQ(readFile(home / "DB" / "1DFData"), archive);
    EXPECT_EQ(cli("import-v1").code, 1);  // no folder given
}

}  // namespace
}  // namespace zvit
