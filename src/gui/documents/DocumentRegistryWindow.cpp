#include "documents/DocumentRegistryWindow.h"

#include "common/Clock.h"
#include "common/Prompter.h"
#include "documents/DocumentRegistry.h"
#include "documents/OrganisationSnapshot.h"
#include "documents/RowsFiles.h"
#include "documents/THBForm.h"
#include "documents/TRepProps.h"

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
        QApplication::setOverrideCursor(Qt::WaitCursor);
        m_grid->setEnabled(false);
    }
    ~BusyScope()
    {
        m_grid->setEnabled(true);
        QApplication::restoreOverrideCursor();
    }
    BusyScope(const BusyScope&) = delete;
    BusyScope& operator=(const BusyScope&) = delete;

private:
    QWidget* m_grid;
};

}  // namespace

DocumentRegistryWindow::DocumentRegistryWindow(THBForm& list, Context context) : m_list(list), m_context(context)
{
    choosePeriod = [this](TSelPeriodFrm::Use use, int presetQuarter) {
        return TSelPeriodFrm::choosePeriod(use, m_context.clock.now().date.year, presetQuarter, &m_list);
    };

    m_list.attachPopupMenu();
    m_list.panel4()->hide();
    m_list.setTreeVisible(true);
    m_list.toolBar2()->show();
    m_list.setWindowTitle(QStringLiteral("Реєстр документів"));

    THBForm::Handlers& h = m_list.handlers();
    h.MI_MasterActClick = [this] { MI_MasterActClick(); };
    h.MI_ViewActionClick = [this] { MI_ViewActionClick(); };
    h.MI_DelActClick = [this] { MI_DelActClick(); };
    h.P_dupClick = [this] { P_dupClick(); };
    h.N1Click = [this] { N1Click(); };
    h.TreeView1Change = [this] { TreeView1Change(); };
    m_list.setTitleClickReaction([this](int column) {
        if (columnSort)
            columnSort(column);
    });

    QTreeWidget* tree = m_list.treeView();
    tree->clear();
    auto* root = new QTreeWidgetItem(tree, {QStringLiteral("Всі звіти")});
    root->setData(0, Qt::UserRole, 0);
    for (int quarter = 1; quarter <= 4; ++quarter) {
        auto* node = new QTreeWidgetItem(root, {QString::fromUtf8(quarterNodes[quarter - 1])});
        node->setData(0, Qt::UserRole, quarter);
    }
    root->setExpanded(true);

    if (!m_context.CardDS.active()) {
        auto opened = DbfCursor::open(m_context.database, m_context.registry.files().dataFolder(), "Card.dbf");
        if (!opened)
            report(opened.error());
        else
            m_context.CardDS = std::move(*opened);
    }
    m_list.clearColumns();
    if (m_context.CardDS.active()) {
        m_list.bindDataSet(&m_context.CardDS);
        m_list.addColumn(QStringLiteral("Рік"), "CARDYEAR", 40);
        m_list.addColumn(QStringLiteral("Кв."), "PERIOD", 37);
        m_list.addColumn(QStringLiteral("Порція"), "DocNP", 50);
        m_list.addColumn(QStringLiteral("Назва"), "Comment", 70);
        m_list.addColumn(QStringLiteral("Дата модиф."), "ModDate", 70);
        m_list.addColumn(QStringLiteral("Дата ств."), "CrtDate", 70);
        m_list.addColumn(QStringLiteral("Статус"), "Status", 200);
    }
    tree->setCurrentItem(root);
}

int DocumentRegistryWindow::exec()
{
    DbfCursor& card = m_context.CardDS;
    if (columnSort) {
        columnSort(quarterColumn);
    } else if (card.active()) {
        if (auto s = m_context.registry.sortByQuarter(card); !s)
            report(s.error());
        // The data set was reopened on the sorted file.
        if (card.active())
            m_list.bindDataSet(&card);
    }
    m_list.refreshGrid();
    return m_list.exec();
}

int DocumentRegistryWindow::selectedQuarter() const
{
    const QTreeWidgetItem* node = m_list.treeView()->currentItem();
    return node == nullptr ? 0 : node->data(0, Qt::UserRole).toInt();
}

QTreeWidgetItem* DocumentRegistryWindow::treeNode(int index) const
{
    QTreeWidgetItem* root = m_list.treeView()->topLevelItem(0);
    if (root == nullptr || index == 0)
        return root;
    return index >= 1 && index <= root->childCount() ? root->child(index - 1) : nullptr;
}

bool DocumentRegistryWindow::report(const Error& error)
{
    m_context.prompter.inform(Message::error(error.message));
    return false;
}

void DocumentRegistryWindow::closeRows()
{
    // The rows files are written beside the document's data set; it must not keep an old one.
    if (m_context.DocDS != nullptr)
        m_context.DocDS->close();
}

void DocumentRegistryWindow::TreeView1Change()
{
    DbfCursor& card = m_context.CardDS;
    if (!card.active()) {
        auto opened = DbfCursor::open(m_context.database, m_context.registry.files().dataFolder(), "Card.dbf");
        if (!opened) {
            report(opened.error());
            return;
        }
        card = std::move(*opened);
    }
    if (auto s = card.setFiltered(false); !s) {
        report(s.error());
        return;
    }
    const int quarter = selectedQuarter();
    if (quarter == 0)
        return;
    Status filtered = card.setFilter(DbfFilter().where("PERIOD", CompareOp::Equal, static_cast<long long>(quarter)));
    if (filtered)
        filtered = card.setFiltered(true);
    if (!filtered)
        report(filtered.error());
}

Status DocumentRegistryWindow::changeWithOrganisation(const std::function<Status(const OrganisationSnapshot&)>& change)
{
    BusyScope busy(m_list.grid());
    closeRows();
    auto org = OrganisationSnapshot::read(m_context.database, m_context.registry.files().dataFolder(),
                                          m_context.OrgDS, m_inspections);
    if (!org)
        return org.error();
    return change(*org);
}

void DocumentRegistryWindow::MI_MasterActClick()
{
    const auto period = choosePeriod(TSelPeriodFrm::Use::NewDocument, selectedQuarter());
    if (period) {
        const Status done = changeWithOrganisation([&](const OrganisationSnapshot& org) -> Status {
            auto created = m_context.registry.create(m_context.CardDS, m_context.PersDS, org, *period);
            if (!created)
                return created.error();
            return {};
        });
        if (!done)
            report(done.error());
    }
    TreeView1Change();
}

void DocumentRegistryWindow::MI_ViewActionClick()
{
    DbfCursor& card = m_context.CardDS;
    if (!card.active() || card.isEmpty() || card.recNo() == 0)
        return;
    const int docId = static_cast<int>(card.integer("DOCID"));
    m_list.reject();
    if (openDocument)
        openDocument(docId);
}

void DocumentRegistryWindow::MI_DelActClick()
{
    const auto removed = m_context.registry.remove(m_context.CardDS);
    if (!removed)
        report(removed.error());
}

void DocumentRegistryWindow::P_dupClick()
{
    DbfCursor& card = m_context.CardDS;
    if (!card.active() || card.recNo() == 0)
        return;
    const auto period = choosePeriod(TSelPeriodFrm::Use::Copy, 0);
    if (!period)
        return;
    const Status done = changeWithOrganisation([&](const OrganisationSnapshot& org) -> Status {
        auto copied = m_context.registry.copy(card, org, period->year, period->quarter);
        if (!copied)
            return copied.error();
        return {};
    });
    if (!done)
        report(done.error());
    TreeView1Change();
}

void DocumentRegistryWindow::N1Click()
{
    const auto properties = m_context.registry.properties(m_context.CardDS);
    if (!properties) {
        report(properties.error());
        return;
    }
    TRepProps::ShowProperties(*properties, &m_list);
}

}  // namespace zvit
