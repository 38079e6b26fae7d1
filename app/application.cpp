#include "app/application.h"

#include <QIconEngine>
#include <QLoggingCategory>
#include <QMessageBox>
#include <QPainter>
#include <QProxyStyle>
#include <exception>
#include <iostream>

namespace {
// An icon of the style that is read only when first drawn or measured.
class DeferredStyleIcon : public QIconEngine
{
public:
    DeferredStyleIcon(const QStyle* style, QStyle::StandardPixmap which) : m_style(style), m_which(which) {}

    void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State state) override
    {
        icon().paint(painter, rect, Qt::AlignCenter, mode, state);
    }
    QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override
    {
        return icon().pixmap(size, mode, state);
    }
    QSize actualSize(const QSize& size, QIcon::Mode mode, QIcon::State state) override
    {
        return icon().actualSize(size, mode, state);
    }
    QList<QSize> availableSizes(QIcon::Mode mode, QIcon::State state) override
    {
        return icon().availableSizes(mode, state);
    }
    QIconEngine* clone() const override { return new DeferredStyleIcon(*this); }

private:
    const QIcon& icon()
    {
        if (!m_loaded) {
            m_icon = m_style->standardIcon(m_which);
            m_loaded = true;
        }
        return m_icon;
    }

    const QStyle* m_style;
    QStyle::StandardPixmap m_which;
    QIcon m_icon;
    bool m_loaded = false;
};

// The platform's own style, except that the menu bar's overflow arrow, which a keypad's menu bar never
// shows, is read when first shown: reading it at start-up made Qt load every image-format plugin (and the
// libraries behind them) to ask whether one of them claims the file.
class KeypadStyle : public QProxyStyle
{
public:
    QIcon standardIcon(StandardPixmap which, const QStyleOption* option, const QWidget* widget) const override
    {
        if (which == SP_ToolBarHorizontalExtensionButton || which == SP_ToolBarVerticalExtensionButton) {
            return QIcon(new DeferredStyleIcon(baseStyle(), which));
        }
        return QProxyStyle::standardIcon(which, option, widget);
    }
};
} // namespace

Application::Application(int& argc, char** argv)
    : QApplication(argc, argv), m_reportError([](const QString& message) {
          QMessageBox::critical(nullptr, QStringLiteral("Glyphward OSK"), message);
      })
{
    // No organization name: it would add a second folder to the per-user settings directory.
    setApplicationName("glyphward");
    setStyle(new KeypadStyle);
}

void overrideLoggingConfiguration()
{
    // Rules set here come after those of the files, and the last rule that matches a category decides.
    QLoggingCategory::setFilterRules(QStringLiteral("*.debug=false\n*.info=false"));
}

bool Application::notify(QObject* receiver, QEvent* event)
{
    QString failure;
    try {
        return QApplication::notify(receiver, event);
    } catch (const std::exception& error) {
        failure = QString::fromLocal8Bit(error.what());
    } catch (...) {
        failure = QStringLiteral("An unknown error occurred.");
    }
    m_reportError(failure);
    return false;
}

DisplayChoice choosePlatform(const DisplayEnvironment& environment)
{
    if (environment.platformOption || !environment.qtPlatform.empty() || environment.waylandDisplay.empty()) {
        return DisplayChoice::Toolkit;
    }
    // sway names itself in SWAYSOCK for every program it starts; a display manager may name it in the desktop list.
    const QStringList desktops = QString::fromStdString(environment.currentDesktop).split(':');
    if (!environment.swaySocket.empty() || desktops.contains(QLatin1String("sway"), Qt::CaseInsensitive)) {
        return DisplayChoice::WaylandUnderSway;
    }
    // KDE Plasma's sessions name it among the desktops.
    if (desktops.contains(QLatin1String("KDE"), Qt::CaseInsensitive)) {
        return DisplayChoice::WaylandUnderKde;
    }
    return environment.x11Display.empty() ? DisplayChoice::Toolkit : DisplayChoice::Xwayland;
}

DisplayChoice chooseDisplayPlatform(bool platformOption)
{
    const auto variable = [](const char* name) { return qEnvironmentVariable(name).toStdString(); };
    const DisplayChoice choice =
        choosePlatform({platformOption, variable("QT_QPA_PLATFORM"), variable("WAYLAND_DISPLAY"), variable("DISPLAY"),
                        variable("SWAYSOCK"), variable("XDG_CURRENT_DESKTOP")});
    if (choice == DisplayChoice::Xwayland) {
        qputenv("QT_QPA_PLATFORM", "xcb");
    } else if (choice == DisplayChoice::WaylandUnderSway || choice == DisplayChoice::WaylandUnderKde) {
        // Without Qt's Wayland plugin, XWayland still shows the keypad.
        qputenv("QT_QPA_PLATFORM", "wayland;xcb");
    }
    return choice;
}

void reportDisplayLimits(std::ostream& err, DisplayChoice choice, QStringView platformName)
{
    if (platformName != QLatin1String("wayland")) {
        return;
    }
    if (choice == DisplayChoice::WaylandUnderSway) {
        // Through XWayland it would stay above no better: sway floats it either way.
        err << "glyphward: under sway the keypad runs as a Wayland client, since sway carries no drag from an X11 "
               "window to a Wayland program; after a drop into an X11 program the drag ends only at the next click "
               "(-platform xcb runs the keypad as an X11 program)\n";
        return;
    }
    err << "glyphward: as a Wayland client the keypad cannot keep itself above other windows "
        << (choice == DisplayChoice::WaylandUnderKde ? "(on KDE Plasma: Alt+F3, More Actions, Keep Above Others)"
                                                     : "(on GNOME: Alt+Space, Always on Top)")
        << "\n";
}
