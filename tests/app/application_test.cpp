/*
 * Tests the running Application and the display platform choice. The first test checks that an
 * exception thrown from an event handler reaches the error reporter and that delivery of the other
 * queued events goes on. The second checks that the installed proxy style hands out the base
 * style's own toolbar overflow icons. The last two drive choosePlatform with a table of
 * environments and check that reportDisplayLimits writes only when the platform that came up is
 * Wayland. The first two tests stop early unless the application instance is an Application and
 * its style is a QProxyStyle.
 */
#include "app/application.h"

#include <QApplication>
#include <QCoreApplication>
#include <QEvent>
#include <QIcon>
#include <QImage>
#include <QProxyStyle>
#include <gtest/gtest.h>
#include <sstream>
#include <stdexcept>

namespace {

// Throws for each QEvent::User event, so an exception leaves a handler in the middle of event
// delivery; every other event gets QObject's own handling.
class Throwing : public QObject
{
public:
    bool event(QEvent* event) override
    {
        if (event->type() == QEvent::User) {
            throw std::runtime_error("the settings could not be read");
        }
        return QObject::event(event);
    }
};

TEST(Application, AnErrorEscapingAHandlerIsReportedAndTheLoopGoesOn)
{
    auto* app = qobject_cast<Application*>(QCoreApplication::instance());
    ASSERT_NE(app, nullptr);
    QStringList reported;
    // Collects each message in place of the default report, so the test can compare the exact
    // text.
    app->setErrorReporter([&](const QString& message) { reported << message; });

    Throwing target;
    // Two events are queued so that delivery of the second shows the loop went on after the first
    // one threw.
    QCoreApplication::postEvent(&target, new QEvent(QEvent::User));
    QCoreApplication::postEvent(&target, new QEvent(QEvent::User));
    // Both queued events are delivered within this call, and the exception from each must stop at
    // the application.
    EXPECT_NO_THROW(QCoreApplication::sendPostedEvents(&target));

    // One message per failed event, each being the exception's what() text.
    EXPECT_EQ(reported, QStringList({"the settings could not be read", "the settings could not be read"}));
}

// The overflow arrows are read only when first used; they must then be the platform style's own.
TEST(Application, OverflowArrowsReadLateAreThePlatformStylesOwn)
{
    // Only a proxy style has a baseStyle() to compare against, so anything else ends the test.
    const auto* style = qobject_cast<const QProxyStyle*>(QApplication::style());
    ASSERT_NE(style, nullptr);
    for (QStyle::StandardPixmap which :
         {QStyle::SP_ToolBarHorizontalExtensionButton, QStyle::SP_ToolBarVerticalExtensionButton}) {
        const QIcon late = style->standardIcon(which);
        const QIcon own = style->baseStyle()->standardIcon(which);
        // first() below needs at least one size, so an empty list ends the test.
        ASSERT_FALSE(own.availableSizes().isEmpty());
        EXPECT_EQ(late.availableSizes(), own.availableSizes());
        const QSize size = own.availableSizes().first();
        EXPECT_EQ(late.actualSize(size), own.actualSize(size));
        // Pixmaps are compared as images so that equal pixels count as equal; the streamed enum
        // value names the icon that differs.
        EXPECT_EQ(late.pixmap(size).toImage(), own.pixmap(size).toImage()) << "pixmap " << which;
        // The disabled look is checked too, since it is drawn from the same icon.
        EXPECT_EQ(late.pixmap(size, QIcon::Disabled).toImage(), own.pixmap(size, QIcon::Disabled).toImage());
    }
}

// The table expects a platform named by -platform or QT_QPA_PLATFORM, or a missing
// WAYLAND_DISPLAY, to give Toolkit; sway to be known from SWAYSOCK or a desktop-list entry equal
// to sway in any case, and KDE from an entry equal to kde; other Wayland desktops to get Xwayland
// when DISPLAY is set.
TEST(DisplayPlatform, ChosenFromTheEnvironment)
{
    struct Case
    {
        const char* what;
        // Filled in the field order given by the comment above the table.
        DisplayEnvironment environment;
        DisplayChoice expected;
    };
    // platformOption, QT_QPA_PLATFORM, WAYLAND_DISPLAY, DISPLAY, SWAYSOCK, XDG_CURRENT_DESKTOP
    const Case cases[] = {
        {"X11 alone", {false, "", "", ":0", "", ""}, DisplayChoice::Toolkit},
        {"GNOME on Wayland", {false, "", "wayland-0", ":0", "", "GNOME"}, DisplayChoice::Xwayland},
        {"a compositor without XWayland", {false, "", "wayland-0", "", "", "GNOME"}, DisplayChoice::Toolkit},
        {"sway", {false, "", "wayland-1", ":0", "/run/user/1000/sway-ipc.sock", ""}, DisplayChoice::WaylandUnderSway},
        {"sway named by the display manager",
         {false, "", "wayland-1", ":0", "", "sway"},
         DisplayChoice::WaylandUnderSway},
        {"sway in a desktop list", {false, "", "wayland-1", ":0", "", "Sway:wlroots"}, DisplayChoice::WaylandUnderSway},
        {"sway without XWayland",
         {false, "", "wayland-1", "", "/run/user/1000/sway-ipc.sock", ""},
         DisplayChoice::WaylandUnderSway},
        {"a desktop whose name holds sway's",
         {false, "", "wayland-1", ":0", "", "swaywm-like"},
         DisplayChoice::Xwayland},
        {"a sway socket left in an X11 session",
         {false, "", "", ":0", "/run/user/1000/sway-ipc.sock", ""},
         DisplayChoice::Toolkit},
        {"QT_QPA_PLATFORM under sway",
         {false, "xcb", "wayland-1", ":0", "/run/user/1000/sway-ipc.sock", ""},
         DisplayChoice::Toolkit},
        {"-platform under sway",
         {true, "", "wayland-1", ":0", "/run/user/1000/sway-ipc.sock", ""},
         DisplayChoice::Toolkit},
        {"-platform under GNOME", {true, "", "wayland-0", ":0", "", "GNOME"}, DisplayChoice::Toolkit},
        {"no desktop named", {false, "", "wayland-0", ":0", "", ""}, DisplayChoice::Xwayland},
        {"GNOME in a desktop list", {false, "", "wayland-0", ":0", "", "ubuntu:GNOME"}, DisplayChoice::Xwayland},
        {"KDE Plasma", {false, "", "wayland-0", ":0", "", "KDE"}, DisplayChoice::WaylandUnderKde},
        {"KDE Plasma without XWayland", {false, "", "wayland-0", "", "", "KDE"}, DisplayChoice::WaylandUnderKde},
        {"KDE in a desktop list", {false, "", "wayland-0", ":0", "", "X-Custom:kde"}, DisplayChoice::WaylandUnderKde},
        {"a desktop whose name holds KDE's", {false, "", "wayland-0", ":0", "", "KDEX"}, DisplayChoice::Xwayland},
        {"KDE Plasma on X11", {false, "", "", ":0", "", "KDE"}, DisplayChoice::Toolkit},
        {"QT_QPA_PLATFORM under KDE Plasma", {false, "xcb", "wayland-0", ":0", "", "KDE"}, DisplayChoice::Toolkit},
    };
    for (const Case& c : cases) {
        // c.what names the case that failed.
        EXPECT_EQ(choosePlatform(c.environment), c.expected) << c.what;
    }
}

// What is said depends on the platform that came up, which is not always the one asked for.
TEST(DisplayPlatform, LimitsAreSaidOnlyForAWaylandClient)
{
    // Returns what reportDisplayLimits writes for the choice made and the platform name that
    // actually came up.
    const auto said = [](DisplayChoice choice, const char* platform) {
        std::ostringstream err;
        reportDisplayLimits(err, choice, QString::fromLatin1(platform));
        return err.str();
    };
    // An X11 platform gets no message, whichever choice was made.
    EXPECT_EQ(said(DisplayChoice::Xwayland, "xcb"), "");
    EXPECT_EQ(said(DisplayChoice::WaylandUnderSway, "xcb"), "") << "Qt's Wayland plugin missing";
    // Plain toolkit choice on Wayland says the window cannot stay on top and points to the Always
    // on Top setting.
    EXPECT_NE(said(DisplayChoice::Toolkit, "wayland").find("cannot keep itself above"), std::string::npos);
    EXPECT_NE(said(DisplayChoice::Toolkit, "wayland").find("Always on Top"), std::string::npos);
    // Under KDE the message names that desktop's own Keep Above Others setting.
    EXPECT_NE(said(DisplayChoice::WaylandUnderKde, "wayland").find("Keep Above Others"), std::string::npos);
    EXPECT_EQ(said(DisplayChoice::WaylandUnderKde, "xcb"), "") << "Qt's Wayland plugin missing";
    // Under sway the message suggests running as an X11 program with -platform xcb.
    const std::string underSway = said(DisplayChoice::WaylandUnderSway, "wayland");
    EXPECT_NE(underSway.find("X11 program"), std::string::npos);
    EXPECT_NE(underSway.find("-platform xcb"), std::string::npos);
}

} // namespace
