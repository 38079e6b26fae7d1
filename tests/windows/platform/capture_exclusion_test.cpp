/*
 * Checks that CaptureExclusion asks the system to keep each top-level window out of screen
 * captures by the time the window is shown. The asking goes through a recording
 * DisplayAffinitySetter, which keeps every call in order and can be told which values to refuse.
 * Tests cover the program's own windows and dialogs, windows made before the exclusion, a native
 * window made again for the same widget, and the fall back from exclude to monitor. They also
 * check the single error message and that native child windows get no call.
 */
#include "windows/help/help_menu.h"
#include "windows/help/mail_link_catcher.h"
#include "windows/keypad_window/keypad_window.h"
#include "windows/platform/capture_exclusion.h"
#include "windows/when_modal.h"
#include "windows/window_doubles.h"

#include <QApplication>
#include <QTest>
#include <QTimer>
#include <QWidget>
#include <QWindow>
#include <functional>
#include <gtest/gtest.h>
#include <set>
#include <sstream>
#include <utility>
#include <vector>

namespace {

using Affinities = std::vector<DisplayAffinity>;
constexpr DisplayAffinity kExclude = DisplayAffinity::ExcludeFromCapture;
constexpr DisplayAffinity kMonitor = DisplayAffinity::Monitor;

// The system's call, recorded: each native window with the value asked for it. The values in `refused` fail,
// as on a system that lacks them.
struct RecordingAffinity : DisplayAffinitySetter
{
    // The call is recorded before the answer, so a refused value still shows in asked; the result
    // is false only for a value in refused.
    bool setDisplayAffinity(WId window, DisplayAffinity affinity) override
    {
        calls.emplace_back(window, affinity);
        return !refused.contains(affinity);
    }

    // What was asked for one native window, in order.
    Affinities asked(WId window) const
    {
        Affinities values;
        for (const auto& [id, affinity] : calls) {
            if (id == window) {
                values.push_back(affinity);
            }
        }
        return values;
    }
    // The widget must already have a window handle, since lookup goes by that window's native id.
    Affinities asked(const QWidget* window) const { return asked(window->windowHandle()->winId()); }

    std::vector<std::pair<WId, DisplayAffinity>> calls;
    std::set<DisplayAffinity> refused;
};

// The program's windows as main makes them, the exclusion first.
class CaptureExclusionTest : public ::testing::Test
{
protected:
    CaptureExclusionTest()
    {
        help.setKeypadWindow(&keypad);
        keypad.load();
    }

    RecordingAffinity affinity;
    std::ostringstream err;
    // Declared before every window member, so it exists when they are built and is destroyed after
    // them.
    CaptureExclusion exclusion{affinity, err};
    MemorySettings settings;
    RecordingStacking stacking;
    HelpMenu help{stacking, QStringLiteral(GLYPHWARD_ASSETS_DIR)};
    KeypadWindow keypad{settings, help, help, stacking};
};

// The keypad, the About window and three dialogs opened from the menu must each get exactly one
// exclude request. The dialogs are modal, so whenModal's callback inspects and closes each one
// inside its own loop, before MenuClicked returns. err must stay empty because nothing was
// refused.
TEST_F(CaptureExclusionTest, EveryWindowIsLeftOutOfCapturesByTheTimeItShows)
{
    keypad.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&keypad));
    EXPECT_EQ(affinity.asked(&keypad), Affinities{kExclude}) << "the keypad";

    help.setAboutInterval(60000);
    keypad.keypad().commands.MenuClicked(MenuItem::HelpAbout);
    ASSERT_NE(help.aboutWindow(), nullptr);
    EXPECT_EQ(affinity.asked(help.aboutWindow()), Affinities{kExclude}) << "the About window";
    help.aboutWindow()->close();

    // Made and shown only when asked for, each in an event loop of its own.
    const MailLinkCatcher catcher;
    ASSERT_TRUE(catcher.isReady());
    const struct
    {
        MenuItem item;
        const char* window;
    } opened[] = {
        {MenuItem::HelpFAQ, "frmHelp"},
        {MenuItem::HelpLicense, "frmLicense"},
        {MenuItem::HelpContact, "msgContact"},
    };
    for (const auto& c : opened) {
        SCOPED_TRACE(c.window);
        QString name;
        Affinities asked;
        whenModal([&](QWidget* modal) {
            name = modal->objectName();
            asked = affinity.asked(modal);
            modal->close();
        });
        keypad.keypad().commands.MenuClicked(c.item);
        EXPECT_EQ(name, c.window);
        EXPECT_EQ(asked, Affinities{kExclude});
    }
    EXPECT_EQ(err.str(), "");
}

TEST_F(CaptureExclusionTest, AWindowTheToolkitMakesAgainIsLeftOutAgain)
{
    QWidget window;
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    const WId first = window.windowHandle()->winId();

    // As the toolkit does when a window has to change its kind of surface: a new native window for the same one.
    window.hide();
    // Destroying the platform window and showing the widget again gives it a new native id, which
    // needs its own request.
    window.windowHandle()->destroy();
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    const WId second = window.windowHandle()->winId();
    ASSERT_NE(first, second) << "the native window was not made again: the test proves nothing";

    EXPECT_EQ(affinity.asked(first), Affinities{kExclude});
    EXPECT_EQ(affinity.asked(second), Affinities{kExclude});
}

// With nothing refused, each window gets one exclude call. With exclude refused, the code falls
// back to monitor, which leaves the window black in captures. With both refused, both are tried
// for each window, yet the message is written once for the two windows.
TEST(CaptureExclusion, WhereTheSystemRefusesExclusionTheWindowsAreShownBlackAndARefusalOfBothIsToldOnce)
{
    const struct
    {
        std::set<DisplayAffinity> refused;
        Affinities asked;
        bool told;
    } cases[] = {
        {{}, {kExclude}, false},
        {{kExclude}, {kExclude, kMonitor}, false}, // before Windows 10 version 2004
        {{kExclude, kMonitor}, {kExclude, kMonitor}, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.refused.size() << " refused");
        RecordingAffinity affinity;
        affinity.refused = c.refused;
        std::ostringstream err;
        CaptureExclusion exclusion(affinity, err);
        QWidget first;
        QWidget second;
        for (QWidget* window : {&first, &second}) {
            window->show();
            ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
            EXPECT_EQ(affinity.asked(window), c.asked);
        }
        EXPECT_EQ(err.str(), c.told ? "glyphward: the system does not keep the keypad out of screen captures: they "
                                      "can show the keys clicked\n"
                                    : "");
    }
}

// Top-level windows each get one exclude call, whether shown before the exclusion existed, after
// it, or made before but shown after. Native children get none even though they have their own
// handle, which makes three calls in all.
TEST(CaptureExclusion, WindowsMadeBeforeItAreLeftOutTooButNotNativeChildWindows)
{
    QWidget before;
    auto* beforeChild = new QWidget(&before);
    beforeChild->setAttribute(Qt::WA_NativeWindow);
    before.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&before));
    QWidget notYetShown;

    RecordingAffinity affinity;
    std::ostringstream err;
    CaptureExclusion exclusion(affinity, err);
    QWidget after;
    auto* afterChild = new QWidget(&after);
    afterChild->setAttribute(Qt::WA_NativeWindow);
    after.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&after));
    notYetShown.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&notYetShown));

    for (const QWidget* window : {&before, &after, &notYetShown}) {
        EXPECT_EQ(affinity.asked(window), Affinities{kExclude});
    }
    for (const QWidget* child : {beforeChild, afterChild}) {
        ASSERT_NE(child->windowHandle(), nullptr) << "not a native window: the test proves nothing";
        EXPECT_EQ(affinity.asked(child), Affinities{});
    }
    EXPECT_EQ(affinity.calls.size(), 3u);
}

} // namespace
