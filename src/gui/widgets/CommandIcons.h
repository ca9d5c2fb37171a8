#pragma once

#include <QIcon>
#include <QString>

#include <string_view>

namespace zvit {

// The pictures of the commands. They are shipped inside the program (Qt resources; the
// public-domain Tango icons, see src/gui/icons/README.md), so every command shows its own
// picture on any desktop, themed or not, and a disabled one is drawn greyed by the style.
class CommandIcons {
public:
    // By the function the command runs ("showRegistry", "exportTaxFile"); null when it has none.
    static QIcon forCommand(std::string_view command);
    // By the picture's name in the set ("document-new"); null when the set has no such picture.
    static QIcon named(const QString& name);
    // The program's own window icon.
    static QIcon program();
};

}  // namespace zvit
