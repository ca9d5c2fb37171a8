#include "org/PersonsRegistryWindow.h"

#include "documents/ListWindow.h"
#include "org/PersonCardDialog.h"
#include "store/DbfCursor.h"

#include <QToolBar>

namespace zvit {

void PersonsRegistryWindow::configure(ListWindow& list, DbfCursor& persons, Prompter& prompter)
{
    list.recordToolBar()->show();
    list.okCancelPanel()->hide();
    list.handlers().personCard = [&prompter, &list](DbfCursor& table) {
        PersonCardDialog::editPerson(table, prompter, &list);
    };
    list.setWindowTitle(QStringLiteral("Реєстр співробітників"));
    list.clearColumns();
    list.bindDataSet(&persons);
    // SHARED2 is not stored: the check box shows SHARED.
    const int shared = persons.field("SHARED");
    using Widest = ListWindow::Widest;
    list.addColumn(QStringLiteral("Дод."), "SHARED2", ListWindow::WidestValues{}, true,
                   [shared](const RecordView& record) { return QVariant(record.integer(shared) != 0); });
    list.addColumn(QStringLiteral("Таб.№"), "Code");
    // Latin I, H, H in the title, as the registry has always had it.
    list.addColumn(QStringLiteral("IHH"), "Num", {Widest::digits(10)});
    list.addColumn(QStringLiteral("Прізвище,ім'я,по батькові"), "Name", {Widest::letters(24)});
    list.addColumn(QStringLiteral("Народження"), "BirthDate", {Widest::date()});
}

}  // namespace zvit
