/*
 * Drives the Lexer token by token and keeps one GroupState per open brace. Each state is copied
 * from the parent on open and popped on close, so formatting reverts with its group. Words and
 * bytes are routed by the group's destination: the font and colour tables fill m_fonts and
 * m_colours, with entries ending at ';'. Body text is decoded in the current font's code page,
 * paired into UTF-16 surrogates where needed, and handed to the DocumentBuilder as UTF-8. The
 * builder calls back through RunFormats to ask whether the current character state still matches
 * its last run.
 */
#include "rtf/parser.h"

#include <algorithm>
#include <cstdint>
#include <utility>

namespace rtf {
namespace {

// Fonts, colours and font-name bytes beyond these caps are dropped.
constexpr std::size_t kMaxFonts = 4096;
constexpr std::size_t kMaxFontNameBytes = 256;
constexpr std::size_t kMaxColours = 4096;
// 22 inches, the widest page word processors allow: no indent, spacing or cell edge needs more.
constexpr int kWidestPageTwips = 31680;
// The font size is clamped to 2 up to this many half-points; zero or negative restores the
// default.
constexpr int kMaxHalfPoints = 3276;

// Standard UTF-8 of one code point in 1 to 4 bytes; for example, U+00A0 becomes C2 A0.
void appendUtf8(std::string& out, char32_t c)
{
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

} // namespace

Result Parser::run()
{
    m_groups.reserve(64);
    while (!m_done && !m_builder.stopped()) {
        const Token token = m_lexer.next();
        if (token.kind == Token::Kind::End) {
            break;
        }
        // After a Unicode word, its fallback tokens are dropped. Each token counts one, so a \'hh
        // escape or a whole control word is one fallback character.
        if (m_fallbackLeft > 0) {
            // A group boundary ends a fallback early; anything else is one of its characters.
            if (token.kind != Token::Kind::Open && token.kind != Token::Kind::Close) {
                --m_fallbackLeft;
                continue;
            }
            m_fallbackLeft = 0;
        }
        handle(token);
    }
    flushSurrogate();
    Result result;
    // The last paragraph takes the format of the group that was open when input ended.
    result.document = m_builder.finish(state().para);
    result.truncated = m_builder.stopped();
    return result;
}

void Parser::handle(const Token& token)
{
    switch (token.kind) {
    case Token::Kind::Open:
        openGroup();
        break;
    case Token::Kind::Close:
        closeGroup();
        break;
    case Token::Kind::Word:
        word(token);
        break;
    case Token::Kind::Symbol:
        symbol(token.byte);
        break;
    case Token::Kind::Hex:
        byte(token.byte, true);
        break;
    case Token::Kind::Text:
        byte(token.byte, false);
        break;
    case Token::Kind::BadHex:
    case Token::Kind::End:
        break;
    }
}

void Parser::openGroup()
{
    if (m_groups.empty()) { // the document's own group: parse() makes sure it comes first
        m_groups.emplace_back();
        return;
    }
    // When too deep, the new group is consumed whole without pushing a state, so the depth never
    // exceeds kMaxGroupDepth.
    if (m_groups.size() >= static_cast<std::size_t>(kMaxGroupDepth)) {
        skipRestOfGroup();
        return;
    }
    // The state is a copy, so changes made inside the group are undone when it closes.
    m_groups.push_back(m_groups.back());
}

void Parser::closeGroup()
{
    if (m_groups.size() <= 1) {
        m_done = true; // the outermost group ends the document
        return;
    }
    // A font entry not ended by ';' is still kept when its group closes.
    if (state().destination == Destination::FontTable) {
        commitFont();
    }
    m_groups.pop_back();
}

// Consumes everything up to and including the '}' that closes the innermost open group.
void Parser::skipRestOfGroup()
{
    // The opening brace is already consumed, hence depth 1. \bin data cannot upset the count,
    // because the lexer skips over it.
    std::size_t depth = 1;
    for (;;) {
        const Token token = m_lexer.next();
        if (token.kind == Token::Kind::End) {
            return;
        }
        if (token.kind == Token::Kind::Open) {
            ++depth;
        } else if (token.kind == Token::Kind::Close && --depth == 0) {
            return;
        }
    }
}

void Parser::skipDestination()
{
    if (m_groups.size() <= 1) {
        return; // skipping the outermost group would drop the whole document
    }
    // The closing brace is consumed here rather than through closeGroup, so the group's state is
    // popped by hand and no pending font is committed.
    skipRestOfGroup();
    m_groups.pop_back();
}

void Parser::symbol(unsigned char c)
{
    switch (c) {
    case '*':
        skipDestination();
        break;
    case '~':
        character(0x00A0);
        break;
    case '_':
        character(0x2011);
        break;
    case '{':
    case '}':
    case '\\':
        character(c);
        break;
    case '\r':
    case '\n':
        // A backslash before a raw line end is a paragraph mark only in body text.
        if (state().destination == Destination::Body) {
            paragraphBreak();
        }
        break;
    case '-': // an optional hyphen: the layout may break the word there
        character(0x00AD);
        break;
    default: // \| and \: among them
        break;
    }
}

void Parser::word(const Token& token)
{
    // Names over 32 letters are not looked up and so are ignored.
    const WordEntry* entry = token.word.size() <= 32 ? findWord(token.word) : nullptr;
    if (!entry) {
        return;
    }
    // A toggle is on with no parameter or a nonzero one, and off with parameter 0.
    const bool on = !token.hasParameter || token.parameter != 0;
    const int p = token.parameter;
    GroupState& s = state();

    switch (entry->action) {
    // The actions in this switch apply in every destination. s is not used after skipDestination,
    // which pops the group that s refers to.
    case WordAction::SkipDestination:
        skipDestination();
        return;
    case WordAction::FontTable:
        s.destination = Destination::FontTable;
        return;
    case WordAction::ColourTable:
        s.destination = Destination::ColourTable;
        return;
    case WordAction::Unicode:
        if (token.hasParameter) {
            unicode(p);
        }
        return;
    case WordAction::UnicodeSkip:
        s.unicodeSkip = std::max(p, 0);
        return;
    case WordAction::Character:
        character(entry->character);
        return;
    default:
        break;
    }

    // In the font table only font words count; every other word is ignored there.
    if (s.destination == Destination::FontTable) {
        fontTableWord(entry->action, token);
        return;
    }
    if (s.destination == Destination::ColourTable) {
        // For example, a component of 300 becomes 255; m_colourGiven lets the next ';' store a
        // colour rather than an empty entry.
        const int component = std::clamp(p, 0, 255);
        switch (entry->action) {
        case WordAction::Red:
            m_red = component;
            m_colourGiven = true;
            break;
        case WordAction::Green:
            m_green = component;
            m_colourGiven = true;
            break;
        case WordAction::Blue:
            m_blue = component;
            m_colourGiven = true;
            break;
        default:
            break;
        }
        return;
    }
    switch (entry->action) {
    case WordAction::Ansi:
        m_codePage = kDefaultCodePage;
        break;
    case WordAction::Mac:
    case WordAction::Pc:
    case WordAction::Pca:
        m_codePage = kUnsupportedCodePage;
        break;
    case WordAction::AnsiCodePage:
        // A code page of 0 or less falls back to 1252.
        m_codePage = p > 0 ? p : kDefaultCodePage;
        break;
    case WordAction::DefaultFont:
        m_defaultFont = p;
        break;
    case WordAction::Font:
        s.chars.font = p;
        break;
    case WordAction::Plain:
        // This also resets font to -1, so text goes back to the default font, and it ends hidden
        // text.
        s.chars = CharState{};
        break;
    case WordAction::Bold:
        s.chars.bold = on;
        break;
    case WordAction::Italic:
        s.chars.italic = on;
        break;
    case WordAction::Underline:
        s.chars.underline = on;
        break;
    case WordAction::UnderlineNone:
        s.chars.underline = false;
        break;
    case WordAction::Strike:
        s.chars.strikeThrough = on;
        break;
    case WordAction::Hidden:
        s.chars.hidden = on;
        break;
    case WordAction::FontSize:
        s.chars.halfPoints = p > 0 ? std::clamp(p, 2, kMaxHalfPoints) : kDefaultHalfPoints;
        break;
    case WordAction::Colour:
        s.chars.colour = p;
        break;
    case WordAction::Pard:
        s.para = ParagraphFormat{};
        break;
    case WordAction::AlignLeft:
        s.para.alignment = Alignment::Left;
        break;
    case WordAction::AlignCentre:
        s.para.alignment = Alignment::Centre;
        break;
    case WordAction::AlignRight:
        s.para.alignment = Alignment::Right;
        break;
    case WordAction::AlignJustified:
        s.para.alignment = Alignment::Justified;
        break;
    case WordAction::LeftIndent:
        s.para.leftIndent = std::clamp(p, -kWidestPageTwips, kWidestPageTwips);
        break;
    case WordAction::RightIndent:
        s.para.rightIndent = std::clamp(p, -kWidestPageTwips, kWidestPageTwips);
        break;
    case WordAction::FirstLineIndent:
        s.para.firstLineIndent = std::clamp(p, -kWidestPageTwips, kWidestPageTwips);
        break;
    case WordAction::SpaceBefore:
        s.para.spaceBefore = std::clamp(p, 0, kWidestPageTwips);
        break;
    case WordAction::SpaceAfter:
        s.para.spaceAfter = std::clamp(p, 0, kWidestPageTwips);
        break;
    case WordAction::InTable:
        s.para.inTable = on;
        break;
    case WordAction::RowDefaults:
        m_builder.resetCellEdges();
        break;
    case WordAction::CellEdge:
        m_builder.addCellEdge(std::clamp(p, -kWidestPageTwips, kWidestPageTwips));
        break;
    case WordAction::Par:
        paragraphBreak();
        break;
    // Unlike Par, this ends the paragraph even inside a table row.
    case WordAction::Break:
        finishParagraph();
        break;
    case WordAction::Line:
        append("\n");
        break;
    case WordAction::Tab:
        append("\t");
        break;
    case WordAction::Cell:
        m_builder.endCell();
        break;
    case WordAction::Row:
        // A row end with no row open and no text ends nothing.
        if (m_builder.closeRow()) {
            finishParagraph();
        }
        break;
    case WordAction::NestedCell:
        append("\t");
        break;
    case WordAction::NestedRow:
        append("\n");
        break;
    default:
        break;
    }
}

void Parser::fontTableWord(WordAction action, const Token& token)
{
    switch (action) {
    case WordAction::Font:
        // Each font word starts a new entry and commits the one before it. Charset or code page
        // words that come before the first font word are ignored.
        commitFont();
        m_pendingFontNumber = token.parameter;
        m_pendingFont = Font{};
        break;
    case WordAction::FontCharset:
        if (m_pendingFont) {
            // charsetCodePage may give 0, which means the document's code page. Whichever of the
            // charset and code page words comes last wins, except that a non-positive code page is
            // ignored.
            m_pendingFont->codePage = charsetCodePage(token.parameter);
        }
        break;
    case WordAction::FontCodePage:
        if (m_pendingFont && token.parameter > 0) {
            m_pendingFont->codePage = token.parameter;
        }
        break;
    default:
        break;
    }
}

void Parser::commitFont()
{
    if (!m_pendingFont) {
        return;
    }
    std::string& name = m_pendingFont->name;
    const auto first = name.find_first_not_of(' ');
    // Trims spaces at both ends, so "  Arial " becomes "Arial"; a name of only spaces becomes
    // empty.
    name = first == std::string::npos ? std::string() : name.substr(first, name.find_last_not_of(' ') - first + 1);
    if (m_fonts.size() < kMaxFonts) {
        // emplace keeps the first font when a font number is given twice.
        m_fonts.emplace(m_pendingFontNumber, std::move(*m_pendingFont));
    }
    m_pendingFont.reset();
}

int Parser::fontCodePage(int fontNumber) const
{
    // Font -1 means the default font. A missing font, or one with code page 0, uses the document's
    // code page as it stands now, so a later code page word changes the decoding of later text.
    const auto found = m_fonts.find(fontNumber < 0 ? m_defaultFont : fontNumber);
    return found == m_fonts.end() || found->second.codePage == 0 ? m_codePage : found->second.codePage;
}

int Parser::currentCodePage() const
{
    const GroupState& s = m_groups.back();
    if (s.destination == Destination::FontTable) {
        // Font names are decoded in the code page of the entry being read, when its charset came
        // before the name.
        return m_pendingFont && m_pendingFont->codePage != 0 ? m_pendingFont->codePage : m_codePage;
    }
    return fontCodePage(s.chars.font);
}

void Parser::byte(unsigned char c, bool escaped)
{
    const Destination destination = state().destination;
    // Only an unescaped ';' ends a table entry; an escaped one is a character.
    if (!escaped && c == ';') {
        if (destination == Destination::FontTable) {
            commitFont();
            return;
        }
        if (destination == Destination::ColourTable) {
            commitColour();
            return;
        }
    }
    if (destination == Destination::ColourTable) {
        return;
    }
    // Bytes from 0x80 up are decoded in the current font's code page.
    character(c < 0x80 ? c : decodeByte(currentCodePage(), c));
}

void Parser::commitColour()
{
    if (m_colours.size() < kMaxColours) {
        // An entry with no component given is stored as nullopt; for example, a table that starts
        // with ';' has nullopt at index 0.
        m_colours.push_back(
            m_colourGiven ? std::optional<Rgb>(Rgb{static_cast<std::uint8_t>(m_red), static_cast<std::uint8_t>(m_green),
                                                   static_cast<std::uint8_t>(m_blue)})
                          : std::nullopt);
    }
    m_red = m_green = m_blue = 0;
    m_colourGiven = false;
}

void Parser::unicode(int value)
{
    // The fallback count is that of the group in effect, counted from the token after this word.
    m_fallbackLeft = state().unicodeSkip;
    // Negative values are signed 16-bit: -3913 + 65536 = 61623 = 0xF0B7, which becomes
    // decodeSymbolByte(0xB7) when the current font's code page is kSymbolCodePage.
    char32_t c = static_cast<char32_t>(value < 0 ? value + 65536 : value);
    if (value < -32768 || value > 0xFFFF) {
        c = kReplacementCharacter;
    } else if (c >= 0xF020 && c <= 0xF0FF && currentCodePage() == kSymbolCodePage) {
        c = decodeSymbolByte(static_cast<unsigned char>(c - 0xF000)); // how symbol fonts reach Unicode
    }
    character(c);
}

// Pairs UTF-16 surrogates from consecutive \u; one left alone is replaced.
void Parser::character(char32_t c)
{
    // A high surrogate waits for the next character; one that is already waiting is replaced
    // first.
    if (c >= 0xD800 && c <= 0xDBFF) {
        flushSurrogate();
        m_highSurrogate = c;
        return;
    }
    if (c >= 0xDC00 && c <= 0xDFFF) {
        if (m_highSurrogate) {
            // For example, 0xD83D then 0xDE00 give 0x10000 + (0x3D << 10) + 0x200 = 0x1F600.
            c = 0x10000 + ((m_highSurrogate - 0xD800) << 10) + (c - 0xDC00);
            m_highSurrogate = 0;
        } else {
            c = kReplacementCharacter;
        }
    } else {
        flushSurrogate();
    }
    emit(c);
}

void Parser::flushSurrogate()
{
    if (m_highSurrogate) {
        m_highSurrogate = 0;
        emit(kReplacementCharacter);
    }
}

void Parser::emit(char32_t c)
{
    // Control characters other than tab are dropped here. Line breaks reach the builder through
    // append, not emit.
    if ((c < 0x20 && c != '\t') || c == 0x7F) {
        return;
    }
    const GroupState& s = state();
    std::string utf8;
    appendUtf8(utf8, c);
    if (s.destination == Destination::FontTable) {
        // A character that would pass kMaxFontNameBytes is dropped whole, so a name never ends in
        // half a UTF-8 sequence.
        if (m_pendingFont && m_pendingFont->name.size() + utf8.size() <= kMaxFontNameBytes) {
            m_pendingFont->name += utf8;
        }
    } else if (s.destination == Destination::Body && !s.chars.hidden) {
        append(utf8);
    }
}

void Parser::append(std::string_view text)
{
    // A waiting high surrogate is replaced before the new text, so the order is kept.
    flushSurrogate();
    m_builder.appendText(text, state().para.inTable);
}

std::optional<Rgb> Parser::colourOf(const CharState& chars) const
{
    // An index of -1 or one past the table gives nullopt, and so does a stored empty entry.
    if (chars.colour >= 0 && static_cast<std::size_t>(chars.colour) < m_colours.size()) {
        return m_colours[static_cast<std::size_t>(chars.colour)];
    }
    return std::nullopt;
}

const Parser::Font* Parser::fontOf(const CharState& chars) const
{
    const auto found = m_fonts.find(chars.font < 0 ? m_defaultFont : chars.font);
    // The pointer stays valid because std::map never moves its nodes; two font numbers with equal
    // names still give different pointers.
    return found == m_fonts.end() ? nullptr : &found->second;
}

// Whether two states give the same CharFormat, without building it.
bool Parser::looksTheSame(const CharState& a, const CharState& b) const
{
    // hidden is not compared, because hidden text never reaches the builder. Colours are compared
    // as resolved, so two indices of the same colour match.
    return a.bold == b.bold && a.italic == b.italic && a.underline == b.underline &&
           a.strikeThrough == b.strikeThrough && a.halfPoints == b.halfPoints && colourOf(a) == colourOf(b) &&
           fontOf(a) == fontOf(b);
}

CharFormat Parser::format(const CharState& chars) const
{
    CharFormat f;
    f.bold = chars.bold;
    f.italic = chars.italic;
    f.underline = chars.underline;
    f.strikeThrough = chars.strikeThrough;
    f.halfPoints = chars.halfPoints;
    f.colour = colourOf(chars);
    if (const Font* font = fontOf(chars)) {
        f.fontFamily = font->name;
    }
    return f;
}

bool Parser::continuesRun() const
{
    const CharState& chars = m_groups.back().chars;
    // Equal states take the fast path; otherwise the resolved look decides.
    return chars == m_runChars || looksTheSame(chars, m_runChars);
}

CharFormat Parser::startRun()
{
    m_runChars = state().chars;
    return format(m_runChars);
}

void Parser::paragraphBreak()
{
    // The replacement for a waiting high surrogate goes into the paragraph being ended.
    flushSurrogate();
    m_builder.paragraphBreak(state().para);
}

void Parser::finishParagraph()
{
    flushSurrogate();
    m_builder.endParagraph(state().para);
}

} // namespace rtf
