/*
 * Turns a ListWindow into the document registry for one showing. The constructor sets up the tool
 * bar, popup menu, period tree and columns, opens the registry table Card.dbf if the main window
 * has not, and routes the list's handlers to this object's commands. Creating and copying go
 * through changeWithOrganisation, which closes the open rows data set, keeps the grid busy and
 * reads an organisation snapshot before handing it to DocumentRegistry. filterByPeriod then
 * reopens the registry if needed and reapplies the selected node's quarter filter. Errors are
 * shown through the prompter rather than returned.
 */
#include "documents/DocumentRegistryWindow.h"

#include "common/Clock.h"
#include "common/Prompter.h"
#include "documents/DocumentPropertiesDialog.h"
#include "documents/DocumentRegistry.h"
#include "documents/ListWindow.h"
#include "documents/OrganisationSnapshot.h"
#include "documents/RowsFiles.h"

#include <QApplication>
#include <QSplitter>
#include <QTableView>
#include <QToolBar>
#include <QTreeWidget>

namespace zvit {

namespace {

// Roman numerals with the Cyrillic letter І; the last one ends in a Latin V.
const char* const quarterNodes[] = {"І Квартал", "ІІ Квартал", "ІІІ Квартал", "ІV Квартал"};

// The wait cursor and the grid disabled while a command writes the registry.
class BusyScope {
public:
    explicit BusyScope(QWidget* grid) : m_grid(grid)
    {
        // The destructor undoes both steps, so the cursor and grid come back on every way out of
        // the scope, including early error returns.
        QApplication::setOverrideCursor(Qt::WaitCursor);
        m_grid->setEnabled(false);
    }
    ~BusyScope()
    {
        m_grid->setEnabled(true);
        QApplication::restoreOverrideCursor();
    }
    // Not copyable, so each wait cursor set here is restored by exactly one destructor.
    BusyScope(const BusyScope&) = delete;
    BusyScope& operator=(const BusyScope&) = delete;

private:
    QWidget* m_grid;
};

}  // namespace

DocumentRegistryWindow::DocumentRegistryWindow(ListWindow& list, Context context) : m_list(list), m_context(context)
{
    // The default chooser offers the clock's current year, with the list window as owner. It is a
    // public member, so a caller can replace it before a command runs.
    choosePeriod = [this](PeriodDialog::Use use, int presetQuarter) {
        return PeriodDialog::choosePeriod(use, m_context.clock.now().date.year, presetQuarter, &m_list);
    };

    m_list.attachPopupMenu();
    m_list.okCancelPanel()->hide();
    m_list.setTreeVisible(true);
    m_list.documentToolBar()->show();
    m_list.setWindowTitle(QStringLiteral("Реєстр документів"));

    ListWindow::Handlers& h = m_list.handlers();
    h.createDocument = [this] { createDocument(); };
    h.openDocument = [this] { openSelected(); };
    h.deleteDocument = [this] { deleteDocument(); };
    h.copyDocument = [this] { copyDocument(); };
    h.showProperties = [this] { showProperties(); };
    h.periodChanged = [this] { filterByPeriod(); };
    // columnSort is read at click time, so it may be set after construction; until then title
    // clicks do nothing.
    m_list.setTitleClickReaction([this](int column) {
        if (columnSort)
            columnSort(column);
    });

    QTreeWidget* tree = m_list.periodTree();
    tree->clear();
    auto* root = new QTreeWidgetItem(tree, {QStringLiteral("Всі звіти")});
    // Each node stores its quarter in Qt::UserRole: 0 for the root and 1..4 for the quarter nodes.
    // selectedQuarter reads this value, and filterByPeriod treats 0 as no filter.
    root->setData(0, Qt::UserRole, 0);
    for (int quarter = 1; quarter <= 4; ++quarter) {
        auto* node = new QTreeWidgetItem(root, {QString::fromUtf8(quarterNodes[quarter - 1])});
        node->setData(0, Qt::UserRole, quarter);
    }
    root->setExpanded(true);

    // On a failed open the error is shown, and the list stays with no columns and no bound data
    // set.
    if (!m_context.registry.active()) {
        auto opened = DbfCursor::open(m_context.database, m_context.documents.files().dataFolder(), "Card.dbf");
        if (!opened)
            report(opened.error());
        else
            m_context.registry = std::move(*opened);
    }
    m_list.clearColumns();
    if (m_context.registry.active()) {
        m_list.bindDataSet(&m_context.registry);
        m_list.addColumn(QStringLiteral("Рік"), "CARDYEAR");
        m_list.addColumn(QStringLiteral("Кв."), "PERIOD");
        m_list.addColumn(QStringLiteral("Порція"), "DocNP");
        m_list.addColumn(QStringLiteral("Назва"), "Comment");
        m_list.addColumn(QStringLiteral("Дата модиф."), "ModDate");
        m_list.addColumn(QStringLiteral("Дата ств."), "CrtDate");
        // The longest status the report type switch writes.
        m_list.addColumn(QStringLiteral("Статус"), "Status", {ListWindow::Widest::of(QStringLiteral("Уточнюючий"))});
    }
    // The root, quarter 0, is made current only after the columns exist.
    tree->setCurrentItem(root);
}

int DocumentRegistryWindow::exec()
{
    // Sorting by the quarter column runs before every showing. The grid is then refreshed so its
    // count and rows are current.
    if (columnSort)
        columnSort(quarterColumn);
    m_list.refreshGrid();
    return m_list.exec();
}

int DocumentRegistryWindow::selectedQuarter() const
{
    const QTreeWidgetItem* node = m_list.periodTree()->currentItem();
    return node == nullptr ? 0 : node->data(0, Qt::UserRole).toInt();
}

QTreeWidgetItem* DocumentRegistryWindow::treeNode(int index) const
{
    // Index 0 is the root and 1..4 are the quarter nodes; any other index, or an empty tree, gives
    // null.
    QTreeWidgetItem* root = m_list.periodTree()->topLevelItem(0);
    if (root == nullptr || index == 0)
        return root;
    return index >= 1 && index <= root->childCount() ? root->child(index - 1) : nullptr;
}

bool DocumentRegistryWindow::report(const Error& error)
{
    // Returns false on every call, so a caller can show an error and fail in one expression.
    m_context.prompter.inform(Message::error(error.message));
    return false;
}

void DocumentRegistryWindow::closeRows()
{
    // The rows files are written beside the document's data set; it must not keep an old one.
    if (m_context.rows != nullptr)
        m_context.rows->close();
}

void DocumentRegistryWindow::filterByPeriod()
{
    DbfCursor& card = m_context.registry;
    // The registry may have been closed since construction, so it is reopened here the same way.
    if (!card.active()) {
        auto opened = DbfCursor::open(m_context.database, m_context.documents.files().dataFolder(), "Card.dbf");
        if (!opened) {
            report(opened.error());
            return;
        }
        card = std::move(*opened);
    }
    // The filter is switched off first, so the root node shows every record. For quarter 3 the new
    // filter then keeps records whose PERIOD equals 3.
    if (auto s = card.setFiltered(false); !s) {
        report(s.error());
        return;
    }
    const int quarter = selectedQuarter();
    if (quarter == 0)
        return;
    // Setting the filter and switching it on are chained. The second step runs only if the first
    // succeeded, and whichever error comes first is shown.
    Status filtered = card.setFilter(DbfFilter().where("PERIOD", CompareOp::Equal, static_cast<long long>(quarter)));
    if (filtered)
        filtered = card.setFiltered(true);
    if (!filtered)
        report(filtered.error());
}

Status DocumentRegistryWindow::changeWithOrganisation(const std::function<Status(const OrganisationSnapshot&)>& change)
{
    // Declared first, so the grid stays busy until change returns. The rows data set is closed
    // before the snapshot is read and anything is written.
    BusyScope busy(m_list.grid());
    closeRows();
    auto org = OrganisationSnapshot::read(m_context.database, m_context.documents.files().dataFolder(),
                                          m_context.organisation, m_inspections);
    if (!org)
        return org.error();
    return change(*org);
}

void DocumentRegistryWindow::createDocument()
{
    // The dialog is preset with the selected quarter. A cancelled dialog skips the creation, but
    // the filter is still reapplied below.
    const auto period = choosePeriod(PeriodDialog::Use::NewDocument, selectedQuarter());
    int first = 0;
    if (period) {
        const Status done = changeWithOrganisation([&](const OrganisationSnapshot& org) -> Status {
            auto created = m_context.documents.create(m_context.registry, m_context.persons, org, *period);
            if (!created)
                return created.error();
            // Only the first id of the created documents is kept. An empty result leaves first at
            // 0, so the cursor is not moved.
            if (!created->empty())
                first = created->front();
            return {};
        });
        if (!done)
            report(done.error());
    }
    filterByPeriod();
    if (first > 0) {
        // The list on the new document with the keyboard: Enter opens it.
        (void)m_context.registry.locate("DOCID", static_cast<long long>(first));
        m_list.grid()->setFocus();
    }
}

void DocumentRegistryWindow::openSelected()
{
    DbfCursor& card = m_context.registry;
    // Does nothing when the registry is closed, is empty, or has recNo 0.
    if (!card.active() || card.isEmpty() || card.recNo() == 0)
        return;
    // The id is read before the window closes. openDocument runs only after the list has been
    // rejected, so the caller sees the window gone.
    const int docId = static_cast<int>(card.integer("DOCID"));
    m_list.reject();
    if (openDocument)
        openDocument(docId);
}

void DocumentRegistryWindow::deleteDocument()
{
    // Unlike create and copy, deletion does not go through changeWithOrganisation and does not
    // reapply the period filter.
    const auto removed = m_context.documents.remove(m_context.registry);
    if (!removed)
        report(removed.error());
}

void DocumentRegistryWindow::copyDocument()
{
    DbfCursor& card = m_context.registry;
    if (!card.active() || card.recNo() == 0)
        return;
    // The copy dialog has no preset quarter (0). Cancelling returns before the grid is made busy.
    const auto period = choosePeriod(PeriodDialog::Use::Copy, 0);
    if (!period)
        return;
    const Status done = changeWithOrganisation([&](const OrganisationSnapshot& org) -> Status {
        // The copy takes the chosen year and quarter. The filter below is reapplied whether or not
        // the copy succeeded.
        auto copied = m_context.documents.copy(card, org, period->year, period->quarter);
        if (!copied)
            return copied.error();
        return {};
    });
    if (!done)
        report(done.error());
    filterByPeriod();
}

void DocumentRegistryWindow::showProperties()
{
    // Read through DocumentRegistry from the registry cursor. On failure only the error is shown
    // and no dialog opens.
    const auto properties = m_context.documents.properties(m_context.registry);
    if (!properties) {
        report(properties.error());
        return;
    }
    DocumentPropertiesDialog::showProperties(*properties, &m_list);
}

}  // namespace zvit
