/*
 * Puts a check box and a date edit side by side. A signal connection enables the date edit only
 * while the box is ticked, and the accessors forward to the two children. The date keeps its value
 * while the box is unticked, so callers check ticked() before using date().
 */
#include "widgets/TickedDateEdit.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QHBoxLayout>

namespace zvit {

TickedDateEdit::TickedDateEdit(const QString& objectName, QDate date, QWidget* parent)
    : QWidget(parent), m_tick(new QCheckBox(this)), m_date(new QDateEdit(date, this))
{
    setObjectName(objectName);
    m_tick->setObjectName(objectName + QStringLiteral("Tick"));
    m_date->setObjectName(objectName + QStringLiteral("Date"));
    m_date->setDisplayFormat(QStringLiteral("dd.MM.yyyy"));
    m_date->setCalendarPopup(true);
    // Starts disabled to match the unticked box, since toggled does not fire for the initial
    // state.
    m_date->setEnabled(false);
    connect(m_tick, &QCheckBox::toggled, m_date, &QWidget::setEnabled);
    // Focus given to the widget goes to the tick box.
    setFocusProxy(m_tick);

    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_tick);
    // Stretch 1 gives the date edit all the spare width.
    layout->addWidget(m_date, 1);
}

bool TickedDateEdit::ticked() const
{
    return m_tick->isChecked();
}

void TickedDateEdit::setTicked(bool ticked)
{
    // toggled fires only when the state changes, and it enables or disables the date edit.
    m_tick->setChecked(ticked);
}

QDate TickedDateEdit::date() const
{
    return m_date->date();
}

void TickedDateEdit::setDate(QDate date)
{
    m_date->setDate(date);
}

}  // namespace zvit
