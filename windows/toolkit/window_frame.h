#pragma once

#include <QMargins>

// Title bar and borders assumed while the window system reports no frame: before the window manager has framed
// a window, without a window manager, offscreen.
inline constexpr QMargins kEstimatedFrame{4, 25, 4, 4};
