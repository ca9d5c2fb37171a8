#pragma once

#include "editing/DocumentCheck.h"

#include <QAbstractTableModel>
#include <QDialog>
#include <QIcon>

#include <functional>
#include <vector>

class QTreeView;

namespace zvit {

// The entries of a document check as a two-column list: the text with its picture, and
// the row's number.
class CheckResultsModel final : public QAbstractTableModel {
    Q_OBJECT
public:
    CheckResultsModel(std::vector<CheckEntry> entries, QObject* parent = nullptr);

    const std::vector<CheckEntry>& entries() const { return m_entries; }
    static QString title(int column);

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

private:
    std::vector<CheckEntry> m_entries;
    QIcon m_error;
    QIcon m_remark;
};

// "Перелік помилок і зауважень" (object name TErrTrace): the errors (a red circle with a
// white cross) and remarks (a yellow triangle with an exclamation mark) of a document
// check, in row order and within a row in the order of the rules, with the number of the
// row each concerns. A double click on an entry takes the rows grid behind to that row;
// the list stays open until "Закрити".
class CheckResultsWindow final : public QDialog {
    Q_OBJECT
public:
    using GoToRow = std::function<void(const CheckEntry& entry)>;

    CheckResultsWindow(std::vector<CheckEntry> entries, GoToRow goToRow, QWidget* parent = nullptr);

    // Shows the list modally.
    static void showResults(std::vector<CheckEntry> entries, GoToRow goToRow, QWidget* parent);

    // The pictures of the two kinds of entry.
    static QIcon errorPicture();
    static QIcon remarkPicture();

    QTreeView* list() const { return m_list; }
    CheckResultsModel* model() const { return m_model; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    void fitColumns();

    CheckResultsModel* m_model;
    QTreeView* m_list;
    GoToRow m_goToRow;
    bool m_placed = false;
};

}  // namespace zvit
