#include "settings_location_fixture.h"
#include "windows/directory_access.h"

#include <QFileInfo>
#include <string>
#include <vector>
#include <windows.h>

// After windows.h, whose definitions it needs.
#include <aclapi.h>

namespace {

// Denies the current user the right to add a file to a folder, as the access control list of Program Files does
// for a user who is not an administrator, and gives the folder its old list back when it goes.
class AddingFilesDenied
{
public:
    explicit AddingFilesDenied(const QString& folder) : m_folder(QDir::toNativeSeparators(folder).toStdWString())
    {
        deny();
    }

    ~AddingFilesDenied()
    {
        if (m_denied) {
            EXPECT_EQ(::SetNamedSecurityInfoW(m_folder.data(), SE_FILE_OBJECT, DACL_SECURITY_INFORMATION, nullptr,
                                              nullptr, m_oldAcl, nullptr),
                      ERROR_SUCCESS);
        }
        ::LocalFree(m_oldDescriptor);
    }

    AddingFilesDenied(const AddingFilesDenied&) = delete;
    AddingFilesDenied& operator=(const AddingFilesDenied&) = delete;

private:
    // A function of its own: gtest's assertions return, which a constructor may not do with a value.
    void deny()
    {
        ASSERT_EQ(::GetNamedSecurityInfoW(m_folder.c_str(), SE_FILE_OBJECT, DACL_SECURITY_INFORMATION, nullptr, nullptr,
                                          &m_oldAcl, nullptr, &m_oldDescriptor),
                  ERROR_SUCCESS);
        HANDLE token = nullptr;
        ASSERT_TRUE(::OpenProcessToken(::GetCurrentProcess(), TOKEN_QUERY, &token));
        DWORD length = 0;
        ::GetTokenInformation(token, TokenUser, nullptr, 0, &length);
        std::vector<DWORD> user(length / sizeof(DWORD) + 1);
        const BOOL gotUser = ::GetTokenInformation(token, TokenUser, user.data(),
                                                   static_cast<DWORD>(user.size() * sizeof(DWORD)), &length);
        ::CloseHandle(token);
        ASSERT_TRUE(gotUser);

        EXPLICIT_ACCESSW deny{};
        deny.grfAccessPermissions = FILE_ADD_FILE;
        deny.grfAccessMode = DENY_ACCESS;
        deny.grfInheritance = NO_INHERITANCE;
        deny.Trustee.TrusteeForm = TRUSTEE_IS_SID;
        deny.Trustee.TrusteeType = TRUSTEE_IS_USER;
        deny.Trustee.ptstrName = static_cast<LPWSTR>(reinterpret_cast<TOKEN_USER*>(user.data())->User.Sid);
        PACL acl = nullptr;
        ASSERT_EQ(::SetEntriesInAclW(1, &deny, m_oldAcl, &acl), ERROR_SUCCESS);
        const DWORD result = ::SetNamedSecurityInfoW(m_folder.data(), SE_FILE_OBJECT, DACL_SECURITY_INFORMATION,
                                                     nullptr, nullptr, acl, nullptr);
        ::LocalFree(acl);
        ASSERT_EQ(result, ERROR_SUCCESS);
        m_denied = true;
    }

    std::wstring m_folder;
    PACL m_oldAcl = nullptr;
    PSECURITY_DESCRIPTOR m_oldDescriptor = nullptr;
    bool m_denied = false;
};

TEST_F(SettingsLocationTest, TheUserDirectoryIsTheProgramsFolderInLocalAppData)
{
    const QString localAppData = qEnvironmentVariable("LOCALAPPDATA");
    ASSERT_FALSE(localAppData.isEmpty());
    // Local, not roaming: the settings describe this machine's copy. One folder, not an organization's.
    EXPECT_EQ(QDir::toNativeSeparators(userSettingsDirectory()), localAppData + "\\glyphward");
}

TEST_F(SettingsLocationTest, AFolderTheUserMayNotWriteSendsTheSettingsToLocalAppData)
{
    const QString userDirectory = userSettingsDirectory();
    if (QFileInfo::exists(userDirectory)) {
        GTEST_SKIP() << "this user has settings in " << userDirectory.toStdString() << " already; left alone";
    }
    QString chosen;
    {
        // A portable copy that an administrator unzipped under Program Files.
        const AddingFilesDenied denied(appDir);
        ASSERT_FALSE(::testing::Test::HasFatalFailure());
        chosen = settingsDirectory(appDir);
    }
    EXPECT_EQ(chosen, userDirectory);
    EXPECT_EQ(readAll(userDirectory + "/caps.dd"), "#TRUE#\r\n") << "seeded from the program's defaults";
    QDir(userDirectory).removeRecursively();

    EXPECT_EQ(settingsDirectory(appDir), appDir) << "a writable folder keeps them";
    EXPECT_FALSE(QFileInfo::exists(userDirectory));
}

TEST_F(SettingsLocationTest, OnlyAnExistingDirectoryTheUserMayAddFilesToCountsAsWritable)
{
    EXPECT_TRUE(mayCreateFilesIn(appDir));
    // Opening a file with the right to add a file succeeds: it is the right to write to it.
    EXPECT_FALSE(mayCreateFilesIn(appDir + "/caps.dd"));
    EXPECT_FALSE(mayCreateFilesIn(appDir + "/missing"));
    {
        const AddingFilesDenied denied(appDir);
        ASSERT_FALSE(::testing::Test::HasFatalFailure());
        EXPECT_FALSE(mayCreateFilesIn(appDir));
        EXPECT_FALSE(mayCreateFilesIn(QDir::toNativeSeparators(appDir))) << "with backslashes";
    }
    EXPECT_TRUE(mayCreateFilesIn(appDir)) << "the old list given back";
}

} // namespace
