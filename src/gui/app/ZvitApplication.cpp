#include "app/ZvitApplication.h"

#include "app/QtPrompter.h"

#include <exception>

namespace zvit {

ZvitApplication::ZvitApplication(int& argc, char** argv) : QApplication(argc, argv) {}

bool ZvitApplication::notify(QObject* receiver, QEvent* event)
{
    try {
        return QApplication::notify(receiver, event);
    } catch (const std::exception& e) {
        QtPrompter(activeWindow()).inform(Message::error(e.what()));
    }
    return false;
}

}  // namespace zvit
