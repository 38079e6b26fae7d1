#pragma once

#include "rtf/codepages.h"
#include "rtf/control_words.h"
#include "rtf/document_builder.h"
#include "rtf/lexer.h"
#include "rtf/reader.h"

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace rtf {

// Reads one document's tokens: keeps the state of every open group, the font and colour tables and the
// code pages, decodes the characters, and hands text and paragraph marks to a DocumentBuilder.
class Parser : private RunFormats
{
public:
    // The input starts with the document's own group; parse() makes sure of it.
    explicit Parser(std::string_view input) : m_lexer(input), m_builder(*this) {}

    Result run();

private:
    static constexpr int kDefaultHalfPoints = 24;

    enum class Destination
    {
        Body,
        FontTable,
        ColourTable,
    };

    struct CharState
    {
        bool bold = false;
        bool italic = false;
        bool underline = false;
        bool strikeThrough = false;
        bool hidden = false;
        int halfPoints = kDefaultHalfPoints;
        int colour = -1; // index into the colour table; -1: none chosen
        int font = -1;   // font number; -1: the document's default font

        bool operator==(const CharState&) const = default;
    };

    struct GroupState
    {
        CharState chars;
        ParagraphFormat para;
        Destination destination = Destination::Body;
        int unicodeSkip = 1;
    };

    struct Font
    {
        std::string name;
        int codePage = 0; // 0: the document's
    };

    GroupState& state() { return m_groups.back(); }
    void handle(const Token& token);
    void openGroup();
    void closeGroup();
    void skipRestOfGroup();
    void skipDestination();
    void symbol(unsigned char c);
    void word(const Token& token);

    void fontTableWord(WordAction action, const Token& token);
    void commitFont();
    int fontCodePage(int fontNumber) const;
    int currentCodePage() const;
    void byte(unsigned char c, bool escaped);
    void commitColour();

    void unicode(int value);
    void character(char32_t c);
    void flushSurrogate();
    void emit(char32_t c);
    void append(std::string_view text);

    std::optional<Rgb> colourOf(const CharState& chars) const;
    const Font* fontOf(const CharState& chars) const;
    bool looksTheSame(const CharState& a, const CharState& b) const;
    CharFormat format(const CharState& chars) const;
    bool continuesRun() const override;
    CharFormat startRun() override;

    void paragraphBreak();
    void finishParagraph();

    Lexer m_lexer;
    std::vector<GroupState> m_groups;
    bool m_done = false;

    int m_codePage = kDefaultCodePage;
    int m_defaultFont = 0;
    std::map<int, Font> m_fonts;
    std::optional<Font> m_pendingFont;
    int m_pendingFontNumber = 0;
    std::vector<std::optional<Rgb>> m_colours;
    int m_red = 0;
    int m_green = 0;
    int m_blue = 0;
    bool m_colourGiven = false;

    int m_fallbackLeft = 0;
    char32_t m_highSurrogate = 0;

    DocumentBuilder m_builder;
    CharState m_runChars; // of the builder's last run
};

} // namespace rtf
