#pragma once

#include "editing/RowValueTests.h"

#include <QList>
#include <QPersistentModelIndex>
#include <QTableView>

class QLineEdit;

namespace zvit {

class PersonNames;
class Prompter;
class RowReactions;
class RowsFooter;
class RowsModel;

// The rows grid (object name DBGrid1) over the rows data set of the reactions: the twelve columns with
// their edit masks, many-row selection, Enter moving as Tab does, Down or Insert on the
// last row starting a new one (dropped when left untouched), and Ctrl+Delete deleting the
// current or selected rows without a question and without renumbering. A value the
// grid's tests refuse keeps the cursor in its cell, the typed text selected for correcting.
//
// Every column is as wide as its title (on at most two lines) and its widest possible value
// in the grid's font; the footer's cells follow the columns.
//
// The footer with the sums is a widget of its own, made with the grid; the owner lays it
// out right under the grid.
class RowsGrid final : public QTableView {
    Q_OBJECT
public:
    RowsGrid(RowReactions& reactions, Prompter& prompter, QWidget* parent = nullptr);

    RowsModel* rowsModel() const { return m_model; }
    RowsFooter* footer() const { return m_footer; }

    // The decimal separator of the program's locale, "." or ",", read once.
    static char systemDecimalSeparator();

    // Sets the columns' widths from the font; names: the name column is as wide as the
    // widest of them too (the persons the grid can name).
    void fitColumns(const PersonNames* names = nullptr);
    // The cell editor open now, or null.
    QLineEdit* cellEditor() const;

    // Columns NP and OZNAKA editable and in the input colour, or read-only.
    void setReportType(ReportType type);

    // With the reactions: true finishes the edit in progress and freezes the grid; false
    // takes the rows again, back on the data set's current row, and repaints.
    void suspendRowReactions(bool suspend);
    // Takes the rows again (a rows file bound or closed), on the data set's current row.
    void reload();

    // Starts a new row at the end and goes there.
    void appendRow();
    // Ctrl+Delete.
    void deleteSelectedRows();
    // The selected rows, ascending.
    QList<int> selectedRowNumbers() const;

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void currentChanged(const QModelIndex& current, const QModelIndex& previous) override;

private:
    void finishEditing();
    void goToRow(int row);
    // Back into the cell whose value was refused, the typed text in its editor, selected.
    void returnToRefusedValue();

    RowReactions& m_reactions;
    RowsModel* m_model;
    RowsFooter* m_footer;
    QPersistentModelIndex m_refusedCell;
    QString m_refusedText;
};

}  // namespace zvit
