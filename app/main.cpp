#include "app/application.h"
#include "app/command_line.h"
#include "app/settings_location.h"
#include "native/native_file_system.h"
#include "native/process.h"
#include "native/system_random.h"
#include "native/user_message.h"
#include "settings/settings_store.h"
#include "windows/help/help_menu.h"
#include "windows/keypad_window/keypad_window.h"
#include "windows/platform/accessibility_guard.h"
#include "windows/platform/capture_exclusion.h"
#include "windows/platform/session_watch.h"
#include "windows/platform/stacking.h"
#include "windows/platform/termination.h"

#include <QGuiApplication>
#include <atomic>
#include <filesystem>
#include <iostream>
#include <memory>
#include <optional>
#include <sstream>

namespace {
// The keypad's settings in one word, so that another thread can read them whole.
int packed(const KeypadSettings& values)
{
    return (values.menuShown ? 1 : 0) | (values.capsLock ? 2 : 0) | (values.shiftLock ? 4 : 0);
}

KeypadSettings unpacked(int bits)
{
    return {(bits & 1) != 0, (bits & 2) != 0, (bits & 4) != 0};
}
} // namespace

int main(int argc, char** argv)
{
    // Before anything that could come to hold the password, or load a library, exists.
    openStandardStreams();
    hardenProcess();
    // On Windows a program started from Explorer or a shortcut has no terminal: the answer comes in a box.
    std::ostringstream answer;
    if (const auto status = answerCommandLine(argc, argv, answer)) {
        tellUser(answer.str(), false);
        return *status;
    }
    // The display asked for with -display is the one for every connection the program makes, not Qt's alone.
    if (const auto display = toolkitOption(argc, argv, "display")) {
        qputenv("DISPLAY", QByteArray::fromStdString(*display));
    }
    const DisplayChoice displayChoice = chooseDisplayPlatform(toolkitOption(argc, argv, "platform").has_value());
    // On X11 the toolkit paints through shared memory whose segments come over the connection as descriptors;
    // while another client floods the connection with requests for the drag's data, one such transfer failed
    // and the toolkit ended the program, with the password in the field. The keypad's windows are small
    // enough to send their pixels in the connection itself.
    qputenv("QT_XCB_NO_MITSHM", "1");
    overrideLoggingConfiguration();
    std::optional<DisplayFailureGuard> displayFailure(std::in_place, argc, argv);
    Application app(argc, argv);
    // A platform that came up without a screen (linuxfb without a frame buffer) would abort at the first window.
    if (QGuiApplication::screens().isEmpty()) {
        displayFailure->fail();
    }
    displayFailure.reset();
    reportDisplayLimits(std::cerr, displayChoice, QGuiApplication::platformName());
    guardAccessibilityBridge();
    std::ostringstream refusal;
    const auto parsed = parseProgramOptions(QCoreApplication::arguments(), refusal);
    if (const int* status = std::get_if<int>(&parsed)) {
        tellUser(refusal.str(), true);
        return *status;
    }
    const ProgramOptions options = std::get<ProgramOptions>(parsed);
    // Before the first window exists: a screen capture of the keypad would show which keys are clicked.
    const std::unique_ptr<QObject> captureExclusion =
        options.allowScreenCapture ? nullptr : keepWindowsOutOfCaptures(std::cerr);

    NativeFileSystem diskSync;
    DirectorySettingsStore settings(settingsDirectory(QCoreApplication::applicationDirPath()).toStdU16String(),
                                    diskSync, std::cerr);
    NativeStacking stacking;
    HelpMenu help(stacking, QCoreApplication::applicationDirPath(), terminationRequested);
    SystemRandom random;
    KeypadWindow keypad(settings, help, help, stacking, options.shuffleKeys ? &random : nullptr);
    help.setKeypadWindow(&keypad);

    // SIGTERM, SIGHUP and SIGINT close the window.
    // Should the window thread be stuck when a signal asks the keypad to end, the last resort saves the settings
    // from another thread, with a store of its own and the values the keypad last held.
    auto latest = std::make_shared<std::atomic<int>>(0);
    keypad.setSettingsObserver([latest](const KeypadSettings& values) { latest->store(packed(values)); });
    keypad.setShutDownClaim(claimShutDown);
    closeOnTermination(&keypad, [latest, directory = settings.directory()] {
        NativeFileSystem sync;
        DirectorySettingsStore store(directory, sync, std::cerr);
        Keypad::WriteSettings(store, unpacked(latest->load()));
    });

    keypad.load();
    keypad.show();
    // A password left in the field is overwritten, as Clear does, once the user has left the desk.
    watchUserLeaving(&keypad, [&keypad] { keypad.keypad().field.Clear(); });
    return app.exec();
}
