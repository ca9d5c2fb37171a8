#pragma once

#include "CliContext.h"
#include "documents/DocumentHeader.h"
#include "documents/RowsFiles.h"
#include "editing/BenefitPairs.h"
#include "editing/RowReactions.h"
#include "org/PersonNames.h"
#include "store/DbfCursor.h"

#include <optional>

namespace zvit {

// An open document of the command line, as the main window opens one: its registry
// record, its rows taken out of the archive, its header and row reactions. The rows are
// taken out into a file of its own under a temporary name, never into the loose rows file
// a window may have open, and that file is removed again when the object goes; a command
// that only reads the rows reads them into memory instead and writes nothing at all. Opening
// to change mends registry totals (and the row count) that do not match the rows; totals
// the registry cannot hold are not stored, and the document opens with a warning saying why.
class OpenedDocument {
public:
    explicit OpenedDocument(CliContext& context);
    ~OpenedDocument();
    OpenedDocument(const OpenedDocument&) = delete;
    OpenedDocument& operator=(const OpenedDocument&) = delete;

    // What the command does with the rows: a reading command gets them straight out of the
    // archive into memory, with no file taken out; one that changes them gets a file to save.
    enum class Use { Change, Read };
    Status open(int docId, Use use = Use::Change);
    // Saves as a save without a question does, closing the document.
    Status save();

    int docId() const { return m_docId; }
    // The file the rows were taken out into; empty when they were read into memory.
    const fs::path& rowsFile() const { return m_rowsFile; }
    DbfCursor& rows() { return m_rows; }
    DbfCursor& card() { return m_card; }
    DbfCursor& org() { return m_org; }
    RowReactions& reactions() { return m_reactions; }
    HeaderValues& header() { return m_header; }
    const PersonNames& names() const { return m_names; }
    // The compatibility table Checkplg.dbf, read on first use.
    Result<const BenefitPairs*> benefitPairs();

private:
    CliContext& m_context;
    RowsFiles m_files;
    DbfCursor m_card;
    DbfCursor m_org;
    DbfCursor m_rows;
    PersonNames m_names;
    std::optional<BenefitPairs> m_pairs;
    RowReactions m_reactions;
    HeaderValues m_header;
    int m_docId = 0;
    fs::path m_rowsFile;
};

}  // namespace zvit
