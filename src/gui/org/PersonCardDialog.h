#pragma once

#include "org/CardBox.h"

#include <QDialog>

#include <vector>

class QCheckBox;
class QDateEdit;
class QPushButton;

namespace zvit {

class DbfCursor;
class Prompter;

// The person card: personnel number, tax number, name, birth date, passport and the mark
// for new documents of one person, over the persons table that the list window's add or
// edit command put in insert or edit state.
class PersonCardDialog final : public QDialog {
    Q_OBJECT
public:
    PersonCardDialog(DbfCursor& table, Prompter& prompter, QWidget* parent = nullptr);

    // The list window's card for PhysPersons.dbf: a new person is marked for new documents;
    // OK posts, anything else leaves nothing behind.
    static void editPerson(DbfCursor& table, Prompter& prompter, QWidget* parent);

    // OK: the checks, each failure shown and its box focused; the card closes only when none fails.
    void acceptCard();
    // Every change of the picker writes the date into BirthDate.
    void birthDateChanged();

protected:
    // Enter moves along personnel number, tax number, name, birth date, the mark and round.
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget* box(const char* objectName) const;

    DbfCursor& m_table;
    Prompter& m_prompter;
    std::vector<CardBox> m_boxes;
    QDateEdit* m_birthDate;
    QCheckBox* m_birthDateTick;
    QCheckBox* m_shared;
    QPushButton* m_ok;
    QPushButton* m_cancel;
    std::vector<QWidget*> m_enterChain;
};

}  // namespace zvit
