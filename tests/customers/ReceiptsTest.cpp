// The payments received register: a payment entered through both pickers
// and saved, the type list, the since-date and the client filter, editing
// and deleting, failed saves that lose nothing, and the window's lifetime.
#include <memory>
#include <gtest/gtest.h>
#include <QStringList>
#include "controls/GridRowEditor.h"
#include "books/PaymentCategories.h"
#include "customers/CustSearch.h"
#include "customers/Customer.h"
#include "customers/PaymentDate.h"
#include "customers/Receipts.h"
#include "customers/StatusWindow.h"
#include "data/Client.h"
#include "data/Globals.h"
#include "forms/Form.h"
#include "support/FormDriver.h"
#include "support/GridDriver.h"
#include "support/WindowFixture.h"
#include "vb/Conv.h"
#include "vb/MsgBox.h"

using forms::Form;
using testsupport::GridDriver;
using testsupport::ModalAnswer;
using testsupport::WindowFixture;
using R = Receipts;

namespace {

class ReceiptsTest : public WindowFixture {
protected:
    // All six text values are quoted as given; omitted cards and types are stored as empty
    // strings.
    void client(int num, const QString& last, const QString& first, const QString& type1 = {},
                const QString& card1 = {}, const QString& type2 = {}, const QString& card2 = {}) {
        folder.exec(QStringLiteral("INSERT INTO tb_Client (CustNum, Lname, Fname, PaymentType1, CardNum1, "
                                   "PaymentType2, CardNum2) VALUES (%1,'%2','%3','%4','%5','%6','%7')")
                        .arg(num)
                        .arg(last, first, type1, card1, type2, card2));
    }
    // The insert names no columns, so it relies on tb_PaymentTypes having one column.
    void payTypes(const QStringList& types) {
        for (const QString& t : types) folder.exec(QStringLiteral("INSERT INTO tb_PaymentTypes VALUES ('%1')").arg(t));
    }
    void payment(int num, int cust, const QString& isoDate, double amount, const QString& type = QStringLiteral("Cash")) {
        // The values go in table order: number, client, type, an empty check number, the date with
        // midnight added, the amount, and null notes.
        folder.exec(QStringLiteral("INSERT INTO tb_Receive VALUES (%1,%2,'%3','','%4 00:00:00',%5,NULL)")
                        .arg(num)
                        .arg(cust)
                        .arg(type, isoDate)
                        .arg(amount));
    }
    // Start-up, then the register for one client (or -1).
    Receipts& open(int custNum, const QString& name = QString()) {
        // The main window is loaded before the current client is set, as in the editor tests;
        // custNum -1 opens the register on all clients.
        Form::get<Customer>();
        Globals::CurrentCustNum = custNum;
        Globals::CurrentCustName = name;
        Receipts& w = Form::get<Receipts>();
        w.Show();
        testsupport::pump();   // the frame is known once the window is up
        return w;
    }
    static QString cell(const Receipts& w, int r, int c) { return w.PaymentList.TextMatrix(r, c); }
    QString stored(const QString& sql) const { return folder.scalar(sql); }
    int payments() const { return folder.scalar(QStringLiteral("SELECT count(*) FROM tb_Receive")).toInt(); }
    // Opens a separate Client connection on the data file, reads the balance passing an empty
    // vb::Date, and closes it, so the check does not depend on the register's own connection.
    static vb::Currency balance(int custNum) {
        Client c;
        c.InitAccess(Globals::DataFilePath());
        c.OpenCn();
        const vb::Currency b = c.ClientBal(custNum, vb::Date());
        c.CloseCn();
        return b;
    }
    static void pickDate(GridDriver& d, const vb::Date& date) {
        // The answer is registered before the button is pressed because the date window is modal:
        // its action runs inside cellButton, which clicks the date and closes it.
        ModalAnswer answer([date](Form& f) { static_cast<PaymentDate&>(f).PayDate.ClickDate(date); });
        d.cellButton();
    }
};

TEST_F(ReceiptsTest, PaymentEnteredThroughBothPickersIsSavedAndLowersTheBalance) {
    client(1001, QStringLiteral("Smith"), QStringLiteral("John"), QStringLiteral("Visa"), QStringLiteral("4111"));
    client(1002, QStringLiteral("Young"), QStringLiteral("Amy"));
    payTypes({QStringLiteral("Cash"), QStringLiteral("Check")});
    folder.exec(QStringLiteral("INSERT INTO tb_Invoice (InvoiceNum, CustNum, Date, tax, shippingcharge, interest) "
                               "VALUES (1001, 1001, '2026-01-02 00:00:00', 0, 0, 0)"));
    folder.exec(QStringLiteral("INSERT INTO tb_trans (TransNum, InvoiceNum, ItemNum, Qty, Amount) VALUES (1001, 1001, 0, 1, 120)"));

    Customer& main = Form::get<Customer>();
    const vb::Currency before = balance(1001);
    ASSERT_EQ(before, vb::Currency::fromDouble(120));
    // Start-up has made the only client with an invoice, 1001, current.
    ASSERT_EQ(Globals::CurrentCustNum, 1001);
    main.btnReceipts_Click();
    ASSERT_TRUE(Form::isLoaded<Receipts>());
    // The status window shown while the register loads is gone once it is open.
    EXPECT_FALSE(Form::isLoaded<GettingReceipts>());
    Receipts& w = Form::get<Receipts>();
    EXPECT_TRUE(w.isVisible());
    EXPECT_EQ(w.Caption(), "Payments Received");
    EXPECT_EQ(w.PaymentList.FormatString(), "^|TransNum|CustNum|Date|Type|Card/Check#|Client|>Amount|Notes");
    // Header plus the blank new-entry row, marked "*", since no payments are stored.
    ASSERT_EQ(w.PaymentList.Rows(), 2);
    EXPECT_EQ(cell(w, 1, R::colStatus), "*");
    // Each entry is "#number;text": 1 for the client's first card and 2 for the second (given as
    // type and number), then the company types from 3 in the recordset's order. The recordset is
    // alphabetical: Check inserted before Cash still leaves Cash as #3.
    EXPECT_EQ(w.PaymentList.ColComboList(R::colType), "#1;Visa #4111|#3;Cash|#4;Check");

    testsupport::click(w.btnNew);
    // New puts the cursor on the blank row's Date cell.
    EXPECT_EQ(w.PaymentList.Row(), 1);
    EXPECT_EQ(w.PaymentList.Col(), R::colDate);

    // The date picker opens over the register, and its pick replays the edit.
    GridDriver d(w.PaymentList);
    pickDate(d, vb::Date::fromYmd(2026, 3, 15));
    EXPECT_FALSE(Form::isLoaded<PaymentDate>());
    // The picked date is shown as month/day/year without leading zeros.
    EXPECT_EQ(cell(w, 1, R::colDate), "3/15/2026");
    EXPECT_EQ(w.PaymentList.Col(), R::colType) << "the replay moves on to Type";
    // The flag set for the replay is cleared once the edit has been replayed.
    EXPECT_FALSE(Globals::DatePicked);
    // Filling the date also fills the client number and name from the listed client.
    EXPECT_EQ(cell(w, 1, R::colCustNum), "1001");
    EXPECT_EQ(cell(w, 1, R::colClient), "Smith, John");

    // The last argument is the entry's number before the semicolon, not its position: picking 1
    // selects the card, and in the second-card test 2 and 3 select MC and Cash.
    ASSERT_TRUE(d.pick(1, R::colType, 1));
    EXPECT_EQ(cell(w, 1, R::colType), "Visa #4111");
    // Picking a card entry copies that card's number into Card/Check#.
    EXPECT_EQ(cell(w, 1, R::colCheck), "4111");

    ASSERT_TRUE(d.edit(1, R::colAmount, QStringLiteral("50")));
    EXPECT_EQ(cell(w, 1, R::colAmount), "$50.00");
    // A key of "0" and the "?" marker mean the row is complete but not yet stored.
    EXPECT_EQ(cell(w, 1, R::colKey), "0");
    EXPECT_EQ(cell(w, 1, R::colStatus), "?");
    // Completing the blank row appends a new blank row marked "*".
    ASSERT_EQ(w.PaymentList.Rows(), 3);
    EXPECT_EQ(cell(w, 2, R::colStatus), "*");
    ASSERT_TRUE(d.edit(1, R::colNotes, QStringLiteral("O'Brien's cheque")));
    EXPECT_EQ(payments(), 0) << "nothing is written while the row is being edited";

    // Leaving the row is what writes it.
    d.down();
    EXPECT_EQ(payments(), 1);
    // The first payment gets number 1001, and the date is stored at midnight.
    EXPECT_EQ(folder.query(QStringLiteral("SELECT TransNum, CustNum, [Date], Type, CheckNum, Amount, Notes FROM tb_Receive"))[0],
              (QStringList{"1001", "1001", "2026-03-15 00:00:00", "Visa #4111", "4111", "50", "O'Brien's cheque"}));
    // The stored number becomes the row's key, and the marker is cleared.
    EXPECT_EQ(cell(w, 1, R::colKey), "1001");
    EXPECT_EQ(cell(w, 1, R::colStatus), "");
    EXPECT_EQ(cell(w, 2, R::colStatus), "*");
    EXPECT_FALSE(Globals::RowChanged);
    // The balance falls by exactly the 50 entered, from 120 to 70.
    EXPECT_EQ(balance(1001), before - vb::Currency::fromDouble(50));
    EXPECT_TRUE(boxes.shown().empty());
}

TEST_F(ReceiptsTest, TypeListNumbersCardsOneAndTwoAndTheCompanyTypesFromThree) {
    payTypes({QStringLiteral("Check"), QStringLiteral("Cash")});
    client(1001, QStringLiteral("A"), QStringLiteral("A"));
    Form::get<Customer>();
    // The main window's load fills this shared recordset of company payment types.
    const ado::RecordsetPtr types = Globals::rsPayTypes;
    struct Case { const char* t1; const char* n1; const char* t2; const char* n2; const char* list; };
    const Case cases[] = {
        {"", "", "", "", "#3;Cash|#4;Check"},
        {"", "", "MC", "5500", "#2;MC #5500|#3;Cash|#4;Check"},
        {"Visa", "4111", "", "", "#1;Visa #4111|#3;Cash|#4;Check"},
        {"Visa", "4111", "MC", "5500", "#1;Visa #4111|#2;MC #5500|#3;Cash|#4;Check"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(R::TypeList(c.t1, c.n1, c.t2, c.n2, types), c.list) << c.t1 << "/" << c.t2;
    // Walked from its first row every time.
    EXPECT_EQ(R::TypeList("", "", "", "", types), "#3;Cash|#4;Check");
}

TEST_F(ReceiptsTest, EntryTwoWritesTheSecondCardsNumber) {
    // Only a second card is given; its entry is numbered 2, and there is no entry 1.
    client(1001, QStringLiteral("Smith"), QStringLiteral("John"), {}, {}, QStringLiteral("MC"), QStringLiteral("5500"));
    payTypes({QStringLiteral("Cash")});
    Receipts& w = open(1001, QStringLiteral("Smith, John"));
    EXPECT_EQ(w.PaymentList.ColComboList(R::colType), "#2;MC #5500|#3;Cash");
    GridDriver d(w.PaymentList);
    d.focusIn();
    ASSERT_TRUE(d.pick(1, R::colType, 2));
    EXPECT_EQ(cell(w, 1, R::colCheck), "5500");
    // Choosing Cash after the card leaves 5500 in Card/Check#.
    ASSERT_TRUE(d.pick(1, R::colType, 3));
    EXPECT_EQ(cell(w, 1, R::colType), "Cash");
    EXPECT_EQ(cell(w, 1, R::colCheck), "5500") << "a company type leaves the number alone";
}

// A type renamed while the list is open: the list shows the new text, so a
// later edit of the payment does not write the former type back.
TEST_F(ReceiptsTest, ATypeRenamedMeanwhileIsWhatTheRowSavesWith) {
    client(1001, QStringLiteral("Smith"), QStringLiteral("John"));
    payTypes({QStringLiteral("Cash"), QStringLiteral("Check")});
    payment(1001, 1001, QStringLiteral("2026-03-01"), 5, QStringLiteral("Check"));
    Receipts& w = open(1001, QStringLiteral("Smith, John"));
    // The payment-type editor opens while the register is still up.
    PaymentCategories& types = Form::get<PaymentCategories>();
    types.Show();
    GridDriver t(types.PaymentList);
    t.focusIn();
    // Row 2 of the alphabetical type list is Check, renamed here to Cheque.
    ASSERT_TRUE(t.edit(2, 1, QStringLiteral("Cheque")));
    testsupport::pump();   // the editor's own loop runs while it is open
    // Closing the type editor is what refreshes the open register's type cells and combo list.
    Form::Unload(&types);
    EXPECT_EQ(cell(w, 1, R::colType), "Cheque");
    EXPECT_EQ(w.PaymentList.ColComboList(R::colType), "#3;Cash|#4;Cheque");
    GridDriver d(w.PaymentList);
    d.focusIn();
    // The edit touches only the notes, so the Type written is whatever the row now shows.
    ASSERT_TRUE(d.edit(1, R::colNotes, QStringLiteral("paid")));
    d.down();
    EXPECT_EQ(stored(QStringLiteral("SELECT Type || Notes FROM tb_Receive")), "Chequepaid");
}

TEST_F(ReceiptsTest, WithoutCardsOrTypesTheTypeIsTypedAndTheRowStillSaves) {
    client(1001, QStringLiteral("Smith"), QStringLiteral("John"));
    Receipts& w = open(1001, QStringLiteral("Smith, John"));
    // With no cards and no company types the combo list is empty, and the type is typed freely.
    EXPECT_EQ(w.PaymentList.ColComboList(R::colType), "");
    GridDriver d(w.PaymentList);
    ASSERT_TRUE(d.edit(1, R::colDate, QStringLiteral("3/1/2026")));
    ASSERT_TRUE(d.edit(1, R::colType, QStringLiteral("Wire")));
    ASSERT_TRUE(d.edit(1, R::colAmount, QStringLiteral("12.3")));
    EXPECT_EQ(cell(w, 1, R::colAmount), "$12.30");
    d.down();
    // The amount is stored as its value, 12.3, not as the "$12.30" the cell shows.
    EXPECT_EQ(folder.query(QStringLiteral("SELECT Type, Amount FROM tb_Receive WHERE TransNum = 1001"))[0],
              (QStringList{"Wire", "12.3"})) << "stored as shown";
}

TEST_F(ReceiptsTest, DefaultSinceDateIsFirstJanuaryOfTheYearADayOf365DaysAgoFallsIn) {
    struct Case { int y, m, d; const char* since; };
    // Worked through: 365 days before the last day of a leap year is its first day, so that case
    // stays in its own year; one day earlier falls back into the previous year, and the first day
    // of a year goes back to a day in the leap year before it.
    const Case cases[] = {
        {2026, 12, 9, "01/01/25"},
        {2025, 12, 9, "01/01/24"},
        {2024, 12, 31, "01/01/24"},   // leap year: 365 days back is 1 January
        {2024, 12, 30, "01/01/23"},
        {2025, 1, 1, "01/01/24"},
    };
    client(1001, QStringLiteral("Smith"), QStringLiteral("John"));
    for (const Case& c : cases) {
        // The pinned clock fixes "today" only while this case's scope lasts.
        testsupport::PinnedClock pinned(QDateTime(QDate(c.y, c.m, c.d), QTime(9, 0)));
        Receipts& w = open(1001);
        EXPECT_EQ(w.txtSinceDate.Text(), c.since) << c.y << "-" << c.m << "-" << c.d;
        // The since-date the window keeps matches the drop-down picker's value.
        EXPECT_EQ(w.SinceDate, w.DTPicker1.Value());
        // Every window is unloaded so the next case computes its since-date afresh.
        Form::unloadAll();
    }
}

TEST_F(ReceiptsTest, SinceDateListsFromItsDayOnAndManyPaymentsScrollToTheBlankRow) {
    client(1001, QStringLiteral("Smith"), QStringLiteral("John"));
    client(1002, QStringLiteral("Young"), QStringLiteral("Amy"));
    payment(1001, 1001, QStringLiteral("2024-12-31 23:59:00"), 5);   // the day before the since-date: not listed
    // Seven payments on the 2nd to the 8th, numbered 1002 to 1008, for 10 to 16.
    for (int i = 0; i < 7; ++i) payment(1002 + i, 1001, QStringLiteral("2025-01-0%1").arg(2 + i), 10 + i);
    payment(1020, 1002, QStringLiteral("2025-06-01"), 99);   // another client's
    Receipts& w = open(1001);
    // Header, the seven payments and the blank row; the day-before payment and the other client's
    // payment are left out.
    ASSERT_EQ(w.PaymentList.Rows(), 9);
    EXPECT_EQ(cell(w, 1, R::colKey), "1002");
    EXPECT_EQ(cell(w, 1, R::colDate), "1/2/2025");
    EXPECT_EQ(cell(w, 1, R::colClient), "Smith, John");
    EXPECT_EQ(cell(w, 7, R::colAmount), "$16.00");
    // The cursor starts on the blank row, and TopRow 3 shows the grid has scrolled to keep it in
    // view.
    EXPECT_EQ(w.PaymentList.Row(), 8);
    EXPECT_EQ(w.PaymentList.TopRow(), 3);
    EXPECT_EQ(cell(w, 8, R::colStatus), "*");
    EXPECT_EQ(cell(w, 8, R::colKey), "");

    // A date picked in the drop-down goes into the box, and Go reads the box.
    w.DTPicker1.Pick(vb::Date::fromYmd(2025, 1, 5));
    EXPECT_EQ(w.txtSinceDate.Text(), "01/05/25");
    // Moving the cursor without firing events keeps the Go below from starting any row edit.
    w.PaymentList.setRowColSilently(1, R::colDate);
    w.btnGo_Click();
    // Payments on the 5th to the 8th (four rows), plus header and blank row, give 6.
    EXPECT_EQ(w.PaymentList.Rows(), 6);
    EXPECT_EQ(cell(w, 1, R::colKey), "1005") << "a payment on the since-date is listed";
}

TEST_F(ReceiptsTest, AllClientsListsEveryoneAndSetsMinusOneForEveryWindow) {
    client(1001, QStringLiteral("Smith"), QStringLiteral("John"), QStringLiteral("Visa"), QStringLiteral("4111"));
    client(1002, QStringLiteral("Young"), QStringLiteral("Amy"));
    payTypes({QStringLiteral("Cash")});
    payment(1001, 1002, QStringLiteral("2026-02-01"), 5);
    payment(1002, 1001, QStringLiteral("2026-03-01"), 7);
    Receipts& w = open(1001);
    ASSERT_EQ(w.PaymentList.Rows(), 3);

    // Entry 1 of the filter is all clients; Go then sets the current client to -1, which every
    // window reads.
    w.CmbReceipt.Pick(1);
    w.btnGo_Click();
    EXPECT_EQ(Globals::CurrentCustNum, -1);
    ASSERT_EQ(w.PaymentList.Rows(), 4);
    // Listed by date, so Young's earlier payment comes first.
    EXPECT_EQ(cell(w, 1, R::colClient), "Young, Amy");
    EXPECT_EQ(cell(w, 2, R::colClient), "Smith, John");
    EXPECT_EQ(w.PaymentList.ColComboList(R::colType), "#3;Cash") << "no client, no cards";

    // The main window's commands see "all clients" as a selection.
    boxes.clear();
    Form::get<Customer>().btnReceipts_Click();
    // With -1 current, opening the register from the main window asks nothing.
    EXPECT_TRUE(boxes.shown().empty());
}

// The blank row already belongs to the listed client, so Go lists it again.
TEST_F(ReceiptsTest, GoForSelectedClientOnTheBlankRowListsTheListedClient) {
    client(1001, QStringLiteral("Smith"), QStringLiteral("John"));
    payment(1001, 1001, QStringLiteral("2026-02-01"), 5);
    Receipts& w = open(1001);
    // Go with the blank row selected keeps listing client 1001.
    w.btnGo_Click();
    EXPECT_TRUE(boxes.shown().empty());
    EXPECT_EQ(Globals::CurrentCustNum, 1001);
    ASSERT_EQ(w.PaymentList.Rows(), 3);
    EXPECT_EQ(cell(w, 2, R::colClient), "Smith, John");
}

TEST_F(ReceiptsTest, ChangedAmountKeepsTheKeyAndDeleteTakesTheRowTheUserSees) {
    client(1001, QStringLiteral("Smith"), QStringLiteral("John"));
    payment(1001, 1001, QStringLiteral("2026-02-01"), 5);
    payment(1002, 1001, QStringLiteral("2026-03-01"), 7.1234);
    // The current name is given with a trailing space.
    Receipts& w = open(1001, QStringLiteral("Smith, John "));
    // The listed amount keeps all four stored decimals.
    EXPECT_EQ(cell(w, 2, R::colAmount), "$7.1234") << "listed with every decimal it holds";
    GridDriver d(w.PaymentList);
    d.focusIn();
    ASSERT_TRUE(d.edit(1, R::colAmount, QStringLiteral("5.5")));
    // Leaving the row rewrites it under the same key 1001; no second row is added.
    d.down();
    EXPECT_EQ(stored(QStringLiteral("SELECT Amount FROM tb_Receive WHERE TransNum = 1001")), "5.5");
    EXPECT_EQ(payments(), 2);
    EXPECT_EQ(cell(w, 1, R::colKey), "1001");
    // ">" marks the row the cursor is on.
    EXPECT_EQ(cell(w, 2, R::colStatus), ">");

    ASSERT_TRUE(d.edit(2, R::colNotes, QStringLiteral("n")));
    // Reached by keys (no click): Delete still names and removes this row.
    d.up();
    EXPECT_EQ(stored(QStringLiteral("SELECT Amount FROM tb_Receive WHERE TransNum = 1002")), "7.1234")
        << "a stored amount saved for another edit keeps its decimals";
    d.down();
    ASSERT_EQ(w.PaymentList.Row(), 2);
    boxes.expect(vb::vbNo);
    testsupport::click(w.btnDelete);
    ASSERT_EQ(boxes.shown().size(), 1u);
    // The prompt rounds the amount to cents even though the cell shows $7.1234.
    EXPECT_EQ(boxes.shown()[0].prompt, "Delete Payment by Smith, John in the amount of $7.12?");
    EXPECT_EQ(boxes.shown()[0].buttons, 292);
    EXPECT_EQ(boxes.shown()[0].title, "Delete payment?");
    EXPECT_EQ(payments(), 2);

    boxes.expect(vb::vbYes);
    w.btnDelete_Click();
    EXPECT_EQ(folder.query(QStringLiteral("SELECT TransNum FROM tb_Receive")), (std::vector<QStringList>{{"1001"}}));
    EXPECT_EQ(w.PaymentList.Rows(), 3);
    // After the delete, the remembered payment number goes back to 0.
    EXPECT_EQ(w.SelectedPayNum, 0);

    // The blank row and a completed row still waiting for its key have
    // nothing stored to delete, and ask nothing.
    boxes.clear();
    w.PaymentList.setRowColSilently(w.PaymentList.Rows() - 1, R::colDate);
    w.btnDelete_Click();
    EXPECT_TRUE(boxes.shown().empty());
    // Setting a row's key to "0" makes it a completed row that is not yet stored.
    w.PaymentList.setTextMatrix(1, R::colKey, QStringLiteral("0"));
    w.PaymentList.setRowColSilently(1, R::colDate);
    w.btnDelete_Click();
    EXPECT_TRUE(boxes.shown().empty());
    EXPECT_EQ(payments(), 1);
}

TEST_F(ReceiptsTest, FailedDeleteLeavesThePaymentListed) {
    client(1001, QStringLiteral("Smith"), QStringLiteral("John"));
    payment(1001, 1001, QStringLiteral("2026-02-01"), 5);
    Receipts& w = open(1001, QStringLiteral("Smith, John"));
    // The trigger makes the delete fail inside the data layer.
    folder.exec(QStringLiteral("CREATE TRIGGER keep BEFORE DELETE ON tb_Receive BEGIN SELECT RAISE(ABORT, 'locked'); END"));
    w.PaymentList.setRowColSilently(1, R::colDate);
    // Yes confirms the delete, and OK closes the failure report that follows.
    boxes.expect(vb::vbYes);
    boxes.expect(vb::vbOK);
    w.btnDelete_Click();
    ASSERT_EQ(boxes.shown().size(), 2u);
    EXPECT_TRUE(boxes.lastPrompt().startsWith("Invoice.DeletePayment -")) << boxes.lastPrompt().toStdString();
    EXPECT_EQ(payments(), 1);
    ASSERT_EQ(w.PaymentList.Rows(), 3) << "the reload still lists it";
    EXPECT_EQ(cell(w, 1, R::colKey), "1001");
    // The pending-delete flag and the remembered payment number are both cleared even though
    // nothing was removed.
    EXPECT_FALSE(w.DeletePending);
    EXPECT_EQ(w.SelectedPayNum, 0);
}

TEST_F(ReceiptsTest, GoForSelectedClientTakesTheClientOfTheCurrentRow) {
    client(1001, QStringLiteral("Smith"), QStringLiteral("John"), QStringLiteral("Visa"), QStringLiteral("4111"));
    client(1002, QStringLiteral("Young"), QStringLiteral("Amy"), QStringLiteral("MC"), QStringLiteral("5500"));
    payTypes({QStringLiteral("Cash")});
    payment(1001, 1001, QStringLiteral("2026-02-01"), 5);
    payment(1002, 1002, QStringLiteral("2026-03-01"), 7);
    payment(1003, 1002, QStringLiteral("2026-04-01"), 9);
    // Opened on -1, the register lists all clients.
    Receipts& w = open(-1);
    w.CmbReceipt.Pick(1);
    w.btnGo_Click();
    // Header, three payments and the blank row.
    ASSERT_EQ(w.PaymentList.Rows(), 5);

    w.CmbReceipt.Pick(0);
    // Row 2 holds payment 1002, which belongs to Young.
    w.PaymentList.setRowColSilently(2, R::colDate);
    w.btnGo_Click();
    EXPECT_EQ(Globals::CurrentCustNum, 1002);
    ASSERT_EQ(w.PaymentList.Rows(), 4);
    EXPECT_EQ(cell(w, 1, R::colKey), "1002");
    EXPECT_EQ(cell(w, 2, R::colKey), "1003");
    // Young's MC is the first card, so it is numbered 1.
    EXPECT_EQ(w.PaymentList.ColComboList(R::colType), "#1;MC #5500|#3;Cash") << "that client's card";
    EXPECT_TRUE(boxes.shown().empty());
}

TEST_F(ReceiptsTest, PrintWantsARowWithADateAndTakesTheRowsClientAndDate) {
    client(1001, QStringLiteral("Smith"), QStringLiteral("John"));
    client(1002, QStringLiteral("Young"), QStringLiteral("Amy"));
    payment(1001, 1002, QStringLiteral("2026-02-01"), 5);
    Receipts& w = open(-1);
    boxes.expect(vb::vbOK);
    // The blank row has no date, so printing is refused.
    w.btnPrint_Click();   // on the blank row
    EXPECT_EQ(boxes.lastPrompt(), "Select payment with valid date for printing receipt.");
    EXPECT_EQ(boxes.shown().back().buttons, 0);
    EXPECT_EQ(boxes.shown().back().title, "Vantrels");

    GridDriver d(w.PaymentList);
    // Any cell of a dated row will do; Notes is used here.
    d.moveTo(1, R::colNotes);
    boxes.clear();
    w.btnPrint_Click();
    EXPECT_TRUE(boxes.shown().empty());
    EXPECT_EQ(Globals::CurrentCustNum, 1002);
    EXPECT_EQ(Globals::CurrentCustName, "Young, Amy");
    // Printing takes the client and date from the row, not from the filter.
    EXPECT_EQ(Globals::CurrentPayDate, vb::Date::fromYmd(2026, 2, 1));
}

// An amount that is not money, has more than cents or is beyond what a
// total of the books can hold is refused at the box, which goes back to
// what it held; one stored beyond it is listed as its text and the rest of
// the list stays readable.
TEST_F(ReceiptsTest, BadAmountIsRefusedAtTheBoxAndLosesNothing) {
    client(1001, QStringLiteral("Smith"), QStringLiteral("John"));
    payment(1001, 1001, QStringLiteral("2026-02-01"), 5);
    // Inserted directly so that a stored amount too large for a total can be listed.
    folder.exec("INSERT INTO tb_Receive (TransNum, CustNum, Type, CheckNum, [Date], Amount) "
                "VALUES (1002, 1001, 'Cash', '', '2026-02-02 00:00:00', 1e300)");
    Receipts& w = open(1001, QStringLiteral("Smith, John"));
    ASSERT_EQ(w.PaymentList.Rows(), 4);
    EXPECT_EQ(cell(w, 1, R::colAmount), "$5.00");
    // That amount is listed as its text, and the other rows stay formatted as money.
    EXPECT_EQ(cell(w, 2, R::colAmount), "1.0e+300");
    GridDriver d(w.PaymentList);
    d.focusIn();
    // The blank row is now row 3; it gets a date and a type so that only its amount is missing.
    ASSERT_TRUE(d.edit(3, R::colDate, QStringLiteral("3/1/2026")));
    ASSERT_TRUE(d.edit(3, R::colType, QStringLiteral("Cash")));
    const struct { const char* typed; QString told; } refused[] = {
        {"abc", "Amount must be an amount of money."},
        {"12.345", "Amount must be in whole cents."},
        {"1000000000", "Amount must be an amount from " + vb::FormatCurrency(-Globals::LargestAmount) + " to " +
                           vb::FormatCurrency(Globals::LargestAmount) + "."},
    };
    for (const auto& r : refused) {
        boxes.expect(vb::vbOK, r.told);
        // Each refusal shows its message, and the cell goes back to empty because the blank row
        // had no amount.
        ASSERT_TRUE(d.edit(3, R::colAmount, QString::fromLatin1(r.typed)));
        EXPECT_EQ(cell(w, 3, R::colAmount), "") << r.typed << ": the box holds what it held";
        // With no amount the row is never completed, so it gets no key.
        EXPECT_EQ(cell(w, 3, R::colKey), "") << r.typed;
    }
    d.down();
    EXPECT_EQ(payments(), 2) << "nothing saved";

    // Mended, the row saves.
    ASSERT_TRUE(d.edit(3, R::colAmount, QStringLiteral("4")));
    d.down();
    EXPECT_EQ(payments(), 3);
    // The mended row takes the next number after 1002.
    EXPECT_EQ(cell(w, 3, R::colKey), "1003");
    // Three boxes in all: one for each refused amount, and none for the save.
    EXPECT_EQ(boxes.shown().size(), 3u);
}

// A typed date that is no date: the message names the cell and what it
// must hold, and the blank row the cursor went to keeps its new-row marker
// while the message is up.
TEST_F(ReceiptsTest, BadDateStopsTheSaveNamingTheCell) {
    client(1001, QStringLiteral("Smith"), QStringLiteral("John"));
    Receipts& w = open(1001, QStringLiteral("Smith, John"));
    GridDriver d(w.PaymentList);
    d.focusIn();
    ASSERT_TRUE(d.edit(1, R::colDate, QStringLiteral("99/99/99")) && d.edit(1, R::colType, QStringLiteral("Cash")) &&
                d.edit(1, R::colAmount, QStringLiteral("4")));
    ASSERT_EQ(w.PaymentList.Rows(), 3);
    QStringList prompts, blankRowMarkers;
    // This handler replaces the scripted boxes and records, at the moment each box is shown, its
    // prompt and the blank row's marker.
    vb::setMsgBoxHandler([&](const QString& prompt, int, const QString&) {
        prompts << prompt;
        blankRowMarkers << cell(w, 2, R::colStatus);
        return int(vb::vbOK);
    });
    d.down();
    // The message gives today's date, as DateToText writes it, as the example.
    EXPECT_EQ(prompts, QStringList{"Date must hold a date, such as " + vb::DateToText(vb::Today()) + "."});
    EXPECT_EQ(blankRowMarkers, QStringList{"*"});
    EXPECT_EQ(payments(), 0);
    EXPECT_EQ(w.PaymentList.Row(), 1) << "back on the row that failed";
    EXPECT_EQ(cell(w, 2, R::colStatus), "*");
    // Once the date is valid the row saves on leaving, and no box appears.
    ASSERT_TRUE(d.edit(1, R::colDate, QStringLiteral("3/1/2026")));   // mended: saved on leaving, no message
    d.down();
    EXPECT_EQ(payments(), 1);
    // From here on, any box fails the test.
    vb::setMsgBoxHandler([](const QString& prompt, int, const QString&) {
        ADD_FAILURE() << "Unexpected message box: " << prompt.toStdString();
        return int(vb::vbCancel);
    });
}

TEST_F(ReceiptsTest, FailedWriteKeepsTheStoredPaymentAndIsRetried) {
    client(1001, QStringLiteral("Smith"), QStringLiteral("John"));
    payment(1001, 1001, QStringLiteral("2026-02-01"), 5);
    payment(1002, 1001, QStringLiteral("2026-03-01"), 7);
    Receipts& w = open(1001, QStringLiteral("Smith, John"));
    // The trigger blocks inserts into tb_Receive, and rewriting the stored payment below fails
    // with it.
    folder.exec(QStringLiteral("CREATE TRIGGER full BEFORE INSERT ON tb_Receive BEGIN SELECT RAISE(ABORT, 'disk full'); END"));
    GridDriver d(w.PaymentList);
    d.focusIn();
    ASSERT_TRUE(d.edit(1, R::colAmount, QStringLiteral("8")));
    boxes.expect(vb::vbOK);
    d.down();
    ASSERT_EQ(boxes.shown().size(), 1u);
    EXPECT_TRUE(boxes.lastPrompt().startsWith("Invoice.SavePayment -")) << boxes.lastPrompt().toStdString();
    EXPECT_EQ(stored(QStringLiteral("SELECT Amount FROM tb_Receive WHERE TransNum = 1001")), "5")
        << "the stored payment survives a failed rewrite";
    EXPECT_EQ(payments(), 2);
    EXPECT_EQ(w.PaymentList.Row(), 1) << "back on the row that failed";
    EXPECT_EQ(cell(w, 1, R::colKey), "1001");
    EXPECT_EQ(cell(w, 1, R::colAmount), "$8.00");
    // The cursor went back to row 1, so row 2 no longer shows ">".
    EXPECT_EQ(cell(w, 2, R::colStatus), "");
    // The flag stays set, so leaving the row again retries the write.
    EXPECT_TRUE(Globals::RowChanged);

    folder.exec(QStringLiteral("DROP TRIGGER full"));
    // With the trigger gone, leaving the row retries and stores 8 under the same key, with no
    // extra row.
    d.down();
    EXPECT_EQ(stored(QStringLiteral("SELECT Amount FROM tb_Receive WHERE TransNum = 1001")), "8");
    EXPECT_EQ(payments(), 2);
    EXPECT_EQ(w.PaymentList.Row(), 2);
    EXPECT_FALSE(Globals::RowChanged);
}

TEST_F(ReceiptsTest, RowWithoutAnAmountIsNotSavedAndKeepsItsMarker) {
    client(1001, QStringLiteral("Smith"), QStringLiteral("John"));
    Receipts& w = open(1001, QStringLiteral("Smith, John"));
    GridDriver d(w.PaymentList);
    d.focusIn();
    ASSERT_TRUE(d.edit(1, R::colDate, QStringLiteral("3/1/2026")));
    // Only a date was entered, so leaving the grid writes nothing and shows no message.
    d.focusOut();
    EXPECT_EQ(payments(), 0);
    EXPECT_TRUE(boxes.shown().empty());
    EXPECT_EQ(cell(w, 1, R::colStatus), "*");
    EXPECT_FALSE(Globals::RowChanged);
}

TEST_F(ReceiptsTest, NoPaymentForAClientDeletedMeanwhile) {
    client(1001, QStringLiteral("Smith"), QStringLiteral("John"));
    client(1002, QStringLiteral("Young"), QStringLiteral("Amy"));
    // The listed client deleted behind the register's back, whoever is
    // current by then: the new row still names it, and it has no row to owe
    // the payment.
    for (const int current : {-1, 1002}) {
        const int custNum = 1001;
        // The first round deleted 1001, so it is inserted again before the second round.
        if (current != -1) client(1001, QStringLiteral("Smith"), QStringLiteral("John"));
        Receipts& w = open(1001, QStringLiteral("Smith, John"));
        // The current client changes after the register has opened, so the new row still takes the
        // listed client, 1001.
        Globals::CurrentCustNum = current;
        folder.exec(QStringLiteral("DELETE FROM tb_Client WHERE CustNum = 1001"));
        GridDriver d(w.PaymentList);
        d.focusIn();
        ASSERT_TRUE(d.edit(1, R::colDate, QStringLiteral("3/1/2026")));
        ASSERT_TRUE(d.edit(1, R::colType, QStringLiteral("Cash")));
        ASSERT_TRUE(d.edit(1, R::colAmount, QStringLiteral("4")));
        // The new row still names the deleted client.
        EXPECT_EQ(cell(w, 1, R::colCustNum), QString::number(custNum));
        boxes.expect(vb::vbOK);
        d.down();
        EXPECT_EQ(boxes.lastPrompt(), "Select or enter a client first") << current;
        EXPECT_EQ(payments(), 0) << current;
        // The row stays complete but unstored, with key "0", and the flag stays set.
        EXPECT_EQ(cell(w, 1, R::colKey), "0");
        EXPECT_TRUE(Globals::RowChanged);
        Globals::RowChanged = false;
        // Unexpected boxes are allowed while unloading because the unsaved row may ask again.
        boxes.allowUnexpected(true);
        Form::unloadAll();
        boxes.allowUnexpected(false);
    }
}

TEST_F(ReceiptsTest, ClosingSavesThePendingRowAndClosesTheClientPicker) {
    client(1001, QStringLiteral("Smith"), QStringLiteral("John"));
    payment(1001, 1001, QStringLiteral("2026-02-01"), 5);
    Receipts& w = open(1001, QStringLiteral("Smith, John"));
    GridDriver d(w.PaymentList);
    d.focusIn();
    ASSERT_TRUE(d.edit(1, R::colAmount, QStringLiteral("8")));
    // The Client cell's button opens the client picker, owned by the register.
    d.moveTo(1, R::colClient);
    d.cellButton();
    ASSERT_TRUE(Form::isLoaded<CustSearch>());
    EXPECT_EQ(Form::get<CustSearch>().Owner(), &w);
    EXPECT_EQ(stored(QStringLiteral("SELECT Amount FROM tb_Receive")), "8")
        << "the picker took the focus: the pending row was saved first";

    d.focusIn();
    ASSERT_TRUE(d.edit(1, R::colAmount, QStringLiteral("9")));
    ASSERT_TRUE(Globals::RowChanged);
    // Closing the register writes the pending 9 and closes the picker it owns.
    Form::Unload(w);
    testsupport::pump();
    EXPECT_FALSE(Form::isLoaded<CustSearch>());
    EXPECT_FALSE(Form::isLoaded<Receipts>());
    EXPECT_EQ(stored(QStringLiteral("SELECT Amount FROM tb_Receive")), "9");
    EXPECT_FALSE(Globals::RowChanged);
}

TEST_F(ReceiptsTest, AFlagLeftByAnotherGridSavesNothingHere) {
    client(1001, QStringLiteral("Smith"), QStringLiteral("John"));
    payment(1001, 1001, QStringLiteral("2026-02-01"), 5);
    // A second grid with its own row editor shares Globals::RowChanged with the register.
    controls::FlexGrid other;
    int oldRow = 0, newRow = 0;
    controls::GridRowEditor otherRows(other, Globals::RowChanged, oldRow, newRow, {.formName = QStringLiteral("Other")});
    // The other grid marks a change; moving around and closing the register must neither save it
    // nor clear it.
    otherRows.MarkChanged();
    Receipts& w = open(1001);
    GridDriver d(w.PaymentList);
    d.focusIn();
    d.up();
    d.focusOut();
    Form::Unload(w);
    EXPECT_TRUE(boxes.shown().empty());
    EXPECT_EQ(stored(QStringLiteral("SELECT count(*) FROM tb_Receive")), "1");
    EXPECT_TRUE(Globals::RowChanged) << "the other grid's edit is still its own";
}

TEST_F(ReceiptsTest, GeometryRoundTripAndNoneWrittenWhenMinimised) {
    client(1001, QStringLiteral("Smith"), QStringLiteral("John"));
    Receipts& w = open(1001);
    // No place stored: cascaded from the main window, wide enough for its columns.
    EXPECT_NEAR(w.Left(), Form::get<Customer>().Left() + 900, 15);
    EXPECT_NEAR(w.Width(), 9500, 15);
    EXPECT_NEAR(w.Height(), 6000, 15);
    EXPECT_NEAR(w.PaymentList.Left(), 720, 15);
    // The list keeps a 900 margin of width and 1100 of height inside the window, and the buttons
    // line up from the right edge.
    EXPECT_NEAR(w.PaymentList.Width(), w.Width() - 900, 15);
    EXPECT_NEAR(w.PaymentList.Height(), w.Height() - 1100, 15);
    EXPECT_NEAR(w.Command2.Left(), w.Width() - w.Command2.Width() - 200, 15);
    EXPECT_NEAR(w.btnPrint.Left(), w.Command2.Left() - w.btnPrint.Width() - 20, 15);
    // Moving and resizing makes the list follow: 9000 wide gives a list 8100 wide.
    w.Move(1500, 1200, 9000, 7005);
    testsupport::pump();
    EXPECT_EQ(w.PaymentList.Width(), 9000 - 900);
    EXPECT_NEAR(w.PaymentList.Height(), 7005 - 1100, 15);
    Form::Unload(w);
    testsupport::pump();
    const QString ini = Globals::IniPath;
    // Unloading writes the place and size to the RECEIPTS section of the ini file.
    EXPECT_EQ(Globals::ReadIniString("RECEIPTS", "LEFT", "", ini), "1500");
    EXPECT_EQ(Globals::ReadIniString("RECEIPTS", "WIDTH", "", ini), "9000");

    Receipts& again = open(1001);
    EXPECT_EQ(again.Left(), 1500);
    EXPECT_EQ(again.Top(), 1200);
    EXPECT_EQ(again.Width(), 9000);
    EXPECT_EQ(again.Height(), 7005);
    // While minimised, the Move(0, 0) is neither kept nor written: LEFT stays 1500 after
    // unloading.
    again.setWindowState(Form::vbMinimized);
    again.Move(0, 0);
    Form::Unload(again);
    EXPECT_EQ(Globals::ReadIniString("RECEIPTS", "LEFT", "", ini), "1500");
}

} // namespace
