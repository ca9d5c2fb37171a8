#pragma once

#include <QStyledItemDelegate>

namespace zvit {

// The cell editors of the rows grid with the edit masks of the row fields: amounts (a
// sign or digit, up to eight more digits, the decimal separator, two digits; "." and ","
// both become the separator), income and benefit signs (two digits), dates (day, month
// and year digits with fixed dots, typed whole or left empty). The text handed to the model
// is the text the mask gives, blanks as spaces, so an untouched amount reads as the separator
// alone and an untouched date as ".  ." once stripped; a date typed in part is refused as one
// that is no date ("Невірний формат даних."), back in its cell. A cell whose text was not
// changed is not handed on at all. Enter leaves the editor as Tab does. The separator is the
// one in the document context of the RowsModel the cells belong to. The cell the grid's
// look-up button stands in shows its text and its editor beside the button, not under it.
class RowsDelegate final : public QStyledItemDelegate {
    Q_OBJECT
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    void setEditorData(QWidget* editor, const QModelIndex& index) const override;
    void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override;
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    void updateEditorGeometry(QWidget* editor, const QStyleOptionViewItem& option,
                              const QModelIndex& index) const override;

    // The text the field's mask hands on for what the editor shows.
    static QString maskedText(int column, const QString& shown, QChar separator);

protected:
    bool eventFilter(QObject* object, QEvent* event) override;

private:
    QRect besideLookUpButton(QRect cell) const;
};

}  // namespace zvit
