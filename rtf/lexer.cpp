/*
 * Cuts RTF into tokens one at a time from a position in the input. next() skips raw line ends and
 * returns braces and text bytes directly, and a backslash hands over to control(), which tells
 * control words, \'hh escapes and control symbols apart. A word token's name points into the
 * input, so the input must outlive the token.
 */
#include "rtf/lexer.h"

#include <algorithm>
#include <cstdint>

namespace rtf {
namespace {

// Beyond this a parameter's digits are still consumed but its value no longer grows.
constexpr std::int64_t kMaxParameter = 1'000'000'000;

bool isLetter(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

int hexValue(char c)
{
    if (isDigit(c)) {
        return c - '0';
    }
    if (c >= 'a' && c <= 'f') {
        return c - 'a' + 10;
    }
    if (c >= 'A' && c <= 'F') {
        return c - 'A' + 10;
    }
    return -1;
}

} // namespace

Token Lexer::next()
{
    while (m_pos < m_input.size()) {
        const char c = m_input[m_pos++];
        switch (c) {
        case '\r':
        case '\n':
            continue;
        case '{':
            return Token::of(Token::Kind::Open);
        case '}':
            return Token::of(Token::Kind::Close);
        case '\\':
            return control();
        default:
            return Token::of(Token::Kind::Text, static_cast<unsigned char>(c));
        }
    }
    return {};
}

Token Lexer::control()
{
    // A backslash as the last byte ends the input.
    if (m_pos >= m_input.size()) {
        return {};
    }
    const char c = m_input[m_pos];
    if (isLetter(c)) {
        return word();
    }
    ++m_pos;
    if (c == '\'') {
        int value = 0;
        int digits = 0;
        while (digits < 2 && m_pos < m_input.size() && hexValue(m_input[m_pos]) >= 0) {
            value = value * 16 + hexValue(m_input[m_pos++]);
            ++digits;
        }
        // Digits read before a non-hex byte stay consumed: for \'4z the 4 is dropped with the
        // BadHex, and z comes next as text.
        if (digits < 2) {
            return Token::of(Token::Kind::BadHex);
        }
        return Token::of(Token::Kind::Hex, static_cast<unsigned char>(value));
    }
    // Any other byte after the backslash is a control symbol, and that includes a line end.
    return Token::of(Token::Kind::Symbol, static_cast<unsigned char>(c));
}

Token Lexer::word()
{
    Token token = Token::of(Token::Kind::Word);
    const std::size_t start = m_pos;
    while (m_pos < m_input.size() && isLetter(m_input[m_pos])) {
        ++m_pos;
    }
    token.word = m_input.substr(start, m_pos - start);

    bool negative = false;
    // A minus counts only before a digit, so after a word followed by a lone minus, the minus is
    // left for the next token.
    if (m_pos + 1 < m_input.size() && m_input[m_pos] == '-' && isDigit(m_input[m_pos + 1])) {
        negative = true;
        ++m_pos;
    }
    std::int64_t value = 0;
    while (m_pos < m_input.size() && isDigit(m_input[m_pos])) {
        token.hasParameter = true;
        // value never passes kMaxParameter, so value * 10 cannot overflow and the int cast keeps
        // it; twelve 9s give 1000000000.
        value = std::min(value * 10 + (m_input[m_pos++] - '0'), kMaxParameter);
    }
    token.parameter = static_cast<int>(negative ? -value : value);
    // One space after a word is its delimiter, not text.
    if (m_pos < m_input.size() && m_input[m_pos] == ' ') {
        ++m_pos;
    }
    // Binary data may hold any byte, braces and backslashes included; no reader looks into it.
    if (token.word == "bin" && token.hasParameter && token.parameter > 0) {
        m_pos += std::min(static_cast<std::size_t>(token.parameter), m_input.size() - m_pos);
    }
    return token;
}

} // namespace rtf
