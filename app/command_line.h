#pragma once

#include <QByteArray>
#include <QStringList>
#include <QtGlobal>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <variant>
#include <vector>

class StandardErrorCapture;

// The program's own options, --help and --version, answered before any window or display exists. Returns
// the exit status when the program is to end here. Qt's own options (-platform, -display, ...) are left for
// the application object, which takes them out of the arguments.
std::optional<int> answerCommandLine(int argc, char** argv, std::ostream& out);

// The program's own options that change how it runs.
struct ProgramOptions
{
    // --shuffle: the keys are dealt in a random order.
    bool shuffleKeys = false;
    // --allow-screen-capture: screen captures may show the keypad's windows (which Windows can keep them from).
    bool allowScreenCapture = false;
};

// After the application object took Qt's options: whatever is left must be ours. An unknown option or an
// argument prints the usage to ERR and gives exit status 2. The argument is shown with its control characters
// escaped, so that it cannot act on the terminal.
std::variant<ProgramOptions, int> parseProgramOptions(const QStringList& arguments, std::ostream& err);

// The value of the toolkit's option NAME (-NAME VALUE, --NAME VALUE, -NAME=VALUE) in ARGV, if given.
std::optional<std::string> toolkitOption(int argc, char** argv, const std::string& name);

// An argument as it is shown in a message: control characters as \xNN or \uNNNN escapes.
std::string printableArgument(const QString& argument);

// While it exists, a fatal error of the toolkit as it connects to the window system ends the program with one
// line of our own and status 1, instead of the toolkit's abort; the toolkit's other messages, and whatever a
// library writes to standard error meanwhile, are held back and written once the connection was made. The
// line names the display the program was told to use: the -display and -platform options given in ARGV, or
// the environment's DISPLAY, WAYLAND_DISPLAY and QT_QPA_PLATFORM.
class DisplayFailureGuard
{
public:
    DisplayFailureGuard(int argc, char** argv);
    ~DisplayFailureGuard();
    DisplayFailureGuard(const DisplayFailureGuard&) = delete;
    DisplayFailureGuard& operator=(const DisplayFailureGuard&) = delete;

    // Ends the program as a fatal error of the toolkit would: for a platform that came up without a screen.
    [[noreturn]] void fail();

private:
    static void holdOrFail(QtMsgType type, const QMessageLogContext& context, const QString& message);

    static DisplayFailureGuard* s_active;
    std::string m_display;
    std::unique_ptr<StandardErrorCapture> m_capture;
    std::vector<QByteArray> m_heldMessages;
    QtMessageHandler m_previousHandler = nullptr;
};
