/*
 * Test base that builds empty organisation, persons and inspection tables in a temporary folder
 * from the field lists under the source tree, then gives each test one Database on a fixed clock.
 * SetUp must run before open is called, since open expects the .dbf files to exist. The add
 * helpers append and post one record through a cursor the test opened, and return its record
 * number.
 */
#pragma once

#include "common/Clock.h"
#include "store/Database.h"
#include "store/DbfCursor.h"
#include "store/TableSource.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <string>

namespace zvit::test {

// A data folder with the organisation, persons and inspection tables built from the
// shipped field lists, empty, and one Database over it.
class OrgFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        for (const char* table : {"Org", "PhysPersons", "HBTaxInsp"}) {
            const fs::path fields = fs::path(ZVIT_SOURCE_DIR) / "data" / "db" / (std::string(table) + ".fields");
            auto built = buildTable(fields, std::nullopt, m_dir / (std::string(table) + ".dbf"), m_clock);
            // A failed build stops the test here, before its body runs against a missing table.
            ASSERT_TRUE(built.ok()) << built.error().message;
        }
    }

    DbfCursor open(const char* file, Database& database)
    {
        auto cursor = DbfCursor::open(database, m_dir.path(), file);
        EXPECT_TRUE(cursor.ok()) << (cursor.ok() ? "" : cursor.error().message);
        // On failure the test is marked failed but carries on with a default-constructed cursor,
        // so one bad open is reported rather than ending the test.
        return cursor.ok() ? std::move(*cursor) : DbfCursor();
    }
    // Opens through the fixture's own Database. Pass another Database to act as a second program
    // on the same files.
    DbfCursor open(const char* file) { return open(file, m_database); }

    // Appends an inspection; returns its record number.
    std::uint32_t addInspection(DbfCursor& insp, long long code, const std::string& num, const std::string& cSti,
                                const std::string& name)
    {
        insp.append();
        insp.setInteger("CODE", code);
        insp.setText("NUM", num);
        insp.setText("C_STI", cSti);
        insp.setText("NAME", name);
        EXPECT_TRUE(insp.post().ok());
        return insp.recNo();
    }

    std::uint32_t addPerson(DbfCursor& persons, const std::string& num, const std::string& name,
                            const std::string& series = {}, const std::string& number = {})
    {
        persons.append();
        persons.setText("NUM", num);
        persons.setText("NAME", name);
        persons.setText("SERDOC", series);
        persons.setText("NUMDOC", number);
        // Every person added here is marked SHARED 1.
        persons.setInteger("SHARED", 1);
        EXPECT_TRUE(persons.post().ok());
        return persons.recNo();
    }

    TempDir m_dir;
    // The clock is declared before the Database because m_database is built from it, and members
    // are constructed in declaration order.
    FixedClock m_clock{DateTime{Date{2011, 4, 14}, 10, 0, 0}};
    Database m_database{m_clock};
};

}  // namespace zvit::test
