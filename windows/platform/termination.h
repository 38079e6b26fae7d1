#pragma once

#include <chrono>
#include <functional>

class QWidget;

// How long the window thread has to end the process once it was asked to end, before the last resort saves the
// settings and ends it.
inline constexpr std::chrono::milliseconds kTerminationGrace{2000};

// Closes the window through its normal closing path, from the event loop, when the process is asked to end
// (SIGTERM, SIGHUP, SIGINT), so that shut-down runs. If the process has not ended kTerminationGrace later (the
// window thread stuck in work that the event loop cannot interrupt), LAST_RESORT is called on another thread to
// save the settings, unless shut-down has begun (claimShutDown), and the process ends with status 1.
// On Windows, where the toolkit closes the window itself when the session ends, it listens for Windows asking
// whether the session may end, from the moment it is called until WINDOW is destroyed; LAST_RESORT is not used.
void closeOnTermination(QWidget* window, std::function<void()> lastResort);

// Whether the process has been asked to end (on Windows: whether the session is ending, asked and not called
// off); for long work that runs before the event loop can close the window, so that it stops early.
bool terminationRequested();

// Called by shut-down before it saves the settings: false when the last resort is saving them already (the
// process is about to end), and then shut-down leaves them alone.
bool claimShutDown();
