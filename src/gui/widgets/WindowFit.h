#pragma once

#include <QSize>
#include <QString>

class QWidget;

namespace zvit {

// Windows sized for their content and placed where the user looks for them.
class WindowFit {
public:
    // The window width that keeps the caption whole in the title bar: the caption in bold
    // (as window managers draw it) and room for the icon and the window buttons.
    static int captionWidth(const QString& caption);
    // The size grown, where needed, so that the window's caption shows whole, within the screen.
    static QSize withCaption(const QWidget* window, QSize size);
    // The size cut down where needed, so that the window with its frame fits its screen's free
    // area (the frame is not known before the window shows: room for a title bar and borders).
    static QSize withinScreen(const QWidget* window, QSize size);
    // The window in the middle of its screen's free area.
    static void centreOnScreen(QWidget* window);
};

}  // namespace zvit
