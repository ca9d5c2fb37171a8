#pragma once

#include <QMainWindow>

class QAction;
class QMenu;

namespace zvit {

// The main window's base: the "Поверх інших" command that keeps the window above
// others. Qt offers no system menu on X11 or Wayland, so the command is a checkable
// action for the window's own menu (see addTopmostAction).
class BaseWindow : public QMainWindow {
    Q_OBJECT
public:
    explicit BaseWindow(QWidget* parent = nullptr);

    // "Поверх інших", checkable, unticked at start; toggling it sets or clears topmost mode.
    QAction* topmostAction() const { return m_topmostAction; }
    bool isTopmost() const;

    // Puts the command just above the menu's last item, followed by a separator.
    void addTopmostAction(QMenu* menu) const;

    // The top edge of the maximised window: minus half the excess of the proposed
    // maximised width over the screen width, rounded toward zero. Only for a platform that
    // asks the window; on X11 and Wayland the window manager places maximised windows.
    static int maximisedTop(int proposedWidth, int screenWidth);

private:
    void setTopmost(bool on);

    QAction* m_topmostAction;
};

}  // namespace zvit
