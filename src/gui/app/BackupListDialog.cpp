/*
 * Lists the backups of a folder in a five-column list and lets the user pick one to restore. The
 * constructor builds the folder label, the list and the button strip, then fills the list through
 * showFolder; "Інша папка..." refills it from a folder the user picks. Each row keeps the backup's
 * full path and whether its check passed as item data on its first column. chosen reads these back
 * from the current row, so the Restore button, the double-click and choose all accept only a row
 * whose check passed. choose runs the dialog modally and returns that path, or nothing when
 * cancelled.
 */
#include "app/BackupListDialog.h"

#include "store/BackupCatalogue.h"
#include "widgets/ColumnWidths.h"
#include "widgets/FileDialogs.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLocale>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace zvit {

namespace {

// Column indexes in display order; ColumnCount comes after the last, so it equals the number of
// columns (5).
enum Column { Made, Organisation, Documents, Size, Check, ColumnCount };

// Converts exactly text.size() bytes as UTF-8.
QString fromUtf8(const std::string& text)
{
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

// Item data roles, stored on the Made column of each row: the backup's full path as text, and
// whether its check passed. They start at Qt::UserRole so they do not clash with the roles Qt uses
// for text and tool tips.
constexpr int kPathRole = Qt::UserRole;
constexpr int kPassesRole = Qt::UserRole + 1;

}  // namespace

BackupListDialog::BackupListDialog(const fs::path& folder, const Clock& clock, QWidget* parent)
    : QDialog(parent), m_clock(clock)
{
    setObjectName(QStringLiteral("BackupListDialog"));
    setWindowTitle(QStringLiteral("Відновити з резервної копії"));
    setSizeGripEnabled(true);

    m_folderLabel = new QLabel(this);
    m_folderLabel->setObjectName(QStringLiteral("FolderLabel"));
    m_folderLabel->setTextInteractionFlags(Qt::TextSelectableByMouse);
    m_list = new QTreeWidget(this);
    m_list->setObjectName(QStringLiteral("BackupList"));
    m_list->setRootIsDecorated(false);
    m_list->setAllColumnsShowFocus(true);
    m_list->setColumnCount(ColumnCount);
    m_list->setHeaderLabels({QStringLiteral("Дата"), QStringLiteral("Установа"), QStringLiteral("Документів"),
                             QStringLiteral("Розмір, КБ"), QStringLiteral("Перевірка")});
    const ColumnWidths fit(m_list);
    m_list->setColumnWidth(Made, fit.width(QStringLiteral("Дата"), {fit.dateTime()}));
    m_list->setColumnWidth(Organisation, fit.width(QStringLiteral("Установа"), {fit.letters(24)}));
    m_list->setColumnWidth(Documents, fit.width(QStringLiteral("Документів"), {fit.digits(4)}));
    m_list->setColumnWidth(Size, fit.width(QStringLiteral("Розмір, КБ"), {fit.digits(9)}));
    m_list->setColumnWidth(Check, fit.width(QStringLiteral("Перевірка"), {QStringLiteral("пошкоджена")}));
    m_list->setMinimumWidth(fit.viewWidth());

    auto* other = new QPushButton(QStringLiteral("Інша папка..."), this);
    other->setObjectName(QStringLiteral("OtherFolderButton"));
    m_restore = new QPushButton(QStringLiteral("Відновити"), this);
    m_restore->setObjectName(QStringLiteral("RestoreButton"));
    m_restore->setDefault(true);
    auto* cancel = new QPushButton(QStringLiteral("Скасувати"), this);
    cancel->setObjectName(QStringLiteral("CancelButton"));
    // A cancelled or empty choice leaves the current list and folder label unchanged.
    connect(other, &QPushButton::clicked, this, [this] {
        const auto picked = FileDialogs::chooseFolder(this, QStringLiteral("Папка резервних копій"),
                                                      m_folderLabel->text());
        if (picked && !picked->isEmpty())
            showFolder(fs::path(picked->toStdU16String()));
    });
    connect(m_restore, &QPushButton::clicked, this, &QDialog::accept);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(m_list, &QTreeWidget::currentItemChanged, this, &BackupListDialog::updateButtons);
    // Double-clicking a damaged backup does nothing; only a row that chosen accepts closes the
    // dialog as accepted.
    connect(m_list, &QTreeWidget::itemDoubleClicked, this, [this] {
        if (chosen())
            accept();
    });

    auto* strip = new QHBoxLayout;
    strip->addWidget(other);
    strip->addStretch();
    strip->addWidget(m_restore);
    strip->addWidget(cancel);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_folderLabel);
    layout->addWidget(m_list, 1);
    layout->addLayout(strip);

    showFolder(folder);
}

void BackupListDialog::showFolder(const fs::path& folder)
{
    // The wait cursor covers the catalogue scan and is restored after the buttons are updated.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    m_folderLabel->setText(fromUtf8(folder.string()));
    m_list->clear();
    const QLocale locale;
    for (const BackupListing& backup : BackupCatalogue::list(folder, m_clock)) {
        auto* item = new QTreeWidgetItem(m_list);
        // A backup without a manifest still gets a row: its file name in the date column and
        // blanks for organisation and documents.
        const BackupManifest* m = backup.manifest ? &*backup.manifest : nullptr;
        item->setText(Made, m ? fromUtf8(formatDateTime(m->made)) : fromUtf8(backup.file.filename().string()));
        item->setText(Organisation, m ? fromUtf8(m->orgName + " (" + m->orgCode + ")") : QString());
        item->setText(Documents, m ? QString::number(m->documents) : QString());
        // Kilobytes rounded up: 1 byte gives 1, 1024 gives 1, 1025 gives 2, and an empty file
        // gives 0; the locale adds its digit grouping.
        item->setText(Size, locale.toString(static_cast<qulonglong>((backup.size + 1023) / 1024)));
        item->setText(Check, backup.passes ? QStringLiteral("пройдено") : QStringLiteral("пошкоджена"));
        // The check column's tool tip shows the path for a passing backup, otherwise the problem
        // the catalogue reported.
        item->setToolTip(Check, fromUtf8(backup.passes ? backup.file.string() : backup.problem));
        item->setToolTip(Made, fromUtf8(backup.file.string()));
        item->setData(Made, kPathRole, fromUtf8(backup.file.string()));
        item->setData(Made, kPassesRole, backup.passes);
        for (int column : {Documents, Size})
            item->setTextAlignment(column, Qt::AlignRight | Qt::AlignVCenter);
    }
    // The first row becomes current, so Restore is enabled at once when that backup passes. An
    // empty folder leaves no current row and Restore disabled.
    if (m_list->topLevelItemCount() > 0)
        m_list->setCurrentItem(m_list->topLevelItem(0));
    updateButtons();
    QApplication::restoreOverrideCursor();
}

std::optional<fs::path> BackupListDialog::chosen() const
{
    // Nothing when no row is current or the current row failed its check; otherwise the path is
    // rebuilt from the stored text as UTF-16.
    const QTreeWidgetItem* item = m_list->currentItem();
    if (!item || !item->data(Made, kPassesRole).toBool())
        return std::nullopt;
    return fs::path(item->data(Made, kPathRole).toString().toStdU16String());
}

void BackupListDialog::updateButtons()
{
    // Runs on every change of the current row and after each refill, so the button always matches
    // chosen.
    m_restore->setEnabled(chosen().has_value());
}

std::optional<fs::path> BackupListDialog::choose(QWidget* parent, const fs::path& folder, const Clock& clock)
{
    // The dialog lives on the stack until choose returns, so chosen still reads its list after
    // exec has closed it.
    BackupListDialog dialog(folder, clock, parent);
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    return dialog.chosen();
}

}  // namespace zvit
