/*
 * Shows the entries of a document check in a modal two-column list: the text with an error or
 * remark picture, and the entry's number. `CheckResultsModel` holds the entries by value and
 * serves them read-only to a `QTreeView`. The window opens with the first entry current and sizes
 * the columns to the widest text and number. On its first show it sizes itself to about fifteen
 * rows and centres itself on the screen. A double click hands the clicked entry to the caller's
 * `GoToRow` callback while the list stays open.
 */
#include "editing/CheckResultsWindow.h"

#include "widgets/ColumnWidths.h"
#include "widgets/CommandIcons.h"
#include "widgets/WindowFit.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QStyle>
#include <QTreeView>
#include <QVBoxLayout>

#include <algorithm>
#include <set>

namespace zvit {

CheckResultsModel::CheckResultsModel(std::vector<CheckEntry> entries, QObject* parent)
    : QAbstractTableModel(parent), m_entries(std::move(entries)), m_error(CheckResultsWindow::errorPicture()),
      m_remark(CheckResultsWindow::remarkPicture())
{
}

QString CheckResultsModel::title(int column)
{
    // Any column other than 0 gets the number's title; the model has only columns 0 and 1.
    return column == 0 ? QStringLiteral("Опис помилки (зауваження)") : QStringLiteral("№ з/п");
}

int CheckResultsModel::rowCount(const QModelIndex& parent) const
{
    // A flat table: only the invisible root has rows.
    return parent.isValid() ? 0 : static_cast<int>(m_entries.size());
}

int CheckResultsModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : 2;
}

QVariant CheckResultsModel::data(const QModelIndex& index, int role) const
{
    // Compares against the root's row count, so an index past the entries yields an empty value
    // instead of reading out of range.
    if (!index.isValid() || index.row() >= rowCount())
        return {};
    const CheckEntry& entry = m_entries[static_cast<std::size_t>(index.row())];
    switch (role) {
    case Qt::DisplayRole:
        // Column 0 shows the entry's text, column 1 its `np` as stored.
        return QString::fromStdString(index.column() == 0 ? entry.text : entry.np);
    case Qt::DecorationRole:
        if (index.column() == 0)
            return entry.kind == CheckEntry::Kind::Error ? m_error : m_remark;
        return {};
    default:
        return {};
    }
}

QVariant CheckResultsModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole)
        return title(section);
    return {};
}

CheckResultsWindow::CheckResultsWindow(std::vector<CheckEntry> entries, GoToRow goToRow, QWidget* parent)
    : QDialog(parent), m_model(new CheckResultsModel(std::move(entries), this)), m_list(new QTreeView(this)),
      m_goToRow(std::move(goToRow))
{
    setObjectName(QStringLiteral("TErrTrace"));
    setWindowTitle(QStringLiteral("Перелік помилок і зауважень"));

    m_list->setObjectName(QStringLiteral("ListView1"));
    m_list->setModel(m_model);
    m_list->setRootIsDecorated(false);
    m_list->setItemsExpandable(false);
    m_list->setUniformRowHeights(true);
    m_list->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_list->setSelectionMode(QAbstractItemView::SingleSelection);
    m_list->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_list->setAllColumnsShowFocus(true);
    m_list->header()->setStretchLastSection(false);
    // Titles are centred and may wrap onto more lines when a column is narrow.
    m_list->header()->setDefaultAlignment(Qt::Alignment(int(Qt::AlignCenter) | int(Qt::TextWordWrap)));
    // The selection stays visible when the list loses the focus.
    QPalette p = m_list->palette();
    for (QPalette::ColorRole role : {QPalette::Highlight, QPalette::HighlightedText})
        p.setColor(QPalette::Inactive, role, p.color(QPalette::Active, role));
    m_list->setPalette(p);
    connect(m_list, &QAbstractItemView::doubleClicked, this, [this](const QModelIndex& index) {
        // Rows come only from the root, so `index.row()` is within the entries. Without a callback
        // the double click does nothing.
        if (index.isValid() && m_goToRow)
            m_goToRow(m_model->entries()[static_cast<std::size_t>(index.row())]);
    });

    auto* close = new QPushButton(QStringLiteral("Закрити"), this);
    close->setObjectName(QStringLiteral("Button1"));
    close->setDefault(true);
    connect(close, &QPushButton::clicked, this, &QDialog::accept);
    auto* bottom = new QWidget(this);
    bottom->setObjectName(QStringLiteral("Panel1"));
    auto* buttons = new QHBoxLayout(bottom);
    buttons->setContentsMargins(6, 4, 6, 4);
    buttons->addStretch();
    buttons->addWidget(close);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(m_list, 1);
    layout->addWidget(bottom);

    // With no entries nothing is made current.
    if (m_model->rowCount() > 0)
        m_list->setCurrentIndex(m_model->index(0, 0));
    // Widths are set before the first show, because `showEvent` sizes the window from them.
    fitColumns();
}

void CheckResultsWindow::showResults(std::vector<CheckEntry> entries, GoToRow goToRow, QWidget* parent)
{
    CheckResultsWindow window(std::move(entries), std::move(goToRow), parent);
    window.exec();
}

QIcon CheckResultsWindow::errorPicture()
{
    return CommandIcons::named(QStringLiteral("dialog-error"));
}

QIcon CheckResultsWindow::remarkPicture()
{
    return CommandIcons::named(QStringLiteral("dialog-warning"));
}

void CheckResultsWindow::fitColumns()
{
    const ColumnWidths fit(m_list);
    // Each text once: a large document repeats the same few.
    std::set<std::string> texts;
    int widestNumber = 0;
    for (const CheckEntry& entry : m_model->entries()) {
        texts.insert(entry.text);
        // Counts the characters of `np`, e.g. "123" gives 3.
        widestNumber = std::max(widestNumber, static_cast<int>(entry.np.size()));
    }
    // Each distinct text is measured once, in the set's sorted order.
    QStringList messages;
    for (const std::string& text : texts)
        messages.append(QString::fromStdString(text));
    // The picture and its gap before the text.
    const int picture = m_list->iconSize().isValid() ? m_list->iconSize().width()
                                                     : style()->pixelMetric(QStyle::PM_SmallIconSize, nullptr, m_list);
    // The style's focus margin plus 4 pixels of space between picture and text.
    const int gap = style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, m_list) + 4;
    m_list->setColumnWidth(0, fit.width(CheckResultsModel::title(0), messages) + picture + gap);
    // Measured for at least five characters. A widest number of 2 characters still gets the width
    // of 5, and a widest of 7 gets 7.
    m_list->setColumnWidth(1, fit.width(CheckResultsModel::title(1), {fit.digits(std::max(widestNumber, 5))}));
    fit.fitTitleRow();
}

void CheckResultsWindow::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // Size and place are set on the first show only; later shows keep the window as it is.
    if (m_placed)
        return;
    m_placed = true;
    // Every column in view, about fifteen entries high, within the screen.
    const int rows = m_list->sizeHintForRow(0) > 0 ? m_list->sizeHintForRow(0) : fontMetrics().height() + 4;
    // Height is the header, 15 rows, and whatever the dialog needs beyond the list (the button
    // panel), taken as the dialog's size hint minus the list's. For example, a header of 24 and
    // rows of 20 give 324 plus that difference.
    QSize size(ColumnWidths(m_list).viewWidth(), m_list->header()->height() + 15 * rows + sizeHint().height() -
                                                     m_list->sizeHint().height());
    // Never smaller than the dialog's minimum size hint.
    resize(WindowFit::withCaption(this, size.expandedTo(minimumSizeHint())));
    WindowFit::centreOnScreen(this);
}

}  // namespace zvit
