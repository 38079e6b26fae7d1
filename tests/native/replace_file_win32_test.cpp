/*
 * Drives replaceFileThrough with a move that counts its calls and refuses by one of three rules,
 * then reads back the thrown error, the attempts made, the target's text and read-only attribute,
 * and whether the source still exists. Each case starts in a fresh directory with a read-only
 * target, so every case begins on the read-only path.
 */
#include "native/replace_file_win32.h"
#include "support/temp_dir.h"

#include <fstream>
#include <gtest/gtest.h>
#include <iterator>
#include <string>
#include <system_error>
#include <windows.h>

// The read-only fallback of replacing a settings file, with the move refusing as Windows does: Wine's own
// MoveFileExW replaces a read-only file, so that without a stand-in the fallback would never run here.
namespace {

namespace fs = std::filesystem;

void writeText(const fs::path& file, const std::string& text)
{
    std::ofstream(file, std::ios::binary) << text;
}

std::string readText(const fs::path& file)
{
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

bool isReadOnly(const fs::path& file)
{
    const DWORD attributes = ::GetFileAttributesW(file.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_READONLY) != 0;
}

TEST(ReplaceFileWin32, AReadOnlyFileIsReplacedAndOneThatStillCannotBeIsLeftAsItWas)
{
    enum class Refuses
    {
        ReadOnlyTargets, // as Windows's MoveFileExW does
        Always,          // a file that another program holds open, say
        SharingViolation,
    };
    struct Case
    {
        const char* name;
        Refuses refuses;
        int attempts;
        DWORD error; // 0: replaced
    };
    const Case cases[] = {
        {"refused while read-only", Refuses::ReadOnlyTargets, 2, 0},
        {"refused even once writable", Refuses::Always, 2, ERROR_ACCESS_DENIED},
        {"refused for another reason", Refuses::SharingViolation, 1, ERROR_SHARING_VIOLATION},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        const fs::path from = dir / "caps.dd.new", to = dir / "caps.dd";
        writeText(from, "#TRUE#\r\n");
        writeText(to, "#FALSE#\r\n");
        ASSERT_TRUE(::SetFileAttributesW(to.c_str(), FILE_ATTRIBUTE_READONLY));

        int attempts = 0;
        const MoveAttempt move = [&](const fs::path& source, const fs::path& target) -> std::uint32_t {
            ++attempts;
            switch (c.refuses) {
            case Refuses::ReadOnlyTargets:
                // Refuses while the target is read-only and otherwise does the real move, so the
                // second attempt succeeds only if replaceFileThrough cleared the attribute in
                // between; the expected count of 2 allows exactly one retry.
                return isReadOnly(target) ? ERROR_ACCESS_DENIED : systemMoveAttempt(source, target);
            case Refuses::Always:
                return ERROR_ACCESS_DENIED;
            case Refuses::SharingViolation:
                return ERROR_SHARING_VIOLATION;
            }
            // Reached only for a value outside the enum, since the switch has no default.
            return ERROR_INVALID_FUNCTION;
        };

        DWORD error = 0;
        try {
            replaceFileThrough(move, from, to);
        } catch (const std::system_error& failure) {
            // The system_error's code value is read as the Win32 error, so the error stays 0 only
            // when nothing was thrown.
            error = static_cast<DWORD>(failure.code().value());
        }

        EXPECT_EQ(error, c.error);
        EXPECT_EQ(attempts, c.attempts);
        // A refused replacement must leave the old text and the new file in place; the
        // sharing-violation case, with its single attempt, shows that only an access refusal is
        // retried.
        EXPECT_EQ(readText(to), c.error == 0 ? "#TRUE#\r\n" : "#FALSE#\r\n");
        EXPECT_EQ(isReadOnly(to), c.error != 0) << "a file left as it was keeps its read-only attribute";
        EXPECT_EQ(fs::exists(from), c.error != 0);
        ::SetFileAttributesW(to.c_str(), FILE_ATTRIBUTE_NORMAL);
    }
}

} // namespace
