// The main window's document header: the report type and the people taken again from the
// organisation.
#include "app/MainWindow.h"

#include "documents/HeaderPanels.h"
#include "editing/RowsGrid.h"

namespace zvit {

void MainWindow::changeReportType(ReportType type)
{
    m_grid->setReportType(type);
    if (auto s = m_session.changeReportType(type); !s)
        m_prompter->inform(Message::error(s.error().message));
}

void MainWindow::recalculateHeader()
{
    if (!m_session.isOpen())
        return;
    // The boxes take the record's people; the change reaction marks the document modified.
    m_session.header() = m_header->values();
    if (auto refreshed = m_session.refreshHeader(); !refreshed) {
        m_prompter->inform(Message::error(refreshed.error().message));
        return;
    }
    m_header->setValues(m_session.header());
    showRowCount();
    m_prompter->inform(Message::information("Дані поновлено."));
}

}  // namespace zvit
