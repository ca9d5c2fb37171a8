/*
 * Computes window sizes from the application font and the window's screen. withCaption widens a
 * size to captionWidth and then clamps it through withinScreen, and centreOnScreen moves the frame
 * to the middle of the free area. Without a screen, sizes pass unchanged and nothing moves.
 */
#include "widgets/WindowFit.h"

#include <QApplication>
#include <QFontMetrics>
#include <QScreen>
#include <QWidget>

#include <algorithm>

namespace zvit {

int WindowFit::captionWidth(const QString& caption)
{
    QFont font = QApplication::font();
    font.setBold(true);
    const QFontMetrics fm(font);
    // The icon and three window buttons, each about a line and a half square, and margins.
    return fm.horizontalAdvance(caption) + 7 * fm.height();
}

QSize WindowFit::withCaption(const QWidget* window, QSize size)
{
    return withinScreen(window, size.expandedTo(QSize(captionWidth(window->windowTitle()), 0)));
}

QSize WindowFit::withinScreen(const QWidget* window, QSize size)
{
    const QScreen* screen = window->screen();
    if (screen == nullptr)
        return size;
    // An assumed frame: two text lines for the title bar and borders plus 8 pixels, with 8 pixels
    // taken off the width.
    const int frameHeight = 2 * window->fontMetrics().height() + 8;
    // Each dimension can only shrink, and the two are clamped independently.
    return size.boundedTo(screen->availableGeometry().size() - QSize(8, frameHeight));
}

void WindowFit::centreOnScreen(QWidget* window)
{
    const QScreen* screen = window->screen();
    if (screen == nullptr)
        return;
    const QRect area = screen->availableGeometry();
    QRect frame = window->frameGeometry();
    frame.moveCenter(area.center());
    // Left and top are kept inside the area, so a window larger than the area still shows its
    // title bar, while its right or bottom runs off the area.
    window->move(std::max(frame.left(), area.left()), std::max(frame.top(), area.top()));
}

}  // namespace zvit
