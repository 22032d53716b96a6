/*
 * Tests the page-layout document and its preview control. They cover the format strings for
 * lengths, table columns and table bodies, then the flow of paragraphs, text boxes, headers,
 * footers and tables onto pages, and finally painting, page turning, PDF saving and printing. Each
 * test builds a fresh PageDocument, lays content out through its calls, and reads back what was
 * placed through Texts(kind), PageAt(n), Tables() and CurrentY(), all in inches. The layout calls
 * must come in order: StartDoc before any content, and StartTable before AddTable or EndTable, or
 * error 5 is raised. PreviewControl goes through the same open helper and takes the same layout
 * calls.
 */
#include <csignal>
#include <cmath>
#include <sys/resource.h>
#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <gtest/gtest.h>
#include <QFile>
#include <QMap>
#include <QImage>
#include <QPainter>
#include <QPrinter>
#include <QTemporaryDir>
#include <QTest>
#include "printer/PageDocument.h"
#include "printer/PreviewControl.h"
#include "support/DocumentReader.h"
#include "support/TestEnv.h"
#include "vb/MsgBox.h"
#include "vb/RuntimeError.h"

using namespace printer;

using testsupport::errorNumberOf;

namespace {

// Sets all four margins to half an inch and starts the document. Tests that use this helper then
// assume a content area from x 0.5 to 8.0 and y 0.5 to 10.5 (a page 8.5 by 11 inches), and they
// expect CurrentY to read 0.5 straight after it.
void open(PageDocument& d) {
    d.setMarginLeft("0.5in");
    d.setMarginRight("0.5in");
    d.setMarginTop("0.5in");
    d.setMarginBottom("0.5in");
    d.StartDoc();
}

// The body rows of a table as placed, page by page: (page, row) of each cell in column 0.
QList<QPair<int, int>> placedRows(const PageDocument& d, int table) {
    // Keeps only column 0 of one table, giving one (page, row) pair per placed line. A
    // first-column cell that wraps would appear more than once, so callers use short first
    // columns.
    QList<QPair<int, int>> out;
    for (const PlacedText& t : d.Texts(PlacedText::Cell))
        if (t.table == table && t.col == 0) out.append({t.page, t.row});
    return out;
}

} // namespace

// ---- the format language ------------------------------------------------------------

struct LengthCase {
    const char* text;
    // A negative value marks text that must be rejected, not a length of that size.
    double inches;   // < 0: not a length
};

// gtest finds this overload by argument lookup and uses it to print a failing case as its quoted
// text.
void PrintTo(const LengthCase& c, std::ostream* os) { *os << '"' << c.text << '"'; }

class LengthTest : public ::testing::TestWithParam<LengthCase> {};

// Valid texts must give exactly the expected inches. Invalid ones must raise run-time error 380,
// which errorNumberOf reads from the thrown error.
TEST_P(LengthTest, ReadsInchesOrRaises380) {
    const LengthCase c = GetParam();
    if (c.inches >= 0) {
        EXPECT_DOUBLE_EQ(ParseLength(c.text), c.inches);
    } else {
        EXPECT_EQ(errorNumberOf([&] { ParseLength(c.text); }), 380);
    }
}

// The accepted forms need the unit "in" in any letter case, allow blanks around the value, a
// leading dot and a trailing dot, and nothing else. No unit, a sign, two dots, another unit, a
// lone dot or trailing text all raise 380.
INSTANTIATE_TEST_SUITE_P(Texts, LengthTest,
                         ::testing::Values(LengthCase{"0.5in", 0.5}, LengthCase{".25in", 0.25},
                                           LengthCase{"1.125in", 1.125}, LengthCase{"3in", 3},
                                           LengthCase{" 2in ", 2}, LengthCase{"0.2IN", 0.2},
                                           LengthCase{"2.in", 2}, LengthCase{"", -1}, LengthCase{"in", -1},
                                           LengthCase{"0.5", -1}, LengthCase{"-1in", -1},
                                           LengthCase{"1.2.3in", -1}, LengthCase{"1cm", -1},
                                           LengthCase{".in", -1}, LengthCase{"1 in x", -1}));

struct FormatCase {
    const char* format;
    // Width in inches and an alignment code: 0 is left (no mark or "<"), 1 is centre ("^"), 2 is
    // right (">").
    std::vector<std::pair<double, int>> columns;   // width, alignment
};

void PrintTo(const FormatCase& c, std::ostream* os) { *os << '"' << c.format << '"'; }

class FormatTest : public ::testing::TestWithParam<FormatCase> {};

// The column count must match first, so that the per-column checks never index past the parsed
// list.
TEST_P(FormatTest, ColumnsWidthsAndMarks) {
    const FormatCase c = GetParam();
    const auto cols = ParseTableFormat(c.format);
    ASSERT_EQ(cols.size(), static_cast<qsizetype>(c.columns.size())) << c.format;
    for (size_t i = 0; i < c.columns.size(); ++i) {
        EXPECT_DOUBLE_EQ(cols[i].width, c.columns[i].first) << c.format << " column " << i;
        EXPECT_EQ(cols[i].alignment, c.columns[i].second) << c.format << " column " << i;
    }
}

// An empty format or a lone ";" yields no columns without error. An empty width between bars is
// different: it raises 380 (see the next test).
INSTANTIATE_TEST_SUITE_P(
    Formats, FormatTest,
    ::testing::Values(
        FormatCase{"^1in|3in|>1.125in|>1.125in|>1.125in;", {{1, 1}, {3, 0}, {1.125, 2}, {1.125, 2}, {1.125, 2}}},
        FormatCase{"^0.75in|^0.75in|^0.75in|<3in|>1.125in|>1.125in;",
                   {{0.75, 1}, {0.75, 1}, {0.75, 1}, {3, 0}, {1.125, 2}, {1.125, 2}}},
        FormatCase{">1.125in|>1.125in;", {{1.125, 2}, {1.125, 2}}},
        FormatCase{"2in", {{2, 0}}},            // the closing ";" is optional
        FormatCase{"", {}}, FormatCase{";", {}}));

TEST(TableFormat, ABadWidthRaises380) {
    EXPECT_EQ(errorNumberOf([] { ParseTableFormat("^1in|wide;"); }), 380);
    // Two bars in a row give a column with no width, which counts as a bad width, unlike an empty
    // format.
    EXPECT_EQ(errorNumberOf([] { ParseTableFormat("1in||2in;"); }), 380);
}

struct RowsCase {
    const char* text;
    // One inner list per row, holding that row's cell texts in order.
    std::vector<std::vector<const char*>> rows;
};

void PrintTo(const RowsCase& c, std::ostream* os) { *os << '"' << c.text << '"'; }

class RowsTest : public ::testing::TestWithParam<RowsCase> {};

TEST_P(RowsTest, CellsAndRows) {
    const RowsCase c = GetParam();
    // ";" ends a row and "|" separates cells.
    const auto rows = ParseTableRows(c.text);
    ASSERT_EQ(rows.size(), static_cast<qsizetype>(c.rows.size())) << c.text;
    for (size_t r = 0; r < c.rows.size(); ++r) {
        QStringList want;
        for (const char* s : c.rows[r]) want << QString::fromUtf8(s);
        EXPECT_EQ(rows[r], want) << c.text << " row " << r;
    }
}

// Empty cells are kept, so "|||;" is one row of four empty cells. An empty row between two ";"
// becomes one empty cell. The last ";" may be left out, and empty text gives no rows.
INSTANTIATE_TEST_SUITE_P(
    Bodies, RowsTest,
    ::testing::Values(RowsCase{"Date|Description|Charge|Payment|Balance;", {{"Date", "Description", "Charge", "Payment", "Balance"}}},
                      RowsCase{"a|b;c|d;", {{"a", "b"}, {"c", "d"}}},
                      RowsCase{"a|b;c|d", {{"a", "b"}, {"c", "d"}}},      // last ";" left out
                      RowsCase{"12/8/2026|Starting Balance|||$100.00;", {{"12/8/2026", "Starting Balance", "", "", "$100.00"}}},
                      RowsCase{"|||;", {{"", "", "", ""}}},
                      RowsCase{"a;;b", {{"a"}, {""}, {"b"}}},
                      RowsCase{"", {}}));

// ---- the flow -------------------------------------------------------------------------

TEST(PageDocument, ParagraphsRunDownFromTheTopMarginAndBreakAtLf) {
    PageDocument d;
    open(d);
    EXPECT_EQ(d.PageCount(), 1);
    EXPECT_DOUBLE_EQ(d.CurrentY(), 0.5);
    // An empty paragraph still takes one line, so the distance it moves CurrentY is used as the
    // line height lh for the rest of the test.
    d.Paragraph("");
    const double lh = d.CurrentY() - 0.5;
    EXPECT_GT(lh, 0.12);   // about 11.25 points and a little leading
    EXPECT_LT(lh, 0.25);
    // Alignment set here applies to the paragraphs that follow: 1 centres them.
    d.setAlignment(1);
    d.Paragraph("one\ntwo");
    // The empty paragraph plus the two lines split at the line feed make three lines in all, so
    // CurrentY is 0.5 plus 3 times lh.
    EXPECT_NEAR(d.CurrentY(), 0.5 + 3 * lh, 1e-9);
    const auto ps = d.Texts(PlacedText::Paragraph);
    ASSERT_EQ(ps.size(), 3);
    EXPECT_EQ(ps[0].text, "");
    EXPECT_EQ(ps[1].text, "one");
    EXPECT_EQ(ps[2].text, "two");
    EXPECT_EQ(ps[2].alignment, 1);
    EXPECT_DOUBLE_EQ(ps[1].rect.left(), 0.5);
    // The line box spans the whole text width: 8.5 inches less two half-inch margins is 7.5.
    EXPECT_DOUBLE_EQ(ps[1].rect.width(), 7.5);
}

TEST(PageDocument, LongParagraphsWrapBetweenTheMarginsAndGoOnOnTheNextPage) {
    PageDocument d;
    open(d);
    QString longText;
    for (int i = 0; i < 40; ++i) longText += QStringLiteral("payment received with thanks ");
    // Forty repetitions are far wider than 7.5 inches, so the text wraps. Each wrapped line must
    // start without the blank it broke at.
    d.Paragraph(longText.trimmed());
    const auto lines = d.Texts(PlacedText::Paragraph);
    ASSERT_GT(lines.size(), 3);
    for (const auto& l : lines) EXPECT_FALSE(l.text.startsWith(' '));
    // Eighty more one-line paragraphs overflow the first page, so the flow moves on to page 2.
    for (int i = 0; i < 80; ++i) d.Paragraph(QStringLiteral("line %1").arg(i));
    EXPECT_EQ(d.PageCount(), 2);
    for (const auto& l : d.Texts(PlacedText::Paragraph)) {
        EXPECT_GE(l.rect.top(), 0.5 - 1e-9);
        EXPECT_LE(l.rect.bottom(), 10.5 + 1e-9) << l.text.toStdString();
    }
    // The first line of page 2 stands at the top margin.
    for (const auto& l : d.Texts(PlacedText::Paragraph))
        if (l.page == 2) {
            // Page 2's first line starts at the top margin, not at where page 1 left off.
            EXPECT_DOUBLE_EQ(l.rect.top(), 0.5);
            break;
        }
}

TEST(PageDocument, TextBoxesStandAtTheirPlaceBreakAtLfAndPushTheFlowBelowThem) {
    PageDocument d;
    open(d);
    d.setAlignment(1);
    // The arguments are text, left, top, width and height, each a length string. The trailing line
    // feed produces a fourth, empty line.
    d.TextBox("12 Main St\nSpringfield, IL 62701\n / \n", "2in", "0.5in", "4in", "1in", {}, {}, false);
    const auto box = d.Texts(PlacedText::TextBox);
    ASSERT_EQ(box.size(), 4);
    EXPECT_EQ(box[0].text, "12 Main St");
    EXPECT_EQ(box[1].text, "Springfield, IL 62701");
    EXPECT_EQ(box[2].text, " / ");
    EXPECT_EQ(box[3].text, "");
    EXPECT_DOUBLE_EQ(box[0].rect.left(), 2.0);
    EXPECT_DOUBLE_EQ(box[0].rect.width(), 4.0);
    EXPECT_DOUBLE_EQ(box[0].rect.top(), 0.5);
    // Lines in a box stack directly, each one line height below the one before.
    EXPECT_NEAR(box[1].rect.top(), 0.5 + box[0].rect.height(), 1e-9);
    EXPECT_EQ(box[0].alignment, 1);
    // The flow moves to the bottom of the box: top 0.5 plus height 1 gives 1.5.
    EXPECT_DOUBLE_EQ(d.CurrentY(), 1.5);
    // A box higher up than the flow leaves the flow where it is.
    d.TextBox("x", "0.5in", "0.25in", "1in", ".25in");
    // This box ends at 0.25 + 0.25 = 0.5, above the flow at 1.5, so CurrentY stays put.
    EXPECT_DOUBLE_EQ(d.CurrentY(), 1.5);
    d.TextBox("y", "0.5in", "1.75in", "3.5in", "1.25in");
    // This box ends at 1.75 + 1.25 = 3.0, below the flow, so the flow is pushed down to 3.0.
    EXPECT_DOUBLE_EQ(d.CurrentY(), 3.0);
    // The box text is also kept as it was given, line feeds included, apart from its placed lines.
    EXPECT_EQ(d.TextBoxTexts().first(), "12 Main St\nSpringfield, IL 62701\n / \n");
}

TEST(PageDocument, HeaderAndFooterStandInTheMarginsOfEveryPageLeftCentreRight) {
    PageDocument d;
    open(d);
    // Bold is switched on only around setHeader. The header keeps bold and the footer set after it
    // does not, so the font is taken when each band is set.
    d.setFontBold(true);
    d.setHeader("Register|Acme Co|12/9/2026");
    d.setFontBold(false);
    // Empty left and right parts place nothing, so the footer shows only its centre part.
    d.setFooter("|We appreciate your business!|");
    d.NewPage();
    d.NewPage();
    // Both bands are repeated on every page, including pages opened by NewPage after they were
    // set.
    d.EndDoc();
    ASSERT_EQ(d.PageCount(), 3);
    for (int p = 1; p <= 3; ++p) {
        const Page page = d.PageAt(p);
        QStringList heads, feet;
        for (const auto& t : page.texts) {
            if (t.kind == PlacedText::Header) {
                heads << QStringLiteral("%1:%2").arg(t.alignment).arg(t.text);
                EXPECT_TRUE(t.font.bold);
                // Header lines sit in the top margin, between the paper edge at 0 and the content
                // top at 0.5.
                EXPECT_LE(t.rect.bottom(), 0.5 + 1e-9);
                EXPECT_GE(t.rect.top(), 0.0);
            } else if (t.kind == PlacedText::Footer) {
                feet << QStringLiteral("%1:%2").arg(t.alignment).arg(t.text);
                EXPECT_FALSE(t.font.bold);
                // Footer lines sit in the bottom margin, between 10.5 and the 11-inch paper edge.
                EXPECT_GE(t.rect.top(), 10.5 - 1e-9);
                EXPECT_LE(t.rect.bottom(), 11.0 + 1e-9);
            }
        }
        EXPECT_EQ(heads, QStringList({"0:Register", "1:Acme Co", "2:12/9/2026"})) << "page " << p;
        EXPECT_EQ(feet, QStringList({"1:We appreciate your business!"})) << "page " << p;
    }
}

TEST(PageDocument, HeaderRightPartIsEverythingAfterTheSecondBar) {
    PageDocument d;
    open(d);
    // Empty left and centre parts are dropped, so the only placed part is the right one, alignment
    // 2.
    d.setHeader("||Invoice #1001");
    auto h = d.Texts(PlacedText::Header);
    ASSERT_EQ(h.size(), 1);
    EXPECT_EQ(h[0].alignment, 2);
    EXPECT_EQ(h[0].text, "Invoice #1001");
    // The string is split at the first two bars only, so "a|b|c|d" gives three parts with "c|d" as
    // the right part.
    d.setHeader("a|b|c|d");
    h = d.Texts(PlacedText::Header);
    ASSERT_EQ(h.size(), 3);
    EXPECT_EQ(h[2].text, "c|d");
}

// ---- tables ---------------------------------------------------------------------------

TEST(PageDocument, TablesPlaceCellsByColumnWidthAndMark) {
    PageDocument d;
    open(d);
    // An empty paragraph moves the flow down first, so top is below the top margin and the header
    // row must start at or below it.
    d.Paragraph("");
    const double top = d.CurrentY();
    d.StartTable();
    d.setTableBorder(9);
    // AddTable takes format, header and one body; repeating the same format and header adds rows
    // to the same table.
    d.AddTable("^1in|3in|>1.125in;", "Date|Description|Amount;", "12/1/2026|Paid|$5.00;");
    d.AddTable("^1in|3in|>1.125in;", "Date|Description|Amount;", "12/2/2026||$6.00");
    d.EndTable();
    ASSERT_EQ(d.Tables().size(), 1);
    const Table& t = d.Tables()[0];
    // rowCount counts body rows only. The header is row 0 and body rows start at 1.
    EXPECT_EQ(t.rowCount(), 2);
    EXPECT_EQ(t.cell(0, 1), "Description");
    EXPECT_EQ(t.cell(2, 0), "12/2/2026");
    // The empty middle cell of "12/2/2026||$6.00" is kept as an empty string.
    EXPECT_EQ(t.cell(2, 1), "");
    EXPECT_EQ(t.cell(2, 2), "$6.00");
    for (const auto& c : d.Texts(PlacedText::Cell)) {
        if (c.row == 1 && c.col == 2) {
            EXPECT_EQ(c.text, "$5.00");
            EXPECT_EQ(c.alignment, 2);
            // The third column starts at 0.5 + 1 + 3 = 4.5 and ends at 5.625. The right-aligned
            // text must lie strictly inside those edges.
            EXPECT_GT(c.rect.left(), 0.5 + 4);
            EXPECT_LT(c.rect.right(), 0.5 + 5.125);
        }
        if (c.row == 0) EXPECT_GE(c.rect.top(), top);
    }
    EXPECT_GT(d.CurrentY(), top);
    // Grid lines reach from the left margin to the table's width.
    double minX = 99, maxX = 0;
    for (const auto& l : d.PageAt(1).lines) {
        minX = std::min({minX, l.line.x1(), l.line.x2()});
        maxX = std::max({maxX, l.line.x1(), l.line.x2()});
    }
    EXPECT_DOUBLE_EQ(minX, 0.5);
    // The three widths total 5.125 inches, so the grid runs from the left margin at 0.5 to 5.625.
    EXPECT_DOUBLE_EQ(maxX, 5.625);
}

TEST(PageDocument, ARightAlignedTableEndsAtTheRightMargin) {
    PageDocument d;
    open(d);
    d.StartTable();
    // Alignment 2 set inside the table places the whole table against the right margin.
    d.setAlignment(2);
    d.setTableBorder(8);
    d.AddTable(">1.125in|>1.125in;", "SubTotal|$10.00;", "Total:|$10.00;");
    d.EndTable();
    double maxX = 0, minX = 99;
    for (const auto& l : d.PageAt(1).lines) {
        maxX = std::max({maxX, l.line.x1(), l.line.x2()});
        minX = std::min({minX, l.line.x1(), l.line.x2()});
    }
    EXPECT_DOUBLE_EQ(maxX, 8.0);
    // Two 1.125-inch columns make 2.25 inches, so the lines run from 5.75 to the right margin at
    // 8.0.
    EXPECT_DOUBLE_EQ(minX, 8.0 - 2.25);
}

TEST(PageDocument, ALongTableBreaksOntoPage2WithItsHeaderRepeated) {
    PageDocument d;
    open(d);
    d.StartTable();
    d.setTableBorder(10);
    for (int i = 1; i <= 60; ++i)
        d.AddTable("1in|2in;", "No|Name;", QStringLiteral("%1|Item %1;").arg(i));
    // Sixty rows of 0.2 inch need 12 inches, more than the 10 inches between the margins, so the
    // table must break.
    for (int r = 1; r <= 60; ++r) d.setTableCell(tcRowHeight, r, "0.2in");
    d.EndTable();
    d.EndDoc();
    ASSERT_EQ(d.PageCount(), 2);
    const Table& t = d.Tables()[0];
    EXPECT_EQ(t.firstPage, 1);
    EXPECT_EQ(t.lastPage, 2);
    const auto rows = placedRows(d, 0);
    // Header, then rows in order; the header again first on page 2; no row lost or doubled.
    ASSERT_EQ(rows.first(), qMakePair(1, 0));
    // The loop records where the header reappears on page 2 and checks that body rows rise by
    // exactly one. This catches both lost and doubled rows.
    int headerOn2 = -1, lastRow = 0, bodyRows = 0;
    for (int i = 0; i < rows.size(); ++i) {
        if (rows[i].second == 0 && rows[i].first == 2) headerOn2 = i;
        if (rows[i].second > 0) {
            EXPECT_EQ(rows[i].second, lastRow + 1);
            lastRow = rows[i].second;
            ++bodyRows;
        }
    }
    EXPECT_EQ(bodyRows, 60);
    ASSERT_GT(headerOn2, 0);
    EXPECT_EQ(rows[headerOn2 + 1].first, 2);
    // No row reaches into the bottom margin; page 2's header is at the top margin.
    for (const auto& c : d.Texts(PlacedText::Cell)) {
        EXPECT_LE(c.rect.bottom(), 10.5 + 1e-9);
        // The repeated header may start a little below the top margin, hence the 0.2-inch
        // tolerance.
        if (c.page == 2 && c.row == 0) EXPECT_NEAR(c.rect.top(), 0.5, 0.2);
    }
}

TEST(PageDocument, TwentyRowSettingPadsFixesHeightsAndBoldsTheHeader) {
    PageDocument d;
    open(d);
    d.StartTable();
    d.setTableBorder(9);
    d.AddTable("^1in|3in;", "Date|Description;", "12/8/2026|Starting Balance;");
    // A row count of 20 pads the single body row with empty rows up to 20.
    d.setTableCell(tcRows, 20);
    for (int r = 1; r <= 20; ++r) d.setTableCell(tcRowHeight, r, "0.25in");
    // Here the row range is 0 to 0 and the columns are given as 1 to 2, which isBold reads back as
    // columns 0 and 1.
    d.setTableCell(tcFontBold, 0, 1, 0, 2, true);
    // CurrentY is read before EndTable and still measures the table afterwards, so the table is
    // laid out when EndTable runs.
    const double top = d.CurrentY();
    d.EndTable();
    const Table& t = d.Tables()[0];
    EXPECT_EQ(t.rowCount(), 20);
    EXPECT_EQ(t.cell(1, 1), "Starting Balance");
    EXPECT_EQ(t.cell(2, 0), "");
    EXPECT_TRUE(t.isBold(0, 0));
    EXPECT_TRUE(t.isBold(0, 1));
    EXPECT_FALSE(t.isBold(1, 0));
    for (int r = 1; r <= 20; ++r) EXPECT_DOUBLE_EQ(t.rowHeights[r], 0.25);
    const double header = t.rowHeights[0];
    // A header height of 0 means the row is as high as its text needs.
    EXPECT_DOUBLE_EQ(header, 0);   // fits its text
    // 20 rows of a quarter inch below the header: 5 inches.
    const double headerHeight = d.CurrentY() - top - 5.0;
    EXPECT_GT(headerHeight, 0.1);
    EXPECT_LT(headerHeight, 0.4);
    for (const auto& c : d.Texts(PlacedText::Cell))
        if (c.row == 0) EXPECT_TRUE(c.font.bold);
        else EXPECT_FALSE(c.font.bold);
}

// Rows added with a format or header that changes partway keep the new
// one, and every row, old or new, can be set bold in the new columns.
TEST(PageDocument, AFormatOrHeaderChangedPartwayTakesEffectForEveryRow) {
    PageDocument d;
    open(d);
    d.StartTable();
    // The first three rows use a one-column format. Rows 4 and 6 use a two-column one, and row 5 a
    // different header passed as a list.
    for (int i = 1; i <= 3; ++i) d.AddTableCells("1in;", "N;", {QString::number(i)});
    d.AddTableCells("1in|2in;", "N|Name;", {"4", "four"});
    d.AddTableCells("1in|2in;", QStringList{"No", "Label"}, {"5", "five"});
    d.AddTableCells("1in|2in;", "N|Name;", {"6", "six"});
    // Bold goes on rows 1 to 6 in column 2 as given here (isBold column 1). The one-column rows 1
    // to 3 can take it because the final two-column format covers every row.
    d.setTableCell(tcFontBold, 1, 2, 6, 2, true);
    d.EndTable();
    const Table& t = d.Tables()[0];
    EXPECT_EQ(t.columns.size(), 2);
    // The header given last, with row 6, is the one the table keeps.
    EXPECT_EQ(t.header, (QStringList{"N", "Name"}));
    for (int r = 1; r <= 6; ++r) {
        EXPECT_TRUE(t.isBold(r, 1)) << r;
        EXPECT_FALSE(t.isBold(r, 0)) << r;
    }
    // Seven heights: the header plus six body rows.
    EXPECT_EQ(t.rowHeights.size(), 7);
}

// Formats, headers and fitted boxes are kept between uses: each use still
// gets its own.
TEST(PageDocument, KeptLayoutWorkFollowsEachTableAndBox) {
    PageDocument d;
    open(d);
    const std::pair<const char*, const char*> tables[] = {
        {"1in|2in;", "N|Name;"}, {"3in;", "Total;"}, {"1in|2in;", "No|Label;"}};
    // Three tables in a row. The third uses the same format as the first but a new header, and
    // must not reuse the first table's header.
    for (const auto& [format, header] : tables) {
        d.StartTable();
        d.AddTableCells(format, header, {"1", "one"});
        d.EndTable();
    }
    ASSERT_EQ(d.Tables().size(), 3);
    EXPECT_EQ(d.Tables()[0].header, (QStringList{"N", "Name"}));
    EXPECT_EQ(d.Tables()[1].columns.size(), 1);
    EXPECT_EQ(d.Tables()[2].header, (QStringList{"No", "Label"}));
    // The same cell text wrapped again in a wider column, or bold, is wrapped anew.
    const QString name = QStringLiteral("Harbor Supply Company of Portsmouth");
    for (const char* format : {"1.5in;", "4in;", "1.5in;"}) {
        d.StartTable();
        d.AddTableCells(format, "Name;", {name});
        // Tables() does not yet count the table being built. The value is therefore true only in
        // the third pass, making only table 5 bold.
        d.setTableCell(tcFontBold, 1, 1, 1, 1, d.Tables().size() == 5);
        d.EndTable();
    }
    QMap<int, QStringList> cellLines;
    for (const PlacedText& t : d.Texts(PlacedText::Cell))
        if (t.row == 1 && t.table >= 3) cellLines[t.table] << t.text + (t.font.bold ? "*" : "");
    // In a 1.5-inch column the name wraps into three lines; in the 4-inch column of table 4 it
    // fits on one.
    EXPECT_EQ(cellLines.value(3), (QStringList{"Harbor Supply", "Company of", "Portsmouth"}));
    EXPECT_EQ(cellLines.value(4), QStringList{name});
    EXPECT_EQ(cellLines.value(5).size(), 3);
    // Table 5 repeats table 3's width but in bold, so its lines are wrapped again and marked bold,
    // not copied from table 3.
    EXPECT_TRUE(cellLines.value(5).join("").endsWith("*"));
    // The same text fitted again in a narrower box, or at another size, is fitted anew.
    const QString text = QStringLiteral("Harbor Supply Company of Portsmouth");
    d.TextBox(text, "0.5in", "5in", "4in", "1in");
    d.TextBox(text, "0.5in", "6in", "1in", "1in");
    d.setFontSize(20);
    d.TextBox(text, "0.5in", "7in", "4in", "1in");
    // Picks the lines of one box by where their top falls, within an inch below the given top.
    auto box = [&d](double top) {
        QList<PlacedText> out;
        for (const PlacedText& t : d.Texts(PlacedText::TextBox))
            if (t.rect.top() >= top && t.rect.top() < top + 1) out << t;
        return out;
    };
    const QList<PlacedText> wide = box(5), narrow = box(6), large = box(7);
    ASSERT_EQ(wide.size(), 1);
    EXPECT_EQ(wide[0].text, text);
    // The same text in a 1-inch box needs more than one line.
    EXPECT_GT(narrow.size(), 1);
    ASSERT_FALSE(large.isEmpty());
    // After setFontSize(20) the same text is placed at a larger size than in the 4-inch box above.
    EXPECT_GT(large[0].font.size, wide[0].font.size);
}

TEST(PageDocument, RowsBeyondTheRowCountAreKept) {
    PageDocument d;
    open(d);
    d.StartTable();
    for (int i = 1; i <= 25; ++i) d.AddTable("1in;", "N;", QString::number(i));
    // Setting the row count below the number of rows added drops nothing.
    d.setTableCell(tcRows, 20);
    for (int r = 1; r <= 20; ++r) d.setTableCell(tcRowHeight, r, "0.25in");
    d.EndTable();
    EXPECT_EQ(d.Tables()[0].rowCount(), 25);
    EXPECT_EQ(d.Tables()[0].cell(25, 0), "25");
    // 26 placed first-column lines: the header plus all 25 rows.
    EXPECT_EQ(placedRows(d, 0).size(), 26);
}

TEST(PageDocument, ATableWithoutFormatStillTakesItsRowsHeight) {
    PageDocument d;
    open(d);
    d.StartTable();
    // With no AddTable at all, the row count and heights are still honoured.
    d.setTableCell(tcRows, 20);
    for (int r = 1; r <= 20; ++r) d.setTableCell(tcRowHeight, r, "0.25in");
    d.setTableCell(tcFontBold, 0, 1, 0, 6, true);
    const double top = d.CurrentY();
    d.EndTable();
    // Twenty rows of 0.25 inch move the flow at least 5 inches even though there is no text to
    // place.
    EXPECT_GE(d.CurrentY() - top, 5.0);
    EXPECT_TRUE(d.Texts(PlacedText::Cell).isEmpty());
}

// ---- nothing cut, nothing overlapping ----------------------------------------------------

namespace {
// The text of one cell as placed, its lines joined by a blank.
QString placedCell(const PageDocument& d, int table, int row, int col) {
    QStringList lines;
    for (const PlacedText& t : d.Texts(PlacedText::Cell))
        if (t.table == table && t.row == row && t.col == col) lines << t.text;
    // Lines are joined by one blank. A word broken over lines therefore comes back with blanks
    // inside it, which the W case below removes before comparing.
    return lines.join(' ');
}
// Top of the first and bottom of the last placed line of one row.
QPair<double, double> rowSpan(const PageDocument& d, int table, int row) {
    // If no line of the row is found, the pair stays at 1e9 and -1.
    double top = 1e9, bottom = -1;
    for (const PlacedText& t : d.Texts(PlacedText::Cell))
        if (t.table == table && t.row == row) {
            top = std::min(top, t.rect.top());
            bottom = std::max(bottom, t.rect.bottom());
        }
    return {top, bottom};
}
const QString kLongNote =
    "Custom colour-matched marine-grade varnish, three coats, hand-sanded between coats, with the stainless "
    "fittings polished and refitted.";
} // namespace

// A row set to a height is at least that high and grows to hold all of its
// text; the next row starts below it, and rows past the row count set are as
// high as the counted ones.
TEST(PageDocument, RowsGrowToHoldTheirTextAndKeepTheirSetHeightOtherwise) {
    struct Case {
        const char* name;
        QString text;
        bool grows;
    };
    // Each case puts its text in row 1's description column. grows says whether that row must end
    // up taller than its set quarter inch.
    const std::vector<Case> cases = {
        {"one line", "Blue widget", false},
        {"142 characters", kLongNote + " Two more words.", true},
        {"a word wider than the column", QString(60, QChar('W')), true},
        {"a line feed", QString(32, '0') + "\n9", true},
        {"CR LF", "Blue\r\nwidget", true},
        {"tabs", "Blue\twidget\tlarge", false},   // a tab is a space, not a word set at 6 pt
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PageDocument d;
        open(d);
        d.StartTable();
        d.AddTableCells("^0.75in|<3in;", "Qty|Description;", {"1", c.text});
        // Rows 2 to 25 are one-liners, five of them beyond the row count of 20.
        for (int i = 2; i <= 25; ++i) d.AddTableCells("^0.75in|<3in;", "Qty|Description;", {QString::number(i), "x"});
        d.setTableCell(tcRows, 20);
        for (int r = 1; r <= 20; ++r) d.setTableCell(tcRowHeight, r, "0.25in");
        d.EndTable();
        QString placed = placedCell(d, 0, 1, 1);
        // Line feeds, CR LF pairs and tabs are expected to come back as blanks between the placed
        // lines or words.
        const QString want = QString(c.text).replace(QRegularExpression("\r?\n|\t"), " ");
        // Only the 60-W word has no blank. It is broken across lines, so the blanks that
        // placedCell adds are removed before comparing.
        if (want.contains(' ')) EXPECT_EQ(placed, want);
        else EXPECT_EQ(placed.remove(' '), want);
        for (const PlacedText& t : d.Texts(PlacedText::Cell)) {
            // Every placed line fits inside its cell's width, including a word wider than the
            // column.
            EXPECT_LE(PageDocument::TextWidth(t.font, t.text), t.rect.width() + 1e-6) << t.text.toStdString();
            // Rows that fit keep the base size of 11.25 points.
            if (!c.grows) EXPECT_DOUBLE_EQ(t.font.size, 11.25);
        }
        // Row 1's height is the gap between the tops of rows 1 and 2: exactly 0.25 for a fitting
        // row and more than 0.3 for a grown one.
        const double firstRow = rowSpan(d, 0, 2).first - rowSpan(d, 0, 1).first;
        if (c.grows) EXPECT_GT(firstRow, 0.3);
        else EXPECT_NEAR(firstRow, 0.25, 1e-6);
        // Rows 2 to 25 stand a quarter inch apart, the 21st to 25th too.
        for (int r = 3; r <= 25; ++r)
            EXPECT_NEAR(rowSpan(d, 0, r).first - rowSpan(d, 0, r - 1).first, 0.25, 1e-6) << "row " << r;
        // Row 25, past the row count, takes the same quarter-inch height as the counted rows.
        EXPECT_DOUBLE_EQ(d.Tables()[0].rowHeights[25], 0.25);
    }
}

// A row taller than a page goes on over the next pages; none of its lines is lost.
TEST(PageDocument, ARowTallerThanAPageGoesOnOverTheNextPage) {
    PageDocument d;
    open(d);
    QStringList words;
    for (int i = 1; i <= 700; ++i) words << QStringLiteral("w%1").arg(i);
    d.StartTable();
    d.setTableBorder(9);
    // 700 words in a 2-inch column make one row taller than a whole page.
    d.AddTableCells("1in|2in;", "No|Notes;", {"1", words.join(' ')});
    d.AddTableCells("1in|2in;", "No|Notes;", {"2", "after"});
    d.EndTable();
    EXPECT_GE(d.PageCount(), 2);
    // Joining the row's lines across all pages gives back the full text, in order.
    EXPECT_EQ(placedCell(d, 0, 1, 1), words.join(' '));
    for (const PlacedText& t : d.Texts(PlacedText::Cell)) {
        EXPECT_LE(t.rect.bottom(), 10.5 + 1e-6);
        EXPECT_GE(t.rect.top(), 0.5 - 1e-6);
    }
    // The row after the tall one is still placed.
    EXPECT_EQ(placedCell(d, 0, 2, 1), "after");
}

namespace {
// An invoice's flow: blocks down to 3 inches, the facts, a 20-row line table
// and the totals table kept with it.
void invoiceFlow(PageDocument& d, const QStringList& descriptions, const QString& salesRep = "Jo") {
    open(d);
    // The flow has to pass below these boxes (down to 3 inches) before the paragraphs and tables
    // start.
    d.TextBox("Bill To:", "0.5in", "1.5in", "1in", ".25in");
    d.TextBox("Ann Smith", "0.5in", "1.75in", "3.5in", "1.25in");
    d.Paragraph("");
    d.Paragraph("Description: Spring order");
    d.Paragraph("");
    d.StartTable();
    // One facts row. A long sales rep name wraps in its 2-inch column and makes the row taller.
    d.AddTableCells("^1in|^3in|^2in|^1.5in;", "Date|Ship Via|Sales Rep|Terms;", {"12/9/2026", "UPS", salesRep, "Net 30"});
    d.EndTable();
    d.Paragraph("");
    d.StartTable();
    const QString f = "^0.75in|^0.75in|^0.75in|<3in|>1.125in|>1.125in;";
    const QString h = "Qty|BackOrd|Item#|Description|Charge|Total;";
    for (const QString& text : descriptions) d.AddTableCells(f, h, {"1", "", "7", text, "$1.00", "$1.00"});
    d.setTableCell(tcRows, 20);
    for (int r = 1; r <= 20; ++r) d.setTableCell(tcRowHeight, r, "0.25in");
    d.EndTable();
    d.StartTable();
    d.setAlignment(2);
    d.setTableBorder(8);
    // The totals table is kept in one piece and kept on the page of the line table before it.
    d.setTableKeepTogether(true);
    d.setTableKeepWithPrevious(true);
    for (const char* label : {"Discount:", "Interest:", "Sales Tax:", "Shipping:", "Total:"})
        d.AddTableCells(">1.125in|>1.125in;", QStringList{"SubTotal", "$9.00"}, {label, "$1.00"});
    d.EndTable();
    d.EndDoc();
}
} // namespace

// The totals are never split and stay on the page of the last filled line
// rows; lines move to the next page instead. A table only breaks when it must.
TEST(PageDocument, TotalsStayWholeOnThePageOfTheLastLines) {
    struct Case {
        const char* name;
        QStringList lines;
        QString salesRep;
        int pages;
        // When non-zero, the first line row expected on page 2; -1 means page 2 is expected but
        // which row starts it is not checked.
        int firstRowOnPage2;   // 0: one page
    };
    QStringList many;
    for (int i = 1; i <= 30; ++i) many << QStringLiteral("Item %1").arg(i);
    std::vector<Case> cases = {
        {"short lines: one page", {"Blue widget", "Red widget", "Green widget"}, "Jo", 1, 0},
        {"a wrapped description", {"Blue widget", kLongNote, "Green widget"}, "Jo", 1, 0},
        {"a wrapped sales rep", {"Blue widget", "Red widget"}, "Jo Anne Marie Fitzgerald-Worthington the Third", 1, 0},
        {"more lines than a page holds", many, "Jo", 2, -1},
    };
    // Short invoices of 1 to 20 lines, one two lines high: the filler rows give way until 20 lines leave none.
    for (int n = 1; n <= 20; ++n) {
        QStringList lines = many.mid(0, n);
        // One line, at index n/2, is made two lines high: odd n gets a wrapped text, even n a line
        // feed. For n = 1 that is index 0.
        lines[n / 2] = n % 2 ? "Marine-grade varnish, three coats, hand-sanded" : QString(32, '0') + "\r\n9";
        // For 1 to 19 lines everything fits on one page. At 20, the filler rows are gone and the
        // tall line pushes row 20 and the totals onto page 2, so rows 1 to 19 stay on page 1.
        cases.push_back({"short invoice", lines, "Jo", n < 20 ? 1 : 2, n < 20 ? 0 : 20});
    }
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.name) + " of " + std::to_string(c.lines.size()) + " lines");
        PageDocument d;
        invoiceFlow(d, c.lines, c.salesRep);
        EXPECT_TRUE(testsupport::outsideMargins(d).isEmpty());
        ASSERT_EQ(d.Tables().size(), 3);
        const Table& lines = d.Tables()[1];
        const Table& totals = d.Tables()[2];
        EXPECT_EQ(d.PageCount(), c.pages);
        EXPECT_EQ(totals.firstPage, totals.lastPage);
        // The totals share a page with the last row of the line table, so they are never alone on
        // a new page.
        EXPECT_EQ(totals.firstPage, lines.lastPage);
        // The SubTotal row is placed once, and every totals row with it.
        int subTotals = 0, totalRows = 0;
        for (const PlacedText& t : d.Texts(PlacedText::Cell))
            if (t.table == 2) {
                // The totals header (SubTotal) counts once; the header plus five rows make six.
                subTotals += t.row == 0 && t.col == 0;
                totalRows += t.col == 0;
                EXPECT_EQ(t.page, totals.firstPage);
                EXPECT_LE(t.rect.bottom(), 10.5 + 1e-6);
            }
        EXPECT_EQ(subTotals, 1);
        EXPECT_EQ(totalRows, 6);
        // Every line placed once, in order.
        const auto rows = placedRows(d, 1);
        int last = 0;
        for (const auto& r : rows)
            if (r.second > 0) {
                EXPECT_EQ(r.second, last + 1);
                last = r.second;
            }
        // The last line row placed equals the number of lines given, and none is skipped or
        // doubled.
        EXPECT_EQ(last, c.lines.size());
        if (c.firstRowOnPage2 > 0)
            for (const auto& r : rows)
                if (r.second > 0) EXPECT_EQ(r.first, r.second >= c.firstRowOnPage2 ? 2 : 1) << "row " << r.second;
    }
}

// A list's blank row and total row never start a page without the last
// entry, whatever the number of entries.
TEST(PageDocument, AListsTotalRowKeepsItsLastEntry) {
    for (int n = 30; n <= 60; ++n) {
        PageDocument d;
        // StartDoc is called directly here, without open's half-inch margins.
        d.StartDoc();
        d.StartTable();
        for (int r = 1; r <= n; ++r) d.AddTableCells("1in|>1in;", "Date|Payment;", {"1/1/2026", "$1.00"});
        d.AddTableCells("1in|>1in;", "Date|Payment;", {"", ""});
        d.AddTableCells("1in|>1in;", "Date|Payment;", {"Total", QStringLiteral("$%1.00").arg(n)});
        // Rows 1 to n are set to 0.2 inch. Sweeping n from 30 to 60 moves the page break across
        // the last entries, the blank row and the total.
        d.setTableCell(tcRowHeight, 1, 0, n, 0, "0.2in");
        // Asks that the last two rows (the blank and the total) not be left on a page without the
        // row before them.
        d.setTableKeepLastRows(2);
        d.EndTable();
        d.EndDoc();
        // For every n the check from the support code must report nothing; n is printed to tell
        // which count failed.
        EXPECT_EQ(testsupport::unfooted(d).join(", ").toStdString(), "") << n << " entries";
    }
}

namespace {
struct BandCase {
    const char* name;
    // The three parts (left, centre, right) of one header or footer.
    HeaderParts parts;
};
// The placed parts of the header (footer false) or footer on page 1 by part.
QMap<int, QList<PlacedText>> bandParts(const PageDocument& d, PlacedText::Kind kind) {
    QMap<int, QList<PlacedText>> out;
    for (const PlacedText& t : d.PageAt(1).texts)
        if (t.kind == kind) out[t.alignment].append(t);
    return out;
}
} // namespace

// The parts of a page header or footer never overlap and are printed whole,
// a "|" in a part included; they stay 0.25 in from the paper's edges.
TEST(PageDocument, HeaderPartsNeverOverlapAndStayOffThePaperEdge) {
    const std::vector<BandCase> cases = {
        {"title and company", {"Top 20 Inventory Sellers", "Harbor Supply Co.", "12/9/2026"}},
        {"a 35-character vendor", {"Registry entries for: Northwestern Industrial Supplies L", "", "3/31/2026"}},
        {"a company of 90 characters",
         {"Income Statement", QString("Harbor Marine & Industrial Supply Company of the Greater Northwestern Coast"
                                      " Region Inc"), "12/9/2026"}},
        {"a bar in a name", {"Registry entries for: Pipe|Line Co", "", "3/31/2026"}},
    };
    for (const BandCase& c : cases) {
        SCOPED_TRACE(c.name);
        PageDocument d;
        open(d);
        d.setFontBold(true);
        // The parts are given as a structure, so a "|" inside a part stays in it instead of
        // splitting it.
        d.setHeader(c.parts);
        d.setFooter(c.parts);
        d.EndDoc();
        // The stored left part is exactly the text given.
        EXPECT_EQ(d.PageHeader().left, c.parts.left);
        for (PlacedText::Kind kind : {PlacedText::Header, PlacedText::Footer}) {
            const auto parts = bandParts(d, kind);
            const QString texts[3] = {c.parts.left, c.parts.centre, c.parts.right};
            QList<QPair<double, double>> spans;
            for (int i = 0; i < 3; ++i) {
                QStringList lines;
                double from = 99, to = -1;
                for (const PlacedText& t : parts.value(i)) {
                    lines << t.text;
                    const double w = PageDocument::TextWidth(t.font, t.text);
                    EXPECT_LE(w, t.rect.width() + 1e-6) << t.text.toStdString();
                    // Works out where the ink of a line starts, from its alignment: the rect's
                    // left edge, right edge less the width, or centred.
                    const double x = t.alignment == 0 ? t.rect.left()
                                     : t.alignment == 2 ? t.rect.right() - w
                                                        : t.rect.center().x() - w / 2;
                    from = std::min(from, x);
                    to = std::max(to, x + w);
                    // Part texts stay inside x 0.5 to 8.0, a quarter inch in from the margins of
                    // the 8.5-inch paper as placed here.
                    EXPECT_GE(x, 0.5 - 1e-6);
                    EXPECT_LE(x + w, 8.0 + 1e-6);
                    if (kind == PlacedText::Header) {
                        // The header band is 0.25 to 0.5; the footer band, tested next, is 10.5 to
                        // 10.75.
                        EXPECT_GE(t.rect.top(), 0.25 - 1e-6);
                        EXPECT_LE(t.rect.bottom(), 0.5 + 1e-6);
                    } else {
                        EXPECT_GE(t.rect.top(), 10.5 - 1e-6);
                        EXPECT_LE(t.rect.bottom(), 10.75 + 1e-6);
                    }
                }
                // The lines of each part, joined by blanks, give back the whole part text, so
                // nothing is cut.
                EXPECT_EQ(lines.join(' '), texts[i]);
                if (!texts[i].isEmpty()) spans.append({from, to});
            }
            // Each non-empty part must end before the next starts, left to right.
            for (int i = 1; i < spans.size(); ++i) EXPECT_LT(spans[i - 1].second, spans[i].first) << "part " << i;
        }
    }
    // The centre part stands at the page's middle when the others leave it room.
    PageDocument d;
    open(d);
    d.setHeader("Inventory|Acme|12/9/2026");
    // With short parts on both sides, the centre part is centred at 8.5 / 2 = 4.25.
    EXPECT_NEAR(bandParts(d, PlacedText::Header).value(1).first().rect.center().x(), 4.25, 1e-6);
}

// A text box's text is set smaller until it stays inside its box; nothing is dropped.
TEST(PageDocument, TextBoxTextStaysInsideItsBox) {
    for (const QString text : {QString("Remit to: Acme Supply"),
                               QString("Remit to: Harbor Marine & Industrial Supply Company of the Greater "
                                       "Northwestern Coast Region and Islands")}) {
        PageDocument d;
        open(d);
        d.setFontBold(true);
        // A bold box 4 inches wide and a quarter inch high, ending at the top margin (0.25 + 0.25
        // = 0.5).
        d.TextBox(text, "2in", "0.25in", "4in", ".25in");
        QStringList lines;
        for (const PlacedText& t : d.Texts(PlacedText::TextBox)) {
            lines << t.text;
            EXPECT_LE(t.rect.bottom(), 0.5 + 1e-6);
            EXPECT_LE(PageDocument::TextWidth(t.font, t.text), 4.0 + 1e-6);
            // The font shrinks below 11.25 points exactly for the long text: the first text has 21
            // characters, the second far more than 30.
            EXPECT_EQ(t.font.size < 11.25, text.size() > 30);
        }
        // Shrinking drops no words: the joined lines are the full text.
        EXPECT_EQ(lines.join(' '), text);
    }
}

TEST(PageDocument, MisusedOperationsRaiseRunTimeErrors) {
    PageDocument d;
    open(d);
    // Calls out of order raise 5: a table row or EndTable with no StartTable.
    EXPECT_EQ(errorNumberOf([&] { d.AddTable("1in;", "a;", "b;"); }), 5);
    EXPECT_EQ(errorNumberOf([&] { d.EndTable(); }), 5);
    EXPECT_EQ(errorNumberOf([&] { d.setMarginLeft("half"); }), 380);
    // A length without its "in" unit raises 380 wherever it is given.
    EXPECT_EQ(errorNumberOf([&] { d.TextBox("x", "2", "0in", "1in", "1in"); }), 380);
    // Alignments run from 0 to 2, so 3 is rejected with 380.
    EXPECT_EQ(errorNumberOf([&] { d.setAlignment(3); }), 380);
    d.StartTable();
    d.AddTable("1in;", "a;", "b;");
    // A row past the table's one body row raises 381, for a single row and for a range alike.
    EXPECT_EQ(errorNumberOf([&] { d.setTableCell(tcRowHeight, 5, "0.25in"); }), 381);
    EXPECT_EQ(errorNumberOf([&] { d.setTableCell(tcRowHeight, 1, 1, 2, 1, "0.25in"); }), 381);
    // A reversed range, rows 1 down to 0, is accepted and sets both the header and row 1, as the
    // check at the end shows.
    d.setTableCell(tcRowHeight, 1, 1, 0, 1, "0.5in");
    // An unknown setting number raises 5.
    EXPECT_EQ(errorNumberOf([&] { d.setTableCell(99, 1); }), 5);
    d.EndTable();
    EXPECT_EQ(d.Tables()[0].rowHeights, QList<double>({0.5, 0.5}));
}

TEST(PageDocument, AddTableCellsKeepsSeparatorsInsideACell) {
    PageDocument d;
    open(d);
    d.StartTable();
    // The cells come in a list and are not parsed, so ";" and "|" inside a cell stay as text.
    d.AddTableCells("1in|3in;", "Date|Description;", {"12/1/2026", "Widget; blue | large"});
    d.EndTable();
    EXPECT_EQ(d.Tables()[0].rowCount(), 1);
    EXPECT_EQ(d.Tables()[0].cell(1, 1), "Widget; blue | large");
}

TEST(PageDocument, StartDocBeginsAnewAndClearDocEmpties) {
    PageDocument d;
    open(d);
    d.setHeader("a|b|c");
    d.Paragraph("x");
    d.NewPage();
    EXPECT_EQ(d.PageCount(), 2);
    // NewPage puts the flow back at the top margin of the new page.
    EXPECT_DOUBLE_EQ(d.CurrentY(), 0.5);
    // A long listing goes with the rest.
    d.StartTable();
    // A 2500-row table runs over many pages before EndDoc.
    for (int r = 0; r < 2500; ++r) d.AddTableCells("1in;", "N;", {QString::number(r)});
    d.EndTable();
    d.EndDoc();
    EXPECT_TRUE(d.IsDocComplete());
    // StartDoc on a finished document begins again: one page, with tables, paragraphs and the
    // header all gone.
    d.StartDoc();
    EXPECT_EQ(d.PageCount(), 1);
    EXPECT_TRUE(d.Tables().isEmpty());
    EXPECT_TRUE(d.Texts(PlacedText::Paragraph).isEmpty());
    EXPECT_TRUE(d.Texts(PlacedText::Header).isEmpty());
    d.ClearDoc();
    // ClearDoc leaves no page at all and the document is no longer complete.
    EXPECT_EQ(d.PageCount(), 0);
    EXPECT_FALSE(d.IsDocComplete());
}

TEST(PageDocument, FontsAreTheLiberationStandIns) {
    PageDocument d;
    QFont arial("Arial");
    QFont courier("Courier New");
    // QFontInfo reports the family that was actually matched. These checks therefore depend on the
    // machine's font setup mapping the requested names to these families.
    EXPECT_EQ(QFontInfo(arial).family(), "Liberation Sans");
    EXPECT_EQ(QFontInfo(courier).family(), "Liberation Mono");
    EXPECT_EQ(d.BaseFont().family, "Arial");
    // The base body font is 11.25 points, the size other tests compare against.
    EXPECT_DOUBLE_EQ(d.BaseFont().size, 11.25);
    EXPECT_EQ(d.HdrFont().family, "Courier New");
    EXPECT_DOUBLE_EQ(d.HdrFont().size, 14.25);
}

// ---- painting, preview, PDF -------------------------------------------------------------

namespace {
// Builds a one-page invoice-like document that uses every kind of placed text plus bordered
// tables. The render test paints it.
void sampleDocument(PageDocument& d) {
    open(d);
    d.setHeader("||Invoice #1001");
    d.setAlignment(1);
    d.setFontBold(true);
    d.TextBox("Remit to: Acme Supply Co", "2in", "0.25in", "4in", ".25in");
    d.setFontBold(false);
    d.TextBox("12 Main St\nSpringfield, IL 62701\nPhone: 555-0100 / Fax: 555-0101\nWeb: acme.example",
              "2in", "0.5in", "4in", "1in");
    d.Paragraph("");
    d.setAlignment(0);
    d.setFontBold(true);
    d.TextBox("Bill To:", "0.5in", "1.5in", "1in", ".25in");
    d.TextBox("Ship To:", "5in", "1.5in", "1in", ".25in");
    d.setFontBold(false);
    d.TextBox("Ann Smith\n4 Oak Rd\nDover, DE 19901\n302-555-0123", "0.5in", "1.75in", "3.5in", "1.25in");
    d.TextBox("Ann Smith\n4 Oak Rd\nDover, DE 19901\n302-555-0123", "5in", "1.75in", "3.5in", "1.25in");
    d.Paragraph("");
    d.Paragraph("Description: Spring order");
    d.Paragraph("");
    d.StartTable();
    d.setTableBorder(9);
    d.AddTable("^1in|^3in|^2in|^1.5in;", "Date|Ship Via|Sales Rep|Terms;", "12/9/2026|UPS Ground|Jo|Net 30;");
    d.setTableCell(tcFontBold, 0, 1, 0, 4, true);
    d.EndTable();
    d.Paragraph("");
    d.StartTable();
    d.setTableBorder(9);
    const QString f = "^0.75in|^0.75in|^0.75in|<3in|>1.125in|>1.125in;";
    const QString h = "Qty|BackOrd|Item#|Description|Charge|Total;";
    d.AddTable(f, h, "3||1001|Blue widget|$3.33|$10.00;");
    d.AddTable(f, h, "1|2|1002|Large gadget with a long name|$25.00|$25.00;");
    d.setTableCell(tcRows, 20);
    for (int r = 1; r <= 20; ++r) d.setTableCell(tcRowHeight, r, "0.25in");
    d.setTableCell(tcFontBold, 0, 1, 0, 6, true);
    d.EndTable();
    d.StartTable();
    d.setAlignment(2);
    d.setTableBorder(8);
    const QString tf = ">1.125in|>1.125in;", th = "SubTotal|$35.00;";
    for (const char* row : {"Discount:|$0.00", "Interest:|$0.00", "Sales Tax:|$2.19", "Shipping:|$5.00", "Total:|$42.19"})
        d.AddTable(tf, th, row);
    // Row 5, the last totals row, is set bold in both of its columns.
    d.setTableCell(tcFontBold, 5, 1, 5, 2, true);
    d.EndTable();
    d.setFooter("|We appreciate your business!|");
    d.EndDoc();
}
} // namespace

TEST(PageDocument, RendersAPageWithInkInsideTheMargins) {
    PageDocument d;
    sampleDocument(d);
    EXPECT_EQ(d.PageCount(), 1);
    const int dpi = 100;
    // At 100 dots per inch, the image is 850 by 1100 pixels, one 8.5 by 11 inch page.
    QImage img(85 * dpi / 10, 11 * dpi, QImage::Format_RGB32);
    // The image is filled red first, so any pixel the page leaves unpainted shows up.
    img.fill(Qt::red);
    {
        QPainter p(&img);
        d.RenderPage(p, 1, QRectF(0, 0, img.width(), img.height()));
    }
    int ink = 0, inkInSideMargin = 0;
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x) {
            const QRgb c = img.pixel(x, y);
            EXPECT_NE(c, qRgb(255, 0, 0)) << "unpainted paper at " << x << "," << y;
            if (qGray(c) < 128) {
                ++ink;
                // Dark pixels within 45 pixels (0.45 inch) of either side edge count as ink in the
                // side margin; there must be none.
                if (x < dpi * 0.45 || x > img.width() - dpi * 0.45) ++inkInSideMargin;
            }
            // Stops at the first failure, so a bad page does not produce almost a million
            // failures.
            if (HasFailure()) return;
        }
    EXPECT_GT(ink, 2000);
    EXPECT_EQ(inkInSideMargin, 0);
    // Painted only where the painter may draw (an exposed part), that part is the same.
    const QRect part(120, 150, 400, 300);
    QImage clipped(img.size(), QImage::Format_RGB32);
    QPainter(&clipped).fillRect(clipped.rect(), Qt::red);
    {
        QPainter p(&clipped);
        // With a clip rect, only that part is painted. It must match the same part of the full
        // painting.
        p.setClipRect(part);
        d.RenderPage(p, 1, QRectF(0, 0, img.width(), img.height()));
    }
    EXPECT_EQ(clipped.copy(part), img.copy(part));
    // Painted again, its texts drawn from the glyphs kept, the page is the same.
    QImage again(img.size(), QImage::Format_RGB32);
    // The image is painted twice without being filled first. Because every pixel is painted
    // (checked above), the result must equal the first painting.
    for (int k = 0; k < 2; ++k) {
        QPainter p(&again);
        d.RenderPage(p, 1, QRectF(0, 0, img.width(), img.height()));
    }
    EXPECT_EQ(again, img);
    const QByteArray dir = qgetenv("VANTREL_RENDER_DIR");
    // When the environment variable names a folder, a 200-dpi copy of the page is saved there for
    // viewing.
    if (!dir.isEmpty()) {
        QImage big(850 * 2, 1100 * 2, QImage::Format_RGB32);
        QPainter p(&big);
        d.RenderPage(p, 1, QRectF(0, 0, big.width(), big.height()));
        p.end();
        big.save(QString::fromUtf8(dir) + "/sample-invoice.png");
    }
}

TEST(PreviewControl, TurnsPagesWithinTheDocumentAndSavesPdf) {
    PreviewControl c;
    c.resize(900, 700);
    open(c);
    c.Paragraph("first");
    c.NewPage();
    c.Paragraph("second");
    c.EndDoc();
    EXPECT_EQ(c.PreviewPage(), 1);
    c.NextPage();
    EXPECT_EQ(c.PreviewPage(), 2);
    c.NextPage();
    // Turning past the last page stays on page 2, and a page below 1 is clamped to 1.
    EXPECT_EQ(c.PreviewPage(), 2);
    c.setPreviewPage(-4);
    EXPECT_EQ(c.PreviewPage(), 1);
    c.setZoom(50);
    EXPECT_DOUBLE_EQ(c.Zoom(), 50);
    const QImage shot = c.grab().toImage();
    EXPECT_FALSE(shot.isNull());

    QTemporaryDir dir;
    const QString path = dir.path() + "/doc.pdf";
    ASSERT_TRUE(c.SavePdf(path));
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray pdf = f.readAll();
    EXPECT_TRUE(pdf.startsWith("%PDF"));
    // A PDF page tree with two pages carries "/Count 2", which stands in for counting the pages.
    EXPECT_TRUE(pdf.contains("/Count 2")) << "two pages";
    // A path in a folder that does not exist makes SavePdf return false.
    EXPECT_FALSE(c.SavePdf(dir.path() + "/no/such/folder/doc.pdf"));
}

TEST(PreviewControl, PageKeysTurnThePagesAndPrintingWritesEveryPage) {
    PreviewControl c;
    open(c);
    for (int i = 0; i < 3; ++i) {
        if (i) c.NewPage();
        c.Paragraph(QStringLiteral("page %1").arg(i + 1));
    }
    c.EndDoc();
    // PageDown and PageUp move one page; End and Home jump to the last and first.
    QTest::keyClick(&c, Qt::Key_PageDown);
    EXPECT_EQ(c.PreviewPage(), 2);
    QTest::keyClick(&c, Qt::Key_End);
    EXPECT_EQ(c.PreviewPage(), 3);
    QTest::keyClick(&c, Qt::Key_PageUp);
    EXPECT_EQ(c.PreviewPage(), 2);
    QTest::keyClick(&c, Qt::Key_Home);
    EXPECT_EQ(c.PreviewPage(), 1);

    QTemporaryDir dir;
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(dir.path() + "/printed.pdf");
    // PrintTo writes each of the three pages to the PDF printer.
    c.PrintTo(printer);
    QFile f(dir.path() + "/printed.pdf");
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_TRUE(f.readAll().contains("/Count 3"));
}

TEST(PreviewControl, PrintSequenceFollowsTheRangeCopiesAndCollation) {
    struct Case {
        const char* name;
        int count, from, to, copies;
        bool collate;
        QList<int> pages;
    };
    // Arguments are page count, from, to, copies and collate. A from of 0 means all pages, and a
    // to past the end stops at the last page.
    const std::vector<Case> cases = {
        {"all pages once", 3, 0, 0, 1, true, {1, 2, 3}},
        {"a range", 5, 2, 4, 1, true, {2, 3, 4}},
        {"a range past the end", 3, 2, 9, 1, true, {2, 3}},
        {"two copies collated", 2, 0, 0, 2, true, {1, 2, 1, 2}},
        {"two copies uncollated", 3, 2, 3, 2, false, {2, 2, 3, 3}},
        {"no pages", 0, 0, 0, 2, true, {}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(PreviewControl::PrintSequence(c.count, c.from, c.to, c.copies, c.collate), c.pages) << c.name;
}

TEST(PreviewControl, PrintsTheChosenPagesAndCopiesAndTellsAPdfNotWritten) {
    testsupport::ProgramFolder folder(false);
    PreviewControl c;
    open(c);
    for (int i = 0; i < 4; ++i) {
        if (i) c.NewPage();
        c.Paragraph(QStringLiteral("page %1").arg(i + 1));
    }
    c.EndDoc();
    QTemporaryDir dir;
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(dir.path() + "/range.pdf");
    printer.setPrintRange(QPrinter::PageRange);
    printer.setFromTo(2, 3);
    printer.setCopyCount(2);
    c.PrintTo(printer);
    QFile f(dir.path() + "/range.pdf");
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    // A printer that makes copies itself gets the two pages once; otherwise the pages are written
    // twice, giving four.
    const int expected = printer.supportsMultipleCopies() ? 2 : 4;
    EXPECT_TRUE(f.readAll().contains(QStringLiteral("/Count %1").arg(expected).toLatin1()));

    QStringList told;
    // Message boxes are answered here: each prompt is recorded, checked to have only an OK button,
    // and answered OK.
    vb::setMsgBoxHandler([&](const QString& prompt, int buttons, const QString&) {
        told << prompt;
        EXPECT_EQ(buttons, vb::vbOKOnly);
        return int(vb::vbOK);
    });
    const QString bad = dir.path() + "/no/such/folder/doc.pdf", fine = dir.path() + "/fine.pdf";
    // The Told variant returns false and tells the user when the file cannot be written.
    EXPECT_FALSE(c.SavePdfTold(bad));
    EXPECT_TRUE(c.SavePdfTold(fine));
    // A full disk (a file-size limit fails the writes part way) and /dev/full: told, no file left, the earlier whole.
    auto content = [&] { QFile f(fine); return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray(); };
    const QByteArray earlier = content();
    // The soft file-size limit is lowered to 4096 bytes and the hard limit is kept, so it can be
    // raised again afterwards.
    rlimit was{}, small{4096, 0};
    getrlimit(RLIMIT_FSIZE, &was);
    small.rlim_max = was.rlim_max;
    // SIGXFSZ is ignored, so a write past the limit fails with an error instead of ending the
    // process.
    const auto sigxfsz = std::signal(SIGXFSZ, SIG_IGN);
    setrlimit(RLIMIT_FSIZE, &small);
    // The path has no extension and is written as fine.pdf, per the recorded message. That save
    // fails part way, and the earlier fine.pdf must be left whole.
    EXPECT_FALSE(c.SavePdfChosen(dir.path() + "/fine"));
    // The limit and the signal action are put back before anything else is written.
    setrlimit(RLIMIT_FSIZE, &was);
    std::signal(SIGXFSZ, sigxfsz);
    EXPECT_FALSE(c.SavePdfTold("/dev/full"));   // written in place, never replaced
    // /dev/full must still be a device afterwards, not a regular file put in its place.
    EXPECT_TRUE(QFileInfo("/dev/full").exists() && !QFileInfo("/dev/full").isFile());
    vb::setMsgBoxHandler({});
    EXPECT_EQ(told, QStringList({"The PDF file " + bad + " could not be written.", "The PDF file " + fine +
                                 " could not be written.", "The PDF file /dev/full could not be written."}));
    // The earlier fine.pdf still ends with its end-of-file marker and is unchanged byte for byte.
    EXPECT_TRUE(earlier.trimmed().endsWith("%%EOF") && content() == earlier);
    // Hidden files are listed too, so no partial or temporary file may remain beside the two good
    // PDFs.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList({"fine.pdf", "range.pdf"}));
    // The dialog offers the document's name in the folder last saved to.
    c.setDocName("Invoice 1022");
    // Before any chosen save, the suggestion is the document name plus ".pdf" in the home folder.
    EXPECT_EQ(c.SuggestedPdfPath(), QDir::home().filePath("Invoice 1022.pdf"));
    // After a chosen save into the temporary folder, the suggestion moves to that folder.
    EXPECT_TRUE(c.SavePdfChosen(dir.path() + "/typed") && c.SuggestedPdfPath() == dir.path() + "/Invoice 1022.pdf");
}

TEST(PreviewControl, ClearDocLeavesNoPageToShow) {
    PreviewControl c;
    open(c);
    c.Paragraph("x");
    c.EndDoc();
    c.ClearDoc();
    // ClearDoc leaves no pages, while the preview page number stays at 1.
    EXPECT_EQ(c.PageCount(), 0);
    EXPECT_EQ(c.PreviewPage(), 1);
    // With no page to show, the control still paints an image.
    EXPECT_FALSE(c.grab().isNull());
}
