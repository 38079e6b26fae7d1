/*
 * Tests settingsDirectory given the program directory, a writability check and a user directory. A
 * writable program directory keeps the settings unless the installed marker file is there;
 * otherwise the user directory is chosen and gets copies of the installed defaults it lacks, never
 * overwriting the user's own files. With an empty user directory the program directory is kept.
 */
#include "settings_location_fixture.h"

#include <QFileInfo>

namespace {

TEST_F(SettingsLocationTest, AWritableProgramDirectoryKeepsTheSettingsAndLeavesTheUserDirectoryAlone)
{
    EXPECT_EQ(settingsDirectory(
                  appDir, [](const QString&) { return true; }, userDir),
              appDir);
    // Choosing the program directory creates no user directory at all.
    EXPECT_FALSE(QFileInfo::exists(userDir));
}

TEST_F(SettingsLocationTest, AnInstalledCopyKeepsTheSettingsPerUserEvenForAUserWhoMayWriteItsDirectory)
{
    // Root may write the installed program's directory: its settings still go to root's own directory, never
    // into the defaults that every new user starts from.
    writeFile(appDir + "/" + kInstalledMarker, "");
    // The marker alone decides: both answers of the check give the user directory.
    for (const bool writable : {true, false}) {
        SCOPED_TRACE(writable ? "writable" : "not writable");
        EXPECT_EQ(settingsDirectory(
                      appDir, [writable](const QString&) { return writable; }, userDir),
                  userDir);
        EXPECT_EQ(readAll(userDir + "/caps.dd"), "#TRUE#\r\n") << "seeded from the installed defaults";
    }
    // Seeding copies the installed default and leaves it unchanged.
    EXPECT_EQ(readAll(appDir + "/caps.dd"), "#TRUE#\r\n");
}

TEST_F(SettingsLocationTest, AnUnwritableProgramDirectorySendsTheSettingsToASeededUserDirectory)
{
    QString asked;
    const auto unwritable = [&asked](const QString& directory) {
        asked = directory;
        return false;
    };
    EXPECT_EQ(settingsDirectory(appDir, unwritable, userDir), userDir);
    // The check is asked about the program directory itself.
    EXPECT_EQ(asked, appDir);
    for (const char* name : {"menu.dd", "caps.dd", "shift.dd"}) {
        EXPECT_EQ(readAll(userDir + "/" + name), readAll(appDir + "/" + name)) << name;
    }
}

TEST_F(SettingsLocationTest, SeedingCopiesOnlyTheMissingFilesAndNeverOverwritesTheUsersOwn)
{
    const auto unwritable = [](const QString&) { return false; };
    ASSERT_TRUE(QDir().mkpath(userDir));
    writeFile(userDir + "/caps.dd", "#FALSE#\r\n");
    ASSERT_TRUE(QFile::remove(appDir + "/menu.dd"));

    EXPECT_EQ(settingsDirectory(appDir, unwritable, userDir), userDir);
    EXPECT_EQ(readAll(userDir + "/caps.dd"), "#FALSE#\r\n");
    EXPECT_FALSE(QFileInfo::exists(userDir + "/menu.dd")) << "no default installed, so none to copy";

    // A later start copies a default that has come back, and still leaves the rest alone.
    writeFile(appDir + "/menu.dd", "#FALSE#\r\n");
    // The user's changed caps.dd must survive the next start, showing that existing files are not
    // seeded again.
    writeFile(userDir + "/caps.dd", "#TRUE#\r\n");
    settingsDirectory(appDir, unwritable, userDir);
    EXPECT_EQ(readAll(userDir + "/menu.dd"), "#FALSE#\r\n");
    EXPECT_EQ(readAll(userDir + "/caps.dd"), "#TRUE#\r\n");
}

TEST_F(SettingsLocationTest, WithoutAUserDirectoryTheProgramDirectoryStays)
{
    // An empty user directory path leaves the unwritable program directory as the answer.
    EXPECT_EQ(settingsDirectory(
                  appDir, [](const QString&) { return false; }, QString()),
              appDir);
}

} // namespace
