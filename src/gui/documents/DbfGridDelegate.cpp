/*
 * Greys the selection of a selected cell whose row answers true for DbfTableModel::DimmedRole;
 * every other cell keeps its style's usual highlight colour.
 */
#include "documents/DbfGridDelegate.h"

#include "documents/DbfTableModel.h"

namespace zvit {

void DbfGridDelegate::initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const
{
    QStyledItemDelegate::initStyleOption(option, index);
    if ((option->state & QStyle::State_Selected) && index.data(DbfTableModel::DimmedRole).toBool())
        option->palette.setColor(QPalette::Highlight, DbfTableModel::dimmedColour());
}

}  // namespace zvit
