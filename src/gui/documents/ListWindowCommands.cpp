// The list window's commands: add, delete and edit a record through the card of its table,
// and the commands its uses plug in.
#include "documents/ListWindow.h"

#include <QTableView>

namespace zvit {

void ListWindow::addRecord()
{
    DbfCursor* ds = dataSet();
    if (ds == nullptr || !ds->active())
        return;
    if (const Card& card = cardOfTable()) {
        ds->append();
        runCard(card);
        return;
    }
    appendBlankRecord();
}

void ListWindow::appendBlankRecord()
{
    // Without a card to fill it the blank record is posted at once, so that it shows in
    // the grid and can be deleted like any other.
    DbfCursor* ds = dataSet();
    ds->append();
    if (!report(ds->post()))
        ds->cancel();
    refreshGrid();
}

const ListWindow::Card& ListWindow::cardOfTable() const
{
    static const Card none;
    switch (tableKind()) {
    case TableKind::Persons:
        return m_handlers.personCard;
    case TableKind::TaxInspections:
        return m_handlers.inspectionCard;
    default:
        return none;
    }
}

void ListWindow::runCard(const Card& card)
{
    DbfCursor* ds = dataSet();
    card(*ds);
    if (ds->state() == DbfCursor::State::Edit || ds->state() == DbfCursor::State::Insert)
        ds->cancel();
    refreshGrid();
    // The keyboard back on the list, whichever way the card closed.
    activateWindow();
    m_grid->setFocus();
}

void ListWindow::deleteRecord()
{
    DbfCursor* ds = dataSet();
    if (ds == nullptr || !ds->active() || ds->isEmpty())
        return;
    if (m_prompter.ask(deleteRecordQuestion()) != Button::Yes)
        return;
    report(ds->deleteRecord());
    refreshGrid();
}

void ListWindow::editRecord()
{
    DbfCursor* ds = dataSet();
    if (ds == nullptr || !ds->active() || ds->isEmpty())
        return;
    switch (tableKind()) {
    case TableKind::Persons:
    case TableKind::TaxInspections:
        if (const Card& card = cardOfTable(); card && report(ds->edit()))
            runCard(card);
        break;
    case TableKind::Registry:
        openDocument();
        break;
    case TableKind::Other:
    case TableKind::None:
        break;
    }
}

void ListWindow::runHandler(const std::function<void()>& handler)
{
    if (!handler)
        return;
    handler();
    refreshGrid();
}

void ListWindow::importPersons()
{
    runHandler(m_handlers.importPersons);
}
void ListWindow::exportPersons()
{
    runHandler(m_handlers.exportPersons);
}
void ListWindow::importPersonsFromOtherSystems()
{
    runHandler(m_handlers.importPersonsFromOtherSystems);
}
void ListWindow::openDocument()
{
    runHandler(m_handlers.openDocument);
}
void ListWindow::createDocument()
{
    runHandler(m_handlers.createDocument);
}
void ListWindow::deleteDocument()
{
    runHandler(m_handlers.deleteDocument);
}
void ListWindow::copyDocument()
{
    runHandler(m_handlers.copyDocument);
}
void ListWindow::showProperties()
{
    runHandler(m_handlers.showProperties);
}

void ListWindow::periodChanged()
{
    runHandler(m_handlers.periodChanged);
}

}  // namespace zvit
