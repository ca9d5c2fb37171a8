/*
 * Builds the fixed-size quit dialog with its close-or-exit choice and its don't-show-again box.
 * ask runs the dialog modally and reads the controls afterwards. choice reports how the dialog was
 * left together with the radio and check box states, whatever the way out.
 */
#include "app/QuitDialog.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace zvit {

QuitDialog::QuitDialog(QWidget* owner) : QDialog(owner)
{
    setObjectName(QStringLiteral("QuitFrm"));
    setWindowTitle(QStringLiteral("Завершення роботи"));

    auto* group = new QGroupBox(this);
    group->setObjectName(QStringLiteral("RadioGroup1"));
    m_closeDocument = new QRadioButton(QStringLiteral("Закрити документ"), group);
    m_closeDocument->setObjectName(QStringLiteral("RadioGroup1Item0"));
    m_exit = new QRadioButton(QStringLiteral("Вихід з системи"), group);
    m_exit->setObjectName(QStringLiteral("RadioGroup1Item1"));
    // Exit is preselected, so OK without a change quits the program.
    m_exit->setChecked(true);
    auto* groupLayout = new QVBoxLayout(group);
    groupLayout->setContentsMargins(8, 4, 8, 4);
    groupLayout->setSpacing(2);
    groupLayout->addWidget(m_closeDocument);
    groupLayout->addWidget(m_exit);

    m_dontShowAgain = new QCheckBox(QStringLiteral("Більше не показувати це повідомлення"), this);
    m_dontShowAgain->setObjectName(QStringLiteral("CheckBox1"));

    m_ok = new QPushButton(QStringLiteral("OK"), this);
    m_ok->setObjectName(QStringLiteral("BitBtn1"));
    m_ok->setDefault(true);
    auto* cancel = new QPushButton(QStringLiteral("Відміна"), this);
    cancel->setObjectName(QStringLiteral("BitBtn2"));
    connect(m_ok, &QPushButton::clicked, this, &QDialog::accept);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);  // Esc rejects as well

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(m_ok);
    buttons->addWidget(cancel);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(8, 6, 8, 6);
    layout->setSpacing(4);
    layout->addWidget(group);
    layout->addWidget(m_dontShowAgain);
    layout->addLayout(buttons);

    // For a size hint of 260×150 the dialog becomes 285×150: each side only ever grows.
    setFixedSize(sizeHint().expandedTo(QSize(285, 133)));  // grows only where the fonts need it
    // Focus starts on OK, so Enter right away accepts the preselected exit.
    m_ok->setFocus();
}

QuitChoice QuitDialog::choice() const
{
    // The radio and check box are read even after Cancel or Esc; only accepted tells the caller
    // whether to act.
    return QuitChoice{result() == QDialog::Accepted, m_closeDocument->isChecked(), m_dontShowAgain->isChecked()};
}

QuitChoice QuitDialog::ask(QWidget* owner)
{
    QuitDialog dialog(owner);
    // exec's return value is not needed: choice reads the same outcome through result().
    dialog.exec();
    return dialog.choice();
}

}  // namespace zvit
