/*
 * Builds the modal "Дата подання" dialog: a date editor with a calendar popup, the "don't show
 * again" box, and OK and Cancel buttons. setDate and date convert between the program's Date and
 * QDate. ask is the usual entry point: it runs the dialog on the stack and packs the outcome into
 * a SubmissionDateAnswer.
 */
#include "print/SubmissionDateDialog.h"

#include <QCheckBox>
#include <QDate>
#include <QDateEdit>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace zvit {

SubmissionDateDialog::SubmissionDateDialog(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("TDateInputFrm"));
    setWindowTitle(QStringLiteral("Дата подання"));
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);

    // The editor starts on today's date. ask then replaces it with the initial date.
    m_date = new QDateEdit(QDate::currentDate(), this);
    m_date->setObjectName(QStringLiteral("Date1"));
    m_date->setDisplayFormat(QStringLiteral("dd.MM.yyyy"));
    m_date->setCalendarPopup(true);
    m_dontAskAgain = new QCheckBox(QStringLiteral("Більше не показувати це повідомлення"), this);
    m_dontAskAgain->setObjectName(QStringLiteral("CheckBox1"));

    auto* ok = new QPushButton(QStringLiteral("ОК"), this);
    ok->setObjectName(QStringLiteral("Button1"));
    ok->setDefault(true);
    auto* cancel = new QPushButton(QStringLiteral("Відміна"), this);
    cancel->setObjectName(QStringLiteral("Button2"));
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);

    auto* label = new QLabel(QStringLiteral("Дата подання:"), this);
    // The buddy lets the label's shortcut focus the date editor.
    label->setBuddy(m_date);
    auto* dateRow = new QHBoxLayout;
    dateRow->addWidget(label);
    dateRow->addWidget(m_date, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(dateRow);
    layout->addWidget(m_dontAskAgain);
    layout->addLayout(buttons);
    // A fixed dialog: its size is what its contents need.
    layout->setSizeConstraint(QLayout::SetFixedSize);
}

void SubmissionDateDialog::setDate(const Date& date)
{
    m_date->setDate(QDate(date.year, date.month, date.day));
}

Date SubmissionDateDialog::date() const
{
    const QDate d = m_date->date();
    // Takes the date as year, month and day, in the same field order that setDate uses.
    return Date{d.year(), d.month(), d.day()};
}

bool SubmissionDateDialog::dontAskAgain() const
{
    return m_dontAskAgain->isChecked();
}

SubmissionDateAnswer SubmissionDateDialog::ask(const Date& initial, QWidget* parent)
{
    SubmissionDateDialog dialog(parent);
    dialog.setDate(initial);
    SubmissionDateAnswer answer;
    // The date is filled in only on OK, so Cancel leaves answer.date empty.
    if (dialog.exec() == QDialog::Accepted)
        answer.date = dialog.date();
    // The box is read whether the user chose OK or Cancel, so a ticked box counts even after
    // Cancel.
    answer.dontAskAgain = dialog.dontAskAgain();
    return answer;
}

}  // namespace zvit
