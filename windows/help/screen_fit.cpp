/*
 * Fits a window to the free area of the screen showing the keypad, falling back to the window's
 * own screen and then the primary one. keepOnKeypadScreen first shrinks the window so that it and
 * its frame fit that area. Then, once the window is framed or was moved by code, it shifts the
 * window by the least distance that brings the framed rectangle inside. placeOnKeypadScreen sets
 * the position and leaves the fitting to keepOnKeypadScreen.
 */
#include "windows/help/screen_fit.h"

#include "windows/toolkit/window_frame.h"

#include <QGuiApplication>
#include <QMargins>
#include <QScreen>
#include <QWidget>
#include <algorithm>

namespace {
QRect freeArea(const QWidget* window, const QWidget* keypad)
{
    QScreen* screen = keypad && keypad->screen() ? keypad->screen() : window->screen();
    if (!screen) {
        screen = QGuiApplication::primaryScreen();
    }
    return screen ? screen->availableGeometry() : QRect();
}

QMargins frameOf(const QWidget* window)
{
    const QRect outer = window->frameGeometry();
    const QRect inner = window->geometry();
    const QMargins frame(inner.left() - outer.left(), inner.top() - outer.top(), outer.right() - inner.right(),
                         outer.bottom() - inner.bottom());
    // A null frame means the window manager has not framed the window yet, so the estimate stands
    // in.
    return frame.isNull() ? kEstimatedFrame : frame;
}
} // namespace

void keepOnKeypadScreen(QWidget* window, const QWidget* keypad)
{
    const QRect area = freeArea(window, keypad);
    if (area.isEmpty()) {
        return;
    }
    const QMargins frame = window->windowFlags().testFlag(Qt::FramelessWindowHint) ? QMargins() : frameOf(window);
    const QSize room = area.size().shrunkBy(frame);
    // The minimum size wins over the room: room 800x600, minimum 400x700 and size 1000x900 give
    // 800x700.
    const QSize size = window->size().boundedTo(room.expandedTo(window->minimumSize()));
    if (size != window->size()) {
        window->resize(size);
    }
    // A window that nobody placed is the window manager's to place: until it has framed it, only its size is
    // looked after.
    const bool framed = window->frameGeometry() != window->geometry();
    if (!framed && !window->testAttribute(Qt::WA_Moved)) {
        return;
    }
    const QRect outer = QRect(window->geometry().topLeft(), size).marginsAdded(frame);
    // Each shift is the smallest move that fits: outer left -10 and right 600 in an area 0..1919
    // give dx = max(10, 0) = 10. When the window is too wide, max keeps its left edge on the area.
    const int dx = std::max(area.left() - outer.left(), std::min(0, area.right() - outer.right()));
    const int dy = std::max(area.top() - outer.top(), std::min(0, area.bottom() - outer.bottom()));
    if (dx != 0 || dy != 0) {
        window->setGeometry(window->geometry().translated(dx, dy));
    }
}

void placeOnKeypadScreen(QWidget* window, const QWidget* keypad, const QPoint& offset)
{
    const QRect area = freeArea(window, keypad);
    window->setGeometry(QRect(area.topLeft() + offset, window->size()));
    keepOnKeypadScreen(window, keypad);
}
