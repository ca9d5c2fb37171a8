#include "widgets/FileDialogs.h"

#include <QFileDialog>
#include <QFileSystemModel>
#include <QIdentityProxyModel>
#include <QRegularExpression>

namespace zvit {

namespace {

// The dialog's files with the modification date in the program's format.
class FullYearDates final : public QIdentityProxyModel {
public:
    using QIdentityProxyModel::QIdentityProxyModel;

    QVariant data(const QModelIndex& index, int role) const override
    {
        constexpr int dateColumn = 3;
        if (role == Qt::DisplayRole && index.column() == dateColumn) {
            if (const auto* files = qobject_cast<const QFileSystemModel*>(sourceModel()))
                return QLocale().toString(files->lastModified(mapToSource(index)), FileDialogs::dateFormat());
        }
        return QIdentityProxyModel::data(index, role);
    }
};

}  // namespace

QString FileDialogs::dateFormat(const QLocale& locale)
{
    QString format = locale.dateTimeFormat(QLocale::ShortFormat);
    // "yy" alone stands for a two-digit year.
    static const QRegularExpression twoDigitYear(QStringLiteral("(?<!y)yy(?!y)"));
    format.replace(twoDigitYear, QStringLiteral("yyyy"));
    return format;
}

QFileDialog* FileDialogs::make(QWidget* parent, const QString& caption, const QString& folder)
{
    auto* dialog = new QFileDialog(parent, caption, folder);
    dialog->setOption(QFileDialog::DontUseNativeDialog, true);
    dialog->setProxyModel(new FullYearDates(dialog));
    return dialog;
}

std::optional<QString> FileDialogs::chooseFolder(QWidget* parent, const QString& caption, const QString& folder)
{
    QFileDialog* dialog = make(parent, caption, folder);
    dialog->setFileMode(QFileDialog::Directory);
    dialog->setOption(QFileDialog::ShowDirsOnly, true);
    std::optional<QString> chosen;
    if (dialog->exec() == QDialog::Accepted && !dialog->selectedFiles().isEmpty())
        chosen = dialog->selectedFiles().constFirst();
    delete dialog;
    return chosen;
}

}  // namespace zvit
