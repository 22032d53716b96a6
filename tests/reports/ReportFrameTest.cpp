/*
 * Tests the shared report blocks (letterhead, Bill To and Ship To, statement table, opening and
 * heading) and the two report window frames, reading each laid-out document back through its
 * placed texts and tables. SampleStatement builds a customer document the way the report windows
 * do: busy window, trapped load, then the shared blocks. SampleList is a bare list frame. Before
 * each test the fixture resets the sample's static switches and points the shared setup, client
 * and invoice objects at the test data file. Tests can then insert rows with folder.exec and read
 * them back through the Globals objects. Positions are checked in inches and window sizes in form
 * units.
 */
#include <gtest/gtest.h>
#include <QDir>
#include "customers/StatusWindow.h"
#include "data/Client.h"
#include "data/Globals.h"
#include "data/Invoice.h"
#include "data/cSetup.h"
#include "reports/ReportFrame.h"
#include "support/FormDriver.h"
#include "support/WindowFixture.h"
#include "vb/Conv.h"
#include "vb/MsgBox.h"
#include "vb/RuntimeError.h"

using forms::Form;
using printer::PlacedText;

namespace {

// A customer document window as the report windows build theirs: busy
// window, trapped load, the shared blocks.
class SampleStatement : public reports::CustomerReportFrame {
public:
    // Counts Form_Load calls across every instance. It is static so the count survives closing and
    // reopening a window, and SetUp resets it.
    static inline int loads = 0;
    // When set, the load throws Overflow after the opening and letterhead are laid out but before
    // EndDoc, so the error test sees a partial, unfinished document.
    static inline bool failAfterStart = false;
    SampleStatement() { setCaption(QStringLiteral("Print Receipt")); }
    void Form_Load() override {
        ++loads;
        // The busy window opens before the trapped work and closes only when the trap reports
        // success, so after an error it stays open and owned by this window.
        ShowBusy<LoadingBilling>();
        // Trap returns false when the body throws. The error test expects one message made of this
        // prefix followed by the error number and description.
        const bool ok = vb::Trap(QStringLiteral("SampleStatement.Form_Load -"), [&] {
            reports::ReportOpening(VSInvoice, false);
            reports::LetterheadBlock(VSInvoice);
            if (failAfterStart) throw vb::RuntimeError(vb::err::Overflow, vb::ErrorDescription(vb::err::Overflow));
            VSInvoice.EndDoc();
        });
        if (ok) CloseBusy<LoadingBilling>();
    }
};

class SampleList : public reports::ListReportFrame {
public:
    SampleList() { setCaption(QStringLiteral("Inventory")); }
};

class ReportFrameTest : public testsupport::WindowFixture {
protected:
    // The statics are shared by all tests, so they are reset here; otherwise a failing test's
    // failAfterStart would carry into the next one.
    void SetUp() override {
        WindowFixture::SetUp();
        SampleStatement::loads = 0;
        SampleStatement::failAfterStart = false;
        testsupport::SharedOnDataFile(Globals::SharedSetup);
        testsupport::SharedOnDataFile(Globals::SharedClient);
        testsupport::SharedOnDataFile(Globals::SharedInvoice);
    }

    // Collects text boxes whose left edge equals left and whose top lies in [top, top + 1.2). With
    // left 5 and top 1.75, boxes from 1.75 up to just under 2.95 count, which reads the Ship To
    // column line by line.
    static QStringList boxLines(const printer::PageDocument& d, double left, double top) {
        QStringList out;
        for (const auto& t : d.Texts(PlacedText::TextBox))
            if (qAbs(t.rect.left() - left) < 1e-9 && t.rect.top() >= top - 1e-9 && t.rect.top() < top + 1.2) out << t.text;
        return out;
    }
};

// Fills the fixed address fields and takes phone, fax and web as arguments, since the letterhead
// cases vary those.
void company(cSetup& c, const QString& phone, const QString& fax, const QString& web) {
    c.Name = QStringLiteral("Acme Supply");
    c.Address1 = QStringLiteral("12 Main St");
    c.City = QStringLiteral("Springfield");
    c.State = QStringLiteral("IL");
    c.ZipCode = QStringLiteral("62701");
    c.Phone = phone;
    c.Fax = fax;
    c.WebSite = web;
}

} // namespace

// ---- the letterhead ------------------------------------------------------------------

struct LetterheadCase {
    const char *address2, *state, *phone, *fax, *web, *text;
};

// Lets gtest name a failing parameter by its expected text instead of dumping the raw pointers.
void PrintTo(const LetterheadCase& c, std::ostream* os) { *os << '"' << c.text << '"'; }

class LetterheadText : public ::testing::TestWithParam<LetterheadCase> {};

TEST_P(LetterheadText, LabelsOnlyWhatTheCompanyRecordHoldsWithoutStraySeparators) {
    const auto c = GetParam();
    cSetup co;
    company(co, c.phone, c.fax, c.web);
    co.Address2 = c.address2;
    co.State = c.state;
    EXPECT_EQ(reports::LetterheadAddress(co), c.text);
}

// The cases are a full record; only the required fields; no state, which gives "Springfield,
// 62701" with no stray space; and phone without fax, which drops the " / Fax:" part.
INSTANTIATE_TEST_SUITE_P(
    Company, LetterheadText,
    ::testing::Values(
        LetterheadCase{"Suite 4", "IL", "555-0100", "555-0101", "acme.example",
                       "12 Main St\nSuite 4\nSpringfield, IL 62701\nPhone: 555-0100 / Fax: 555-0101\nWeb: acme.example"},
        LetterheadCase{"", "IL", "", "", "", "12 Main St\nSpringfield, IL 62701"},
        LetterheadCase{"", "", "", "555-0101", "", "12 Main St\nSpringfield, 62701\nFax: 555-0101"},
        LetterheadCase{"", "IL", "555-0100", "", "acme.example", "12 Main St\nSpringfield, IL 62701\nPhone: 555-0100\nWeb: acme.example"}));

// Only a blank fax and website are stored, so the address box must end at the phone line with no
// Fax or Web label.
TEST_F(ReportFrameTest, LetterheadReadsTheCompanyRecordAndCentresItsBoxes) {
    folder.exec("insert into tb_Company (Name, Address1, City, State, Zipcode, phone, Fax, website, statetaxrate) "
                "values ('Acme Supply', '12 Main St', 'Springfield', 'IL', '62701', '555-0100', '', '', 6)");
    printer::PageDocument d;
    reports::ReportOpening(d, false);
    reports::LetterheadBlock(d, QStringLiteral("Remit to: "));
    const auto boxes = d.Texts(PlacedText::TextBox);
    ASSERT_EQ(boxes.size(), 4);   // the name, then one per address line
    EXPECT_EQ(boxes[0].text, "Remit to: Acme Supply");
    EXPECT_TRUE(boxes[0].font.bold);
    EXPECT_EQ(boxes[0].alignment, 1);
    // The name box starts two inches in and is four inches wide, and the address box sits a
    // quarter inch below it.
    EXPECT_EQ(boxes[0].rect.topLeft(), QPointF(2, 0.25));
    EXPECT_DOUBLE_EQ(boxes[0].rect.width(), 4);
    EXPECT_EQ(d.TextBoxTexts().at(1), "12 Main St\nSpringfield, IL 62701\nPhone: 555-0100");
    EXPECT_FALSE(boxes[1].font.bold);
    EXPECT_EQ(boxes[1].rect.topLeft(), QPointF(2, 0.5));
    // Then an empty paragraph below the address box, and flush left again.
    EXPECT_EQ(d.Alignment(), 0);
    const auto paras = d.Texts(PlacedText::Paragraph);
    ASSERT_EQ(paras.size(), 1);
    // The empty paragraph at 1.5 inches moves the flow below the letterhead.
    EXPECT_DOUBLE_EQ(paras[0].rect.top(), 1.5);
}

// ---- Bill To / Ship To --------------------------------------------------------------

TEST_F(ReportFrameTest, BillToAndShipToStandSideBySideAndTheFlowGoesOnThreeInchesDown) {
    // The Ship To phone is stored empty, so the Ship To block must print no phone line.
    folder.exec("insert into tb_Client (CustNum, Lname, Fname, BillLname, BillFname, BillAddress1, BillCity, BillState, "
                "BillZipcode, BillHomePhone, ShipLname, ShipFname, ShipAddress1, ShipCity, ShipState, ShipZipcode, "
                "ShipHomePhone) values (1001, 'Smith', 'Ann', 'Smith', 'Ann', '4 Oak Rd', 'Dover', 'DE', '19901', "
                "'302-555-0123', 'Jones', 'Bo', '9 Elm St', 'Newark', 'NJ', '07102', '')");
    auto client = Globals::SharedClient;
    client->OpenCn();
    ASSERT_TRUE(client->GetClient(1001));
    client->CloseCn();
    printer::PageDocument d;
    reports::ReportOpening(d, false);
    reports::BillToBlock(d);
    reports::ShipToBlock(d);
    EXPECT_EQ(d.TextBoxTexts(), QStringList({"Bill To:", "Ann Smith\n4 Oak Rd\nDover, DE 19901\n302-555-0123", "Ship To:",
                                             "Bo Jones\n9 Elm St\nNewark, NJ 07102"}));
    const auto boxes = d.Texts(PlacedText::TextBox);
    EXPECT_EQ(boxes[0].rect.topLeft(), QPointF(0.5, 1.5));
    EXPECT_TRUE(boxes[0].font.bold);
    EXPECT_EQ(boxes[1].rect.topLeft(), QPointF(0.5, 1.75));
    EXPECT_FALSE(boxes[1].font.bold);
    EXPECT_EQ(boxLines(d, 5, 1.75), QStringList({"Bo Jones", "9 Elm St", "Newark, NJ 07102"}));
    // The flow resumes at 3.0 inches after both blocks, however many lines they hold.
    EXPECT_DOUBLE_EQ(d.CurrentY(), 3.0);
}

// A client entered on the client tab alone is billed and shipped at its own
// address; an empty shipping block ships to the billing one; second street
// lines print under the first; empty fields leave no separators.
TEST_F(ReportFrameTest, EmptyBlocksFallBackToTheClientsOwnAddress) {
    // Each case updates a base row (Ann Smith, 4 Oak Rd). Partial billing fields replace the whole
    // client address in both blocks. A billing last name with shipping fields splits the two
    // blocks. NULL names and address give empty text. Whitespace-only fields count as empty.
    const struct { const char *set, *billTo, *shipTo; } cases[] = {
        {"Address2 = 'Suite 4', City = 'Dover', State = 'DE', ZipCode = '19901', HomePhone = '555-0123'",
         "Ann Smith\n4 Oak Rd\nSuite 4\nDover, DE 19901\n555-0123", "Ann Smith\n4 Oak Rd\nSuite 4\nDover, DE 19901\n555-0123"},
        {"BillFname = 'Acme', BillAddress1 = 'PO Box 9', BillZipcode = '19903'",
         "Acme\nPO Box 9\n19903", "Acme\nPO Box 9\n19903"},
        {"BillLname = 'Books', shipAddress1 = '9 Elm St', shipAddress2 = 'Dock 3', ShipCity = 'Newark'",
         "Books", "9 Elm St\nDock 3\nNewark"},
        {"Lname = NULL, Fname = NULL, Address1 = NULL", "", ""},
        {"BillFname = '  ', BillZipcode = ' ', ShipLname = ' '", "Ann Smith\n4 Oak Rd", "Ann Smith\n4 Oak Rd"},
    };
    auto client = Globals::SharedClient;
    for (const auto& c : cases) {
        // The table is cleared and the row reinserted for each case, so no case's fields leak into
        // the next.
        folder.exec(QStringLiteral("delete from tb_Client; insert into tb_Client (CustNum, Lname, Fname, Address1) values "
                                   "(1001, 'Smith', 'Ann', '4 Oak Rd'); update tb_Client set %1").arg(c.set));
        client->OpenCn();
        ASSERT_TRUE(client->GetClient(1001));
        client->CloseCn();
        // The SET clause is streamed into the failure message to show which case failed.
        EXPECT_EQ(QStringList({reports::BillToText(*client), reports::ShipToText(*client)}),
                  QStringList({c.billTo, c.shipTo})) << c.set;
    }
}

// ---- statement table -----------------------------------------------------------------

TEST_F(ReportFrameTest, StatementWithOnePaymentShowsTwoRowsAnd18EmptyOnesUnderABoldHeader) {
    folder.exec("insert into tb_Client (CustNum, Lname, Fname) values (1001, 'Smith', 'Ann')");
    folder.exec("insert into tb_Receive (TransNum, CustNum, Type, CheckNum, [Date], Amount, Notes) "
                "values (1, 1001, 'Cash', '', '2026-12-09 00:00:00', 40, '')");
    auto inv = Globals::SharedInvoice;
    inv->OpenCn();
    // The start date is one day before the payment's date, so the single payment falls inside the
    // range.
    const auto payments = inv->AllPayments(vb::Date::fromYmd(2026, 12, 8), 1001);
    inv->CloseCn();
    printer::PageDocument d;
    reports::ReportOpening(d, false);
    // Returns the balance after the last row: starting balance 100 minus the 40 payment gives 60.
    const vb::Currency last = reports::StatementTable(d, vb::Date::fromYmd(2026, 12, 8), vb::Currency::fromDouble(100), payments);
    EXPECT_EQ(last, vb::Currency::fromDouble(60));
    ASSERT_EQ(d.Tables().size(), 1);
    const printer::Table& t = d.Tables()[0];
    EXPECT_EQ(t.header, QStringList({"Date", "Description", "Charge", "Payment", "Balance"}));
    EXPECT_EQ(t.rows[0], QStringList({"12/8/2026", "Starting Balance", "", "", "$100.00"}));
    EXPECT_EQ(t.rows[1], QStringList({"12/9/2026", "Payment - Thank You!", "", "$40.00", "$60.00"}));
    // Row 0 is the header; rows 1 to 20 are the body, with 18 left blank after the two filled
    // ones.
    EXPECT_EQ(t.rowCount(), 20);
    for (int r = 3; r <= 20; ++r)
        for (int c = 0; c < 5; ++c) EXPECT_EQ(t.cell(r, c), "") << r << "," << c;
    for (int r = 1; r <= 20; ++r) EXPECT_DOUBLE_EQ(t.rowHeights[r], 0.25);
    for (int c = 0; c < 5; ++c) {
        EXPECT_TRUE(t.isBold(0, c));
        EXPECT_FALSE(t.isBold(1, c));
    }
    EXPECT_EQ(t.border, printer::tbGrid);
    EXPECT_EQ(t.columns.size(), 5);
    // The date column is centred (1) and the balance column right-aligned (2).
    EXPECT_EQ(t.columns[0].alignment, 1);
    EXPECT_EQ(t.columns[4].alignment, 2);
}

// The balance is passed by reference and updated by each row: 10 plus the 5.50 charge gives 15.50,
// and minus the 2.00 payment gives 13.50.
TEST_F(ReportFrameTest, StatementChargeRowsRaiseTheBalanceAndKeepSeparatorsInTheDescription) {
    printer::PageDocument d;
    reports::ReportOpening(d, false);
    vb::Currency b = vb::Currency::fromDouble(10);
    reports::StartStatementTable(d, vb::Date::fromYmd(2026, 3, 1), b);
    reports::StatementChargeRow(d, vb::Variant(vb::Date::fromYmd(2026, 3, 2)), QStringLiteral("Parts; labour | travel"),
                                vb::Currency::fromDouble(5.5), b);
    reports::StatementPaymentRow(d, vb::Variant(vb::Date::fromYmd(2026, 3, 3)), vb::Currency::fromDouble(2), b);
    reports::TwentyRowTable(d, 5);
    EXPECT_EQ(b, vb::Currency::fromDouble(13.5));
    const printer::Table& t = d.Tables()[0];
    // Semicolons and pipes inside a description stay in one cell, not split into columns.
    EXPECT_EQ(t.rows[1], QStringList({"3/2/2026", "Parts; labour | travel", "$5.50", "", "$15.50"}));
    EXPECT_EQ(t.rows[2], QStringList({"3/3/2026", "Payment - Thank You!", "", "$2.00", "$13.50"}));
}

// ---- opening and heading ---------------------------------------------------------------

TEST_F(ReportFrameTest, OpeningSetsMarginsAndStartsAtTheTopMargin) {
    // The earlier StartDoc and paragraph must be discarded by ReportOpening, leaving one empty
    // page.
    printer::PageDocument d;
    d.StartDoc();
    d.Paragraph("old");
    reports::ReportOpening(d, true, "0.25in", "0.25in", "0.5in", "0.5in");
    EXPECT_DOUBLE_EQ(d.MarginLeft(), 0.25);
    EXPECT_DOUBLE_EQ(d.MarginTop(), 0.5);
    EXPECT_DOUBLE_EQ(d.Zoom(), 100);
    EXPECT_EQ(d.PageMode(), 1);
    EXPECT_EQ(d.PageCount(), 1);
    // The flow starts at the top margin passed as "0.5in".
    EXPECT_DOUBLE_EQ(d.CurrentY(), 0.5);
    EXPECT_TRUE(d.Texts(PlacedText::Paragraph).isEmpty());

    // The heading adds three header texts with only the first bold. Afterwards the body font is
    // plain, size 10, and centred.
    reports::ReportHeading(d, reports::TitleHeader("Income Statement", "Acme Supply"));
    const auto h = d.Texts(PlacedText::Header);
    ASSERT_EQ(h.size(), 3);
    EXPECT_EQ(h[1].text, "Acme Supply");
    EXPECT_EQ(h[2].text, "12/9/2026");
    EXPECT_TRUE(h[0].font.bold);
    EXPECT_FALSE(d.FontBold());
    EXPECT_DOUBLE_EQ(d.FontSize(), 10);
    EXPECT_EQ(d.Alignment(), 1);
    // Passing false as the last argument leaves the bold font in place afterwards.
    reports::ReportHeading(d, {"Inventory", "x", "y"}, false);
    EXPECT_TRUE(d.FontBold());
}

// ---- the frame -------------------------------------------------------------------------

TEST_F(ReportFrameTest, CustomerFrameFollowsTheWidthAndLeavesTheExitButtonOnANarrowWindow) {
    // The viewer takes the form size minus 170 across and 650 down, and the exit button sits at
    // form width minus 1000, e.g. 9000 gives 8000.
    SampleStatement& w = Form::get<SampleStatement>();
    EXPECT_EQ(w.btnExit.Caption(), "&Exit");
    w.Move(0, 0, 9000, 7000);
    w.Form_Resize();
    EXPECT_NEAR(w.VSInvoice.Width(), 9000 - 170, 15);
    EXPECT_NEAR(w.VSInvoice.Height(), 7000 - 650, 15);
    EXPECT_NEAR(w.btnExit.Left(), 8000, 15);
    const int top = w.VSInvoice.Top(), left = w.VSInvoice.Left();

    // At 1000 by 600 the new height 600 - 650 would be negative, so height, top and left keep
    // their previous values.
    w.Move(0, 0, 1000, 600);
    w.Form_Resize();
    EXPECT_NEAR(w.btnExit.Left(), 8000, 15);            // not wider than 1000: stays
    EXPECT_NEAR(w.VSInvoice.Width(), 1000 - 170, 15);
    EXPECT_NEAR(w.VSInvoice.Height(), 7000 - 650, 15);  // would be negative: as it was
    EXPECT_EQ(w.VSInvoice.Top(), top);
    EXPECT_EQ(w.VSInvoice.Left(), left);

    // At width 1015 the button position 1015 - 1000 = 15 is positive, so the button moves.
    w.Move(0, 0, 1015, 600);
    w.Form_Resize();
    EXPECT_NEAR(w.btnExit.Left(), 15, 15);
}

TEST_F(ReportFrameTest, ListFrameKeepsTheExitButtonAtTheRightAtEveryWidth) {
    // The list frame subtracts 250 across and 800 down, keeps the viewer at left 25, and always
    // places the button at width minus 1000.
    SampleList& w = Form::get<SampleList>();
    EXPECT_EQ(w.btnExit.ToolTipText(), "Exit Vendor Payments");
    w.Move(0, 0, 9000, 7000);
    w.Form_Resize();
    EXPECT_NEAR(w.VSregistry.Width(), 9000 - 250, 15);
    EXPECT_NEAR(w.VSregistry.Left(), 25, 15);
    EXPECT_NEAR(w.VSregistry.Height(), 7000 - 800, 15);
    EXPECT_NEAR(w.btnExit.Left(), 8000, 15);
    w.Move(0, 0, 900, 700);
    w.Form_Resize();
    // At 900 wide the button moves to 900 - 1000 = -100, unlike the customer frame, which would
    // leave it in place.
    EXPECT_NEAR(w.btnExit.Left(), -100, 15);
    EXPECT_NEAR(w.VSregistry.Width(), 900 - 250, 15);
    // A height of 700 - 800 would be negative, so the previous 6200 stays.
    EXPECT_NEAR(w.VSregistry.Height(), 7000 - 800, 15);
}

TEST_F(ReportFrameTest, ShowingLaysOutOnceExitClosesAndReopeningLaysOutAnew) {
    // A company row is inserted so the letterhead query in Form_Load finds data.
    folder.exec("insert into tb_Company (Name, statetaxrate) values ('Acme Supply', 0)");
    Form::get<SampleStatement>().Show();
    SampleStatement& w = Form::get<SampleStatement>();
    EXPECT_EQ(SampleStatement::loads, 1);
    EXPECT_TRUE(w.VSInvoice.IsDocComplete());
    EXPECT_FALSE(Form::isLoaded<LoadingBilling>());
    // Showing an already-loaded window must not run Form_Load again.
    w.Show();
    EXPECT_EQ(SampleStatement::loads, 1);
    testsupport::click(w.btnExit);
    // Events are pumped so the close requested by Exit takes effect before the check.
    testsupport::pump();
    EXPECT_FALSE(Form::isLoaded<SampleStatement>());
    // get creates a fresh instance after the unload, so the load count rises to 2.
    Form::get<SampleStatement>().Show();
    EXPECT_EQ(SampleStatement::loads, 2);
}

TEST_F(ReportFrameTest, AnErrorShowsTheOneMessageKeepsWhatWasLaidOutAndLeavesTheBusyWindowOpen) {
    folder.exec("insert into tb_Company (Name, statetaxrate) values ('Acme Supply', 0)");
    SampleStatement::failAfterStart = true;
    // The expected message and its reply are registered before Show, because the trapped load
    // raises it during Show.
    boxes.expect(vb::vbOK, "SampleStatement.Form_Load -6 Overflow.  If error persists contact Vantrels author.");
    Form::get<SampleStatement>().Show();
    SampleStatement& w = Form::get<SampleStatement>();
    EXPECT_TRUE(w.isVisible());
    EXPECT_FALSE(w.VSInvoice.IsDocComplete());
    // What was laid out before the throw stays visible, while the document stays incomplete.
    EXPECT_EQ(w.VSInvoice.TextBoxTexts().first(), "Acme Supply");
    ASSERT_TRUE(Form::isLoaded<LoadingBilling>());
    EXPECT_EQ(Form::get<LoadingBilling>().Owner(), &w);
}

// Saves a picture of a laid-out report window when VANTREL_SCREENSHOT_DIR names a folder.
TEST_F(ReportFrameTest, ScreenshotOfACustomerDocumentWindow) {
    const QString dir = qEnvironmentVariable("VANTREL_SCREENSHOT_DIR");
    // Skipped unless the variable names a folder to write into.
    if (dir.isEmpty()) GTEST_SKIP() << "set VANTREL_SCREENSHOT_DIR to save one";
    ASSERT_TRUE(QDir().mkpath(dir));
    folder.exec("insert into tb_Company (Name, Address1, City, State, Zipcode, phone, Fax, website, statetaxrate) "
                "values ('Acme Supply', '12 Main St', 'Springfield', 'IL', '62701', '555-0100', '555-0101', 'acme.example', 6)");
    Form::get<SampleStatement>().Show();
    SampleStatement& w = Form::get<SampleStatement>();
    testsupport::pump();
    ASSERT_TRUE(w.grab().save(dir + "/report-frame.png"));
    SampleList& l = Form::get<SampleList>();
    // SampleList has no Form_Load of its own, so its document is built here and ended before Show.
    reports::ReportOpening(l.VSregistry, true);
    reports::ReportHeading(l.VSregistry, reports::TitleHeader("Inventory", "Acme Supply"));
    l.VSregistry.Paragraph("Widgets");
    l.VSregistry.EndDoc();
    l.Show();
    testsupport::pump();
    ASSERT_TRUE(l.grab().save(dir + "/report-list.png"));
}
