#include "windows/help/rtf_text_document.h"

#include "native/native_file_system.h"
#include "rtf/reader.h"
#include "windows/toolkit/qt_text.h"
#include "windows/toolkit/twips.h"

#include <QDir>
#include <QFileInfo>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextTable>
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string_view>
#include <vector>

namespace {
// Characters in one paragraph of the view at most; longer ones are broken up.
constexpr qsizetype kLongestParagraph = 4000;
// How often a long build asks whether to stop: cheap enough, and far below a second apart.
constexpr std::size_t kRunsBetweenStopChecks = 256;
// Qt's default of 4 pixels puts the text almost against the view's frame; a word processor's page has a
// margin, and 12 pixels gives the text room without wasting the narrow viewer's width.
constexpr qreal kDocumentMargin = 12;
// Cells narrower than this could not show a letter, which a damaged row's edges would otherwise make.
constexpr int kNarrowestCell = 8;
// A cell beyond the row's \cellx edges is as wide as word processors make a new table's cells.
constexpr int kDefaultCellTwips = 1440;
constexpr qreal kCellPadding = 3;

// What the view can lay out. Qt lays a text view's document out as one page no taller than about 8.4 million
// pixels and does not come back from a document taller than that; a table cell costs it about a tenth of a
// millisecond to build and lay out, and as much again to take down. So sizes, spacing and indents are clamped
// to what real documents use, a document is shown only as far as its height stays well under that page at
// the narrowest the view can be made, whatever its width, and tables beyond a few thousand cells are shown
// as text, a paragraph for each row.
constexpr int kLargestHalfPoints = 192; // 96 pt
constexpr int kLargestSpacing = 1440;   // twips: an inch before and after a paragraph
constexpr int kLargestIndent = 1440;    // twips, each of the three indents
constexpr double kHeightBudget = 4'000'000;
constexpr std::size_t kMostTableCells = 2000;
// The text's width in the narrowest view (kNarrowestView less the frame, a scroll bar and the margins).
constexpr double kNarrowestText = kNarrowestView - 60;
// A line is taller than the font's size by its leading; a character at most as wide as the size (most are
// about half as wide), so that the estimates below are upper bounds.
constexpr double kLineHeightPerSize = 1.3;

double pixelsOfHalfPoints(int halfPoints)
{
    return std::clamp(halfPoints, 1, kLargestHalfPoints) * 2.0 / 3.0;
}

QTextDocument* messageDocument(const QString& path, const QString& reason, QObject* parent)
{
    auto* document = new QTextDocument(parent);
    document->setDocumentMargin(kDocumentMargin);
    document->setPlainText(QStringLiteral("Could not read %1: %2").arg(QDir::toNativeSeparators(path), reason));
    return document;
}

Qt::Alignment alignmentOf(rtf::Alignment alignment)
{
    switch (alignment) {
    case rtf::Alignment::Centre:
        return Qt::AlignHCenter;
    case rtf::Alignment::Right:
        return Qt::AlignRight;
    case rtf::Alignment::Justified:
        return Qt::AlignJustify;
    case rtf::Alignment::Left:
        break;
    }
    return Qt::AlignLeft;
}

int indentOf(int twips)
{
    return twipsToPixels(std::clamp(twips, -kLargestIndent, kLargestIndent));
}

int spacingOf(int twips)
{
    return twipsToPixels(std::clamp(twips, 0, kLargestSpacing));
}

QTextBlockFormat blockFormatOf(const rtf::Paragraph& paragraph)
{
    QTextBlockFormat format;
    format.setAlignment(alignmentOf(paragraph.alignment));
    format.setLeftMargin(indentOf(paragraph.leftIndent));
    format.setRightMargin(indentOf(paragraph.rightIndent));
    format.setTextIndent(indentOf(paragraph.firstLineIndent));
    format.setTopMargin(spacingOf(paragraph.spaceBefore));
    format.setBottomMargin(spacingOf(paragraph.spaceAfter));
    return format;
}

QTextCharFormat charFormatOf(const rtf::CharFormat& run)
{
    QTextCharFormat format;
    format.setFontWeight(run.bold ? QFont::Bold : QFont::Normal);
    format.setFontItalic(run.italic);
    format.setFontUnderline(run.underline);
    format.setFontStrikeOut(run.strikeThrough);
    if (run.halfPoints > 0) {
        format.setFontPointSize(std::min(run.halfPoints, kLargestHalfPoints) / 2.0);
    }
    if (run.colour) {
        format.setForeground(QColor(run.colour->red, run.colour->green, run.colour->blue));
    }
    if (!run.fontFamily.empty()) {
        format.setFontFamilies({QString::fromStdString(run.fontFamily)});
    }
    return format;
}

// The widths in pixels of a row's cells: from the edges it gives, one cell at least for each it has.
std::vector<int> cellWidthsOf(const rtf::Paragraph& row)
{
    const std::size_t cells = std::max(row.cellStarts.size(), row.cellRightEdges.size());
    std::vector<int> widths;
    widths.reserve(cells);
    int left = 0;
    for (std::size_t i = 0; i < cells; ++i) {
        const int right = i < row.cellRightEdges.size() ? row.cellRightEdges[i] : left + kDefaultCellTwips;
        widths.push_back(std::max(twipsToPixels(right - left), kNarrowestCell));
        left = std::max(left, right);
    }
    return widths;
}

// At most how tall the text of RUNS (from byte FROM to TO of their joined text) is when laid out WIDTH pixels
// wide: every character as wide as its size, every line as tall as the largest size among them.
double textHeightAt(const std::vector<rtf::Run>& runs, double width, std::size_t from = 0,
                    std::size_t to = std::string::npos)
{
    double textWidth = 0;
    double lines = 1;
    double largest = pixelsOfHalfPoints(rtf::CharFormat{}.halfPoints);
    std::size_t runStart = 0;
    for (const rtf::Run& run : runs) {
        const std::size_t runEnd = runStart + run.text.size();
        const std::size_t begin = std::max(from, runStart);
        const std::size_t end = std::min(to, runEnd);
        if (begin < end) {
            const double size = pixelsOfHalfPoints(run.format.halfPoints);
            largest = std::max(largest, size);
            const std::string_view text = std::string_view(run.text).substr(begin - runStart, end - begin);
            textWidth += static_cast<double>(text.size()) * size;
            lines += static_cast<double>(std::count(text.begin(), text.end(), '\n'));
        }
        runStart = runEnd;
    }
    return (lines + std::ceil(textWidth / std::max(width, 1.0))) * largest * kLineHeightPerSize;
}

double paragraphHeight(const rtf::Paragraph& paragraph)
{
    const double width = kNarrowestText - indentOf(paragraph.leftIndent) - indentOf(paragraph.rightIndent) -
                         std::abs(indentOf(paragraph.firstLineIndent));
    return spacingOf(paragraph.spaceBefore) + spacingOf(paragraph.spaceAfter) +
           textHeightAt(paragraph.runs, std::max(width, static_cast<double>(kNarrowestCell)));
}

// A table row is as tall as its tallest cell, each laid out in its own fixed width.
double rowHeight(const rtf::Paragraph& row, const std::vector<int>& widths)
{
    double tallest = 0;
    const std::vector<std::size_t>& starts = row.cellStarts;
    for (std::size_t cell = 0; cell < starts.size() && cell < widths.size(); ++cell) {
        const std::size_t end = cell + 1 < starts.size() ? starts[cell + 1] - 1 : std::string::npos;
        tallest = std::max(tallest, textHeightAt(row.runs, widths[cell] - 2 * kCellPadding, starts[cell], end));
    }
    return tallest + 2 * kCellPadding + spacingOf(row.spaceBefore) + spacingOf(row.spaceAfter) + 1;
}

class DocumentBuilder
{
public:
    DocumentBuilder(QTextDocument* document, const std::function<bool()>& stop) : m_cursor(document), m_stop(stop) {}

    void build(const std::vector<rtf::Paragraph>& paragraphs)
    {
        m_cursor.beginEditBlock();
        for (std::size_t i = 0; i < paragraphs.size() && !stopNow() && !m_cut;) {
            if (!paragraphs[i].isTableRow()) {
                if (fits(paragraphHeight(paragraphs[i]))) {
                    paragraph(paragraphs[i]);
                }
                ++i;
                continue;
            }
            // Consecutive rows of the same cells make one table.
            const std::vector<int> widths = cellWidthsOf(paragraphs[i]);
            std::size_t end = i + 1;
            while (end < paragraphs.size() && paragraphs[end].isTableRow() && cellWidthsOf(paragraphs[end]) == widths) {
                ++end;
            }
            // As a table as far as the document's cells allow, the rest as text: a paragraph for each row, its
            // cells separated by tabs.
            const std::size_t room = std::min(end - i, (kMostTableCells - m_tableCells) / widths.size());
            std::size_t rows = 0;
            while (rows < room && fits(rowHeight(paragraphs[i + rows], widths))) {
                ++rows;
            }
            if (rows > 0) {
                m_tableCells += rows * widths.size();
                table(paragraphs.data() + i, rows, widths);
            }
            for (i += rows; i < end && !stopNow() && fits(paragraphHeight(paragraphs[i])); ++i) {
                paragraph(paragraphs[i]);
            }
            i = end;
        }
        if (m_cut) {
            QTextCharFormat italic;
            italic.setFontItalic(true);
            startBlock(QTextBlockFormat());
            m_cursor.insertText(QStringLiteral("The rest of this document is not shown: it is longer than this "
                                               "viewer can show."),
                                italic);
        }
        m_cursor.endEditBlock();
    }

private:
    // Whether something of HEIGHT pixels still fits into the document; once something did not, nothing more
    // goes in.
    bool fits(double height)
    {
        if (!m_cut && m_height + height <= kHeightBudget) {
            m_height += height;
            return true;
        }
        m_cut = true;
        return false;
    }

    bool stopNow()
    {
        if (m_stop && !m_stopped && ++m_sinceAsked >= kRunsBetweenStopChecks) {
            m_sinceAsked = 0;
            m_stopped = m_stop();
        }
        return m_stopped;
    }

    // The document's first block, and the one after a table, is there already and still empty.
    void startBlock(const QTextBlockFormat& format)
    {
        if (m_blockUnused) {
            m_cursor.setBlockFormat(format);
            m_blockUnused = false;
        } else {
            m_cursor.insertBlock(format);
        }
    }

    void paragraph(const rtf::Paragraph& paragraph)
    {
        const QTextBlockFormat blockFormat = blockFormatOf(paragraph);
        startBlock(blockFormat);
        for (const rtf::Run& run : paragraph.runs) {
            if (stopNow()) {
                return;
            }
            insertText(run.text, charFormatOf(run.format), blockFormat);
        }
    }

    void table(const rtf::Paragraph* rows, std::size_t count, const std::vector<int>& widths)
    {
        QTextTableFormat format;
        format.setBorder(1);
        format.setBorderStyle(QTextFrameFormat::BorderStyle_Solid);
        format.setBorderCollapse(true);
        format.setCellSpacing(0);
        format.setCellPadding(kCellPadding);
        format.setAlignment(Qt::AlignLeft);
        QList<QTextLength> columns;
        for (const int width : widths) {
            columns.append(QTextLength(QTextLength::FixedLength, width));
        }
        format.setColumnWidthConstraints(columns);

        QTextTable* table = m_cursor.insertTable(static_cast<int>(count), static_cast<int>(widths.size()), format);
        for (std::size_t row = 0; row < count; ++row) {
            if (m_stopped) {
                table->removeRows(static_cast<int>(row), static_cast<int>(count - row)); // made, but never filled
                break;
            }
            tableRow(table, static_cast<int>(row), rows[row]);
        }
        m_cursor = table->lastCursorPosition();
        m_cursor.movePosition(QTextCursor::NextBlock);
        m_blockUnused = true;
    }

    // Each cell's text is the row's from the cell's start to the '\t' before the next cell's.
    void tableRow(QTextTable* table, int row, const rtf::Paragraph& paragraph)
    {
        const QTextBlockFormat blockFormat = blockFormatOf(paragraph);
        const std::vector<std::size_t>& starts = paragraph.cellStarts;
        std::size_t runIndex = 0;
        std::size_t runStart = 0; // of the run at runIndex in the row's text
        for (std::size_t cell = 0; cell < starts.size(); ++cell) {
            const std::size_t begin = starts[cell];
            const std::size_t end = cell + 1 < starts.size() ? starts[cell + 1] - 1 : std::string::npos;
            m_cursor = table->cellAt(row, static_cast<int>(cell)).firstCursorPosition();
            m_cursor.setBlockFormat(blockFormat);
            for (; runIndex < paragraph.runs.size(); ++runIndex) {
                if (stopNow()) {
                    return;
                }
                const rtf::Run& run = paragraph.runs[runIndex];
                const std::size_t runEnd = runStart + run.text.size();
                const std::size_t from = std::max(begin, runStart);
                const std::size_t to = std::min(end, runEnd);
                if (from < to) {
                    insertText(std::string_view(run.text).substr(from - runStart, to - from), charFormatOf(run.format),
                               blockFormat);
                }
                if (runEnd > end) {
                    break; // the rest of the run belongs to the next cells
                }
                runStart = runEnd;
            }
        }
    }

    void insertText(std::string_view utf8, const QTextCharFormat& charFormat, const QTextBlockFormat& blockFormat)
    {
        QString text = qtText(utf8);
        text.replace(QLatin1Char('\n'), QChar::LineSeparator);
        // Laying out a paragraph costs more than its length: one that no real document would have is
        // shown as several, broken after a blank where there is one.
        while (m_cursor.block().length() + text.size() > kLongestParagraph) {
            const qsizetype room = std::max<qsizetype>(kLongestParagraph - m_cursor.block().length(), 0);
            const qsizetype blank = text.lastIndexOf(QLatin1Char(' '), room);
            const qsizetype cut = blank > 0 ? blank + 1 : room;
            m_cursor.insertText(text.left(cut), charFormat);
            m_cursor.insertBlock(blockFormat);
            text.remove(0, cut);
        }
        m_cursor.insertText(text, charFormat);
    }

    QTextCursor m_cursor;
    const std::function<bool()>& m_stop;
    std::size_t m_sinceAsked = 0;
    bool m_stopped = false;
    double m_height = 0;
    std::size_t m_tableCells = 0;
    bool m_cut = false;
    bool m_blockUnused = true;
};
} // namespace

QTextDocument* loadRtfDocument(const QString& path, QObject* parent, const std::function<bool()>& stop)
{
    // Opened without waiting on whatever is at the name, then judged by what was opened: a FIFO or a device put
    // there, even at the last moment, would block the viewer or never end.
    NativeFileSystem files;
    const std::optional<std::string> read =
        files.readHead(std::filesystem::path(path.toStdU16String()), rtf::kMaxInputBytes);
    if (!read) {
        // Looked at afterwards, only to say why.
        const QFileInfo info(path);
        const QString reason = !info.exists()       ? QStringLiteral("the file does not exist")
                               : !info.isFile()     ? QStringLiteral("it is not a file")
                               : !info.isReadable() ? QStringLiteral("it may not be read")
                                                    : QStringLiteral("it cannot be read");
        return messageDocument(path, reason, parent);
    }
    const std::string& bytes = *read;
    const rtf::Result result = rtf::parse(bytes);
    if (!result.ok()) {
        return messageDocument(path, QString::fromStdString(result.error), parent);
    }

    auto* document = new QTextDocument(parent);
    document->setDocumentMargin(kDocumentMargin);
    // Word processors put a tab between a list item's bullet and its text; the default stops of a
    // quarter of an inch keep them together.
    QTextOption option = document->defaultTextOption();
    option.setTabStopDistance(24);
    document->setDefaultTextOption(option);
    // Built as one edit, with no undo history: otherwise every run is a command of its own and the growing
    // paragraph is laid out again after each, which takes time in the square of the runs.
    document->setUndoRedoEnabled(false);
    DocumentBuilder(document, stop).build(result.document.paragraphs);
    return document;
}
