#pragma once

#include "common/Result.h"
#include "documents/DocumentHeader.h"
#include "editing/RowValueTests.h"
#include "editing/SearchedModel.h"
#include "store/FieldValue.h"

#include <QAbstractTableModel>
#include <QList>

#include <string>

namespace zvit {

class AmountText;
class ColumnWidths;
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
class RowsModel : public QAbstractTableModel, public SearchedModel {
    Q_OBJECT
public:
    enum Column { NP, TIN, PERSNAME, S_NAR, S_DOX, S_TAXN, S_TAXP, OZN_DOX, D_PRIYN, D_ZVILN, OZN_PILG, OZNAKA };
    static constexpr int kColumnCount = 12;

    RowsModel(RowReactions& reactions, Prompter& prompter, QObject* parent = nullptr);

    RowReactions& reactions() const { return m_reactions; }

    static QString fieldName(int column);
    static QString title(int column);
    // The widest values the column can show, made in the font of fit: the grid's columns are
    // as wide as these and their titles. For the names, room for a usual one; the grid adds
    // the names it can show.
    QStringList widestValues(int column, const ColumnWidths& fit) const;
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

    // A value chosen in a look-up written straight into a row's field (no text handler;
    // the sign pair's warning for a sign) and posted at once, as a typed cell is; into the
    // new row it is held until the grid leaves that row. The table's refusal comes back.
    Status setChosenValue(int row, const std::string& field, const FieldValue& value);

    // The footer sums, ten-thousandths.
    AmountTotals totals() const;
    // The sum text of an amount column as the footer shows it (two decimals, grouped by threes).
    QString sumText(int column) const;
    // Amounts as the cells show them: grouped, with the document's decimal separator.
    AmountText amountText() const;
    // The row that carries the record indicator.
    void setIndicatorRow(int row);

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;
    // A text its cell's editor refuses before any handler sees it (a date typed in part): the
    // message shown and the grid taken back to the cell with the text, as a handler's refusal is.
    void refuseTyped(const QModelIndex& index, const QString& typed, const Message& message);
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

    DbfCursor* searchedDataSet() const override;
    std::string searchedField(int column) const override { return fieldName(column).toStdString(); }
    QString searchedTitle(int column) const override { return title(column); }
    int columnOfSearchedField(std::string_view field) const override;

signals:
    void totalsChanged();
    // A value typed into the cell was refused, or stored and then given back the cell's
    // earlier value: the grid takes the user back to it with the typed text.
    void valueRefused(const QModelIndex& index, const QString& typed);

private:
    RecordView rowAt(int row) const;
    // Amounts grouped for showing, plain for editing.
    QString cellText(const RecordView& record, int column, bool forEditing = false) const;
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
