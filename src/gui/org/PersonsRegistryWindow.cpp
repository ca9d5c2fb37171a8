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
    list.addColumn(QStringLiteral("Дод."), "SHARED2", 30, true,
                   [shared](const RecordView& record) { return QVariant(record.integer(shared) != 0); });
    list.addColumn(QStringLiteral("Таб.№"), "Code", 50);
    // Latin I, H, H in the title, as the registry has always had it.
    list.addColumn(QStringLiteral("IHH"), "Num", 80);
    list.addColumn(QStringLiteral("Прізвище,ім'я,по батькові"), "Name", 330);
    list.addColumn(QStringLiteral("Народження"), "BirthDate", 80);
}

}  // namespace zvit
