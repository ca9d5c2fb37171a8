#pragma once

#include "editing/RowValueTests.h"
#include "store/FieldValue.h"

#include <QList>
#include <QPersistentModelIndex>
#include <QTableView>

#include <string>
#include <vector>

class QLineEdit;
class QToolButton;

namespace zvit {

class PersonNames;
class Prompter;
class RowReactions;
class RowsFooter;
class RowsModel;
class SortMarkHeader;

// The rows grid (object name DBGrid1) over the rows data set of the reactions: the twelve columns with
// their edit masks, many-row selection, Enter moving as Tab does, Down or Insert on the
// last row starting a new one (dropped when left untouched), and Ctrl+Delete deleting the
// current or selected rows without a question and without renumbering. A value the
// grid's tests refuse keeps the cursor in its cell, the typed text selected for correcting.
//
// The current cell of the person's key and of the two signs carries an ellipsis button
// that asks for the look-up (lookUpRequested). Column titles carry sort marks
// (titleRow()); a click on a title is the owner's to sort by.
//
// Every column is as wide as its title (on at most two lines) and its widest possible value
// in the grid's font, with room for a sort mark and for the ellipsis button where the column
// has them; the footer's cells follow the columns.
//
// The selection is what the user selected (Ctrl or Shift with a click or a key, Ctrl+A) and
// what the commands select; a plain click or a move to another row empties it and selects
// nothing, and no move of the program's own changes it. The current row is highlighted
// as a selected one, since every bulk command takes it with the selection: what shows
// highlighted is what such a command touches.
//
// The footer with the sums is a widget of its own, made with the grid; the owner lays it
// out right under the grid.
class RowsGrid final : public QTableView {
    Q_OBJECT
public:
    RowsGrid(RowReactions& reactions, Prompter& prompter, QWidget* parent = nullptr);

    RowsModel* rowsModel() const { return m_model; }
    RowsFooter* footer() const { return m_footer; }
    SortMarkHeader* titleRow() const { return m_titles; }
    QToolButton* lookUpButton() const { return m_lookUpButton; }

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
    // takes the rows again, back on the data set's current row, keeps the rows that were
    // selected (those still there), and repaints.
    void suspendRowReactions(bool suspend);
    // Takes the rows again (a rows file bound, closed or reordered), on the data set's
    // current row; nothing stays selected.
    void reload();
    // The document's rows are let go: nothing selected, now or when suspended work resumes.
    void forgetSelection();

    // Hands the text of an open cell editor to the row.
    void finishEditing();
    // The cell editor's text handed on and a new row written or dropped, as leaving the
    // row would: before a command reads or moves the rows.
    void leaveRow();

    // Starts a new row at the end and goes there.
    void appendRow();
    // "Додати": a new row at the end, or, while one is being entered, that row again.
    void addRow();
    // Ctrl+Delete.
    void deleteSelectedRows();
    // The selected rows, ascending.
    QList<int> selectedRowNumbers() const;
    // The selection as the bulk commands take it, ascending.
    std::vector<int> selectedPositions() const;
    // Exactly these rows selected (positions among the rows shown); the current row stays.
    void selectRows(const std::vector<int>& positions);
    // The current row, -1 for none.
    int currentRow() const;
    // Puts the current row on the data set's current row.
    void followDataSet();

    // A value chosen in a look-up written into the current row's field (a new row started
    // in an empty document); false after saying why it was not written.
    bool writeChosenValue(const std::string& field, const FieldValue& value);

    // The view's own edit(index) stays public beside the override below.
    using QTableView::edit;

signals:
    // The ellipsis button of the current cell was pressed.
    void lookUpRequested();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    QItemSelectionModel::SelectionFlags selectionCommand(const QModelIndex& index,
                                                         const QEvent* event = nullptr) const override;
    void currentChanged(const QModelIndex& current, const QModelIndex& previous) override;
    bool edit(const QModelIndex& index, EditTrigger trigger, QEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;
    void updateGeometries() override;

private:
    void goToRow(int row);
    // The ellipsis button over the right of the current cell where its column has a
    // look-up, hidden elsewhere.
    void placeLookUpButton();
    int lookUpButtonWidth() const;
    // Back into the cell whose value was refused, the typed text in its editor, selected.
    void returnToRefusedValue();

    RowReactions& m_reactions;
    Prompter& m_prompter;
    RowsModel* m_model;
    SortMarkHeader* m_titles;
    RowsFooter* m_footer;
    QToolButton* m_lookUpButton;
    std::vector<int> m_keptSelection;  // while the reactions are suspended
    int m_pressedRow = -1;             // the row a plain press of the mouse went down on
    QPersistentModelIndex m_refusedCell;
    QString m_refusedText;
};

}  // namespace zvit
