#pragma once

#include "store/Archive.h"

#include <QDialog>

class QPushButton;
class QTreeWidget;

namespace zvit {

class Prompter;

// "Версії поточного документа": the document's current rows file and its kept versions
// in the archive, and making a version current. Failures of the archive are shown
// through the prompter.
class VersionsWindow final : public QDialog {
    Q_OBJECT
public:
    VersionsWindow(Archive archive, Prompter& prompter, QWidget* owner = nullptr);

    // Fills the list with the document's entries and selects the current rows file.
    void list(int docId);
    int docId() const { return m_docId; }
    // A version was made current since the window was created.
    bool madeCurrent() const { return m_madeCurrent; }

    QTreeWidget* versionList() const { return m_versions; }
    QPushButton* makeCurrentButton() const { return m_makeCurrentButton; }

    void updateMakeCurrent();
    void makeSelectedCurrent();

    // The command: lists the document's versions and shows the window modally. True when a
    // version was made current: the caller takes the rows file out of the archive again.
    static bool showVersions(Archive archive, Prompter& prompter, int docId, QWidget* owner);

private:
    Archive m_archive;
    Prompter& m_prompter;
    QTreeWidget* m_versions;
    QPushButton* m_makeCurrentButton;
    QPushButton* m_closeButton;
    int m_docId = 0;
    bool m_madeCurrent = false;
};

}  // namespace zvit
