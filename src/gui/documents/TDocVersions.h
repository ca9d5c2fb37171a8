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
class TDocVersions final : public QDialog {
    Q_OBJECT
public:
    TDocVersions(Archive archive, Prompter& prompter, QWidget* owner = nullptr);

    // Fills the list with the document's entries and selects the current rows file.
    void list(int docId);
    int docId() const { return m_docId; }
    // A version was made current since the window was created.
    bool madeCurrent() const { return m_madeCurrent; }

    QTreeWidget* listView() const { return m_listView; }
    QPushButton* button3() const { return m_button3; }

    void ListView1Change();
    void Button3Click();

    // The command: lists the document's versions and shows the window modally. True when a
    // version was made current: the caller takes the rows file out of the archive again.
    static bool ShowVersions(Archive archive, Prompter& prompter, int docId, QWidget* owner);

private:
    Archive m_archive;
    Prompter& m_prompter;
    QTreeWidget* m_listView;
    QPushButton* m_button3;
    QPushButton* m_button1;
    int m_docId = 0;
    bool m_madeCurrent = false;
};

}  // namespace zvit
