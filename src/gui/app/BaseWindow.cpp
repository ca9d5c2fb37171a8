#include "app/BaseWindow.h"

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QWindow>

namespace zvit {

namespace {

const char* const kFollowerName = "TopmostFollower";

// While a window stays on top of the others, every window shown meanwhile (its dialogs,
// message boxes, the preview) stays on top too: else it would open behind it, out of reach.
class TopmostFollower final : public QObject {
public:
    explicit TopmostFollower(QWidget* owner) : QObject(owner), m_owner(owner)
    {
        setObjectName(QString::fromLatin1(kFollowerName));
        qApp->installEventFilter(this);
    }

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Show && watched->isWidgetType() && watched != m_owner)
            follow(static_cast<QWidget*>(watched));
        return false;
    }

private:
    static void follow(QWidget* widget)
    {
        const Qt::WindowType type = widget->windowType();
        if (!widget->isWindow() || (type != Qt::Window && type != Qt::Dialog && type != Qt::Tool) ||
            widget->windowFlags().testFlag(Qt::WindowStaysOnTopHint))
            return;
        const Qt::WindowFlags flags = widget->windowFlags() | Qt::WindowStaysOnTopHint;
        widget->overrideWindowFlags(flags);
        if (QWindow* window = widget->windowHandle())
            window->setFlags(flags);
    }

    QWidget* m_owner;
};

}  // namespace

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
    if (QObject* follower = findChild<QObject*>(QString::fromLatin1(kFollowerName), Qt::FindDirectChildrenOnly))
        delete follower;
    if (on)
        new TopmostFollower(this);
}

}  // namespace zvit
