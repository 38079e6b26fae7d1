/*
 * Reads the command line in two passes: answerCommandLine answers help and version from the raw
 * arguments before the toolkit starts, and parseProgramOptions checks what is left once the
 * application object has taken the toolkit's options. toolkitOption and describeDisplay find the
 * display the program was told to use, from -display and -platform or the environment.
 * DisplayFailureGuard keeps that description and, while it exists, installs a Qt message handler
 * that reaches it through the static s_active. The handler holds ordinary messages until the guard
 * is destroyed and turns a fatal one into a single line and status 1.
 */
#include "app/command_line.h"

#include "keypad/module1.h"
#include "keypad/version.h"
#include "native/standard_error_capture.h"

#include <QByteArray>
#include <QString>
#include <QtGlobal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <initializer_list>
#include <iostream>
#include <string>
#include <string_view>
#include <vector>

namespace {

const char* const kUsage =
    "Usage: glyphward [OPTION]...\n"
    "An on-screen keypad for composing a password by mouse clicks and handing it to another\n"
    "program's password box by drag-and-drop.\n"
    "\n"
    "  -h, --help                  show this help and exit\n"
    "  -v, --version               show the version and exit\n"
    "      --shuffle               deal the keys in a random order, again after each hand-over and Clear\n"
    "      --allow-screen-capture  let screen captures show the keypad (on Windows they cannot by default)\n"
    "\n"
    "The toolkit's own options, such as -platform NAME and -display DISPLAY, are accepted too.\n";

bool isOneOf(const char* argument, const char* shortForm, const char* longForm)
{
    return std::strcmp(argument, shortForm) == 0 || std::strcmp(argument, longForm) == 0;
}

// Strings are put together by appending: GCC 12 takes `"literal" + string` for an overlapping copy
// (-Wrestrict) in optimised builds.
std::string joined(std::initializer_list<std::string_view> parts)
{
    std::string text;
    for (const std::string_view part : parts) {
        text += part;
    }
    return text;
}

std::string quoted(const std::string& text)
{
    return joined({"\"", printableArgument(QString::fromLocal8Bit(text.c_str())), "\""});
}

// What the program was told to show the keypad on, for the message that it could not.
std::string describeDisplay(int argc, char** argv)
{
    std::string described;
    const auto add = [&described](std::string_view name, const std::string& value) {
        // Each pair is appended after a comma, and an empty value is still shown: with DISPLAY
        // ":0" and no WAYLAND_DISPLAY, the text so far reads `DISPLAY ":0", WAYLAND_DISPLAY ""`.
        described = joined({described, described.empty() ? "" : ", ", name, " ", quoted(value)});
    };
    if (const auto display = toolkitOption(argc, argv, "display")) {
        add("-display", *display);
    } else {
        add("DISPLAY", qgetenv("DISPLAY").toStdString());
    }
    add("WAYLAND_DISPLAY", qgetenv("WAYLAND_DISPLAY").toStdString());
    if (const auto platform = toolkitOption(argc, argv, "platform")) {
        add("-platform", *platform);
    } else {
        add("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").toStdString());
    }
    return described;
}

} // namespace

std::optional<std::string> toolkitOption(int argc, char** argv, const std::string& name)
{
    std::optional<std::string> value;
    // Every argument after the program name is scanned and a later match overwrites an earlier
    // one, so the last occurrence wins. "-display :1" takes the next argument, and "--display=:1"
    // gives ":1". A final "-display" with nothing after it gives no value.
    for (int i = 1; i < argc; ++i) {
        const std::string argument = argv[i];
        for (const std::string& form : {joined({"-", name}), joined({"--", name})}) {
            if (argument == form && i + 1 < argc) {
                value = argv[i + 1];
            } else if (argument.rfind(joined({form, "="}), 0) == 0) {
                value = argument.substr(form.size() + 1);
            }
        }
    }
    return value;
}

std::string printableArgument(const QString& argument)
{
    std::string shown;
    for (const QChar c : argument) {
        if (c.category() == QChar::Other_Control) {
            char escape[8];
            std::snprintf(escape, sizeof escape, c.unicode() < 0x100 ? "\\x%02x" : "\\u%04x",
                          static_cast<unsigned>(c.unicode()));
            shown += escape;
        } else {
            shown += QString(c).toStdString();
        }
    }
    return shown;
}

std::optional<int> answerCommandLine(int argc, char** argv, std::ostream& out)
{
    // The arguments are read in order and the first of help or version decides, so "-v -h" prints
    // the version. Anything else is left for later.
    for (int i = 1; i < argc; ++i) {
        if (isOneOf(argv[i], "-h", "--help")) {
            out << kUsage;
            return 0;
        }
        if (isOneOf(argv[i], "-v", "--version")) {
            out << "glyphward "
                << Module1::BuildVersionText(glyphward::kVersionMajor, glyphward::kVersionMinor,
                                             glyphward::kVersionRevision)
                << "\n";
            return 0;
        }
    }
    return std::nullopt;
}

std::variant<ProgramOptions, int> parseProgramOptions(const QStringList& arguments, std::ostream& err)
{
    ProgramOptions options;
    // Index 0 is the program name. Repeating a known option changes nothing, and the first unknown
    // argument stops the loop with status 2.
    for (qsizetype i = 1; i < arguments.size(); ++i) {
        const QString& argument = arguments.at(i);
        if (argument == QLatin1String("--shuffle")) {
            options.shuffleKeys = true;
        } else if (argument == QLatin1String("--allow-screen-capture")) {
            options.allowScreenCapture = true;
        } else {
            err << "glyphward: unknown " << (argument.startsWith(u'-') ? "option" : "argument") << " '"
                << printableArgument(argument) << "'\n"
                << kUsage;
            return 2;
        }
    }
    return options;
}

// A message handler of Qt's is a plain function: it finds the guard in force here.
DisplayFailureGuard* DisplayFailureGuard::s_active = nullptr;

DisplayFailureGuard::DisplayFailureGuard(int argc, char** argv)
    : m_display(describeDisplay(argc, argv)), m_capture(std::make_unique<StandardErrorCapture>())
{
    // s_active is set before the handler is installed, so a message that arrives at once already
    // finds this guard.
    s_active = this;
    m_previousHandler = qInstallMessageHandler(holdOrFail);
}

DisplayFailureGuard::~DisplayFailureGuard()
{
    // The previous handler is restored before s_active is cleared. A message caught between the
    // two finds no guard and is dropped.
    qInstallMessageHandler(m_previousHandler);
    s_active = nullptr;
    // The capture ends before the held messages are written, so they are not captured again.
    m_capture.reset();
    for (const QByteArray& message : m_heldMessages) {
        std::fprintf(stderr, "%s\n", message.constData());
    }
}

void DisplayFailureGuard::holdOrFail(QtMsgType type, const QMessageLogContext& context, const QString& message)
{
    if (!s_active) {
        return;
    }
    // fail never returns, so a fatal message is never held. Every other type is kept, formatted in
    // the local encoding.
    if (type == QtFatalMsg) {
        s_active->fail();
    }
    s_active->m_heldMessages.push_back(qFormatLogMessage(type, context, message).toLocal8Bit());
}

void DisplayFailureGuard::fail()
{
    // A library's complaint (Xlib's about a refused authorisation, say) is the reason: it goes on our line.
    std::string reason = m_capture->stop();
    // Only the first line is kept: "Authorization required\nmore" gives "Authorization required".
    // With no newline, find gives npos and substr keeps the whole text.
    reason = reason.substr(0, reason.find('\n'));
    std::fprintf(stderr, "glyphward: cannot open a display to show the keypad on (%s)%s%s\n", m_display.c_str(),
                 reason.empty() ? "" : ": ", printableArgument(QString::fromLocal8Bit(reason.c_str())).c_str());
    std::fflush(stderr);
    // Not abort(): nothing went wrong in the program, and no core file is wanted.
    std::_Exit(1);
}
