/*
 * Maps bytes to characters by code page, and font charsets to code pages. decodeByte sends the
 * symbol code page to decodeSymbolByte, which falls back to the default code page for every byte
 * but its two bullets.
 */
#include "rtf/codepages.h"

namespace rtf {

char32_t decodeSymbolByte(unsigned char byte)
{
    switch (byte) {
    case 0xB7:
        return 0x2022;
    case 0xA7:
        return 0x25AA;
    default:
        return decodeWindowsByte(kDefaultCodePage, byte);
    }
}

char32_t decodeByte(int codePage, unsigned char byte)
{
    return codePage == kSymbolCodePage ? decodeSymbolByte(byte) : decodeWindowsByte(codePage, byte);
}

int charsetCodePage(int charset)
{
    // For example, charset 204 gives 1251. The commented charsets give kUnsupportedCodePage, and
    // any unlisted one, 0 included, gives 0.
    switch (charset) {
    case 2:
        return kSymbolCodePage;
    case 161:
        return 1253;
    case 162:
        return 1254;
    case 163:
        return 1258;
    case 177:
        return 1255;
    case 178:
        return 1256;
    case 186:
        return 1257;
    case 204:
        return 1251;
    case 238:
        return 1250;
    case 77:  // Mac Roman
    case 128: // Shift-JIS
    case 129: // Hangul
    case 130: // Johab
    case 134: // GB 2312
    case 136: // Big5
    case 222: // Thai
    case 254: // PC 437
    case 255: // OEM
        return kUnsupportedCodePage;
    default:
        return 0;
    }
}

} // namespace rtf
