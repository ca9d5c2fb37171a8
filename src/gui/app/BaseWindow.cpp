#include "app/BaseWindow.h"

#include <QAction>
#include <QMenu>
#include <QWindow>

namespace zvit {

BaseWindow::BaseWindow(QWidget* parent)
    : QMainWindow(parent), m_topmostAction(new QAction(QStringLiteral("Поверх інших"), this))
{
    m_topmostAction->setObjectName(QStringLiteral("TopmostAction"));
    m_topmostAction->setCheckable(true);
    m_topmostAction->setChecked(false);
    connect(m_topmostAction, &QAction::toggled, this, &BaseWindow::setTopmost);
}

bool BaseWindow::isTopmost() const
{
    return windowFlags().testFlag(Qt::WindowStaysOnTopHint);
}

void BaseWindow::addTopmostAction(QMenu* menu) const
{
    const QList<QAction*> items = menu->actions();
    QAction* before = items.isEmpty() ? nullptr : items.last();
    menu->insertAction(before, m_topmostAction);
    menu->insertSeparator(before);
}

int BaseWindow::maximisedTop(int proposedWidth, int screenWidth)
{
    const int excess = proposedWidth > screenWidth ? proposedWidth - screenWidth : 0;
    return -(excess / 2);
}

void BaseWindow::setTopmost(bool on)
{
    if (isTopmost() == on)
        return;
    Qt::WindowFlags flags = windowFlags();
    flags.setFlag(Qt::WindowStaysOnTopHint, on);
    if (QWindow* window = windowHandle()) {
        // setWindowFlags would recreate a live window, hiding it and letting the window
        // manager place it anew; changing the hint on the native window keeps it where it is.
        overrideWindowFlags(flags);
        window->setFlags(flags);
    } else {
        setWindowFlags(flags);
    }
}

}  // namespace zvit
