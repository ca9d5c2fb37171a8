/*
 * Sets up the conditions variant of the shared row-fields dialog and turns the values given on OK
 * into a RowConditions, which askConditions returns once the dialog is accepted.
 */
#include "editing/RowConditionsDialog.h"

namespace zvit {

RowConditionsDialog::RowConditionsDialog(RowFieldLines::Chooser chooser, Prompter& prompter, QDate today,
                                         QWidget* parent)
    // Whole numbers only: no decimal separator is typed here.
    : RowFieldsDialog(QStringLiteral("TFiltersFrm"), QStringLiteral("Умови відбору"), RowFieldLines::Use::Conditions,
                      std::move(chooser), prompter, QLatin1Char(','), today, parent)
{
}

std::optional<RowConditions> RowConditionsDialog::askConditions(RowFieldLines::Chooser chooser, Prompter& prompter,
                                                                QDate today, QWidget* parent)
{
    RowConditionsDialog dialog(std::move(chooser), prompter, today, parent);
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    return dialog.conditions();
}

void RowConditionsDialog::accept()
{
    RowConditions conditions;
    // Each value given becomes one condition: a date goes through addDate, any other value as its
    // text. A refusal stops the walk, so m_conditions keeps its earlier value and the dialog stays
    // open.
    const bool taken = takeGivenValues([&conditions](const RowFieldLines::Line& line, const Given& given) -> Status {
        // The lines without an operator list (the tax number, the mark) compare for equality.
        const CompareOp op = RowFieldLines::compareOp(line);
        if (given.date)
            return conditions.addDate(line.field, op, *given.date);
        return conditions.add(line.field, op, given.text);
    });
    if (!taken)
        return;
    m_conditions = conditions;
    QDialog::accept();
}

}  // namespace zvit
