#pragma once

#include <cstddef>
#include <string_view>

namespace rtf {

struct Token
{
    enum class Kind
    {
        End,
        Open,
        Close,
        Word,
        Symbol,
        Hex,
        BadHex,
        Text,
    };

    Kind kind = Kind::End;
    std::string_view word; // of Word, pointing into the lexer's input
    bool hasParameter = false;
    int parameter = 0;
    unsigned char byte = 0; // of Text, Hex and Symbol

    static Token of(Kind kind, unsigned char byte = 0)
    {
        Token token;
        token.kind = kind;
        token.byte = byte;
        return token;
    }
};

// Splits RTF into tokens: braces, control words with their parameter, control symbols, \'hh bytes and text
// bytes. Line ends in the source give no token.
class Lexer
{
public:
    explicit Lexer(std::string_view input) : m_input(input) {}

    // A token of kind End once the input is used up.
    Token next();

private:
    Token control();
    Token word();

    std::string_view m_input;
    std::size_t m_pos = 0;
};

} // namespace rtf
