/*
 * Wraps Qt's event delivery so that a std::exception escaping a handler is shown as an error
 * message over the active window, and the event then counts as unhandled.
 */
#include "app/ZvitApplication.h"

#include "app/QtPrompter.h"
#include "common/FileOps.h"

#include <exception>

namespace zvit {

ZvitApplication::ZvitApplication(int& argc, char** argv) : QApplication(argc, argv) {}

bool ZvitApplication::notify(QObject* receiver, QEvent* event)
{
    try {
        return QApplication::notify(receiver, event);
    } catch (const std::exception& e) {
        QtPrompter(activeWindow()).inform(Message::error(systemErrorText(e)));
    }
    return false;
}

}  // namespace zvit
