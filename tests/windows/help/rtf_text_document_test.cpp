/*
 * Tests loadRtfDocument, which builds a QTextDocument from an RTF file. The tests cover speed on
 * large inputs, the splitting of over-long paragraphs, tables, indents and spacing, limits on
 * laid-out height, early stopping, the document margin and optional hyphens. Each case writes its
 * RTF to a fresh temporary directory through load() and reads the result back through Qt's text
 * API. Helpers build long documents of runs or of table rows, and extract tables, cell text,
 * column widths and text without block breaks. layOutNarrowest lays a document out at the
 * narrowest view width, where it is tallest, and times the layout.
 */
#include "support/temp_dir.h"
#include "windows/help/rtf_text_document.h"

#include <QAbstractTextDocumentLayout>
#include <QElapsedTimer>
#include <QFontMetricsF>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextLayout>
#include <QTextTable>
#include <fstream>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

namespace {

// The file is written in binary mode so the RTF reaches the loader byte for byte. The temporary
// directory is removed on return, after the document has been built.
std::unique_ptr<QTextDocument> load(const std::string& rtf, const std::function<bool()>& stop = {})
{
    TempDir dir;
    std::ofstream(dir / "doc.rtf", std::ios::binary) << rtf;
    return std::unique_ptr<QTextDocument>(
        loadRtfDocument(QString::fromStdString((dir / "doc.rtf").string()), nullptr, stop));
}

// One paragraph of RUNS runs, each a word in a format of its own.
std::string runsDocument(int runs)
{
    // For 3 runs this gives {\i w0 }{\b w1 }{\i w2 } followed by \par}, so every run switches
    // format.
    std::string rtf = "{\\rtf1\\ansi ";
    for (int i = 0; i < runs; ++i) {
        rtf += (i % 2 ? "{\\b w" : "{\\i w") + std::to_string(i) + " }";
    }
    return rtf + "\\par}";
}

// ROWS rows of two cells each.
std::string rowsDocument(int rows)
{
    // Each row has cell edges at 1500 and 4500 twips, with "k" and the row number in the first
    // cell and "v" in the second.
    std::string rtf = "{\\rtf1\\ansi ";
    for (int i = 0; i < rows; ++i) {
        rtf += "\\trowd\\cellx1500\\cellx4500\\intbl k" + std::to_string(i) + "\\cell v\\cell\\row ";
    }
    return rtf + "}";
}

// Looks only at the root frame's direct children, which is where top-level tables sit.
std::vector<QTextTable*> tablesOf(const QTextDocument& document)
{
    std::vector<QTextTable*> tables;
    for (QTextFrame* frame : document.rootFrame()->childFrames()) {
        if (auto* table = qobject_cast<QTextTable*>(frame)) {
            tables.push_back(table);
        }
    }
    return tables;
}

QString cellText(const QTextTable& table, int row, int column)
{
    const QTextTableCell cell = table.cellAt(row, column);
    QTextCursor cursor = cell.firstCursorPosition();
    // Selects from the cell's first position to its last, so the text covers the whole cell and
    // nothing outside it.
    cursor.setPosition(cell.lastCursorPosition().position(), QTextCursor::KeepAnchor);
    return cursor.selectedText();
}

std::vector<qreal> columnWidths(const QTextTable& table)
{
    std::vector<qreal> widths;
    // Every column must have a fixed width. Its raw value is the width in pixels.
    for (const QTextLength& length : table.format().columnWidthConstraints()) {
        EXPECT_EQ(length.type(), QTextLength::FixedLength);
        widths.push_back(length.rawValue());
    }
    return widths;
}

// The document's text with the breaks between its blocks taken out.
QString joinedText(const QTextDocument& document)
{
    // Leaving out block breaks lets a paragraph split into several blocks be compared with the
    // original text.
    QString text;
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        text += block.text();
    }
    return text;
}

TEST(RtfTextDocument, ManyRunsInOneParagraphLoadInTime)
{
    // Built one insertion at a time with a layout after each, 20,000 runs took over 20 s here (35 s with the
    // paragraph broken up as it is now: the cost is in proportion, only far larger).
    const std::string rtf = runsDocument(20000);
    QElapsedTimer clock;
    clock.start();
    const auto document = load(rtf);
    const qint64 ms = clock.elapsed();

    // Building and laying out 20,000 runs must finish within 3 seconds.
    EXPECT_LT(ms, 3000);
    EXPECT_TRUE(joinedText(*document).startsWith("w0 w1 w2 "));
    EXPECT_TRUE(joinedText(*document).endsWith("w19999 "));
    // Undo history must be off while building, or every insertion would be kept.
    EXPECT_FALSE(document->isUndoAvailable()) << "no history of the building is kept";
}

TEST(RtfTextDocument, AParagraphNoDocumentWouldHaveIsShownAsSeveral)
{
    struct Case
    {
        const char* name;
        std::string text;
        int blocks;
    };
    // 2000 copies of "word " make exactly 10,000 characters.
    std::string words;
    while (words.size() < 10000) {
        words += "word ";
    }
    const Case cases[] = {
        {"short", "a short paragraph", 1},
        {"10,000 characters of words", words, 3},
        {"10,000 characters without a blank", std::string(10000, 'x'), 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto document = load("{\\rtf1\\ansi " + c.text + "\\par}");

        EXPECT_EQ(document->blockCount(), c.blocks);
        EXPECT_EQ(joinedText(*document).toStdString(), c.text) << "nothing lost or added but the breaks";
        for (QTextBlock block = document->begin(); block.isValid(); block = block.next()) {
            EXPECT_LE(block.length(), 4001);
            // Where the text has blanks, every block but the last must end on one. The run of x's
            // may break anywhere.
            if (block.next().isValid() && c.text.find(' ') != std::string::npos) {
                EXPECT_TRUE(block.text().endsWith(' ')) << "broken after a blank";
            }
        }
    }
}

TEST(RtfTextDocument, BuildingStopsEarlyWhenAsked)
{
    for (const std::string& rtf : {runsDocument(5000), rowsDocument(5000)}) {
        SCOPED_TRACE(rtf.substr(0, 40));
        int asked = 0;
        // Never stopping still consults the function, which shows that building checks it.
        const auto whole = load(rtf, [&asked] {
            ++asked;
            return false;
        });
        EXPECT_GT(asked, 0);

        // Stopping at the first question still yields some text, but less than a tenth of the
        // whole document.
        const auto stopped = load(rtf, [] { return true; });
        EXPECT_GT(stopped->characterCount(), 0);
        EXPECT_LT(stopped->characterCount(), whole->characterCount() / 10);
    }
}

TEST(RtfTextDocument, ConsecutiveRowsOfTheSameCellsAreOneTable)
{
    const auto document = load(R"({\rtf1\ansi before\par)"
                               R"(\trowd\cellx1500\cellx4500\intbl a\tab b\cell c\cell\row)"
                               R"(\trowd\cellx1500\cellx4500\intbl {\b d}\cell e\par f\cell\row)"
                               R"(\trowd\cellx3000\intbl g\cell\row)"
                               R"(\pard after\par})");
    const std::vector<QTextTable*> tables = tablesOf(*document);
    // The third row has one cell edge at 3000 twips instead of two, so it does not continue the
    // first table.
    ASSERT_EQ(tables.size(), 2u) << "a row of other cells starts a table of its own";

    const QTextTable& first = *tables[0];
    ASSERT_EQ(first.rows(), 2);
    ASSERT_EQ(first.columns(), 2);
    EXPECT_EQ(cellText(first, 0, 0), "a\tb") << "a tab inside a cell stays in it";
    EXPECT_EQ(cellText(first, 0, 1), "c");
    EXPECT_EQ(cellText(first, 1, 0), "d");
    // A \par inside a cell becomes a line separator within the cell's block, not a new block.
    EXPECT_EQ(cellText(first, 1, 1), QStringLiteral("e\u2028f"));
    QTextCursor bold = first.cellAt(1, 0).firstCursorPosition();
    bold.movePosition(QTextCursor::NextCharacter);
    EXPECT_EQ(bold.charFormat().fontWeight(), QFont::Bold);
    // Widths run from one cell edge to the next: 1500 / 15 = 100 and (4500 - 1500) / 15 = 200. The
    // second table's single cell is 3000 / 15 = 200.
    EXPECT_EQ(columnWidths(first), (std::vector<qreal>{100, 200})) << "15 twips to the pixel, edge to edge";
    EXPECT_EQ(first.format().border(), 1);

    const QTextTable& second = *tables[1];
    ASSERT_EQ(second.rows(), 1);
    EXPECT_EQ(cellText(second, 0, 0), "g");
    EXPECT_EQ(columnWidths(second), std::vector<qreal>{200});

    EXPECT_EQ(document->begin().text(), "before");
    EXPECT_EQ(document->lastBlock().text(), "after");
    // The table starts right after the "before" block, with no empty block between them.
    EXPECT_EQ(first.firstCursorPosition().block().previous(), document->begin()) << "no empty line before";
}

TEST(RtfTextDocument, IndentsAndSpacingBecomeTheBlocksMargins)
{
    struct Case
    {
        const char* what;
        std::string rtf;
        qreal left;
        qreal right;
        qreal firstLine;
        qreal top;
        qreal bottom;
    };
    // Values divide by 15 twips per pixel: 720 gives 48, 360 gives 24, -180 gives -12, 240 gives
    // 16 and 120 gives 8; in the cell, 150 gives 10 and 300 gives 20. 31680 twips is 22 inches,
    // clamped to 1440 twips, which is 96 pixels.
    const Case cases[] = {
        {"indents", R"({\rtf1\ansi\li720\ri360\fi-180 x\par})", 48, 24, -12, 0, 0},
        {"spacing", R"({\rtf1\ansi\sb240\sa120 x\par})", 0, 0, 0, 16, 8},
        {"in a table cell", R"({\rtf1\ansi\trowd\cellx1500\intbl\li150\sa300 x\cell\row})", 10, 0, 0, 0, 20},
        // As wide and as tall as a page allows: clamped to an inch, what real documents use at most.
        {"the largest", R"({\rtf1\ansi\li31680\ri31680\fi-31680\sb31680\sa31680 x\par})", 96, 96, -96, 96, 96},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const auto document = load(c.rtf);
        QTextBlock block = document->begin();
        // Skips blocks before the one holding "x", such as those a table adds ahead of it.
        while (block.isValid() && block.text() != "x") {
            block = block.next();
        }
        ASSERT_TRUE(block.isValid());
        const QTextBlockFormat format = block.blockFormat();
        EXPECT_EQ(format.leftMargin(), c.left);
        EXPECT_EQ(format.rightMargin(), c.right);
        EXPECT_EQ(format.textIndent(), c.firstLine);
        EXPECT_EQ(format.topMargin(), c.top);
        EXPECT_EQ(format.bottomMargin(), c.bottom);
    }
}

// How tall the document is when laid out in the narrowest view, and how long that took.
struct Layout
{
    qreal height;
    qint64 ms;
};

Layout layOutNarrowest(QTextDocument& document)
{
    QElapsedTimer clock;
    clock.start();
    // The view's frame and a scroll bar take about 36 pixels of its width; the document's margins are inside.
    document.setTextWidth(kNarrowestView - 36);
    // Asking for the document size forces a full layout, and that layout is what the clock
    // measures.
    const qreal height = document.documentLayout()->documentSize().height();
    return {height, clock.elapsed()};
}

TEST(RtfTextDocument, WhatTheViewCouldNotLayOutIsLeftOutWithASentence)
{
    // Unclamped, each paragraph would add 2 × 31680 / 15 = 4224 pixels: about 16.9 million pixels
    // for 4000 paragraphs. Clamped to 96 pixels on each side, they add 768,000 pixels.
    std::string tall = "{\\rtf1\\ansi ";
    for (int i = 0; i < 4000; ++i) {
        tall += "\\pard\\sb31680\\sa31680 x\\par ";
    }
    // \fs counts half-points, so 10000 is 5000 points. The last check in the loop expects fonts
    // clamped to at most 96 points.
    std::string large = "{\\rtf1\\ansi\\fs10000 ";
    for (int i = 0; i < 4000; ++i) {
        large += "x\\line ";
    }
    // \fs192 is 96 points, already within the clamp, so only cutting the document can keep its
    // height down.
    std::string words = "{\\rtf1\\ansi\\fs192 ";
    while (words.size() < 2'000'000) {
        words += "word word word word word word word word\\par ";
    }
    const struct
    {
        const char* what;
        std::string rtf;
        bool cut;
    } cases[] = {
        // Taller than Qt can lay out (about 8.4 million pixels) as written: Qt's layout never came back.
        {"4,000 paragraphs with 22 inches before and after", tall + "}", false},
        {"4,000 lines of 5,000 points", large + "}", false},
        // As tall as it is shown, and it only gets taller in a narrower view.
        {"2 MB of words at 96 points", words + "}", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const auto document = load(c.rtf);
        const Layout layout = layOutNarrowest(*document);
        // Each case must lay out under 4.5 million pixels and within 2 seconds. Only the words
        // case needs the closing sentence to get there.
        EXPECT_LT(layout.height, 4'500'000);
        EXPECT_LT(layout.ms, 2000);
        EXPECT_EQ(document->lastBlock().text().startsWith("The rest of this document is not shown"), c.cut);
        EXPECT_LE(document->begin().begin().fragment().charFormat().fontPointSize(), 96);
    }
}

TEST(RtfTextDocument, TablesBeyondAFewThousandCellsGoOnAsText)
{
    // 3,000 rows of two cells: building and laying out a cell takes Qt about a tenth of a millisecond.
    const auto document = load(rowsDocument(3000));
    const std::vector<QTextTable*> tables = tablesOf(*document);
    ASSERT_EQ(tables.size(), 1u);
    // Of 3000 rows, only the first 1000 (2000 cells) become table rows.
    EXPECT_EQ(tables[0]->rows(), 1000);
    EXPECT_EQ(cellText(*tables[0], 999, 0), "k999");
    // Rows past the limit become one line each, with their cells separated by a tab.
    EXPECT_EQ(document->lastBlock().text(), "k2999\tv") << "the rest a row to a line, the cells apart by a tab";
    EXPECT_LT(layOutNarrowest(*document).ms, 2000);
}

TEST(RtfTextDocument, TextKeepsAMarginFromTheViewsEdge)
{
    // The 12-pixel margin applies to a loaded document and also to the message shown for a missing
    // file.
    EXPECT_EQ(load("{\\rtf1 x}")->documentMargin(), 12);
    const std::unique_ptr<QTextDocument> message(loadRtfDocument("/no/such/file.rtf", nullptr));
    EXPECT_EQ(message->documentMargin(), 12);
}

TEST(RtfTextDocument, AnOptionalHyphenIsWhereALongWordMayBreak)
{
    const auto document = load(R"({\rtf1\ansi Zeichen\-satz\-tabelle\par})");
    const QTextBlock block = document->begin();
    // Each \- becomes a soft hyphen, U+00AD, in the text.
    EXPECT_EQ(block.text(), QStringLiteral("Zeichen\u00ADsatz\u00ADtabelle"));

    // Room for "Zeichen-" but not for "Zeichensatz".
    const QFontMetricsF metrics(block.begin().fragment().charFormat().font());
    // A width halfway between the two makes "Zeichen-" fit on one line and "Zeichensatz" not.
    const qreal room = (metrics.horizontalAdvance(QStringLiteral("Zeichen-")) +
                        metrics.horizontalAdvance(QStringLiteral("Zeichensatz"))) /
                       2;
    // The document's margin is taken off both sides of the text width, so it is added back twice.
    document->setTextWidth(room + 2 * document->documentMargin());
    // Called only to force layout, so the block's lines exist when they are counted.
    document->documentLayout()->documentSize();
    ASSERT_GE(block.layout()->lineCount(), 2);
    // 8 characters: the 7 letters of "Zeichen" and the soft hyphen after them.
    EXPECT_EQ(block.layout()->lineAt(0).textLength(), 8) << "broken after Zeichen and its hyphen";
}

TEST(RtfTextDocument, ManyTableRowsLoadInTime)
{
    const struct
    {
        const char* what;
        std::string rtf;
    } cases[] = {
        {"one table of 20,000 rows", rowsDocument(20000)},
        {"10,000 tables of one row",
         [] {
             std::string rtf = "{\\rtf1\\ansi ";
             for (int i = 0; i < 10000; ++i) {
                 // Cell edges alternate between 1000 and 1001 twips, so consecutive rows never
                 // share cells and each row becomes a table of its own.
                 rtf += "\\trowd\\cellx" + std::to_string(1000 + i % 2) + "\\intbl c\\cell\\row ";
             }
             return rtf + "}";
         }()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        QElapsedTimer clock;
        clock.start();
        const auto document = load(c.rtf);
        EXPECT_LT(clock.elapsed(), 3000);
        // Both shapes must still produce tables within 3 seconds.
        EXPECT_FALSE(tablesOf(*document).empty());
    }
}

} // namespace
