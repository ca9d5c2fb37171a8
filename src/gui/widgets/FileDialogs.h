#pragma once

#include <QLocale>
#include <QString>

#include <optional>

class QFileDialog;
class QWidget;

namespace zvit {

// The program's file and folder dialogs: Qt's own on every desktop, so that they speak the
// program's Ukrainian (Qt's translation), with the files' sizes and kinds in Ukrainian and their dates in full, four-digit years.
class FileDialogs {
public:
    // A dialog owned by parent, starting in folder; the caller sets its mode and filters.
    static QFileDialog* make(QWidget* parent, const QString& caption, const QString& folder);
    // An existing folder chosen by the user; nothing when cancelled.
    static std::optional<QString> chooseFolder(QWidget* parent, const QString& caption,
                                               const QString& folder = QString());
    // How the dialogs show a file's date: the locale's short date and time, the year whole.
    static QString dateFormat(const QLocale& locale = QLocale());
    // How the dialogs show a file's size: bytes below a kilobyte, else two decimals of КБ, МБ...
    static QString sizeText(qint64 bytes, const QLocale& locale = QLocale());
};

}  // namespace zvit
