/*
 * Works out the program's locale and installs Qt's Ukrainian translation. The user's locale is
 * replaced by Ukrainian–Ukraine only when it names no real language or is already Ukrainian, while
 * the translation is always Ukrainian.
 */
#include "app/ProgramLocale.h"

#include <QGuiApplication>
#include <QLibraryInfo>
#include <QTranslator>

namespace zvit {

QLocale ProgramLocale::forUser(const QLocale& user)
{
    const QLocale::Language language = user.language();
    // C and AnyLanguage count as unset, so a POSIX system locale gives uk_UA, while a user locale
    // of en_US comes back unchanged.
    if (language == QLocale::C || language == QLocale::AnyLanguage || language == QLocale::Ukrainian)
        return QLocale(QLocale::Ukrainian, QLocale::Ukraine);
    return user;
}

bool ProgramLocale::install(QCoreApplication& app)
{
    QLocale::setDefault(forUser(QLocale::system()));
    // A display name of its own would be appended to every caption (" — Звіт 1ДФ").
    QGuiApplication::setApplicationDisplayName(QString());
    auto* translation = new QTranslator(&app);
    // The file is looked for as "qtbase" plus "_" plus the Ukrainian locale's name, in Qt's own
    // translations folder.
    const bool loaded = translation->load(QLocale(QLocale::Ukrainian, QLocale::Ukraine), QStringLiteral("qtbase"),
                                          QStringLiteral("_"), QLibraryInfo::path(QLibraryInfo::TranslationsPath));
    if (!loaded) {
        // The translator was never installed, so nothing else holds it.
        delete translation;
        return false;
    }
    QCoreApplication::installTranslator(translation);
    return true;
}

}  // namespace zvit
