/*
 * Builds a ListWindow for one modal showing and reads the chosen record back from its data set.
 * choosePerson uses the shared persons table, so the table stays where the user left it after the
 * list closes. chooseCode opens a table owned by the list, filtered when the look-up asks for it,
 * and reads NUM from it. chooseText sends the Person look-up to choosePerson with no starting key
 * and every other look-up to chooseCode, and turns the answer into text.
 */
#include "editing/ReferenceChooser.h"

#include "common/Prompter.h"
#include "documents/ListWindow.h"
#include "org/PersonCardDialog.h"
#include "store/DbfCursor.h"

namespace zvit {

std::optional<std::string> ReferenceChooser::choosePerson(const std::string& tin, bool fromGrid) const
{
    DbfCursor& persons = m_context.persons;
    // An inactive persons table gives nothing without showing the list.
    if (!persons.active())
        return std::nullopt;
    // On the row's person; a key no person has leaves the list where it last stood.
    if (!tin.empty())
        persons.locate("NUM", FieldValue(tin));

    ListWindow list(m_context.prompter, m_owner);
    list.setWindowTitle(QStringLiteral("Реєстр співробітників"));
    list.clearColumns();
    list.bindDataSet(&persons);
    list.addColumn(QStringLiteral("Ідент. №"), "Num", {ListWindow::Widest::digits(10)});
    list.addColumn(QStringLiteral("Прізвище,ім'я,по батькові"), "Name", {ListWindow::Widest::letters(24)});
    list.removeCellClickReaction();
    // From the grid a double click does nothing; elsewhere the personCard handler opens the person
    // card on the current record, with the list as its parent.
    if (fromGrid) {
        list.removeDoubleClickReaction();
    } else {
        Prompter& prompter = m_context.prompter;
        list.handlers().personCard = [&prompter, &list](DbfCursor& table) {
            PersonCardDialog::editPerson(table, prompter, &list);
        };
    }
    // An empty table or a record number of 0 counts as no choice even after OK, so NUM is read
    // only from a real record.
    if (list.exec() != QDialog::Accepted || persons.isEmpty() || persons.recNo() == 0)
        return std::nullopt;
    return persons.text("NUM");
}

std::optional<long long> ReferenceChooser::chooseCode(RowReactions::LookUp lookUp, bool fromGrid) const
{
    const bool income = lookUp == RowReactions::LookUp::IncomeSign;
    // Only the income and benefit signs have lists here; any other look-up, Person included, gives
    // nothing.
    if (!income && lookUp != RowReactions::LookUp::BenefitSign)
        return std::nullopt;
    ListWindow list(m_context.prompter, m_owner);
    list.setWindowTitle(income ? QStringLiteral("Довідник ознак доходу") : QStringLiteral("Довідник пільг"));
    if (auto s = list.openOwnDataSet(m_context.database, m_context.dataFolder, income ? "HBDohod.dbf" : "HBLgot1DF.dbf");
        !s) {
        m_context.prompter.inform(Message::error(s.error().message));
        return std::nullopt;
    }
    DbfCursor& codes = list.ownDataSet();
    // An empty filter means every code shows. Otherwise setFiltered runs only if setFilter
    // succeeded, and whichever fails is shown. first() then moves onto a record that passes.
    if (const DbfFilter filter = RowReactions::chooserFilter(lookUp, fromGrid); !filter.empty()) {
        Status filtered = codes.setFilter(filter);
        if (filtered)
            filtered = codes.setFiltered(true);
        if (!filtered) {
            m_context.prompter.inform(Message::error(filtered.error().message));
            return std::nullopt;
        }
        codes.first();
    }
    list.clearColumns();
    list.bindDataSet(&codes);
    list.addColumn(QStringLiteral("Код"), "Num");
    list.addColumn(QStringLiteral("Найменування"), "Name");
    list.removeCellClickReaction();
    if (list.exec() != QDialog::Accepted || codes.isEmpty() || codes.recNo() == 0)
        return std::nullopt;
    return codes.integer("NUM");
}

std::optional<QString> ReferenceChooser::chooseText(RowReactions::LookUp lookUp, bool fromGrid) const
{
    if (lookUp == RowReactions::LookUp::Person) {
        // No key is passed, so the persons list opens where the table last stood.
        if (auto tin = choosePerson({}, fromGrid))
            return QString::fromStdString(*tin);
        return std::nullopt;
    }
    if (auto code = chooseCode(lookUp, fromGrid))
        return QString::number(*code);
    return std::nullopt;
}

}  // namespace zvit
