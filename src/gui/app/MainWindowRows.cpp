// The main window's rows: their reactions suspended and resumed, the names and benefit
// pairs the reactions look up, the row count, and automatic recalculation.
#include "app/MainWindow.h"

#include "app/SettingKeys.h"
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
    if (!suspend && !m_reactions->suspended())
        showRowCount();
}

void MainWindow::loadPersonNames()
{
    if (m_persons.active())
        m_names.load(m_persons);
    // The name column as wide as the longest name it can show.
    m_grid->fitColumns(&m_names);
}

const BenefitPairs* MainWindow::benefitPairs()
{
    if (!m_pairs) {
        auto loaded = BenefitPairs::load(m_database, m_folder.dataFolder());
        if (!loaded) {
            m_prompter->inform(Message::error(loaded.error().message));
            return nullptr;
        }
        m_pairs = std::move(*loaded);
    }
    return &*m_pairs;
}

void MainWindow::showRowCount()
{
    if (m_rows.active())
        m_header->setRowCount(m_rows.recordCount());
}

void MainWindow::toggleAutoRecalculation()
{
    QApplication::setOverrideCursor(Qt::WaitCursor);
    suspendRowReactions(true);
    m_reactions->setAutoCalc(!m_reactions->autoCalc());
    suspendRowReactions(false);
    m_commands->action("ToolButton15")->setChecked(m_reactions->autoCalc());
    m_commands->action("N65")->setChecked(m_reactions->autoCalc());
    if (auto s = m_settings.writeBool(keys::AutoCalc, m_reactions->autoCalc()); !s)
        m_prompter->inform(Message::error(s.error().message));
    QApplication::restoreOverrideCursor();
}

}  // namespace zvit
