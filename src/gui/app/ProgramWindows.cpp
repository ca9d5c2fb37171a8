#include "app/ProgramWindows.h"

#include "app/MainWindow.h"

namespace zvit {

ProgramWindows::ProgramWindows(const Clock& clock, QObject* parent) : QObject(parent), m_clock(clock) {}

ProgramWindows::~ProgramWindows() = default;

Status ProgramWindows::open(const fs::path& folder, const QString& description)
{
    ProgramFolder program(folder);
    if (auto s = program.check(); !s)
        return s;
    auto window = std::make_unique<MainWindow>(std::move(program), m_clock);
    window->setFolderDescription(description);
    window->openFolder = [this](const fs::path& chosen) { switchTo(chosen); };
    window->showMaximized();
    if (auto s = window->startUp(); !s)
        return s;
    // Remembered only once the window works on it; a failure to write the list costs nothing else.
    (void)window->recentFolders().remember(folder);
    window->fillRecentFolders();
    if (m_window) {
        // The old window asked for the switch from one of its own commands: it goes once
        // that command has returned.
        MainWindow* old = m_window.release();
        old->hide();
        old->deleteLater();
    }
    m_window = std::move(window);
    return {};
}

void ProgramWindows::switchTo(const fs::path& folder)
{
    MainWindow* before = m_window.get();
    if (auto s = open(folder, QString::fromStdString(folder.string()) + QStringLiteral(" (вибрана в меню «Установа»)"));
        !s && before)
        before->prompter().inform(Message::error(s.error().message));
}

}  // namespace zvit
