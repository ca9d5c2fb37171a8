/*
 * Gives each test its own temporary data folder with the shipped registry table, one registry
 * record for document 1 and an empty rows file 1.dbf, with cursors open on both. Tests then append
 * rows with addRow or addRows, get a layout from text or from the shipped template, and call
 * pages(), which prepares form pages from the registry cursor, document 1 and the rows cursor. The
 * database is built on a fixed clock. textsOf flattens a prepared page into its drawn texts.
 */
#pragma once

#include "common/Clock.h"
#include "common/FileOps.h"
#include "print/FormPages.h"
#include "print/LayoutFile.h"
#include "print/PrintPreparation.h"
#include "store/Database.h"
#include "store/DbfCursor.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <string>

namespace zvit::test {

// A data folder with the registry record of document 1 (third quarter of 2011, an
// organisation with code 12345678) and its rows file 1.dbf, both from the shipped tables.
class PrintFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Each shipped table is copied over any file of the same name, so the test never writes to
        // the shared originals.
        for (const char* t : {"Card.dbf", "EmptyDoc.dbf"})
            ASSERT_TRUE(copyFileReplacing(fs::path(ZVIT_SHARE_DIR) / "DB" / t, m_dir / t).ok());
        // The rows file starts as a copy of the empty document table, so it has the row structure
        // and no records.
        ASSERT_TRUE(copyFileReplacing(m_dir / "EmptyDoc.dbf", m_dir / "1.dbf").ok());
        m_card = *DbfCursor::open(m_database, m_dir.path(), "Card.dbf");
        // DOCID 1 is the CARDID that addRow writes and the document number that pages() passes.
        // TA31 at scale 2 stores 30010 as 300.10, which the registry print test expects as
        // "300,10" or "300.10".
        m_card.append();
        m_card.setInteger("DOCID", 1);
        m_card.setInteger("DOCNP", 2);
        m_card.setInteger("PERIOD", 3);
        m_card.setInteger("CARDYEAR", 2011);
        m_card.setText("MODDATE", "14.10.2011");
        m_card.setText("EDRPOU", "12345678");
        m_card.setText("FIRM_NM", "ТОВ «Ґрунт»");
        m_card.setText("N1", "X");
        m_card.setText("N5", "X");
        m_card.setScaled("TA31", 30010, 2);
        ASSERT_TRUE(m_card.post().ok());
        m_rows = *DbfCursor::open(m_database, m_dir.path(), "1.dbf");
    }

    // Appends a row numbered np with a tax number and S_NAR in hundredths.
    void addRow(long long np, const std::string& tin, std::int64_t narCents, int oznDox = 101, int oznPilg = 0)
    {
        // Each row links to registry record 1 through CARDID. S_DOX gets the same amount as S_NAR,
        // and OZNAKA is always 1.
        m_rows.append();
        m_rows.setInteger("CARDID", 1);
        m_rows.setInteger("NP", np);
        m_rows.setText("TIN", tin);
        m_rows.setScaled("S_NAR", narCents, 2);
        m_rows.setScaled("S_DOX", narCents, 2);
        m_rows.setInteger("OZN_DOX", oznDox);
        m_rows.setInteger("OZN_PILG", oznPilg);
        m_rows.setInteger("OZNAKA", 1);
        ASSERT_TRUE(m_rows.post().ok());
    }

    void addRows(int count)
    {
        // The appends run inside one bulk section whose end result is checked. For example, i = 3
        // gives NP 3, TIN "1000000003" and 305 hundredths, which is 3.05.
        m_rows.table().beginBulk();
        for (int i = 1; i <= count; ++i)
            addRow(i, std::to_string(1000000000LL + i), i * 100 + 5);
        ASSERT_TRUE(m_rows.table().endBulk().ok());
    }

    static ReportLayout parseLayout(const std::string& text)
    {
        // On a parse error the test is marked failed with the error message, and an empty layout
        // is returned so the test can go on.
        auto layout = layout_file::parse(text);
        EXPECT_TRUE(layout.ok()) << (layout.ok() ? "" : layout.error().message);
        return layout.ok() ? std::move(*layout) : ReportLayout{};
    }

    static ReportLayout shippedLayout()
    {
        auto layout = layout_file::read(fs::path(ZVIT_SHARE_DIR) / "TMPL" / "J0500103.frf");
        EXPECT_TRUE(layout.ok()) << (layout.ok() ? "" : layout.error().message);
        return layout.ok() ? std::move(*layout) : ReportLayout{};
    }

    Result<FormPages> pages(ReportLayout layout, PrintFieldsContext context = {})
    {
        // Document 1 is the registry record written in SetUp.
        return prepareFormPages(std::move(layout), m_card, 1, m_rows, context);
    }

    TempDir m_dir;
    FixedClock m_clock{DateTime{Date{2011, 10, 14}, 9, 0, 0}};
    // The database is built from m_clock. Members are initialised in declaration order, so m_clock
    // must stay declared above m_database.
    Database m_database{m_clock};
    DbfCursor m_card;
    DbfCursor m_rows;
};

// Every text drawn on a page, in drawing order.
inline std::vector<std::string> textsOf(const PageDrawing& page, std::optional<BandKind> only = std::nullopt)
{
    std::vector<std::string> texts;
    for (const auto& band : page.bands) {
        // When a band kind is given, bands of any other kind are skipped. Otherwise the texts of
        // all bands are collected.
        if (only && band.kind != *only)
            continue;
        for (const auto& t : band.texts)
            texts.push_back(t.text);
    }
    return texts;
}

}  // namespace zvit::test
