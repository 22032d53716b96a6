// Two windows open at once: a window writes back only the record it loaded,
// never one another window deleted meanwhile, and never under a current
// client another window chose since; lists show their own client's figures,
// and the main list's highlight is the current client.
#include <functional>
#include <vector>
#include <gtest/gtest.h>
#include "books/BackOrderSet.h"
#include "books/GL.h"
#include "books/PaymentCategories.h"
#include "books/frmInventory.h"
#include "books/frmSetup.h"
#include "customers/CustInvoices.h"
#include "customers/CustSearch.h"
#include "customers/Customer.h"
#include "customers/InvSearch.h"
#include "customers/InvoiceDetail.h"
#include "customers/PaymentDate.h"
#include "customers/Profile.h"
#include "customers/Receipts.h"
#include "data/Globals.h"
#include "reports/PrtInvoice.h"
#include "forms/Form.h"
#include "support/FormDriver.h"
#include "support/GridDriver.h"
#include "support/WindowFixture.h"
#include "vb/Conv.h"
#include "vb/MsgBox.h"

using forms::Form;
using testsupport::GridDriver;
using R = Receipts;

namespace {

QString money(double x) { return vb::FormatCurrency(vb::Currency::fromDouble(x)); }

class OtherWindowsTest : public testsupport::WindowFixture {
protected:
    // Baker 1001 (row 1 of the main list), Davis 1002 (row 2, with a card).
    void SetUp() override {
        WindowFixture::SetUp();
        // Davis alone has a card, so a "Visa #4111" entry in a payment-type list shows that
        // Davis's record is the one loaded.
        folder.exec("INSERT INTO tb_Client (CustNum, Lname, Fname, PaymentType1, CardNum1) VALUES "
                    "(1001,'Baker','Bo','',''), (1002,'Davis','Di','Visa','4111')");
        // The single stored payment type, which the receipts inserted by the tests use.
        folder.exec("INSERT INTO tb_PaymentTypes VALUES ('Check')");
        // Item 1 at a charge of 10 with 7 in stock; every line that invoice() stores refers to
        // this item, so the stock the tests check is this row's.
        folder.exec("INSERT INTO tb_Inventory (ItemNum, CatNum, Description, charge, par, instock) VALUES "
                    "(1, 1, 'Bolt', 10, 5, 7)");
    }
    // Stores a header and one line of item 1 for a client, with the line's TransNum equal to the
    // invoice number and its Amount equal to qty times 10. For example, invoice(3001, 1001, 0, 3)
    // stores a 30 charge for Baker. Discount, shipping and interest are zero, so the invoice's
    // total is the tax plus that one amount.
    void invoice(int num, int cust, double tax, int qty) {
        folder.exec(QStringLiteral("INSERT INTO tb_Invoice (InvoiceNum, CustNum, [Date], Description, discount, tax, "
                                   "shippingcharge, shippingdate, interest) VALUES (%1, %2, '2026-12-01 00:00:00', "
                                   "'Stored', 0, %3, 0, '2026-12-01 00:00:00', 0)")
                        .arg(num).arg(cust).arg(tax));
        folder.exec(QStringLiteral("INSERT INTO tb_trans (TransNum, InvoiceNum, ItemNum, Qty, Amount, Notes, Backorder) "
                                   "VALUES (%1, %1, 1, %2, %3, 'Bolt', 0)")
                        .arg(num).arg(qty).arg(qty * 10));
    }
    // Fetches the main client window; each test and each reset loop calls it before opening any
    // other window from the main list.
    Customer& start() { return Form::get<Customer>(); }
    // The sales list shown on a client's invoices.
    static CustInvoices& openSales(int cust) {
        // The sales list is filled for the shared current client, so that client is set before the
        // window is shown and its invoices are loaded.
        Globals::CurrentCustNum = cust;
        CustInvoices& sales = Form::get<CustInvoices>();
        sales.Show();
        Globals::GetInvoices(vb::Date());
        return sales;
    }
    // The invoice editor on a stored invoice of a client, as the sales list opens it.
    static InvoiceDetail& openInvoice(int cust, int num) {
        // The editor loads the invoice named by the shared current client and invoice number, so
        // both are set before it is shown.
        Globals::CurrentCustNum = cust;
        Globals::CurrentInvoiceNum = num;
        InvoiceDetail& e = Form::get<InvoiceDetail>();
        e.Show();
        return e;
    }
    // Highlights a row of the main list and clicks it.
    static void select(Customer& w, int row) {
        // Moves the highlight without raising the grid's own events, then calls the click handler
        // once, so exactly one selection is processed.
        w.CustList2.setRowColSilently(row, 2);
        w.CustList2_Click();
    }
    // Returns the first value of a query as an int; the tests use it for row counts and for the
    // stock figure.
    int count(const QString& sql) const { return folder.scalar(sql).toInt(); }
    // Reads a payments-register cell. Row 0 is the header, so the first payment is in row 1.
    static QString cell(const Receipts& w, int r, int c) { return w.PaymentList.TextMatrix(r, c); }
};

// ---------------------------------------------------------------- payments register

TEST_F(OtherWindowsTest, StoredPaymentKeepsItsClientWhenAnotherIsSelected) {
    // Payment 5001 belongs to Davis (1002) and is 50.
    folder.exec("INSERT INTO tb_Receive VALUES (5001,1002,'Check','12','2026-12-01 00:00:00',50,'')");
    Customer& main = start();
    select(main, 2);
    // The register is opened while Davis is highlighted, so it lists Davis's payment.
    main.btnReceipts_Click();
    Receipts& w = Form::get<Receipts>();
    ASSERT_EQ(cell(w, 1, R::colKey), "5001");

    // The current client becomes Baker while the register still shows Davis's row; the edit below
    // must still be written under 1002.
    select(main, 1);   // Baker, in the main list
    GridDriver d(w.PaymentList);
    d.focusIn();
    ASSERT_TRUE(d.edit(1, R::colAmount, QStringLiteral("70")));
    // Leaving the edited row commits it; the move to row 2 is what causes the write that the
    // checks below read.
    d.moveTo(2, R::colDate);

    EXPECT_EQ(folder.scalar("SELECT CustNum FROM tb_Receive WHERE TransNum = 5001"), "1002");
    EXPECT_EQ(folder.scalar("SELECT Amount FROM tb_Receive WHERE TransNum = 5001").toDouble(), 70.0);
    EXPECT_EQ(cell(w, 1, R::colClient), "Davis, Di");
}

TEST_F(OtherWindowsTest, RegisterAskedForAnotherClientSavesItsRowAndListsThatClient) {
    // One payment for each client, so the register's contents show which client it lists.
    folder.exec("INSERT INTO tb_Receive VALUES (5001,1002,'Check','12','2026-12-01 00:00:00',50,'')");
    folder.exec("INSERT INTO tb_Receive VALUES (5002,1001,'Check','13','2026-12-02 00:00:00',20,'')");
    Customer& main = start();
    select(main, 2);
    main.btnReceipts_Click();
    Receipts& w = Form::get<Receipts>();
    // The card on Davis's record is offered as a payment type only while the register lists Davis.
    EXPECT_TRUE(w.PaymentList.ColComboList(R::colType).contains("Visa #4111"));
    GridDriver d(w.PaymentList);
    d.focusIn();
    ASSERT_TRUE(d.edit(1, R::colAmount, QStringLiteral("60")));   // pending: the row is not left

    select(main, 1);
    // The register is asked for Baker while a Davis row is still being edited; the pending 60 has
    // to be written under Davis before the list is refilled.
    main.btnReceipts_Click();   // "Client Payments Received" for Baker

    EXPECT_EQ(folder.scalar("SELECT Amount FROM tb_Receive WHERE TransNum = 5001").toDouble(), 60.0);
    // Three rows: the header, Baker's only payment 5002, and the blank new row.
    ASSERT_EQ(w.PaymentList.Rows(), 3);
    EXPECT_EQ(cell(w, 1, R::colKey), "5002");
    EXPECT_FALSE(w.PaymentList.ColComboList(R::colType).contains("Visa")) << "no card of Davis is offered";
    EXPECT_EQ(cell(w, 2, R::colCustNum), "1001") << "the new row shows the listed client at once";
    EXPECT_EQ(cell(w, 2, R::colClient), "Baker, Bo");
    // The switch shows no box at all, not even a save question.
    EXPECT_TRUE(boxes.shown().empty());
}

// ---------------------------------------------------------------- invoices

TEST_F(OtherWindowsTest, InvoiceDeletedInTheSalesListClosesItsEditorAndStaysDeleted) {
    // The 7 in stock plus these 3 make 10, the figure checked after the delete.
    invoice(3001, 1001, 0, 3);   // 3 of 10 bolts taken
    start();
    Globals::CurrentCustNum = 1001;
    CustInvoices& sales = Form::get<CustInvoices>();
    sales.Show();
    Globals::GetInvoices(vb::Date());
    // Double-clicking opens the editor on the highlighted invoice, here the only one listed.
    sales.InvoiceList_DblClick();
    ASSERT_TRUE(Form::isLoaded<InvoiceDetail>());
    // Typed text marks the invoice as changed, so a normal close of the editor would ask to save.
    testsupport::type(Form::get<InvoiceDetail>().txtDescription, QStringLiteral(" edited"));

    // Only the delete confirmation is expected; the single shown box checked below proves that the
    // editor closed without a save question.
    boxes.expect(vb::vbYes, QStringLiteral("Delete invoice #3001 and all associated charges?"));
    sales.btnDelete_Click();
    // Lets queued work run, so the editor's closing has finished before the checks.
    testsupport::pump();

    EXPECT_FALSE(Form::isLoaded<InvoiceDetail>()) << "closed without asking to save";
    EXPECT_EQ(boxes.shown().size(), 1u);
    EXPECT_EQ(count("SELECT count(*) FROM tb_Invoice"), 0);
    EXPECT_EQ(count("SELECT count(*) FROM tb_trans"), 0);
    // Stock is back to 10, the 7 on hand plus the 3 from the deleted line.
    EXPECT_EQ(count("SELECT instock FROM tb_Inventory"), 10);
}

TEST_F(OtherWindowsTest, SavesOfAnInvoiceDeletedMeanwhileAreRefused) {
    invoice(3001, 1001, 0, 3);
    start();
    InvoiceDetail& e = openInvoice(1001, 3001);
    // Gone behind the editor's back (no window told it).
    folder.exec("DELETE FROM tb_trans; DELETE FROM tb_Invoice");

    // The same notice is expected for the header save and for the line edit below.
    const QString refused = QStringLiteral("Invoice 3001 has been deleted; it was not saved.");
    boxes.expect(vb::vbOK, refused);
    e.btnSave_Click();
    // The refusal is an OK-only notice, not a question.
    EXPECT_EQ(boxes.shown().back().buttons, vb::vbOKOnly);

    boxes.expect(vb::vbOK, refused);
    GridDriver d(e.ItemList);
    d.focusIn();
    // Column 3 of the line grid holds the quantity; changing it to 4 makes the line a pending
    // write.
    ASSERT_TRUE(d.edit(1, 3, QStringLiteral("4")));
    boxes.allowUnexpected(true);
    // Focus leaving the grid is when the line is written, and that write must be refused as well.
    d.focusOut();
    EXPECT_EQ(count("SELECT count(*) FROM tb_Invoice"), 0) << "neither the header";
    EXPECT_EQ(count("SELECT count(*) FROM tb_trans"), 0) << "nor a line comes back";
    // At least the two refusals were shown; further boxes from the refused line are allowed by the
    // line above.
    EXPECT_GE(boxes.shown().size(), 2u);
    Globals::RowChanged = false;   // the refused line is not asked about again at the end
}

TEST_F(OtherWindowsTest, SalesListBalanceIsAlwaysItsOwnClients) {
    invoice(3001, 1001, 0, 1);   // Baker owes 10
    invoice(3002, 1002, 0, 2);   // Davis owes 20
    start();
    Globals::CurrentCustNum = 1002;
    CustInvoices& sales = Form::get<CustInvoices>();
    sales.Show();
    Globals::GetInvoices(vb::Date());
    // Davis's 2 bolts at 10 with no tax give 20.
    ASSERT_EQ(sales.lblBalDue.Caption(), money(20));

    // Baker's invoice saved with a tax: the list of Davis keeps Davis's balance.
    InvoiceDetail& e = openInvoice(1001, 3001);
    // A tax of 5 raises Baker's total to 15, but the list open for Davis must still show Davis's
    // 20.
    e.txtTax.setText(money(5));
    e.btnSave_Click();
    testsupport::pump();
    EXPECT_EQ(sales.lblBalDue.Caption(), money(20));

    // A payment of Davis's, entered anywhere, renews it.
    folder.exec("UPDATE tb_Invoice SET tax = 1 WHERE InvoiceNum = 3002");
    // Baker's editor is closed first, and then the same window type is shown on Davis's invoice
    // 3002.
    e.btnExit_Click();
    testsupport::pump();
    // Only the invoice number is set; the current client is still 1001 from openInvoice, so the
    // renewal of Davis's list has to follow the invoice's own client.
    Globals::CurrentInvoiceNum = 3002;
    Form::get<InvoiceDetail>().Show();
    Form::get<InvoiceDetail>().btnSave_Click();
    testsupport::pump();
    EXPECT_EQ(sales.lblBalDue.Caption(), money(21));
}

// Every way an invoice editor with typed changes can close asks the save
// question; Cancel keeps it (and the window whose command closed it), and
// Yes saves before it goes.
TEST_F(OtherWindowsTest, EveryPathThatClosesAnEditedInvoiceAsksFirst) {
    // A single Baker invoice, which each path reopens from the sales list.
    invoice(3001, 1001, 0, 1);
    // Each path names a command that can close the editor, and run carries it out on the three
    // windows.
    struct Path {
        const char* name;
        std::function<void(Customer&, CustInvoices&, InvoiceDetail&)> run;
        bool salesListGoes;   // the path closes the sales list too
    };
    const std::vector<Path> paths = {
        {"close box", [](Customer&, CustInvoices&, InvoiceDetail& e) { e.close(); }, false},
        {"sales list closed", [](Customer&, CustInvoices& s, InvoiceDetail&) { s.btnExit_Click(); }, true},
        {"main New Invoice", [](Customer& m, CustInvoices&, InvoiceDetail&) { m.btnNewInvoice_Click(); }, false},
        {"editor's New", [](Customer&, CustInvoices&, InvoiceDetail& e) { e.btnNew_Click(); }, false},
        {"client without sales", [](Customer& m, CustInvoices&, InvoiceDetail&) {
             m.CustList2.setRowColSilently(2, 2);   // Davis, who has no invoice
             m.CustList2_DblClick();
         }, true},
    };
    const QString ask = QStringLiteral("Save changes to invoice?");
    // Each path is run twice: once answered Cancel, then once answered Yes.
    for (const Path& p : paths) {
        SCOPED_TRACE(p.name);
        // The reset and the restored description keep the save made by one path's Yes from
        // carrying over into the next path.
        testsupport::ResetWindowsAndState();
        folder.exec("UPDATE tb_Invoice SET Description = 'Stored'");
        boxes.clear();
        Customer& main = start();
        select(main, 1);
        CustInvoices& sales = openSales(1001);
        sales.InvoiceList_DblClick();
        ASSERT_TRUE(Form::isLoaded<InvoiceDetail>());
        InvoiceDetail& e = Form::get<InvoiceDetail>();
        // Once saved, the description reads "Stored edited", which is the value checked after Yes.
        testsupport::type(e.txtDescription, QStringLiteral(" edited"));

        // Cancel comes first, so nothing may close.
        boxes.expect(vb::vbCancel, ask);
        p.run(main, sales, e);
        testsupport::pump();
        ASSERT_EQ(boxes.shown().size(), 1u) << "the question, and nothing after it";
        ASSERT_TRUE(Form::isLoaded<InvoiceDetail>());
        EXPECT_EQ(e.lblInvoiceNum.Caption(), "3001");
        EXPECT_TRUE(Form::isLoaded<CustInvoices>()) << "the command that closed it stopped";
        // The changed flag survives the Cancel, so the second run asks the same question again.
        EXPECT_TRUE(Globals::InvoiceChanged);

        // Yes runs the same command again; the editor must save before it goes.
        boxes.expect(vb::vbYes, ask);
        if (QString(p.name) == "client without sales") boxes.expect(vb::vbNo);   // "Enter new sales invoice ...?"
        p.run(main, sales, e);
        testsupport::pump();
        // The edit reached the file before the editor closed.
        EXPECT_EQ(folder.scalar("SELECT Description FROM tb_Invoice WHERE InvoiceNum = 3001"), "Stored edited");
        // e may be gone: a path that opens a new editor unloads this one.
        EXPECT_FALSE(Form::isLoaded<InvoiceDetail>() &&
                     Form::get<InvoiceDetail>().lblInvoiceNum.Caption() == "3001");
        // The sales list is gone only for the paths that close it.
        EXPECT_EQ(Form::isLoaded<CustInvoices>(), !p.salesListGoes);
        Globals::InvoiceChanged = false;   // a new invoice left open is not asked about at the end
    }
}

TEST_F(OtherWindowsTest, RefusedSaveKeepsTheInvoiceEditorOpen) {
    // The edit is typed and the invoice is then deleted straight from the file, so the save that
    // Yes starts has nothing to write to.
    invoice(3001, 1001, 0, 1);
    start();
    InvoiceDetail& e = openInvoice(1001, 3001);
    testsupport::type(e.txtDescription, QStringLiteral(" edited"));
    folder.exec("DELETE FROM tb_trans; DELETE FROM tb_Invoice");   // behind its back

    boxes.expect(vb::vbYes, QStringLiteral("Save changes to invoice?"));
    boxes.expect(vb::vbOK, QStringLiteral("Invoice 3001 has been deleted; it was not saved."));
    // Yes starts a save that is refused, so the close is abandoned and the editor stays loaded.
    e.close();
    EXPECT_TRUE(Form::isLoaded<InvoiceDetail>());
    // The refused save did not bring the deleted header back.
    EXPECT_EQ(count("SELECT count(*) FROM tb_Invoice"), 0);
    Globals::InvoiceChanged = false;
}

// ---------------------------------------------------------------- clients

TEST_F(OtherWindowsTest, ClientDeletedFromTheMainWindowClosesItsEditorAndStaysDeleted) {
    Customer& main = start();
    select(main, 2);
    // The profile opens on Davis, the highlighted client.
    main.btnCustInfo_Click();
    ASSERT_TRUE(Form::isLoaded<Profile>());
    testsupport::type(Form::get<Profile>().txtAddress, QStringLiteral("1 New Road"));

    // Only the delete confirmation is expected; the typed address must not raise a save question.
    boxes.expect(vb::vbYes);
    // The main menu's delete acts on the highlighted client, Davis.
    main.mnuDelete_Click();
    testsupport::pump();
    EXPECT_FALSE(Form::isLoaded<Profile>()) << "closed without asking to save";
    EXPECT_EQ(boxes.shown().size(), 1u);
    EXPECT_EQ(count("SELECT count(*) FROM tb_Client WHERE CustNum = 1002"), 0);

    // Deleted behind an editor's back: its save is refused.
    select(main, 1);
    main.btnCustInfo_Click();
    Profile& p = Form::get<Profile>();
    // Baker is deleted straight from the file while his profile is open and about to be edited.
    folder.exec("DELETE FROM tb_Client WHERE CustNum = 1001");
    testsupport::type(p.txtAddress, QStringLiteral("2 Old Road"));
    boxes.expect(vb::vbOK, QStringLiteral("This client has been deleted; it was not saved."));
    p.btnSave_Click();
    EXPECT_EQ(boxes.shown().back().buttons, vb::vbOKOnly);
    // No clients are left: Davis was deleted above, Baker here, and the refused save did not
    // restore Baker.
    EXPECT_EQ(count("SELECT count(*) FROM tb_Client"), 0);
}

TEST_F(OtherWindowsTest, ClientEditorWithUnsavedEditsAsksBeforeAnyCloser) {
    Customer& main = start();
    select(main, 2);
    main.btnCustInfo_Click();
    Profile& p = Form::get<Profile>();
    testsupport::type(p.txtAddress, QStringLiteral("1 New Road"));
    // The question names the client the editor shows, as "Last, First".
    const QString ask = QStringLiteral("Save Changes to Davis, Di?");

    // "Profile for selected client" for Baker: Cancel keeps Davis and his edit.
    select(main, 1);
    boxes.expect(vb::vbCancel, ask);
    // Asking for Baker's profile while Davis's edited profile is loaded asks about Davis first;
    // Cancel stops the command.
    main.btnCustInfo_Click();
    ASSERT_TRUE(Form::isLoaded<Profile>());
    EXPECT_EQ(p.lblCustNum.Caption(), "1002");
    EXPECT_EQ(p.txtAddress.Text(), "1 New Road");

    // The close box asks too; Cancel keeps it, Yes saves.
    boxes.expect(vb::vbCancel, ask);
    p.close();
    ASSERT_TRUE(Form::isLoaded<Profile>());
    boxes.expect(vb::vbYes, ask);
    boxes.allowUnexpected(true);   // the save's own notice
    // After Yes, the edit is saved and the command goes on to load Baker.
    main.btnCustInfo_Click();
    testsupport::pump();
    EXPECT_EQ(folder.scalar("SELECT Address1 FROM tb_Client WHERE CustNum = 1002"), "1 New Road");
    ASSERT_TRUE(Form::isLoaded<Profile>());
    EXPECT_EQ(Form::get<Profile>().lblCustNum.Caption(), "1001") << "then the command goes on";
}

TEST_F(OtherWindowsTest, ClientEditorDeletesTheClientItShows) {
    Customer& main = start();
    select(main, 2);
    main.btnCustInfo_Click();
    // The highlight moves to Baker after the profile was opened on Davis; the profile's Delete
    // must still act on Davis.
    select(main, 1);   // Baker chosen in the main list meanwhile
    boxes.expect(vb::vbYes);
    Form::get<Profile>().btnDelete_Click();
    // The title of the delete confirmation names Davis.
    EXPECT_TRUE(boxes.shown()[0].title.contains("Davis"));
    EXPECT_EQ(count("SELECT count(*) FROM tb_Client WHERE CustNum = 1002"), 0);
    // Baker is untouched.
    EXPECT_EQ(count("SELECT count(*) FROM tb_Client WHERE CustNum = 1001"), 1);
}

TEST_F(OtherWindowsTest, MainListHighlightIsTheCurrentClient) {
    // A third client, so that after Davis is deleted there are rows on both sides of the place
    // where Davis stood.
    folder.exec("INSERT INTO tb_Client (CustNum, Lname, Fname) VALUES (1003,'Evans','Ed')");
    Customer& main = start();
    select(main, 2);
    boxes.expect(vb::vbYes);
    main.mnuDelete_Click();
    // After the delete, the highlight is on a data row, and that row's column 0 holds the number
    // of the current client.
    const int r = main.CustList2.Row();
    ASSERT_GE(r, 1);
    EXPECT_EQ(QString::number(Globals::CurrentCustNum), main.CustList2.TextMatrix(r, 0));
    // New Invoice works at once because a current client exists; the one shown box is the delete
    // confirmation.
    main.btnNewInvoice_Click();
    EXPECT_TRUE(Form::isLoaded<InvoiceDetail>()) << "no \"Select or enter a client first.\"";
    EXPECT_EQ(boxes.shown().size(), 1u);

    // A client chosen in another window is highlighted here.
    Globals::SetCurrentClient(1003, QStringLiteral("Evans, Ed"));
    EXPECT_EQ(main.CustList2.TextMatrix(main.CustList2.Row(), 0), "1003");
}

// Print, "Enter new client" and Delete Client never take a shown number as stored.
TEST_F(OtherWindowsTest, NumbersShownButNeverStoredAreNeverTakenAsStored) {
    Customer& main = start();
    select(main, 1);
    // New Invoice for Baker shows an invoice number that is not stored yet.
    main.btnNewInvoice_Click();
    InvoiceDetail& e = Form::get<InvoiceDetail>();
    invoice(e.lblInvoiceNum.Caption().toInt(), 1002, 0, 2);   // the other copy stores it for Davis
    Globals::InvoiceChanged = false;   // nothing typed
    boxes.expect(vb::vbNo, QStringLiteral("Save changes to invoice?"));
    // Print asks to save and is answered No, so nothing from this editor is written and the print
    // window must not open.
    e.btnPrint_Click();
    EXPECT_FALSE(Form::isLoaded<PrtInvoice>());
    EXPECT_EQ(PrtInvoice::ReadSource(1001).CustNum, 1002) << "billed to the stored invoice's client";
    select(main, 2);   // Davis, in the client editor with an edit
    main.btnCustInfo_Click();
    Profile& p = Form::get<Profile>();
    testsupport::type(p.txtAddress, QStringLiteral("1 New Road"));
    boxes.expect(vb::vbNo, QStringLiteral("Save Changes to Davis, Di?"));
    // "Enter new client" while Davis's profile has an edit: No drops the edit, and the profile
    // then shows the number 1003 with an empty address.
    main.btnNewCust_Click();
    EXPECT_EQ(p.lblCustNum.Caption() + p.txtAddress.Text(), "1003");
    EXPECT_EQ(Globals::CurrentCustNum, 1002) << "the highlighted client stays current";
    // Davis is removed as another copy would do it, so Delete Client on the still-highlighted
    // Davis has to report that nothing was deleted.
    folder.exec("DELETE FROM tb_Client WHERE CustNum = 1002");   // by the other copy
    boxes.expect(vb::vbOK, QStringLiteral("This client is not in the file; nothing was deleted."));
    main.mnuDelete_Click();
}

// Balances follow invoices and payments; a client save keeps another copy's discount.
TEST_F(OtherWindowsTest, ClientEditorAndSalesListFollowInvoicesAndPayments) {
    // Before the new invoice the balance is 30 less 10, that is 20.
    invoice(3001, 1001, 0, 3);   // Baker owes 30, less 10 paid
    folder.exec("INSERT INTO tb_Receive VALUES (5001,1001,'Check','12','2026-12-01 00:00:00',10,'')");
    Customer& main = start();
    select(main, 1);
    main.btnCustInfo_Click();
    Profile& p = Form::get<Profile>();
    // The sales list is shown directly for the current client, 1001.
    CustInvoices& sales = Form::get<CustInvoices>();
    sales.Show();
    Globals::GetInvoices(vb::Date());
    // A new Baker invoice saved with only a shipping charge of 5: 20 plus 5 gives 25 in both
    // windows.
    main.btnNewInvoice_Click();
    InvoiceDetail& e = Form::get<InvoiceDetail>();
    e.txtShipCharge.setText(money(5));
    e.btnSave_Click();
    e.close();   // the close box
    testsupport::pump();
    // Three rows: the header, 3001 and the new invoice.
    ASSERT_EQ(sales.InvoiceList.Rows(), 3) << "the new invoice is listed";
    EXPECT_EQ(sales.lblBalDue.Caption() + p.lblBalDue.Caption(), money(25) + money(25));
    main.btnReceipts_Click();
    GridDriver d(Form::get<Receipts>().PaymentList);
    d.focusIn();
    // Payment 5001 is raised from 10 to 30: 30 plus 5 less 30 leaves 5.
    ASSERT_TRUE(d.edit(1, R::colAmount, QStringLiteral("30")));
    d.moveTo(2, R::colDate);
    testsupport::pump();
    EXPECT_EQ(sales.lblBalDue.Caption() + p.lblBalDue.Caption(), money(5) + money(5));
    // The discount is changed straight in the file, as another copy would do it; the profile's
    // save of the city must not write its older discount over the 15.
    folder.exec("UPDATE tb_Client SET Discount = 15 WHERE CustNum = 1001");
    testsupport::type(p.txtCity, QStringLiteral("Albany"));
    boxes.allowUnexpected(true);   // the save's notice
    p.btnSave_Click();
    // SQLite joins the city and the real-valued discount into one string, so the expected value is
    // "Albany15.0".
    EXPECT_EQ(folder.scalar("SELECT City || Discount FROM tb_Client WHERE CustNum = 1001"), "Albany15.0");
}

// Every window showing a figure shows the file's figure after each save
// made elsewhere, whoever the record belonged to before; a deleted client's
// windows go.
TEST_F(OtherWindowsTest, EveryOpenWindowFollowsEverySaveThatChangesWhatItShows) {
    // Two Baker invoices of one bolt each; 3001 gets a second line of 2 bolts below.
    invoice(3001, 1001, 0, 1);   // Bolt x1 and x2
    invoice(3002, 1001, 0, 1);
    folder.exec("INSERT INTO tb_trans VALUES (3101, 3001, 1, 2, 20, 'Bolt', 0, NULL);"
                "INSERT INTO tb_Receive VALUES (5001,1001,'Check','12','2026-12-01 00:00:00',10,''), "
                "(5002,1001,'Check','13','2026-12-02 00:00:00',5,'');"
                "INSERT INTO tb_InvCategories (CatNum, Description) VALUES (1, 'Hardware')");
    Customer& main = start();
    select(main, 1);
    CustInvoices& sales = openSales(1001);   // first, then the profile: both renew on a save
    main.btnCustInfo_Click();
    Profile& p = Form::get<Profile>();
    // The back-order window is shown so that its line count is compared after every save.
    BackOrderSet& ordered = Form::get<BackOrderSet>();
    ordered.Show();
    main.btnReceipts_Click();
    controls::FlexGrid& receipts = Form::get<Receipts>().PaymentList;
    auto file = [&](const char* sql) { return folder.scalar(sql); };
    // Finds the sales-list row whose column 1 holds the given invoice number, scanning up from the
    // last row; when no row matches it returns 0, the header row.
    auto row = [&](const char* num) {
        int r = sales.InvoiceList.Rows() - 1;
        while (r > 0 && sales.InvoiceList.TextMatrix(r, 1) != num) --r;
        return r;
    };
    // Baker's balance is the tax on all his invoices plus all his line amounts, less his payments,
    // with ifnull counting no payments as 0.
    const char* balance = "SELECT (SELECT sum(tax) + (SELECT sum(Amount) FROM tb_trans t JOIN tb_Invoice i USING "
                          "(InvoiceNum) WHERE i.CustNum = 1001) FROM tb_Invoice WHERE CustNum = 1001) - (SELECT "
                          "ifnull(sum(Amount), 0) FROM tb_Receive WHERE CustNum = 1001)";
    // shown reads a window and stored reads the file; after every save the two must be equal.
    struct Figure {
        const char* window;
        std::function<QString()> shown, stored;
    };
    // inMoney formats a query result as currency, while counted compares the raw text. Both
    // capture sql by value, so each figure keeps its own query.
    auto inMoney = [&](const char* sql) { return [&, sql] { return money(file(sql).toDouble()); }; };
    auto counted = [&](const char* sql) { return [&, sql] { return file(sql); }; };
    const Figure figures[] = {
        {"Client Profile, Balance Due", [&] { return p.lblBalDue.Caption(); }, inMoney(balance)},
        {"Client Sales, Balance Due", [&] { return sales.lblBalDue.Caption(); }, inMoney(balance)},
        {"Client Sales, Charges of 3001", [&] { return sales.InvoiceList.TextMatrix(row("3001"), 5); },
         inMoney("SELECT tax + (SELECT sum(Amount) FROM tb_trans WHERE InvoiceNum = 3001) FROM tb_Invoice "
                 "WHERE InvoiceNum = 3001")},
        {"Client Sales, Name on 3001", [&] { return sales.InvoiceList.TextMatrix(row("3001"), 4); },
         counted("SELECT Lname || ', ' || Fname FROM tb_Client WHERE CustNum = 1001")},
        {"Set Order Date, lines", [&] { return QString::number(ordered.InventoryList.Rows() - 1); },
         counted("SELECT count(*) FROM tb_trans WHERE BackOrder < 0 AND Ordered IS NULL")},
        {"Client Profile, payment types", [&] { return QString::number(p.cmbPmtType1.ListCount()); },
         counted("SELECT count(*) FROM tb_PaymentTypes")},
        {"Payments Received, types", [&] { return QString::number(receipts.ColComboList(R::colType).count(';')); },
         counted("SELECT count(*) FROM tb_PaymentTypes")},
    };
    boxes.allowUnexpected(true);   // the back-order notices and the Yes of each delete
    // The editor is fetched fresh on each use, because a save can replace the window.
    auto editor = [] () -> InvoiceDetail& { return Form::get<InvoiceDetail>(); };
    // The saves run in order, each relying on what the one before left; the quantity and line
    // edits, for example, work in the editor that the header save opened.
    const std::pair<const char*, std::function<void()>> saves[] = {
        {"the payment moved to another client under All Clients", [&] {
             Receipts& w = Form::get<Receipts>();
             // Picks the second entry of the receipt choice and lists with Go, so payments of
             // every client are shown.
             w.CmbReceipt.Pick(1);
             w.btnGo_Click();
             GridDriver d(w.PaymentList);
             d.focusIn();
             d.moveTo(1, R::colClient);
             // The cell button opens the client picker, and row 2 of its list is Davis.
             d.cellButton();
             Form::get<CustSearch>().CustList.setRowColSilently(2, 0);   // Davis
             Form::get<CustSearch>().btnOK_Click();
             // Leaving the row writes the move, so Baker's payments drop by 10 and every figure
             // that depends on them must follow.
             d.moveTo(2, R::colDate);
             ASSERT_EQ(file("SELECT CustNum FROM tb_Receive WHERE TransNum = 5001"), "1002");
         }},
        {"invoice header saved", [&] {
             sales.InvoiceList.setRowColSilently(row("3001"), 1);
             sales.InvoiceList_DblClick();   // the editor is the list's
             // A tax of 1 on 3001.
             editor().txtTax.setText(money(1));
             editor().btnSave_Click();
         }},
        {"quantity of line 2 changed", [&] {
             GridDriver d(editor().ItemList);
             d.focusIn();
             ASSERT_TRUE(d.edit(2, 3, QStringLiteral("9")));
         }},
        {"item picked", [&] {
             // Adds the first item listed in the item search to the open invoice.
             editor().btnNewItem_Click();
             Form::get<InvSearch>().InventoryList.setRow(1);
             Form::get<InvSearch>().btnOK_Click();
         }},
        {"line 1 removed", [&] {
             editor().ItemList.setRowColSilently(1, 1);
             boxes.expect(vb::vbYes);
             editor().btnRemove_Click();
         }},
        {"another invoice deleted in Client Sales", [&] {
             // Deletes 3002 from the sales list while the editor still shows 3001.
             sales.InvoiceList.setRowColSilently(row("3002"), 1);
             boxes.expect(vb::vbYes);
             sales.btnDelete_Click();
         }},
        {"client renamed in its profile", [&] {
             // Renames Baker to Barker; the name column of the sales list and, later, the editor's
             // customer caption must follow.
             p.txtLname.setText(QStringLiteral("Barker"));
             p.btnSave_Click();
         }},
        {"payment type added in Setup", [&] {
             // Adds "Cash" in row 2 of the payment categories; the lists in the profile and the
             // register must both count two types.
             Form::get<PaymentCategories>().Show();
             GridDriver d(Form::get<PaymentCategories>().PaymentList);
             d.focusIn();
             ASSERT_TRUE(d.edit(2, 1, QStringLiteral("Cash")));
             d.focusOut();
         }},
    };
    // Each save is followed by a pump and then a check of every figure; a failure names both the
    // window and the save.
    for (const auto& [what, save] : saves) {
        save();
        testsupport::pump();
        for (const Figure& f : figures)
            EXPECT_EQ(f.shown().toStdString(), f.stored().toStdString()) << f.window << ", after: " << what;
    }
    // Every prompt shown during the saves is checked for the text " -".
    for (const auto& b : boxes.shown()) EXPECT_FALSE(b.prompt.contains(" -")) << b.prompt.toStdString();
    EXPECT_EQ(editor().lblCustomer.Caption(), "Bo Barker");
    // The tax field's colour is 255 after lines changed following the tax entry; btnTax works the
    // tax out again and sets the colour back to 0.
    EXPECT_EQ(editor().txtTax.ForeColor(), 255) << "the tax entered before the lines changed is marked";
    // The sales list renewed behind the editor leaves the focus where the user types.
    GridDriver d(editor().ItemList);
    d.focusIn();
    ASSERT_TRUE(d.edit(1, 3, QStringLiteral("3")));
    testsupport::pump();
    // The renewal of the sales list must not take the focus from the line grid.
    EXPECT_EQ(forms::CurrentFocus(), static_cast<forms::FocusTarget*>(&editor().ItemList));
    editor().btnTax_Click();
    EXPECT_EQ(editor().txtTax.ForeColor(), 0);

    // The client deleted: its sales list goes, its editor without asking about
    // the tax just worked out, and its invoice never opens blank.
    select(main, 1);
    boxes.expect(vb::vbYes);
    // The delete confirmation is the only box that may be added.
    const size_t asked = boxes.shown().size() + 1;
    main.mnuDelete_Click();
    testsupport::pump();
    EXPECT_EQ(boxes.shown().size(), asked);
    EXPECT_FALSE(Form::isLoaded<CustInvoices>());
    EXPECT_EQ(receipts.Rows(), 3) << "Davis's payment and the new row, not Baker's";
    // Opening the deleted client's invoice gives this notice, and the editor does not stay loaded.
    boxes.expect(vb::vbOK, QStringLiteral("Invoice 3001 is not in the file."));
    openInvoice(1001, 3001);
    EXPECT_FALSE(Form::isLoaded<InvoiceDetail>());
}

// ---------------------------------------------------------------- each window's own record

// A command acts on the record its own window shows, whatever shared value
// another window changed since: (window and command, the other window's
// change) -> what was written.
TEST_F(OtherWindowsTest, CommandsActOnTheirOwnWindowsRecord) {
    // Two categories and a vendor, used by the inventory and general-ledger cases.
    folder.exec("INSERT INTO tb_InvCategories VALUES (1,'General'),(3,'Services');"
                "INSERT INTO tb_Vendor (VendorNum, Company) VALUES (1,'Acme')");
    // Saves the editor's invoice and returns the client number it was stored under.
    auto newInvoice = [this] {
        InvoiceDetail& e = Form::get<InvoiceDetail>();
        e.btnSave_Click();
        return folder.scalar("SELECT CustNum FROM tb_Invoice WHERE InvoiceNum = " + e.lblInvoiceNum.Caption());
    };
    const struct {
        const char* name;
        std::function<QString(Customer&)> run;
        QString written;
    } cases[] = {
        {"item saved after Inventory Maintenance in the main window made category 1 current", [this](Customer& main) {
             // Item 2 is in category 3 at a charge of 40; editing its charge must keep category 3,
             // giving "3/45".
             folder.exec("INSERT INTO tb_Inventory VALUES (2, 3, 'Repair', 40, 0, 0, '')");
             // The window is opened with category 3 current, and then the main window's Inventory
             // command changes the shared category.
             Globals::CurrentCatNum = 3;
             frmInventory& inv = Form::get<frmInventory>();
             inv.Show();
             main.btnInventory_Click();
             GridDriver g(inv.InventoryList);
             g.focusIn();
             EXPECT_TRUE(g.edit(1, frmInventory::colCharge, QStringLiteral("45")));
             g.moveTo(2, frmInventory::colDesc);
             return folder.scalar("SELECT CatNum || '/' || charge FROM tb_Inventory WHERE ItemNum = 2");
         }, "3/45"},
        {"main list's New Invoice after statements made 1002 current", [&](Customer& main) {
             select(main, 1);
             // The current client becomes 1002 after Baker is highlighted; the main list's New
             // Invoice must store the invoice under the highlighted 1001.
             Globals::CurrentCustNum = 1002;
             main.btnNewInvoice_Click();
             return newInvoice();
         }, "1001"},
        {"sales list's New Invoice after the payments' client picker made 1002 current", [&](Customer& main) {
             invoice(3001, 1001, 0, 1);
             select(main, 1);
             // A double-click opens Baker's sales list.
             main.CustList2_DblClick();
             Globals::SetCurrentClient(1002, QStringLiteral("Davis, Di"));
             Form::get<CustInvoices>().NewInvoice();
             return newInvoice();
         }, "1001"},
        {"payments' Selected Client from the blank row after All Clients", [](Customer& main) {
             select(main, 1);
             main.btnReceipts_Click();
             Receipts& w = Form::get<Receipts>();
             // Lists all clients and then goes back to the selected client; ListedClient must
             // still be Baker.
             w.CmbReceipt.setListIndex(1);
             w.btnGo_Click();
             w.CmbReceipt.setListIndex(0);
             w.btnGo_Click();
             return QString::number(w.ListedClient);
         }, "1001"},
        {"register date picked after the cursor went to another entry", [this](Customer&) {
             // Two Acme entries, dated 3 and 7 November.
             folder.exec("INSERT INTO tb_GL VALUES (1003,'2026-11-03 00:00:00','3','Acme',5,0,'Rent',0,''),"
                         "(1007,'2026-11-07 00:00:00','7','Acme',9,0,'Rent',0,'')");
             Form::get<GL>().Show();
             GridDriver d(Form::get<GL>().PaymentList);
             d.focusIn();
             d.moveTo(1, GL::colDate);
             // The date picker is opened for row 1 and the cursor moves to row 2 before a date is
             // picked; neither stored date may change.
             d.cellButton();
             d.moveTo(2, GL::colDate);
             if (Form::isLoaded<PaymentDate>()) Form::get<PaymentDate>().PayDate.ClickDate(vb::Date::fromYmd(2026, 12, 1));
             testsupport::pump();
             d.moveTo(3, GL::colDate);
             // Joins the dates of all entries with '|', for comparison with the two original
             // dates.
             return folder.scalar("SELECT group_concat(substr([Date], 1, 10), '|') FROM tb_GL");
         }, "2026-11-03|2026-11-07"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts from a reset; none of them may show a box.
        testsupport::ResetWindowsAndState();
        EXPECT_EQ(c.run(start()), c.written);
        EXPECT_TRUE(boxes.shown().empty());
    }
}

// ---------------------------------------------------------------- company record

TEST_F(OtherWindowsTest, CompanySavedInSetupIsUsedAtOnce) {
    // Two bolts make 20, the base the new tax rate is applied to.
    invoice(3001, 1001, 0, 2);
    start();
    frmSetup& s = Form::get<frmSetup>();
    s.Show();
    testsupport::type(s.txtCoName, QStringLiteral("Harbor Supply"));
    s.txtCoStateTaxRate.setText(QStringLiteral("6.5"));
    // Leaving Setup saves the company record; the next check shows the new name in use at once.
    s.btnExit_Click();
    EXPECT_EQ(Globals::CoName, "Harbor Supply");

    InvoiceDetail& e = openInvoice(1001, 3001);
    e.btnTax_Click();
    // 6.5% of 20 gives 1.30.
    EXPECT_EQ(e.txtTax.Text(), money(1.30));
}

} // namespace
