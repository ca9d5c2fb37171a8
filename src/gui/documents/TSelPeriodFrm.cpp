/*
 * Builds a fixed-size modal dialog that asks for the year and quarter of a document, plus whether
 * to bring in persons and by which key. The constructor lays out every control. configure() then
 * hides parts and refits the height for the chosen use, and presetQuarter() picks the starting
 * quarter. choosePeriod() runs these steps in that order, shows the dialog, and reads choice()
 * from the widget states only when OK was pressed.
 */
#include "documents/TSelPeriodFrm.h"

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

TSelPeriodFrm::TSelPeriodFrm(int currentYear, QWidget* owner) : QDialog(owner)
{
    setObjectName(QStringLiteral("SelPeriodFrm"));
    setWindowTitle(QStringLiteral("Вибір періоду нового документа"));

    auto* label1 = new QLabel(QStringLiteral("Рік:"), this);
    label1->setObjectName(QStringLiteral("Label1"));
    m_year = new QComboBox(this);
    m_year->setObjectName(QStringLiteral("ComboBox_Year"));
    // Six years are listed, from currentYear-3 to currentYear+2, so index 3 is always currentYear
    // itself.
    for (int year = currentYear - 3; year <= currentYear + 2; ++year)
        m_year->addItem(QString::number(year));
    m_year->setCurrentIndex(3);
    QFont bold = m_year->font();
    bold.setBold(true);
    m_year->setFont(bold);

    auto* label3 = new QLabel(QStringLiteral("Період:"), this);
    label3->setObjectName(QStringLiteral("Label3"));
    m_period = new QComboBox(this);
    m_period->setObjectName(QStringLiteral("ComboBox_Period"));
    m_period->addItems({QStringLiteral("I Квартал"), QStringLiteral("II Квартал"), QStringLiteral("III Квартал"),
                        QStringLiteral("IV Квартал")});
    m_period->setCurrentIndex(0);

    // The portion label starts hidden; only the Import use shows it.
    m_label2 = new QLabel(QStringLiteral("Порція:"), this);
    m_label2->setObjectName(QStringLiteral("Label2"));
    m_label2->hide();
    m_edit1 = new QLineEdit(QStringLiteral("1"), this);
    m_edit1->setObjectName(QStringLiteral("Edit1"));
    m_edit1->hide();

    m_checkBox1 = new QCheckBox(QStringLiteral("Внести дані співроботників"), this);
    m_checkBox1->setObjectName(QStringLiteral("CheckBox1"));
    m_checkBox1->setChecked(true);
    // Following toggled keeps the radio group's enabled state in step with the check box.
    connect(m_checkBox1, &QCheckBox::toggled, this, &TSelPeriodFrm::CheckBox1Click);

    m_radioGroup1 = new QGroupBox(this);
    m_radioGroup1->setObjectName(QStringLiteral("RadioGroup1"));
    m_byTaxNumber = new QRadioButton(QStringLiteral("ІНН"), m_radioGroup1);
    m_byTaxNumber->setObjectName(QStringLiteral("RadioGroup1Item0"));
    m_byTaxNumber->setChecked(true);
    m_byPassport = new QRadioButton(QStringLiteral("Серія паспорта"), m_radioGroup1);
    m_byPassport->setObjectName(QStringLiteral("RadioGroup1Item1"));
    auto* columns = new QGridLayout(m_radioGroup1);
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
    fields->addWidget(label1, 0, 0);
    fields->addWidget(m_year, 0, 1);
    fields->addWidget(label3, 0, 2);
    fields->addWidget(m_period, 0, 3);
    fields->addWidget(m_label2, 0, 4);
    fields->addWidget(m_edit1, 0, 5);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(m_ok);
    buttons->addWidget(cancel);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(8, 8, 8, 8);
    layout->setSpacing(6);
    layout->addLayout(fields);
    layout->addWidget(m_checkBox1);
    layout->addWidget(m_radioGroup1);
    layout->addStretch();
    layout->addLayout(buttons);
    // SetFixedSize makes the dialog's size follow the layout's size hint, so it cannot be resized.
    layout->setSizeConstraint(QLayout::SetFixedSize);
}

// The fixed-size constraint is dropped first, because otherwise the layout would keep forcing its
// own hint over the setFixedSize below. The width comes from the hint; for example, a given height
// of 92 against a hint of 110 yields 110.
void TSelPeriodFrm::fitHeight(int height)
{
    // The layout's height where the fonts need more than the given one.
    layout()->setSizeConstraint(QLayout::SetDefaultConstraint);
    adjustSize();
    setFixedSize(sizeHint().width(), std::max(height, sizeHint().height()));
}

// NewDocument keeps every part. Copy and Import hide the check box and radio group, so choice()
// reports no persons for them.
void TSelPeriodFrm::configure(Use use)
{
    switch (use) {
    case Use::NewDocument:
        break;
    case Use::Copy:
        m_checkBox1->hide();
        m_radioGroup1->hide();
        setWindowTitle(QStringLiteral("Вибір періоду копії документа"));
        fitHeight(92);
        break;
    case Use::Import:
        m_label2->show();
        m_checkBox1->hide();
        m_radioGroup1->hide();
        fitHeight(96);
        break;
    }
}

void TSelPeriodFrm::presetQuarter(int quarter)
{
    // A quarter outside 1..4, such as 0, keeps the constructor's first-quarter selection.
    if (quarter >= 1 && quarter <= 4)
        m_period->setCurrentIndex(quarter - 1);
}

PeriodChoice TSelPeriodFrm::choice() const
{
    PeriodChoice c;
    c.year = m_year->currentText().toInt();
    // max() turns the -1 of an empty combo into quarter 1; otherwise index 2 gives quarter 3.
    c.quarter = std::max(m_period->currentIndex(), 0) + 1;
    // A hidden check box counts as false, even though it starts checked.
    c.bringPersons = !m_checkBox1->isHidden() && m_checkBox1->isChecked();
    // This is read even when the radio group is hidden or disabled.
    c.byPassport = m_byPassport->isChecked();
    return c;
}

std::optional<PeriodChoice> TSelPeriodFrm::choosePeriod(Use use, int currentYear, int presetQuarter, QWidget* owner)
{
    TSelPeriodFrm dialog(currentYear, owner);
    dialog.configure(use);
    dialog.presetQuarter(presetQuarter);
    // Cancel and the close box give nullopt; the dialog is a local, so its choice has to be read
    // before returning.
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    return dialog.choice();
}

void TSelPeriodFrm::CheckBox1Click()
{
    // Unchecking disables the key choice but keeps its selection.
    m_radioGroup1->setEnabled(m_checkBox1->isChecked());
}

}  // namespace zvit
