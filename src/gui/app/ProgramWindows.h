#pragma once

#include "common/Clock.h"
#include "common/Result.h"
#include "store/ProgramFolder.h"

#include <QObject>

#include <memory>

namespace zvit {

class MainWindow;

// The program's main window over one program folder at a time. A start opens the folder
// chosen at start; "Інша установа..." and the recent folders replace the window by one on
// the chosen folder, started as a new start is. Each folder a window started on becomes
// the first of the user's recent folders.
class ProgramWindows : public QObject {
    Q_OBJECT
public:
    explicit ProgramWindows(const Clock& clock, QObject* parent = nullptr);
    ~ProgramWindows() override;

    // A window on the folder, shown and started up. An error of its start-up comes back
    // with no window made (the caller shows it); the window before, if any, stays.
    Status open(const fs::path& folder, const QString& description);

    MainWindow* window() const { return m_window.get(); }

private:
    void switchTo(const fs::path& folder);

    const Clock& m_clock;
    std::unique_ptr<MainWindow> m_window;
};

}  // namespace zvit
