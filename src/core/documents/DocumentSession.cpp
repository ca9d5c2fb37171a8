// The open document: its tables, look-ups, marks and the changes that are not rows.
#include "documents/DocumentSession.h"

#include "app/SettingKeys.h"
#include "documents/DocumentSave.h"
#include "org/TaxInspTexts.h"
#include "store/Database.h"

namespace zvit {

// m_files and m_reactions are built from members declared before them in the class, so
// m_dataFolder, m_rows and m_names already exist when they are passed in.
DocumentSession::DocumentSession(Database& database, fs::path dataFolder, Settings& settings, const Clock& clock,
                                 Prompter& prompter, Editing editing, char decimalSeparator)
    : m_database(database), m_dataFolder(std::move(dataFolder)), m_settings(settings), m_clock(clock),
      m_prompter(prompter), m_editing(editing), m_decimalSeparator(decimalSeparator),
      m_files(m_dataFolder, settings, clock, prompter), m_reactions(m_rows, m_names)
{
    // Recalculation starts as the settings last left it, on when the setting was never written.
    m_reactions.setAutoCalc(m_settings.readBool(keys::AutoCalc, true));
    // The first callback passes a row-count change to the listener only when one is set; the
    // second marks the document modified, which also notifies the marks listener.
    m_reactions.setCallbacks({[this] {
                                  if (m_listeners.rowCountChanged)
                                      m_listeners.rowCountChanged();
                              },
                              [this] { markModified(); }});
    // The reactions get the compatibility table only on demand; a load failure is shown through
    // the prompter and gives null, so the reactions go on without the table and the next call
    // tries to load it again.
    m_reactions.setBenefitPairs([this]() -> const BenefitPairs* {
        auto pairs = benefitPairs();
        if (pairs)
            return *pairs;
        m_prompter.inform(Message::error(pairs.error().message));
        return nullptr;
    });
}

DocumentSession::~DocumentSession()
{
    // Both cursors are closed before the batch file is removed, so no cursor still holds it.
    m_printRows.close();
    m_rows.close();
    // A batch's own rows file is nobody else's: the archive holds the rows between uses.
    if (m_editing == Editing::Batch && !m_rowsFile.empty())
        (void)removeFileIfExists(m_rowsFile);
}

RowsSuspension::Suspender DocumentSession::suspender()
{
    // A suspender set by the front end replaces the reactions' own.
    if (m_suspender)
        return m_suspender;
    return [this](bool suspend) { m_reactions.SuspendRowReactions(suspend); };
}

RowsSuspension::Suspender DocumentSession::unlessSuspended()
{
    // When the reactions are already suspended, this returns a no-op, so a nested RowsSuspension
    // neither suspends again nor resumes at its end; the outer suspension keeps control.
    if (m_reactions.suspended())
        return [](bool) {};
    return suspender();
}

// Deleted records are skipped; with no rows open the count is 0.
long long DocumentSession::rowCount() const
{
    if (!m_rows.active())
        return 0;
    return visibleRowCount(m_rows.table());
}

Status DocumentSession::openRegistry()
{
    // An already open registry is kept as it is, record position included.
    if (m_registry.active())
        return {};
    auto opened = DbfCursor::open(m_database, m_dataFolder, "Card.dbf");
    if (!opened)
        return opened.error();
    m_registry = std::move(*opened);
    return {};
}

Status DocumentSession::openOrganisation()
{
    if (!m_organisation.active()) {
        auto opened = DbfCursor::open(m_database, m_dataFolder, "Org.dbf");
        if (!opened)
            return opened.error();
        m_organisation = std::move(*opened);
    }
    // Unlike openRegistry, this moves to the first record even when the table was already open.
    m_organisation.first();
    return {};
}

void DocumentSession::releaseTables()
{
    closeRows();
    m_registry.close();
    m_organisation.close();
}

void DocumentSession::loadNames(DbfCursor& persons)
{
    // An inactive persons table leaves the names and m_namesLoaded unchanged, so the next open()
    // reads PhysPersons.dbf itself.
    if (!persons.active())
        return;
    m_names.load(persons);
    m_namesLoaded = true;
}

void DocumentSession::forgetNames()
{
    m_names = PersonNames{};
    m_namesLoaded = false;
}

Result<const BenefitPairs*> DocumentSession::benefitPairs()
{
    // Only a successful load is cached; after a failure each call tries again.
    if (!m_pairs) {
        auto loaded = BenefitPairs::load(m_database, m_dataFolder);
        if (!loaded)
            return loaded.error();
        m_pairs = std::move(*loaded);
    }
    return &*m_pairs;
}

void DocumentSession::notifyMarks() const
{
    if (m_listeners.marksChanged)
        m_listeners.marksChanged();
}

void DocumentSession::markModified()
{
    m_marks.modified = true;
    notifyMarks();
}

void DocumentSession::setModified(bool modified)
{
    m_marks.modified = modified;
    notifyMarks();
}

void DocumentSession::setOpenMarks(int docId, int quarter, int year, const std::string& periodDate)
{
    m_marks.noDocument = false;
    m_marks.modified = false;
    m_marks.docId = docId;
    m_marks.quarter = quarter;
    m_marks.year = year;
    m_marks.periodDate = periodDate;
    notifyMarks();
}

Status DocumentSession::changeReportType(ReportType type)
{
    // The header and the reactions take the new type even when zeroing the marks fails afterwards;
    // the failure is what this returns.
    m_header.reportType = type;
    m_reactions.setReportType(type);
    Status zeroed;
    if (type == ReportType::Regular && m_rows.active()) {
        RowsSuspension suspended(m_reactions, unlessSuspended());
        zeroed = m_reactions.zeroMarks();
    }
    // With no document open, nothing is marked modified.
    if (m_marks.open())
        markModified();
    return zeroed;
}

Result<HeaderPeople> DocumentSession::refreshHeader()
{
    if (!m_marks.open())
        return makeError(ErrorCode::Invalid, "Документ не відкрито.");
    if (auto s = openRegistry(); !s)
        return s.error();
    if (auto s = openOrganisation(); !s)
        return s.error();
    // Locating the record also positions m_registry on it, and refreshCardFromOrganisation writes
    // to that record.
    if (!m_registry.locate("DOCID", static_cast<long long>(m_marks.docId)))
        return makeError(ErrorCode::NotFound, "Документ " + std::to_string(m_marks.docId) + " не знайдено в реєстрі.");
    DbfCursor inspections;
    TaxInspTexts texts(m_database, m_dataFolder, inspections);
    auto people = refreshCardFromOrganisation(m_registry, m_organisation, texts);
    if (!people)
        return people.error();
    m_header.headTin = people->headTin;
    m_header.headName = people->headName;
    m_header.headPhone = people->headPhone;
    m_header.accountantTin = people->accountantTin;
    m_header.accountantName = people->accountantName;
    m_header.accountantPhone = people->accountantPhone;
    m_header.individualTin = people->individualTin;
    m_header.individualName = people->individualName;
    m_header.individualPhone = people->individualPhone;
    return people;
}

Status DocumentSession::setAutoCalc(bool on)
{
    {
        // This block limits the suspension to the switch itself; it ends before the settings
        // write. A failed write still leaves the reactions switched.
        RowsSuspension suspended(m_reactions, unlessSuspended());
        m_reactions.setAutoCalc(on);
    }
    return m_settings.writeBool(keys::AutoCalc, on);
}

}  // namespace zvit
