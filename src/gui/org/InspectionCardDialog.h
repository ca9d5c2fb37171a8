#pragma once

#include "org/CardBox.h"

#include <QDialog>

#include <vector>

class QPushButton;

namespace zvit {

class DbfCursor;
class Prompter;

// The inspection card: number, own code and name of one tax inspection, over the
// inspection table that the list window's add or edit command put in insert or edit state.
class InspectionCardDialog final : public QDialog {
    Q_OBJECT
public:
    InspectionCardDialog(DbfCursor& table, Prompter& prompter, QWidget* parent = nullptr);

    // The list window's card for HBTaxInsp.dbf: shows the card over the table; OK keys the
    // record by its number and posts it, anything else leaves nothing behind.
    static void editInspection(DbfCursor& table, Prompter& prompter, QWidget* parent);

    // OK: refuses a number that cannot be the key, so that the card stays open for it.
    void acceptCard();

private:
    DbfCursor& m_table;
    Prompter& m_prompter;
    std::vector<CardBox> m_boxes;
    QPushButton* m_ok;
    QPushButton* m_cancel;
};

}  // namespace zvit
