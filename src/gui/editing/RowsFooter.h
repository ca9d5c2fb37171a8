#pragma once

#include <QWidget>

class QTableView;

namespace zvit {

class RowsModel;

// The footer row of the rows grid: the sums of the four amount columns, two decimals,
// drawn under their columns and following their widths and the horizontal scroll.
class RowsFooter final : public QWidget {
    Q_OBJECT
public:
    RowsFooter(QTableView* view, RowsModel* model, QWidget* parent = nullptr);

    // What the footer shows under a column; empty under the columns without a sum.
    QString text(int column) const;

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QTableView* m_view;
    RowsModel* m_model;
};

}  // namespace zvit
