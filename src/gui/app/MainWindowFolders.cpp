// The main window's other organisations: another program folder chosen or laid out, the
// recent folders of "Установа", and the switch to a folder after the document's close sequence.
#include "app/MainWindow.h"

#include "org/FolderOrganisation.h"
#include "widgets/FileDialogs.h"

#include <QAction>
#include <QMenu>

#include <utility>

namespace zvit {

namespace {

bool sameFolder(const fs::path& a, const fs::path& b)
{
    std::error_code ec;
    if (fs::equivalent(a, b, ec))
        return true;
    return fs::absolute(a).lexically_normal() == fs::absolute(b).lexically_normal();
}

}  // namespace

void MainWindow::fillRecentFolders()
{
    QMenu* menu = m_commands->menu(QStringLiteral("NOrg"));
    for (QAction* a : std::as_const(m_recentActions)) {
        menu->removeAction(a);
        delete a;
    }
    m_recentActions.clear();
    int number = 0;
    for (const fs::path& folder : m_recent.list()) {
        if (!ProgramFolder::isProgramFolder(folder))
            continue;  // moved or removed since; the list keeps it in case it comes back
        auto org = FolderOrganisation::read(folder);
        if (!org)
            continue;
        if (m_recentActions.isEmpty()) {
            QAction* separator = menu->addSeparator();
            separator->setObjectName("RecentFoldersSeparator");
            m_recentActions.append(separator);
        }
        ++number;
        auto* action = new QAction(QStringLiteral("&%1 %2").arg(number).arg(QString::fromStdString(org->label())), menu);
        action->setObjectName(QStringLiteral("RecentFolder%1").arg(number));
        action->setToolTip(QString::fromStdString(folder.string()));
        action->setStatusTip(QString::fromStdString(folder.string()));
        action->setCheckable(true);
        action->setChecked(sameFolder(folder, m_folder.root()));
        connect(action, &QAction::triggered, this, [this, folder, action] {
            action->setChecked(sameFolder(folder, m_folder.root()));
            switchToFolder(folder);
        });
        menu->addAction(action);
        m_recentActions.append(action);
    }
}

void MainWindow::openOtherFolder()
{
    emit commandRun(QStringLiteral("openOtherFolder"));
    const std::optional<QString> chosen =
        chooseOtherFolder ? chooseOtherFolder()
                          : FileDialogs::chooseFolder(this, QStringLiteral("Папка програми іншої установи"),
                                                      QString::fromStdString(m_folder.root().parent_path().string()));
    if (!chosen || chosen->isEmpty())
        return;
    switchToFolder(fs::path(chosen->toStdString()));
}

void MainWindow::switchToFolder(const fs::path& chosen)
{
    const fs::path folder = fs::absolute(chosen).lexically_normal();
    if (sameFolder(folder, m_folder.root()))
        return;
    // A foreign folder is refused before the document is touched.
    if (auto s = ProgramFolder::checkAdoptable(folder); !s) {
        m_prompter->inform(Message::error(s.error().message));
        return;
    }
    // The open document's close sequence; its save question may keep the window here.
    if (m_session.isOpen() && saveDocument(true, true))
        return;
    if (auto s = ProgramFolder::adopt(ProgramFolder::shippedDataBeside(ProgramFolder::executableFolder()), folder);
        !s) {
        m_prompter->inform(Message::error(s.error().message));
        return;
    }
    if (openFolder)
        openFolder(folder);
}

}  // namespace zvit
