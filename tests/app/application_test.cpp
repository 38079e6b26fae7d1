#include "app/application.h"

#include <QApplication>
#include <QCoreApplication>
#include <QEvent>
#include <QIcon>
#include <QImage>
#include <QProxyStyle>
#include <gtest/gtest.h>
#include <optional>
#include <stdexcept>
#include <vector>

namespace {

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
    app->setErrorReporter([&](const QString& message) { reported << message; });

    Throwing target;
    QCoreApplication::postEvent(&target, new QEvent(QEvent::User));
    QCoreApplication::postEvent(&target, new QEvent(QEvent::User));
    EXPECT_NO_THROW(QCoreApplication::sendPostedEvents(&target));

    EXPECT_EQ(reported, QStringList({"the settings could not be read", "the settings could not be read"}));
}

// The overflow arrows are read only when first used; they must then be the platform style's own.
TEST(Application, OverflowArrowsReadLateAreThePlatformStylesOwn)
{
    const auto* style = qobject_cast<const QProxyStyle*>(QApplication::style());
    ASSERT_NE(style, nullptr);
    for (QStyle::StandardPixmap which :
         {QStyle::SP_ToolBarHorizontalExtensionButton, QStyle::SP_ToolBarVerticalExtensionButton}) {
        const QIcon late = style->standardIcon(which);
        const QIcon own = style->baseStyle()->standardIcon(which);
        ASSERT_FALSE(own.availableSizes().isEmpty());
        EXPECT_EQ(late.availableSizes(), own.availableSizes());
        const QSize size = own.availableSizes().first();
        EXPECT_EQ(late.actualSize(size), own.actualSize(size));
        EXPECT_EQ(late.pixmap(size).toImage(), own.pixmap(size).toImage()) << "pixmap " << which;
        EXPECT_EQ(late.pixmap(size, QIcon::Disabled).toImage(), own.pixmap(size, QIcon::Disabled).toImage());
    }
}

// What chooseDisplayPlatform reads and writes, set as each case says and restored afterwards.
class DisplayPlatform : public ::testing::Test
{
protected:
    static constexpr const char* kNames[] = {"QT_QPA_PLATFORM", "WAYLAND_DISPLAY", "DISPLAY", "XDG_CURRENT_DESKTOP"};

    void SetUp() override
    {
        for (const char* name : kNames) {
            m_saved.push_back(qEnvironmentVariableIsSet(name) ? std::optional(qgetenv(name)) : std::nullopt);
        }
    }
    void TearDown() override
    {
        for (size_t i = 0; i < std::size(kNames); ++i) {
            set(kNames[i], m_saved[i] ? m_saved[i]->constData() : nullptr);
        }
    }
    static void set(const char* name, const char* value)
    {
        if (value) {
            qputenv(name, value);
        } else {
            qunsetenv(name);
        }
    }

private:
    std::vector<std::optional<QByteArray>> m_saved;
};

TEST_F(DisplayPlatform, XwaylandWhereItCanStayAboveAWaylandClientUnderKde)
{
    struct Case
    {
        const char* desktop;
        const char* wayland;
        const char* x11;
        const char* given;
        const char* chosen; // nullptr: left to Qt
    };
    const Case cases[] = {
        {"GNOME", "wayland-0", ":0", nullptr, "xcb"},
        {nullptr, "wayland-0", ":0", nullptr, "xcb"},
        {"ubuntu:GNOME", "wayland-0", ":0", nullptr, "xcb"},
        // KWin leaves an X11 program's drops into Wayland programs unfinished; Xwayland only as a fallback.
        {"KDE", "wayland-0", ":0", nullptr, "wayland;xcb"},
        {"KDE", "wayland-0", nullptr, nullptr, "wayland;xcb"},
        {"X-Custom:kde", "wayland-0", ":0", nullptr, "wayland;xcb"},
        {"KDEX", "wayland-0", ":0", nullptr, "xcb"},
        // An X11 session, or Wayland without Xwayland elsewhere: Qt's own choice.
        {"KDE", nullptr, ":0", nullptr, nullptr},
        {"GNOME", "wayland-0", nullptr, nullptr, nullptr},
        // What the user chose stays.
        {"KDE", "wayland-0", ":0", "xcb", "xcb"},
        {"GNOME", "wayland-0", ":0", "wayland", "wayland"},
    };
    for (const Case& c : cases) {
        set("XDG_CURRENT_DESKTOP", c.desktop);
        set("WAYLAND_DISPLAY", c.wayland);
        set("DISPLAY", c.x11);
        set("QT_QPA_PLATFORM", c.given);
        chooseDisplayPlatform();
        const std::optional<QByteArray> chosen =
            qEnvironmentVariableIsSet("QT_QPA_PLATFORM") ? std::optional(qgetenv("QT_QPA_PLATFORM")) : std::nullopt;
        EXPECT_EQ(chosen, c.chosen ? std::optional<QByteArray>(c.chosen) : std::nullopt)
            << "desktop " << (c.desktop ? c.desktop : "(none)") << ", WAYLAND_DISPLAY "
            << (c.wayland ? c.wayland : "(none)") << ", DISPLAY " << (c.x11 ? c.x11 : "(none)") << ", QT_QPA_PLATFORM "
            << (c.given ? c.given : "(none)");
    }
}

} // namespace
