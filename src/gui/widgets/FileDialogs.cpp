/*
 * Builds Qt's non-native file dialog with two additions. A proxy model rewrites the size, type and
 * date columns into Ukrainian text and the program's date format. An event filter widens those
 * columns to their widest values when the dialog shows, and widens the dialog to fit them. make
 * installs both, and chooseFolder calls make, runs the dialog modally and deletes it. sizeText and
 * dateFormat serve both the proxy, for the shown values, and the filter, for the measured widest
 * ones, so the widths match what is drawn.
 */
#include "widgets/FileDialogs.h"

#include "widgets/ColumnWidths.h"

#include <QEvent>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QHeaderView>
#include <QIdentityProxyModel>
#include <QRegularExpression>
#include <QScreen>
#include <QTreeView>

#include <algorithm>

namespace zvit {

namespace {

// QFileSystemModel's column numbers: 0 is the name, then size, type and date modified.
constexpr int kSizeColumn = 1;
constexpr int kTypeColumn = 2;
constexpr int kDateColumn = 3;

// A file's kind in the dialog's list, in Ukrainian: Qt's own names it in English.
QString kindOf(const QFileInfo& file)
{
    // Checked before the suffix, so a folder whose name has a dot still reads as "Тека".
    if (file.isDir())
        return QStringLiteral("Тека");
    const QString suffix = file.suffix();
    // For example, "report.pdf" gives "Файл PDF" and "README" gives "Файл".
    return suffix.isEmpty() ? QStringLiteral("Файл") : QStringLiteral("Файл %1").arg(suffix.toUpper());
}

// The dialog's files with their size and kind in Ukrainian and the modification date in
// the program's format.
class FullYearDates final : public QIdentityProxyModel {
public:
    using QIdentityProxyModel::QIdentityProxyModel;

    QVariant data(const QModelIndex& index, int role) const override
    {
        // Only the display text of columns 1 to 3 is replaced. The name column and every other
        // role pass through unchanged.
        if (role == Qt::DisplayRole && index.column() >= kSizeColumn && index.column() <= kDateColumn) {
            // With any other source model, the base data is returned as it is.
            if (const auto* files = qobject_cast<const QFileSystemModel*>(sourceModel())) {
                const QModelIndex source = mapToSource(index);
                if (index.column() == kTypeColumn)
                    return kindOf(files->fileInfo(source));
                if (index.column() == kSizeColumn)
                    return files->isDir(source) ? QString() : FileDialogs::sizeText(files->size(source));
                // The only column left here is the date.
                return QLocale().toString(files->lastModified(source), FileDialogs::dateFormat());
            }
        }
        return QIdentityProxyModel::data(index, role);
    }
};

// Once the dialog shows (after it has put back the column widths it remembers), every
// column of its list is made wide enough for its widest value, and the dialog wide enough
// for the columns, within the screen.
class WholeColumns final : public QObject {
public:
    using QObject::QObject;

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // Runs on every Show event, so the dialog is refitted each time it appears.
        if (event->type() == QEvent::Show) {
            if (auto* dialog = qobject_cast<QFileDialog*>(watched))
                fit(dialog);
        }
        // The event is passed on and never consumed.
        return QObject::eventFilter(watched, event);
    }

private:
    static void fit(QFileDialog* dialog)
    {
        // Looks up a child QTreeView named "treeView". Without one, the dialog is left as it is.
        auto* list = dialog->findChild<QTreeView*>(QStringLiteral("treeView"));
        if (list == nullptr)
            return;
        const QLocale locale;
        const ColumnWidths fit(list);
        QStringList sizes;
        // Each sample lies just under the next unit step. For example, 1023.9 × 1024 bytes divides
        // once to 1023.9 and shows in КБ with four whole digits and two decimals, the longest text
        // any unit reaches.
        for (double bytes : {1023.0, 1023.9 * 1024, 1023.9 * 1024 * 1024, 1023.9 * 1024 * 1024 * 1024})
            sizes << FileDialogs::sizeText(static_cast<qint64>(bytes), locale);
        // Index 0 is left empty so that titles line up with column numbers. The name column is not
        // measured.
        const QString title[] = {QString(), dialog->proxyModel()->headerData(kSizeColumn, Qt::Horizontal).toString(),
                                 dialog->proxyModel()->headerData(kTypeColumn, Qt::Horizontal).toString(),
                                 dialog->proxyModel()->headerData(kDateColumn, Qt::Horizontal).toString()};
        QHeaderView* header = list->header();
        // The name column stretches into all the width left over, while the other three keep their
        // fitted widths.
        header->setStretchLastSection(false);
        header->setSectionResizeMode(0, QHeaderView::Stretch);
        const int widths[] = {
            0,
            fit.width(title[1], sizes),
            fit.width(title[2], {QStringLiteral("Тека"), QStringLiteral("Файл TMPL")}),
            fit.width(title[3], {locale.toString(QDateTime(QDate(2028, 12, 28), QTime(23, 58, 58)),
                                                 FileDialogs::dateFormat(locale))}),
        };
        int others = 0;
        for (int column = kSizeColumn; column <= kDateColumn; ++column) {
            header->setSectionResizeMode(column, QHeaderView::Interactive);
            header->resizeSection(column, widths[column]);
            others += widths[column];
        }
        // Room for names of some thirty letters beside the other columns.
        const int wanted = others + fit.cellWidth(fit.letters(30)) + (dialog->width() - list->viewport()->width());
        // Never narrower than the dialog already is.
        int width = std::max(dialog->width(), wanted);
        // Capped at the screen's free width. With no screen there is no cap.
        if (const QScreen* screen = dialog->screen())
            width = std::min(width, screen->availableGeometry().width());
        // Resized only when it grows, and after the cap it may still fall short of wanted.
        if (width > dialog->width())
            dialog->resize(width, dialog->height());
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

QString FileDialogs::sizeText(qint64 bytes, const QLocale& locale)
{
    // Below 1024, whole bytes are shown, for example "512 байт". Negative values also end up here.
    if (bytes < 1024)
        return QStringLiteral("%1 байт").arg(locale.toString(bytes));
    static const char* const units[] = {"КБ", "МБ", "ГБ", "ТБ"};
    double size = static_cast<double>(bytes) / 1024;
    std::size_t unit = 0;
    // Divides by 1024 until the value is below 1024 or the unit is ТБ. For example, 5 × 1024³
    // bytes gives 5242880 КБ, then 5120 МБ, then 5 ГБ, shown with two decimals. Sizes of 1024 ТБ
    // and more stay in ТБ with more whole digits.
    while (size >= 1024 && unit + 1 < std::size(units)) {
        size /= 1024;
        ++unit;
    }
    // The unit names are Cyrillic, so their bytes are read as UTF-8.
    return QStringLiteral("%1 %2").arg(locale.toString(size, 'f', 2), QString::fromUtf8(units[unit]));
}

QFileDialog* FileDialogs::make(QWidget* parent, const QString& caption, const QString& folder)
{
    auto* dialog = new QFileDialog(parent, caption, folder);
    // Non-native, so that the proxy model and the list view the filter resizes are Qt's own
    // widgets.
    dialog->setOption(QFileDialog::DontUseNativeDialog, true);
    // The proxy and the filter have the dialog as parent and are deleted with it.
    dialog->setProxyModel(new FullYearDates(dialog));
    dialog->installEventFilter(new WholeColumns(dialog));
    return dialog;
}

std::optional<QString> FileDialogs::chooseFolder(QWidget* parent, const QString& caption, const QString& folder)
{
    QFileDialog* dialog = make(parent, caption, folder);
    dialog->setFileMode(QFileDialog::Directory);
    dialog->setOption(QFileDialog::ShowDirsOnly, true);
    std::optional<QString> chosen;
    // chosen stays empty on cancel or when nothing is selected.
    if (dialog->exec() == QDialog::Accepted && !dialog->selectedFiles().isEmpty())
        chosen = dialog->selectedFiles().constFirst();
    // Deleted here rather than left to the parent, so repeated calls do not pile up hidden
    // dialogs.
    delete dialog;
    return chosen;
}

}  // namespace zvit
