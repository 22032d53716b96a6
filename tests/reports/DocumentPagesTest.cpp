// Every document over a sample (VANTREL_SAMPLE_CLIENTS clients; VANTREL_PDF_DIR saves each as PDF) of long names,
// notes with line feeds and tabs, 51 categories, amounts stored by earlier versions with fractions of a cent: no
// text past the margins, a client's later pages name the client, every list foots as printed.
#include <QDir>
#include "customers/InvoiceFixture.h"
#include "data/Vendor.h"
#include "reports/Billing.h"
#include "reports/Prt30Days.h"
#include "reports/PrtBackOrdered.h"
#include "reports/PrtBackOrders.h"
#include "reports/PrtBals.h"
#include "reports/PrtBilling.h"
#include "reports/PrtIncome.h"
#include "reports/PrtInventory.h"
#include "reports/PrtInventoryBestSales.h"
#include "reports/PrtInventorySales.h"
#include "reports/PrtInvoice.h"
#include "reports/PrtReceipt.h"
#include "reports/PrtRegistry.h"
#include "support/DocumentReader.h"

using forms::Form;
using Doc = const printer::PreviewControl&;

namespace {
// Builds a large sample in the data folder and opens every printed document over it. Each preview
// is checked for text outside the margins, lists that do not foot, continuation headers on later
// pages, and category titles on their table's first page. kSample is one SQL script, split on
// semicolon plus newline, where %1 is the client count. opened reloads a report form after running
// a setup lambda and returns its preview control; docs pairs each document name with such an
// opener.
const char* kSample = R"(INSERT INTO tb_Company VALUES ('Harbor Marine & Industrial Supply Company of the Greater Coast', '1400 Long Wharf Road, Harbourfront Commerce Tower', '', 'South Portsmouth Heights', 'NH', '03801', '603-555-0100', '603-555-0101', 'harbor-marine-supply.example', 8.25);
INSERT INTO tb_ExpenseTypes VALUES ('Rent'), ('Supplies'); INSERT INTO tb_Vendor (VendorNum, Company) VALUES (1, 'Northwestern Industrial Supplies Limited');
WITH RECURSIVE k(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM k WHERE i < 51) INSERT INTO tb_InvCategories SELECT i, 'Category number ' || i FROM k;
WITH RECURSIVE k(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM k WHERE i < 102) INSERT INTO tb_Inventory SELECT 100 + i, 1 + i % 51, 'Stainless fitting, marine grade, size ' || i, 2.5, 5, 3, '12 months' FROM k;
WITH RECURSIVE k(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM k WHERE i < %1) INSERT INTO tb_Client (CustNum, Fname, Lname, BillFname, BillLname, BillAddress1, BillCity, BillState, BillZipcode, ShipFname, ShipLname, shipAddress1, ShipCity, ShipState, ShipZipcode, ShipHomePhone) SELECT 1000 + i, 'Max', 'Featherstonehaugh ' || i, 'Maximilian Bartholomew', 'Featherstonehaugh-Worthington ' || i, 'Suite ' || i || ', Harbourfront Commerce Tower, 1400 Long Wharf Road', 'South Portsmouth Heights', 'NH', '03801', 'Maximilian Bartholomew', 'Featherstonehaugh-Worthington ' || i, 'Loading Dock ' || i || ', Northwestern Industrial Estate', 'South Portsmouth Heights', 'NH', '03801-4455', '603-555-0199' FROM k;
WITH RECURSIVE k(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM k WHERE i < %1 + 21) INSERT INTO tb_Invoice SELECT 5000 + i, CASE WHEN i > %1 THEN 1001 ELSE 1000 + i END, '2026-11-' || (10 + i % 19) || ' 00:00:00', 'Spring refit of the fittings, the deck hardware polished and refitted by hand', 5, 1.5, 12.5, '2026-12-01 00:00:00', 'UPS Ground', '', 0, 'Jo Anne Marie Fitzgerald-Worthington', 'Net 30' FROM k;
WITH RECURSIVE k(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM k WHERE i < 3 * %1 + 90) INSERT INTO tb_trans SELECT 1 + i, 5001 + i / 3, 101 + i % 102, 1 + i % 4, 10.005, CASE i % 3 WHEN 0 THEN 'Marine-grade varnish, three coats, hand-sanded' WHEN 1 THEN '00000000000000000000000000000000' || char(10) || '9' ELSE 'Tabbed' || char(9) || 'notes' || char(9) || 'from' || char(13, 10) || 'an older file' END, CASE WHEN i % 5 = 0 THEN -2 END, CASE WHEN i % 10 = 0 THEN '2026-12-02 00:00:00' END FROM k;
UPDATE tb_trans SET InvoiceNum = 5002 WHERE InvoiceNum > 5000 + %1 + 21;
WITH RECURSIVE k(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM k WHERE i < %1 + 27) INSERT INTO tb_Receive SELECT i, CASE WHEN i > %1 THEN 1001 ELSE 1000 + i END, 'Check', '', '2026-11-' || (20 + i % 9) || ' 00:00:00', 5.005, '' FROM k;
WITH RECURSIVE k(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM k WHERE i < 40) INSERT INTO tb_GL SELECT i, '2026-' || substr('0' || (1 + i % 11), -2) || '-15 00:00:00', i, 'Northwestern Industrial Supplies Limited', i + 0.005, 0, CASE i % 3 WHEN 0 THEN 'Rent' ELSE 'Supplies' END, CASE WHEN i % 8 = 0 THEN 100.005 ELSE 0 END, 'Deposit of the weekly takings from the harbour shop and the chandlery counter' FROM k)";

template <class T>
Doc opened(const std::function<void()>& before = [] {}) {
    // The form is reloaded when already loaded, so each call renders from the state that before
    // sets and not the earlier document.
    if (Form::isLoaded<T>()) Form::unload<T>();
    before();
    Form::get<T>().Show();
    // Customer reports expose their preview as VSInvoice, all others as VSregistry.
    if constexpr (std::is_base_of_v<reports::CustomerReportFrame, T>) return Form::get<T>().VSInvoice;
    else return Form::get<T>().VSregistry;
}
class DocumentPagesTest : public invoicetest::InvoiceFixture {};
} // namespace

TEST_F(DocumentPagesTest, EveryDocumentOfASampleStaysInsideTheMarginsAndSaysWhoseEachPageIs) {
    // The client count is at least 3, since qEnvironmentVariableIntValue gives 0 when the variable
    // is unset or not a number.
    for (const QString& sql : QString(kSample).arg(std::max(3, qEnvironmentVariableIntValue("VANTREL_SAMPLE_CLIENTS"))).split(";\n")) folder.exec(sql);
    startProgram();
    testsupport::SharedOnDataFile(Globals::SharedVendor);
    // set returns a setup lambda that holds copies of its arguments. It fills the print globals
    // the report forms read, fixes the pay date and one aging day, and fetches the back-order
    // records while a connection scope is held: back-ordered items when field is Ordered,
    // back-order items otherwise.
    auto set = [](const char* field, const char* value, int cust = 1001, int invoice = 5001) {
        return [=] { Globals::PrintFilterField = field, Globals::PrintFilterValue = value, Globals::CurrentCustNum = cust;
                     Globals::CurrentInvoiceNum = invoice, Globals::CurrentPayDate = vb::Date::fromYmd(2026, 11, 20), Globals::AgingDays = 1;
                     const ConnectionScope opened = Globals::SharedInvoice->OpenScope();
                     Globals::rsBackOrders = field == QString("Ordered") ? Globals::SharedInvoice->GetBackOrderedItems() : Globals::SharedInvoice->GetBackOrderItems(); };
    };
    const std::vector<std::pair<QString, std::function<Doc()>>> docs = {
        {"Invoice 5001", [&]() -> Doc { return opened<PrtInvoice>(set("", "")); }}, {"Invoice 5002", [&]() -> Doc { return opened<PrtInvoice>(set("", "", 1002, 5002)); }},
        {"Receipt", [&]() -> Doc { return opened<PrtReceipt>(set("", "")); }}, {"Client Balances", [&]() -> Doc { return opened<PrtBals>(); }},
        {"Statements", [&]() -> Doc { Billing& b = Form::get<Billing>(); b.Show(), b.OptAll.setValue(true), testsupport::click(b.btnPrint); return Form::get<PrtBilling>().VSInvoice; }},
        {"Past Due", [&]() -> Doc { return opened<Prt30Days>(set("", "")); }}, {"Income", [&]() -> Doc { return opened<PrtIncome>(); }},
        {"Deposits", [&]() -> Doc { return opened<PrtRegistry>(set("Deposit", "")); }}, {"Payments", [&]() -> Doc { return opened<PrtRegistry>(set("Vendor", "all")); }},
        {"Rent", [&]() -> Doc { return opened<PrtRegistry>(set("Category", "Rent")); }}, {"Inventory", [&]() -> Doc { return opened<PrtInventory>(); }},
        {"Inventory Sales", [&]() -> Doc { return opened<PrtInventorySales>(); }}, {"Best Sellers", [&]() -> Doc { return opened<PrtInventoryBestSales>(); }},
        {"Back Orders", [&]() -> Doc { return opened<PrtBackOrders>(set("", "")); }}, {"Back Ordered", [&]() -> Doc { return opened<PrtBackOrdered>(set("Ordered", "")); }},
    };
    // The openers run in table order over the one loaded sample.
    for (const auto& [name, open] : docs) {
        SCOPED_TRACE(name.toStdString());
        Doc d = open();
        // Joining the offending texts and comparing them with empty text puts every offender into
        // the failure message.
        EXPECT_EQ(testsupport::outsideMargins(d).join("\n").toStdString(), "");
        EXPECT_EQ(testsupport::unfooted(d).join("\n").toStdString(), "");
        int later = 0, titles = 0;
        for (const printer::Page& p : d.Pages()) {
            // number defaults to Page 1 of 1, so a page with no footer of alignment 2 counts as a
            // first page. top is the page's first placed text, or empty if it has none.
            QString number = "Page 1 of 1", top = p.texts.value(0).text;
            // The last footer of alignment 2 on the page is taken as its page number.
            for (const printer::PlacedText& t : p.texts) number = t.kind == printer::PlacedText::Footer && t.alignment == 2 ? t.text : number;
            later += !number.startsWith("Page 1 ");
            // A page is a later page exactly when its first text is the sample's billing name
            // followed by (continued), so a continuation header can neither go missing nor appear
            // on a first page.
            EXPECT_EQ(!number.startsWith("Page 1 "), top.startsWith("Maximilian Bartholomew Featherstonehaugh-Worthington") && top.endsWith(" (continued)"));
        }
        // The category titles, in order, must each sit on the first page of the table with the
        // same index, so no title is left at a page foot apart from its list.
        for (const printer::PlacedText& t : d.Texts(printer::PlacedText::Paragraph))
            if (t.text.startsWith("Category number ")) EXPECT_EQ(t.page, d.Tables().value(titles++).firstPage) << t.text.toStdString();
        // Statements and invoice 5002, which takes the extra lines moved onto it, must have later
        // pages, and the receipt must have them exactly when it runs past one page; no other
        // document may have any.
        EXPECT_EQ(later > 0, name == "Statements" || name == "Invoice 5002" || (name == "Receipt" && d.PageCount() > 1));
        // PDFs are written only when VANTREL_PDF_DIR is set, one per document name, and a failed
        // save fails the test.
        if (!qEnvironmentVariableIsEmpty("VANTREL_PDF_DIR")) EXPECT_TRUE(d.SavePdf(QDir(qEnvironmentVariable("VANTREL_PDF_DIR")).filePath(name + ".pdf")));
    }
}
