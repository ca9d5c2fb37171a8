// The main window's document header: the report type and the people taken again from the
// organisation.
#include "app/MainWindow.h"

#include "documents/DocumentHeader.h"
#include "documents/HeaderPanels.h"
#include "documents/HeaderRefresh.h"
#include "editing/RowsGrid.h"
#include "org/TaxInspTexts.h"

namespace zvit {

void MainWindow::changeReportType(ReportType type)
{
    m_grid->setReportType(type);
    m_reactions->setReportType(type);
    if (type == ReportType::Regular && m_rows.active()) {
        // Marks belong to corrections only: a regular report has none.
        const bool wasSuspended = m_reactions->suspended();
        if (!wasSuspended)
            suspendRowReactions(true);
        if (auto s = m_reactions->zeroMarks(); !s)
            m_prompter->inform(Message::error(s.error().message));
        if (!wasSuspended)
            suspendRowReactions(false);
    }
    if (m_marks.open()) {
        m_marks.modified = true;
        updateCommandState();
    }
}

void MainWindow::recalculateHeader()
{
    if (!m_marks.open())
        return;
    for (auto [cursor, file] : {std::pair{&m_registry, "Card.dbf"}, std::pair{&m_organisation, "Org.dbf"}}) {
        if (auto s = openTable(*cursor, file); !s) {
            m_prompter->inform(Message::error(s.error().message));
            return;
        }
    }
    m_organisation.first();
    if (!m_registry.locate("DOCID", static_cast<long long>(m_marks.docId)))
        return;
    DbfCursor inspections;
    TaxInspTexts texts(m_database, m_folder.dataFolder(), inspections);
    auto refreshed = refreshCardFromOrganisation(m_registry, m_organisation, texts);
    if (!refreshed) {
        m_prompter->inform(Message::error(refreshed.error().message));
        return;
    }
    // The boxes take the record's people; the change reaction marks the document modified.
    HeaderValues values = m_header->values();
    const HeaderPeople& people = *refreshed;
    values.headTin = people.headTin;
    values.headName = people.headName;
    values.headPhone = people.headPhone;
    values.accountantTin = people.accountantTin;
    values.accountantName = people.accountantName;
    values.accountantPhone = people.accountantPhone;
    values.individualTin = people.individualTin;
    values.individualName = people.individualName;
    values.individualPhone = people.individualPhone;
    m_header->setValues(values);
    showRowCount();
    m_prompter->inform(Message::information("Дані поновлено."));
}

}  // namespace zvit
