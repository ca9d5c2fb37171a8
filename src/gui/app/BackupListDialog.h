#pragma once

#include "common/Clock.h"
#include "common/FileOps.h"

#include <QDialog>

#include <optional>

class QLabel;
class QPushButton;
class QTreeWidget;

namespace zvit {

// "Відновити з резервної копії": the backups of a folder (BACKUP_DIR, or one the user
// picks) with the time each was made, the organisation, the number of documents, the
// size and whether its check passes. Only a backup that passes can be chosen.
class BackupListDialog final : public QDialog {
    Q_OBJECT
public:
    BackupListDialog(const fs::path& folder, const Clock& clock, QWidget* parent = nullptr);

    // Lists the backups of another folder.
    void showFolder(const fs::path& folder);
    // The backup chosen, when one that passes its check is current.
    std::optional<fs::path> chosen() const;

    // Shows the dialog modally; nothing when cancelled.
    static std::optional<fs::path> choose(QWidget* parent, const fs::path& folder, const Clock& clock);

private:
    void updateButtons();

    const Clock& m_clock;
    QLabel* m_folderLabel = nullptr;
    QTreeWidget* m_list = nullptr;
    QPushButton* m_restore = nullptr;
};

}  // namespace zvit
