/*
 * Reads a laid-out PageDocument back as plain strings for test assertions. It covers a table row's
 * cells, paragraph texts, and the reading order of paragraphs and tables. Two checks return one
 * line per problem, so an empty list means the document passed: unfooted checks running balances
 * and totals, and outsideMargins finds text drawn outside the margins. Everything works from the
 * document's placed texts and tables and changes nothing.
 */
#include "support/DocumentReader.h"
#include <QMap>
#include <QSet>
#include "vb/Conv.h"

namespace testsupport {

// Gives one string per column; r follows Table::cell, so row 0 is the header.
QStringList row(const printer::Table& t, int r) {
    QStringList cells;
    for (int c = 0; c < t.columns.size(); ++c) cells << t.cell(r, c);
    return cells;
}

QStringList paragraphs(const printer::PageDocument& d) {
    QStringList out;
    for (const printer::PlacedText& t : d.Texts(printer::PlacedText::Paragraph)) out << t.text;
    return out;
}

// Lists paragraphs in page order, with bold ones prefixed "*". Each table appears once, as
// "[table]" at its first cell. Because lastTable only changes on a new table, a table continued
// after an intervening paragraph gets no second marker.
QStringList flow(const printer::PageDocument& d) {
    QStringList out;
    int lastTable = -1;
    for (const printer::Page& p : d.Pages())
        for (const printer::PlacedText& t : p.texts) {
            if (t.kind == printer::PlacedText::Paragraph) out << (t.font.bold ? "*" : "") + t.text;
            if (t.kind == printer::PlacedText::Cell && t.table != lastTable) {
                out << QStringLiteral("[table]");
                lastTable = t.table;
            }
        }
    return out;
}

QStringList unfooted(const printer::PageDocument& d) {
    QStringList out;
    // An empty cell counts as zero, so blank charge or payment cells add nothing.
    const auto amount = [](const QString& s) { return s.isEmpty() ? vb::Currency() : vb::ParseCurrency(s); };
    // Each (table, row) maps to the page of its cells; if a row's cells span pages, the last one
    // read wins.
    QMap<std::pair<int, int>, int> pageOf;   // (table, row) -> page
    for (const printer::PlacedText& t : d.Texts(printer::PlacedText::Cell)) pageOf[{t.table, t.row}] = t.page;
    vb::Currency all;
    QSet<int> rowPages;   // pages holding a listed amount
    for (int ti = 0; ti < d.Tables().size(); ++ti) {
        const printer::Table& t = d.Tables().at(ti);
        const int bal = int(t.header.indexOf("Balance")), charge = int(t.header.indexOf("Charge")),
                  pay = int(t.header.indexOf("Payment"));
        // From row 2 onward, each balance must equal the previous balance plus charge minus
        // payment, e.g. 100 + 0 - 40 = 60. The loop needs all three columns and stops at the first
        // empty balance, so padding rows are skipped.
        for (int r = 2; bal >= 0 && charge >= 0 && pay >= 0 && r <= t.rowCount() && !t.cell(r, bal).isEmpty(); ++r)
            if (amount(t.cell(r - 1, bal)) + amount(t.cell(r, charge)) - amount(t.cell(r, pay)) != amount(t.cell(r, bal)))
                out << QStringLiteral("table %1 row %2: balance %3").arg(ti).arg(r).arg(t.cell(r, bal));
        int col = -1;
        // Picks the first of these columns that exists, and only in tables without a Charge
        // column, so statement tables are checked only by the balance loop above.
        for (const char* name : {"Balance", "Payment", "Deposit", "Total Sales"})
            if (col < 0 && charge < 0) col = int(t.header.indexOf(QString::fromLatin1(name)));
        vb::Currency sum;
        for (int r = 1, lastPage = 0; col >= 0 && r <= t.rowCount(); ++r) {
            if (t.cell(r, col).isEmpty()) continue;
            // Rows with a cell exactly "Total" must match the running sum and lie on the same page
            // as the last amount row. The sum is not reset after a total, so a later total must
            // cover all earlier rows.
            if (!row(t, r).contains(QStringLiteral("Total"))) {
                sum += amount(t.cell(r, col));
                rowPages << (lastPage = pageOf.value({ti, r}));
            } else if (amount(t.cell(r, col)) != sum || pageOf.value({ti, r}) != lastPage) {
                out << QStringLiteral("table %1: Total %2").arg(ti).arg(t.cell(r, col));
            }
        }
        // Adds every table's sum together for the Grand Total check.
        all += sum;
    }
    // Reads the amount after the first colon of a "Grand Total" paragraph. It must equal the sum
    // over all tables and lie on a page holding a listed amount, unless no table listed any.
    for (const printer::PlacedText& p : d.Texts(printer::PlacedText::Paragraph))
        if (p.text.startsWith(QStringLiteral("Grand Total")) &&
            (amount(p.text.mid(p.text.indexOf(QLatin1Char(':')) + 1).trimmed()) != all ||
             (!rowPages.isEmpty() && !rowPages.contains(p.page))))
            out << p.text;
    return out;
}

QStringList outsideMargins(const printer::PageDocument& d) {
    QStringList out;
    const double e = 1e-6, edge = printer::PageDocument::kPrintableEdge, bottom = d.PageHeight() - d.MarginBottom();
    for (const printer::Page& p : d.Pages())
        for (const printer::PlacedText& t : p.texts) {
            const double w = printer::PageDocument::TextWidth(t.font, t.text), free = t.rect.width() - w;
            // Finds where the text is actually drawn from its alignment: right (2) shifts it by
            // the whole free width, centred (1) by half. For example, a 2-inch text in a 4-inch
            // box at left 2, centred, starts at 3.
            const double x = t.rect.left() + (t.alignment == 2 ? free : t.alignment == 1 ? free / 2 : 0);
            // Every text must stay within the side margins and the printable edge. Only paragraphs
            // and cells must also stay within the top and bottom margins, so headers and boxes may
            // sit in the margin area.
            const bool flow = t.kind == printer::PlacedText::Paragraph || t.kind == printer::PlacedText::Cell;
            if (x < d.MarginLeft() - e || x + w > d.PageWidth() - d.MarginRight() + e || t.rect.top() < edge - e ||
                t.rect.bottom() > d.PageHeight() - edge + e ||
                (flow && (t.rect.top() < d.MarginTop() - e || t.rect.bottom() > bottom + e)))
                out << QStringLiteral("page %1: %2").arg(t.page).arg(t.text);
        }
    return out;
}

} // namespace testsupport
