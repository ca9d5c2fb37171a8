#include "org/CardBox.h"

#include "store/DbfCursor.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QRegularExpression>
#include <QRegularExpressionValidator>

namespace zvit {

CardBox CardBox::make(QWidget* parent, const char* objectName, const DbfCursor& table, const char* field,
                      const std::vector<BoxLimit>& limits)
{
    auto* edit = new QLineEdit(parent);
    edit->setObjectName(QString::fromLatin1(objectName));
    const DbfField& f = table.fields().at(static_cast<std::size_t>(table.field(field)));
    int maxLength = f.length;
    bool digitsOnly = f.numeric();
    if (const BoxLimit* limit = findBoxLimit(limits, field)) {
        maxLength = limit->maxLength;
        digitsOnly = limit->digitsOnly;
    }
    edit->setMaxLength(maxLength);
    if (digitsOnly)
        edit->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), edit));
    return CardBox(edit, field);
}

CardBox CardBox::addRow(QGridLayout* grid, int row, QWidget* parent, const CardRow& boxRow, const DbfCursor& table,
                        const std::vector<BoxLimit>& limits)
{
    CardBox box = make(parent, boxRow.box, table, boxRow.field, limits);
    box.edit()->setMinimumWidth(boxRow.minimumWidth);
    auto* label = new QLabel(QString::fromUtf8(boxRow.label), parent);
    label->setObjectName(QString::fromLatin1(boxRow.labelName));
    label->setBuddy(box.edit());
    grid->addWidget(label, row, 0);
    grid->addWidget(box.edit(), row, 1, Qt::AlignLeft);
    return box;
}

void CardBox::show(const DbfCursor& table) const
{
    m_edit->setText(QString::fromStdString(table.current().valid() ? table.current().display(table.field(m_field))
                                                                   : std::string()));
}

bool CardBox::write(DbfCursor& table) const
{
    const std::string text = m_edit->text().toStdString();
    if (text == table.current().display(table.field(m_field)))
        return false;
    table.setText(m_field, text);
    return true;
}

}  // namespace zvit
