/*
 * A modal dialog for choosing a year and a quarter, built in the constructor with every control
 * shown except the portion row. configure then hides or shows parts for one of three uses and, for
 * the reduced ones, fixes the height. presetQuarter selects a quarter, and choice reads the
 * controls back into a PeriodChoice. choosePeriod runs these steps in that order around exec and
 * gives nothing on cancel. The identification group is enabled or disabled with the persons check
 * box through bringPersonsToggled.
 */
#include "documents/PeriodDialog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include <algorithm>

namespace zvit {

PeriodDialog::PeriodDialog(int currentYear, QWidget* owner) : QDialog(owner)
{
    setObjectName(QStringLiteral("SelPeriodFrm"));
    setWindowTitle(QStringLiteral("Вибір періоду нового документа"));

    auto* yearLabel = new QLabel(QStringLiteral("Рік:"), this);
    yearLabel->setObjectName(QStringLiteral("Label1"));
    m_year = new QComboBox(this);
    m_year->setObjectName(QStringLiteral("ComboBox_Year"));
    // Six years, from three before currentYear to two after, so index 3 is always currentYear: for
    // a currentYear of Y the list runs from Y-3 to Y+2.
    for (int year = currentYear - 3; year <= currentYear + 2; ++year)
        m_year->addItem(QString::number(year));
    m_year->setCurrentIndex(3);
    QFont bold = m_year->font();
    bold.setBold(true);
    m_year->setFont(bold);

    auto* periodLabel = new QLabel(QStringLiteral("Період:"), this);
    periodLabel->setObjectName(QStringLiteral("Label3"));
    m_period = new QComboBox(this);
    m_period->setObjectName(QStringLiteral("ComboBox_Period"));
    m_period->addItems({QStringLiteral("I Квартал"), QStringLiteral("II Квартал"), QStringLiteral("III Квартал"),
                        QStringLiteral("IV Квартал")});
    m_period->setCurrentIndex(0);

    m_portionLabel = new QLabel(QStringLiteral("Порція:"), this);
    m_portionLabel->setObjectName(QStringLiteral("Label2"));
    // Hidden from the start; only the Import use shows its label again.
    m_portionLabel->hide();
    m_portion = new QLineEdit(QStringLiteral("1"), this);
    m_portion->setObjectName(QStringLiteral("Edit1"));
    m_portion->hide();

    m_bringPersons = new QCheckBox(QStringLiteral("Внести дані співроботників"), this);
    m_bringPersons->setObjectName(QStringLiteral("CheckBox1"));
    m_bringPersons->setChecked(true);
    // Toggling the box enables or disables the identification group; the box starts checked, so
    // the group starts enabled.
    connect(m_bringPersons, &QCheckBox::toggled, this, &PeriodDialog::bringPersonsToggled);

    m_identification = new QGroupBox(this);
    m_identification->setObjectName(QStringLiteral("RadioGroup1"));
    m_byTaxNumber = new QRadioButton(QStringLiteral("ІНН"), m_identification);
    m_byTaxNumber->setObjectName(QStringLiteral("RadioGroup1Item0"));
    m_byTaxNumber->setChecked(true);
    m_byPassport = new QRadioButton(QStringLiteral("Серія паспорта"), m_identification);
    m_byPassport->setObjectName(QStringLiteral("RadioGroup1Item1"));
    auto* columns = new QGridLayout(m_identification);
    columns->setContentsMargins(8, 4, 8, 4);
    columns->addWidget(m_byTaxNumber, 0, 0);
    columns->addWidget(m_byPassport, 0, 1);

    m_ok = new QPushButton(QStringLiteral("OK"), this);
    m_ok->setObjectName(QStringLiteral("BitBtn_Ok"));
    m_ok->setDefault(true);
    auto* cancel = new QPushButton(QStringLiteral("Відмінити"), this);
    cancel->setObjectName(QStringLiteral("BitBtn_Cancel"));
    connect(m_ok, &QPushButton::clicked, this, &QDialog::accept);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);

    auto* fields = new QGridLayout;
    fields->addWidget(yearLabel, 0, 0);
    fields->addWidget(m_year, 0, 1);
    fields->addWidget(periodLabel, 0, 2);
    fields->addWidget(m_period, 0, 3);
    fields->addWidget(m_portionLabel, 0, 4);
    fields->addWidget(m_portion, 0, 5);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(m_ok);
    buttons->addWidget(cancel);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(8, 8, 8, 8);
    layout->setSpacing(6);
    layout->addLayout(fields);
    layout->addWidget(m_bringPersons);
    layout->addWidget(m_identification);
    layout->addStretch();
    layout->addLayout(buttons);
    // The fixed size constraint keeps the dialog at its layout's size hint, so the user cannot
    // resize it.
    layout->setSizeConstraint(QLayout::SetFixedSize);
}

// The constraint is reset first, since SetFixedSize would keep resizing the dialog to its hint.
// With a hint of 80 and a given 92 the height becomes 92; with a hint of 110 it becomes 110. The
// width is always the hint's.
void PeriodDialog::fitHeight(int height)
{
    // The layout's height where the fonts need more than the given one.
    layout()->setSizeConstraint(QLayout::SetDefaultConstraint);
    adjustSize();
    setFixedSize(sizeHint().width(), std::max(height, sizeHint().height()));
}

void PeriodDialog::configure(Use use)
{
    switch (use) {
    case Use::NewDocument:
        break;
    case Use::Copy:
        m_bringPersons->hide();
        m_identification->hide();
        setWindowTitle(QStringLiteral("Вибір періоду копії документа"));
        fitHeight(92);
        break;
    case Use::Import:
        m_portionLabel->show();
        m_bringPersons->hide();
        m_identification->hide();
        fitHeight(96);
        break;
    }
}

void PeriodDialog::presetQuarter(int quarter)
{
    // Values out of range, including the default 0 that choosePeriod passes, leave the first
    // quarter selected as the constructor set it.
    if (quarter >= 1 && quarter <= 4)
        m_period->setCurrentIndex(quarter - 1);
}

PeriodChoice PeriodDialog::choice() const
{
    PeriodChoice c;
    c.year = m_year->currentText().toInt();
    // Index 0 to 3 maps to quarter 1 to 4. An index of -1, meaning nothing is selected, is clamped
    // to quarter 1.
    c.quarter = std::max(m_period->currentIndex(), 0) + 1;
    // A hidden box counts as unchecked, so Copy and Import never bring persons, even though the
    // box itself stays checked.
    c.bringPersons = !m_bringPersons->isHidden() && m_bringPersons->isChecked();
    // Read whatever the group's state, so with bringPersons false it still carries the radio
    // button's last value.
    c.byPassport = m_byPassport->isChecked();
    return c;
}

std::optional<PeriodChoice> PeriodDialog::choosePeriod(Use use, int currentYear, int presetQuarter, QWidget* owner)
{
    PeriodDialog dialog(currentYear, owner);
    dialog.configure(use);
    dialog.presetQuarter(presetQuarter);
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    return dialog.choice();
}

void PeriodDialog::bringPersonsToggled()
{
    m_identification->setEnabled(m_bringPersons->isChecked());
}

}  // namespace zvit
