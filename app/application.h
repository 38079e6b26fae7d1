#pragma once

#include <QApplication>
#include <functional>
#include <ostream>
#include <string>

// The application object. An error that escapes an event handler is shown to the user in a message box,
// and the program carries on: no exception may cross Qt's event loop.
class Application : public QApplication
{
    Q_OBJECT

public:
    Application(int& argc, char** argv);

    bool notify(QObject* receiver, QEvent* event) override;

    // How an escaped error reaches the user; a message box unless replaced.
    using ErrorReporter = std::function<void(const QString& message)>;
    void setErrorReporter(ErrorReporter reporter) { m_reportError = std::move(reporter); }

private:
    ErrorReporter m_reportError;
};

// Turns the toolkit's debug and informational messages off, whatever its logging configuration files say, before
// the application object exists. The toolkit reads them from places another user of the machine may write to
// (on Windows C:\ProgramData\QtProject\qtlogging.ini, which any user may create, and one under the path the
// toolkit was built at, on the current drive), and its debug messages tell about the keypad's windows and input.
// QT_LOGGING_RULES, the user's own environment, still has the last word.
void overrideLoggingConfiguration();

// What the environment says about the display, read before the application object exists.
struct DisplayEnvironment
{
    bool platformOption = false; // -platform given on the command line
    std::string qtPlatform;      // QT_QPA_PLATFORM
    std::string waylandDisplay;  // WAYLAND_DISPLAY
    std::string x11Display;      // DISPLAY
    std::string swaySocket;      // SWAYSOCK
    std::string currentDesktop;  // XDG_CURRENT_DESKTOP
};

enum class DisplayChoice
{
    // Qt's own, or the user's: no Wayland, or a platform named.
    Toolkit,
    // Under Wayland the keypad runs through XWayland when it can, since Wayland lets no ordinary window stay
    // above the others; the compositor carries its drags to Wayland programs.
    Xwayland,
    // sway carries no drag from an X11 window to a Wayland one, and floats the keypad in either case: there it
    // is a Wayland client, X11 only where that cannot start.
    WaylandUnderSway,
    // KWin carries a drag from an X11 window into a Wayland one without ever telling the X11 side of the drop:
    // the password would arrive and stay in the field, and GTK 4 refuses such drops. There too the keypad is a
    // Wayland client, X11 only where that cannot start.
    WaylandUnderKde,
};

DisplayChoice choosePlatform(const DisplayEnvironment& environment);

// Reads the environment and sets QT_QPA_PLATFORM as choosePlatform says, before the application object exists.
DisplayChoice chooseDisplayPlatform(bool platformOption);

// Says on ERR, once the application object exists, what the platform it runs on (PLATFORM_NAME, Qt's name)
// keeps the keypad from doing: as a Wayland client it cannot stay above other windows (the desktop's own way to
// keep it there is named where CHOICE tells the desktop), and under sway, where it is one by CHOICE, drops into
// X11 programs are what it gives up.
void reportDisplayLimits(std::ostream& err, DisplayChoice choice, QStringView platformName);
