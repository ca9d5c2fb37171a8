// The main window's exchanges: the open document exported to the tax-authority file or
// written into a reporting package, a tax-authority file imported as a new document.
#include "app/MainWindow.h"

#include "documents/HeaderPanels.h"
#include "documents/OrganisationSnapshot.h"
#include "documents/PeriodDialog.h"
#include "editing/RowsGrid.h"
#include "editing/RowsModel.h"
#include "exchange/PackagePlaceDialog.h"
#include "exchange/ReportingPackage.h"
#include "exchange/TaxFile.h"
#include "exchange/TaxFileExport.h"
#include "exchange/TaxFileImport.h"
#include "org/TaxInspTexts.h"
#include "widgets/FileDialogs.h"

#include <QApplication>
#include <QDir>
#include <QFileDialog>

#include <functional>
#include <utility>

namespace zvit {

namespace {

// The wait cursor of a command, taken down before any message and on every way out.
class WaitCursor {
public:
    WaitCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~WaitCursor() { release(); }
    WaitCursor(const WaitCursor&) = delete;
    WaitCursor& operator=(const WaitCursor&) = delete;

    void release()
    {
        if (m_on)
            QApplication::restoreOverrideCursor();
        m_on = false;
    }

private:
    bool m_on = true;
};

// Runs its action once: on run() or, failing that, on the way out of the scope.
class BackToRow {
public:
    explicit BackToRow(std::function<void()> action) : m_action(std::move(action)) {}
    ~BackToRow() { run(); }
    BackToRow(const BackToRow&) = delete;
    BackToRow& operator=(const BackToRow&) = delete;

    void run()
    {
        if (m_action)
            std::exchange(m_action, nullptr)();
    }

private:
    std::function<void()> m_action;
};

fs::path toPath(const QString& text)
{
    return fs::path(text.toStdU16String());
}

}  // namespace

std::optional<QString> MainWindow::askImportFile()
{
    if (m_importDialog == nullptr) {
        // Linux has no drive to start from: the user's home folder instead.
        m_importDialog = FileDialogs::make(this, QStringLiteral("Відкриття файлу"), QDir::homePath());
        m_importDialog->setObjectName(QStringLiteral("OpenDialog1"));
        m_importDialog->setAcceptMode(QFileDialog::AcceptOpen);
        m_importDialog->setFileMode(QFileDialog::ExistingFile);
        m_importDialog->setDefaultSuffix(QStringLiteral("dbf"));
        m_importDialog->setNameFilter(QStringLiteral("Файли dbf-формату (*.dbf *.1 *.2 *.3 *.4 *.5 *.6 *.7 *.8 *.9)"));
    }
    if (m_importDialog->exec() != QDialog::Accepted || m_importDialog->selectedFiles().isEmpty())
        return std::nullopt;
    return m_importDialog->selectedFiles().constFirst();
}

void MainWindow::exportTaxFile()
{
    if (!m_session.isOpen())
        return;
    // Saving and the export each resume the reactions, which puts the grid on the data
    // set's row, not always the one the user stands on: the user's row is put back after.
    const int row = m_grid->currentIndex().row();
    const int column = m_grid->currentIndex().column();
    BackToRow backToRow([this, row, column] {
        if (row >= 0 && m_session.isOpen())
            m_grid->setCurrentIndex(m_grid->rowsModel()->index(row, column));
    });
    // The file is written from the stored document, so unsaved edits go in first.
    if (m_session.marks().modified && saveDocument(false, false))
        return;
    auto portion = tax_file::wholeNumber(m_header->values().portion);
    if (!portion) {
        m_prompter->inform(Message::error(portion.error().message));
        return;
    }
    if (auto s = m_session.openOrganisation(); !s) {
        m_prompter->inform(Message::error(s.error().message));
        return;
    }
    DbfCursor inspections;
    TaxInspTexts texts(m_database, m_folder.dataFolder(), inspections);
    auto inspection = organisationInspectionNumber(m_session.organisation(), texts);
    if (!inspection) {
        m_prompter->inform(Message::error(inspection.error().message));
        return;
    }
    if (*inspection == 0) {
        m_prompter->inform(missingInspectionMessage());
        return;
    }

    std::optional<QString> folder;
    if (chooseExportFolder) {
        folder = chooseExportFolder();
    } else {
        folder = FileDialogs::chooseFolder(this, QStringLiteral("Вибір директорії для експорту"));
    }
    if (!folder || folder->isEmpty())
        return;

    TaxFileExportRequest request;
    request.templateFile = m_folder.exportTemplate();
    request.folder = toPath(*folder);
    request.docId = m_session.docId();
    request.quarter = m_session.marks().quarter;
    request.year = m_session.marks().year;
    request.portion = *portion;
    request.inspection = *inspection;
    request.reportType = m_header->reportType();
    request.footerSumsActive = m_session.reactions().autoCalc();
    if (auto s = m_session.openRegistry(); !s) {
        m_prompter->inform(Message::error(s.error().message));
        return;
    }

    WaitCursor wait;
    suspendRowReactions(true);
    auto exported = zvit::exportTaxFile(m_database, m_session.rows(), m_session.registry(), m_session.organisation(),
                                        request, *m_prompter);
    suspendRowReactions(false);
    backToRow.run();
    wait.release();
    if (!exported) {
        m_prompter->inform(Message::error(exported.error().message));
        return;
    }
    const QString shown = QDir::toNativeSeparators(QString::fromStdU16String(exported->u16string()));
    m_prompter->inform(Message::information("Експорт завершено. Дані знаходяться в файлі " + shown.toStdString()));
}

void MainWindow::importTaxFile()
{
    const std::optional<QString> path = chooseImportFile ? chooseImportFile() : askImportFile();
    if (!path || path->isEmpty())
        return;
    if (auto s = m_session.openOrganisation(); !s) {
        m_prompter->inform(Message::error(s.error().message));
        return;
    }
    m_session.organisation().first();
    const std::string organisationCode =
        m_session.organisation().recordCount() > 0 ? m_session.organisation().text("EDRPOU") : std::string();
    auto file = openTaxFileForImport(m_database, toPath(*path), organisationCode);
    if (!file) {
        m_prompter->inform(Message::error(file.error().message));
        return;
    }
    const std::optional<PeriodChoice> period =
        chooseImportPeriod ? chooseImportPeriod()
                           : PeriodDialog::choosePeriod(PeriodDialog::Use::Import, m_clock.now().date.year, 0, this);
    if (!period)
        return;

    // The open document is saved and closed before the import, and the new one opened the
    // usual way: nothing of one document's header or number can then reach the other's record.
    if (m_session.isOpen()) {
        if (m_session.marks().modified && saveDocument(false, false))
            return;
        if (saveDocument(false, true))
            return;
    }

    WaitCursor wait;
    auto fail = [this, &wait](const std::string& text) {
        wait.release();
        m_prompter->inform(Message::error(text));
    };
    DbfCursor inspections;
    auto snapshot =
        OrganisationSnapshot::read(m_database, m_folder.dataFolder(), m_session.organisation(), inspections);
    if (!snapshot)
        return fail(snapshot.error().message);
    if (auto s = m_session.openRegistry(); !s)
        return fail(s.error().message);
    const TaxFileImportRequest request{period->year, period->quarter, m_clock.now().date};
    auto imported = zvit::importTaxFile(m_database, *file, m_session.registry(), m_session.files(), *snapshot, request,
                                        *m_prompter);
    file->close();
    if (!imported)
        return fail(imported.error().message);
    wait.release();
    openDocument(*imported);
    m_prompter->inform(Message::information("Імпорт завершено."));
}

void MainWindow::savePackage()
{
    if (!m_session.isOpen())
        return;
    const std::optional<fs::path> folder = PackagePlaceDialog::choose(this, *m_prompter);
    if (!folder)
        return;
    for (const Status& s : {m_session.openOrganisation(), m_session.openRegistry()}) {
        if (!s) {
            m_prompter->inform(Message::error(s.error().message));
            return;
        }
    }
    // The package takes the registry record as last saved and the rows as they stand: the
    // document is not saved first, but a row being typed is posted (suspending the
    // reactions does that). The user's row is put back after.
    const int row = m_grid->currentIndex().row();
    const int column = m_grid->currentIndex().column();
    BackToRow backToRow([this, row, column] {
        if (row >= 0 && m_session.isOpen() && row < m_grid->rowsModel()->rowCount())
            m_grid->setCurrentIndex(m_grid->rowsModel()->index(row, column));
    });

    WaitCursor wait;
    suspendRowReactions(true);
    const PackageRequest request{m_session.docId(), *folder, m_clock.now().date};
    auto written = writePackage(m_session.organisation(), m_session.registry(), m_session.rows(), request, *m_prompter);
    suspendRowReactions(false);
    backToRow.run();
    wait.release();
    if (!written) {
        m_prompter->inform(Message::error(written.error().message));
        return;
    }
    m_prompter->inform(packageDoneMessage(*written));
}

}  // namespace zvit
