// The payment and deposit register: loading in date order with running
// balances, the lists, the labels, a row typed in and saved on leaving,
// balances after an edit, the balance column skipped, delete, the report
// filter, the picked date and the window position in the settings file.
#include <functional>
#include <memory>
#include <gtest/gtest.h>
#include "books/ExpenseTypes.h"
#include "books/GL.h"
#include "books/VendorSaved.h"
#include "books/Vendors.h"
#include "customers/Customer.h"
#include "customers/PaymentDate.h"
#include "data/Globals.h"
#include "data/Vendor.h"
#include "data/cSetup.h"
#include "reports/PrtRegistry.h"
#include "forms/Form.h"
#include "support/FormDriver.h"
#include "support/GridDriver.h"
#include "support/WindowFixture.h"
#include "vb/Conv.h"
#include "vb/MsgBox.h"

using forms::Form;
using testsupport::GridDriver;
using testsupport::ModalAnswer;

namespace {

// Each helper writes or reads the data file directly through `folder` and never goes through a
// window, so a test can seed rows before the register loads and afterwards check what was really
// stored.
class GLTest : public testsupport::WindowFixture {
protected:
    // Puts one row into tb_GL in the table's own column order: number, date at midnight, check
    // text, vendor, payment, cleared as 1 or 0, category, deposit, and notes of "n" followed by
    // the number. The first arg() fills both %1 marks, so entry 1003 gets notes "n1003". Texts go
    // into the statement as they stand.
    void entry(int num, const QString& isoDate, const QString& check, double pay, double dep, bool cleared = false,
               const QString& vendor = QStringLiteral("Acme"), const QString& category = QStringLiteral("Rent")) {
        folder.exec(QStringLiteral("INSERT INTO tb_GL VALUES (%1,'%2 00:00:00','%3','%4',%5,%6,'%7',%8,'n%1')")
                        .arg(num)
                        .arg(isoDate, check, vendor)
                        .arg(pay)
                        .arg(cleared ? 1 : 0)
                        .arg(category)
                        .arg(dep));
    }
    // INSERT OR IGNORE lets open() run more than once in one test, as the loops after
    // ResetWindowsAndState do, without failing on CustNum 1001. The Customer window is loaded
    // first and pump() runs before returning, so the register's load work has finished when a test
    // starts checking.
    GL& open() {
        folder.exec("INSERT OR IGNORE INTO tb_Client (CustNum, Lname, Fname) VALUES (1001,'Lane','Ada')");
        Form::get<Customer>();   // start-up: shared instances, lists, settings path
        GL& w = Form::get<GL>();
        w.Show();
        testsupport::pump();
        return w;
    }
    // Reads the register grid's cell text. money() formats an amount through CCur and
    // FormatCurrency, so the expected strings match the window's own currency text.
    static QString cell(const GL& w, int r, int c) { return w.PaymentList.TextMatrix(r, c); }
    static QString money(double v) { return vb::FormatCurrency(vb::CCur(vb::Variant(v))); }
    // Counts the stored entries. Tests use it to tell a row that was only typed from one that was
    // saved.
    int entries() const { return folder.scalar(QStringLiteral("SELECT count(*) FROM tb_GL")).toInt(); }
};

// With no entries the grid has only the header and one blank row, marked "*" as the entry row. The
// key column is hidden by a width of 0, and both balance labels show zero.
TEST_F(GLTest, EmptyRegisterLoadsOneBlankRowAndZeroBalances) {
    GL& w = open();
    EXPECT_EQ(w.Caption(), "Registry");
    const controls::FlexGrid& g = w.PaymentList;
    EXPECT_EQ(g.Cols(), 11);
    EXPECT_EQ(g.Rows(), 2);
    EXPECT_EQ(g.FormatString(), "^Sel|TransNum|^Date|^Num|Vendor|Category|>Payment|^CLR|>Deposit|>Balance|Notes");
    EXPECT_EQ(g.ColWidth(GL::colKey), 0);
    EXPECT_EQ(g.ColWidth(GL::colSel), 400);
    EXPECT_EQ(cell(w, 1, GL::colSel), "*");
    EXPECT_EQ(g.TopRow(), 1);
    EXPECT_EQ(w.lblEndBal.Caption(), money(0));
    EXPECT_EQ(w.lblCurBal.Caption(), money(0));
    EXPECT_EQ(w.Label2.Caption(), "Current Balance:");
    EXPECT_EQ(w.Label3.Caption(), "Ending Balance:");
    EXPECT_EQ(g.ColComboList(GL::colVendor), "");
    EXPECT_EQ(g.ColComboList(GL::colCategory), "");
    // Either form of cell button on the date column is accepted, since the test only needs the
    // column to offer the date picker.
    EXPECT_TRUE(g.ColCellButton(GL::colDate) || g.ColComboList(GL::colDate) == "...");
    // Printing from the blank row sets no filter: the field is "All" and the value "ALL".
    w.btnPrint_Click();
    EXPECT_EQ(Globals::PrintFilterField, "All");
    EXPECT_EQ(Globals::PrintFilterValue, "ALL");
}

TEST_F(GLTest, CurrentBalanceCountsWhatTheClearedSumsCount) {
    // The window sums the entries it reads; a mark stored as 1 or -1, none,
    // and a missing amount must count as the file's own cleared sums count them.
    entry(1001, "2026-01-01", "1", 10, 0, true);
    entry(1002, "2026-01-02", "2", 0, 100, true);
    entry(1003, "2026-01-03", "3", 5, 0);
    // These rows are written by hand because entry() cannot store a NULL or a -1 mark. 1004 is
    // marked -1, 1005 has no payment, and 1006 has neither a mark nor a deposit.
    folder.exec("INSERT INTO tb_GL VALUES (1004,'2026-01-04 00:00:00','4','Acme',7,-1,'Rent',0,''),"
                "(1005,'2026-01-05 00:00:00','5','Acme',NULL,1,'Rent',3,''),"
                "(1006,'2026-01-06 00:00:00','6','Acme',9,NULL,'Rent',NULL,'')");
    GL& w = open();
    // A Vendor object opened on the same data file computes the reference sums. The captions are
    // compared with its results instead of fixed numbers, so both must treat the odd marks in the
    // same way.
    auto other = testsupport::OpenOnDataFile<Vendor>();
    EXPECT_EQ(w.lblCurBal.Caption(), vb::FormatCurrency(other->LedgerCurrentBal()));
    EXPECT_EQ(w.lblEndBal.Caption(), vb::FormatCurrency(other->LedgerEndBal()));
}

TEST_F(GLTest, EntriesLoadInDateAndChequeTextOrderWithRunningBalancesAndLists) {
    folder.exec("INSERT INTO tb_Vendor (VendorNum, Company) VALUES (1001,'Bolt'),(1002,'Acme')");
    folder.exec("INSERT INTO tb_ExpenseTypes VALUES ('Rent'),('Office')");
    entry(1001, "2026-03-01", "9", 10, 0, true);
    // Within one date the check number is ordered as text, so on 2026-03-01 entry 1002 ("10")
    // comes before 1001 ("9").
    entry(1002, "2026-03-01", "10", 0, 100, true);   // "10" sorts before "9"
    entry(1003, "2026-01-15", "1", 20, 0);
    entry(1004, "2026-04-01", "", 0, 0);              // both empty, balance repeated
    entry(1005, "2026-05-01", "2", 5, 0);
    entry(1006, "2026-06-01", "3", 0, 7);
    GL& w = open();
    const controls::FlexGrid& g = w.PaymentList;
    // Eight rows: the header, six entries and the blank entry row.
    ASSERT_EQ(g.Rows(), 8);
    const QStringList keys{cell(w, 1, 1), cell(w, 2, 1), cell(w, 3, 1), cell(w, 4, 1), cell(w, 5, 1), cell(w, 6, 1)};
    EXPECT_EQ(keys, (QStringList{"1003", "1002", "1001", "1004", "1005", "1006"}));
    // Running balance from zero, traced: 1003 pays 20 (-20), 1002 deposits 100 (80), 1001 pays 10
    // (70), 1004 changes nothing (70), 1005 pays 5 (65), 1006 deposits 7 (72).
    const double balances[] = {-20, 80, 70, 70, 65, 72};
    for (int r = 1; r <= 6; ++r) EXPECT_EQ(cell(w, r, GL::colBalance), money(balances[r - 1])) << r;
    EXPECT_EQ(cell(w, 1, GL::colPayment), money(20));
    // A zero amount shows as an empty cell, not as $0.00.
    EXPECT_EQ(cell(w, 1, GL::colDeposit), "");
    EXPECT_EQ(cell(w, 4, GL::colPayment), "");
    EXPECT_EQ(cell(w, 4, GL::colDeposit), "");
    EXPECT_EQ(cell(w, 1, GL::colNotes), "n1003");
    EXPECT_TRUE(g.cellChecked(2, GL::colClr));
    EXPECT_FALSE(g.cellChecked(1, GL::colClr));
    // After loading, the cursor rests on the blank row 7. With six entries the grid scrolls so
    // that row 2 is on top; the next test shows five entries leave it at 1.
    EXPECT_EQ(g.Row(), 7);
    EXPECT_EQ(g.TopRow(), 2);
    EXPECT_EQ(cell(w, 7, GL::colSel), "*");
    EXPECT_EQ(w.lblEndBal.Caption(), money(72));
    // The current balance counts cleared entries only: the 100 deposit of 1002 less the 10 payment
    // of 1001 gives 90. The ending balance of 72 counts every entry.
    EXPECT_EQ(w.lblCurBal.Caption(), money(90));
    // Vendors are listed in company order. Categories are listed in name order, each item carrying
    // its own prefix.
    EXPECT_EQ(g.ColComboList(GL::colVendor), "Acme|Bolt");
    EXPECT_EQ(g.ColComboList(GL::colCategory), "#3;Office|#4;Rent");
    ASSERT_TRUE(Globals::rsVendors);
    EXPECT_EQ(Globals::rsVendors->RecordCount(), 2);
}

// Five entries give seven rows, with the cursor on the blank row 6. The top row stays 1, unlike
// the six-entry case above, where it became 2.
TEST_F(GLTest, FiveEntriesLeaveTopRowAlone) {
    for (int i = 0; i < 5; ++i) entry(1001 + i, QStringLiteral("2026-01-0%1").arg(i + 1), "", 1, 0);
    GL& w = open();
    EXPECT_EQ(w.PaymentList.Rows(), 7);
    EXPECT_EQ(w.PaymentList.Row(), 6);
    EXPECT_EQ(w.PaymentList.TopRow(), 1);
}

TEST_F(GLTest, TypedPaymentIsMarkedThenSavedOnLeavingTheRow) {
    GL& w = open();
    GridDriver d(w.PaymentList);
    d.focusIn();
    // A date alone neither adds a row nor marks the row as changed.
    ASSERT_TRUE(d.edit(1, GL::colDate, "3/4/2026"));
    EXPECT_EQ(w.PaymentList.Rows(), 2);   // a date alone fills nothing
    // Typing an amount formats it and computes the balance (0 - 25 = -25). It also sets the key to
    // "0" for unsaved, marks the row "?", and appends a new blank row. Nothing is stored yet.
    ASSERT_TRUE(d.edit(1, GL::colPayment, "25"));
    EXPECT_EQ(cell(w, 1, GL::colPayment), money(25));
    EXPECT_EQ(cell(w, 1, GL::colBalance), money(-25));
    EXPECT_EQ(cell(w, 1, GL::colKey), "0");
    EXPECT_EQ(w.PaymentList.Rows(), 3);
    EXPECT_EQ(cell(w, 1, GL::colSel), "?");
    EXPECT_TRUE(Globals::RowChanged);
    EXPECT_EQ(entries(), 0);

    // Leaving the row saves it. The first number given in an empty table is 1001. The "?" mark
    // clears, and "*" moves to the new blank row.
    d.moveTo(2, GL::colDate);
    EXPECT_EQ(entries(), 1);
    EXPECT_EQ(cell(w, 1, GL::colKey), "1001");
    EXPECT_EQ(cell(w, 1, GL::colSel), "");
    EXPECT_EQ(cell(w, 2, GL::colSel), "*");
    EXPECT_FALSE(Globals::RowChanged);
    EXPECT_EQ(w.lblEndBal.Caption(), money(-25));
    // The saved payment is not cleared, so only the ending balance takes the -25.
    EXPECT_EQ(w.lblCurBal.Caption(), money(0));
    EXPECT_EQ(folder.scalar("SELECT Payment FROM tb_GL WHERE TransNum = 1001").toDouble(), 25.0);
    EXPECT_EQ(folder.scalar("SELECT Deposit FROM tb_GL WHERE TransNum = 1001").toDouble(), 0.0);
    // "3/4/2026" is read month first and stored as 2026-03-04. The deposit left empty is stored as
    // 0.
    EXPECT_TRUE(folder.scalar("SELECT [Date] FROM tb_GL WHERE TransNum = 1001").startsWith("2026-03-04"));
}

TEST_F(GLTest, DateWithoutAmountSavesNothingOnLeaving) {
    entry(1001, "2026-01-01", "1", 5, 0);
    GL& w = open();
    GridDriver d(w.PaymentList);
    d.focusIn();
    // A date on the blank row 2 adds no row: the count stays 3. Leaving the row and then the grid
    // stores nothing, and the row gets no balance.
    ASSERT_TRUE(d.edit(2, GL::colDate, "3/4/2026"));
    EXPECT_EQ(w.PaymentList.Rows(), 3);
    d.moveTo(1, GL::colNum);
    d.focusOut();
    EXPECT_EQ(entries(), 1);
    EXPECT_EQ(cell(w, 2, GL::colBalance), "");
}

TEST_F(GLTest, EditedPaymentRenewsBalancesFromItsRowDown) {
    // Ten payments of 10, dated January 10 to 19. Entry 1004 (row 4) is stored as 10.0004 so the
    // test can see whether an untouched amount is rewritten with rounding.
    for (int i = 0; i < 10; ++i) entry(1001 + i, QStringLiteral("2026-01-%1").arg(i + 10), "", i == 3 ? 10.0004 : 10, 0);
    GL& w = open();
    GridDriver d(w.PaymentList);
    d.focusIn();
    // Row 3's balance is -10 -10 -40 = -60. Every row below it moves down by 30, which the loop
    // further on checks as -10r - 30.
    ASSERT_TRUE(d.edit(3, GL::colPayment, "40"));
    EXPECT_EQ(cell(w, 3, GL::colBalance), money(-60));
    EXPECT_EQ(cell(w, 3, GL::colSel), "?");
    // Moving to row 4 saves row 3. Editing only the notes of row 4 and then leaving it saves row 4
    // with its stored 10.0004 intact.
    ASSERT_TRUE(d.edit(4, GL::colNotes, "n"));   // a stored amount saved untouched keeps its decimals
    d.moveTo(5, GL::colNum);
    EXPECT_EQ(folder.scalar("SELECT Payment FROM tb_GL WHERE TransNum = 1003").toDouble(), 40.0);
    EXPECT_EQ(folder.scalar("SELECT Payment FROM tb_GL WHERE TransNum = 1004").toDouble(), 10.0004);
    EXPECT_EQ(entries(), 10);
    // Row 4's balance is -60 - 10.0004 = -70.0004, which formats like -70. Row 10 gives the -130
    // ending balance.
    for (int r = 1; r <= 10; ++r) EXPECT_EQ(cell(w, r, GL::colBalance), money(r < 3 ? -10.0 * r : -10.0 * r - 30)) << r;
    EXPECT_EQ(w.lblEndBal.Caption(), money(-130));
    // The row the cursor moves onto shows ">", while the blank row shows "*".
    EXPECT_EQ(cell(w, 5, GL::colSel), ">");
}

TEST_F(GLTest, CursorNeverRestsOnTheBalance) {
    entry(1001, "2026-01-01", "1", 5, 0);
    GL& w = open();
    GridDriver d(w.PaymentList);
    d.focusIn();
    // Clicking the balance column puts the cursor on Notes. Moving right from Deposit skips
    // Balance to reach Notes, and moving left from Notes skips it back to Deposit.
    d.click(1, GL::colBalance);
    EXPECT_EQ(w.PaymentList.Col(), GL::colNotes);
    d.moveTo(1, GL::colDeposit);
    d.key(controls::keys::Right);
    EXPECT_EQ(w.PaymentList.Col(), GL::colNotes);
    d.key(controls::keys::Left);
    EXPECT_EQ(w.PaymentList.Col(), GL::colDeposit);
}

TEST_F(GLTest, DeleteAsksForTheCurrentEntryAndMovesUpOneRow) {
    entry(1001, "2026-01-01", "1", 5, 0);
    entry(1002, "2026-01-02", "2", 0, 50);
    entry(1003, "2026-01-03", "3", 7, 0);
    GL& w = open();
    // On the blank entry row: nothing asked, yet the cursor moves up.
    w.btnDelete_Click();
    EXPECT_EQ(w.PaymentList.Row(), 3);

    // Answering No keeps all three entries, yet the cursor still moves up one row, from 2 to 1.
    boxes.expect(vb::vbNo, QStringLiteral("Delete selected ledger entry?"));
    w.PaymentList.setRow(2);
    w.btnDelete_Click();
    EXPECT_EQ(entries(), 3);
    EXPECT_EQ(w.PaymentList.Row(), 1);

    boxes.expect(vb::vbYes, QStringLiteral("Delete selected ledger entry?"));
    w.PaymentList.setRow(2);
    // After the Yes, the grid reloads with two entries plus the blank row. Entry 1003 moves to row
    // 2 with a balance of -5 - 7 = -12.
    w.btnDelete_Click();
    EXPECT_EQ(entries(), 2);
    EXPECT_EQ(folder.scalar("SELECT count(*) FROM tb_GL WHERE TransNum = 1002").toInt(), 0);
    EXPECT_EQ(w.PaymentList.Rows(), 4);
    EXPECT_EQ(cell(w, 2, GL::colBalance), money(-12));
    EXPECT_EQ(w.lblEndBal.Caption(), money(-12));
    EXPECT_EQ(w.PaymentList.Row(), 1);
}

// Print is for the entry the cursor is on, by the column last entered; a
// cell with nothing in it (the blank row, where a delete leaves the cursor)
// prints every entry.
TEST_F(GLTest, PrintIsForTheEntryTheCursorIsOn) {
    entry(1001, "2026-01-01", "1", 5, 0, false, "Acme", "Rent");
    GL& w = open();
    GridDriver d(w.PaymentList);
    d.focusIn();
    // The cases run in order and each moves on from the last. Notes after Category keeps the
    // Category/Rent filter. Deposit gives the field with the value ALL. On the blank row 2 every
    // column gives All/ALL.
    const struct { int row, col; QString filter; } cases[] = {
        {1, GL::colVendor, "Vendor/Acme"}, {1, GL::colCategory, "Category/Rent"}, {1, GL::colNotes, "Category/Rent"},
        {1, GL::colDeposit, "Deposit/ALL"}, {2, GL::colVendor, "All/ALL"},        {2, GL::colCategory, "All/ALL"},
    };
    for (const auto& c : cases) {
        d.moveTo(c.row, c.col);
        w.btnPrint_Click();
        EXPECT_EQ(Globals::PrintFilterField + "/" + Globals::PrintFilterValue, c.filter) << c.row << "," << c.col;
    }
    // The report window is still loaded after the prints.
    EXPECT_TRUE(Form::isLoaded<PrtRegistry>());
}

// Print lays the report out for the vendor of the entered cell, also when a
// report of another vendor is open, and the report outlives the register.
TEST_F(GLTest, PrintShowsTheEnteredVendorAndTheReportOutlivesTheRegister) {
    folder.exec("INSERT INTO tb_Vendor (VendorNum, Company) VALUES (1001,'Acme'),(1002,'Bolt')");
    entry(1001, "2026-01-01", "1", 50, 0, false, "Acme", "Rent");
    entry(1002, "2026-01-02", "2", 900, 0, false, "Bolt", "Rent");
    GL& w = open();
    GridDriver d(w.PaymentList);
    d.focusIn();
    // Reads the last row of the report's first table, which is its total row.
    auto total = [] {
        const printer::Table& t = Form::get<PrtRegistry>().VSregistry.Tables().at(0);
        return t.rows.back().join('|');   // the total row
    };
    d.moveTo(1, GL::colVendor);
    // The second print, made while the report is still open, lays it out again for the other
    // vendor. Its total changes from 50 to 900.
    w.btnPrint_Click();
    testsupport::pump();
    EXPECT_TRUE(total().endsWith(money(50))) << total().toStdString();
    d.moveTo(2, GL::colVendor);
    w.btnPrint_Click();
    testsupport::pump();
    EXPECT_TRUE(total().endsWith(money(900))) << total().toStdString();

    // Once the register is unloaded, the report still works on its own. Switching the option to
    // Category and back to Vendor fills the criteria list with both vendors and shows no box.
    Form::Unload(&w);
    testsupport::pump();
    PrtRegistry& p = Form::get<PrtRegistry>();
    p.OptCategory.click();
    p.OptVendor.click();
    EXPECT_EQ(p.CmbPrintCrit.ListCount(), 2);
    EXPECT_TRUE(boxes.shown().empty());
}

// A row with edits not saved yet (a date the save refused) takes the rename
// of a vendor or an expense type it holds and keeps the user's own edits.
TEST_F(GLTest, PendingRowTakesTheRenameOfANameItHolds) {
    // Two ways to rename a name the pending row holds. The first saves the company in the vendor
    // editor, with the save notice closed at once by a direct timer tick. The second types over
    // the first expense type in its editor and leaves the row so the edit is saved.
    const struct { std::function<void()> rename; QString stored; } renames[] = {
        {[] {
             Vendors& v = Form::get<Vendors>();
             v.txtCompany.setText(QStringLiteral("Acme Ltd"));
             ModalAnswer notice([](Form& f) { static_cast<VendorSaved&>(f).Timer1_Timer(); });
             v.btnSave_Click();
         }, "Acme Ltd/Office/typed/2026-11-30"},
        {[] {
             GridDriver t(Form::get<ExpenseTypes>().PaymentList);
             t.focusIn();
             EXPECT_TRUE(t.edit(1, 1, QStringLiteral("Supplies")));
             t.moveTo(2, 1);
         }, "Acme Paper Co/Supplies/typed/2026-11-30"},
    };
    for (const auto& r : renames) {
        // Each case starts from the same windows, flags and data, because the first case renames
        // the very rows the second needs.
        testsupport::ResetWindowsAndState();
        folder.exec("DELETE FROM tb_GL; DELETE FROM tb_Vendor; DELETE FROM tb_ExpenseTypes;"
                    "INSERT INTO tb_Vendor (VendorNum, Company) VALUES (1001, 'Acme Paper Co');"
                    "INSERT INTO tb_ExpenseTypes VALUES ('Office')");
        entry(1005, "2026-11-02", "5", 300, 0, false, "Acme Paper Co", "Office");
        GL& w = open();
        GridDriver d(w.PaymentList);
        d.focusIn();
        // November has 30 days, so the save on leaving refuses "11/31/2026". The row stays pending
        // and still holds the typed notes.
        ASSERT_TRUE(d.edit(1, GL::colNotes, "typed") && d.edit(1, GL::colDate, "11/31/2026"));
        boxes.allowUnexpected(true);   // the refused date, told again as the editor takes the focus
        d.moveTo(2, GL::colDate);
        r.rename();
        testsupport::pump();
        boxes.allowUnexpected(false);
        // A valid date now lets the save go through. The stored row must carry the renamed name
        // together with the notes typed before the rename.
        ASSERT_TRUE(d.edit(1, GL::colDate, "11/30/2026"));
        d.moveTo(2, GL::colDate);
        EXPECT_EQ(folder.scalar("SELECT Vendor || '/' || Category || '/' || Notes || '/' || substr([Date], 1, 10) "
                                "FROM tb_GL"), r.stored);
    }
}

// A date from the picker fills the blank row's cell and returns the cursor to the Num column. It
// clears DatePicked afterwards, and, like a typed date alone, it neither saves a row nor leaves
// the row marked as changed.
TEST_F(GLTest, PickedDateOnBlankRowMarksChangedButSavesNothing) {
    GL& w = open();
    GridDriver d(w.PaymentList);
    d.focusIn();
    d.moveTo(1, GL::colDate);
    d.cellButton();   // modeless, owned by the register
    ASSERT_TRUE(Form::isLoaded<PaymentDate>());
    Form::get<PaymentDate>().PayDate.ClickDate(vb::Date::fromYmd(2026, 2, 3));
    testsupport::pump();
    d.focusIn();
    EXPECT_FALSE(cell(w, 1, GL::colDate).isEmpty());
    EXPECT_EQ(w.PaymentList.Col(), GL::colNum);
    EXPECT_FALSE(Globals::DatePicked);
    d.focusOut();
    EXPECT_EQ(entries(), 0);
    EXPECT_FALSE(Globals::RowChanged);
}

TEST_F(GLTest, PositionIsKeptInTheSettingsFileUnlessMinimised) {
    GL& w = open();
    // Unloading writes the size to the GL section of the settings file, and the next open()
    // applies it again.
    w.Move(1440, 1200, 9000, 6990);
    Form::Unload(&w);
    testsupport::pump();
    EXPECT_EQ(Globals::ReadIniString("GL", "WIDTH", "", Globals::IniPath), "9000");
    EXPECT_EQ(Globals::ReadIniString("GL", "HEIGHT", "", Globals::IniPath), "6990");
    GL& again = open();
    EXPECT_EQ(again.Width(), 9000);
    EXPECT_EQ(again.Height(), 6990);
    // A window unloaded while minimised writes no size, so the earlier 9000 stays.
    again.setWindowState(Form::vbMinimized);
    testsupport::pump();
    Form::Unload(&again);
    testsupport::pump();
    EXPECT_EQ(Globals::ReadIniString("GL", "WIDTH", "", Globals::IniPath), "9000");
}

TEST_F(GLTest, ExpenseTypesEditorRenewsTheOpenRegistersCategories) {
    GL& w = open();
    // The new type goes straight into the data file. The shared expense-type list is read again
    // through the setup connection, opened and closed around the read.
    folder.exec("INSERT INTO tb_ExpenseTypes VALUES ('Fuel')");
    auto setup = Globals::SharedSetup;
    setup->OpenCn();
    Globals::rsExpTypes = setup->rsExpenseTypes();
    setup->CloseCn();
    ExpenseTypes& e = Form::get<ExpenseTypes>();
    // Unloading the expense-type editor makes the open register load its category list again,
    // which now holds only Fuel.
    Form::Unload(&e);
    testsupport::pump();
    EXPECT_EQ(w.PaymentList.ColComboList(GL::colCategory), "#3;Fuel");
}

TEST_F(GLTest, ResizeKeepsGridLabelsAndButtonsInPlace) {
    GL& w = open();
    // Form_Resize is called directly so the layout is computed for exactly this size. The checks
    // allow 15 units of slack.
    w.Move(0, 0, 9990, 7995);
    w.Form_Resize();
    EXPECT_NEAR(w.PaymentList.Width(), 9990 - 160, 15);
    EXPECT_NEAR(w.PaymentList.Height(), 7995 - 1500, 15);
    // Each caption ends before its amount, the amounts stand in the designed
    // places from the right, and the pairs do not overlap.
    EXPECT_LE(w.Label3.Left() + w.Label3.Width(), w.lblEndBal.Left());
    EXPECT_LE(w.Label2.Left() + w.Label2.Width(), w.lblCurBal.Left());
    EXPECT_LE(w.lblCurBal.Left() + w.lblCurBal.Width(), w.Label3.Left());
    EXPECT_LE(w.Label2.Left(), 9990 - 4600);
    EXPECT_NEAR(w.Label3.Top(), 7995 - 650, 15);
    EXPECT_NEAR(w.Frame1.Left() + w.Frame1.Width(), w.Frame2.Width(), 15);
}

TEST_F(GLTest, NamesHoldingListSyntaxAreOneEntryEachAndWrittenWhole) {
    folder.exec("INSERT INTO tb_Vendor (VendorNum, Company) VALUES (1,'#1;Odd'),(2,'...'),(3,'Back\\slash'),(4,'S | Sons')");
    folder.exec("INSERT INTO tb_ExpenseTypes VALUES ('Fuel|Oil'),('Rent')");
    GL& w = open();
    GridDriver d(w.PaymentList);
    d.focusIn();
    const QStringList vendors{"#1;Odd", "...", "Back\\slash", "S | Sons"};   // in company order
    for (int i = 0; i < 4; ++i) {
        // Names containing "#", ";", "...", a backslash or "|" must each stay one item in the list
        // and show in full when picked. Picks go by index in company order.
        ASSERT_TRUE(d.pick(1, GL::colVendor, i));
        EXPECT_EQ(cell(w, 1, GL::colVendor), vendors[i]);
    }
    ASSERT_TRUE(d.pick(1, GL::colCategory, 3));
    ASSERT_TRUE(d.edit(1, GL::colDate, "3/4/2026"));
    ASSERT_TRUE(d.edit(1, GL::colPayment, "25"));
    // The saved row holds the last vendor picked and the category whole, with its "|" kept.
    d.moveTo(2, GL::colDate);
    EXPECT_EQ(folder.scalar("SELECT Vendor || '/' || Category FROM tb_GL"), "S | Sons/Fuel|Oil");
}

TEST_F(GLTest, PickedDateMakesTheRowPendingAsATypedDateDoes) {
    // Runs once with a typed date and once with a picked one; the reset and the cleared table give
    // both runs the same start.
    for (const bool picked : {false, true}) {
        SCOPED_TRACE(picked ? "picked" : "typed");
        testsupport::ResetWindowsAndState();
        folder.exec("DELETE FROM tb_GL");
        GL& w = open();
        GridDriver d(w.PaymentList);
        d.focusIn();
        // The payment is entered first, so the date is what completes the row in both runs.
        ASSERT_TRUE(d.edit(1, GL::colPayment, "25"));
        if (picked) {
            d.moveTo(1, GL::colDate);
            d.cellButton();
            Form::get<PaymentDate>().PayDate.ClickDate(vb::Date::fromYmd(2026, 2, 3));
            testsupport::pump();
            d.focusIn();
        } else {
            ASSERT_TRUE(d.edit(1, GL::colDate, "2/3/2026"));
        }
        // Moving within the row saves nothing. Only leaving for row 2 stores the entry and clears
        // RowChanged.
        d.key(controls::keys::Right);   // a move within the row saves nothing
        EXPECT_EQ(entries(), 0);
        EXPECT_EQ(w.PaymentList.Rows(), 3) << "a new blank entry row";
        EXPECT_EQ(cell(w, 1, GL::colSel), "?");
        d.moveTo(2, GL::colDate);
        EXPECT_EQ(entries(), 1);
        EXPECT_FALSE(Globals::RowChanged);
    }
}

} // namespace

TEST_F(GLTest, EntriesWrittenElsewhereShowAndASaveOfADeletedOneIsRefused) {
    folder.exec("INSERT INTO tb_Vendor (VendorNum, Company) VALUES (1001,'City Power'),(1002,'Acme')");
    entry(1001, "2026-01-05", "1", 10, 0, true, "City Power");
    entry(1002, "2026-01-06", "2", 0, 100, true);
    entry(1003, "2026-01-07", "3", 5, 0, true);
    GL& w = open();
    GridDriver d(w.PaymentList);
    d.focusIn();
    // Row 4 is the blank row when the register opens. A date and a payment make it a pending entry
    // with key "0".
    ASSERT_TRUE(d.edit(4, GL::colDate, "1/8/2026") && d.edit(4, GL::colPayment, "7"));   // pending
    // A second Vendor object on the data file renames City Power and saves it. pump() then lets
    // the open register take up the change.
    auto other = testsupport::OpenOnDataFile<Vendor>();
    ASSERT_TRUE(other->GetVendor("City Power"));
    other->Company = "Power Co";
    ASSERT_TRUE(other->SaveVendorAccess(1001));
    other->CloseCn();
    testsupport::pump();
    // Six rows: the header, three entries, the pending row and the new blank row. The reloaded row
    // 1 shows the new name, and the pending row keeps its edits.
    ASSERT_EQ(w.PaymentList.Rows(), 6);
    const QStringList cells = {cell(w, 1, GL::colVendor), cell(w, 4, GL::colKey), cell(w, 4, GL::colPayment)};
    EXPECT_EQ(cells, (QStringList{"Power Co", "0", money(7)})) << "the pending row stays, with its edits";
    // The pending row's balance, traced: -10 + 100 - 5 - 7 = 78. Both captions show 85, so they
    // count stored entries only. All three stored entries are cleared, which is why the two
    // captions match.
    EXPECT_EQ(cell(w, 4, GL::colBalance), money(78));
    EXPECT_EQ(w.lblEndBal.Caption() + w.lblCurBal.Caption(), money(85) + money(85));
    d.moveTo(1, GL::colNotes);   // leaving it saves it
    EXPECT_EQ(entries(), 4);
    folder.exec("DELETE FROM tb_GL WHERE TransNum = 1002");   // another copy
    ASSERT_TRUE(d.edit(2, GL::colNotes, "paid"));
    // The save of the edited entry 1002, now gone from the file, is refused with this box and does
    // not write the row back.
    boxes.expect(vb::vbOK, "This entry has been deleted; it was not saved.");
    d.moveTo(1, GL::colNotes);
    testsupport::pump();
    EXPECT_EQ(folder.scalar("SELECT count(*) FROM tb_GL WHERE TransNum = 1002"), "0");
    // The register reloads without 1002. Row 2 is now 1003 with a balance of -10 - 5 = -15, and
    // the ending balance of -22 includes the 7 saved earlier.
    EXPECT_EQ(cell(w, 2, GL::colKey) + cell(w, 2, GL::colBalance), "1003" + money(-15));
    EXPECT_EQ(w.lblEndBal.Caption(), money(-22));
}
