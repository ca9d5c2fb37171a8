// The open document: opening it from the registry, closing it, and taking its rows out
// again after another program saved it or a version was made current.
#include "documents/DocumentSession.h"

#include "app/SettingKeys.h"
#include "documents/DocumentRegistry.h"
#include "documents/DocumentSave.h"
#include "documents/DocumentVersions.h"
#include "store/Archive.h"
#include "store/Database.h"

namespace zvit {

namespace {

Error notInRegistry(int docId)
{
    return makeError(ErrorCode::NotFound, "Документ " + std::to_string(docId) + " не знайдено в реєстрі.");
}

}  // namespace

void DocumentSession::closeRows()
{
    m_printRows.close();
    m_rows.close();
    if (m_editing == Editing::Batch && !m_rowsFile.empty())
        (void)removeFileIfExists(m_rowsFile);
    m_rowsFile.clear();
}

Status DocumentSession::takeRowsOut(Use use)
{
    const int docId = m_marks.docId;
    if (use == Use::Read) {
        auto table = m_files.readRows(docId);
        if (!table)
            return table.error();
        closeRows();
        m_rows = DbfCursor(std::move(*table));
        return {};
    }
    // Taken out before the old rows let go: a file another copy of the program holds is
    // refused with the old rows still in place.
    const fs::path file =
        m_editing == Editing::Batch ? temporarySibling(m_files.rowsFile(docId)) : m_files.rowsFile(docId);
    if (auto s = m_files.takeOutTo(docId, file); !s)
        return s;
    closeRows();
    m_rowsFile = file;
    auto rows = DbfCursor::open(m_database, m_dataFolder, file.filename().string());
    if (!rows)
        return rows.error();
    m_rows = std::move(*rows);
    return {};
}

void DocumentSession::applyRecalculationRule()
{
    const AutoCalcOnOpen rule =
        autoCalcOnOpen(m_reactions.autoCalc(), m_rows.recordCount(), m_settings.readBool(keys::DisableCalc, true));
    if (rule.switchOff) {
        m_reactions.setAutoCalc(false);
        (void)m_settings.writeBool(keys::AutoCalc, false);
    }
    if (rule.warn)
        m_prompter.inform(Message::warning("Увага! Автоперерахунок вимкнено!"));
}

void DocumentSession::setUpReactions()
{
    RowContext context;
    context.year = m_marks.year;
    context.quarter = m_marks.quarter;
    // A record that marks no report type keeps the type the switch had.
    context.reportType = m_header.reportType.value_or(m_reactions.context().reportType);
    context.byPassport = m_registry.text("IS_DEL") == "1";
    context.decimalSeparator = m_decimalSeparator;
    m_header.reportType = context.reportType;
    m_reactions.setDocument(m_marks.docId, m_organisation.text("EDRPOU"), context);
}

Status DocumentSession::open(int docId, Use use)
{
    RowsSuspension suspended(m_reactions, unlessSuspended());
    if (auto s = openRegistry(); !s)
        return s;
    if (!m_registry.locate("DOCID", static_cast<long long>(docId)))
        return notInRegistry(docId);
    if (auto s = openOrganisation(); !s)
        return s;
    const int previous = m_marks.docId;
    m_marks.docId = docId;
    Status taken = takeRowsOut(use);
    if (!taken) {
        m_marks.docId = previous;
        return taken;
    }
    m_use = use;
    // A save cut off before its record leaves totals that are not the rows'; a command
    // that only reads looks without writing.
    auto mended = mendRegistryTotals(m_registry, m_rows.table(), docId, m_dataFolder,
                                     use == Use::Read ? MendWrite::No : MendWrite::Yes);
    if (!mended)
        return mended.error();
    if (!mended->notStored.empty())
        m_prompter.inform(Message::warning(totalsNotStoredText(mended->notStored)));
    if (!m_registry.locate("DOCID", static_cast<long long>(docId)))
        return notInRegistry(docId);
    if (m_editing == Editing::Interactive && use == Use::Change)
        applyRecalculationRule();
    if (!m_namesLoaded) {
        auto persons = DbfCursor::open(m_database, m_dataFolder, "PhysPersons.dbf", {false, true});
        if (persons)
            loadNames(*persons);
    }

    m_header = loadHeader(m_registry.current());
    m_header.personCount = m_registry.text("KF");
    m_marks.noDocument = false;
    m_marks.modified = false;
    m_marks.quarter = static_cast<int>(m_registry.integer("PERIOD"));
    m_marks.year = static_cast<int>(m_registry.integer("CARDYEAR"));
    m_marks.periodDate = m_registry.text("PERDATE");
    setUpReactions();
    notifyMarks();
    return {};
}

void DocumentSession::close()
{
    const bool looseFile = m_editing == Editing::Interactive && m_use == Use::Change && !m_rowsFile.empty();
    const fs::path file = m_rowsFile;
    closeRows();
    // The archive holds the rows between uses.
    if (looseFile)
        (void)removeFileIfExists(file);
    m_marks.noDocument = true;
    m_marks.modified = false;
    notifyMarks();
}

Status DocumentSession::reopen()
{
    if (!m_marks.open())
        return makeError(ErrorCode::Invalid, "Документ не відкрито.");
    const int docId = m_marks.docId;
    const Use use = m_use;
    close();
    return open(docId, use);
}

Status DocumentSession::reloadRows()
{
    if (!m_marks.open())
        return makeError(ErrorCode::Invalid, "Документ не відкрито.");
    RowsSuspension suspended(m_reactions, unlessSuspended());
    // The rows let go first: the file they stand on is the one taken out again.
    closeRows();
    return takeRowsOut(m_use);
}

Status DocumentSession::makeVersionCurrent(std::string_view storedName)
{
    if (!m_marks.open())
        return makeError(ErrorCode::Invalid, "Документ не відкрито.");
    Archive archive(m_files.archivePath(), m_clock);
    if (auto s = DocumentVersions(m_marks.docId).makeCurrent(archive, storedName); !s)
        return s;
    return reloadRows();
}

}  // namespace zvit
