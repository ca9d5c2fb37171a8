/*
 * Builds a data folder for the printed form's tests, with one registry record (DOCID 1, third
 * quarter of 2011) and an empty rows file 1.dbf made from the shipped template. addRows fills that
 * file, and pages() prepares the shipped J0500103.frf layout over the card and rows cursors. Any
 * failure calls qFatal, so a broken fixture stops the run instead of letting later checks fail.
 */
#pragma once

#include "common/Clock.h"
#include "common/FileOps.h"
#include "print/LayoutFile.h"
#include "print/PrintPreparation.h"
#include "store/Database.h"
#include "store/DbfCursor.h"

#include <QtGlobal>

#include <memory>
#include <string>

namespace zvit::test {

// A data folder with document 1 of the third quarter of 2011 and its rows, enough for
// the printed form's windows: the prepared pages of the shipped layout over them.
class PrintedFormFixture {
public:
    explicit PrintedFormFixture(fs::path folder) : m_folder(std::move(folder))
    {
        for (const char* t : {"Card.dbf", "EmptyDoc.dbf"}) {
            if (!copyFileReplacing(fs::path(ZVIT_SHARE_DIR) / "DB" / t, m_folder / t))
                qFatal("cannot copy %s", t);
        }
        // The rows file starts as a copy of the empty template, named after the record's DOCID 1.
        if (!copyFileReplacing(m_folder / "EmptyDoc.dbf", m_folder / "1.dbf"))
            qFatal("cannot make the rows file");
        m_card = *DbfCursor::open(m_database, m_folder, "Card.dbf");
        m_card.append();
        m_card.setInteger("DOCID", 1);
        m_card.setInteger("PERIOD", 3);
        m_card.setInteger("CARDYEAR", 2011);
        m_card.setText("EDRPOU", "12345678");
        m_card.setText("FIRM_NM", "ТОВ «Ґрунт»");
        m_card.setText("N5", "X");
        if (!m_card.post())
            qFatal("cannot write the registry record");
        m_rows = *DbfCursor::open(m_database, m_folder, "1.dbf");
    }

    // Appends numbered rows in one bulk write. For i = 1 the TIN is 2000000001 and S_NAR is 100001
    // at scale 2, that is 1000.01.
    void addRows(int count)
    {
        m_rows.table().beginBulk();
        for (int i = 1; i <= count; ++i) {
            m_rows.append();
            m_rows.setInteger("NP", i);
            m_rows.setText("TIN", std::to_string(2000000000LL + i));
            m_rows.setScaled("S_NAR", 100000 + i, 2);
            m_rows.setInteger("OZN_DOX", 101);
            if (!m_rows.post())
                qFatal("cannot add a row");
        }
        if (!m_rows.table().endBulk())
            qFatal("cannot write the rows");
    }

    // Reads the layout from disk on each call and prepares it over the current card and rows
    // cursors, so rows added before the call are included.
    std::shared_ptr<const FormPages> pages()
    {
        auto layout = layout_file::read(fs::path(ZVIT_SHARE_DIR) / "TMPL" / "J0500103.frf");
        if (!layout)
            qFatal("%s", layout.error().message.c_str());
        auto prepared = prepareFormPages(std::move(*layout), m_card, 1, m_rows, PrintFieldsContext{});
        if (!prepared)
            qFatal("%s", prepared.error().message.c_str());
        return std::make_shared<const FormPages>(std::move(*prepared));
    }

    DbfCursor& card() { return m_card; }
    DbfCursor& rows() { return m_rows; }

private:
    fs::path m_folder;
    FixedClock m_clock{DateTime{Date{2011, 10, 14}, 9, 0, 0}};
    // Declared after m_clock because it is built with it: members are initialized in declaration
    // order.
    Database m_database{m_clock};
    DbfCursor m_card;
    DbfCursor m_rows;
};

}  // namespace zvit::test
