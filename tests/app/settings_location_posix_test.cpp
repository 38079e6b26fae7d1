#include "settings_location_fixture.h"

#include <QFileInfo>

namespace {

TEST_F(SettingsLocationTest, ASymbolicLinkInTheUserDirectoryIsTheUsersOwn)
{
    // Even a dangling one: the store replaces it on the next save, seeding never follows or replaces it.
    ASSERT_TRUE(QDir().mkpath(userDir));
    ASSERT_TRUE(QFile::link(root.filePath("elsewhere"), userDir + "/shift.dd"));
    EXPECT_EQ(settingsDirectory(
                  appDir, [](const QString&) { return false; }, userDir),
              userDir);
    EXPECT_TRUE(QFileInfo(userDir + "/shift.dd").isSymLink());
    EXPECT_FALSE(QFileInfo::exists(root.filePath("elsewhere")));
}

// Points XDG_CONFIG_HOME elsewhere for one test.
class ConfigHomeGuard
{
public:
    explicit ConfigHomeGuard(const QString& path)
        : m_wasSet(qEnvironmentVariableIsSet("XDG_CONFIG_HOME")), m_saved(qgetenv("XDG_CONFIG_HOME"))
    {
        qputenv("XDG_CONFIG_HOME", path.toUtf8());
    }
    ~ConfigHomeGuard() { m_wasSet ? qputenv("XDG_CONFIG_HOME", m_saved) : qunsetenv("XDG_CONFIG_HOME"); }

private:
    bool m_wasSet;
    QByteArray m_saved;
};

TEST_F(SettingsLocationTest, ARelativeXdgConfigHomeIsIgnored)
{
    ConfigHomeGuard configHome(QStringLiteral("relative/config"));
    EXPECT_EQ(userSettingsDirectory(), QDir::homePath() + "/.config/glyphward");
}

TEST_F(SettingsLocationTest, TheRealCheckTriesTheDirectoryAndTheUserDirectoryFollowsXdgConfigHome)
{
    ConfigHomeGuard configHome(root.filePath("config"));
    // One folder named after the program, not an organization folder with the program's inside it.
    EXPECT_EQ(userSettingsDirectory(), userDir);

    writeFile(root.filePath("plain-file"), "");
    // Root may write any directory, so the unwritable cases here are places that are no directory at all.
    const struct
    {
        QString applicationDirectory;
        QString expected;
    } cases[] = {
        {appDir, appDir},
        {root.filePath("missing"), userDir},
        {root.filePath("plain-file"), userDir},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(settingsDirectory(c.applicationDirectory), c.expected) << c.applicationDirectory.toStdString();
    }
    EXPECT_EQ(QDir(appDir).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
              QStringList({"caps.dd", "menu.dd", "shift.dd"}))
        << "the check leaves nothing behind";
}

} // namespace
