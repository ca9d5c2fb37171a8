#pragma once

#include "editing/SearchedModel.h"
#include "store/DbfCursor.h"

#include <QAbstractTableModel>
#include <QColor>

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace zvit {

// A read-only table over a data set that the caller owns and keeps alive while it is
// bound. Rows are the data set's visible records by position, read only when a view
// asks for them, so a table of any size opens at once. Columns are added by the caller:
// a stored field, or a field the table does not store whose value a function gives.
//
// The row count is taken when the data set is bound and at refresh(): call it after
// posting, appending or deleting through the data set.
class DbfTableModel : public QAbstractTableModel, public SearchedModel {
    Q_OBJECT
public:
    using Calculate = std::function<QVariant(const RecordView& record)>;
    using RowTest = std::function<bool(const RecordView& record)>;

    struct Column {
        QString title;
        std::string field;     // a field of the table, or the name of a calculated one
        int width = 64;        // pixels
        bool checkBox = false;  // a check box instead of a text: a 0/1 number or a yes/no field
        Calculate calculate;   // the value of a field the table does not store
    };

    // True for the rows drawn in grey (see setDimmedRows).
    static constexpr int DimmedRole = Qt::UserRole + 1;
    static QColor dimmedColour() { return QColor(180, 180, 180); }

    explicit DbfTableModel(QObject* parent = nullptr);

    void setCursor(DbfCursor* cursor);
    DbfCursor* cursor() const { return m_cursor; }

    void addColumn(const QString& title, const std::string& field, int width, bool checkBox = false,
                   Calculate calculate = {});
    void clearColumns();
    const Column& column(int column) const { return m_columns.at(static_cast<std::size_t>(column)); }
    // The table's index of the column's field, -1 for a calculated column.
    int fieldIndex(int column) const;
    // The first column that shows the field (any letter case), -1 when none does.
    int columnOfField(std::string_view name) const;

    // Rows the test picks are drawn in grey text (and on grey when selected).
    void setDimmedRows(RowTest test);
    // The row that carries the record indicator, -1 for none.
    void setIndicatorRow(int row);
    int indicatorRow() const { return m_indicatorRow; }

    // Takes the data set's record count again and repaints every row.
    void refresh();
    void refreshRow(int row);

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

    DbfCursor* searchedDataSet() const override { return m_cursor; }
    std::string searchedField(int column) const override;
    QString searchedTitle(int column) const override;
    int columnOfSearchedField(std::string_view field) const override { return columnOfField(field); }

private:
    int currentCount() const;
    void resolveFields();
    bool checked(const RecordView& record, int column) const;

    DbfCursor* m_cursor = nullptr;
    std::vector<Column> m_columns;
    std::vector<int> m_fieldIndex;
    RowTest m_dimmed;
    int m_rowCount = 0;
    int m_indicatorRow = -1;
};

}  // namespace zvit
