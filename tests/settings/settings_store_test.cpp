/*
 * Tests the store's reading and writing of the settings files on every system. The store runs on
 * ScriptedSync, which counts flushes and can fail them, and reports problems to the fixture's
 * errors stream. A write must leave exactly the notation's bytes and no temporary file. A read
 * must give the parsed value, or the name's own default when the file holds anything else. The
 * fuzzer's files are checked against parseSetting.
 */
#include "settings_store_fixture.h"

#include <optional>

namespace fs = std::filesystem;

namespace {

TEST_F(SettingsStoreTest, WritesTheExactBytesAndReadsThemBack)
{
    // Alternating values make each later write replace a file whose bytes differ from the new
    // ones.
    for (bool value : {true, false, true}) {
        store.WriteSetting("caps.dd", value);
        EXPECT_EQ(readBytes(dir / "caps.dd"), value ? std::string("#TRUE#\r\n") : std::string("#FALSE#\r\n"));
        EXPECT_EQ(store.ReadSetting("caps.dd"), value);
    }
    store.WriteSetting("menu.dd", false);
    EXPECT_FALSE(store.ReadSetting("menu.dd"));
    EXPECT_EQ(entries(dir.path()), (std::vector<std::string>{"caps.dd", "menu.dd"})) << "no temporary file left";
    // Four writes in all, three to caps.dd and one to menu.dd, so each save flushes its file once
    // and the directory once.
    EXPECT_EQ(sync.fileSyncs, 4);
    EXPECT_EQ(sync.directorySyncs, 4);
    EXPECT_EQ(errors.str(), "");
}

TEST_F(SettingsStoreTest, AnythingButTheTwoNotationsGivesTheDefault)
{
    struct Case
    {
        const char* what;
        std::string bytes;
        std::optional<bool> expected; // nothing: the setting's default
    };
    // Only the first line decides. Blanks around the notation and any line end are accepted, and
    // what follows a comma or the first line end is ignored. A first line longer than anything
    // written gives the default.
    const Case cases[] = {
        {"true with CR LF", "#TRUE#\r\n", true},
        {"false with CR LF", "#FALSE#\r\n", false},
        {"LF only", "#TRUE#\n", true},
        {"no line end", "#FALSE#", false},
        {"CR only", "#TRUE#\r", true},
        {"blanks around", " \t#TRUE#  \r\n", true},
        {"a second field", "#FALSE#,#TRUE#\r\n", false},
        {"a second line", "#TRUE#\r\n#FALSE#\r\n", true},
        {"empty", "", std::nullopt},
        {"lower case", "#true#\r\n", std::nullopt},
        {"bare word", "TRUE\r\n", std::nullopt},
        {"on the second line", "\r\n#TRUE#\r\n", std::nullopt},
        {"trailing junk", "#TRUE#x\r\n", std::nullopt},
        {"binary junk", std::string("\0\x01\xff#TRUE#\x80", 8), std::nullopt},
        {"a NUL inside", std::string("#TR\0UE#", 7), std::nullopt},
        {"huge first line", "#TRUE#" + std::string(4 << 20, ' ') + "\r\n", std::nullopt},
        {"huge file", "#TRUE#\r\n" + std::string(4 << 20, 'x'), true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        for (const char* name : {"menu.dd", "caps.dd", "shift.dd"}) {
            writeBytes(dir / name, c.bytes);
            // Each name is read, so a case without a value is checked against each name's own
            // default.
            EXPECT_EQ(store.ReadSetting(name), c.expected.value_or(defaultSetting(name))) << name;
        }
    }
}

TEST_F(SettingsStoreTest, AnInterruptedWriteLeavesTheOldFile)
{
    store.WriteSetting("caps.dd", false);
    // From here the flush between writing the temporary file and renaming it throws, so the rename
    // must not happen.
    sync.failFile = true;

    store.WriteSetting("caps.dd", true);

    EXPECT_EQ(readBytes(dir / "caps.dd"), "#FALSE#\r\n");
    EXPECT_EQ(entries(dir.path()), std::vector<std::string>{"caps.dd"}) << "the temporary file is removed";
    EXPECT_NE(errors.str().find("caps.dd"), std::string::npos);
}

TEST_F(SettingsStoreTest, OnlyTheThreeSettingsFilesAreKnown)
{
    // Unknown names throw before any file is created, which leaves the directory empty.
    EXPECT_THROW(store.ReadSetting("../etc/passwd"), std::invalid_argument);
    EXPECT_THROW(store.WriteSetting("other.dd", true), std::invalid_argument);
    EXPECT_TRUE(entries(dir.path()).empty());
}

// Inputs the fuzzer found or started from: each is read as the parser reads it, whether or not the rest of
// the file follows.
TEST_F(SettingsStoreTest, FuzzFindingsAndSeedsAreReadAsTheParserReadsThem)
{
    const fs::path data = SETTINGS_TEST_DATA;
    std::vector<fs::path> files;
    for (const char* folder : {"crashes", "fuzz_corpus"}) {
        if (fs::is_directory(data / folder)) {
            for (const auto& entry : fs::directory_iterator(data / folder)) {
                files.push_back(entry.path());
            }
        }
    }
    // Either folder may be missing, but together they must hold at least one file.
    ASSERT_FALSE(files.empty());
    for (const fs::path& file : files) {
        SCOPED_TRACE(file.filename().string());
        const std::string bytes = readBytes(file);
        const std::optional<bool> whole = parseSetting(bytes, true);
        const auto lineEnd = bytes.find_first_of("\r\n");
        if (lineEnd != std::string::npos) {
            // Once a line end is present, parseSetting must give the same result whether its
            // second argument is true or false.
            EXPECT_EQ(parseSetting(bytes, false), whole);
        }
        for (const char* name : {"menu.dd", "caps.dd"}) {
            fs::copy_file(file, dir / name, fs::copy_options::overwrite_existing);
            const bool value = store.ReadSetting(name);
            // Beyond its first few hundred bytes a file is not read, so only a short first line is certain.
            if (bytes.size() <= 64 || lineEnd < 64) {
                // lineEnd is npos when there is no line end, so a 100-byte file without one is
                // read but not checked.
                EXPECT_EQ(value, whole.value_or(defaultSetting(name))) << name;
            }
        }
    }
}

TEST(NativeFileSystem, FlushesARealFile)
{
    TempDir dir;
    std::ostringstream errors;
    NativeFileSystem sync;
    DirectorySettingsStore store(dir.path(), sync, errors);

    store.WriteSetting("menu.dd", false);

    EXPECT_EQ(readBytes(dir / "menu.dd"), "#FALSE#\r\n");
    EXPECT_EQ(errors.str(), "");
    // A path that does not exist makes SyncFile throw rather than write to the errors stream.
    EXPECT_THROW(sync.SyncFile(dir / "missing"), std::system_error);
}

} // namespace
