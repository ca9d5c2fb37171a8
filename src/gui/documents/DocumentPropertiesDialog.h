#pragma once

#include "documents/DocumentProperties.h"

#include <QDialog>

class QLabel;
class QLineEdit;

namespace zvit {

// The properties of a document: its registry record and its rows file in the archive,
// in read-only boxes. "ОК" and "Відміна" only close it.
class DocumentPropertiesDialog final : public QDialog {
    Q_OBJECT
public:
    explicit DocumentPropertiesDialog(const DocumentProperties& properties, QWidget* owner = nullptr);

    // A box by its object name ("CardYear", "FileName", ...), or null.
    QLineEdit* box(const QString& objectName) const;
    QLabel* identification() const { return m_identification; }

    static void showProperties(const DocumentProperties& properties, QWidget* owner);

private:
    QLabel* m_identification;
};

}  // namespace zvit
