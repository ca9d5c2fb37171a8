/*
 * Maps a command's function name to a picture name through a fixed table, then builds the icon
 * from the resource PNG files of that name at 16, 24 and 32 pixels. forCommand searches the table
 * and passes the name it finds to named, and program calls named directly. An unknown command, or
 * a picture with no file at any of the three sizes, gives a null icon.
 */
#include "widgets/CommandIcons.h"

#include <QFile>

namespace zvit {

namespace {

// One table row: the command as the code calls it, and the base file name of its picture under
// each size's icon folder.
struct CommandPicture {
    const char* command;
    const char* picture;
};

// One picture a command, each saying what its command does.
const CommandPicture kPictures[] = {
    // The main window.
    {"createDocument", "document-new"},
    {"showRegistry", "document-open"},
    {"saveChanges", "document-save"},
    {"previewDocument", "document-print-preview"},
    {"printDocument", "document-print"},
    {"editFormTemplate", "x-office-document-template"},
    {"showReferenceBook", "x-office-address-book"},
    {"exportToWord", "x-office-document"},
    {"exportToExcel", "x-office-spreadsheet-template"},
    {"savePackage", "package-x-generic"},
    {"exportTaxFile", "mail-forward"},
    {"importTaxFile", "mail-reply-sender"},
    {"importVersion1File", "system-software-update"},
    {"recalculateHeader", "view-refresh"},
    {"toggleAutoRecalculation", "x-office-spreadsheet"},
    {"checkDocument", "emblem-important"},
    {"enterData", "edit-paste"},
    {"addRow", "list-add"},
    {"selectAllRows", "edit-select-all"},
    {"selectRowsByCondition", "folder-saved-search"},
    {"clearSelection", "edit-clear"},
    {"searchRows", "edit-find"},
    {"deleteRows", "edit-delete"},
    {"showVersions", "image-loading"},
    {"showPersonsRegistry", "system-users"},
    {"showOrganisationCard", "go-home"},
    {"runCalculator", "accessories-calculator"},
    {"showSettings", "preferences-system"},
    {"showFormHelp", "help-browser"},
    {"showHelp", "help-browser"},
    {"showAbout", "dialog-information"},
    {"exitProgram", "system-log-out"},
    {"closeDocument", "emblem-unreadable"},
    // The list window.
    {"addRecord", "list-add"},
    {"deleteRecord", "list-remove"},
    {"editRecord", "accessories-text-editor"},
    {"importPersons", "system-software-update"},
    {"exportPersons", "document-save-as"},
    {"importPersonsFromOtherSystems", "network-workgroup"},
    {"openDocument", "document-open"},
    {"deleteDocument", "edit-delete"},
    {"copyDocument", "edit-copy"},
    {"showProperties", "document-properties"},
};

}  // namespace

QIcon CommandIcons::forCommand(std::string_view command)
{
    // Linear search where the first match wins. Several commands may share one picture, as addRow
    // and addRecord both do with list-add.
    for (const CommandPicture& p : kPictures) {
        // Comparing a string_view with a C string compares the characters, not the pointers.
        if (command == p.command)
            return named(QString::fromLatin1(p.picture));
    }
    return {};
}

QIcon CommandIcons::named(const QString& name)
{
    QIcon icon;
    // Each size whose file exists is added and a missing size is skipped, so the icon holds from
    // none to three pixmaps.
    for (int size : {16, 24, 32}) {
        // For example, size 24 and name "document-new" give ":/icons/24/document-new.png".
        const QString file = QStringLiteral(":/icons/%1/%2.png").arg(size).arg(name);
        if (QFile::exists(file))
            icon.addFile(file, QSize(size, size));
    }
    // Null when none of the three files exists.
    return icon;
}

QIcon CommandIcons::program()
{
    return named(QStringLiteral("x-office-spreadsheet"));
}

}  // namespace zvit
