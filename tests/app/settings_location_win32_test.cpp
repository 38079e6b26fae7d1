#include "app/directory_access.h"
#include "settings_location_fixture.h"

#include <QFileInfo>
#include <string>
#include <vector>
#include <windows.h>

// After windows.h, whose definitions it needs.
#include <aclapi.h>

namespace {

// Denies the current user the right to add a file to a folder, and gives the folder its old list back when it goes.
// Everyone else may be let add files: the denial still wins, being first. Only then does Wine, which keeps the
// list as Unix permissions, show the folder without the read-only attribute, as Windows always does.
class AddingFilesDenied
{
public:
    AddingFilesDenied(const QString& folder, bool othersMayAddFiles)
        : m_folder(QDir::toNativeSeparators(folder).toStdWString())
    {
        deny(othersMayAddFiles);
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
    void deny(bool othersMayAddFiles)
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

        std::vector<DWORD> everyone(SECURITY_MAX_SID_SIZE / sizeof(DWORD) + 1);
        DWORD everyoneSize = static_cast<DWORD>(everyone.size() * sizeof(DWORD));
        ASSERT_TRUE(::CreateWellKnownSid(WinWorldSid, nullptr, everyone.data(), &everyoneSize));

        EXPLICIT_ACCESSW entries[2]{};
        entries[0].grfAccessPermissions = FILE_ADD_FILE;
        entries[0].grfAccessMode = DENY_ACCESS;
        entries[0].Trustee.TrusteeForm = TRUSTEE_IS_SID;
        entries[0].Trustee.TrusteeType = TRUSTEE_IS_USER;
        entries[0].Trustee.ptstrName = static_cast<LPWSTR>(reinterpret_cast<TOKEN_USER*>(user.data())->User.Sid);
        entries[1].grfAccessPermissions = FILE_ALL_ACCESS;
        entries[1].grfAccessMode = GRANT_ACCESS;
        entries[1].Trustee.TrusteeForm = TRUSTEE_IS_SID;
        entries[1].Trustee.TrusteeType = TRUSTEE_IS_WELL_KNOWN_GROUP;
        entries[1].Trustee.ptstrName = static_cast<LPWSTR>(static_cast<PSID>(everyone.data()));
        PACL acl = nullptr;
        ASSERT_EQ(::SetEntriesInAclW(othersMayAddFiles ? 2 : 1, entries, m_oldAcl, &acl), ERROR_SUCCESS);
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

// Under Program Files an administrator's copy is denied to other users by the folder's list alone; a list that
// lets everyone else write changes nothing for the user it denies.
TEST_F(SettingsLocationTest, AFolderTheUserMayNotWriteSendsTheSettingsToLocalAppData)
{
    const QString userDirectory = userSettingsDirectory();
    if (QFileInfo::exists(userDirectory)) {
        GTEST_SKIP() << "this user has settings in " << userDirectory.toStdString() << " already; left alone";
    }
    for (const bool othersMayAddFiles : {false, true}) {
        SCOPED_TRACE(othersMayAddFiles ? "others may add files" : "denied alone");
        QString chosen;
        {
            const AddingFilesDenied denied(appDir, othersMayAddFiles);
            ASSERT_FALSE(HasFatalFailure());
            chosen = settingsDirectory(appDir);
        }
        EXPECT_EQ(chosen, userDirectory);
        EXPECT_EQ(readAll(userDirectory + "/caps.dd"), "#TRUE#\r\n") << "seeded from the program's defaults";
        QDir(userDirectory).removeRecursively();

        EXPECT_EQ(settingsDirectory(appDir), appDir) << "a writable folder keeps them";
        EXPECT_FALSE(QFileInfo::exists(userDirectory));
    }
}

TEST_F(SettingsLocationTest, OnlyAnExistingDirectoryTheUserMayAddFilesToCountsAsWritable)
{
    EXPECT_TRUE(mayCreateFilesIn(appDir));
    // Opening a file with the right to add a file succeeds: for a file it is the right to write to it.
    EXPECT_FALSE(mayCreateFilesIn(appDir + "/caps.dd"));
    EXPECT_FALSE(mayCreateFilesIn(appDir + "/missing"));
    {
        const AddingFilesDenied denied(appDir, true);
        ASSERT_FALSE(HasFatalFailure());
        EXPECT_FALSE(mayCreateFilesIn(appDir));
        EXPECT_FALSE(mayCreateFilesIn(QDir::toNativeSeparators(appDir))) << "with backslashes";
    }
    EXPECT_TRUE(mayCreateFilesIn(appDir)) << "the old list given back";
}

} // namespace
