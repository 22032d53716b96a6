// The main window: start-up on empty and full data files, the status bar,
// the loaders it runs, the command gates, deleting a client, resizing and
// the saved geometry.
#include <functional>
#include <vector>
#include <sys/stat.h>
#include <gtest/gtest.h>
#include <QAbstractButton>
#include <QCoreApplication>
#include <QAction>
#include <QDir>
#include <QFile>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QScreen>
#include <QLocale>
#include <QMenu>
#include <QMenuBar>
#include <QSet>
#include <QTest>
#include "ado/Connection.h"
#include "books/GL.h"
#include "books/Vendors.h"
#include "books/frmBackup.h"
#include "books/frmInventory.h"
#include "books/frmRestore.h"
#include "books/frmSetup.h"
#include "reports/Billing.h"
#include "reports/Prt30Days.h"
#include "reports/PrtBals.h"
#include "reports/PrtIncome.h"
#include "reports/PrtInventory.h"
#include "reports/PrtInventoryBestSales.h"
#include "reports/PrtInventorySales.h"
#include "reports/PrtBackOrdered.h"
#include "reports/PrtBackOrders.h"
#include "customers/About.h"
#include "customers/CustInvoices.h"
#include "customers/Customer.h"
#include "customers/InvoiceDetail.h"
#include "customers/Profile.h"
#include "customers/Receipts.h"
#include "customers/StatusWindow.h"
#include "customers/intro.h"
#include "data/Globals.h"
#include "forms/Form.h"
#include "forms/Twips.h"
#include "support/FormDriver.h"
#include "support/WindowFixture.h"
#include "vb/MsgBox.h"

using forms::Form;
using testsupport::WindowFixture;

namespace {

// Tests the main client window built over a fresh data folder with fake message boxes.
class CustomerTest : public WindowFixture {
protected:
    // The three clients are inserted out of order and with a lower-case last name, so the grid's
    // case-blind sort shows. One NULL home phone and several empty ones show how missing values
    // are listed.
    void addClients() {
        folder.exec(
            "INSERT INTO tb_Client (CustNum, Lname, Fname, HomePhone, WorkPhone, CelPhone, Email) VALUES "
            "(1001,'Smith','John','555-1','555-2','555-3','js@x.com'),"
            "(1002,'adams','Al',NULL,'','',''),"
            "(1003,'Baker','Cy','','','','');");
    }
    // Form::get loads the window on first use, which runs the whole start-up: the splash, the
    // loaders and the first selection.
    Customer& start() { return Form::get<Customer>(); }
};

TEST_F(CustomerTest, FullStartListsClientsAndMakesFirstRowCurrent) {
    addClients();
    folder.exec("INSERT INTO tb_Company VALUES ('Harbor Supply','','','','','','','','',8.25);");
    Customer& w = start();

    EXPECT_FALSE(Form::isLoaded<intro>()) << "the splash closes after start-up";
    // A header row plus the three clients.
    ASSERT_EQ(w.CustList2.Rows(), 4);
    // The two leading columns have no caption and width 0. Column 0 holds the client number, and
    // column 1 is shown empty for every row checked.
    EXPECT_EQ(w.CustList2.FormatString(), "||Name|Home Phone|Work Phone|Cel Phone|Email");
    EXPECT_EQ(w.CustList2.ColWidth(0), 0);
    EXPECT_EQ(w.CustList2.ColWidth(1), 0);
    EXPECT_EQ(w.CustList2.ColWidth(2), 2200);
    // Case-blind order by last name; a Null phone is empty text.
    EXPECT_EQ(w.CustList2.TextMatrix(1, 2), "adams, Al");
    EXPECT_EQ(w.CustList2.TextMatrix(1, 3), "");
    // Row 3 is client 1001: after case-blind sorting the last names run adams, Baker, Smith.
    EXPECT_EQ(w.CustList2.TextMatrix(3, 0), "1001");
    EXPECT_EQ(w.CustList2.TextMatrix(3, 1), "");
    EXPECT_EQ(w.CustList2.TextMatrix(3, 6), "js@x.com");

    // Start-up makes the first data row current. The name it stores ends in a blank, unlike the
    // picker's.
    EXPECT_EQ(Globals::CurrentCustNum, 1002);
    EXPECT_EQ(Globals::CurrentCustName, "adams, Al ");
    EXPECT_EQ(w.CustList2.Col(), 2);
    EXPECT_EQ(Globals::ClientCount, 3);
    EXPECT_EQ(Globals::CoName, "Harbor Supply");
    EXPECT_DOUBLE_EQ(Globals::StateTaxRate, 8.25);
    // rsClientList is a clone with its own 3 records, so it stays usable after rsClients is
    // closed.
    ASSERT_TRUE(Globals::rsClientList);
    EXPECT_EQ(Globals::rsClientList->RecordCount(), 3) << "the clone outlives the closed list";
    EXPECT_EQ(Globals::rsClients->State(), ado::adStateClosed);

    // Panel 1 holds the long weekday and date, three spaces, then a zero-padded 12-hour time.
    // Panel 2 holds the count with its plural.
    EXPECT_EQ(w.StatusBar1.Panels(1).Text(), "Wednesday, December 9, 2026   09:05 AM");
    EXPECT_EQ(w.StatusBar1.Panels(2).Text(), "3 Clients");
    EXPECT_GE(w.StatusBar1.Panels(1).Width(), 3500);
    EXPECT_EQ(w.StatusBar1.Panels(2).Width(), 1500);
    EXPECT_TRUE(w.tmrClock.Enabled());
    // The clock timer fires every 10000 ms, so the date and the count are redrawn every ten
    // seconds.
    EXPECT_EQ(w.tmrClock.Interval(), 10000);
}

// With no clients, start-up shows exactly one message, and only after the main window is visible.
TEST_F(CustomerTest, EmptyStartShowsTheMainWindowThenAsksForAFirstClient) {
    boxes.expect(vb::vbOK);
    start();
    ASSERT_EQ(boxes.shown().size(), 1u);
    EXPECT_EQ(boxes.shown()[0].prompt, "Please enter a client into the database!\r\n"
                                       "Enter your company's name, address and tax rate in File > Setup.");
    EXPECT_EQ(boxes.shown()[0].buttons, 0);
    EXPECT_TRUE(boxes.shown()[0].mainWindowVisible);
    // Only the header row is present.
    EXPECT_EQ(Form::get<Customer>().CustList2.Rows(), 1);
    EXPECT_EQ(Globals::ClientCount, 0);
    EXPECT_FALSE(Form::isLoaded<intro>());
    // Showing the main window after start-up must not take the focus from the client editor's
    // first-name box.
    Form::get<Customer>().Show();   // as main.cpp does: the editor stays in front
    EXPECT_EQ(forms::CurrentFocus(), static_cast<forms::FocusTarget*>(&Form::get<Profile>().txtFname));
}

// The same empty start leaves the client editor open for a new client numbered 1001.
TEST_F(CustomerTest, EmptyStartOpensTheClientEditorOnANewClient) {
    boxes.expect(vb::vbOK);
    Customer& w = start();
    ASSERT_TRUE(Form::isLoaded<Profile>());
    Profile& p = Form::get<Profile>();
    EXPECT_EQ(p.Owner(), &w) << "the first-client editor is owned by the main window";
    EXPECT_EQ(p.lblCustNum.Caption(), "1001");
    // The editor shows the next number, but CurrentCustNum stays 0 until a client is stored.
    EXPECT_EQ(Globals::CurrentCustNum, 0) << "a number shown, not stored, is no current client";
}

TEST_F(CustomerTest, FileNamesGivenToTheProgramAreToldToBeIgnored) {
    // An empty argument list shows nothing.
    Customer::TellArgumentsIgnored({});
    EXPECT_TRUE(boxes.shown().empty());
    // Each name is wrapped in single quotes, and a quote inside a name is written as '\'' as a
    // POSIX shell would read it. The folder path is part of the message.
    boxes.expect(vb::vbOK, "Vantrel opens Vantrel.mdb in its program folder, " + folder.path() +
                               ", and takes no file names: 'my books.mdb' 'it'\\''s.mdb' were not opened.");
    Customer::TellArgumentsIgnored({"my books.mdb", "it's.mdb"});
    EXPECT_EQ(boxes.shown().size(), 1u);
}

// A data file missing, a folder or a pipe in its place: told once at
// once (nothing waits for a pipe's writer), nothing created and nothing
// left running. The missing file's command runs as shown: newdb beside the
// program when it is there, else how to build it; the path quoted.
TEST_F(CustomerTest, AMissingOrUnusableDataFileIsToldOnceAndNothingIsCreated) {
    // made is the data file's path in single quotes, as it appears as the argument of the
    // suggested command.
    const QString path = folder.dataFile(), made = "'" + folder.path() + "/Vantrel.mdb'";
    const QString notFound = "Vantrel.mdb was not found in " + folder.path() + ".\r\nMake a new, empty one with";
    // make prepares the path for one case and returns whether that worked. told is the one message
    // that case must show.
    const struct {
        const char* what;
        std::function<bool()> make;
        QString told;
    } cases[] = {
        {"missing", [] { return true; },
         notFound + " the newdb program that is built with Vantrel (scripts/build --target newdb builds it):\r\nnewdb " +
             made},
        {"missing, newdb beside the program", [&] { return QFile(folder.path() + "/newdb").open(QIODevice::WriteOnly); },
         notFound + ":\r\n'" + folder.path() + "/newdb' " + made},
        {"folder", [&] { return QDir().mkdir(path); }, path + " is not a data file (it is a folder)."},
        {"pipe", [&] { return ::mkfifo(QFile::encodeName(path).constData(), 0600) == 0; },
         path + " is not a data file (it is a pipe)."},
    };
    // Each case runs a full start-up and then resets, so the cases do not see each other's windows
    // or globals.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Both the file and the folder forms are cleared, so whatever the previous case left at
        // the path is gone. QFile::remove also removes a pipe.
        QFile::remove(path);
        QDir().rmdir(path);
        ASSERT_TRUE(c.make());
        // Whether anything exists before start-up is recorded, so the check after it shows that
        // start-up neither created nor removed the path.
        const bool there = QFileInfo::exists(path);
        boxes.clear();
        boxes.expect(vb::vbOK, c.told);
        Form::get<Customer>().Show();
        EXPECT_EQ(boxes.shown().size(), 1u);
        EXPECT_FALSE(Form::isLoaded<Customer>());
        EXPECT_FALSE(Form::isLoaded<intro>());
        // No form at all may stay loaded, since any loaded form would keep the program alive after
        // the message.
        EXPECT_TRUE(Form::loadedForms().isEmpty()) << "nothing keeps the program running";
        EXPECT_EQ(QFileInfo::exists(path), there);
        testsupport::ResetWindowsAndState();
    }
}

// Files that are not the program's data file are refused with one message and left byte for byte
// as they were.
TEST_F(CustomerTest, AFileThatIsNotOursIsToldOnceAndTheProgramEndsWritingNothing) {
    const QString path = folder.dataFile();
    // A file that cannot be read compares as "none", so a removed file would not match the bytes
    // taken earlier.
    auto bytesOf = [&] { QFile f(path); return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("none"); };
    // Empty, text, another program's tables; last a data file a writer died in: ours, it starts rolled back.
    const struct { QByteArray bytes; const char* sql; } cases[] = {{"", nullptr}, {QByteArray(4096, 'x'), nullptr},
        {"", "CREATE TABLE notes (t TEXT);"}, {"ours", "PRAGMA cache_size = 2; BEGIN; WITH RECURSIVE n(i) AS (SELECT 1 "
        "UNION ALL SELECT i + 1 FROM n WHERE i < 500) INSERT INTO tb_PaymentTypes (Type) SELECT printf('%0300d', i) FROM n;"}};
    for (const auto& c : cases) {
        const bool ours = c.bytes == "ours";
        QFile::remove(path);
        if (ours) testsupport::MakeDataFile(path);
        QFile f(path);
        // Non-data cases write their bytes, and the ASSERT requires the whole write to have
        // succeeded.
        ASSERT_TRUE(ours || (f.open(QIODevice::WriteOnly) && f.write(c.bytes) == c.bytes.size()));
        f.close();
        // The other program's SQL runs in its own process, which is then killed. The
        // table-creating case has no BEGIN, so that change stands.
        if (c.sql) { testsupport::OtherProgram writer(path); writer.run(c.sql); writer.kill(); }
        const QByteArray before = bytesOf();
        // The real data file holds no clients, so its start-up asks for a first client. That box
        // is allowed rather than expected.
        if (ours) boxes.allowUnexpected(true); else boxes.expect(vb::vbOK, path + " is not a Vantrel data file.");
        Form::get<Customer>().Show();
        EXPECT_EQ(Form::isLoaded<Customer>(), ours) << c.sql;
        // Only the data file may be left in the folder afterwards: no settings file and no
        // journal.
        if (!ours) EXPECT_EQ(QDir(folder.path()).entryList(QDir::Files), QStringList{"Vantrel.mdb"}) << "no settings, no journal";
        // For the real file, a count of 0 shows the killed transaction was rolled back. For the
        // others, the bytes must be unchanged.
        EXPECT_EQ(ours ? folder.scalar("select count(*) from tb_PaymentTypes").toLatin1() : bytesOf(), ours ? "0" : before);
    }
    // There are three refusals plus the real file's first-client question.
    EXPECT_EQ(boxes.shown().size(), 4u) << "one each, and the first client's question";
}

TEST_F(CustomerTest, ClientCountFollowsTheList) {
    addClients();
    Customer& w = start();
    folder.exec("INSERT INTO tb_Client (CustNum, Lname, Fname) VALUES (1004,'Zed','Z');");
    // RefreshCustList redraws the count panel itself, without waiting for the timer.
    Globals::RefreshCustList();
    EXPECT_EQ(w.StatusBar1.Panels(2).Text(), "4 Clients") << "at once, not at the next tick";
    folder.exec("DELETE FROM tb_Client WHERE CustNum <> 1004;");
    Globals::RefreshCustList();
    // A pinned clock makes the timer's text known. Five past midnight must read 12:05 AM, not
    // 00:05.
    testsupport::PinnedClock late(QDateTime(QDate(2026, 12, 10), QTime(0, 5)));
    w.tmrClock_Timer();
    // A count of one drops the plural.
    EXPECT_EQ(w.StatusBar1.Panels(2).Text(), "1 Client");
    EXPECT_EQ(w.StatusBar1.Panels(1).Text(), "Thursday, December 10, 2026   12:05 AM");
    testsupport::PinnedClock afternoon(QDateTime(QDate(2026, 12, 10), QTime(13, 7)));
    w.tmrClock_Timer();
    // 13:07 becomes 01:07 PM: the hour is in 12-hour form with a leading zero.
    EXPECT_TRUE(w.StatusBar1.Panels(1).Text().endsWith("01:07 PM"));
}

TEST_F(CustomerTest, GridClickSelectsAndHeaderOrEmptyGridDoesNothing) {
    addClients();
    Customer& w = start();
    // The cell is set without firing events, then the handler is called once by hand.
    w.CustList2.setRowColSilently(3, 2);
    w.CustList2_Click();
    EXPECT_EQ(Globals::CurrentCustNum, 1001);
    EXPECT_EQ(Globals::CurrentCustName, "Smith, John ");
    // PickRow records which grid row was clicked, for a picker opened later.
    EXPECT_EQ(Globals::PickRow, 3);

    // The header row is not a client.
    w.CustList2.setRowColSilently(0, 2);
    // Clicking the header shows a message and keeps the current client at 1001.
    boxes.expect(vb::vbOK);
    w.CustList2_Click();
    EXPECT_EQ(boxes.lastPrompt(), "No Data Selected.");
    EXPECT_EQ(Globals::CurrentCustNum, 1001);
}

TEST_F(CustomerTest, OnAnEmptyGridClientCommandsSaySoAndTheRestDoNothing) {
    boxes.expect(vb::vbOK);   // the start-up's first-client message
    Customer& w = start();
    boxes.clear();
    // A non-zero number is set, so the client commands must refuse because the grid is empty, not
    // because no number is set.
    Globals::CurrentCustNum = 1001;
    // Profile, sales, new invoice and payments, as buttons, menu items and the grid's own double-click.
    const std::vector<std::function<void()>> clientCommands = {
        [&] { w.btnCustInfo_Click(); }, [&] { w.btnDetails_Click(); }, [&] { w.btnNewInvoice_Click(); },
        [&] { w.btnReceipts_Click(); }, [&] { w.CustList2_DblClick(); }, [&] { w.mnuClient->trigger(); },
        [&] { w.mnuInvoices->trigger(); }, [&] { w.mnuNewInvoice->trigger(); }, [&] { w.mnuReceive->trigger(); }};
    // Each of the nine client commands must add exactly one box with this prompt.
    for (size_t i = 0; i < clientCommands.size(); ++i) {
        boxes.expect(vb::vbOK, "Select or enter a client first.");
        clientCommands[i]();
        EXPECT_EQ(boxes.shown().size(), i + 1) << "command " << i;
    }
    boxes.clear();
    // These commands are tried both by handler and by menu action. They must show nothing and
    // change nothing on an empty grid.
    w.CustList2_Click();
    w.mnuDelete_Click();
    w.mnuOrdering_Click();
    w.mnuOrdered_Click();
    w.mnuAging_Click(60);
    w.mnuBilling_Click();
    for (QAction* a : {w.mnuDelete, w.mnuOrdering, w.mnuOrdered, w.mnu30days, w.mnu60days, w.mnu90days, w.mnuBilling})
        a->trigger();
    EXPECT_TRUE(boxes.shown().empty());
    // Even the aging menus do not record their day count when there is no client.
    EXPECT_EQ(Globals::AgingDays, 0);
    EXPECT_EQ(Globals::CurrentCustNum, 1001);
    EXPECT_FALSE(Form::isLoaded<CustInvoices>());
    EXPECT_FALSE(Form::isLoaded<InvoiceDetail>());
    EXPECT_FALSE(Form::isLoaded<Receipts>());
}

// Captions a user reads and scripts look for; several are easy to "correct".
TEST_F(CustomerTest, MenusAndToolButtonsCarryTheirCaptions) {
    addClients();
    Customer& w = start();
    // The title is checked exactly, with its trailing s.
    EXPECT_EQ(w.windowTitle(), "Vantrels");
    QStringList tree;
    // Walks a menu depth-first, building paths joined by ">" and marking disabled items as greyed,
    // so one list comparison covers every caption, its place and its state.
    std::function<void(QMenu*, const QString&)> walk = [&](QMenu* m, const QString& path) {
        for (QAction* a : m->actions()) {
            if (a->isSeparator()) continue;
            const QString here = path + ">" + a->text();
            tree << here + (a->isEnabled() ? "" : " (greyed)");
            if (a->menu()) walk(a->menu(), here);
        }
    };
    for (QAction* top : w.MenuBar()->actions()) {
        tree << top->text();
        if (top->menu()) walk(top->menu(), top->text());
    }
    const QStringList expected = {
        "&File", "&File>&Setup", "&File>&Backup", "&File>&Restore", "&File>Repair/&Compact Data", "&File>&Exit",
        "&Edit", "&Edit>&Client", "&Edit>&New Client", "&Edit>&Delete Client", "&Edit>New &Invoice", "&Edit>&Vendors",
        "&Tables", "&Tables>Client &Invoices", "&Tables>Client &Receipts", "&Tables>&Payment/Deposit Registry",
        "&Tables>&Inventory Maintenance",
        "&Print", "&Print>Back &Orders", "&Print>Back &Orders>&Ordering", "&Print>Back &Orders>O&rdered",
        "&Print>&Billing", "&Print>&Inventory", "&Print>&Inventory>&In Stock", "&Print>&Inventory>&Sales",
        "&Print>&Inventory>&Best Sellers", "&Print>&Clients", "&Print>&Clients>&Bals",
        "&Print>&Clients>&Profiles (greyed)", "&Print>&Clients>&30 Days", "&Print>&Clients>&60 Days",
        "&Print>&Clients>&90 days", "&Print>I&ncome Statement",
        "&Help", "&Help>&Contents", "&Help>&About Vantrel",
    };
    // A caption that is renamed, moved or enabled changes this list.
    EXPECT_EQ(tree, expected);

    const std::pair<controls::ToolButton*, const char*> tips[] = {
        {&w.btnRefresh, "Refresh Client List"}, {&w.btnNewCust, "Enter new client"},
        {&w.btnCustInfo, "Profile for selected client"}, {&w.btnDetails, "Sales Invoices for selected client"},
        {&w.btnNewInvoice, "Enter new sales invoice for selected client"}, {&w.btnReceipts, "Client Payments Received"},
        {&w.btnPayments, "Payment/Deposit Registry"}, {&w.btnInventory, "Add to/Edit Inventory"},
        {&w.btnVendors, "Vendor Profiles"}, {&w.btnExit, "Exit Vantrel"}};
    // Every tool button on the main window must carry its exact tip.
    for (const auto& [b, tip] : tips) EXPECT_EQ(b->ToolTipText(), QString::fromLatin1(tip));

    Form::get<About>();
    EXPECT_EQ(Form::get<About>().windowTitle(), "About Vantrels");
    EXPECT_EQ(Form::get<About>().Command1.text(), "&OK");
    EXPECT_EQ(Form::get<About>().lblVersion.Caption(), "Version 1.1");
    // OK on the About box unloads it.
    Form::get<About>().Command1_Click();
    EXPECT_FALSE(Form::isLoaded<About>());
}

// A command keeps its picture in every window that offers it, and the main
// window's ten commands show ten different pictures.
TEST_F(CustomerTest, ToolButtonPicturesNameTheirCommandInEveryWindow) {
    addClients();
    Customer& w = start();
    // Built, not loaded: the pictures are set up with the controls.
    CustInvoices sales;
    Profile profile;
    InvoiceDetail invoice;
    Receipts receipts;
    Vendors vendors;
    GL registry;
    // Compares buttons by icon name, which identifies the picture without comparing pixels.
    auto picture = [](const QAbstractButton& b) { return b.icon().name(); };

    QSet<QString> mainPictures;
    for (const QAbstractButton* b : std::initializer_list<const QAbstractButton*>{
             &w.btnRefresh, &w.btnNewCust, &w.btnCustInfo, &w.btnDetails, &w.btnNewInvoice, &w.btnReceipts,
             &w.btnPayments, &w.btnInventory, &w.btnVendors, &w.btnExit}) {
        EXPECT_FALSE(picture(*b).isEmpty()) << b->toolTip().toStdString();
        mainPictures.insert(picture(*b));
    }
    // Ten buttons need ten distinct names, so no two commands on the main window share a picture.
    EXPECT_EQ(mainPictures.size(), 10);

    // same says whether the two buttons must show the same picture or must differ.
    struct Pair { const QAbstractButton& a; const QAbstractButton& b; bool same; };
    const Pair pairs[] = {
        {w.btnCustInfo, sales.btnCustInfo, true},          {w.btnNewCust, profile.btnNewCustomer, true},
        {w.btnNewInvoice, sales.btnNewInvoice, true},      {w.btnNewInvoice, profile.btnNewInvoice, true},
        {w.btnNewInvoice, invoice.btnNew, true},           {w.btnReceipts, invoice.btnPayments, true},
        {w.btnPayments, vendors.btnPayments, true},        {w.btnVendors, registry.btnVendors, true},
        {w.btnInventory, sales.btnInventory, true},        {sales.btnPrint, invoice.btnPrint, true},
        {sales.btnPrint, receipts.btnPrint, true},         {sales.btnPrint, registry.btnPrint, true},
        {sales.btnExit, invoice.btnExit, true},            {profile.btnDelete, invoice.btnRemove, true},
        // Shared or misleading before: profile and print, register and
        // save, inventory and vendors, leaving a window and leaving the program.
        {w.btnCustInfo, invoice.btnPrint, false},          {w.btnPayments, profile.btnSave, false},
        {w.btnInventory, w.btnVendors, false},             {w.btnExit, sales.btnExit, false},
        {w.btnNewCust, vendors.btnNewVendor, false},
    };
    for (const Pair& p : pairs)
        EXPECT_EQ(picture(p.a) == picture(p.b), p.same)
            << p.a.toolTip().toStdString() << " / " << p.b.toolTip().toStdString();
}

TEST_F(CustomerTest, DeleteClientAnsweredYesRemovesEverythingItOwns) {
    addClients();
    // Item 1001 starts with 10 in stock and the client's invoice has one line for it. The line's
    // units, 2, should return to stock when the client is deleted.
    folder.exec(
        "INSERT INTO tb_Inventory VALUES (1001,1,'Bolt',1.5,5,10,'');"
        "INSERT INTO tb_Invoice (InvoiceNum, CustNum, [Date], discount) VALUES (1001,1001,'2026-12-01 00:00:00',0);"
        "INSERT INTO tb_trans VALUES (1001,1001,1001,2,3,'Bolt',0,NULL);"
        "INSERT INTO tb_Receive VALUES (1001,1001,'Cash','', '2026-12-02 00:00:00', 3, '');");
    Customer& w = start();
    // Row 3 is client 1001. The click makes it current before the delete.
    w.CustList2.setRowColSilently(3, 2);
    w.CustList2_Click();
    boxes.expect(vb::vbYes);
    w.mnuDelete_Click();
    ASSERT_EQ(boxes.shown().size(), 1u);
    EXPECT_EQ(boxes.shown()[0].prompt,
              "Deleting a client is not recommended when transactions exist for the client.  All transactions for "
              "[Smith, John ] will be deleted along with the client's profile.  Do you wish to do this?");
    EXPECT_EQ(boxes.shown()[0].title, "Delete Client ... Smith, John ?");
    EXPECT_EQ(boxes.shown()[0].buttons, 292);
    EXPECT_EQ(folder.scalar("SELECT count(*) FROM tb_Client WHERE CustNum=1001"), "0");
    EXPECT_EQ(folder.scalar("SELECT count(*) FROM tb_Invoice"), "0");
    EXPECT_EQ(folder.scalar("SELECT count(*) FROM tb_trans"), "0");
    EXPECT_EQ(folder.scalar("SELECT count(*) FROM tb_Receive"), "0");
    // 10 in stock plus the 2 units from the deleted line gives 12.
    EXPECT_EQ(folder.scalar("SELECT instock FROM tb_Inventory"), "12") << "the lines' units went back to stock";
    // The header plus the two remaining clients.
    EXPECT_EQ(w.CustList2.Rows(), 3);
    // The highlighted row is the current client again.
    EXPECT_EQ(QString::number(Globals::CurrentCustNum), w.CustList2.TextMatrix(w.CustList2.Row(), 0));
    EXPECT_NE(Globals::CurrentCustNum, 1001);
}

// A delete answered No, or Yes and refused by the file, keeps the client
// and its selection and reads its row again all the same.
TEST_F(CustomerTest, DeleteClientAnsweredNoOrFailingKeepsTheClientAndReadsItsRowAgain) {
    addClients();
    Customer& w = start();
    // Both rounds change client 1002's home phone first. The phone shown afterwards therefore
    // proves the row was read again even though nothing was deleted.
    for (const bool failing : {false, true}) {
        SCOPED_TRACE(failing ? "failing" : "No");
        boxes.clear();
        // In the failing round a trigger aborts any delete from tb_Client with its own text.
        folder.exec(QString(failing ? "CREATE TRIGGER keep BEFORE DELETE ON tb_Client BEGIN SELECT RAISE(ABORT, "
                                      "'client is locked'); END;" : "") +
                    "UPDATE tb_Client SET HomePhone = '555-" + (failing ? "8" : "9") + "' WHERE CustNum = 1002;");
        boxes.expect(failing ? vb::vbYes : vb::vbNo);
        // The failed delete adds one report from the data layer, which is why two boxes are shown.
        boxes.allowUnexpected(failing);   // the data layer's one error report
        w.mnuDelete_Click();
        ASSERT_EQ(boxes.shown().size(), failing ? 2u : 1u);
        if (failing) EXPECT_TRUE(boxes.shown()[1].prompt.contains("client is locked"));
        EXPECT_EQ(folder.scalar("SELECT count(*) FROM tb_Client"), "3");
        // Client 1002, current since start-up, stays current after either outcome.
        EXPECT_EQ(Globals::CurrentCustNum, 1002);
        EXPECT_EQ(Globals::CurrentCustName, "adams, Al ");
        EXPECT_EQ(w.CustList2.Rows(), 4);
        EXPECT_EQ(w.CustList2.TextMatrix(1, 3), failing ? "555-8" : "555-9");
    }
}

// A client's row read again after its save or delete lands where a full
// read lists it, every cell and the count as that read gives them, and the
// picker's list follows.
TEST_F(CustomerTest, OneClientsRowReadAgainIsWhatAFullReadLists) {
    // Each case is one change to a client and the number whose row is then read again alone.
    struct Case {
        const char* what;
        const char* change;
        int32_t num;
    } cases[] = {
        {"renamed down the list", "UPDATE tb_Client SET Lname = 'Young' WHERE CustNum = 1002", 1002},
        {"renamed up the list", "UPDATE tb_Client SET Lname = 'Able' WHERE CustNum = 1001", 1001},
        {"capitals aside", "UPDATE tb_Client SET Lname = 'BAKER', Fname = 'cy' WHERE CustNum = 1005", 1005},
        {"name of another, then by number", "UPDATE tb_Client SET Lname = 'Baker', Fname = 'Cy' WHERE CustNum = 1001",
         1001},
        {"no last name", "UPDATE tb_Client SET Lname = NULL WHERE CustNum = 1003", 1003},
        {"empty last name", "UPDATE tb_Client SET Lname = '' WHERE CustNum = 1004", 1004},
        {"a tab and a comma in the name", "UPDATE tb_Client SET Lname = 'Smith, Jr', Fname = 'A	B' WHERE CustNum = 1002",
         1002},
        {"letters beyond ASCII", "UPDATE tb_Client SET Lname = 'Ébert' WHERE CustNum = 1003", 1003},
        {"a phone only", "UPDATE tb_Client SET WorkPhone = '555-0' WHERE CustNum = 1001", 1001},
        {"new", "INSERT INTO tb_Client (CustNum, Lname, Fname) VALUES (1006, 'baker', 'Cy')", 1006},
        {"deleted", "DELETE FROM tb_Client WHERE CustNum = 1003", 1003},
        {"last one deleted", "DELETE FROM tb_Client WHERE CustNum = 1005", 1005},
    };
    addClients();
    // Client 1004 repeats another client's full name and 1005 has no first name. Equal names must
    // then fall back to order by number.
    folder.exec("INSERT INTO tb_Client (CustNum, Lname, Fname) VALUES (1004,'Baker','Cy'), (1005,'zeta',NULL);");
    Customer& w = start();
    // Flattens every grid cell, header included, so one comparison covers order, content and row
    // count.
    auto cells = [&w] {
        QStringList all;
        for (int r = 0; r < w.CustList2.Rows(); ++r)
            for (int c = 0; c < w.CustList2.Cols(); ++c) all << w.CustList2.TextMatrix(r, c);
        return all;
    };
    // Lists the numbers in the shared client list that the picker reads, in order.
    auto picked = [] {
        QStringList names;
        const ado::RecordsetPtr list = Globals::ClientList();
        for (list->MoveFirst(); !list->Eof(); list->MoveNext()) names << list->Fields("CustNum").Value().str();
        return names;
    };
    // The cases run in sequence on the same data, so each starts from the state the previous one
    // left.
    for (const Case& c : cases) {
        folder.exec(c.change);
        // The single-row read is done first and its result is captured. The full read that follows
        // must give exactly the same cells, picker list and count.
        Globals::RefreshCustListRow(c.num);
        const QStringList updated = cells(), pickerUpdated = picked();
        const int count = Globals::ClientCount;
        Globals::RefreshCustList();
        EXPECT_EQ(updated, cells()) << c.what;
        EXPECT_EQ(pickerUpdated, picked()) << c.what;
        EXPECT_EQ(count, Globals::ClientCount) << c.what;
    }
    // Five clients, plus 1006, minus 1003 and 1005, leaves four rows under the header.
    EXPECT_EQ(w.CustList2.Rows(), 5);
    EXPECT_TRUE(boxes.shown().empty());
}

TEST_F(CustomerTest, NewInvoiceRefusesClientsThatAreNotStored) {
    addClients();
    Customer& w = start();
    // -1, 0 and 1004 are not stored clients, since only 1001 to 1003 exist.
    for (int32_t num : {-1, 0, 1004}) {
        boxes.expect(vb::vbOK);
        w.NewInvoice(num);
        EXPECT_EQ(boxes.lastPrompt(), "Select or enter a client first.") << num;
    }
}

TEST_F(CustomerTest, DoubleClickWithoutSalesOffersANewInvoice) {
    addClients();
    // An invoice from last year does not count: the list starts on 1 January.
    folder.exec("INSERT INTO tb_Invoice (InvoiceNum, CustNum, [Date], discount, tax, shippingcharge, interest) VALUES (1001,1002,'2025-12-31 00:00:00',0,0,0,0);");
    Customer& w = start();
    // Answering No opens neither the sales list nor an invoice.
    boxes.expect(vb::vbNo);
    w.CustList2_DblClick();
    ASSERT_EQ(boxes.shown().size(), 1u);
    EXPECT_EQ(boxes.shown()[0].prompt, "Enter new sales invoice for adams, Al ?");
    EXPECT_EQ(boxes.shown()[0].title, "No Sales Found");
    EXPECT_EQ(boxes.shown()[0].buttons, 292);
    EXPECT_FALSE(Form::isLoaded<CustInvoices>());
    EXPECT_FALSE(Form::isLoaded<InvoiceDetail>());

    // Answering Yes opens the invoice window with invoice number 0, a new invoice.
    boxes.expect(vb::vbYes);
    w.CustList2_DblClick();
    EXPECT_TRUE(Form::isLoaded<InvoiceDetail>()) << "Yes starts a new invoice";
    EXPECT_EQ(Globals::CurrentInvoiceNum, 0);
}

TEST_F(CustomerTest, DoubleClickWithSalesShowsTheSalesList) {
    addClients();
    // The invoice's date falls inside the current year, so it counts as a sale.
    folder.exec("INSERT INTO tb_Invoice (InvoiceNum, CustNum, [Date], discount, tax, shippingcharge, interest) VALUES (1001,1002,'2026-02-01 00:00:00',0,0,0,0);");
    Customer& w = start();
    w.CustList2_DblClick();
    ASSERT_TRUE(Form::isLoaded<CustInvoices>());
    auto& sales = Form::get<CustInvoices>();
    EXPECT_TRUE(sales.isVisible());
    EXPECT_EQ(sales.CmbInvoice.Text(), "Selected Client");
    // The header and the one invoice.
    EXPECT_EQ(sales.InvoiceList.Rows(), 2);
    EXPECT_EQ(sales.InvoiceList.TextMatrix(1, 1), "1001");
}

TEST_F(CustomerTest, DoubleClickListsSalesWhateverTheLocale) {
    addClients();
    folder.exec("INSERT INTO tb_Invoice (InvoiceNum, CustNum, [Date], discount, tax, shippingcharge, interest) VALUES (1001,1002,'2026-02-01 00:00:00',0,0,0,0);");
    Customer& w = start();
    // The same double-click must find the invoice under the C locale and under German, whose date
    // formats differ.
    for (const QLocale& loc : {QLocale::c(), QLocale(QLocale::German, QLocale::Germany)}) {
        QLocale::setDefault(loc);
        // The sales list is unloaded so each pass builds it afresh under the new locale.
        Form::unload<CustInvoices>();
        w.CustList2_DblClick();
        EXPECT_EQ(Form::get<CustInvoices>().InvoiceList.Rows(), 2) << loc.name().toStdString();
    }
    // The default locale is put back to US English after the loop.
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
}

TEST_F(CustomerTest, ClientCommandsOpenTheEditor) {
    addClients();
    Customer& w = start();
    w.btnNewCust_Click();
    ASSERT_TRUE(Form::isLoaded<Profile>());
    EXPECT_TRUE(Globals::NewClientMode);
    // The new client gets the next number after 1001 to 1003.
    EXPECT_EQ(Form::get<Profile>().lblCustNum.Caption(), "1004");

    Form::unload<Profile>();
    // New-client mode is cleared by hand before the editor opens for a stored client.
    Globals::NewClientMode = false;
    w.CustList2.setRowColSilently(3, 2);
    w.CustList2_Click();
    w.btnCustInfo_Click();
    ASSERT_TRUE(Form::isLoaded<Profile>());
    EXPECT_EQ(Form::get<Profile>().lblCustNum.Caption(), "1001");
    EXPECT_EQ(Form::get<Profile>().txtLname.Text(), "Smith");
}

TEST_F(CustomerTest, ReceiptsAreForTheHighlightedClient) {
    addClients();
    Customer& w = start();
    // Setting 0 means the register can only know its client from the grid's highlighted row.
    Globals::CurrentCustNum = 0;
    w.btnReceipts_Click();
    ASSERT_TRUE(Form::isLoaded<Receipts>());
    EXPECT_EQ(QString::number(Form::get<Receipts>().ListedClient), w.CustList2.TextMatrix(w.CustList2.Row(), 0));
}

TEST_F(CustomerTest, BackOrderMenusSayWhenThereIsNothing) {
    addClients();
    Customer& w = start();
    boxes.expect(vb::vbOK);
    w.mnuOrdering_Click();
    EXPECT_EQ(boxes.lastPrompt(), "Unordered backorders not found.");
    boxes.expect(vb::vbOK);
    w.mnuOrdered_Click();
    EXPECT_EQ(boxes.lastPrompt(), "No backordered items found.");
}

// Each size pair is checked against where the grid and frames end up after a resize.
TEST_F(CustomerTest, ResizeRespectsEveryThreshold) {
    addClients();
    Customer& w = start();
    struct Case { int W, H; bool gridW, gridL, gridH, gridT, frameTop; };
    // Pairs such as 160x1600 and 161x1601 sit on a threshold and one past it. 8000x6000 takes
    // every branch, for example giving a grid width of 8000 - 160 = 7840.
    const Case cases[] = {
        {160, 1600, false, true, false, true, true},
        {161, 1601, true, true, true, true, true},
        {20, 620, false, false, false, false, true},
        {21, 621, false, true, false, true, true},
        {100, 110, false, true, false, false, false},
        {8000, 6000, true, true, true, true, true},
    };
    // Controls sit on whole pixels (15 twips), so compare to within one.
    for (const Case& c : cases) {
        // The controls are reset to small known places before each resize, so any branch not taken
        // leaves these values to compare against.
        w.CustList2.Move(60, 90, 45, 60);
        w.Frame2.Move(45, 0, 1500, 560);
        w.Frame1.setTop(75);
        w.setWidth(c.W);
        w.setHeight(c.H);
        w.Form_Resize();
        SCOPED_TRACE(testing::Message() << c.W << "x" << c.H);
        // A tolerance of 14 twips is just under one 15-twip pixel.
        EXPECT_NEAR(w.CustList2.Width(), c.gridW ? c.W - 160 : 45, 14);
        EXPECT_NEAR(w.CustList2.Left(), c.gridL ? 20 : 60, 14);
        EXPECT_NEAR(w.CustList2.Height(), c.gridH ? c.H - 1600 : 60, 14);
        EXPECT_NEAR(w.CustList2.Top(), c.gridT ? 620 : 90, 14);
        EXPECT_NEAR(w.Frame2.Width(), c.gridW ? c.W - 160 : 1500, 14);
        EXPECT_NEAR(w.Frame2.Left(), c.gridL ? 20 : 45, 14);
        EXPECT_NEAR(w.Frame1.Top(), c.frameTop ? 110 : 75, 14);
        // Frame1 is kept against the right edge of Frame2.
        EXPECT_NEAR(w.Frame1.Left(), w.Frame2.Width() - w.Frame1.Width(), 14);
    }
}

TEST_F(CustomerTest, GeometryComesFromTheSettingsFileAndGoesBack) {
    addClients();
    {
        Customer& w = start();
        // With no settings file, the window opens at 100, 100, 8000 x 6000 twips.
        EXPECT_EQ(w.Left(), 100);
        EXPECT_EQ(w.Top(), 100);
        EXPECT_EQ(w.Width(), 8000);
        EXPECT_EQ(w.Height(), 6000);
        // The settings path joins the folder and the file name with a backslash.
        EXPECT_EQ(Globals::IniPath, folder.path() + "\\Vantrel.ini");
        // Unloading after the move is what writes the new place and size to the settings file.
        w.Move(1500, 1200, 9000, 7000);
        Form::Unload(w);
    }
    testsupport::ResetWindowsAndState();
    QFile ini(folder.iniFile());
    ASSERT_TRUE(ini.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(ini.readAll());
    // The saved values go under a [Customer] section.
    EXPECT_TRUE(text.contains("[Customer]"));
    EXPECT_TRUE(text.contains("LEFT=1500"));
    EXPECT_TRUE(text.contains("WIDTH=9000"));
    ini.close();

    Customer& again = start();
    EXPECT_EQ(again.Left(), 1500);
    EXPECT_EQ(again.Height(), 7000);

    // The About box puts the main window back where it was saved.
    again.Move(3000, 3000, 5000, 5000);
    // Loading the About box moves the main window back to the saved 1500 and 9000, undoing the
    // move just made.
    Form::get<About>();
    EXPECT_EQ(again.Left(), 1500);
    EXPECT_EQ(again.Width(), 9000);
}

TEST_F(CustomerTest, SettingsReaderKeepsItsRules) {
    const QString ini = folder.path() + "\\Vantrel.ini";
    // No file: every default comes back.
    EXPECT_EQ(Globals::ReadIniString("Customer", "WIDTH", "8000", ini), "8000");
    EXPECT_EQ(Globals::ReadIniString("Data", "BackUpTo", "C:\\TEMP", ini), "C:\\TEMP");
    {
        QFile f(folder.iniFile());
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        // The file has a leading comment line, a section name in capitals, a key with spaces
        // around the equals sign and the value, an empty TOP value, a 4100-character Note and a
        // second section.
        f.write("; kept\n[CUSTOMER]\nleft =  1500  \nTOP=\nNote=" + QByteArray(4100, 'x') + "\n[Other]\nA=1\n");
    }
    struct Case { const char* section; const char* key; const char* def; QString want; };
    const Case cases[] = {
        {"Customer", "LEFT", "100", "1500"},            // section and key in any case, value trimmed
        {"Customer", "TOP", "100", ""},                 // present but empty: not the default
        {"Customer", "HEIGHT", "6000", "6000"},         // missing key
        {"Customer", "Note", "", QString(4096, 'x')},   // a path of the longest length, whole
    };
    for (const Case& c : cases)
        EXPECT_EQ(Globals::ReadIniString(c.section, c.key, c.def, ini), c.want) << c.key;

    // SingleText writes 9000 without a decimal part and 7.5 as written.
    Globals::WriteIniString("Customer", "WIDTH", Globals::SingleText(9000), ini);
    Globals::WriteIniString("Customer", "LEFT", Globals::SingleText(7.5), ini);
    QFile f(folder.iniFile());
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(f.readAll());
    // A rewrite keeps the comment line at the top and leaves the [Other] section as it was.
    EXPECT_TRUE(text.startsWith("; kept\n")) << text.toStdString();
    EXPECT_TRUE(text.contains("WIDTH=9000\n")) << text.toStdString();
    EXPECT_TRUE(text.contains("=7.5\n")) << text.toStdString();
    // LEFT's 1500 is overwritten in its own line rather than a second LEFT being added.
    EXPECT_FALSE(text.contains("1500")) << "the old value is replaced in place";
    EXPECT_TRUE(text.contains("[Other]\nA=1")) << text.toStdString();
}

TEST_F(CustomerTest, MinimisedExitLeavesSavedPositionAlone) {
    addClients();
    folder.exec("SELECT 1;");
    {
        QFile ini(folder.iniFile());
        ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
        // An empty WIDTH value is written so the test can check it reads as the default.
        ini.write("[Customer]\nLEFT=10\nTOP=20\nWIDTH=\nHEIGHT=7000\n");
    }
    Customer& w = start();
    EXPECT_EQ(w.Width(), 8000) << "an empty value keeps the default";
    // The window is minimised before Form_Unload is called directly.
    w.setWindowState(Customer::vbMinimized);
    w.Form_Unload();
    QFile ini(folder.iniFile());
    ASSERT_TRUE(ini.open(QIODevice::ReadOnly));
    // The settings file must be unchanged byte for byte, so a minimised window's place never
    // replaces the saved one.
    EXPECT_EQ(QString::fromUtf8(ini.readAll()), "[Customer]\nLEFT=10\nTOP=20\nWIDTH=\nHEIGHT=7000\n");
}

// Whatever the settings file says, the main window opens at a usable size
// on a screen: a size under a third of the default, or a place that is no
// number or off every screen, gives way to the default.
TEST_F(CustomerTest, UnusableSettingsGiveWayToTheDefaultSizeAndPlace) {
    addClients();
    struct Case { const char* ini; int width, height; bool placeKept; };
    // A third of 8000 is 2666.67 and a third of 6000 is 2000. So WIDTH 0 and 2600 give way to
    // 8000, HEIGHT 2000 is kept, and 1900 gives way to 6000.
    const Case cases[] = {
        {"LEFT=300\nTOP=200\nWIDTH=0\nHEIGHT=7000", 8000, 7000, true},
        {"LEFT=1e20\nTOP=200\nWIDTH=0\nHEIGHT=2000", 8000, 2000, false},
        {"LEFT=-3000000000\nTOP=-3000000000\nWIDTH=1e300\nHEIGHT=-5", 8000, 6000, false},
        {"LEFT=150000\nTOP=150000\nWIDTH=2600\nHEIGHT=1900", 8000, 6000, false},   // off every screen; too small
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.ini);
        {
            QFile ini(folder.iniFile());
            ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
            ini.write(QByteArray("[Customer]\n") + c.ini + "\n");
        }
        Customer& w = start();
        EXPECT_EQ(w.Width(), c.width);
        EXPECT_EQ(w.Height(), c.height);
        if (c.placeKept) EXPECT_EQ(QPoint(w.Left(), w.Top()), QPoint(300, 200));
        // Whatever the settings say, the top-left corner must land in the primary screen's
        // available area.
        const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
        EXPECT_TRUE(screen.contains(forms::TwipsToPixelsX(w.Left()), forms::TwipsToPixelsY(w.Top())));
        testsupport::ResetWindowsAndState();
    }
}

// A client saved after the main window was closed reloads the list into a
// main window loaded afresh and hidden, its whole start-up run first.
TEST_F(CustomerTest, ReloadAfterTheMainWindowClosedLoadsItHidden) {
    addClients();
    // Events are pumped so the unload finishes before the check.
    Form::Unload(start());
    testsupport::pump();
    ASSERT_FALSE(Form::isLoaded<Customer>());
    folder.exec("INSERT INTO tb_Client (CustNum, Lname, Fname) VALUES (1004,'Zed','Z');");
    // With no main window loaded, a list refresh loads one, runs its start-up and leaves it
    // hidden.
    Globals::RefreshCustList();
    ASSERT_TRUE(Form::isLoaded<Customer>());
    Customer& w = Form::get<Customer>();
    EXPECT_FALSE(w.isVisible());
    EXPECT_FALSE(Form::isLoaded<intro>());
    EXPECT_EQ(w.CustList2.Rows(), 5);
    // The new client sorts last, on row 4.
    EXPECT_EQ(w.CustList2.TextMatrix(4, 2), "Zed, Z");
    EXPECT_EQ(Globals::ClientCount, 4);
    EXPECT_TRUE(w.tmrClock.Enabled());
    EXPECT_TRUE(boxes.shown().empty());
}

// Repair refuses a data file that is still open, so no start-up step or
// loader may leave a connection open, not even one that failed.
TEST_F(CustomerTest, RepairWorksAfterStartUpAndAfterAFailedReload) {
    addClients();
    Customer& w = start();
    // No connection may stay open after start-up, or repair would refuse the file.
    EXPECT_FALSE(ado::Connection::IsFileOpen(folder.dataFile()));
    boxes.expect(vb::vbOK);
    w.mnuRepair_Click();
    ASSERT_EQ(boxes.shown().size(), 1u);
    EXPECT_EQ(boxes.shown()[0].title, "Compact Successful") << boxes.lastPrompt().toStdString();

    // Renaming the client table makes the next reload fail.
    folder.exec("ALTER TABLE tb_Client RENAME TO tb_Client_away;");
    boxes.clear();
    boxes.allowUnexpected(true);
    w.btnRefresh_Click();
    ASSERT_FALSE(boxes.shown().empty());
    // The failing loader reports its error with a prompt starting with its own name.
    EXPECT_TRUE(boxes.shown().back().prompt.startsWith("Globals.RefreshCustList -"));
    EXPECT_FALSE(ado::Connection::IsFileOpen(folder.dataFile())) << "the failed reload closed its connection";
    // The table is put back and repair must then succeed, so the failed reload left no connection
    // open.
    folder.exec("ALTER TABLE tb_Client_away RENAME TO tb_Client;");
    boxes.clear();
    boxes.expect(vb::vbOK);
    w.mnuRepair_Click();
    EXPECT_EQ(boxes.shown().back().title, "Compact Successful") << boxes.lastPrompt().toStdString();
}

TEST_F(CustomerTest, LoadingNoticeShowsTheWholeClientName) {
    // The names tried are empty, ordinary and very long. The label must widen to the whole caption
    // and still fit inside the window.
    for (const QString name : {QString(), QStringLiteral("Smith, John "),
                               QStringLiteral("Worthington-Fairweather-Smythe, Alexandra Josephine ")}) {
        Globals::CurrentCustName = name;
        LoadingInvoices& n = Form::get<LoadingInvoices>();
        EXPECT_EQ(n.windowTitle(), "Loading Invoices");
        EXPECT_EQ(n.Label1.Caption(), "Loading Invoices for ... " + name);
        const int textPx = QFontMetrics(n.Label1.font()).horizontalAdvance(n.Label1.Caption());
        EXPECT_GE(n.Label1.width(), textPx) << name.toStdString();
        EXPECT_LE(n.Label1.geometry().right(), n.width()) << name.toStdString();
        Form::Unload(n);
    }
}

// Help says why it shows nothing: no file, or nothing on the machine that
// opens it (known only when the opener ends).
TEST_F(CustomerTest, HelpThatCannotBeShownSaysWhy) {
    addClients();
    Customer& w = start();
    // The viewer setting is saved here and restored at the end, so later tests use the usual one.
    const QString viewerBefore = Customer::HelpViewer;
    struct Case { bool file; const char* viewer; const char* says; };
    // In the first case no help file exists. In the other two the file exists but the viewer exits
    // with failure or cannot start at all.
    const Case cases[] = {
        {false, "xdg-open", "Help is not installed: Vantrel.chm was not found in "},
        {true, "false", "Help could not be opened: no program on this machine could show "},
        {true, "/no/such/viewer", "Help could not be opened: no program on this machine could show "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.viewer);
        boxes.clear();
        // An empty help file is enough for the file to be found.
        if (c.file) QFile(folder.path() + "/Vantrel.chm").open(QIODevice::WriteOnly);
        Customer::HelpViewer = QString::fromLatin1(c.viewer);
        boxes.expect(vb::vbOK);
        w.mnuContents_Click();
        // The message comes only when the opener process ends, so the test polls for up to 1000 x
        // 10 ms before failing.
        for (int i = 0; i < 1000 && boxes.shown().empty(); ++i) QTest::qWait(10);   // the opener ends on its own
        ASSERT_EQ(boxes.shown().size(), 1u);
        EXPECT_TRUE(boxes.lastPrompt().startsWith(QString::fromLatin1(c.says))) << boxes.lastPrompt().toStdString();
        // The message must give its own reason, not a generic error ending.
        EXPECT_FALSE(boxes.lastPrompt().contains("If error persists"));
    }
    Customer::HelpViewer = viewerBefore;
}

// The loaders that start-up runs, on their own.
TEST_F(CustomerTest, GetInventoryDeletesAPendingItemFirst) {
    addClients();
    folder.exec(
        "INSERT INTO tb_InvCategories VALUES (1,'Hardware'),(2,'Paint');"
        "INSERT INTO tb_Inventory VALUES (1001,1,'Bolt',1.5,5,10,''),(1002,1,'Nut',0.5,5,10,''),(1003,2,'Red',9,0,0,'');");
    start();
    // A pending delete of item 1002 must run before the items are loaded, and the flag must be
    // cleared.
    Globals::DeleteItemPending = true;
    int32_t cat = 1, item = 1002;
    Globals::GetInventory(cat, item);
    EXPECT_FALSE(Globals::DeleteItemPending);
    EXPECT_EQ(folder.scalar("SELECT count(*) FROM tb_Inventory WHERE ItemNum=1002"), "0");
    ASSERT_TRUE(Globals::rsInvItems);
    // Category 1 then holds only the bolt, and both categories are still listed.
    EXPECT_EQ(Globals::rsInvItems->RecordCount(), 1);
    EXPECT_EQ(Globals::rsInvCats->RecordCount(), 2);
}

TEST_F(CustomerTest, StartUpPreloadsCategoryZeroAndTheTypeLists) {
    addClients();
    folder.exec(
        "INSERT INTO tb_InvCategories VALUES (1,'Hardware');"
        "INSERT INTO tb_Inventory VALUES (1001,1,'Bolt',1.5,5,10,'');"
        "INSERT INTO tb_PaymentTypes VALUES ('Cash'),('Visa');"
        "INSERT INTO tb_Shipping VALUES ('UPS','Ground',5);");
    start();
    // Start-up loads category 0, which has no items, along with the payment, shipping and expense
    // type lists.
    EXPECT_EQ(Globals::CurrentCatNum, 0);
    EXPECT_EQ(Globals::rsInvItems->RecordCount(), 0);
    EXPECT_EQ(Globals::rsPayTypes->RecordCount(), 2);
    EXPECT_EQ(Globals::rsShipping->RecordCount(), 1);
    EXPECT_EQ(Globals::rsExpTypes->RecordCount(), 0);
}

TEST_F(CustomerTest, InventoryAndVendorCommandsOpenTheirWindows) {
    addClients();
    folder.exec("INSERT INTO tb_InvCategories VALUES (1,'Hardware');");
    Customer& w = start();
    // 7 is not a stored category. The inventory button leaves it at 1, the only category in the
    // table.
    Globals::CurrentCatNum = 7;
    w.btnInventory_Click();
    EXPECT_EQ(Globals::CurrentCatNum, 1);
    ASSERT_TRUE(Form::isLoaded<frmInventory>());
    EXPECT_TRUE(Form::get<frmInventory>().isVisible());

    w.btnVendors_Click();
    ASSERT_TRUE(Form::isLoaded<Vendors>());
    EXPECT_TRUE(Form::get<Vendors>().isVisible());

    w.mnuSetup_Click();
    ASSERT_TRUE(Form::isLoaded<frmSetup>());
    EXPECT_TRUE(Form::get<frmSetup>().isVisible());

    w.mnuBackup_Click();
    EXPECT_TRUE(Form::isLoaded<frmBackup>());
    w.mnuRestore_Click();
    EXPECT_TRUE(Form::isLoaded<frmRestore>());
}

TEST_F(CustomerTest, RegisterWithoutVendorsOpensTheVendorEditorBeforeItsMessage) {
    addClients();
    Customer& w = start();
    bool vendorsOpenAtMessage = false;
    // The handler records whether the vendor editor is already loaded when the message is shown.
    vb::setMsgBoxHandler([&](const QString& prompt, int, const QString&) {
        EXPECT_EQ(prompt, "No Vendors found for ledger entries.  Enter Vendor profile first.");
        vendorsOpenAtMessage = Form::isLoaded<Vendors>();
        return int(vb::vbOK);
    });
    // With no vendors stored, the register command opens the vendor editor before showing its
    // message.
    w.btnPayments_Click();
    EXPECT_TRUE(vendorsOpenAtMessage);
    // The handler above holds locals of this test: nothing may call it later.
    vb::setMsgBoxHandler([](const QString&, int, const QString&) { return int(vb::vbOK); });
}

TEST_F(CustomerTest, BackOrderAndBillingMenusOpenTheirWindows) {
    addClients();
    folder.exec(
        "INSERT INTO tb_Inventory VALUES (1001,1,'Bolt',1.5,5,0,'');"
        "INSERT INTO tb_Invoice (InvoiceNum, CustNum, [Date], discount, tax, shippingcharge, interest) VALUES (1001,1001,'2026-12-01 00:00:00',0,0,0,0);"
        "INSERT INTO tb_trans VALUES (1001,1001,1001,2,3,'Bolt',-2,NULL),(1002,1001,1001,1,1.5,'Bolt',-1,'2026-12-02 00:00:00');");
    Customer& w = start();
    w.mnuOrdering_Click();
    EXPECT_TRUE(Form::isLoaded<PrtBackOrders>());
    w.mnuOrdered_Click();
    EXPECT_TRUE(Form::isLoaded<PrtBackOrdered>());
    w.mnuBilling_Click();
    EXPECT_TRUE(Form::isLoaded<Billing>());
    EXPECT_TRUE(boxes.shown().empty()) << boxes.lastPrompt().toStdString();
}

TEST_F(CustomerTest, BalanceMenusOpenTheirListsForTheDaysAsked) {
    addClients();
    Customer& w = start();
    // Each balance menu must open its report. An aging menu also records its day count in
    // AgingDays.
    w.mnuBals_Click();
    EXPECT_TRUE(Form::isLoaded<PrtBals>());
    w.mnuAging_Click(30);
    ASSERT_TRUE(Form::isLoaded<Prt30Days>());
    // The caption carries the day count asked for.
    EXPECT_TRUE(Form::get<Prt30Days>().Caption().contains("30"));
    // Another day count lays the list out anew rather than raising the old one.
    w.mnuAging_Click(60);
    EXPECT_EQ(Globals::AgingDays, 60);
    EXPECT_TRUE(Form::get<Prt30Days>().Caption().contains("60")) << Form::get<Prt30Days>().Caption().toStdString();
}

TEST_F(CustomerTest, InventoryAndIncomeReportMenusOpenTheirPreviews) {
    addClients();
    // Company, category, item, invoice and line give every report something to show, so none of
    // them shows a message.
    folder.exec(
        "INSERT INTO tb_Company VALUES ('Harbor Supply','','','','','','','','',8.25);"
        "INSERT INTO tb_InvCategories VALUES (1,'Hardware');"
        "INSERT INTO tb_Inventory VALUES (1001,1,'Bolt',1.5,5,10,'');"
        "INSERT INTO tb_Invoice (InvoiceNum, CustNum, [Date], discount, tax, shippingcharge, interest) VALUES (1001,1001,'2026-12-01 00:00:00',0,0,0,0);"
        "INSERT INTO tb_trans VALUES (1001,1001,1001,2,3,'Bolt',0,NULL);");
    Customer& w = start();
    w.mnuInStock_Click();
    EXPECT_TRUE(Form::isLoaded<PrtInventory>());
    w.mnuInventorySales_Click();
    EXPECT_TRUE(Form::isLoaded<PrtInventorySales>());
    w.mnuBestSellers_Click();
    EXPECT_TRUE(Form::isLoaded<PrtInventoryBestSales>());
    w.mnuIncomeStatement_Click();
    EXPECT_TRUE(Form::isLoaded<PrtIncome>());
    EXPECT_TRUE(boxes.shown().empty()) << boxes.lastPrompt().toStdString();
}

TEST_F(CustomerTest, RegisterWithVendorsOpensTheRegister) {
    addClients();
    // With one vendor stored, the register command opens the register and not the vendor editor.
    folder.exec("INSERT INTO tb_Vendor (VendorNum, Company, Discount) VALUES (1001,'Acme',0);");
    Customer& w = start();
    w.btnPayments_Click();
    ASSERT_TRUE(Form::isLoaded<GL>());
    EXPECT_TRUE(Form::get<GL>().isVisible());
    EXPECT_FALSE(Form::isLoaded<Vendors>());
    EXPECT_TRUE(boxes.shown().empty()) << boxes.lastPrompt().toStdString();
}

} // namespace
