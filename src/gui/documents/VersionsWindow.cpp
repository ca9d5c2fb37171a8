/*
 * Shows the versions of one document kept in the archive as a single-selection list, and lets the
 * user make one of them the current rows file. The constructor builds the list and the two
 * buttons. `list` fills the rows from `DocumentVersions` and selects the entry it reports.
 * `updateMakeCurrent` enables the button only while a row is selected. `makeSelectedCurrent` asks
 * `DocumentVersions` to make the chosen file current, records the success and lists again, so the
 * window shows the archive's state after each change. `showVersions` runs the whole sequence
 * modally and returns whether any version was made current.
 */
#include "documents/VersionsWindow.h"

#include "common/Prompter.h"
#include "documents/DocumentVersions.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace zvit {

VersionsWindow::VersionsWindow(Archive archive, Prompter& prompter, QWidget* owner)
    : QDialog(owner), m_archive(std::move(archive)), m_prompter(prompter)
{
    setObjectName(QStringLiteral("DocVersions"));
    setWindowTitle(QStringLiteral("Версії поточного документа"));
    setSizeGripEnabled(true);
    resize(600, 260);

    m_versions = new QTreeWidget(this);
    m_versions->setObjectName(QStringLiteral("ListView1"));
    m_versions->setRootIsDecorated(false);
    m_versions->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_versions->setSelectionMode(QAbstractItemView::SingleSelection);
    m_versions->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_versions->setHeaderLabels({QStringLiteral("Версія"), QStringLiteral("Ім'я файлу"), QStringLiteral("Дата"),
                                 QStringLiteral("Розмір"), QStringLiteral("Розмір в архіві"), QStringLiteral("Компр."),
                                 QStringLiteral("KC")});
    // One width per header label; -1 leaves the compression column at the header's default width,
    // since only positive widths are applied.
    const int widths[] = {60, 90, 120, 65, 86, -1, 80};
    for (int column = 0; column < 7; ++column) {
        if (widths[column] > 0)
            m_versions->setColumnWidth(column, widths[column]);
    }
    // The last column keeps its set width instead of taking up the rest of the view.
    m_versions->header()->setStretchLastSection(false);
    connect(m_versions, &QTreeWidget::itemSelectionChanged, this, &VersionsWindow::updateMakeCurrent);

    m_makeCurrentButton = new QPushButton(QStringLiteral("Зробити поточною"), this);
    m_makeCurrentButton->setObjectName(QStringLiteral("Button3"));
    m_makeCurrentButton->setAutoDefault(false);
    // Starts disabled because nothing is selected yet.
    m_makeCurrentButton->setEnabled(false);
    m_closeButton = new QPushButton(QStringLiteral("Закрити"), this);
    m_closeButton->setObjectName(QStringLiteral("Button1"));
    m_closeButton->setDefault(true);
    connect(m_makeCurrentButton, &QPushButton::clicked, this, &VersionsWindow::makeSelectedCurrent);
    connect(m_closeButton, &QPushButton::clicked, this, &QDialog::accept);

    auto* strip = new QHBoxLayout;
    strip->addWidget(m_makeCurrentButton);
    strip->addStretch();
    strip->addWidget(m_closeButton);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_versions, 1);
    layout->addLayout(strip);
}

void VersionsWindow::list(int docId)
{
    // The list is cleared and the id kept before the archive is asked. A failed listing then
    // leaves an empty list, and a later `makeSelectedCurrent` still uses this document.
    m_versions->clear();
    m_docId = docId;
    const auto listing = DocumentVersions(docId).list(m_archive);
    if (!listing) {
        m_prompter.inform(Message::error(listing.error().message));
        // The list is empty here, so this disables the button.
        updateMakeCurrent();
        return;
    }
    for (const DocumentVersions::Row& row : listing->rows) {
        auto* item = new QTreeWidgetItem(m_versions);
        item->setText(0, QString::fromStdString(row.caption));
        item->setText(1, QString::fromStdString(row.name));
        item->setText(2, QString::fromStdString(formatDateTime(row.modified)));
        item->setText(3, QString::number(row.size) + QStringLiteral(" б."));
        item->setText(4, QString::number(row.compressedSize) + QStringLiteral(" б."));
        item->setText(5, QString::number(row.compressionPercent) + QStringLiteral("%"));
        item->setText(6, QString::number(row.crc32));
    }
    // `selected` indexes `rows`, which matches the order of the top-level items because each row
    // was appended in turn. For example, 2 makes the third item current.
    if (listing->selected)
        m_versions->setCurrentItem(m_versions->topLevelItem(static_cast<int>(*listing->selected)));
    updateMakeCurrent();
}

void VersionsWindow::updateMakeCurrent()
{
    m_makeCurrentButton->setEnabled(!m_versions->selectedItems().isEmpty());
}

void VersionsWindow::makeSelectedCurrent()
{
    const QList<QTreeWidgetItem*> selected = m_versions->selectedItems();
    if (selected.isEmpty())
        return;
    // The current rows file itself is listed under `kCurrentCaption`; choosing it makes no archive
    // call and changes nothing.
    if (selected.front()->text(0).toStdString() == DocumentVersions::kCurrentCaption)
        return;
    // The version is identified to the archive by the file name in column 1.
    const Status made = DocumentVersions(m_docId).makeCurrent(m_archive, selected.front()->text(1).toStdString());
    if (!made) {
        m_prompter.inform(Message::error(made.error().message));
        return;
    }
    m_madeCurrent = true;
    // Listing again shows the new current entry and selects it as `DocumentVersions` reports.
    list(m_docId);
}

bool VersionsWindow::showVersions(Archive archive, Prompter& prompter, int docId, QWidget* owner)
{
    VersionsWindow window(std::move(archive), prompter, owner);
    window.list(docId);
    window.exec();
    // Stays true once any version was made current, even if a later attempt failed.
    return window.madeCurrent();
}

}  // namespace zvit
