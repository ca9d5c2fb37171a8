/*
 * Exports the prepared form to Word. askWordFile runs a save dialog filtered to .rtf files and
 * gives back the chosen path or nothing. exportPages writes the pages through writeRtf with a wait
 * cursor showing, then reports either the error or the completion message with the file's path in
 * native form. The caller turns the dialog's QString into the fs::path that exportPages takes.
 */
#include "print/WordExport.h"

#include "common/Prompter.h"
#include "print/FormPages.h"
#include "print/RtfExport.h"

#include <QApplication>
#include <QDir>
#include <QFileDialog>

namespace zvit::word_export {

std::optional<QString> askWordFile(QWidget* parent)
{
    // Opens in the current folder, as the export always has.
    QFileDialog dialog(parent, QStringLiteral("Експорт в формат MS Word"), QDir::currentPath());
    dialog.setObjectName(QStringLiteral("WordExportDialog"));
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setNameFilter(QStringLiteral("Файли MS Word (*.rtf)"));
    dialog.setDefaultSuffix(QStringLiteral("rtf"));
    // Cancel, or accepting with nothing selected, gives no file.
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return std::nullopt;
    return dialog.selectedFiles().constFirst();
}

bool exportPages(const FormPages& pages, const fs::path& file, Prompter& prompter)
{
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // The cursor is restored right after writing, before any message is shown.
    const Status written = writeRtf(pages, file, prompter);
    QApplication::restoreOverrideCursor();
    if (!written) {
        prompter.inform(Message::error(written.error().message));
        return false;
    }
    // The path is built from the UTF-16 form of the file name, and its separators are converted to
    // the platform's native ones.
    const QString shown = QDir::toNativeSeparators(QString::fromStdU16String(file.u16string()));
    prompter.inform(Message::information("Експорт завершено. Дані знаходяться в файлі " + shown.toStdString()));
    return true;
}

}  // namespace zvit::word_export
