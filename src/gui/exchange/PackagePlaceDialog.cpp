/*
 * Lets the user choose where a reporting package is saved: a combo box lists the places passed in,
 * and the list below shows packageFolderFiles of the selected place, refilled whenever the
 * selection changes. Confirming calls preparePackageFolder and closes only when that succeeds,
 * keeping the folder for chosenFolder; a failure is reported through the prompter and the dialog
 * stays open. choose runs the dialog over machinePlaces and returns the folder, or nothing when
 * the dialog is cancelled.
 */
#include "exchange/PackagePlaceDialog.h"

#include "common/Prompter.h"
#include "widgets/WindowFit.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QSpacerItem>
#include <QStorageInfo>
#include <QVBoxLayout>

namespace zvit {

namespace {

// Conversion goes through UTF-16 in both directions, so path names outside Latin letters carry
// over between QString and fs::path.
fs::path toPath(const QString& text)
{
    return fs::path(text.toStdU16String());
}

QString toText(const fs::path& path)
{
    return QString::fromStdU16String(path.u16string());
}

QString placeTitle(const PackagePlace& place)
{
    const QString root = toText(place.root);
    // A place named "Data" at root /mnt/d shows as "Data  (/mnt/d)"; an empty name shows the root
    // alone.
    return place.name.empty() ? root : QString::fromStdString(place.name) + QStringLiteral("  (") + root + ')';
}

}  // namespace

PackagePlaceDialog::PackagePlaceDialog(std::vector<PackagePlace> places, Prompter& prompter, QWidget* owner)
    : QDialog(owner), m_places(std::move(places)), m_prompter(prompter)
{
    setObjectName(QStringLiteral("SavePCKFrm"));
    setWindowTitle(QStringLiteral("Вибір пристрою для збереження"));
    // A fixed dialog without the system menu's extras.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);

    m_placeList = new QComboBox(this);
    m_placeList->setObjectName(QStringLiteral("DriveComboBox1"));
    m_placeList->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    for (const PackagePlace& place : m_places)
        m_placeList->addItem(placeTitle(place));

    auto* label = new QLabel(QStringLiteral("Пакети:"), this);
    label->setObjectName(QStringLiteral("Label1"));
    m_packages = new QListWidget(this);
    m_packages->setObjectName(QStringLiteral("FileListBox1"));
    m_packages->setEnabled(false);  // only shows; grey like any disabled list
    const int lines = 8;
    // Tall enough for eight lines of the list's font.
    m_packages->setMinimumHeight(m_packages->fontMetrics().lineSpacing() * lines);

    m_receipt = new QCheckBox(QStringLiteral("Створити ярлик-розписку до пакету"), this);
    m_receipt->setObjectName(QStringLiteral("ChkYrl"));
    m_receipt->setEnabled(false);

    auto* ok = new QPushButton(QStringLiteral("ОК"), this);
    ok->setObjectName(QStringLiteral("RzButton1"));
    ok->setDefault(true);
    auto* cancel = new QPushButton(QStringLiteral("Вiдмiна"), this);
    cancel->setObjectName(QStringLiteral("RzButton2"));
    connect(ok, &QPushButton::clicked, this, &PackagePlaceDialog::accept);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    // Each change of place refills the package list.
    connect(m_placeList, &QComboBox::currentIndexChanged, this, &PackagePlaceDialog::showPackages);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_placeList);
    layout->addWidget(label);
    layout->addWidget(m_packages);
    layout->addWidget(m_receipt);
    layout->addLayout(buttons);
    // As wide as the caption, which the title bar then shows whole.
    layout->addItem(new QSpacerItem(WindowFit::captionWidth(windowTitle()), 0, QSizePolicy::Fixed));
    // The dialog takes its layout's size and cannot be resized.
    layout->setSizeConstraint(QLayout::SetFixedSize);

    // Called once by hand: the first item was added before the signal was connected, so the first
    // place's packages would otherwise not be listed.
    showPackages();
}

std::vector<PackagePlace> PackagePlaceDialog::machinePlaces()
{
    // The home folder always comes first, ahead of any volume.
    std::vector<PackagePlace> places{PackagePlace{"Домашня папка", toPath(QDir::homePath())}};
    for (const QStorageInfo& volume : QStorageInfo::mountedVolumes()) {
        // Volumes that are invalid, not ready or read-only are skipped.
        if (!volume.isValid() || !volume.isReady() || volume.isReadOnly())
            continue;
        places.push_back(PackagePlace{volume.name().toStdString(), toPath(volume.rootPath())});
    }
    return places;
}

std::optional<fs::path> PackagePlaceDialog::choose(QWidget* owner, Prompter& prompter)
{
    PackagePlaceDialog dialog(machinePlaces(), prompter, owner);
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    return dialog.chosenFolder();
}

const PackagePlace* PackagePlaceDialog::currentPlace() const
{
    const int index = m_placeList->currentIndex();
    // The combo box gives -1 when it is empty; that index, like any past the list, gives no place.
    if (index < 0 || index >= static_cast<int>(m_places.size()))
        return nullptr;
    return &m_places[static_cast<std::size_t>(index)];
}

void PackagePlaceDialog::showPackages()
{
    m_packages->clear();
    if (const PackagePlace* place = currentPlace()) {
        for (const std::string& name : packageFolderFiles(*place))
            m_packages->addItem(QString::fromStdString(name));
    }
}

void PackagePlaceDialog::accept()
{
    const PackagePlace* place = currentPlace();
    // With no place selected, OK does nothing and the dialog stays open.
    if (place == nullptr)
        return;
    auto folder = preparePackageFolder(*place);
    if (!folder) {
        m_prompter.inform(Message::error(folder.error().message));
        return;
    }
    // The folder is stored before closing, so chosenFolder holds it once exec returns Accepted.
    m_folder = *folder;
    QDialog::accept();
}

}  // namespace zvit
