#pragma once

#include <string_view>

namespace rtf {

// What the reader does with a control word.
enum class WordAction
{
    Character,
    SkipDestination,
    FontTable,
    ColourTable,
    Ansi,
    Mac,
    Pc,
    Pca,
    AnsiCodePage,
    DefaultFont,
    Font,
    FontCharset,
    FontCodePage,
    Red,
    Green,
    Blue,
    Plain,
    Bold,
    Italic,
    Underline,
    UnderlineNone,
    Strike,
    FontSize,
    Colour,
    Hidden,
    Pard,
    AlignLeft,
    AlignCentre,
    AlignRight,
    AlignJustified,
    LeftIndent,
    RightIndent,
    FirstLineIndent,
    SpaceBefore,
    SpaceAfter,
    InTable,
    RowDefaults,
    CellEdge,
    Par,
    Line,
    Tab,
    Break,
    Cell,
    Row,
    NestedCell,
    NestedRow,
    Unicode,
    UnicodeSkip,
};

struct WordEntry
{
    std::string_view name;
    WordAction action;
    char32_t character = 0; // of WordAction::Character
};

// The entry of a control word the reader knows, or nullptr for one it ignores with its parameter.
const WordEntry* findWord(std::string_view name);

} // namespace rtf
