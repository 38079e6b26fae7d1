#include "windows/platform/session_watch.h"

#include <QAbstractEventDispatcher>
#include <QCoreApplication>
#include <QWidget>
#include <gtest/gtest.h>
#include <memory>
#include <windows.h>

// After windows.h, whose definitions it needs.
#include <wtsapi32.h>

namespace {

// A message posted to this thread and handled by Qt's event loop, which hands every posted message to the native
// event filters as "windows_generic_MSG", on the offscreen platform too. (That platform gives widgets no native
// windows, so a message cannot be posted to one: wine.keypad posts them to the real keypad's window.)
void post(UINT message, WPARAM wParam)
{
    ASSERT_TRUE(::PostThreadMessageW(::GetCurrentThreadId(), message, wParam, 0)) << "error " << ::GetLastError();
    QCoreApplication::processEvents();
}

TEST(SessionWatch, ALockOrTheComingSuspendTellsThatTheUserLeft)
{
    QWidget window;
    window.show();
    int left = 0;
    watchUserLeaving(&window, [&left] { ++left; });
    const struct
    {
        const char* what;
        UINT message;
        WPARAM wParam;
        int leftSoFar;
    } steps[] = {
        {"the session locked", WM_WTSSESSION_CHANGE, WTS_SESSION_LOCK, 1},
        {"the session unlocked", WM_WTSSESSION_CHANGE, WTS_SESSION_UNLOCK, 1},
        {"the coming suspend", WM_POWERBROADCAST, PBT_APMSUSPEND, 2},
        {"the resume", WM_POWERBROADCAST, PBT_APMRESUMESUSPEND, 2},
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(step.what);
        post(step.message, step.wParam);
        EXPECT_EQ(left, step.leftSoFar);
    }
}

TEST(SessionWatch, LeavesTheMessageToTheWindow)
{
    QWidget window;
    window.show();
    watchUserLeaving(&window, [] {});
    MSG lock{};
    lock.hwnd = reinterpret_cast<HWND>(window.winId());
    lock.message = WM_WTSSESSION_CHANGE;
    lock.wParam = WTS_SESSION_LOCK;
    qintptr result = 0;
    EXPECT_FALSE(QAbstractEventDispatcher::instance()->filterNativeEvent("windows_generic_MSG", &lock, &result));
}

TEST(SessionWatch, HearsNothingOnceTheWindowIsGone)
{
    int left = 0;
    auto window = std::make_unique<QWidget>();
    window->show();
    watchUserLeaving(window.get(), [&left] { ++left; });
    window.reset();
    post(WM_WTSSESSION_CHANGE, WTS_SESSION_LOCK);
    post(WM_POWERBROADCAST, PBT_APMSUSPEND);
    EXPECT_EQ(left, 0);
}

} // namespace
