#pragma once

#include <QDialog>

class QCheckBox;
class QPushButton;
class QRadioButton;

namespace zvit {

// What the user chose in the quit dialog. The close sequence stores SHOW_QUIT as the
// opposite of dontShowAgain whatever the outcome, then goes on only when accepted.
struct QuitChoice {
    bool accepted = false;           // left with OK
    bool closeDocumentOnly = false;  // "Закрити документ": close the document, keep the program
    bool dontShowAgain = false;      // "Більше не показувати це повідомлення"

    bool operator==(const QuitChoice&) const = default;
};

// The quit dialog offered when the main window is closed with a document open.
class QuitDialog final : public QDialog {
    Q_OBJECT
public:
    explicit QuitDialog(QWidget* owner = nullptr);

    // The controls as they stand, with the way the dialog was left (result()).
    QuitChoice choice() const;

    // Shows the dialog modally over the owner and returns the choice.
    static QuitChoice ask(QWidget* owner);

private:
    QRadioButton* m_closeDocument;
    QRadioButton* m_exit;
    QCheckBox* m_dontShowAgain;
    QPushButton* m_ok;
};

}  // namespace zvit
