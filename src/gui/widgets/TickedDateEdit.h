#pragma once

#include <QDate>
#include <QWidget>

class QCheckBox;
class QDateEdit;

namespace zvit {

// A date picker with a tick box: the date counts only while the box is ticked, and the
// picker is greyed while it is not. Dates show as dd.mm.yyyy with a drop-down calendar.
// The widget carries the picker's name; its parts are "<name>Tick" and "<name>Date".
class TickedDateEdit final : public QWidget {
    Q_OBJECT
public:
    TickedDateEdit(const QString& objectName, QDate date, QWidget* parent = nullptr);

    bool ticked() const;
    void setTicked(bool ticked);
    QDate date() const;
    void setDate(QDate date);

    QCheckBox* tickBox() const { return m_tick; }
    QDateEdit* dateEdit() const { return m_date; }

private:
    QCheckBox* m_tick;
    QDateEdit* m_date;
};

}  // namespace zvit
