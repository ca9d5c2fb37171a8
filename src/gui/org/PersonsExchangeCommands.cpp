/*
 * Hands three persons exchange commands to the list window's handlers: export of the persons table
 * to a file, import from a persons file, and import from another program's DBF table through the
 * import mapping. Each command asks for its file, makes sure the persons table is open (opening it
 * and binding the grid on first use) and then holds a BusyGrid to its end. Both imports read their
 * persons first and pass the result to appendPersons. It shows a reading error, makes an automatic
 * backup when the registry already has records, runs importPersons and rebinds the grid.
 */
#include "org/PersonsExchangeCommands.h"

#include "app/Settings.h"
#include "common/Prompter.h"
#include "documents/ListWindow.h"
#include "org/ForeignPersonsImport.h"
#include "org/ImportMapping.h"
#include "org/PersonsFileExport.h"
#include "org/PersonsFileImport.h"
#include "org/PersonsImport.h"
#include "org/PersonsRegistry.h"
#include "store/AutomaticBackup.h"
#include "store/Database.h"
#include "store/DbfCursor.h"
#include "store/ProgramFolder.h"

#include <QApplication>
#include <QFileDialog>
#include <QTableView>

namespace zvit {

// The grid stays still while a command changes its table; the wait cursor is taken down
// before any message and on every way out.
class PersonsExchangeCommands::BusyGrid {
public:
    // The destructor takes down a shown wait cursor and enables the grid again, whichever way the
    // command returns.
    explicit BusyGrid(QWidget* grid) : m_grid(grid) { m_grid->setEnabled(false); }
    ~BusyGrid()
    {
        showWaitCursor(false);
        m_grid->setEnabled(true);
    }
    BusyGrid(const BusyGrid&) = delete;
    BusyGrid& operator=(const BusyGrid&) = delete;

    // m_waiting keeps at most one override cursor pushed: Qt stacks override cursors, and each one
    // set needs its own restore. A call with the current state does nothing.
    void showWaitCursor(bool on)
    {
        if (on == m_waiting)
            return;
        m_waiting = on;
        if (on)
            QApplication::setOverrideCursor(Qt::WaitCursor);
        else
            QApplication::restoreOverrideCursor();
    }

private:
    QWidget* m_grid;
    bool m_waiting = false;
};

namespace {

// Built from UTF-16, so the chosen name's characters pass into the path as they are.
fs::path toPath(const QString& text)
{
    return fs::path(text.toStdU16String());
}

const char* const kPersonsTable = "PhysPersons.dbf";

}  // namespace

PersonsExchangeCommands::PersonsExchangeCommands(ListWindow& list, Database& database, const ProgramFolder& folder,
                                                 DbfCursor& persons, Prompter& prompter)
    : m_list(list), m_database(database), m_folder(folder), m_persons(persons), m_prompter(prompter)
{
}

// The handlers capture this, so the commands object must outlive the window's use of them.
void PersonsExchangeCommands::attach()
{
    ListWindow::Handlers& handlers = m_list.handlers();
    handlers.exportPersons = [this] { exportPersons(); };
    handlers.importPersons = [this] { importPersonsFile(); };
    handlers.importPersonsFromOtherSystems = [this] { importFromOtherSystems(); };
}

// If the open fails, the error is shown and false stops the command. On success the grid is bound
// to the freshly opened cursor.
bool PersonsExchangeCommands::ensurePersonsOpen()
{
    if (m_persons.active())
        return true;
    auto opened = DbfCursor::open(m_database, m_folder.dataFolder(), kPersonsTable);
    if (!opened) {
        m_prompter.inform(Message::error(opened.error().message));
        return false;
    }
    m_persons = std::move(*opened);
    m_list.bindDataSet(&m_persons);
    return true;
}

// With suffix "fzl" the filter reads "*.fzl (*.fzl)". Cancel or an empty selection gives nullopt;
// otherwise the first selected file is used.
std::optional<fs::path> PersonsExchangeCommands::askFileToOpen(const QString& suffix)
{
    QFileDialog* dialog = m_list.openDialog();
    dialog->setDefaultSuffix(suffix);
    const QString pattern = QStringLiteral("*.") + suffix;
    dialog->setNameFilter(pattern + QStringLiteral(" (") + pattern + ')');
    if (dialog->exec() != QDialog::Accepted || dialog->selectedFiles().isEmpty())
        return std::nullopt;
    return toPath(dialog->selectedFiles().constFirst());
}

// An empty table ends the command silently. The wait cursor comes down before the error or the
// done message.
void PersonsExchangeCommands::exportPersons()
{
    if (!ensurePersonsOpen() || m_persons.isEmpty())
        return;
    QFileDialog* dialog = m_list.saveDialog();
    if (dialog->exec() != QDialog::Accepted || dialog->selectedFiles().isEmpty())
        return;
    const fs::path file = toPath(dialog->selectedFiles().constFirst());

    BusyGrid busy(m_list.grid());
    busy.showWaitCursor(true);
    const Status written = exportPersonsFile(m_persons, file, m_prompter);
    busy.showWaitCursor(false);
    if (!written) {
        m_prompter.inform(Message::error(written.error().message));
        return;
    }
    m_prompter.inform(personsExportDoneMessage());
}

// The wait cursor comes down first, because the reading is over and a message may follow. The
// backup is made only when the registry is open and holds records; if it fails, nothing is
// imported. The grid is rebound even when the import fails.
std::optional<PersonsImportOutcome> PersonsExchangeCommands::appendPersons(const Result<std::vector<NewPerson>>& people,
                                                                           BusyGrid& busy)
{
    busy.showWaitCursor(false);
    if (!people) {
        m_prompter.inform(Message::error(people.error().message));
        return std::nullopt;
    }
    // A registry the import may clear is kept first; without that copy nothing is imported.
    if (m_persons.active() && !m_persons.isEmpty()) {
        const SystemClock clock;
        if (auto kept = AutomaticBackup::make(m_folder.root(), Settings(m_folder.settingsFile()), clock); !kept) {
            m_prompter.inform(Message::error("Не вдалося зробити резервну копію даних, тож їх не змінено. " +
                                             kept.error().message));
            return std::nullopt;
        }
    }
    PersonsRegistry registry(m_database, m_folder.dataFolder(), m_persons);
    // The clearing question comes first; every message box shows the arrow over the wait cursor.
    busy.showWaitCursor(true);
    const auto outcome = importPersons(registry, m_persons, *people, m_prompter);
    busy.showWaitCursor(false);
    // The clearing may have reopened the table: the grid takes the data set afresh.
    m_list.bindDataSet(&m_persons);
    if (!outcome) {
        m_prompter.inform(Message::error(outcome.error().message));
        return std::nullopt;
    }
    return *outcome;
}

// The file is asked for before the table is opened, so a cancelled dialog opens nothing. The done
// message shows only when the outcome is not marked abandoned.
void PersonsExchangeCommands::importPersonsFile()
{
    const std::optional<fs::path> file = askFileToOpen(QStringLiteral("fzl"));
    if (!file || !ensurePersonsOpen())
        return;
    BusyGrid busy(m_list.grid());
    busy.showWaitCursor(true);
    const auto outcome = appendPersons(readPersonsFile(*file, m_persons.fields()), busy);
    if (outcome && !outcome->abandoned)
        m_prompter.inform(personsImportDoneMessage());
}

// The mapping is read before the grid is disabled; a mapping error is shown and nothing is read.
void PersonsExchangeCommands::importFromOtherSystems()
{
    const std::optional<fs::path> table = askFileToOpen(QStringLiteral("dbf"));
    if (!table || !ensurePersonsOpen())
        return;
    const auto mapping = ImportMapping::read(m_folder.importMapping());
    if (!mapping) {
        m_prompter.inform(Message::error(mapping.error().message));
        return;
    }
    BusyGrid busy(m_list.grid());
    busy.showWaitCursor(true);
    // No completion message: the persons it brought stand in the registry's grid.
    appendPersons(readForeignPersons(m_database, *table, *mapping, m_persons.fields()), busy);
}

}  // namespace zvit
