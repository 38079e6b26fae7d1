#pragma once

namespace rtf {

inline constexpr char32_t kReplacementCharacter = 0xFFFD;
inline constexpr int kDefaultCodePage = 1252;   // Windows-1252, for documents that name no code page
inline constexpr int kSymbolCodePage = 42;      // Windows' own number for the symbol "code page"
inline constexpr int kUnsupportedCodePage = -1; // one without a table: U+FFFD from 0x80 up

// The character a byte stands for in one of the single-byte Windows code pages 1250 to 1258. Bytes below
// 0x80 are ASCII in every code page; a byte the code page leaves undefined, and any byte from 0x80 up in a
// code page without a table here (the double-byte ones among them), gives U+FFFD.
char32_t decodeWindowsByte(int codePage, unsigned char byte);

// Symbol fonts have no code page. The bytes that matter in a help text are the list bullets word processors
// take from Symbol (0xB7) and Wingdings (0xA7); the rest is left as the Western code page has it.
char32_t decodeSymbolByte(unsigned char byte);

// decodeWindowsByte, or decodeSymbolByte for kSymbolCodePage.
char32_t decodeByte(int codePage, unsigned char byte);

// The code page of a font's \fcharset; 0 means "the document's code page".
int charsetCodePage(int charset);

} // namespace rtf
