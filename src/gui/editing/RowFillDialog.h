#pragma once

#include "editing/RowFieldsDialog.h"
#include "editing/RowFill.h"

#include <optional>

namespace zvit {

class Prompter;

// "Внесення даних" (object name TFillDataFrm): the values the bulk entry writes into every
// selected row and the current one. A box left empty, a date left unticked and the mark
// left unchosen leave that field of the rows as it is.
//
// The tax number takes digits only, at most ten; an amount box at most eight characters,
// digits and one decimal separator ("." and "," both become the system's); the signs come
// from their lists (the "..." buttons), every code listed. OK strips the boxes and checks
// the values as the rows' fields can hold them: a value refused is said, its box focused,
// and the dialog stays open.
class RowFillDialog final : public RowFieldsDialog {
    Q_OBJECT
public:
    RowFillDialog(RowFieldLines::Chooser chooser, Prompter& prompter, QChar decimalSeparator, QDate today,
                  QWidget* parent = nullptr);

    // Shows the dialog modally: the values on OK, nothing on Cancel.
    static std::optional<RowFill> askFill(RowFieldLines::Chooser chooser, Prompter& prompter, QChar decimalSeparator,
                                          QDate today, QWidget* parent);

    const RowFill& fill() const { return m_fill; }

public slots:
    void accept() override;

private:
    RowFill m_fill;
};

}  // namespace zvit
