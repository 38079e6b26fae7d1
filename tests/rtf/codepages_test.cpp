/*
 * Decodes each byte through rtf::decodeByte under the code page that rtf::charsetCodePage gives
 * for charset 2, and prints the case's label when a character differs.
 */
#include "rtf/codepages.h"

#include <gtest/gtest.h>

namespace {

TEST(RtfCodePages, SymbolFontsGiveTheListBulletsAndOtherBytesAsWindows1252)
{
    const struct
    {
        const char* what;
        unsigned char byte;
        char32_t expected;
    } cases[] = {
        {"Symbol's bullet", 0xB7, 0x2022},
        {"Wingdings' bullet", 0xA7, 0x25AA},
        {"the euro sign of Windows-1252", 0x80, 0x20AC},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(rtf::decodeByte(rtf::charsetCodePage(2), c.byte), c.expected) << c.what;
    }
}

} // namespace
