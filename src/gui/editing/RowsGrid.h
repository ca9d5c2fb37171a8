#pragma once

#include "editing/RowValueTests.h"

#include <QList>
#include <QTableView>

namespace zvit {

class Prompter;
class RowReactions;
class RowsFooter;
class RowsModel;

// The rows grid (object name DBGrid1) over the rows data set of the reactions: the twelve columns with
// their edit masks, many-row selection, Enter moving as Tab does, Down or Insert on the
// last row starting a new one (dropped when left untouched), and Ctrl+Delete deleting the
// current or selected rows without a question and without renumbering.
//
// The footer with the sums is a widget of its own, made with the grid; the owner lays it
// out right under the grid.
class RowsGrid final : public QTableView {
    Q_OBJECT
public:
    RowsGrid(RowReactions& reactions, Prompter& prompter, QWidget* parent = nullptr);

    RowsModel* rowsModel() const { return m_model; }
    RowsFooter* footer() const { return m_footer; }

    // The user's decimal separator, "." or ",", read from the system locale once.
    static char systemDecimalSeparator();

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

    RowReactions& m_reactions;
    RowsModel* m_model;
    RowsFooter* m_footer;
};

}  // namespace zvit
