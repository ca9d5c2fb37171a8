// The main window's start-up and the windows over its tables: the document registry, the
// organisation card and the persons registry.
#include "app/MainWindow.h"

#include "app/QtPrompter.h"
#include "app/StartupChoice.h"
#include "documents/DocumentRegistry.h"
#include "documents/DocumentRegistryWindow.h"
#include "documents/ListWindow.h"
#include "editing/RowsGrid.h"
#include "org/OrganisationCardDialog.h"
#include "org/PersonsExchangeCommands.h"
#include "org/PersonsRegistryWindow.h"

#include <optional>

namespace zvit {

Status MainWindow::startUp()
{
    if (!m_startError)
        return m_startError;
    if (auto s = m_session.openOrganisation(); !s)
        return s;
    switch (chooseStartup(m_session.organisation().text("EDRPOU"), m_settings)) {
    case StartupChoice::OrganisationCard:
        showOrganisationCard();
        break;
    case StartupChoice::DocumentRegistry:
        showRegistry();
        break;
    case StartupChoice::Nothing:
        break;
    }
    return {};
}

void MainWindow::showRegistry()
{
    emit commandRun(QStringLiteral("showRegistry"));
    if (saveDocument(true, true))
        return;
    if (!openTables())
        return;
    DocumentRegistry documents(m_database, m_session.files(), m_settings, m_clock, *m_prompter);
    ListWindow list(*m_prompter, this);
    DocumentRegistryWindow window(list, {m_database, documents, *m_prompter, m_clock, m_session.registry(),
                                         m_session.organisation(), m_persons, &m_session.rows()});
    int chosen = 0;
    // The window closes itself before the document opens, so the registry is gone first.
    window.openDocument = [&chosen](int docId) { chosen = docId; };
    window.columnSort = [this, &list](int column) { sortListByTitle(list, column); };
    window.exec();
    if (chosen > 0)
        openDocument(chosen);
}

void MainWindow::showOrganisationCard()
{
    emit commandRun(QStringLiteral("showOrganisationCard"));
    if (auto s = m_session.openOrganisation(); !s) {
        m_prompter->inform(Message::error(s.error().message));
        return;
    }
    OrganisationCardDialog::editOrganisation(m_database, m_folder.dataFolder(), m_session.organisation(), *m_prompter,
                                             this);
}

void MainWindow::showPersonsRegistry()
{
    emit commandRun(QStringLiteral("showPersonsRegistry"));
    if (auto s = openTable(m_persons, "PhysPersons.dbf"); !s) {
        m_prompter->inform(Message::error(s.error().message));
        return;
    }
    ListWindow list(*m_prompter, this);
    // The registry's own commands show their messages and progress over it.
    std::optional<QtPrompter> overList;
    if (m_ownPrompter)
        overList.emplace(&list);
    Prompter& prompter = overList ? static_cast<Prompter&>(*overList) : *m_prompter;
    PersonsRegistryWindow::configure(list, m_persons, prompter);
    list.setTitleClickReaction([this, &list](int column) { sortListByTitle(list, column); });
    PersonsExchangeCommands exchange(list, m_database, m_folder, m_persons, prompter);
    exchange.attach();
    list.exec();
    // Names typed, changed or imported in the registry reach the rows at once.
    loadPersonNames();
    if (m_session.isOpen())
        m_grid->viewport()->update();
}

}  // namespace zvit
