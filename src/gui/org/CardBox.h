#pragma once

#include "org/BoxLimit.h"

#include <QString>

#include <string>
#include <vector>

class QDialog;
class QGridLayout;
class QHBoxLayout;
class QPushButton;
class QLineEdit;
class QWidget;

namespace zvit {

class DbfCursor;

// One labelled box of a card's grid.
struct CardRow {
    const char* box;        // the edit's object name
    const char* labelName;  // the label's object name
    const char* label;
    const char* field;
    int minimumWidth;
};

// A card's OK and cancel buttons, right-aligned in a row; cancel rejects the card, OK is
// the card's to connect. Neither is the default button until the card says so.
struct CardButtons {
    QPushButton* ok;
    QPushButton* cancel;
    QHBoxLayout* row;

    static CardButtons make(QDialog* card);
};

// A line edit of a card bound to one field of a data set: it takes the field's width,
// or the tighter limit of its box, and digits only where the box wants them; the card
// reads the field into it and writes its text back.
class CardBox {
public:
    CardBox(QLineEdit* edit, std::string field) : m_edit(edit), m_field(std::move(field)) {}

    // Makes the edit, named after the box, with the limits of the field and of the box.
    static CardBox make(QWidget* parent, const char* objectName, const DbfCursor& table, const char* field,
                        const std::vector<BoxLimit>& limits);

    // Makes the edit and its label, and puts them side by side in a row of the grid.
    static CardBox addRow(QGridLayout* grid, int row, QWidget* parent, const CardRow& boxRow, const DbfCursor& table,
                          const std::vector<BoxLimit>& limits);

    QLineEdit* edit() const { return m_edit; }
    const std::string& field() const { return m_field; }

    void show(const DbfCursor& table) const;
    // Writes the text when it differs from the field's; true when it did.
    bool write(DbfCursor& table) const;

private:
    QLineEdit* m_edit;
    std::string m_field;
};

}  // namespace zvit
