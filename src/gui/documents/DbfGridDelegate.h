#pragma once

#include <QStyledItemDelegate>

namespace zvit {

// Draws a DbfTableModel's grey rows: grey text, and a grey bar instead of the
// highlight where such a row is selected.
class DbfGridDelegate final : public QStyledItemDelegate {
    Q_OBJECT
public:
    using QStyledItemDelegate::QStyledItemDelegate;

protected:
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override;
};

}  // namespace zvit
