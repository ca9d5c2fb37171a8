/*
 * Opens a registry document for a command. open reads Card.dbf and positions it on the id. For
 * Read, the rows are read into memory; for Change, they are taken out of the archive into a
 * temporary sibling file that is opened as a table. open then mends the registry totals, reads
 * Org.dbf and the person names, builds the header and row context, and sets up the row reactions.
 * save works only after a Change open, and the destructor closes the rows and removes any file
 * taken out.
 */
#include "OpenedDocument.h"

#include "app/SettingKeys.h"
#include "documents/DocumentSave.h"

namespace zvit {

// m_reactions is built over m_rows and m_names, which are declared before it and so already exist.
OpenedDocument::OpenedDocument(CliContext& context)
    : m_context(context),
      m_files(context.folder.dataFolder(), context.settings, context.clock, context.prompter),
      m_reactions(m_rows, m_names)
{
}

OpenedDocument::~OpenedDocument()
{
    // The archive holds the rows between uses.
    m_rows.close();
    if (!m_rowsFile.empty())
        (void)removeFileIfExists(m_rowsFile);
}

Status OpenedDocument::open(int docId, Use use)
{
    const fs::path data = m_context.folder.dataFolder();
    auto card = DbfCursor::open(m_context.database, data, "Card.dbf");
    if (!card)
        return card.error();
    m_card = std::move(*card);
    if (!m_card.locate("DOCID", static_cast<long long>(docId)))
        return makeError(ErrorCode::NotFound, "Документ " + std::to_string(docId) + " не знайдено в реєстрі");
    m_docId = docId;
    if (use == Use::Read) {
        auto table = m_files.readRows(docId);
        if (!table)
            return table.error();
        m_rows = DbfCursor(std::move(*table));
    } else {
        // m_rowsFile is set before the take-out, so the destructor removes whatever was left under
        // that name even if the take-out fails.
        m_rowsFile = temporarySibling(m_files.rowsFile(docId));
        if (auto s = m_files.takeOutTo(docId, m_rowsFile); !s)
            return s;
        auto rows = DbfCursor::open(m_context.database, data, m_rowsFile.filename().string());
        if (!rows)
            return rows.error();
        m_rows = std::move(*rows);
    }
    // A command that only reads writes nothing, the registry's totals included.
    auto mended = mendRegistryTotals(m_card, m_rows.table(), docId, data,
                                     use == Use::Read ? MendWrite::No : MendWrite::Yes);
    if (!mended)
        return mended.error();
    if (!mended->notStored.empty())
        m_context.prompter.inform(Message::warning(totalsNotStoredText(mended->notStored)));
    auto org = DbfCursor::open(m_context.database, data, "Org.dbf");
    if (!org)
        return org.error();
    m_org = std::move(*org);
    m_org.first();
    // A failure to open PhysPersons.dbf is not an error; the names simply stay empty.
    auto persons = DbfCursor::open(m_context.database, data, "PhysPersons.dbf", {false, true});
    if (persons)
        m_names.load(*persons);

    m_header = loadHeader(m_card.current());
    m_header.personCount = m_card.text("KF");
    RowContext rowContext;
    rowContext.year = static_cast<int>(m_card.integer("CARDYEAR"));
    rowContext.quarter = static_cast<int>(m_card.integer("PERIOD"));
    rowContext.reportType = m_header.reportType.value_or(ReportType::Regular);
    rowContext.byPassport = m_card.text("IS_DEL") == "1";
    rowContext.decimalSeparator = '.';
    m_reactions.setDocument(docId, m_org.text("EDRPOU"), rowContext);
    // The compatibility table is read only when the reactions first ask for it, and a failed read
    // reaches them as nullptr.
    m_reactions.setBenefitPairs([this]() -> const BenefitPairs* {
        auto pairs = benefitPairs();
        return pairs ? *pairs : nullptr;
    });
    m_reactions.SuspendRowReactions(true);
    // The setting is read with true as its default, while row reactions are suspended.
    m_reactions.setAutoCalc(m_context.settings.readBool(keys::AutoCalc, true));
    m_reactions.SuspendRowReactions(false);
    return {};
}

Result<const BenefitPairs*> OpenedDocument::benefitPairs()
{
    // The table is loaded once. A failed load leaves m_pairs empty, so the next call tries again.
    if (!m_pairs) {
        auto loaded = BenefitPairs::load(m_context.database, m_context.folder.dataFolder());
        if (!loaded)
            return loaded.error();
        m_pairs = std::move(*loaded);
    }
    return &*m_pairs;
}

Status OpenedDocument::save()
{
    // An empty m_rowsFile means the document was opened for Read, so there is no taken-out file to
    // save.
    if (m_rowsFile.empty())
        return makeError(ErrorCode::Invalid, "Документ відкрито лише для читання; його не збережено");
    SaveRequest request;
    request.docId = m_docId;
    request.header = m_header;
    // The row count is taken from the rows as they now are, and the totals from the reactions.
    request.header.rowCount = std::to_string(m_rows.recordCount());
    request.totals = m_reactions.totals();
    request.stamp = SaveStamp{m_context.clock.now().date, m_org.text("EDRPOU"), m_reactions.autoCalc(), '.'};
    request.deleteLooseFile = true;
    return saveDocument(m_card, m_rows, m_files, request);
}

}  // namespace zvit
