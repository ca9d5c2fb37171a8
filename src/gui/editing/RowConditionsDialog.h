#pragma once

#include "editing/RowConditions.h"
#include "editing/RowFieldsDialog.h"

#include <optional>

namespace zvit {

class Prompter;

// "Умови відбору" (object name TFiltersFrm): the conditions of "Виділити за умовою", one
// line per row field, each with its operator ("=", ">", "<", "<>"; the tax number and the
// mark always "="). A value given adds its line's condition; the conditions hold together
// (AND), and with none every row passes. Every box but the tax number's takes digits only,
// so amounts are whole numbers here; the person and the signs can come from their lists.
//
// OK strips the boxes and reads the conditions as data for the rows' filter; a value that
// cannot be compared with its field is said, its box focused, and the dialog stays open.
class RowConditionsDialog final : public RowFieldsDialog {
    Q_OBJECT
public:
    RowConditionsDialog(RowFieldLines::Chooser chooser, Prompter& prompter, QDate today, QWidget* parent = nullptr);

    // Shows the dialog modally: the conditions on OK, nothing on Cancel.
    static std::optional<RowConditions> askConditions(RowFieldLines::Chooser chooser, Prompter& prompter, QDate today,
                                                      QWidget* parent);

    const RowConditions& conditions() const { return m_conditions; }

public slots:
    void accept() override;

private:
    RowConditions m_conditions;
};

}  // namespace zvit
