// The client picker: its list, OK on the header and on a client, the
// register's replay of the pick, Cancel, and a register that is gone.
#include <gtest/gtest.h>
#include "customers/CustSearch.h"
#include "customers/Customer.h"
#include "customers/Receipts.h"
#include "data/Globals.h"
#include "forms/Form.h"
#include "support/FormDriver.h"
#include "support/GridDriver.h"
#include "support/WindowFixture.h"
#include "vb/MsgBox.h"

using forms::Form;
using testsupport::GridDriver;
using R = Receipts;

namespace {

// Every test starts from the same four clients. One has a lower-case last name and one has a tab
// inside its first name, so the tests can check that the order ignores case and that such text
// survives the picker.
class CustSearchTest : public testsupport::WindowFixture {
protected:
    // The clients are inserted before the main window loads, so its start-up reads all four into
    // the shared list that the picker shows.
    void SetUp() override {
        WindowFixture::SetUp();
        folder.exec("INSERT INTO tb_Client (CustNum, Lname, Fname) VALUES "
                    "(1001,'Smith','John'),(1002,'young','Amy'),(1003,'Baker','Cy'),(1004,'Zorn','A' || char(9) || 'B');");
        Form::get<Customer>();   // start-up fills the shared client list
    }
    // The register on all clients, and the picker opened from a row's client cell.
    CustSearch& pickFor(Receipts& w, GridDriver& d, int row) {
        // Moving to the row's client cell first makes that row the one the picker is opened for.
        // cellButton then presses that cell's button, which should load the picker.
        d.moveTo(row, R::colClient);
        d.cellButton();
        EXPECT_TRUE(Form::isLoaded<CustSearch>());
        return Form::get<CustSearch>();
    }
    // Returns a shown register set to list every client, with no client current beforehand.
    Receipts& openAllClients() {
        // -1 stands for no current client here. The header and Cancel test later checks that it is
        // still -1.
        Globals::CurrentCustNum = -1;
        Receipts& w = Form::get<Receipts>();
        w.Show();
        // Index 1 of the register's combo is the choice the fixture comment calls all clients.
        w.CmbReceipt.Pick(1);
        return w;
    }
};

// The picker lists clients by last name, ignoring case: Baker, Smith, young, Zorn. Each name is
// followed by a custnum column of width 0 that holds the number.
TEST_F(CustSearchTest, ListsEveryClientByNameWithTheNumberHidden) {
    CustSearch& p = Form::get<CustSearch>();
    EXPECT_EQ(p.Caption(), "Select Client");
    EXPECT_EQ(p.btnOK.Caption(), "&Ok");
    EXPECT_EQ(p.btnCancel.Caption(), "&Cancel");
    EXPECT_EQ(p.CustList.FormatString(), "Name|custnum");
    EXPECT_EQ(p.CustList.ColWidth(0), 2000);
    EXPECT_EQ(p.CustList.ColWidth(1), 0);
    // Four clients plus the header row make 5. The ASSERT stops the test before the cell reads
    // below could run past the grid.
    ASSERT_EQ(p.CustList.Rows(), 5);
    EXPECT_EQ(p.CustList.TextMatrix(1, 0), "Baker, Cy");
    EXPECT_EQ(p.CustList.TextMatrix(2, 0), "Smith, John");
    EXPECT_EQ(p.CustList.TextMatrix(3, 0), "young, Amy");
    EXPECT_EQ(p.CustList.TextMatrix(3, 1), "1002");
    EXPECT_EQ(p.CustList.TextMatrix(4, 0), "Zorn, A\tB") << "a tab stays in the name";
    EXPECT_EQ(p.CustList.TextMatrix(4, 1), "1004");
}

// The test follows a pick from the picker's list back into a register row that has everything but
// its client.
TEST_F(CustSearchTest, PickedClientCompletesTheRowThroughTheReplay) {
    Receipts& w = openAllClients();
    GridDriver d(w.PaymentList);
    d.focusIn();
    ASSERT_TRUE(d.edit(1, R::colDate, "3/1/2026"));
    ASSERT_TRUE(d.edit(1, R::colType, "Cash"));
    ASSERT_TRUE(d.edit(1, R::colAmount, "20"));
    // Two rows are the header and the row being edited. Once the row is complete a blank row is
    // added, which is the 3 checked further down.
    EXPECT_EQ(w.PaymentList.Rows(), 2) << "no client yet: the row is not complete";

    CustSearch& p = pickFor(w, d, 1);
    // The picker is owned by the register, records the row it serves in PickRow, and is modeless
    // so the register keeps working underneath.
    EXPECT_EQ(p.Owner(), &w);
    EXPECT_EQ(Globals::PickRow, 1);
    EXPECT_FALSE(p.IsModal());
    GridDriver list(p.CustList);
    // Row 3 of the picker's list holds client 1002, as the first test shows.
    list.click(3, 0);
    testsupport::click(p.btnOK);

    EXPECT_FALSE(Form::isLoaded<CustSearch>());
    EXPECT_EQ(Globals::CurrentCustNum, 1002);
    // The main window's own click gives the name a trailing blank. The picker's name must not
    // carry one.
    EXPECT_EQ(Globals::CurrentCustName, "young, Amy") << "no trailing blank from the picker";
    EXPECT_EQ(w.PaymentList.TextMatrix(1, R::colCustNum), "1002");
    EXPECT_EQ(w.PaymentList.TextMatrix(1, R::colClient), "young, Amy");
    // The grid got the focus back and replayed the edit at Amount.
    EXPECT_FALSE(Globals::ClientPicked);
    EXPECT_EQ(w.PaymentList.Col(), R::colAmount);
    // The 20 typed before the pick comes back formatted as $20.00, which shows that the edit at
    // Amount was replayed.
    EXPECT_EQ(w.PaymentList.TextMatrix(1, R::colAmount), "$20.00");
    // The key is still 0 because the row is not stored yet. Moving down next is what writes the
    // tb_Receive row that the query checks.
    EXPECT_EQ(w.PaymentList.TextMatrix(1, R::colKey), "0");
    ASSERT_EQ(w.PaymentList.Rows(), 3);

    d.down();
    EXPECT_EQ(folder.scalar("SELECT CustNum || ' ' || Amount FROM tb_Receive"), "1002 20");
}

TEST_F(CustSearchTest, OkOnTheHeaderDoesNothingAndCancelWritesNothing) {
    Receipts& w = openAllClients();
    GridDriver d(w.PaymentList);
    d.focusIn();
    CustSearch& p = pickFor(w, d, 1);
    GridDriver list(p.CustList);
    list.click(0, 0);
    ASSERT_EQ(p.CustList.Row(), 0);
    // The handler is called directly because clicking row 0 leaves the header selected, which is
    // not a client.
    p.btnOK_Click();
    EXPECT_TRUE(Form::isLoaded<CustSearch>()) << "the header is no client: the dialog stays";
    EXPECT_EQ(Globals::CurrentCustNum, -1);

    list.click(2, 0);
    // DatePicked is set so the test can show that Cancel leaves ClientPicked false even then. The
    // flag is cleared at the end so later tests do not see it.
    Globals::DatePicked = true;
    p.btnCancel_Click();
    EXPECT_FALSE(Form::isLoaded<CustSearch>());
    EXPECT_EQ(Globals::CurrentCustNum, -1);
    EXPECT_EQ(w.PaymentList.TextMatrix(1, R::colClient), "");
    EXPECT_FALSE(Globals::ClientPicked);
    Globals::DatePicked = false;
}

TEST_F(CustSearchTest, EnterAndDoubleClickPickToo) {
    // Both passes pick list row 1, which is client 1003. One pass uses Enter after a click and the
    // other uses a double-click.
    for (const bool byEnter : {true, false}) {
        Receipts& w = openAllClients();
        GridDriver d(w.PaymentList);
        d.focusIn();
        CustSearch& p = pickFor(w, d, 1);
        GridDriver list(p.CustList);
        if (byEnter) {
            list.click(1, 0);
            list.enter();
        } else {
            list.dblClick(1, 0);
        }
        EXPECT_FALSE(Form::isLoaded<CustSearch>()) << byEnter;
        EXPECT_EQ(w.PaymentList.TextMatrix(1, R::colCustNum), "1003") << byEnter;
        // The register is unloaded and events are pumped so the next pass opens a fresh register.
        Form::Unload(w);
        testsupport::pump();
    }
}

TEST_F(CustSearchTest, NothingIsWrittenIntoAClosedRegisterOrOutsideItsGrid) {
    CustSearch& p = Form::get<CustSearch>();
    // The row is set without firing the list's click handler, so only the OK handler runs.
    p.CustList.setRowColSilently(1, 0);
    const int before = Globals::CurrentCustNum;
    p.btnOK_Click();
    EXPECT_FALSE(Form::isLoaded<CustSearch>());
    // With no register loaded, the pick must not load one just to write into it.
    EXPECT_FALSE(Form::isLoaded<Receipts>()) << "not brought back by the pick";
    EXPECT_EQ(Globals::CurrentCustNum, before);
    EXPECT_FALSE(Globals::ClientPicked);

    // The pick goes into the row the picker was opened for, whatever row
    // another window (the main list's click) makes PickRow since.
    Receipts& w = openAllClients();
    // This stands in for the main list's click, which sets PickRow to a row.
    Globals::PickRow = w.PaymentList.Row();
    CustSearch& again = Form::get<CustSearch>();
    again.Show(false, &w);
    again.CustList.setRowColSilently(1, 0);
    // PickRow is changed to 99 after the picker opens. The pick must still land in the register's
    // row and raise no message box.
    Globals::PickRow = 99;
    again.btnOK_Click();
    EXPECT_TRUE(boxes.shown().empty());
    EXPECT_TRUE(Globals::ClientPicked);
    EXPECT_EQ(w.PaymentList.TextMatrix(w.PaymentList.Row(), R::colCustNum), "1003");
}

// Refilling the register with btnGo unloads a picker that is open for one of its rows.
TEST_F(CustSearchTest, RefillingTheRegisterClosesThePicker) {
    Receipts& w = openAllClients();
    GridDriver d(w.PaymentList);
    d.focusIn();
    pickFor(w, d, 1);
    w.btnGo_Click();
    EXPECT_FALSE(Form::isLoaded<CustSearch>());
}

} // namespace
