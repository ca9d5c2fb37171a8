#pragma once

#include "editing/RowConditions.h"
#include "editing/RowFieldLines.h"

#include <QDialog>

#include <memory>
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
class RowConditionsDialog final : public QDialog {
    Q_OBJECT
public:
    RowConditionsDialog(RowFieldLines::Chooser chooser, Prompter& prompter, QDate today, QWidget* parent = nullptr);
    ~RowConditionsDialog() override;

    // Shows the dialog modally: the conditions on OK, nothing on Cancel.
    static std::optional<RowConditions> askConditions(RowFieldLines::Chooser chooser, Prompter& prompter, QDate today,
                                                      QWidget* parent);

    const RowConditions& conditions() const { return m_conditions; }
    const RowFieldLines& lines() const { return *m_lines; }

public slots:
    void accept() override;

protected:
    void showEvent(QShowEvent* event) override;

private:
    Prompter& m_prompter;
    std::unique_ptr<RowFieldLines> m_lines;
    RowConditions m_conditions;
    bool m_placed = false;
};

}  // namespace zvit
