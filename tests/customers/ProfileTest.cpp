// The client editor: every field to the data file and back, the change
// flags, a discount that is no number, the unsaved-changes question, new
// client, delete, the copy buttons and the first client of an empty file.
#include <gtest/gtest.h>
#include <vector>
#include <QLocale>
#include "customers/Customer.h"
#include "customers/InvoiceDetail.h"
#include "customers/Profile.h"
#include "customers/StatusWindow.h"
#include "data/Globals.h"
#include "forms/Form.h"
#include "support/FormDriver.h"
#include "support/WindowFixture.h"
#include "vb/Conv.h"
#include "vb/MsgBox.h"

using forms::Form;

namespace {

// Builds the expected balance text through the same vb::FormatCurrency call on a Currency made
// from the double, so the balance tests compare captions as text, e.g. money(25) is what lblBalDue
// must read when 25 is owed.
QString money(double x) { return vb::FormatCurrency(vb::Currency::fromDouble(x)); }

// Each test starts on a fresh WindowFixture: folder is the data file the windows open, and boxes
// scripts the answers to message boxes in the order they appear and records what was shown.
class ClientEditorTest : public testsupport::WindowFixture {
protected:
    // The base set-up runs first, so the pause clock below is installed on a fully prepared
    // fixture.
    void SetUp() override {
        WindowFixture::SetUp();
        // The one-second pause of a save passes at once, and notes whether
        // the save notice was on screen meanwhile.
        Globals::setPauseClock([this] {
            if (Form::isLoaded<CustomerSaved>() && Form::get<CustomerSaved>().isVisible()) noticeSeen = true;
            // Each read of the clock advances it a quarter second, so a pause ends after a few
            // reads with no real waiting; the value keeps growing across every save in one test.
            pauseNow += 0.25;
            return pauseNow;
        });
    }
    // The pause clock is emptied after the base tear-down because the lambda captures this, which
    // is destroyed with the fixture.
    void TearDown() override {
        WindowFixture::TearDown();
        Globals::setPauseClock({});
    }
    // QString::arg fills the lowest-numbered marker first, so the three calls fill %1, then %2,
    // then %3 to %5. The extra columns and values get their leading comma only when given. First
    // and last names go between quotes unescaped, so callers pass names without apostrophes.
    void client(int num, const QString& first, const QString& last, const QString& extraCols = {},
                const QString& extraVals = {}) {
        folder.exec(QStringLiteral("insert into tb_Client (CustNum, Fname, Lname%1) values (%2, '%3', '%4'%5)")
                        .arg(extraCols.isEmpty() ? QString() : ", " + extraCols)
                        .arg(num)
                        .arg(first, last, extraVals.isEmpty() ? QString() : ", " + extraVals));
    }
    // Client 1001 carries a company and notes whose doubled quotes are SQL escapes (stored as Keep
    // 'these' notes). With two clients, the next free number the editor offers is 1003.
    void twoClients() {
        client(1001, "John", "Smith", "Company, Notes", "'Acme', 'Keep ''these'' notes'");
        client(1002, "Ann", "Other");
    }
    // The program started on this data file, then the editor on a client.
    Profile& open(int cust) {
        // The main window is loaded before CurrentCustNum is set, and the editor only after that,
        // so the editor loads the client chosen here; the tests check its boxes straight after
        // open.
        Form::get<Customer>();
        Globals::CurrentCustNum = cust;
        Profile& p = Form::get<Profile>();
        p.Show();
        return p;
    }
    // The column name is spliced into the query unquoted, so callers pass it exactly as the table
    // spells it; the value comes back as text.
    QString stored(int cust, const QString& column) const {
        return folder.scalar(QStringLiteral("select %1 from tb_Client where CustNum = %2").arg(column).arg(cust));
    }
    int number(const QString& sql) const { return folder.scalar(sql).toInt(); }
    // The count includes the grid's header row: one client gives 2 rows, and its name is read from
    // row 1.
    int listRows() { return Form::get<Customer>().CustList2.Rows(); }

    // Fake seconds handed out by the pause clock; they start at 0 and grow by 0.25 on each read.
    double pauseNow = 0;
    // Set when the CustomerSaved notice was loaded and visible during a pause; tests that save
    // several times reset it themselves.
    bool noticeSeen = false;
};

// Every box of the three tabs with its column.
std::vector<std::pair<controls::TextBox*, const char*>> everyBox(Profile& p) {
    return {
        {&p.txtFname, "Fname"}, {&p.txtMname, "Mname"}, {&p.txtLname, "Lname"}, {&p.txtAddress, "Address1"},
        {&p.txtAddress2, "Address2"}, {&p.txtCity, "City"}, {&p.txtState, "State"}, {&p.txtZipCode, "ZipCode"},
        {&p.txtHomePhone, "HomePhone"}, {&p.txtCellPhone, "CelPhone"}, {&p.txtWorkPhone, "WorkPhone"},
        {&p.txtFax, "Fax"}, {&p.txtCompany, "Company"}, {&p.txtEmail, "Email"}, {&p.txtWebPage, "Webpage"},
        {&p.txtBillFname, "BillFname"}, {&p.txtBillMName, "BillMname"}, {&p.txtBillLname, "BillLname"},
        {&p.txtBillAddress, "BillAddress1"}, {&p.txtBillAddress2, "BillAddress2"}, {&p.txtBillCity, "BillCity"},
        {&p.txtBillState, "BillState"}, {&p.TxtBillZipCode, "BillZipcode"}, {&p.txtBillHomePHone, "BillHomePhone"},
        {&p.txtBillCellPhone, "BillCelPhone"}, {&p.txtBillWorkPhone, "BillWorkPhone"}, {&p.txtBillFax, "BillFax"},
        {&p.txtBillEmail, "BillEmail"}, {&p.txtBillWebPage, "BillWebpage"}, {&p.txtPOnum, "POnum"},
        {&p.txtCard1, "CardNum1"}, {&p.txtExpDate1, "expdate1"}, {&p.txtCard2, "CardNum2"},
        {&p.txtExpDate2, "expdate2"}, {&p.txtShippingFname, "ShipFname"}, {&p.txtShippingMname, "shipMname"},
        {&p.txtshippingLname, "ShipLname"}, {&p.txtShippingAddress, "shipAddress1"},
        {&p.txtShippingAddress2, "shipAddress2"}, {&p.txtShippingCity, "ShipCity"},
        {&p.txtShippingState, "ShipState"}, {&p.txtShippingZipCode, "ShipZipcode"},
        {&p.txtShippingHomePhone, "ShipHomePhone"}, {&p.txtShippingCelPhone, "ShipCelPhone"},
        {&p.txtShippingWorkPhone, "ShipWorkphone"},
    };
}

TEST_F(ClientEditorTest, EveryFieldGoesToTheDataFileAndComesBack) {
    twoClients();
    folder.exec("insert into tb_PaymentTypes (type) values ('Visa'), ('Check')");
    Profile& p = open(1001);
    auto boxesOf = everyBox(p);
    ASSERT_EQ(boxesOf.size() + 1, 46u) << "45 boxes here, the discount the 46th";
    for (auto& [box, column] : boxesOf)
        box->setText(QString::fromUtf8("%1 O'Brien & Zoë; \"x\"").arg(QString::fromLatin1(column)));
    // An emptied middle name checks that an empty box is stored as empty rather than keeping the
    // old value.
    p.txtMname.setText("");
    // Typed with "." while the default locale is English.
    p.txtDiscount.setText("12.5");
    p.cmbPmtType1.setText("Visa");
    // The second payment type is not in tb_PaymentTypes, so the combo's free text is saved just as
    // typed.
    p.cmbPmtType2.setText(QString::fromUtf8("Diners' Club é"));
    // The main list reloaded meanwhile (a new shared client instance).
    Globals::RefreshCustList();
    p.btnSave_Click();
    // If a box did appear, its prompt is printed with the failure.
    EXPECT_TRUE(boxes.shown().empty()) << boxes.lastPrompt().toStdString();

    for (auto& [box, column] : boxesOf) {
        // QString() compares equal to an empty string, so the cleared middle name passes whether
        // the column reads back as empty or null.
        const QString want = box == &p.txtMname ? QString()
                                                 : QString::fromUtf8("%1 O'Brien & Zoë; \"x\"").arg(QString::fromLatin1(column));
        EXPECT_EQ(stored(1001, column), want) << column;
    }
    EXPECT_DOUBLE_EQ(stored(1001, "Discount").toDouble(), 12.5);
    EXPECT_EQ(stored(1001, "PaymentType1"), "Visa");
    EXPECT_EQ(stored(1001, "PaymentType2"), QString::fromUtf8("Diners' Club é"));
    // Notes were never loaded into a box, yet the save leaves the stored notes as they were.
    EXPECT_EQ(stored(1001, "Notes"), "Keep 'these' notes") << "no box shows the notes; the save keeps them";
    // Still two clients: saving an existing client updates its row and adds none.
    EXPECT_EQ(number("select count(*) from tb_Client"), 2);

    // And back into the boxes.
    Form::Unload(p);
    // Unloading and opening again makes the editor reread everything from the data file, not from
    // the boxes.
    Profile& again = open(1001);
    for (auto& [box, column] : everyBox(again))
        if (box != &again.txtMname)
            EXPECT_EQ(box->Text(), QString::fromUtf8("%1 O'Brien & Zoë; \"x\"").arg(QString::fromLatin1(column)))
                << column;
    EXPECT_EQ(again.txtDiscount.Text(), "12.5");
    EXPECT_EQ(again.cmbPmtType2.Text(), QString::fromUtf8("Diners' Club é"));
    // Filling the boxes from the data file does not count as an edit.
    EXPECT_FALSE(again.ProfileChanged);
}

TEST_F(ClientEditorTest, ChangeFlagsDecideWhetherTheMainListIsReloaded) {
    twoClients();
    // Diners is stored for the client but is not one of the two listed types.
    folder.exec("update tb_Client set PaymentType1 = 'Diners' where CustNum = 1001");
    folder.exec("insert into tb_PaymentTypes (type) values ('Visa'), ('Check')");
    Profile& p = open(1001);
    // Loading is no edit, also with a stored type the list does not hold.
    EXPECT_FALSE(p.ProfileChanged);
    EXPECT_EQ(p.cmbPmtType1.Text(), "Diners");
    // The stored type is shown as text but not added to the list, which keeps only the two table
    // rows.
    EXPECT_EQ(p.cmbPmtType1.ListCount(), 2);
    // Filling the listed fields counts, so an unedited save reloads the list.
    EXPECT_TRUE(Globals::ClientListChanged);

    // The steps run in order on one window. The first save clears ClientListChanged, so each later
    // step shows whether its edit alone sets the flag again: typing an e-mail does, a company or a
    // payment-type pick does not.
    struct Step {
        const char* what;
        std::function<void()> edit;
        bool reloads;
    } steps[] = {
        {"unedited, named client", [] {}, true},
        {"company only", [&] { testsupport::type(p.txtCompany, "X"); }, false},
        {"e-mail typed", [&] { testsupport::type(p.txtEmail, "a@b"); }, true},
        {"payment type picked", [&] { p.cmbPmtType2.Pick(1); }, false},
    };
    // Each step adds its own client behind the editor, starting at 2001, so a reload always has a
    // row it has not shown before.
    int next = 2001;
    for (const Step& s : steps) {
        s.edit();
        // A client added behind the editor's back shows only if the list is reloaded.
        client(next++, "New", "Row");
        const int before = listRows();
        p.btnSave_Click();
        // The list can only grow if the save reloaded it.
        EXPECT_EQ(listRows() > before, s.reloads) << s.what;
        EXPECT_FALSE(p.ProfileChanged) << s.what;
    }
    // The pick of entry 1 in the last step was saved as that entry's text.
    EXPECT_EQ(stored(1001, "PaymentType2"), p.cmbPmtType2.List(1));

    // A pick from the list is an edit the window asks about.
    p.cmbPmtType1.Pick(0);
    EXPECT_TRUE(p.ProfileChanged);
}

// One reading in every locale: "." or "," as the decimal point, 0 to 100;
// anything else is refused by name, nothing is written and the edits stay.
TEST_F(ClientEditorTest, DiscountIsANumberFromZeroToAHundredOrTheSaveIsRefused) {
    // With german set, the case runs under a German default locale; a stored value of -1 means the
    // save must refuse. So "12,5" is taken under English and "12.5" under German, while "1.234,5"
    // with a group separator, "7 5", "125" and "-1" are refused.
    struct Case { const char* typed; bool german; double stored; } cases[] = {
        {"12,5", false, 12.5}, {"12.5", true, 12.5}, {"abc", false, -1}, {"125", false, -1},
        {"-1", false, -1}, {"1.234,5", true, -1}, {"7 5", false, -1},
    };
    twoClients();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        if (c.german) QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
        // Each case resets Discount to 3 and Lname to Smith, so a refused save can be told apart
        // from a written one.
        folder.exec("update tb_Client set Discount = 3, Lname = 'Smith' where CustNum = 1001");
        Profile& p = open(1001);
        // The changed last name shows whether any part of the record was written, not just the
        // discount.
        p.txtLname.setText("Changed");
        p.txtDiscount.setText(QString::fromUtf8(c.typed));
        if (c.stored < 0) {
            // For a refused value, three boxes are scripted in this order: the save's refusal,
            // then No to the unsaved-changes question that New invoice asks, then the same refusal
            // from New invoice's own reading of the box.
            boxes.expect(vb::vbOK, "Discount% must be a number from 0 to 100.");
            // New invoice reads the box by the same rule: no invoice opens.
            boxes.expect(vb::vbNo);
            boxes.expect(vb::vbOK, "Discount% must be a number from 0 to 100.");
        }
        p.btnSave_Click();
        // A refused save leaves the discount at the 3 set above.
        EXPECT_EQ(stored(1001, "Discount").toDouble(), c.stored < 0 ? 3 : c.stored);
        EXPECT_EQ(stored(1001, "Lname"), c.stored < 0 ? "Smith" : "Changed");
        if (c.stored < 0) {
            EXPECT_TRUE(p.ProfileChanged);
            // The refused text stays in the box so the user can correct it.
            EXPECT_EQ(p.txtDiscount.Text(), QString::fromUtf8(c.typed));
            p.btnNewInvoice_Click();
            EXPECT_FALSE(Form::isLoaded<InvoiceDetail>());
        }
        // Goes back to English after every case, because only the flagged cases switch to German.
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
        // Windows and shared state are reset so that the next case opens a freshly loaded editor.
        testsupport::ResetWindowsAndState();
    }
    // No connection is left open: compaction goes ahead.
    boxes.expect(vb::vbOK);
    EXPECT_TRUE(Globals::CompactDatabase("vantrel.mdb"));
}

TEST_F(ClientEditorTest, UnsavedChangesQuestionForEachCommandAndAnswer) {
    enum Cmd { Exit, NewClient, NewInvoice };
    // answer is scripted for the save question. saved means the company is stored as "Acme Ltd".
    // windowOpen means the editor is still loaded afterwards. formCleared means it moved on to a
    // blank new client.
    struct Case {
        Cmd cmd;
        int answer;
        bool saved, windowOpen, formCleared;
    } cases[] = {
        {Exit, vb::vbYes, true, false, false},      {Exit, vb::vbNo, false, false, false},
        {Exit, vb::vbCancel, false, true, false},   {NewClient, vb::vbYes, true, true, true},
        {NewClient, vb::vbNo, false, true, true},   {NewClient, vb::vbCancel, false, true, false},
        {NewInvoice, vb::vbCancel, false, true, false},
    };
    twoClients();
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "command " << c.cmd << ", answer " << c.answer);
        // The company is reset each round because a Yes in an earlier round stored "Acme Ltd".
        folder.exec("update tb_Client set Company = 'Acme' where CustNum = 1001");
        Profile& p = open(1001);
        // The typed text is added after "Acme", which gives "Acme Ltd".
        testsupport::type(p.txtCompany, " Ltd");
        // Clears boxes recorded by earlier rounds, so shown() holds only this command's boxes.
        boxes.clear();
        boxes.expect(c.answer);
        switch (c.cmd) {
        case Exit: p.btnExit_Click(); break;
        case NewClient: p.btnNewCustomer_Click(); break;
        case NewInvoice: p.btnNewInvoice_Click(); break;
        }
        // Exactly one box: the question itself, with no second box before or after it.
        ASSERT_EQ(boxes.shown().size(), 1u);
        // The question names the client as last name, comma, first name.
        EXPECT_EQ(boxes.shown()[0].prompt, "Save Changes to Smith, John?");
        EXPECT_EQ(boxes.shown()[0].title, "Save Client Profile?");
        EXPECT_EQ(boxes.shown()[0].buttons, 291);
        EXPECT_EQ(stored(1001, "Company"), c.saved ? "Acme Ltd" : "Acme");
        // Exit closes on Yes or No and stays on Cancel; New client and New invoice keep the window
        // loaded whatever the answer.
        EXPECT_EQ(Form::isLoaded<Profile>(), c.windowOpen);
        EXPECT_FALSE(Form::isLoaded<InvoiceDetail>());
        if (c.windowOpen) {
            Profile& still = Form::get<Profile>();
            // A cleared form shows 1003, the next free number after 1001 and 1002.
            EXPECT_EQ(still.lblCustNum.Caption(), c.formCleared ? "1003" : "1001");
            EXPECT_EQ(still.txtCompany.Text(), c.formCleared ? "" : "Acme Ltd");
            // The change flag survives only when Cancel kept the edits. A Yes saves them, and a No
            // followed by a cleared form drops them.
            EXPECT_EQ(still.ProfileChanged, !c.formCleared && c.answer == vb::vbCancel);
        }
        testsupport::ResetWindowsAndState();
    }
}

TEST_F(ClientEditorTest, YesWithASaveThatFailsEndsTheCommand) {
    twoClients();
    Profile& p = open(1001);
    // The discount cannot be read as a number, so the save that Yes triggers fails.
    p.txtDiscount.setText("abc");
    boxes.expect(vb::vbYes);
    boxes.expect(vb::vbOK);   // the save's error report
    p.btnExit_Click();
    EXPECT_TRUE(Form::isLoaded<Profile>()) << "the window stays with its edits";
    EXPECT_TRUE(p.ProfileChanged);
    EXPECT_EQ(p.txtDiscount.Text(), "abc");
}

TEST_F(ClientEditorTest, SaveRefusedByTheDataFileChangesNothingAndEndsTheCommand) {
    enum Cmd { Save, Exit, NewClient, NewInvoice };
    twoClients();
    for (Cmd cmd : {Save, Exit, NewClient, NewInvoice}) {
        SCOPED_TRACE(testing::Message() << "command " << cmd);
        boxes.clear();
        noticeSeen = false;
        Form::get<Customer>();
        // With new-client mode on, opening on number 0 gives the editor an unsaved client showing
        // a number of its own.
        Globals::NewClientMode = true;
        Profile& p = open(0);
        // The shown number is kept so the test can check that a failed save does not change it.
        const QString shown = p.lblCustNum.Caption();
        testsupport::type(p.txtLname, "Jones");
        // A client added behind the editor's back would show if the list were reloaded.
        client(2001 + cmd, "Behind", "Back");
        const int rowsBefore = listRows(), stored = number("select count(*) from tb_Client");
        // The trigger aborts every insert into tb_Client, so the new client's first save fails
        // inside the data layer. The client added behind the editor is inserted before the trigger
        // exists.
        folder.exec("CREATE TRIGGER refuse BEFORE INSERT ON tb_Client BEGIN SELECT RAISE(ABORT, 'refused'); END");
        // Save asks no question; every other command first asks whether to save and gets Yes.
        if (cmd != Save) boxes.expect(vb::vbYes);
        boxes.expect(vb::vbOK);   // the data layer's report
        switch (cmd) {
        case Save: p.btnSave_Click(); break;
        case Exit: p.btnExit_Click(); break;
        case NewClient: p.btnNewCustomer_Click(); break;
        case NewInvoice: p.btnNewInvoice_Click(); break;
        }
        ASSERT_EQ(boxes.shown().size(), cmd == Save ? 1u : 2u) << boxes.lastPrompt().toStdString();
        // The report begins with the data-layer routine's name followed by " -".
        EXPECT_TRUE(boxes.lastPrompt().startsWith("Client.SaveClientAccess -")) << boxes.lastPrompt().toStdString();
        EXPECT_FALSE(noticeSeen) << "no saved notice for a save that did not happen";
        // The main list was not reloaded, or the client added behind the editor would show.
        EXPECT_EQ(listRows(), rowsBefore);
        ASSERT_TRUE(Form::isLoaded<Profile>()) << "the window stays with its edits";
        EXPECT_EQ(p.lblCustNum.Caption(), shown);
        EXPECT_EQ(p.txtLname.Text(), "Jones");
        EXPECT_TRUE(p.ProfileChanged);
        EXPECT_TRUE(Globals::NewClientMode) << "the client is still unsaved";
        EXPECT_FALSE(Form::isLoaded<InvoiceDetail>());
        EXPECT_EQ(number("select count(*) from tb_Client"), stored);
        // The trigger is dropped before compaction and before the next round's inserts.
        folder.exec("DROP TRIGGER refuse");
        // No connection was left open.
        boxes.expect(vb::vbOK);
        EXPECT_TRUE(Globals::CompactDatabase("vantrel.mdb"));
        testsupport::ResetWindowsAndState();
    }
}

TEST_F(ClientEditorTest, DeleteRefusedByTheDataFileKeepsTheSelection) {
    twoClients();
    Profile& p = open(1001);
    folder.exec("CREATE TRIGGER refuse BEFORE DELETE ON tb_Client BEGIN SELECT RAISE(ABORT, 'refused'); END");
    // Yes confirms the delete, and OK closes the data layer's report.
    boxes.expect(vb::vbYes);
    boxes.expect(vb::vbOK);   // the data layer's report
    p.btnDelete_Click();
    ASSERT_EQ(boxes.shown().size(), 2u);
    EXPECT_TRUE(boxes.lastPrompt().startsWith("Client.DeleteClient -")) << boxes.lastPrompt().toStdString();
    EXPECT_EQ(number("select count(*) from tb_Client where CustNum = 1001"), 1);
    // The current client is still the one the failed delete named.
    EXPECT_EQ(Globals::CurrentCustNum, 1001);
    EXPECT_EQ(Globals::CurrentCustName, "Smith, John");
    // The editor closes even though the row is still there.
    EXPECT_FALSE(Form::isLoaded<Profile>());
    // Header plus the two clients: nothing was removed from the list.
    EXPECT_EQ(listRows(), 3);
}

TEST_F(ClientEditorTest, NewClientTwiceAndNewInvoiceOnANeverSavedClient) {
    twoClients();
    folder.exec("insert into tb_PaymentTypes (type) values ('Visa'), ('Check')");
    Profile& p = open(1001);
    p.btnNewCustomer_Click();
    // Clicking twice checks that the second blank form neither asks a question nor lists the
    // payment types twice.
    p.btnNewCustomer_Click();
    EXPECT_TRUE(boxes.shown().empty()) << "nothing edited: no question";
    EXPECT_EQ(p.cmbPmtType1.ListCount(), 2);
    EXPECT_EQ(p.cmbPmtType2.ListCount(), 2);
    EXPECT_EQ(p.lblCustNum.Caption(), "1003");
    // A new client shows a discount of "0" and no balance.
    EXPECT_EQ(p.txtDiscount.Text(), "0");
    EXPECT_EQ(p.lblBalDue.Caption(), "");
    EXPECT_EQ(Globals::CurrentCustNum, 1001) << "the number shown is not the current client";
    EXPECT_EQ(Globals::CurrentCustName, "Smith, John");
    EXPECT_TRUE(Globals::NewClientMode);
    EXPECT_EQ(number("select count(*) from tb_Client"), 2) << "the number is only shown";

    // Nothing typed: the message, no editor.
    boxes.expect(vb::vbOK);
    p.btnNewInvoice_Click();
    ASSERT_EQ(boxes.shown().size(), 1u);
    EXPECT_EQ(boxes.shown()[0].prompt, "New Client data must be saved to enter invoice.");
    // The notice only informs; its button value is 0.
    EXPECT_EQ(boxes.shown()[0].buttons, 0);
    EXPECT_FALSE(Form::isLoaded<InvoiceDetail>());

    // Typed, then No to saving: the same.
    testsupport::type(p.txtLname, "Jones");
    // No answers the save question, and OK closes the notice that follows.
    boxes.expect(vb::vbNo);
    boxes.expect(vb::vbOK);
    p.btnNewInvoice_Click();
    // Three boxes in total, counting the notice from the previous command.
    ASSERT_EQ(boxes.shown().size(), 3u);
    // The first name is empty, so the question ends in "Jones, ?".
    EXPECT_EQ(boxes.shown()[1].prompt, "Save Changes to Jones, ?");
    EXPECT_EQ(boxes.shown()[2].prompt, "New Client data must be saved to enter invoice.");
    EXPECT_FALSE(Form::isLoaded<InvoiceDetail>());
    EXPECT_EQ(number("select count(*) from tb_Client"), 2);

    // Closing the window ends new-client mode.
    Form::Unload(p);
    EXPECT_FALSE(Globals::NewClientMode);
}

// Another copy of the program saves its new client under the number this
// editor shows: the save here takes the next free number and shows it.
TEST_F(ClientEditorTest, ANewClientTakesItsNumberAtItsFirstSave) {
    twoClients();
    Profile& p = open(1001);
    p.btnNewCustomer_Click();
    ASSERT_EQ(p.lblCustNum.Caption(), "1003");
    // Another copy takes number 1003 in the file while this editor still shows it.
    client(1003, "Bob", "Baker");
    testsupport::type(p.txtLname, "Adams");
    // SaveProfile reports success as true.
    ASSERT_TRUE(p.SaveProfile());
    // 1003 is taken, so the save picks the next free number, 1004, and shows it.
    EXPECT_EQ(p.lblCustNum.Caption(), "1004");
    EXPECT_EQ(Globals::CurrentCustNum, 1004);
    testsupport::type(p.txtCity, "Albany");
    ASSERT_TRUE(p.SaveProfile());   // saved again: replaces its own row
    EXPECT_EQ(stored(1003, "Lname"), "Baker");
    // Joining the two columns checks both with one comparison.
    EXPECT_EQ(stored(1004, "Lname") + stored(1004, "City"), "AdamsAlbany");
    // Four rows: 1001, 1002, Baker's 1003 and Adams's 1004. The second save updated its own row
    // and added none.
    EXPECT_EQ(number("select count(*) from tb_Client"), 4);
}

TEST_F(ClientEditorTest, NewInvoiceTakesTheDiscountAsShown) {
    twoClients();
    Profile& p = open(1001);
    testsupport::type(p.txtDiscount, "12.5");
    // No declines to save. The invoice still opens and uses the unsaved discount.
    boxes.expect(vb::vbNo);
    p.btnNewInvoice_Click();
    ASSERT_EQ(boxes.shown().size(), 1u);
    EXPECT_DOUBLE_EQ(Globals::CurrentCustDiscount, 12.5) << "the box as shown, not as saved";
    EXPECT_EQ(Globals::CurrentCustNum, 1001);
    // Invoice number 0 and an empty client name are what the new invoice window starts from.
    EXPECT_EQ(Globals::CurrentInvoiceNum, 0);
    EXPECT_EQ(Globals::CurrentCustName, "");
    ASSERT_TRUE(Form::isLoaded<InvoiceDetail>());
    // The invoice window opens with no owner.
    EXPECT_EQ(Form::get<InvoiceDetail>().Owner(), nullptr);
    EXPECT_DOUBLE_EQ(stored(1001, "Discount").toDouble(), 0);

    // A client number without a row is refused.
    testsupport::ResetWindowsAndState();
    boxes.clear();
    Profile& gone = open(1001);
    // The row is removed after the editor has loaded it, so only New invoice's own lookup can find
    // that it is gone.
    folder.exec("delete from tb_Client where CustNum = 1001");
    boxes.expect(vb::vbOK);
    gone.btnNewInvoice_Click();
    ASSERT_EQ(boxes.shown().size(), 1u);
    EXPECT_EQ(boxes.lastPrompt(), "Select or enter a client first.");
    EXPECT_FALSE(Form::isLoaded<InvoiceDetail>());
}

TEST_F(ClientEditorTest, DeleteAnsweredYesRemovesEverythingOfTheClientAndNoKeepsIt) {
    // No runs first, then Yes; each round rebuilds the tables because the end of the round empties
    // them.
    for (int answer : {vb::vbNo, vb::vbYes}) {
        SCOPED_TRACE(answer == vb::vbYes ? "Yes" : "No");
        boxes.clear();
        twoClients();
        // Item 1 starts with 10 in stock.
        folder.exec("insert into tb_Inventory (ItemNum, CatNum, Description, charge, par, instock) "
                    "values (1, 1, 'Counted', 10, 5, 10)");
        folder.exec("insert into tb_Invoice (InvoiceNum, CustNum, [Date], discount, tax, shippingcharge, interest) "
                    "values (1001, 1001, '2026-02-01 00:00:00', 0, 0, 0, 0)");
        // One invoice line sells 4 of item 1 for 40.
        folder.exec("insert into tb_trans (TransNum, InvoiceNum, ItemNum, Qty, Amount, Notes, Backorder) "
                    "values (1, 1001, 1, 4, 40, '', 0)");
        // A payment of 15 against the 40 charged leaves 25 owed.
        folder.exec("insert into tb_Receive (TransNum, CustNum, Type, CheckNum, [Date], Amount, Notes) "
                    "values (1, 1001, 'Cash', '', '2026-02-02 00:00:00', 15, '')");
        Profile& p = open(1001);
        EXPECT_EQ(p.lblBalDue.Caption(), money(25));
        // 255 is the colour used whenever something is owed, as the balance test further down
        // checks.
        EXPECT_EQ(p.lblBalDue.ForeColor(), 255);
        client(1003, "Behind", "Back");   // shows only when the list is reloaded
        boxes.expect(answer);
        p.btnDelete_Click();
        ASSERT_EQ(boxes.shown().size(), 1u) << boxes.lastPrompt().toStdString();
        EXPECT_EQ(boxes.shown()[0].prompt,
                  "Deleting a client is not recommended when transactions exist for the client.  All transactions "
                  "for [Smith, John] will be deleted along with the client's profile.  Do you wish to do this?");
        EXPECT_EQ(boxes.shown()[0].title, "Delete Client ... Smith, John?");
        EXPECT_EQ(boxes.shown()[0].buttons, 292);
        const bool yes = answer == vb::vbYes;
        EXPECT_EQ(number("select count(*) from tb_Client where CustNum = 1001"), yes ? 0 : 1);
        EXPECT_EQ(number("select count(*) from tb_Invoice"), yes ? 0 : 1);
        EXPECT_EQ(number("select count(*) from tb_trans"), yes ? 0 : 1);
        EXPECT_EQ(number("select count(*) from tb_Receive"), yes ? 0 : 1);
        // Yes puts the line's 4 units back: 10 + 4 = 14.
        EXPECT_EQ(number("select instock from tb_Inventory where ItemNum = 1"), yes ? 14 : 10) << "the line's units went back";
        // The list is reloaded after either answer, because the client added behind the editor
        // shows both times: Yes leaves the header, 1002 and 1003; No leaves the header and three
        // clients.
        EXPECT_EQ(listRows(), yes ? 3 : 4);
        EXPECT_FALSE(Form::isLoaded<Profile>());
        // After a delete the main list's highlighted client is the current one.
        EXPECT_EQ(Globals::CurrentCustNum, yes ? 1003 : 1001);
        // After Yes the current name is read from the list as it holds it, trailing space
        // included.
        EXPECT_EQ(Globals::CurrentCustName, yes ? "Back, Behind " : "Smith, John");
        testsupport::ResetWindowsAndState();
        // Emptying all five tables lets the next round insert the same keys again.
        folder.exec("delete from tb_Client; delete from tb_Invoice; delete from tb_trans; delete from tb_Receive; "
                    "delete from tb_Inventory");
    }
}

TEST_F(ClientEditorTest, DeleteAndNewClientWaitForClientsAndASavedClient) {
    twoClients();
    Profile& p = open(1001);
    p.btnNewCustomer_Click();
    // The client shown has never been saved, so Delete neither asks nor closes the editor.
    p.btnDelete_Click();
    EXPECT_TRUE(boxes.shown().empty()) << "a client never saved is not deleted";
    EXPECT_TRUE(Form::isLoaded<Profile>());
}

TEST_F(ClientEditorTest, CopyButtonsFillBillingAndShipping) {
    twoClients();
    Profile& p = open(1001);
    // The client and billing lists run in the same order, so box i of one pairs with box i of the
    // other.
    const std::vector<controls::TextBox*> client = {
        &p.txtFname, &p.txtMname, &p.txtLname, &p.txtAddress, &p.txtAddress2, &p.txtCity, &p.txtState,
        &p.txtZipCode, &p.txtHomePhone, &p.txtCellPhone, &p.txtWorkPhone, &p.txtFax, &p.txtEmail, &p.txtWebPage};
    const std::vector<controls::TextBox*> billing = {
        &p.txtBillFname, &p.txtBillMName, &p.txtBillLname, &p.txtBillAddress, &p.txtBillAddress2,
        &p.txtBillCity, &p.txtBillState, &p.TxtBillZipCode, &p.txtBillHomePHone, &p.txtBillCellPhone,
        &p.txtBillWorkPhone, &p.txtBillFax, &p.txtBillEmail, &p.txtBillWebPage};
    // Shipping takes names, address and the three phones, by position in the lists above.
    const std::vector<std::pair<controls::TextBox*, int>> shipping = {
        {&p.txtShippingFname, 0}, {&p.txtShippingMname, 1}, {&p.txtshippingLname, 2}, {&p.txtShippingAddress, 3},
        {&p.txtShippingAddress2, 4}, {&p.txtShippingCity, 5}, {&p.txtShippingState, 6},
        {&p.txtShippingZipCode, 7}, {&p.txtShippingHomePhone, 8}, {&p.txtShippingCelPhone, 9},
        {&p.txtShippingWorkPhone, 10}};
    // Each client box holds "c" followed by its position, so a box copied from the wrong place
    // shows the wrong number.
    for (size_t i = 0; i < client.size(); ++i) client[i]->setText(QStringLiteral("c%1").arg(i));
    p.txtPOnum.setText("PO-7");
    p.btnSame_Click();
    for (size_t i = 0; i < billing.size(); ++i) EXPECT_EQ(billing[i]->Text(), QStringLiteral("c%1").arg(i)) << i;
    // Company and PO number are not copied to billing: Company keeps its loaded "Acme", and the PO
    // keeps what was typed.
    EXPECT_EQ(p.txtCompany.Text(), "Acme");
    EXPECT_EQ(p.txtPOnum.Text(), "PO-7");

    // Billing now holds "b" texts that differ from the client's, so the next two copies show which
    // source each one used.
    for (size_t i = 0; i < billing.size(); ++i) billing[i]->setText(QStringLiteral("b%1").arg(i));
    // This button copies the client fields into shipping and selects the client option.
    p.Command1_Click();
    EXPECT_TRUE(p.OptCust.Value());
    for (auto& [box, i] : shipping) EXPECT_EQ(box->Text(), QStringLiteral("c%1").arg(i)) << i;
    // This button copies the billing fields instead and switches the option over.
    p.Command2_Click();
    EXPECT_TRUE(p.OptBilling.Value());
    EXPECT_FALSE(p.OptCust.Value());
    for (auto& [box, i] : shipping) EXPECT_EQ(box->Text(), QStringLiteral("b%1").arg(i)) << i;
    // The copies count as edits, so leaving would ask about them.
    EXPECT_TRUE(p.ProfileChanged);
}

TEST_F(ClientEditorTest, BalanceIsRedOnlyWhenSomethingIsOwed) {
    struct Case {
        // balance is always 100 minus paid, from the single 100 invoice line below.
        double paid, balance;
        long colour;
    } cases[] = {{40, 60, 255}, {100, 0, 0}, {130, -30, 0},
                 // Shown as $0.00 is not owing; half a cent shows as $0.01 and is.
                 {99.9951, 0.0049, 0}, {99.995, 0.005, 255}};
    // One invoice with one line of 100; each case changes only the payment.
    client(1001, "John", "Smith");
    folder.exec("insert into tb_Invoice (InvoiceNum, CustNum, [Date], discount, tax, shippingcharge, interest) "
                "values (1001, 1001, '2026-02-01 00:00:00', 0, 0, 0, 0)");
    folder.exec("insert into tb_trans (TransNum, InvoiceNum, ItemNum, Qty, Amount, Notes, Backorder) "
                "values (1, 1001, 0, 1, 100, '', 0)");
    for (const Case& c : cases) {
        // The payment is replaced each round, so exactly one payment stands against the invoice.
        folder.exec(QStringLiteral("delete from tb_Receive; insert into tb_Receive (TransNum, CustNum, Type, CheckNum, "
                                   "[Date], Amount, Notes) values (1, 1001, 'Cash', '', '2026-02-02 00:00:00', %1, '')")
                        .arg(c.paid));
        Profile& p = open(1001);
        // The caption goes through the same currency formatting as money(), so a 0.0049 balance
        // reads as zero.
        EXPECT_EQ(p.lblBalDue.Caption(), money(c.balance));
        EXPECT_EQ(p.lblBalDue.ForeColor(), c.colour);
        testsupport::ResetWindowsAndState();
    }
}

TEST_F(ClientEditorTest, EmptyDataFileStartsOnABlankFirstClient) {
    // OK closes the empty-file prompt that loading the main window shows.
    boxes.expect(vb::vbOK);
    Customer& main = Form::get<Customer>();
    ASSERT_EQ(boxes.shown().size(), 1u);
    EXPECT_TRUE(boxes.shown()[0].prompt.startsWith("Please enter a client into the database!"));
    ASSERT_TRUE(Form::isLoaded<Profile>());
    Profile& p = Form::get<Profile>();
    EXPECT_TRUE(p.isVisible());
    // The editor opens owned by the main window, with the first tab selected and no current
    // client.
    EXPECT_EQ(p.Owner(), &main);
    EXPECT_EQ(p.Caption(), "Client Profile");
    // With no clients, the first number offered is 1001.
    EXPECT_EQ(p.lblCustNum.Caption(), "1001");
    EXPECT_EQ(p.lblBalDue.Caption(), "");
    EXPECT_EQ(p.lblBalDue.ForeColor(), 0);
    EXPECT_EQ(p.SSTab1.Tab(), 0);
    EXPECT_EQ(Globals::CurrentCustNum, 0);

    testsupport::type(p.txtFname, "Ann");
    testsupport::type(p.txtLname, "Jones");
    // Clicking the real button goes through the same path a user takes, including the pause with
    // the saved notice.
    testsupport::click(p.btnSave);
    EXPECT_TRUE(noticeSeen) << "the notice shows during the pause";
    // The notice is gone once the pause has ended.
    EXPECT_FALSE(Form::isLoaded<CustomerSaved>());
    EXPECT_EQ(stored(1001, "Lname"), "Jones");
    // Header row plus the new client.
    ASSERT_EQ(main.CustList2.Rows(), 2);
    // Column 2 of the list shows last name, comma, first name.
    EXPECT_EQ(main.CustList2.TextMatrix(1, 2), "Jones, Ann");
    EXPECT_TRUE(Form::isLoaded<Profile>()) << "the editor stays on the saved client";
    EXPECT_TRUE(main.isVisible());
    EXPECT_FALSE(p.ProfileChanged);
    // A save clears the list flag, the change flag and new-client mode.
    EXPECT_FALSE(Globals::ClientListChanged);
    EXPECT_FALSE(Globals::NewClientMode);
    EXPECT_EQ(main.StatusBar1.Panels(2).Text(), "1 Client");
    // Closing the main window closes the editor it owns.
    Form::Unload(main);
    EXPECT_FALSE(Form::isLoaded<Profile>());
}

} // namespace
