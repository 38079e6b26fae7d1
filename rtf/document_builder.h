#pragma once

#include "rtf/document.h"

#include <cstddef>
#include <string_view>
#include <vector>

namespace rtf {

// The paragraph formatting in effect. A paragraph takes what holds at its mark.
struct ParagraphFormat
{
    Alignment alignment = Alignment::Left;
    int leftIndent = 0;
    int rightIndent = 0;
    int firstLineIndent = 0;
    int spaceBefore = 0;
    int spaceAfter = 0;
    bool inTable = false;
};

// How the builder learns the format of the text it is given. Only the parser can tell which of its states
// look the same, and a CharFormat is built only for a new run, not for every character.
class RunFormats
{
public:
    // Whether text in the current format may go on in the last run.
    virtual bool continuesRun() const = 0;
    // The current format, for a run that starts now.
    virtual CharFormat startRun() = 0;

protected:
    ~RunFormats() = default;
};

// Assembles the document from what the parser reads: runs, paragraphs, and table rows with their cells.
// Everything kept is charged against kMaxOutputBytes; once over, no more text is taken and stopped() is true.
class DocumentBuilder
{
public:
    explicit DocumentBuilder(RunFormats& formats) : m_formats(formats) {}

    // Text in the current format. Inside a table it makes the paragraph a row, and the cells ended before it
    // get their separators first.
    void appendText(std::string_view text, bool inTable);
    // Inside a table a paragraph mark only breaks the line: the whole row stays one paragraph.
    void paragraphBreak(const ParagraphFormat& format);
    void endParagraph(const ParagraphFormat& format);

    void endCell();
    // Gives the row the separators of the cells ended before the last and makes the paragraph a row, for
    // endParagraph to end. False when there is neither a row nor text to end.
    bool closeRow();
    // The cells' right edges that rows take until the next resetCellEdges().
    void resetCellEdges();
    void addCellEdge(int twips);

    // The document, its last paragraph ended if it holds anything.
    Document finish(const ParagraphFormat& format);

    bool stopped() const { return m_stopped; }

private:
    void appendSeparators(std::size_t count);
    void appendToRun(std::string_view text);
    void charge(std::size_t bytes);

    RunFormats& m_formats;
    Document m_document;
    Paragraph m_paragraph;
    bool m_rowOpen = false;
    std::size_t m_separatorsOwed = 0;
    std::size_t m_textBytes = 0;           // of m_paragraph
    std::vector<std::size_t> m_cellStarts; // of m_paragraph's cells after its first
    std::vector<int> m_rowEdges;           // since the last resetCellEdges()
    std::size_t m_charged = 0;
    bool m_stopped = false;
};

} // namespace rtf
