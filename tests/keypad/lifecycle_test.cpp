/*
 * Drives the keypad's start-up and shut-down and checks the exact order of calls the recording
 * window logs: settings reads, menu and height changes, relabelling, topmost and caption.
 * KeypadFixture supplies the keypad, window and field for most tests. RestartTest builds a fresh
 * keypad for each run over one real settings directory, so a second run reads back what the first
 * one wrote.
 */
#include "keypad/module1.h"
#include "keypad_fixture.h"
#include "settings/settings_store.h"
#include "support/temp_dir.h"

#include <filesystem>
#include <fstream>
#include <sstream>

namespace {

using LifecycleTest = KeypadFixture;

// The caption that start-up sets is Module1's TitleName, VersionText and TitleCredit joined
// together, as the title test checks piece by piece.
const std::string kTitle = "Glyphward OSK 0.0.10 - - by: Ansel Verrick - - glyphward.example";

TEST_F(LifecycleTest, StartUpWithEverythingFalseRunsItsStepsInOrder)
{
    // With all three settings false there is no menu and no lock, so no key is relabelled and the
    // window takes the shorter height: 2600 twips, against 2815 with the menu shown.
    window.settings = {{"menu.dd", false}, {"caps.dd", false}, {"shift.dd", false}};
    // The field stays hidden for the whole start-up, so FakeField refuses focus as it would before
    // the window appears.
    field.shown = false;

    keypad.StartUp();

    const std::vector<std::string> expected = {
        "read menu.dd",
        "visible mnuExit off",
        "visible mnuShowHideMenu off",
        "menu caption mnuShowHideMenu Show Menu",
        "visible mnuHelp off",
        "height 2600",
        "read caps.dd",
        "read shift.dd",
        "topmost on",
        "caption " + kTitle,
    };
    EXPECT_EQ(window.log, expected);
    EXPECT_TRUE(window.labels.empty()) << "small letters and unshifted symbols are the design captions";
    EXPECT_FALSE(keypad.model.MenuShown);
    EXPECT_FALSE(keypad.model.CapsLock);
    EXPECT_FALSE(keypad.model.ShiftLock);
}

TEST_F(LifecycleTest, StartUpWithEverythingTrueRelabelsBothGroupsBeforeTheWindowIsShown)
{
    window.settings = {{"menu.dd", true}, {"caps.dd", true}, {"shift.dd", true}};
    field.shown = false;

    EXPECT_NO_THROW(keypad.StartUp());

    const std::vector<std::string> expected = {
        "read menu.dd",
        "visible mnuExit on",
        "visible mnuShowHideMenu on",
        "menu caption mnuShowHideMenu Hide Menu",
        "visible mnuHelp on",
        "height 2815",
        "read caps.dd",
        "read shift.dd",
        "topmost on",
        "caption " + kTitle,
    };
    // Labels are left out of this comparison because, with both locks on, every key is relabelled;
    // where those labels fall in the log is checked below.
    EXPECT_EQ(window.logWithoutLabels(), expected);
    // The letters are relabelled between reading caps.dd and shift.dd, the symbols after shift.dd.
    const auto at = [&](const std::string& line) { return std::find(window.log.begin(), window.log.end(), line); };
    EXPECT_LT(at("read caps.dd"), at("label cmdA A"));
    EXPECT_LT(at("label cmdZ Z"), at("read shift.dd"));
    EXPECT_LT(at("read shift.dd"), at("label cmd1 !"));
    EXPECT_LT(at("label cmdPeriod >"), at("topmost on"));
    // The shifted 7 key gets the caption "&&", which the deal tests read back as a single & typed.
    EXPECT_EQ(window.labels["cmd7"], "&&");
    EXPECT_TRUE(keypad.model.MenuShown);
    EXPECT_TRUE(keypad.model.CapsLock);
    EXPECT_TRUE(keypad.model.ShiftLock);
    // The field is still hidden, so the keypad ends start-up without focus.
    EXPECT_FALSE(field.focused);
}

TEST_F(LifecycleTest, TheTitleTextsAreSetForTheWholeProgram)
{
    keypad.StartUp();

    EXPECT_EQ(window.caption, kTitle);
    EXPECT_EQ(Module1::TitleName, "Glyphward OSK ");
    EXPECT_EQ(Module1::VersionText, "0.0.10");
    EXPECT_EQ(Module1::TitleCredit, " - - by: Ansel Verrick - - glyphward.example");
    EXPECT_EQ(Module1::BuildVersionText(1, 20, 300), "1.20.300");
}

TEST_F(LifecycleTest, EveryShutDownWritesAllThreeFilesThenClosesTheAboutWindow)
{
    keypad.StartUp();
    keypad.keys.ToggleCaps();
    clickAll({"cmdA", "cmdB"});
    window.log.clear();

    // The log was cleared just before this call, so it holds only what shut-down does.
    keypad.ShutDown();

    // The files are written in the order start-up read them, and the about window is closed only
    // after all three are written.
    const std::vector<std::string> expected = {
        "write menu.dd true",
        "write caps.dd true",
        "write shift.dd false",
        "close about",
    };
    EXPECT_EQ(window.log, expected);
}

// Start-up and shut-down through the real settings store in a directory of its own.
class RestartTest : public ::testing::Test
{
protected:
    // Flushing is made a no-op; the files are read back within the same process.
    struct NoSync : FileSystem
    {
        void SyncFile(const std::filesystem::path&) override {}
        void SyncDirectory(const std::filesystem::path&) noexcept override {}
    };

    // One run of the program: start, let `use` act on the keypad, close.
    template <typename Use> void run(Use use)
    {
        FakeField field;
        RecordingWindow window;
        DirectorySettingsStore store(m_dir, m_sync, m_errors);
        // No random source is passed, so the keys keep their own glyphs. The directory store, not
        // the window, answers the reads and writes.
        Keypad keypad{KeypadServices{window, field, window, window, window, store}};
        field.onChange = [&] { keypad.field.Changed(); };
        keypad.StartUp();
        // The field is shown only after StartUp, so start-up runs while focus fails and use() runs
        // while it succeeds.
        field.shown = true;
        use(keypad, window);
        keypad.ShutDown();
    }

    std::string bytesOf(const char* name)
    {
        std::ifstream in(m_dir / name, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }

    TempDir m_tempDir;
    std::filesystem::path m_dir = m_tempDir.path();
    NoSync m_sync;
    std::ostringstream m_errors;
};

TEST_F(RestartTest, CapsLockSetBeforeEscIsRestoredOnTheNextStart)
{
    run([](Keypad& keypad, RecordingWindow&) {
        // F2 turns Caps lock on, as the caps.dd bytes below bear out. Escape follows, and run()
        // still calls ShutDown afterwards.
        std::uint16_t code = kKeyCodeF2;
        keypad.commands.KeyDown(code, 0);
        code = kKeyCodeEscape;
        keypad.commands.KeyDown(code, 0);
    });
    // Each file holds one word between hash marks, ending in CRLF.
    EXPECT_EQ(bytesOf("caps.dd"), "#TRUE#\r\n");
    EXPECT_EQ(bytesOf("shift.dd"), "#FALSE#\r\n");
    EXPECT_EQ(bytesOf("menu.dd"), "#TRUE#\r\n") << "a fresh start shows the menu";

    // The second run reads those files from the same directory, so Caps lock is already on and
    // cmdQ is relabelled upper case before use() is called.
    run([](Keypad& keypad, RecordingWindow& window) {
        EXPECT_TRUE(keypad.model.CapsLock);
        EXPECT_FALSE(keypad.model.ShiftLock);
        EXPECT_EQ(window.labels["cmdQ"], "Q");
    });
    // Nothing was reported to the store's error stream in either run.
    EXPECT_EQ(m_errors.str(), "");
}

} // namespace
