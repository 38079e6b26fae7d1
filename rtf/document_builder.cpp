/*
 * Builds the Document as text arrives: text goes into runs of the current paragraph, and a new run
 * starts whenever the RunFormats report a changed format. endParagraph stamps the paragraph format
 * and pushes the paragraph. A table row is flattened into one paragraph: endCell only owes a tab,
 * which is paid when more text arrives or when closeRow runs, and each paid tab records where the
 * next cell's text starts. Every run, paragraph and text byte is charged, and once the total
 * passes kMaxOutputBytes, appendToRun takes nothing more.
 */
#include "rtf/document_builder.h"

#include "rtf/reader.h"

#include <utility>

namespace rtf {
namespace {

// What a run or a paragraph costs against kMaxOutputBytes besides its text: about its size in memory.
constexpr std::size_t kRunCharge = 128;
constexpr std::size_t kParagraphCharge = 128;

} // namespace

void DocumentBuilder::appendText(std::string_view text, bool inTable)
{
    if (inTable) {
        m_rowOpen = true;
    }
    // Example: text a, an end of cell, then text b appends a tab before b and records 2 as b's
    // start; a row end then pays nothing more, so the row's cellStarts become 0 and 2.
    if (m_separatorsOwed > 0) {
        const std::size_t owed = m_separatorsOwed;
        m_separatorsOwed = 0;
        appendSeparators(owed);
    }
    appendToRun(text);
}

void DocumentBuilder::paragraphBreak(const ParagraphFormat& format)
{
    if (format.inTable) {
        appendText("\n", true);
    } else {
        endParagraph(format);
    }
}

void DocumentBuilder::endParagraph(const ParagraphFormat& format)
{
    m_paragraph.alignment = format.alignment;
    m_paragraph.leftIndent = format.leftIndent;
    m_paragraph.rightIndent = format.rightIndent;
    m_paragraph.firstLineIndent = format.firstLineIndent;
    m_paragraph.spaceBefore = format.spaceBefore;
    m_paragraph.spaceAfter = format.spaceAfter;
    if (m_rowOpen) {
        // The leading 0 is the first cell's start. The right edges are those added since the last
        // resetCellEdges, and they stay in use across rows until the next reset.
        m_paragraph.cellStarts.push_back(0);
        m_paragraph.cellStarts.insert(m_paragraph.cellStarts.end(), m_cellStarts.begin(), m_cellStarts.end());
        m_paragraph.cellRightEdges = m_rowEdges;
    }
    charge(kParagraphCharge + m_paragraph.cellStarts.size() * sizeof(std::size_t) +
           m_paragraph.cellRightEdges.size() * sizeof(int));
    m_document.paragraphs.push_back(std::move(m_paragraph));
    m_paragraph = Paragraph{};
    m_rowOpen = false;
    m_separatorsOwed = 0;
    m_cellStarts.clear();
    m_textBytes = 0;
}

void DocumentBuilder::endCell()
{
    m_rowOpen = true;
    ++m_separatorsOwed;
}

bool DocumentBuilder::closeRow()
{
    // A row end on a paragraph with no row open and no text is refused, so endParagraph is not
    // called for it.
    if (!m_rowOpen && m_paragraph.runs.empty()) {
        return false;
    }
    // The last \cell leaves one separator owed for a cell that never comes.
    if (m_separatorsOwed > 1) {
        appendSeparators(m_separatorsOwed - 1);
    }
    m_rowOpen = true;
    return true;
}

void DocumentBuilder::resetCellEdges()
{
    m_rowEdges.clear();
}

void DocumentBuilder::addCellEdge(int twips)
{
    if (m_rowEdges.size() < kMaxCellsPerRow) {
        m_rowEdges.push_back(twips);
    }
}

Document DocumentBuilder::finish(const ParagraphFormat& format)
{
    if (!m_paragraph.runs.empty() || m_rowOpen) {
        endParagraph(format);
    }
    return std::move(m_document);
}

void DocumentBuilder::appendSeparators(std::size_t count)
{
    for (std::size_t i = 0; i < count && !m_stopped; ++i) {
        appendToRun("\t");
        // The +1 leaves room for the leading 0 that endParagraph adds, so a row keeps at most
        // kMaxCellsPerRow starts; later cells still get their tab.
        if (m_cellStarts.size() + 1 < kMaxCellsPerRow) {
            m_cellStarts.push_back(m_textBytes);
        }
    }
}

void DocumentBuilder::appendToRun(std::string_view text)
{
    if (m_stopped) {
        return;
    }
    if (m_paragraph.runs.empty() || !m_formats.continuesRun()) {
        Run run{{}, m_formats.startRun()};
        charge(kRunCharge + run.format.fontFamily.size());
        m_paragraph.runs.push_back(std::move(run));
    }
    // The text whose charge crosses the limit is still appended; only later calls are refused.
    charge(text.size());
    m_paragraph.runs.back().text += text;
    m_textBytes += text.size();
}

void DocumentBuilder::charge(std::size_t bytes)
{
    m_charged += bytes;
    if (m_charged > kMaxOutputBytes) {
        m_stopped = true;
    }
}

} // namespace rtf
