// The main window's rows: their reactions suspended and resumed, the names they show, the
// row count, and automatic recalculation.
#include "app/MainWindow.h"

#include "documents/HeaderPanels.h"
#include "editing/RowsGrid.h"

#include <QAction>
#include <QApplication>

namespace zvit {

void MainWindow::suspendRowReactions(bool suspend)
{
    m_grid->suspendRowReactions(suspend);
    m_header->suspendRowReactions(suspend);
    // Bulk work adds and removes rows unseen by the reactions: the count is taken again.
    if (!suspend && !m_session.reactions().suspended())
        showRowCount();
}

void MainWindow::loadPersonNames()
{
    m_session.loadNames(m_persons);
    // The name column as wide as the longest name it can show.
    m_grid->fitColumns(&m_session.names());
}

void MainWindow::showRowCount()
{
    if (m_session.rows().active())
        m_header->setRowCount(m_session.rows().recordCount());
}

void MainWindow::toggleAutoRecalculation()
{
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const Status remembered = m_session.setAutoCalc(!m_session.reactions().autoCalc());
    m_commands->action("ToolButton15")->setChecked(m_session.reactions().autoCalc());
    m_commands->action("N65")->setChecked(m_session.reactions().autoCalc());
    if (!remembered)
        m_prompter->inform(Message::error(remembered.error().message));
    QApplication::restoreOverrideCursor();
}

}  // namespace zvit
