#pragma once

#include "common/DateTime.h"
#include "print/PrintPreparation.h"

#include <QDialog>

class QCheckBox;
class QDateEdit;

namespace zvit {

// "Дата подання": the submission date asked before the printed form is made, with the box
// that stops the question. A fixed dialog: OK gives the date, Cancel none.
class SubmissionDateDialog : public QDialog {
    Q_OBJECT
public:
    explicit SubmissionDateDialog(QWidget* parent = nullptr);

    void setDate(const Date& date);
    Date date() const;
    bool dontAskAgain() const;

    // Shows the dialog starting from `initial` and gives the user's answer.
    static SubmissionDateAnswer ask(const Date& initial, QWidget* parent);

private:
    QDateEdit* m_date = nullptr;
    QCheckBox* m_dontAskAgain = nullptr;
};

}  // namespace zvit
