/*
 * Sets up the bulk-entry variant of the shared row-fields dialog and collects the values given on
 * OK into a RowFill, which askFill returns once the dialog is accepted.
 */
#include "editing/RowFillDialog.h"

#include <string_view>

namespace zvit {

RowFillDialog::RowFillDialog(RowFieldLines::Chooser chooser, Prompter& prompter, QChar decimalSeparator, QDate today,
                             QWidget* parent)
    : RowFieldsDialog(QStringLiteral("TFillDataFrm"), QStringLiteral("Внесення даних"), RowFieldLines::Use::Fill,
                      std::move(chooser), prompter, decimalSeparator, today, parent)
{
}

std::optional<RowFill> RowFillDialog::askFill(RowFieldLines::Chooser chooser, Prompter& prompter,
                                              QChar decimalSeparator, QDate today, QWidget* parent)
{
    RowFillDialog dialog(std::move(chooser), prompter, decimalSeparator, today, parent);
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    return dialog.fill();
}

void RowFillDialog::accept()
{
    RowFill fill;
    const bool taken = takeGivenValues([&fill](const RowFieldLines::Line& line, const Given& given) -> Status {
        if (given.date) {
            // D_PRIYN and D_ZVILN are the only dated lines, so any other date is the dismissal
            // date; setting a date is never refused here.
            fill.setDate(std::string_view(line.field) == "D_PRIYN" ? RowDate::Hiring : RowDate::Dismissal, *given.date);
            return {};
        }
        return fill.set(line.field, given.text);
    });
    if (!taken)
        return;
    m_fill = fill;
    QDialog::accept();
}

}  // namespace zvit
