#include "editing/RowsDelegate.h"

#include "common/Prompter.h"
#include "editing/RowReactions.h"
#include "editing/RowsGrid.h"
#include "editing/RowsModel.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <QRegularExpression>
#include <QRegularExpressionValidator>
#include <QToolButton>
#include <QValidator>

#include <algorithm>

namespace zvit {

namespace {

// The amount mask: a sign or a digit, up to eight more digits, the separator, two digits.
// Either "." or "," typed becomes the separator.
class AmountValidator final : public QValidator {
public:
    AmountValidator(QChar separator, QObject* parent) : QValidator(parent), m_separator(separator)
    {
        const QString sep = QRegularExpression::escape(QString(separator));
        m_pattern.setPattern("^([+-]\\d{0,8}|\\d{0,9})(" + sep + "\\d{0,2})?$");
    }

    State validate(QString& input, int& /*pos*/) const override
    {
        for (QChar& c : input) {
            if (c == QLatin1Char('.') || c == QLatin1Char(','))
                c = m_separator;
        }
        return m_pattern.match(input).hasMatch() ? Acceptable : Invalid;
    }

private:
    QChar m_separator;
    QRegularExpression m_pattern;
};

bool isDate(int column)
{
    return column == RowsModel::D_PRIYN || column == RowsModel::D_ZVILN;
}
bool isSign(int column)
{
    return column == RowsModel::OZN_DOX || column == RowsModel::OZN_PILG;
}

// The date mask lets every digit be left blank, so that a date can be emptied (in Qt's masks
// 0 is a digit that may stay blank, 9 one that must be typed, and a mask of 9s would keep an
// emptied date from being handed on at all). A date is taken whole or not at all: one typed
// in part ("15.03.11") would read as a date other than the one meant.
bool typedInPart(const QString& shownDate)
{
    const auto digits = std::count_if(shownDate.begin(), shownDate.end(), [](QChar c) { return c.isDigit(); });
    const auto blanks = std::count(shownDate.begin(), shownDate.end(), QLatin1Char(' '));
    return digits > 0 && blanks > 0;
}

QChar separatorOf(const QModelIndex& index)
{
    const auto* model = qobject_cast<const RowsModel*>(index.model());
    return QLatin1Char(model ? model->reactions().context().decimalSeparator : '.');
}

}  // namespace

QWidget* RowsDelegate::createEditor(QWidget* parent, const QStyleOptionViewItem& /*option*/,
                                    const QModelIndex& index) const
{
    auto* editor = new QLineEdit(parent);
    editor->setFrame(false);
    const int column = index.column();
    if (RowsModel::amountColumn(column)) {
        editor->setValidator(new AmountValidator(separatorOf(index), editor));
        editor->setAlignment(Qt::AlignRight);
    } else if (isSign(column)) {
        editor->setValidator(new QRegularExpressionValidator(QRegularExpression("^\\d{0,2}$"), editor));
    } else if (isDate(column)) {
        editor->setInputMask("00.00.0000; ");
    } else if (column == RowsModel::NP || column == RowsModel::OZNAKA) {
        // A whole-number field takes only the characters of a number.
        editor->setValidator(new QRegularExpressionValidator(QRegularExpression("^[-+0-9]*$"), editor));
    } else if (column == RowsModel::TIN) {
        editor->setMaxLength(10);
    }
    return editor;
}

void RowsDelegate::setEditorData(QWidget* editor, const QModelIndex& index) const
{
    auto* edit = qobject_cast<QLineEdit*>(editor);
    if (!edit)
        return;
    edit->setText(index.data(Qt::EditRole).toString());
    edit->setModified(false);
}

void RowsDelegate::setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const
{
    auto* edit = qobject_cast<QLineEdit*>(editor);
    // An unchanged cell runs no handler. Cleared before handing on, so that a focus change
    // while a message is shown does not hand the same text on twice.
    if (!edit || !edit->isModified())
        return;
    edit->setModified(false);
    const int column = index.column();
    const QString shown = isDate(column) ? edit->displayText() : edit->text();
    if (isDate(column) && typedInPart(shown)) {
        if (auto* rows = qobject_cast<RowsModel*>(model))
            rows->refuseTyped(index, shown, Message::error("Невірний формат даних."));
        return;
    }
    model->setData(index, maskedText(column, shown, separatorOf(index)));
}

void RowsDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    QStyleOptionViewItem shown(option);
    shown.rect = besideLookUpButton(option.rect);
    QStyledItemDelegate::paint(painter, shown, index);
}

void RowsDelegate::updateEditorGeometry(QWidget* editor, const QStyleOptionViewItem& option,
                                        const QModelIndex& index) const
{
    QStyledItemDelegate::updateEditorGeometry(editor, option, index);
    editor->setGeometry(besideLookUpButton(editor->geometry()));
}

QRect RowsDelegate::besideLookUpButton(QRect cell) const
{
    const auto* grid = qobject_cast<const RowsGrid*>(parent());
    const QToolButton* button = grid ? grid->lookUpButton() : nullptr;
    if (button == nullptr || button->isHidden())
        return cell;
    const QRect place = button->geometry();
    if (place.intersects(cell) && place.left() > cell.left())
        cell.setRight(place.left() - 1);
    return cell;
}

QString RowsDelegate::maskedText(int column, const QString& shown, QChar separator)
{
    // The amount mask keeps its fixed separator in the text.
    if (RowsModel::amountColumn(column) && !shown.contains(separator))
        return shown + separator;
    return shown;
}

bool RowsDelegate::eventFilter(QObject* object, QEvent* event)
{
    if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            if (auto* editor = qobject_cast<QWidget*>(object)) {
                emit commitData(editor);
                emit closeEditor(editor, QAbstractItemDelegate::EditNextItem);
                return true;
            }
        }
    }
    return QStyledItemDelegate::eventFilter(object, event);
}

}  // namespace zvit
