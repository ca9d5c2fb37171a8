/*
 * A modal window that lists one document's entries from an archive and lets the user make a
 * selected entry current. list asks DocumentVersions for the rows, fills one tree row per entry
 * and selects the entry the listing marks. ListView1Change keeps the make-current button enabled
 * only while a row is selected. Button3Click makes the chosen entry current by its file name, sets
 * the madeCurrent flag and lists again. ShowVersions runs list and exec and returns that flag. The
 * prompter is held by reference and must outlive the window.
 */
#include "documents/TDocVersions.h"

#include "common/Prompter.h"
#include "documents/DocumentVersions.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace zvit {

TDocVersions::TDocVersions(Archive archive, Prompter& prompter, QWidget* owner)
    : QDialog(owner), m_archive(std::move(archive)), m_prompter(prompter)
{
    setObjectName(QStringLiteral("DocVersions"));
    setWindowTitle(QStringLiteral("Версії поточного документа"));
    setSizeGripEnabled(true);
    resize(600, 260);

    m_listView = new QTreeWidget(this);
    m_listView->setObjectName(QStringLiteral("ListView1"));
    m_listView->setRootIsDecorated(false);
    m_listView->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_listView->setSelectionMode(QAbstractItemView::SingleSelection);
    m_listView->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_listView->setHeaderLabels({QStringLiteral("Версія"), QStringLiteral("Ім'я файлу"), QStringLiteral("Дата"),
                                 QStringLiteral("Розмір"), QStringLiteral("Розмір в архіві"), QStringLiteral("Компр."),
                                 QStringLiteral("KC")});
    // A negative width leaves that column at the view's default width. The array has one entry for
    // each of the seven header labels.
    const int widths[] = {60, 90, 120, 65, 86, -1, 80};
    for (int column = 0; column < 7; ++column) {
        if (widths[column] > 0)
            m_listView->setColumnWidth(column, widths[column]);
    }
    // The last column is not stretched, so it keeps its set width when the window grows.
    m_listView->header()->setStretchLastSection(false);
    connect(m_listView, &QTreeWidget::itemSelectionChanged, this, &TDocVersions::ListView1Change);

    m_button3 = new QPushButton(QStringLiteral("Зробити поточною"), this);
    m_button3->setObjectName(QStringLiteral("Button3"));
    m_button3->setAutoDefault(false);
    m_button3->setEnabled(false);
    m_button1 = new QPushButton(QStringLiteral("Закрити"), this);
    m_button1->setObjectName(QStringLiteral("Button1"));
    m_button1->setDefault(true);
    connect(m_button3, &QPushButton::clicked, this, &TDocVersions::Button3Click);
    connect(m_button1, &QPushButton::clicked, this, &QDialog::accept);

    auto* strip = new QHBoxLayout;
    strip->addWidget(m_button3);
    strip->addStretch();
    strip->addWidget(m_button1);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_listView, 1);
    layout->addLayout(strip);
}

void TDocVersions::list(int docId)
{
    // The list is cleared and the id stored before reading, so a failed listing leaves an empty
    // list with the button disabled.
    m_listView->clear();
    m_docId = docId;
    const auto listing = DocumentVersions(docId).list(m_archive);
    if (!listing) {
        m_prompter.inform(Message::error(listing.error().message));
        ListView1Change();
        return;
    }
    for (const DocumentVersions::Row& row : listing->rows) {
        auto* item = new QTreeWidgetItem(m_listView);
        item->setText(0, QString::fromStdString(row.caption));
        item->setText(1, QString::fromStdString(row.name));
        item->setText(2, QString::fromStdString(formatDateTime(row.modified)));
        item->setText(3, QString::number(row.size) + QStringLiteral(" б."));
        item->setText(4, QString::number(row.compressedSize) + QStringLiteral(" б."));
        item->setText(5, QString::number(row.compressionPercent) + QStringLiteral("%"));
        item->setText(6, QString::number(row.crc32));
    }
    // Setting the current item also fires itemSelectionChanged. The explicit call below still
    // covers a listing with nothing to select.
    if (listing->selected)
        m_listView->setCurrentItem(m_listView->topLevelItem(static_cast<int>(*listing->selected)));
    ListView1Change();
}

void TDocVersions::ListView1Change()
{
    m_button3->setEnabled(!m_listView->selectedItems().isEmpty());
}

void TDocVersions::Button3Click()
{
    const QList<QTreeWidgetItem*> selected = m_listView->selectedItems();
    if (selected.isEmpty())
        return;
    // The entry that is already current is left alone, without any call to the archive.
    if (selected.front()->text(0).toStdString() == DocumentVersions::kCurrentCaption)
        return;
    // The entry is named by its file name, which sits in column 1.
    const Status made = DocumentVersions(m_docId).makeCurrent(m_archive, selected.front()->text(1).toStdString());
    if (!made) {
        m_prompter.inform(Message::error(made.error().message));
        return;
    }
    m_madeCurrent = true;
    // Listing again shows the archive's new state and reselects whichever entry the new listing
    // marks.
    list(m_docId);
}

bool TDocVersions::ShowVersions(Archive archive, Prompter& prompter, int docId, QWidget* owner)
{
    TDocVersions window(std::move(archive), prompter, owner);
    window.list(docId);
    window.exec();
    return window.madeCurrent();
}

}  // namespace zvit
