// The statement selection window: its design, the client list with balances
// and last payments, and its print button.
#include <gtest/gtest.h>
#include "customers/InvoiceFixture.h"
#include "reports/Billing.h"
#include "reports/PrtBilling.h"
#include "support/FormDriver.h"
#include "vb/ErrorTrap.h"

using forms::Form;
using invoicetest::money;

namespace {

// Drives the billing statement window over a data folder seeded through the fixture and the local
// invoice and payment helpers. It checks the window's captions, the CustList2 grid layout and
// rows, and what the print button leaves loaded. Each test seeds rows before startProgram, opens
// the window through open and reads grid rows through row. boxes records the message boxes shown,
// and most tests expect none.
class BillingTest : public invoicetest::InvoiceFixture {
protected:
    void invoice(int num, int cust, const QString& date, double amount) {
        // Each invoice gets a single line for item 7 that carries the whole amount, with discount,
        // tax, shipping and interest at zero, so the balance owed comes only from amount. Dates
        // are written year-month-day and stored at midnight.
        folder.exec(QStringLiteral("insert into tb_Invoice (InvoiceNum, CustNum, [Date], Description, discount, tax, "
                                   "shippingcharge, interest) values (%1, %2, '%3 00:00:00', 'Goods', 0, 0, 0, 0)")
                        .arg(num).arg(cust).arg(date));
        folder.exec(QStringLiteral("insert into tb_trans (InvoiceNum, ItemNum, Qty, Amount, Notes) values (%1, 7, 1, %2, 'x')")
                        .arg(num).arg(amount));
    }
    void payment(int trans, int cust, const QString& date, double amount) {
        folder.exec(QStringLiteral("insert into tb_Receive (TransNum, CustNum, Type, [Date], Amount) "
                                   "values (%1, %2, 'Check', '%3 00:00:00', %4)")
                        .arg(trans).arg(cust).arg(date).arg(amount));
    }
    Billing& open() {
        // Form::get returns the window's one instance. Each open after the window has closed loads
        // it again and so reads the data as it is then.
        Billing& b = Form::get<Billing>();
        b.Show();
        return b;
    }
    static QStringList row(const Billing& b, int r) {
        QStringList cells;
        // Every column is collected, including the hidden client number in column 0.
        for (int c = 0; c < b.CustList2.Cols(); ++c) cells << b.CustList2.TextMatrix(r, c);
        return cells;
    }
};

TEST_F(BillingTest, OpensWithAllClientsThirtyDaysAndTheListSetUp) {
    startProgram();
    Billing& b = open();
    EXPECT_EQ(b.Caption(), "Select criteria for printing billing statements");
    EXPECT_EQ(b.Owner(), nullptr);
    EXPECT_EQ(b.Frame1.Caption(), "Print");
    EXPECT_EQ(b.OptClient.Caption(), "Selected Client");
    EXPECT_EQ(b.OptAll.Caption(), "All Clients with Balance");
    EXPECT_TRUE(b.OptAll.Value());
    EXPECT_FALSE(b.OptClient.Value());
    EXPECT_EQ(b.Label1.Caption(), "Include transactions of previous");
    EXPECT_EQ(b.txtDays.Text(), "30");
    EXPECT_EQ(b.Label2.Caption(), "days.");
    EXPECT_EQ(b.btnPrint.Caption(), "");
    EXPECT_EQ(b.btnPrint.toolTip(), "Print this invoice");
    EXPECT_EQ(b.Label3.Caption(), "Clients with Balance Due");

    // No client owes anything: the header row alone.
    const controls::FlexGrid& g = b.CustList2;
    // Row 0 is the header; with no balance due, no data rows follow it.
    EXPECT_EQ(g.Rows(), 1);
    EXPECT_EQ(row(b, 0), QStringList({"CustNum", "Name", "Balance", "Last Pmt Date", "Last Pmt Amt"}));
    // Column 0 has width 0, which hides the client number that printing uses.
    const std::vector<int> widths = {0, 1800, 1000, 1500, 1500};
    const std::vector<int> aligns = {controls::flexAlignLeft, controls::flexAlignLeft, controls::flexAlignRight,
                                     controls::flexAlignCenter, controls::flexAlignRight};
    for (int c = 0; c < 5; ++c) {
        EXPECT_EQ(g.ColWidth(c), widths[size_t(c)]) << "column " << c;
        EXPECT_EQ(g.ColAlignment(c), aligns[size_t(c)]) << "column " << c;
    }
    EXPECT_EQ(g.ColDataType(2), controls::flexDTCurrency);
    EXPECT_EQ(g.ColDataType(4), controls::flexDTCurrency);
    EXPECT_FALSE(g.Editable());

    // The option buttons are one group.
    b.OptClient.setValue(true);
    EXPECT_FALSE(b.OptAll.Value());
    EXPECT_TRUE(boxes.shown().empty());
}

// By full name; a client's last payment is the newest, of a day's payments
// the one entered last; without payments the date is empty and the amount 0.
TEST_F(BillingTest, ListsEachClientWithBalanceAndLastPayment) {
    client(1001, "Zed", "Young");
    client(1002, "Amy", "Baker");
    client(1003, "Cal", "Moss");
    invoice(1001, 1001, "2026-11-01", 100);
    invoice(1002, 1002, "2026-11-02", 80);
    invoice(1003, 1003, "2026-11-03", 50);
    payment(5, 1001, "2026-11-10", 20);
    payment(9, 1001, "2026-11-12", 7.5);
    payment(7, 1001, "2026-11-12", 12.25);
    payment(8, 1003, "2026-11-04", 1);
    startProgram();

    Billing& b = open();
    // The header plus all three clients, ordered by last name and then first name, not by number.
    ASSERT_EQ(b.CustList2.Rows(), 4);
    EXPECT_EQ(row(b, 1), QStringList({"1002", "Baker, Amy", money(80), "", money(0)}));
    // Client 1003 owes its 50 invoice less its single payment of 1.
    EXPECT_EQ(row(b, 2), QStringList({"1003", "Moss, Cal", money(49), "11/4/2026", money(1)}));
    // Client 1001 owes 100 less 20, 7.5 and 12.25, which is 60.25. Its last payment is the 7.5
    // with TransNum 9, which beats TransNum 7 on the same day although it was inserted first.
    EXPECT_EQ(row(b, 3), QStringList({"1001", "Young, Zed", money(60.25), "11/12/2026", money(7.5)}));
    EXPECT_TRUE(boxes.shown().empty());
}

// The window shows what the stored query gives, credits included.
TEST_F(BillingTest, NegativeBalanceShowsInTheNegativeCurrencyForm) {
    // With this view every client shows a balance of -12.5, which proves the window's text comes
    // from the view and not from the invoices.
    folder.exec("drop view ClientBals");
    folder.exec("create view ClientBals as select CustNum, Lname || ', ' || Fname as Fullname, -12.5 as Balance "
                "from tb_Client");
    client(1001, "Amy", "Baker");
    startProgram();

    Billing& b = open();
    ASSERT_EQ(b.CustList2.Rows(), 2);
    // The credit must show in FormatCurrency's negative form, not as the positive amount.
    EXPECT_EQ(b.CustList2.TextMatrix(1, 2), vb::FormatCurrency(vb::Currency::fromDouble(-12.5)));
    EXPECT_NE(b.CustList2.TextMatrix(1, 2), money(12.5));
}

// The hidden number of the highlighted row is the client printed; the
// statements are laid out while this window is still open, then it closes.
TEST_F(BillingTest, PrintSelectedClientUsesTheHiddenNumberThenCloses) {
    client(1001, "Zed", "Young");
    client(1002, "Amy", "Baker");
    invoice(1001, 1001, "2026-12-01", 100);
    invoice(1002, 1002, "2026-12-02", 80);
    startProgram();

    Billing& b = open();
    b.OptClient.setValue(true);
    // Row 2 is client 1001, because that client's last name sorts after client 1002's.
    b.CustList2.setRow(2);
    ASSERT_EQ(b.CustList2.TextMatrix(2, 0), "1001");
    // The current client number is saved to show that printing leaves it unchanged.
    const int32_t current = Globals::CurrentCustNum;
    testsupport::click(b.btnPrint);
    // pump runs the queued events, so the report is shown and Billing unloaded before the checks.
    testsupport::pump();

    EXPECT_FALSE(Form::isLoaded<Billing>());
    ASSERT_TRUE(Form::isLoaded<PrtBilling>());
    PrtBilling& p = Form::get<PrtBilling>();
    EXPECT_TRUE(p.Visible());
    EXPECT_EQ(Globals::CurrentCustNum, current) << "printing changes no window's client";
    // One statement table, whose cell (2, 4) holds the selected client's invoice amount of 100.
    ASSERT_EQ(p.VSInvoice.Tables().size(), 1);
    EXPECT_EQ(p.VSInvoice.Tables()[0].cell(2, 4), money(100));
    EXPECT_EQ(p.VSInvoice.TextBoxTexts().at(3), "Zed Young");   // no billing block: billed at its own name

    // A new opening reads the list again.
    invoice(1003, 1002, "2026-12-03", 5);
    // The new invoice of 5 raises client 1002's balance from 80 to 85 only because the window is
    // loaded anew after the earlier one closed.
    EXPECT_EQ(open().CustList2.TextMatrix(1, 2), money(85));
    EXPECT_TRUE(boxes.shown().empty());
}

TEST_F(BillingTest, ClientNumberThatIsNotANumberEndsInTheReport) {
    client(1001, "Zed", "Young");
    invoice(1001, 1001, "2026-12-01", 100);
    startProgram();

    Billing& b = open();
    // Writing non-numeric text over the hidden number makes the report's load fail when it
    // converts that number.
    b.CustList2.setTextMatrix(1, 0, "x");
    // This is the one message box allowed, answered with OK: the report's load error text for
    // error 13.
    boxes.expect(vb::vbOK, vb::ErrorReportText("PrtBilling.Form_Load -", 13, vb::ErrorDescription(13)));
    testsupport::click(b.btnPrint);
    testsupport::pump();
    // Billing still closes and the report stays loaded after the error is reported once.
    EXPECT_EQ(boxes.shown().size(), 1u);
    EXPECT_TRUE(Form::isLoaded<PrtBilling>());
    EXPECT_FALSE(Form::isLoaded<Billing>());
}

} // namespace
