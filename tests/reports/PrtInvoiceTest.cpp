// The invoice preview: the document it lays out (texts, tables and cells of
// the page model), its sums, the error report, and the Print commands of the
// invoice editor and the sales list that open it.
#include <gtest/gtest.h>
#include "customers/CustInvoices.h"
#include "customers/Customer.h"
#include "customers/InvoiceFixture.h"
#include "forms/App.h"
#include "reports/PrtInvoice.h"
#include "support/DocumentReader.h"
#include "support/FormDriver.h"
#include "vb/ErrorTrap.h"

using forms::Form;
using invoicetest::money;
using testsupport::row;

namespace {

// A single line-feed character, used to build the expected multi-line text boxes, in which each
// address line is joined to the next by it.
const QString LF(QChar(10));

// Each test writes the company, client, invoice header and invoice lines straight into the data
// file before startProgram, then opens the preview through the current-invoice globals, as the
// program's own Print commands do.
class PrtInvoiceTest : public invoicetest::InvoiceFixture {
protected:
    void SetUp() override {
        InvoiceFixture::SetUp();
        // Set after the base fixture's SetUp has run, so every test here reads its settings from
        // the application folder.
        Globals::IniPath = forms::AppPath() + QStringLiteral("\\Vantrel.ini");
    }
    // One tb_Company row with a state tax rate of 6. Passing empty phone, fax and web lets a test
    // check the remit-to block with those lines left out.
    void companyRecord(const QString& phone = "555-1000", const QString& fax = "555-1001",
                       const QString& web = "www.acme.test") {
        folder.exec(QStringLiteral("insert into tb_Company (Name, Address1, City, State, Zipcode, phone, Fax, website, "
                                   "statetaxrate) values ('Acme Supply', '12 Main St', 'Springfield', 'IL', '62701', "
                                   "'%1', '%2', '%3', 6)")
                        .arg(phone, fax, web));
    }
    // The bill-to and ship-to people differ (John and Jane) and so do their addresses, so the two
    // printed address boxes can be told apart.
    void addressedClient(int num) {
        folder.exec(QStringLiteral("insert into tb_Client (CustNum, Fname, Lname, BillFname, BillLname, BillAddress1, "
                                   "BillCity, BillState, BillZipcode, BillHomePhone, ShipFname, ShipLname, shipAddress1, "
                                   "ShipCity, ShipState, ShipZipcode, ShipHomePhone) values (%1, 'John', 'Smith', "
                                   "'John', 'Smith', '1 Bill Rd', 'Billtown', 'NY', '10001', '555-2000', 'Jane', "
                                   "'Smith', '2 Ship Ln', 'Shipville', 'NJ', '07001', '555-3000')")
                        .arg(num));
    }
    // Invoice and ship dates, ship via, sales rep and terms are fixed. Apostrophes in the
    // description are doubled for the SQL literal. The arguments fill %4 discount, %5 tax, %6
    // shipping charge and %7 interest, in that order.
    void header(int num, int cust, double discount, double ship, double interest = 0, double tax = 0,
                const QString& description = "Spring order") {
        folder.exec(QStringLiteral("insert into tb_Invoice (InvoiceNum, CustNum, [Date], Description, discount, tax, "
                                   "shippingcharge, shippingdate, shippingtype, trackingnum, interest, SalesRep, Terms) "
                                   "values (%1, %2, '2026-03-15 00:00:00', '%3', %4, %5, %6, '2026-03-16 00:00:00', "
                                   "'UPS Ground', 'T-1', %7, 'Pat', 'Net 30')")
                        .arg(num).arg(cust).arg(QString(description).replace("'", "''"))
                        .arg(discount).arg(tax).arg(ship).arg(interest));
    }
    // qty and backOrder as SQL literals, so NULL can be stored.
    void line(int trans, int inv, const QString& qty, double amount, const QString& notes = "Widget",
              const QString& backOrder = "0", int item = 7) {
        // The Notes text goes between single quotes as given, while qty and backOrder are pasted
        // raw, so "NULL" stores a Null.
        folder.exec(QStringLiteral("insert into tb_trans (TransNum, InvoiceNum, ItemNum, Qty, Amount, Notes, Backorder) "
                                   "values (%1, %2, %3, %4, %5, '%6', %7)")
                        .arg(trans).arg(inv).arg(item).arg(qty).arg(amount).arg(notes).arg(backOrder));
    }

    // ShowCurrent reads both globals, so they must be set before it is called. The returned
    // reference is whatever PrtInvoice form is loaded afterwards.
    PrtInvoice& preview(int invoiceNum, int custNum) {
        Globals::CurrentInvoiceNum = invoiceNum;
        Globals::CurrentCustNum = custNum;
        PrtInvoice::ShowCurrent();
        return Form::get<PrtInvoice>();
    }
    // The preview lays out three tables in a fixed order: 0 holds the date, ship-via, rep and
    // terms facts; 1 holds the invoice lines; 2 holds the totals.
    static const printer::Table& facts(const PrtInvoice& p) { return p.VSInvoice.Tables().at(0); }
    static const printer::Table& lines(const PrtInvoice& p) { return p.VSInvoice.Tables().at(1); }
    static const printer::Table& totals(const PrtInvoice& p) { return p.VSInvoice.Tables().at(2); }
    // Label and amount of every row of the totals table, header first.
    static QStringList totalsText(const PrtInvoice& p) {
        QStringList out;
        // The bound is inclusive because row 0, the SubTotal row, is not counted by rowCount. Five
        // counted rows therefore give six strings.
        for (int r = 0; r <= totals(p).rowCount(); ++r) out << row(totals(p), r).join(" ");
        return out;
    }
    // Paragraph texts of the document, as the support reader collects them. Used to find the
    // "Description:" line.
    static QStringList paragraphs(const PrtInvoice& p) { return testsupport::paragraphs(p.VSInvoice); }
};

// The header and footer use "|" to split left, centre and right parts, so "||Invoice #1001" is
// right-aligned and the footer is centred. The text boxes come in label/block pairs: remit, bill
// to, ship to.
TEST_F(PrtInvoiceTest, LaysOutTheStoredInvoiceOfTheClient) {
    companyRecord();
    addressedClient(1001);
    header(1001, 1001, 0, 0);
    // A back-order stored as -3 prints as 3. With amount 10 and qty 3, the charge column shows 10
    // / 3 = 3.3333.
    line(1, 1001, "3", 10, "Bracket", "-3");
    // The notes contain both ";" and "|", and item 8 differs from the default 7, so the test can
    // check that the text is not split and that Item# comes from the line itself.
    line(2, 1001, "1", 4.5, "Bolt; 1/4|inch", "0", 8);
    line(3, 1001, "2", 7, "Nut");
    startProgram();

    PrtInvoice& p = preview(1001, 1001);
    EXPECT_EQ(p.Caption(), "Print Invoice");
    EXPECT_TRUE(p.Visible());
    EXPECT_EQ(p.Owner(), nullptr);
    EXPECT_EQ(p.btnExit.Caption(), "&Exit");
    EXPECT_TRUE(p.VSInvoice.IsDocComplete());
    EXPECT_EQ(p.VSInvoice.Header(), "||Invoice #1001");
    EXPECT_EQ(p.VSInvoice.Footer(), "|We appreciate your business!|");
    EXPECT_EQ(p.VSInvoice.TextBoxTexts(),
              QStringList({"Remit to: Acme Supply",
                           "12 Main St" + LF + "Springfield, IL 62701" + LF + "Phone: 555-1000 / Fax: 555-1001" + LF +
                               "Web: www.acme.test",
                           "Bill To:", "John Smith" + LF + "1 Bill Rd" + LF + "Billtown, NY 10001" + LF + "555-2000",
                           "Ship To:", "Jane Smith" + LF + "2 Ship Ln" + LF + "Shipville, NJ 07001" + LF + "555-3000"}));
    EXPECT_TRUE(paragraphs(p).contains("Description: Spring order"));
    ASSERT_EQ(p.VSInvoice.Tables().size(), 3);

    const printer::Table& f = facts(p);
    EXPECT_EQ(f.header, QStringList({"Date", "Ship Via", "Sales Rep", "Terms"}));
    // The stored 2026-03-15 prints as month/day/year with no leading zeros.
    EXPECT_EQ(row(f, 1), QStringList({"3/15/2026", "UPS Ground", "Pat", "Net 30"}));
    for (int c = 0; c < 4; ++c) EXPECT_TRUE(f.isBold(0, c));
    EXPECT_FALSE(f.isBold(1, 0));

    // Lines in the order stored, in the first rows of twenty; the text typed
    // with the table's separators stays in its one cell.
    const printer::Table& t = lines(p);
    EXPECT_EQ(t.header, QStringList({"Qty", "BackOrd", "Item#", "Description", "Charge", "Total"}));
    EXPECT_EQ(row(t, 1), QStringList({"3", "3", "7", "Bracket", money(3.3333), money(10)}));
    EXPECT_EQ(row(t, 2), QStringList({"1", "", "8", "Bolt; 1/4|inch", money(4.5), money(4.5)}));
    EXPECT_EQ(row(t, 3), QStringList({"2", "", "7", "Nut", money(3.5), money(7)}));
    // Three lines still fill a table of twenty rows. The seventeen rows left over are blank but
    // keep the same 0.25 row height.
    EXPECT_EQ(t.rowCount(), 20);
    for (int r = 4; r <= 20; ++r) EXPECT_EQ(row(t, r).join(""), "") << "row " << r;
    for (int r = 1; r <= 20; ++r) EXPECT_DOUBLE_EQ(t.rowHeights.value(r), 0.25) << "row " << r;
    for (int c = 0; c < 6; ++c) EXPECT_TRUE(t.isBold(0, c));
    EXPECT_EQ(t.border, printer::tbGrid);

    const printer::Table& s = totals(p);
    // The subtotal is 10 + 4.5 + 7 = 21.5. Discount, interest, tax and shipping are all 0 in the
    // header, so the total equals the subtotal.
    EXPECT_EQ(totalsText(p), QStringList({"SubTotal " + money(21.5), "Discount: " + money(0), "Interest: " + money(0),
                                          "Sales Tax: " + money(0), "Shipping: " + money(0), "Total: " + money(21.5)}));
    EXPECT_EQ(s.border, printer::tbBoxRows);
    EXPECT_EQ(s.alignment, 2);
    // Only the Total row is bold. The Shipping row above it is not.
    EXPECT_TRUE(s.isBold(5, 0));
    EXPECT_TRUE(s.isBold(5, 1));
    EXPECT_FALSE(s.isBold(4, 1));
    EXPECT_TRUE(boxes.shown().empty());
}

// A long description prints whole in its row, and the totals stay whole on
// the page of the last lines.
TEST_F(PrtInvoiceTest, LongTextsPrintWholeAndTheTotalsStayWithTheLastLines) {
    // Long enough to wrap within the Description column, so it spans several placed pieces of cell
    // text.
    const QString longNote = "Custom colour-matched marine-grade varnish, three coats, hand-sanded between coats, "
                             "with all stainless fittings polished and refitted and waxed";
    companyRecord();
    addressedClient(1001);
    header(1001, 1001, 0, 0);
    line(1, 1001, "1", 10, "Bracket");
    line(2, 1001, "1", 20, longNote);
    line(3, 1001, "1", 5, "Nut");
    startProgram();

    PrtInvoice& p = preview(1001, 1001);
    QStringList description;
    int lastLinePage = 0;
    // This collects every placed piece of row 2's Description cell, notes the page of the last
    // line (row 3), and checks that no cell reaches below 10.5, allowing 1e-6 for rounding.
    for (const printer::PlacedText& t : p.VSInvoice.Texts(printer::PlacedText::Cell)) {
        if (t.table == 1 && t.row == 2 && t.col == 3) description << t.text;
        if (t.table == 1 && t.row == 3) lastLinePage = t.page;
        EXPECT_LE(t.rect.bottom(), 10.5 + 1e-6) << t.text.toStdString();
    }
    // Rejoining the pieces with single spaces gives back the note exactly, so the wrapping breaks
    // only at spaces and drops no words.
    EXPECT_EQ(description.join(' '), longNote);
    const printer::Table& s = totals(p);
    // The totals table starts and ends on one page, and that page is the one that holds the last
    // invoice line.
    EXPECT_EQ(s.firstPage, s.lastPage);
    EXPECT_EQ(s.firstPage, lastLinePage);
    // 10 + 20 + 5 = 35.
    EXPECT_EQ(totalsText(p).last(), "Total: " + money(35));
}

// A quantity that is not above 0 prices the line at 0; the total column
// shows the amount whatever the quantity.
TEST_F(PrtInvoiceTest, UnitPriceAndBackOrderOfEachKindOfLine) {
    // Each case holds the SQL literals for qty and back-order, the stored amount, and the expected
    // Qty, BackOrd and Charge cells.
    struct Case {
        const char* qty;
        double amount;
        const char* backOrder;
        QString qtyText, backOrd, price;
    };
    // The charge is the amount divided by qty only when qty is above 0, as in 10 / 3 and 1 / 4 =
    // 0.25. Otherwise it is 0. The back-order prints without its sign, and 0 or Null leaves it
    // blank. A Null qty prints blank.
    const std::vector<Case> cases = {
        {"3", 10, "0", "3", "", money(3.3333)},
        {"0", 12, "-3", "0", "3", money(0)},
        {"-2", 8, "NULL", "-2", "", money(0)},
        {"NULL", 5, "-1", "", "1", money(0)},
        {"4", 1, "2", "4", "2", money(0.25)},
    };
    companyRecord();
    addressedClient(1001);
    header(1001, 1001, 0, 0);
    for (size_t i = 0; i < cases.size(); ++i)
        line(int(i) + 1, 1001, cases[i].qty, cases[i].amount, "L", cases[i].backOrder);
    startProgram();

    PrtInvoice& p = preview(1001, 1001);
    for (size_t i = 0; i < cases.size(); ++i) {
        const Case& c = cases[i];
        EXPECT_EQ(row(lines(p), int(i) + 1), QStringList({c.qtyText, c.backOrd, "7", "L", c.price, money(c.amount)}))
            << "qty " << c.qty << ", back order " << c.backOrder;
    }
    // The subtotal adds the amounts whatever the quantity: 10 + 12 + 8 + 5 + 1 = 36.
    EXPECT_EQ(row(totals(p), 0).join(" "), "SubTotal " + money(36));
}

// The printed Total is the invoice's own total, each part in whole cents as
// the statement charges it, and the rows above it, as printed, add up to it.
TEST_F(PrtInvoiceTest, TotalsRowsAddUpToTheInvoicesOwnTotal) {
    // The discount is a percent of the subtotal, rounded half up to the cent. For example, 5% of
    // 10.10 is 0.505, which gives $0.51 and a total of 10.10 - 0.51 = 9.59. In the same way, 12.5%
    // of 0.04 is 0.005, which gives $0.01. Shipping of 2.005 becomes $2.01 and 1.004 becomes
    // $1.00.
    struct Case { double discount, ship, interest, tax, amount; const char *discountRow, *shipRow, *total; } cases[] = {
        {5, 0, 0, 0, 10.10, "$0.51", "$0.00", "$9.59"},          // a half cent of discount is a cent
        {0, 0.005, 0, 0.005, 10, "$0.00", "$0.01", "$10.02"},    // stored half cents charged as shown
        {5, 0, 0, 0, 10.05, "$0.50", "$0.00", "$9.55"},
        {0, 1.004, 0.004, 0, 100, "$0.00", "$1.00", "$101.00"},
        {5, 2.005, 1, 0.5, 10.05, "$0.50", "$2.01", "$13.06"},
        {12.5, 0.0049, 0.0049, 0.0049, 0.04, "$0.01", "$0.00", "$0.03"},
        {2.5, 0, 0, 0, 0.51, "$0.01", "$0.00", "$0.50"},
    };
    companyRecord();
    addressedClient(1001);
    startProgram();
    // Numbers start at 1001 and rise each round. The line's TransNum reuses the invoice number, so
    // it is never repeated.
    int num = 1000;
    for (const Case& c : cases) {
        header(++num, 1001, c.discount, c.ship, c.interest, c.tax);
        line(num, num, "1", c.amount);
        const printer::Table& t = totals(preview(num, 1001));
        QList<vb::Currency> rows;
        // The totals rows are, in order: subtotal, discount, interest, sales tax, shipping and
        // total.
        for (int r = 0; r <= 5; ++r) rows << vb::ParseCurrency(t.cell(r, 1));
        // The check uses the amounts parsed back from the printed cells, so rounding of any single
        // row would show up as a mismatch here.
        EXPECT_EQ(rows[0] - rows[1] + rows[2] + rows[3] + rows[4], rows[5]) << c.total;
        EXPECT_EQ(QStringList({t.cell(1, 1), t.cell(4, 1), t.cell(5, 1)}), QStringList({c.discountRow, c.shipRow, c.total}));
        // Unloading makes each round's preview a new layout rather than the form left over from
        // the previous invoice.
        Form::unload<PrtInvoice>();
    }
}

// The discount of 10 applies to a subtotal of 0 and so yields 0. The total is interest 1 + tax 2 +
// shipping 3 = 6.
TEST_F(PrtInvoiceTest, InvoiceWithoutLinesShowsTheEmptyLineTableAndTotalsFromTheHeader) {
    companyRecord();
    addressedClient(1001);
    header(1001, 1001, 10, 3, 1, 2);
    startProgram();

    PrtInvoice& p = preview(1001, 1001);
    const printer::Table& t = lines(p);
    EXPECT_EQ(t.header, QStringList({"Qty", "BackOrd", "Item#", "Description", "Charge", "Total"}));
    EXPECT_EQ(t.rowCount(), 20);
    for (int r = 1; r <= 20; ++r) EXPECT_EQ(row(t, r).join(""), "");
    EXPECT_EQ(totalsText(p), QStringList({"SubTotal " + money(0), "Discount: " + money(0), "Interest: " + money(1),
                                          "Sales Tax: " + money(2), "Shipping: " + money(3), "Total: " + money(6)}));
}

// Line i has amount i, so the 23 lines sum to 23 × 24 / 2 = 276. The line table grows past its
// twenty rows to hold all 23.
TEST_F(PrtInvoiceTest, MoreThanTwentyLinesAreAllShownAndAllCounted) {
    companyRecord();
    addressedClient(1001);
    header(1001, 1001, 0, 0);
    for (int i = 1; i <= 23; ++i) line(i, 1001, "1", i, QStringLiteral("Line %1").arg(i));
    startProgram();

    PrtInvoice& p = preview(1001, 1001);
    EXPECT_EQ(lines(p).rowCount(), 23);
    EXPECT_EQ(lines(p).cell(23, 3), "Line 23");
    EXPECT_EQ(row(totals(p), 0).join(" "), "SubTotal " + money(23 * 24 / 2));
    EXPECT_EQ(row(totals(p), 5).join(" "), "Total: " + money(23 * 24 / 2));
}

// With phone, fax and web empty, the company block stops at the city line. A client with empty
// names and no address leaves both address boxes empty.
TEST_F(PrtInvoiceTest, EmptyCompanyAndClientFieldsPrintNoStraySeparators) {
    companyRecord("", "", "");
    client(1001, "", "");
    header(1001, 1001, 0, 0);
    startProgram();

    PrtInvoice& p = preview(1001, 1001);
    const QStringList t = p.VSInvoice.TextBoxTexts();
    ASSERT_EQ(t.size(), 6);
    EXPECT_EQ(t[1], "12 Main St" + LF + "Springfield, IL 62701");
    EXPECT_EQ(t[3], "");
    EXPECT_EQ(t[5], "");
}

// After invoice 6001, invoice 6002 from an older file: a Null ship date
// prints 6002 with nothing of 6001; a value that cannot be read is told once
// and no document is shown.
TEST_F(PrtInvoiceTest, AnInvoiceAfterAnotherShowsNothingOfItAndAFailedReadShowsNoDocument) {
    // Invoice 6001 has no lines, so its total is interest 7 + tax 100 + shipping 5 = 112.
    companyRecord();
    addressedClient(1001);
    header(6001, 1001, 0, 5, 7, 100);
    // Invoice 6002 is inserted with only a few columns. Ship via, rep, terms and the other charges
    // stay Null.
    folder.exec("insert into tb_Invoice (InvoiceNum, CustNum, [Date], discount) values (6002, 1001, '2026-03-20 00:00:00', 0)");
    line(2, 6002, "1", 10.5);
    startProgram();
    // The updates build on each other: the second round has both the Null ship date and the
    // unreadable tax.
    for (const char* bad : {"shippingdate = NULL", "tax = 'x'"}) {
        folder.exec(QStringLiteral("update tb_Invoice set %1 where InvoiceNum = 6002").arg(bad));
        // 6001 is previewed first in every round, so that the 6002 preview comes right after
        // another invoice has been laid out.
        EXPECT_EQ(totals(preview(6001, 1001)).cell(5, 1), money(112));
        Form::unload<PrtInvoice>();
        const bool reads = QString(bad).contains("NULL");
        // Error 13, reported by Invoice.GetInvoice, is expected exactly once. After it, no
        // PrtInvoice is left loaded.
        if (!reads) boxes.expect(vb::vbOK, vb::ErrorReportText("Invoice.GetInvoice -", 13, vb::ErrorDescription(13)));
        Globals::CurrentInvoiceNum = 6002;
        PrtInvoice::ShowCurrent();
        ASSERT_EQ(Form::isLoaded<PrtInvoice>(), reads) << bad;
        if (!reads) continue;
        // The Null and missing fields print as empty cells. Nothing is carried over from 6001's
        // facts.
        EXPECT_EQ(row(facts(Form::get<PrtInvoice>()), 1), QStringList({"3/20/2026", "", "", ""}));
        EXPECT_EQ(totals(Form::get<PrtInvoice>()).cell(5, 1), money(10.5));
        Form::unload<PrtInvoice>();
    }
}

// Each amount fits in vb::Currency, but their sum of 1.8e15 does not. Adding up the lines is
// therefore expected to raise error 6 during Form_Load.
TEST_F(PrtInvoiceTest, TotalBeyondTheCurrencyRangeReportsAndOpensWithWhatWasLaidOut) {
    companyRecord();
    addressedClient(1001);
    header(1001, 1001, 0, 0);
    line(1, 1001, "1", 900000000000000.0);
    line(2, 1001, "1", 900000000000000.0);
    startProgram();

    boxes.expect(vb::vbOK, vb::ErrorReportText("PrtInvoice.Form_Load -", 6, vb::ErrorDescription(6)));
    PrtInvoice& p = preview(1001, 1001);
    EXPECT_EQ(boxes.shown().size(), 1u);
    EXPECT_TRUE(p.Visible());
    // The form opens anyway. Only the facts table was completed before the error stopped the
    // layout.
    EXPECT_FALSE(p.VSInvoice.IsDocComplete());
    EXPECT_EQ(p.VSInvoice.Tables().size(), 1u) << "the facts were placed; the line table was never ended";
    // A preview left unfinished is laid out anew when asked for again.
    boxes.expect(vb::vbOK);
    PrtInvoice::ShowCurrent();
    EXPECT_NE(&Form::get<PrtInvoice>(), &p);
}

// Asked again for what it shows, the open preview is only brought forward;
// for another invoice, or after the stored invoice changed, it is laid out
// anew. Exit closes it.
TEST_F(PrtInvoiceTest, AnOpenPreviewIsBroughtForwardUnlessWhatIsStoredChanged) {
    companyRecord();
    addressedClient(1001);
    addressedClient(1002);
    header(1001, 1001, 0, 0);
    header(1002, 1002, 0, 0, 0, 0, "Other");
    line(1, 1001, "1", 10);
    startProgram();

    PrtInvoice* first = &preview(1001, 1001);
    // The same invoice with nothing changed returns the very same form.
    EXPECT_EQ(&preview(1001, 1001), first);
    EXPECT_TRUE(first->ShowsStoredInvoice());

    // Changing a stored line amount alone is enough to make the open preview stale.
    folder.exec("update tb_trans set Amount = 12 where TransNum = 1");
    EXPECT_FALSE(first->ShowsStoredInvoice());
    PrtInvoice* second = &preview(1001, 1001);
    EXPECT_NE(second, first);
    EXPECT_EQ(row(lines(*second), 1).last(), money(12));

    PrtInvoice* third = &preview(1002, 1002);
    EXPECT_NE(third, second);
    EXPECT_EQ(third->VSInvoice.Header(), "||Invoice #1002");
    EXPECT_TRUE(paragraphs(*third).contains("Description: Other"));

    // The client's address is part of what it shows.
    folder.exec("update tb_Client set BillAddress1 = '9 New St' where CustNum = 1002");
    // Only a client field changed, yet the preview is laid out anew, with the new bill-to address
    // in its fourth text box.
    EXPECT_NE(&preview(1002, 1002), third);
    EXPECT_TRUE(Form::get<PrtInvoice>().VSInvoice.TextBoxTexts()[3].contains("9 New St"));

    // Exit unloads the form. No box was shown during any of these reopenings.
    testsupport::click(Form::get<PrtInvoice>().btnExit);
    EXPECT_FALSE(Form::isLoaded<PrtInvoice>());
    EXPECT_TRUE(boxes.shown().empty());
}

// ---- the Print commands ---------------------------------------------------------

TEST_F(PrtInvoiceTest, EditorsPrintAnsweredNoShowsTheStoredRecord) {
    companyRecord();
    addressedClient(1001);
    header(1001, 1001, 0, 0);
    line(1, 1001, "2", 8);
    startProgram();

    // openStored comes from the base fixture and opens the editor on the stored invoice.
    InvoiceDetail& d = openStored(1001, 1001);
    testsupport::type(d.txtDescription, "Typed, not saved");
    // Answering No to the save prompt prints what is stored, not the unsaved text typed into the
    // editor.
    boxes.expect(vb::vbNo, "Save changes to invoice?");
    testsupport::click(d.btnPrint);
    testsupport::pump();

    ASSERT_TRUE(Form::isLoaded<PrtInvoice>());
    PrtInvoice& p = Form::get<PrtInvoice>();
    EXPECT_TRUE(p.Visible());
    EXPECT_EQ(p.Owner(), nullptr);
    EXPECT_EQ(p.VSInvoice.Header(), "||Invoice #1001");
    EXPECT_TRUE(paragraphs(p).contains("Description: Spring order"));
    // Qty 2 and amount 8 give a charge of 4.
    EXPECT_EQ(row(lines(p), 1), QStringList({"2", "", "7", "Widget", money(4), money(8)}));

    // The preview outlives the editor.
    testsupport::click(d.btnExit);
    testsupport::pump();
    EXPECT_FALSE(Form::isLoaded<InvoiceDetail>());
    EXPECT_TRUE(Form::isLoaded<PrtInvoice>());
}

// Yes saves first; the preview already open for that invoice then no longer
// shows what is stored and is laid out anew.
TEST_F(PrtInvoiceTest, EditorsPrintAnsweredYesShowsTheSavedEdits) {
    companyRecord();
    addressedClient(1001);
    header(1001, 1001, 0, 0);
    startProgram();

    InvoiceDetail& d = openStored(1001, 1001);
    d.txtDescription.setText("First");
    // The first Print is answered No, which opens a preview of the stored description.
    boxes.expect(vb::vbNo);
    testsupport::click(d.btnPrint);
    PrtInvoice* before = &Form::get<PrtInvoice>();
    EXPECT_TRUE(paragraphs(*before).contains("Description: Spring order"));

    d.txtDescription.setText("Saved before printing");
    // Answering Yes stores "Saved before printing" first. The open preview then no longer matches
    // the data, so a new one is laid out.
    boxes.expect(vb::vbYes, "Save changes to invoice?");
    testsupport::click(d.btnPrint);
    testsupport::pump();
    PrtInvoice& p = Form::get<PrtInvoice>();
    EXPECT_NE(&p, before);
    EXPECT_TRUE(paragraphs(p).contains("Description: Saved before printing"));
}

TEST_F(PrtInvoiceTest, SalesListsPrintPreviewsTheHighlightedInvoice) {
    companyRecord();
    addressedClient(1001);
    header(1001, 1001, 0, 0, 0, 0, "Older");
    header(1002, 1001, 0, 0, 0, 0, "Newer");
    line(1, 1001, "1", 5);
    line(2, 1002, "3", 30);
    startProgram();
    // The Customer form is loaded before CustInvoices is shown, with CurrentCustNum set to the
    // client whose invoices are listed.
    Form::get<Customer>();
    Globals::CurrentCustNum = 1001;
    CustInvoices& s = Form::get<CustInvoices>();
    s.Show();
    Globals::GetInvoices(vb::Date());

    // Row 0 is the grid's header, so the search starts at row 1. Column 1 holds the invoice
    // number.
    int older = 0;
    for (int r = 1; r < s.InvoiceList.Rows(); ++r)
        if (s.InvoiceList.TextMatrix(r, 1) == "1001") older = r;
    ASSERT_GT(older, 0);
    s.InvoiceList.setRow(older);
    // Cleared so that the final check shows Print took the number from the highlighted row rather
    // than from a value left over.
    Globals::CurrentInvoiceNum = 0;
    testsupport::click(s.btnPrint);
    testsupport::pump();

    ASSERT_TRUE(Form::isLoaded<PrtInvoice>());
    PrtInvoice& p = Form::get<PrtInvoice>();
    EXPECT_TRUE(p.Visible());
    EXPECT_EQ(p.Owner(), nullptr);
    EXPECT_EQ(p.VSInvoice.Header(), "||Invoice #1001");
    EXPECT_TRUE(paragraphs(p).contains("Description: Older"));
    EXPECT_EQ(row(lines(p), 1).last(), money(5));
    EXPECT_EQ(Globals::CurrentInvoiceNum, 1001);
    EXPECT_TRUE(boxes.shown().empty());
}

} // namespace
