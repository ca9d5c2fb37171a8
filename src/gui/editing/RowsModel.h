#pragma once

#include "documents/DocumentHeader.h"
#include "editing/RowValueTests.h"

#include <QAbstractTableModel>
#include <QList>

namespace zvit {

class Prompter;
class RecordView;
class RowReactions;

// The rows of the open document as the rows grid shows them: twelve columns over the
// rows data set of the reactions, read lazily by position. Edits go through the
// reactions' text handlers (messages through the prompter) and each accepted cell is
// posted at once. A row started at the end is held in the data set's insert buffer until
// the grid leaves it: posted when something was typed into it, dropped otherwise.
//
// The row count is taken at reload(); call it after the data set was bound to another
// rows file or changed by bulk work.
class RowsModel : public QAbstractTableModel {
    Q_OBJECT
public:
    enum Column { NP, TIN, PERSNAME, S_NAR, S_DOX, S_TAXN, S_TAXP, OZN_DOX, D_PRIYN, D_ZVILN, OZN_PILG, OZNAKA };
    static constexpr int kColumnCount = 12;

    RowsModel(RowReactions& reactions, Prompter& prompter, QObject* parent = nullptr);

    RowReactions& reactions() const { return m_reactions; }

    static QString fieldName(int column);
    static QString title(int column);
    // Pixels, as the grid's layout gives them.
    static int width(int column);
    static bool amountColumn(int column) { return column >= S_NAR && column <= S_TAXP; }
    // Drawn in the input colour: the fields the user fills (NP and OZNAKA only where editable).
    bool inputColumn(int column) const;
    bool editableColumn(int column) const;

    // Columns NP and OZNAKA follow the report type.
    void setReportType(ReportType type);
    ReportType reportType() const;

    // Takes the data set's rows again; a row being inserted is dropped.
    void reload();

    // Starts a new row at the end and gives its row, or the row of the one already started.
    int appendRow();
    bool hasNewRow() const { return m_newRow; }
    int newRowIndex() const { return m_newRow ? m_count : -1; }
    bool newRowTouched() const { return m_newRow && m_newRowTouched; }
    // Leaves the new row: posts it when a value went into it, drops it otherwise.
    void leaveNewRow();

    // Deletes rows without renumbering the others; the new row among them is dropped.
    void deleteRows(QList<int> rows);

    // The footer sums, ten-thousandths.
    AmountTotals totals() const;
    // The sum text of an amount column as the footer shows it (two decimals).
    QString sumText(int column) const;
    // The row that carries the record indicator.
    void setIndicatorRow(int row);

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

signals:
    void totalsChanged();

private:
    RecordView rowAt(int row) const;
    QString cellText(const RecordView& record, int column) const;
    QString amountText(std::int64_t hundredths) const;
    void dropNewRow();
    void rowWritten(int row);

    RowReactions& m_reactions;
    Prompter& m_prompter;
    int m_count = 0;
    bool m_newRow = false;
    bool m_newRowTouched = false;
    int m_indicatorRow = -1;
};

}  // namespace zvit
