#include "native/session_end_win32.h"
#include "support/session_end_sender_win32.h"

#include <algorithm>
#include <atomic>
#include <future>
#include <gtest/gtest.h>
#include <windows.h>

namespace {

// Everything is sent from another thread, as Windows sends it, while this thread, like a busy window thread,
// handles no messages at all.
std::vector<LRESULT> sendFromElsewhere(UINT message, WPARAM wParam)
{
    return std::async(std::launch::async, sendToEveryWindowOfThisProcess, message, wParam, ENDSESSION_LOGOFF).get();
}

TEST(SessionEndWatch, HearsTheSessionEndWhileTheCallingThreadIsBusy)
{
    std::atomic<int> asked{0};
    std::atomic<int> ends{0};
    std::atomic<int> calledOff{0};
    SessionEndWatch watch([&asked] { ++asked; }, [&ends, &calledOff](bool end) { ++(end ? ends : calledOff); });
    ASSERT_TRUE(watch.listening());

    const struct
    {
        const char* what;
        UINT message;
        WPARAM wParam;
        LRESULT answer;
        int asked, ends, calledOff;
    } steps[] = {
        {"may the session end?", WM_QUERYENDSESSION, 0, TRUE, 1, 0, 0},
        {"it does not after all", WM_ENDSESSION, FALSE, 0, 1, 0, 1},
        {"asked again", WM_QUERYENDSESSION, 0, TRUE, 2, 0, 1},
        {"it ends", WM_ENDSESSION, TRUE, 0, 2, 1, 1},
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(step.what);
        // Its window is found as Windows finds it (a message-only window would not be); beside it Windows gives
        // each thread with windows a hidden one of its own for input methods, which answers the same.
        const std::vector<LRESULT> answers = sendFromElsewhere(step.message, step.wParam);
        EXPECT_FALSE(answers.empty());
        EXPECT_EQ(std::count(answers.begin(), answers.end(), step.answer), std::ssize(answers));
        EXPECT_EQ(asked.load(), step.asked);
        EXPECT_EQ(ends.load(), step.ends);
        EXPECT_EQ(calledOff.load(), step.calledOff);
    }
}

TEST(SessionEndWatch, LeavesNoWindowBehind)
{
    const std::size_t before = sendFromElsewhere(WM_QUERYENDSESSION, 0).size();
    {
        std::atomic<int> asked{0};
        SessionEndWatch first([&asked] { ++asked; }, [](bool) {});
        SessionEndWatch second([&asked] { ++asked; }, [](bool) {});
        ASSERT_TRUE(first.listening() && second.listening());
        EXPECT_GT(sendFromElsewhere(WM_QUERYENDSESSION, 0).size(), before + 1);
        EXPECT_EQ(asked.load(), 2);
    }
    EXPECT_EQ(sendFromElsewhere(WM_QUERYENDSESSION, 0).size(), before);
}

} // namespace
