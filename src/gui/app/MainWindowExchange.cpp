// The main window's tax-authority file: the open document exported, a file imported as a new document.
#include "app/MainWindow.h"

#include "documents/HeaderPanels.h"
#include "documents/OrganisationSnapshot.h"
#include "documents/PeriodDialog.h"
#include "editing/RowsGrid.h"
#include "editing/RowsModel.h"
#include "exchange/TaxFile.h"
#include "exchange/TaxFileExport.h"
#include "exchange/TaxFileImport.h"
#include "org/TaxInspTexts.h"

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
        m_importDialog = new QFileDialog(this, QStringLiteral("Відкриття файлу"), QDir::homePath());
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
    if (!m_marks.open())
        return;
    // Saving and the export each resume the reactions, which puts the grid on the data
    // set's row, not always the one the user stands on: the user's row is put back after.
    const int row = m_grid->currentIndex().row();
    const int column = m_grid->currentIndex().column();
    BackToRow backToRow([this, row, column] {
        if (row >= 0 && m_marks.open())
            m_grid->setCurrentIndex(m_grid->rowsModel()->index(row, column));
    });
    // The file is written from the stored document, so unsaved edits go in first.
    if (m_marks.modified && saveDocument(false, false))
        return;
    auto portion = tax_file::wholeNumber(m_header->values().portion);
    if (!portion) {
        m_prompter->inform(Message::error(portion.error().message));
        return;
    }
    if (auto s = openTable(m_organisation, "Org.dbf"); !s) {
        m_prompter->inform(Message::error(s.error().message));
        return;
    }
    DbfCursor inspections;
    TaxInspTexts texts(m_database, m_folder.dataFolder(), inspections);
    auto inspection = organisationInspectionNumber(m_organisation, texts);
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
        const QString chosen =
            QFileDialog::getExistingDirectory(this, QStringLiteral("Вибір директорії для експорту"), QString());
        if (!chosen.isEmpty())
            folder = chosen;
    }
    if (!folder || folder->isEmpty())
        return;

    TaxFileExportRequest request;
    request.templateFile = m_folder.exportTemplate();
    request.folder = toPath(*folder);
    request.docId = m_marks.docId;
    request.quarter = m_marks.quarter;
    request.year = m_marks.year;
    request.portion = *portion;
    request.inspection = *inspection;
    request.reportType = m_header->reportType();
    request.footerSumsActive = m_reactions->autoCalc();
    if (auto s = openTable(m_registry, "Card.dbf"); !s) {
        m_prompter->inform(Message::error(s.error().message));
        return;
    }

    WaitCursor wait;
    suspendRowReactions(true);
    auto exported = zvit::exportTaxFile(m_database, m_rows, m_registry, m_organisation, request, *m_prompter);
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
    if (auto s = openTable(m_organisation, "Org.dbf"); !s) {
        m_prompter->inform(Message::error(s.error().message));
        return;
    }
    m_organisation.first();
    const std::string organisationCode =
        m_organisation.recordCount() > 0 ? m_organisation.text("EDRPOU") : std::string();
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
    if (m_marks.open()) {
        if (m_marks.modified && saveDocument(false, false))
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
    auto snapshot = OrganisationSnapshot::read(m_database, m_folder.dataFolder(), m_organisation, inspections);
    if (!snapshot)
        return fail(snapshot.error().message);
    if (auto s = openTable(m_registry, "Card.dbf"); !s)
        return fail(s.error().message);
    const TaxFileImportRequest request{period->year, period->quarter, m_clock.now().date};
    auto imported = zvit::importTaxFile(m_database, *file, m_registry, m_files, *snapshot, request, *m_prompter);
    file->close();
    if (!imported)
        return fail(imported.error().message);
    wait.release();
    openDocument(*imported);
    m_prompter->inform(Message::information("Імпорт завершено."));
}

}  // namespace zvit
