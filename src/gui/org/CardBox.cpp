/*
 * Builds the line edits of an organisation card, each bound to one field of a data set, and the
 * card's OK and cancel row. make sizes an edit from the field's length and type unless a BoxLimit
 * for that field overrides them. addRow also sets a minimum width and a label in the grid. show
 * copies the current record's displayed text into the edit, and write sets it back only when it
 * differs.
 */
#include "org/CardBox.h"

#include "store/DbfCursor.h"
#include "widgets/ColumnWidths.h"

#include <QDialog>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QRegularExpressionValidator>

#include <algorithm>

namespace zvit {

CardBox CardBox::make(QWidget* parent, const char* objectName, const DbfCursor& table, const char* field,
                      const std::vector<BoxLimit>& limits)
{
    auto* edit = new QLineEdit(parent);
    edit->setObjectName(QString::fromLatin1(objectName));
    const DbfField& f = table.fields().at(static_cast<std::size_t>(table.field(field)));
    int maxLength = f.length;
    bool digitsOnly = f.numeric();
    // A box limit replaces both the field's length and its digits-only rule, so a numeric field
    // can take any text when its limit says so.
    if (const BoxLimit* limit = findBoxLimit(limits, field)) {
        maxLength = limit->maxLength;
        digitsOnly = limit->digitsOnly;
    }
    edit->setMaxLength(maxLength);
    // Accepts only the characters 0 to 9, and an empty box.
    if (digitsOnly)
        edit->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), edit));
    return CardBox(edit, field);
}

CardButtons CardButtons::make(QDialog* card)
{
    auto* ok = new QPushButton(QStringLiteral("OK"), card);
    ok->setObjectName(QStringLiteral("BitBtn1"));
    // Auto-default is off, so a button taking focus does not become the one Enter presses; the
    // card chooses its default.
    ok->setAutoDefault(false);
    auto* cancel = new QPushButton(QStringLiteral("Відмінити"), card);
    cancel->setObjectName(QStringLiteral("BitBtn2"));
    cancel->setAutoDefault(false);
    // Only cancel is connected here; the card connects OK to its own check.
    QObject::connect(cancel, &QPushButton::clicked, card, &QDialog::reject);
    auto* row = new QHBoxLayout;
    row->addStretch();
    row->addWidget(ok);
    row->addWidget(cancel);
    return CardButtons{ok, cancel, row};
}

CardBox CardBox::addRow(QGridLayout* grid, int row, QWidget* parent, const CardRow& boxRow, const DbfCursor& table,
                        const std::vector<BoxLimit>& limits)
{
    CardBox box = make(parent, boxRow.box, table, boxRow.field, limits);
    QLineEdit* edit = box.edit();
    int width = boxRow.minimumWidth;
    // A validator is set only for digits-only boxes, so its presence is the test. The minimum
    // width becomes the larger of the row's own width and the width of maxLength widest digits.
    if (edit->validator() != nullptr)  // digits only: as many as the box takes, whole
        width = std::max(
            width, ColumnWidths::editWidth(edit, ColumnWidths::widestDigits(edit->fontMetrics(), edit->maxLength())));
    edit->setMinimumWidth(width);
    auto* label = new QLabel(QString::fromUtf8(boxRow.label), parent);
    label->setObjectName(QString::fromLatin1(boxRow.labelName));
    label->setBuddy(box.edit());
    grid->addWidget(label, row, 0);
    grid->addWidget(box.edit(), row, 1, Qt::AlignLeft);
    return box;
}

void CardBox::show(const DbfCursor& table) const
{
    // With no current record the box is cleared.
    m_edit->setText(QString::fromStdString(table.current().valid() ? table.current().display(table.field(m_field))
                                                                   : std::string()));
    // A value longer than the box reads from its start.
    m_edit->setCursorPosition(0);
}

bool CardBox::write(DbfCursor& table) const
{
    const std::string text = m_edit->text().toStdString();
    // Text equal to the field's displayed value is not set, so an unchanged box does not edit the
    // record and returns false.
    if (text == table.current().display(table.field(m_field)))
        return false;
    table.setText(m_field, text);
    return true;
}

}  // namespace zvit
