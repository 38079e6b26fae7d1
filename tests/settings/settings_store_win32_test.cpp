#include "settings_store_fixture.h"

#include <cerrno>
#include <chrono>
#include <windows.h>

// What only Windows has: read-only attributes, share modes, wide file names that the ANSI code page cannot
// hold.

namespace fs = std::filesystem;

namespace {

// Sets the read-only attribute, or says why it did not stick: Wine run as root maps it to a Unix mode that root
// may write regardless, and then reports the file as writable.
bool makeReadOnly(const fs::path& file, std::string& why)
{
    if (!::SetFileAttributesW(file.c_str(), FILE_ATTRIBUTE_READONLY)) {
        why = "SetFileAttributesW failed with error " + std::to_string(::GetLastError());
        return false;
    }
    const DWORD attributes = ::GetFileAttributesW(file.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES || !(attributes & FILE_ATTRIBUTE_READONLY)) {
        why = "FILE_ATTRIBUTE_READONLY does not stick here (Wine run as root reports a read-only file writable)";
        return false;
    }
    return true;
}

// Takes the read-only attribute off again, for the temporary directory's removal.
struct Writable
{
    fs::path file;
    ~Writable() { ::SetFileAttributesW(file.c_str(), FILE_ATTRIBUTE_NORMAL); }
};

// Whether MoveFileEx refuses to replace a read-only file, as Windows does (ERROR_ACCESS_DENIED). Wine 8
// replaces it, so there a save over one succeeds whatever the store does.
bool moveRefusesReadOnlyTargets(const fs::path& dir)
{
    writeBytes(dir / "probe-target", "old");
    writeBytes(dir / "probe-source", "new");
    ::SetFileAttributesW((dir / "probe-target").c_str(), FILE_ATTRIBUTE_READONLY);
    const bool refused =
        !::MoveFileExW((dir / "probe-source").c_str(), (dir / "probe-target").c_str(), MOVEFILE_REPLACE_EXISTING);
    ::SetFileAttributesW((dir / "probe-target").c_str(), FILE_ATTRIBUTE_NORMAL);
    fs::remove(dir / "probe-target");
    fs::remove(dir / "probe-source");
    return refused;
}

bool isReadOnly(const fs::path& file)
{
    const DWORD attributes = ::GetFileAttributesW(file.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_READONLY);
}

// A read-only settings file, from a CD or an archive say, is replaced as Linux replaces it: the user has just
// chosen the new value. MoveFileEx alone refuses it.
TEST_F(SettingsStoreTest, AReadOnlyFileIsReplaced)
{
    writeBytes(dir / "caps.dd", "#FALSE#\r\n");
    const Writable afterwards{dir / "caps.dd"};
    std::string why;
    if (!makeReadOnly(dir / "caps.dd", why)) {
        GTEST_SKIP() << why;
    }
    if (!moveRefusesReadOnlyTargets(dir.path())) {
        GTEST_SKIP() << "MoveFileExW replaces a read-only file here (Wine does; Windows refuses with "
                        "ERROR_ACCESS_DENIED): nothing to prove";
    }

    store.WriteSetting("caps.dd", true);

    EXPECT_EQ(readBytes(dir / "caps.dd"), "#TRUE#\r\n");
    EXPECT_TRUE(store.ReadSetting("caps.dd"));
    EXPECT_EQ(entries(dir.path()), std::vector<std::string>{"caps.dd"}) << "no temporary file left";
    EXPECT_EQ(errors.str(), "");
}

// Replacing fails after all while another program holds the file open without letting it be deleted: the
// failure is reported and the file is left as it was, read-only included.
TEST_F(SettingsStoreTest, AReadOnlyFileThatCannotBeReplacedIsLeftAsItWas)
{
    writeBytes(dir / "caps.dd", "#FALSE#\r\n");
    const Writable afterwards{dir / "caps.dd"};
    std::string why;
    if (!makeReadOnly(dir / "caps.dd", why)) {
        GTEST_SKIP() << why;
    }
    HANDLE holder = ::CreateFileW((dir / "caps.dd").c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                  OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(holder, INVALID_HANDLE_VALUE);

    store.WriteSetting("caps.dd", true);
    ::CloseHandle(holder);

    EXPECT_EQ(readBytes(dir / "caps.dd"), "#FALSE#\r\n");
    EXPECT_TRUE(isReadOnly(dir / "caps.dd"));
    EXPECT_EQ(entries(dir.path()), std::vector<std::string>{"caps.dd"}) << "no temporary file left";
    EXPECT_EQ(errors.str().rfind("glyphward: cannot save " + (dir / "caps.dd").string() + ": ", 0), 0u) << errors.str();
}

TEST_F(SettingsStoreTest, AFailureIsReportedOnceAndLeavesNothingBehind)
{
    fs::create_directory(dir / "menu.dd");
    writeBytes(dir / "plain", "x");
    struct Case
    {
        const char* what;
        fs::path directory;
        const char* file;
        std::string reason; // empty: whatever the system says
    };
    const Case cases[] = {
        {"a directory that does not exist", dir / "missing", "caps.dd", std::generic_category().message(ENOENT)},
        {"a directory at the file's name", dir.path(), "menu.dd", ""},
        {"a file where the directory should be", dir / "plain", "shift.dd", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::ostringstream report;
        DirectorySettingsStore failing(c.directory, sync, report);

        EXPECT_NO_THROW(failing.WriteSetting(c.file, true));

        const std::string start = "glyphward: cannot save " + (c.directory / c.file).string() + ": ";
        const std::string text = report.str();
        ASSERT_EQ(text.rfind(start, 0), 0u) << text;
        ASSERT_EQ(text.back(), '\n') << text;
        const std::string reason = text.substr(start.size(), text.size() - start.size() - 1);
        EXPECT_EQ(reason.find('\n'), std::string::npos) << "reported once: " << text;
        EXPECT_FALSE(reason.empty());
        if (!c.reason.empty()) {
            EXPECT_EQ(reason, c.reason);
        }
    }
    EXPECT_TRUE(fs::is_directory(dir / "menu.dd"));
    EXPECT_EQ(readBytes(dir / "plain"), "x");
    EXPECT_EQ(entries(dir.path()), (std::vector<std::string>{"menu.dd", "plain"})) << "no temporary file left";
}

// msvcrt.dll's fopen() takes narrow names in the ANSI code page, which holds none of these characters.
TEST_F(SettingsStoreTest, SavesInADirectoryWhoseNameTheAnsiCodePageCannotHold)
{
    const fs::path directory = dir.path() / L"Einstellungen-\u00e9\u4e2d\u0436";
    fs::create_directory(directory);
    DirectorySettingsStore wide(directory, sync, errors);

    wide.WriteSetting("shift.dd", true);

    EXPECT_EQ(errors.str(), "");
    EXPECT_EQ(readBytes(directory / "shift.dd"), "#TRUE#\r\n");
    EXPECT_TRUE(wide.ReadSetting("shift.dd"));
}

// Another program's exclusive handle, or a directory, at the name: the default, without waiting.
TEST_F(SettingsStoreTest, WhatCannotBeReadAsAFileGivesTheDefault)
{
    writeBytes(dir / "caps.dd", "#TRUE#\r\n");
    HANDLE exclusive = ::CreateFileW((dir / "caps.dd").c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING,
                                     FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(exclusive, INVALID_HANDLE_VALUE);
    EXPECT_FALSE(store.ReadSetting("caps.dd")) << "held open by another program";
    ::CloseHandle(exclusive);
    EXPECT_TRUE(store.ReadSetting("caps.dd")) << "once it is let go";

    fs::create_directory(dir / "menu.dd");
    EXPECT_TRUE(store.ReadSetting("menu.dd")) << "a directory";
    EXPECT_EQ(errors.str(), "");
}

// The store compares file times with the clock of std::filesystem, whose Windows file times count from 1601:
// a temporary file is stale by its age, not by a mistaken epoch.
TEST_F(SettingsStoreTest, TemporaryFilesFromBeforeThisRunAreRemovedByTheirAge)
{
    using std::chrono::hours;
    using std::chrono::seconds;
    const struct
    {
        const char* name;
        fs::file_time_type::duration age;
        bool removed;
    } cases[] = {
        {".caps.dd.0123456789abcdef.tmp", hours(1), true},
        {".caps.dd.fedcba9876543210.tmp", hours(24 * 400), true},
        {".caps.dd.1111111111111111.tmp", seconds(0), false},
        {".caps.dd.2222222222222222.tmp", seconds(20), false},
    };
    const auto now = fs::file_time_type::clock::now();
    for (const auto& c : cases) {
        writeBytes(dir / c.name, "#TRUE#\r\n");
        fs::last_write_time(dir / c.name, now - c.age);
    }

    store.WriteSetting("caps.dd", false);

    for (const auto& c : cases) {
        EXPECT_EQ(fs::exists(dir / c.name), !c.removed) << c.name;
    }
    EXPECT_EQ(readBytes(dir / "caps.dd"), "#FALSE#\r\n");
    EXPECT_EQ(errors.str(), "");
}

// The store relies on the name being taken to try another: what is there is never opened or truncated.
TEST(NativeFileSystem, CreatesOnlyFilesThatAreNotThereYet)
{
    TempDir dir;
    NativeFileSystem sync;
    writeBytes(dir / "taken", "precious");
    fs::create_directory(dir / "folder");

    for (const char* name : {"taken", "folder"}) {
        SCOPED_TRACE(name);
        errno = 0;
        std::FILE* file = sync.createFile(dir / name);
        EXPECT_EQ(file, nullptr);
        EXPECT_EQ(errno, EEXIST);
        if (file) {
            std::fclose(file);
        }
    }
    EXPECT_EQ(readBytes(dir / "taken"), "precious");

    errno = 0;
    EXPECT_EQ(sync.createFile(dir / "missing" / "new"), nullptr);
    EXPECT_EQ(errno, ENOENT);

    std::FILE* file = sync.createFile(dir / "new");
    ASSERT_NE(file, nullptr);
    EXPECT_GE(std::fputs("a\nb", file), 0) << "a binary stream: no CR added";
    EXPECT_EQ(std::fclose(file), 0);
    EXPECT_EQ(readBytes(dir / "new"), "a\nb");
}

} // namespace
