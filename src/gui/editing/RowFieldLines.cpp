/*
 * Creates each row field's widgets from the kLines table, one grid row per line, and keeps a Line
 * of their pointers for the dialogs to read. The Use decides which lines appear and how their
 * boxes are limited. The conditions add the NP line and the operator lists and limit text boxes to
 * digits. The bulk entry gets amount boxes with a key filter and read-only sign boxes. Each "..."
 * button calls the given Chooser and writes its answer into its box.
 */
#include "editing/RowFieldLines.h"

#include "widgets/ColumnWidths.h"
#include "widgets/TickedDateEdit.h"

#include <QApplication>
#include <QComboBox>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QRegularExpressionValidator>
#include <QToolButton>

#include <stdexcept>
#include <string_view>

namespace zvit {

namespace {

// What an amount box of the bulk entry lets through: digits, and one decimal separator,
// whichever of "." and "," is typed; every other character is refused. Pasted text is held
// to the same form by the box's validator.
class AmountKeys final : public QObject {
public:
    AmountKeys(QChar separator, QObject* parent) : QObject(parent), m_separator(separator) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        auto* box = qobject_cast<QLineEdit*>(watched);
        // Only key presses on a line edit are judged; other objects and events go to the base
        // filter.
        if (box == nullptr || event->type() != QEvent::KeyPress)
            return QObject::eventFilter(watched, event);
        const auto* key = static_cast<QKeyEvent*>(event);
        const QString text = key->text();
        if (text.isEmpty() || text.front().unicode() < 32 || (key->modifiers() & Qt::ControlModifier))
            return false;  // Backspace, the arrows and the box's own shortcuts
        const QChar c = text.front();
        if (c.isDigit())
            return false;
        // Either separator key inserts the configured separator, but only while the box has none
        // yet and still has room. With separator ',', typing '.' into "12" gives "12,", and a
        // second '.' beeps.
        if ((c == QLatin1Char('.') || c == QLatin1Char(',')) && !box->text().contains(m_separator) &&
            box->text().length() < box->maxLength()) {
            box->insert(QString(m_separator));
            return true;
        }
        QApplication::beep();
        return true;
    }

private:
    QChar m_separator;
};

struct LineLayout {
    const char* field;
    const char* label;
    const char* box;       // the value's object name
    const char* compare;   // the operator list's, null for none
    RowReactions::LookUp lookUp;
    const char* button;    // the "..." button's, null for none
};

using LookUp = RowReactions::LookUp;

// kLines fixes the lines' order, object names, operator list and look-up; a null compare makes the
// line compare for equality, and a null button means no list.
const LineLayout kLines[] = {
    {"NP", "№ з/п :", "Edit1", "ComboBox10", LookUp::None, nullptr},
    {"TIN", "ІНН :", "DBEdit7", nullptr, LookUp::Person, "SpeedButton1"},
    {"S_NAR", "Нараховано доходу :", "Edit2", "ComboBox2", LookUp::None, nullptr},
    {"S_DOX", "Виплачено доходу :", "Edit3", "ComboBox3", LookUp::None, nullptr},
    {"S_TAXN", "Нараховано податку :", "Edit4", "ComboBox4", LookUp::None, nullptr},
    {"S_TAXP", "Перераховано податку :", "Edit5", "ComboBox5", LookUp::None, nullptr},
    {"OZN_DOX", "Ознака доходу :", "Edit6", "ComboBox9", LookUp::IncomeSign, "SpeedButton2"},
    {"D_PRIYN", "Дата прийняття :", "Date1", "ComboBox6", LookUp::None, nullptr},
    {"D_ZVILN", "Дата звільнення :", "Date2", "ComboBox7", LookUp::None, nullptr},
    {"OZN_PILG", "Ознака пільги :", "Edit8", "ComboBox8", LookUp::BenefitSign, "SpeedButton3"},
    {"OZNAKA", "Ознака вилучення :", "ComboBox1", nullptr, LookUp::None, nullptr},
};

bool isAmount(std::string_view field)
{
    return field == "S_NAR" || field == "S_DOX" || field == "S_TAXN" || field == "S_TAXP";
}

}  // namespace

RowFieldLines::RowFieldLines(QWidget* dialog, QGridLayout* grid, Use use, Chooser chooser, QChar decimalSeparator,
                             QDate today)
    : m_dialog(dialog), m_chooser(std::move(chooser))
{
    const bool conditions = use == Use::Conditions;
    // The key filter and both validators are parented to the dialog and shared by every box that
    // uses them.
    auto* amountKeys = new AmountKeys(decimalSeparator, dialog);
    const auto* digitsOnly = new QRegularExpressionValidator(QRegularExpression(QStringLiteral("\\d*")), dialog);
    // The separator is escaped so that it matches only itself in the pattern; with ',' the form
    // accepts "12,5" and "12," but not "1,2,3".
    const QString sep = QRegularExpression::escape(QString(decimalSeparator));
    const auto* amountForm =
        new QRegularExpressionValidator(QRegularExpression(QStringLiteral("\\d*(%1\\d*)?").arg(sep)), dialog);
    int row = 0;
    for (const LineLayout& l : kLines) {
        const std::string_view field = l.field;
        // The row number line appears only in the conditions.
        if (field == "NP" && !conditions)
            continue;
        Line line{l.field};
        auto* label = new QLabel(QString::fromUtf8(l.label), dialog);
        grid->addWidget(label, row, 0);
        // Operator lists exist only in the conditions; their items' order is the one compareOp
        // maps from the index, with 0 meaning '='.
        if (conditions && l.compare != nullptr) {
            line.compare = new QComboBox(dialog);
            line.compare->setObjectName(QString::fromLatin1(l.compare));
            line.compare->addItems({QStringLiteral("="), QStringLiteral(">"), QStringLiteral("<"), QStringLiteral("<>")});
            line.compare->setCurrentIndex(0);
            grid->addWidget(line.compare, row, 1);
        }
        QWidget* value = nullptr;
        if (field == "D_PRIYN" || field == "D_ZVILN") {
            line.date = new TickedDateEdit(QString::fromLatin1(l.box), today, dialog);
            value = line.date;
        } else if (field == "OZNAKA") {
            line.marks = new QComboBox(dialog);
            line.marks->setObjectName(QString::fromLatin1(l.box));
            line.marks->addItems({QStringLiteral("0 - доданий запис"), QStringLiteral("1 - вилучений запис")});
            // Index -1 leaves no mark chosen, so takeGivenValues skips this line until one is
            // picked.
            line.marks->setCurrentIndex(-1);
            value = line.marks;
        } else {
            line.box = new QLineEdit(dialog);
            line.box->setObjectName(QString::fromLatin1(l.box));
            if (field == "TIN") {
                line.box->setMaxLength(10);
                // The bulk entry writes tax numbers; a condition may name a passport too.
                if (!conditions)
                    line.box->setValidator(digitsOnly);
            } else if (conditions) {
                // Numbers only: the amounts are compared as whole numbers here.
                line.box->setValidator(digitsOnly);
            } else if (isAmount(field)) {
                line.box->setMaxLength(8);
                line.box->setValidator(amountForm);
                line.box->installEventFilter(amountKeys);
            } else {
                // The signs come from their lists.
                line.box->setReadOnly(true);
            }
            // Every text box is made wide enough for twelve of the widest digits.
            line.box->setMinimumWidth(
                ColumnWidths::editWidth(line.box, ColumnWidths::widestDigits(line.box->fontMetrics(), 12)));
            value = line.box;
        }
        label->setBuddy(value);
        grid->addWidget(value, row, 2);
        if (l.button != nullptr) {
            auto* button = new QToolButton(dialog);
            button->setObjectName(QString::fromLatin1(l.button));
            button->setText(QStringLiteral("..."));
            // The lambda copies the box pointer and the look-up because line and l end with this
            // loop step; it reads m_chooser through this, so this object must outlive the buttons.
            QLineEdit* box = line.box;
            const LookUp lookUp = l.lookUp;
            QObject::connect(button, &QToolButton::clicked, dialog, [this, box, lookUp] {
                // With no chooser set the button does nothing; a Cancel leaves the box's text as
                // it was.
                if (!m_chooser)
                    return;
                if (const auto chosen = m_chooser(lookUp))
                    box->setText(*chosen);
            });
            grid->addWidget(button, row, 3);
        }
        m_lines.push_back(line);
        ++row;
    }
    // Only the value column stretches, so labels, operator lists and buttons keep their natural
    // width.
    grid->setColumnStretch(2, 1);
}

const RowFieldLines::Line& RowFieldLines::line(const char* field) const
{
    for (const Line& l : m_lines) {
        // Asking for a field this Use did not lay out, such as NP in the bulk entry, throws
        // logic_error.
        if (std::string_view(l.field) == field)
            return l;
    }
    throw std::logic_error(std::string("no line ") + field);
}

void RowFieldLines::stripBoxes() const
{
    for (const Line& l : m_lines) {
        if (l.box != nullptr)
            l.box->setText(l.box->text().trimmed());
    }
}

CompareOp RowFieldLines::compareOp(const Line& line)
{
    if (line.compare == nullptr)
        return CompareOp::Equal;
    // The index follows the order the items were added in; any other index, such as -1, reads as
    // Equal.
    switch (line.compare->currentIndex()) {
    case 1:
        return CompareOp::Greater;
    case 2:
        return CompareOp::Less;
    case 3:
        return CompareOp::NotEqual;
    default:
        return CompareOp::Equal;
    }
}

}  // namespace zvit
