#pragma once

#include "documents/PeriodChoice.h"
#include "documents/PeriodDialog.h"
#include "store/DbfCursor.h"

#include <functional>
#include <optional>

class QTreeWidgetItem;

namespace zvit {

class Clock;
class Database;
class DocumentRegistry;
class Prompter;
class ListWindow;
struct OrganisationSnapshot;

// The list window made the document registry: the document tool bar and popup menu, the
// period tree, the registry's columns, and the commands wired to DocumentRegistry. The
// data sets are the main window's; the list window and this object live for one showing.
//
//   ListWindow list(prompter, mainWindow);
//   DocumentRegistryWindow registry(list, context);
//   registry.openDocument = [..](int docId) { ... };
//   registry.exec();
class DocumentRegistryWindow {
public:
    struct Context {
        Database& database;
        DocumentRegistry& documents;
        Prompter& prompter;
        const Clock& clock;  // the period dialog's current year
        DbfCursor& registry;
        DbfCursor& organisation;
        DbfCursor& persons;
        // The open document's rows data set, closed before rows files are written; may be null.
        DbfCursor* rows = nullptr;
    };

    // Configures the list: the document tool bar, popup menu, tree with the root current, caption,
    // columns, the registry bound.
    DocumentRegistryWindow(ListWindow& list, Context context);

    // Called by "Відкрити" after the window has closed itself (its result Rejected), with
    // the registry standing on the chosen document.
    std::function<void(int docId)> openDocument;
    // The main window's column sort for the registry grid, given the column's index; used
    // for the title clicks and once on "Кв." before showing. Without it titles do nothing.
    std::function<void(int column)> columnSort;
    // The period dialog; tests put their own answer here.
    std::function<std::optional<PeriodChoice>(PeriodDialog::Use use, int presetQuarter)> choosePeriod;

    // Sorts by "Кв." and shows the window modally.
    int exec();

    // The quarter of the selected tree node, 0 for the root or none.
    int selectedQuarter() const;
    QTreeWidgetItem* treeNode(int index) const;

    // The commands.
    void createDocument();
    // "Відкрити": the document the registry stands on.
    void openSelected();
    void deleteDocument();
    void copyDocument();
    void showProperties();
    // The tree's node chosen: the registry shows that quarter's documents, or all.
    void filterByPeriod();

    static constexpr int quarterColumn = 1;

private:
    bool report(const Error& error);
    void closeRows();
    // A registry change that needs the organisation: the rows closed, the grid busy meanwhile.
    Status changeWithOrganisation(const std::function<Status(const OrganisationSnapshot&)>& change);

    ListWindow& m_list;
    Context m_context;
    DbfCursor m_inspections;  // the organisation's inspection texts for new records
};

}  // namespace zvit
