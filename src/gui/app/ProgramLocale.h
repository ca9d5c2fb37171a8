#pragma once

#include <QLocale>

class QCoreApplication;

namespace zvit {

// The program's language and number formats. Qt's own texts (the standard buttons "Так",
// "Ні", "Скасувати", the file and folder dialogs) come from Qt's Ukrainian translation; the
// locale is Ukrainian when the user's is Ukrainian or not set (C, POSIX), so amounts and
// dates read as in Ukraine, while another locale of the user keeps its own number formats.
// Captions are the program's own alone: Qt appends no application name to them.
class ProgramLocale {
public:
    // Installs the translation into the application (which then owns it), sets the default
    // locale and the empty display name. False when Qt's Ukrainian translation is missing;
    // the standard texts then stay in English.
    static bool install(QCoreApplication& app);

    // The program's locale for the user's.
    static QLocale forUser(const QLocale& user);
};

}  // namespace zvit
