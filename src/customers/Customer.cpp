/*
 * The program's main window. It checks the data file before anything reads it, creates the shared
 * data objects and recordsets kept in Globals, fills the client list behind a splash, and keeps a
 * clock and client count in the status bar. Menus and tool buttons lead to handlers; most client
 * commands first call CustList2_Click, so the highlighted row becomes Globals' current client
 * before Profile, CustInvoices, InvoiceDetail or Receipts opens. A RecordEvents subscription runs
 * SyncCurrentClient so the highlight follows a current client changed elsewhere. Form_Terminate
 * closes the shared connections and drops the shared objects at the end.
 */
#include "customers/Customer.h"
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
#include <algorithm>
#include <utility>
#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QMenuBar>
#include <QProcess>
#include <QStyle>
#include <QThread>
#include <QWindow>
#include "customers/About.h"
#include "customers/CustInvoices.h"
#include "customers/InvoiceDetail.h"
#include "customers/Profile.h"
#include "customers/Receipts.h"
#include "customers/intro.h"
#include "data/Client.h"
#include "data/DataIndexes.h"
#include "data/Globals.h"
#include "data/Inventory.h"
#include "data/Invoice.h"
#include "data/Vendor.h"
#include "data/cSetup.h"
#include "dao/DBEngine.h"
#include "forms/App.h"
#include "fso/FileSystem.h"
#include "vb/Conv.h"
#include "vb/ErrorTrap.h"
#include "vb/MsgBox.h"

namespace {
// Prefix for the error-report labels built by label().
const QString kLabel = QStringLiteral("Client.");
// What every client command says when there is no client to act on.
const QString kSelectClientFirst = QStringLiteral("Select or enter a client first.");

// For example, label("Form_Load") gives "Client.Form_Load -", the name under which vb::Trap
// reports a failure in that handler.
QString label(const char* proc) { return kLabel + QString::fromUtf8(proc) + QStringLiteral(" -"); }

// A path as a shell line takes it whatever it holds: in single quotes, each
// single quote of its own written '\''.
QString shellQuoted(const QString& path) {
    QString q = path;
    q.replace(QLatin1Char('\''), QStringLiteral("'\\''"));
    return QLatin1Char('\'') + q + QLatin1Char('\'');
}

// Converting a grid cell the way the commands do: text that is not a number
// is a type mismatch.
int32_t cellLong(const controls::FlexGrid& g, int r, int c) { return vb::CLng(vb::Variant(g.TextMatrix(r, c))); }

// Start-up refused the data file: the program ends as it found things.
bool refusedAtStart = false;

// One box for a data file the program cannot work with, before anything is
// read from it; false when it may be used. Only the tables are looked at:
// a full check of a business-size file would hold up every start.
bool refuseDataFile(const QString& path) {
    // why is only read after the Foreign or Damaged case has set it; the Data case returns before
    // the box.
    QString why;
    try {
        // Only a file reported as Data is let through; the other two outcomes fall through to the
        // box naming the path and the reason.
        switch (dao::Inspect(path, Globals::DataTables(), false)) {
        case dao::Content::Data: return false;
        case dao::Content::Foreign: why = QStringLiteral(" is not a Vantrel data file."); break;
        case dao::Content::Damaged: why = QStringLiteral(" is damaged."); break;
        }
    } catch (const vb::RuntimeError&) {
        // Unreadable now (busy, no permission): the steps after say why.
        return false;
    }
    // A critical box with the path followed by the reason, e.g. the path and " is damaged.".
    vb::MsgBox(path + why, vb::vbOKOnly | vb::vbCritical);
    // true makes Form_Load set refusedAtStart and unload the window.
    return true;
}
}

// Menus and buttons are built first, so every member they store exists before Form_Load runs.
Customer::Customer() {
    setCaption(QStringLiteral("Vantrels"));
    buildMenus();
    buildToolButtons();

    CustList2.setEditable(false);
    // The grid is read-only; its click, double-click and key events go to the handlers below.
    CustList2.Click = [this] { CustList2_Click(); };
    CustList2.DblClick = [this] { CustList2_DblClick(); };
    CustList2.KeyDown = [this](int& k, int s) { CustList2_KeyDown(k, s); };

    // The subscription is kept in watch_ for the form's lifetime. Only CurrentClientChanged is
    // handled, and only once the form is loaded, so the list is filled before it is searched.
    // Errors are ignored, so nothing from the sync reaches whoever raised the event.
    watch_ = RecordEvents::Subscribe([this](const RecordEvents::Event& e) {
        if (e.what == RecordEvents::CurrentClientChanged && IsLoaded()) vb::IgnoreErrors([this] { SyncCurrentClient(); });
    });

    // 10000 ms, a refresh every ten seconds, so the minute shown is at most ten seconds late. The
    // timer stays off until Form_Load has made the status-bar panels it writes to.
    tmrClock.setInterval(10000);
    tmrClock.setEnabled(false);
    tmrClock.OnTimer = [this] { tmrClock_Timer(); };

    // Until the settings file places it.
    Move(100, 100, 8000, 6000);
}

Customer::~Customer() = default;

void Customer::buildMenus() {
    QMenuBar* bar = MenuBar();
    // Every menu command runs inside vb::IgnoreErrors, so an error in a handler does not leave the
    // Qt signal. The action is returned and kept in the mnu member.
    auto item = [this](QMenu* m, const QString& caption, std::function<void()> fn) {
        QAction* a = m->addAction(caption);
        // fn is captured by value, so the handler outlives this helper call.
        connect(a, &QAction::triggered, this, [fn] { vb::IgnoreErrors(fn); });
        return a;
    };
    QMenu* file = bar->addMenu(QStringLiteral("&File"));
    mnuSetup = item(file, QStringLiteral("&Setup"), [this] { mnuSetup_Click(); });
    mnuBackup = item(file, QStringLiteral("&Backup"), [this] { mnuBackup_Click(); });
    mnuRestore = item(file, QStringLiteral("&Restore"), [this] { mnuRestore_Click(); });
    mnuRepair = item(file, QStringLiteral("Repair/&Compact Data"), [this] { mnuRepair_Click(); });
    file->addSeparator();
    // Exit in the menu and the Exit button share one handler.
    mnuExit = item(file, QStringLiteral("&Exit"), [this] { btnExit_Click(); });

    QMenu* edit = bar->addMenu(QStringLiteral("&Edit"));
    mnuClient = item(edit, QStringLiteral("&Client"), [this] { btnCustInfo_Click(); });
    mnuNewClient = item(edit, QStringLiteral("&New Client"), [this] { btnNewCust_Click(); });
    mnuDelete = item(edit, QStringLiteral("&Delete Client"), [this] { mnuDelete_Click(); });
    mnuNewInvoice = item(edit, QStringLiteral("New &Invoice"), [this] { btnNewInvoice_Click(); });
    mnuVendors = item(edit, QStringLiteral("&Vendors"), [this] { btnVendors_Click(); });

    QMenu* tables = bar->addMenu(QStringLiteral("&Tables"));
    // Client Invoices takes the same path as a double-click or Enter on the list.
    mnuInvoices = item(tables, QStringLiteral("Client &Invoices"), [this] { CustList2_DblClick(); });
    mnuReceive = item(tables, QStringLiteral("Client &Receipts"), [this] { btnReceipts_Click(); });
    mnuPay = item(tables, QStringLiteral("&Payment/Deposit Registry"), [this] { btnPayments_Click(); });
    mnuInventory = item(tables, QStringLiteral("&Inventory Maintenance"), [this] { btnInventory_Click(); });

    QMenu* print = bar->addMenu(QStringLiteral("&Print"));
    QMenu* back = print->addMenu(QStringLiteral("Back &Orders"));
    mnuOrdering = item(back, QStringLiteral("&Ordering"), [this] { mnuOrdering_Click(); });
    mnuOrdered = item(back, QStringLiteral("O&rdered"), [this] { mnuOrdered_Click(); });
    mnuBilling = item(print, QStringLiteral("&Billing"), [this] { mnuBilling_Click(); });
    QMenu* inv = print->addMenu(QStringLiteral("&Inventory"));
    mnuInStock = item(inv, QStringLiteral("&In Stock"), [this] { mnuInStock_Click(); });
    mnuInventorySales = item(inv, QStringLiteral("&Sales"), [this] { mnuInventorySales_Click(); });
    mnuBestSellers = item(inv, QStringLiteral("&Best Sellers"), [this] { mnuBestSellers_Click(); });
    QMenu* clients = print->addMenu(QStringLiteral("&Clients"));
    mnuBals = item(clients, QStringLiteral("&Bals"), [this] { mnuBals_Click(); });
    // Added directly rather than through item(), so it has no triggered handler.
    mnuProfiles = clients->addAction(QStringLiteral("&Profiles"));
    mnuProfiles->setEnabled(false);   // carries no command
    // All three aging entries share one handler and differ only in the day count passed.
    mnu30days = item(clients, QStringLiteral("&30 Days"), [this] { mnuAging_Click(30); });
    mnu60days = item(clients, QStringLiteral("&60 Days"), [this] { mnuAging_Click(60); });
    mnu90days = item(clients, QStringLiteral("&90 days"), [this] { mnuAging_Click(90); });
    mnuIncomeStatement = item(print, QStringLiteral("I&ncome Statement"), [this] { mnuIncomeStatement_Click(); });

    QMenu* help = bar->addMenu(QStringLiteral("&Help"));
    mnuContents = item(help, QStringLiteral("&Contents"), [this] { mnuContents_Click(); });
    mnuAbout = item(help, QStringLiteral("&About Vantrel"), [this] { mnuAbout_Click(); });
}

void Customer::buildToolButtons() {
    // Each entry gives the button member, its tooltip, its picture and its click handler. The
    // second call lays out Exit alone with the same numbers except the second.
    controls::LayOutToolButtons({
        {&btnRefresh, "Refresh Client List", controls::pictures::RefreshClients, [this] { btnRefresh_Click(); }},
        {&btnNewCust, "Enter new client", controls::pictures::NewClient, [this] { btnNewCust_Click(); }},
        {&btnCustInfo, "Profile for selected client", controls::pictures::ClientProfile, [this] { btnCustInfo_Click(); }},
        {&btnDetails, "Sales Invoices for selected client", controls::pictures::ClientInvoices, [this] { btnDetails_Click(); }},
        {&btnNewInvoice, "Enter new sales invoice for selected client", controls::pictures::NewInvoice, [this] { btnNewInvoice_Click(); }},
        {&btnReceipts, "Client Payments Received", controls::pictures::ClientPayments, [this] { btnReceipts_Click(); }},
        {&btnPayments, "Payment/Deposit Registry", controls::pictures::Register, [this] { btnPayments_Click(); }},
        {&btnInventory, "Add to/Edit Inventory", controls::pictures::Inventory, [this] { btnInventory_Click(); }},
        {&btnVendors, "Vendor Profiles", controls::pictures::Vendors, [this] { btnVendors_Click(); }},
    }, 60, 105, 420, 390, 450);
    // Exit stands apart, in the right-hand frame.
    controls::LayOutToolButtons({{&btnExit, "Exit Vantrel", controls::pictures::Exit, [this] { btnExit_Click(); }}},
                                60, 60, 420, 390, 450);
    Frame2.Move(20, 0, 7840, 560);
    Frame1.Move(7840 - 540, 110, 540, 440);
}

int Customer::ClockPanelWidth() const {
    // 3500 twips, or wider when the locale's long date needs it, so the time
    // is never cut off.
    const int px = StatusBar1.fontMetrics().horizontalAdvance(ClockText() + QStringLiteral("  ")) + 12;
    // Pixels are turned into twips at 15 per pixel. For example, a text 250 px wide plus 12 px
    // padding is 262 px, which is 3930 twips and beats the 3500 minimum.
    return std::max(3500, px * 15);
}

QString Customer::ClockText() {
    const QDateTime now = vb::clockNow();
    // The locale's long date, three spaces, then a 12-hour time with two-digit hour and AM/PM,
    // e.g. 21:05 shows as 09:05 PM.
    return QLocale().toString(now.date(), QLocale::LongFormat) + QStringLiteral("   ") +
           now.time().toString(QStringLiteral("hh:mm AP"));
}

void Customer::Form_Load() {
    // Without the data file every step below would fail on its own; the
    // program says once what is missing and how to make it, and ends.
    if (!fso::FileExists(fso::ResolvePath(Globals::DataFilePath()))) {
        // The command on a line of its own, paths quoted, so it can be
        // copied and run as it stands; it names the newdb beside the program
        // only when one is there.
        const QString folder = forms::AppPath();
        // newdb is looked for in the program folder, beside where the data file is expected.
        const QString newdb = folder + QStringLiteral("/newdb");
        // The target path is quoted as well, so a folder name with spaces or quotes still pastes
        // as one argument.
        const QString made = shellQuoted(folder + QStringLiteral("/Vantrel.mdb"));
        const QString how = fso::FileExists(newdb)
                                ? QStringLiteral("Make a new, empty one with:\r\n") + shellQuoted(newdb) + QLatin1Char(' ') + made
                                : QStringLiteral("Make a new, empty one with the newdb program that is built with Vantrel "
                                                 "(scripts/build --target newdb builds it):\r\nnewdb ") + made;
        vb::MsgBox(QStringLiteral("Vantrel.mdb was not found in ") + folder + QStringLiteral(".\r\n") + how,
                   vb::vbOKOnly | vb::vbCritical);
        // Makes Form_Unload skip saving the geometry of a window that never really started.
        refusedAtStart = true;
        forms::Form::Unload(this);
        return;
    }
    // A file that exists is then checked for content before any recordset or object is made for
    // it.
    if (refuseDataFile(fso::ResolvePath(Globals::DataFilePath()))) {
        refusedAtStart = true;
        forms::Form::Unload(this);
        return;
    }
    vb::Trap(label("Form_Load"), [this] {
        using namespace Globals;
        // New recordsets replace any held in Globals; other forms read and fill these shared
        // objects.
        rsClients = std::make_shared<ado::Recordset>();
        rsClientList = std::make_shared<ado::Recordset>();
        rsInvoices = std::make_shared<ado::Recordset>();
        rsInvItems = std::make_shared<ado::Recordset>();
        rsInvCats = std::make_shared<ado::Recordset>();
        rsPayTypes = std::make_shared<ado::Recordset>();
        rsShipping = std::make_shared<ado::Recordset>();
        rsExpTypes = std::make_shared<ado::Recordset>();
        rsVendors = std::make_shared<ado::Recordset>();

        auto vendor = std::make_shared<Vendor>();
        SharedVendor = vendor;
        vendor->InitAccess(DataFilePath());
        SharedInvoice = std::make_shared<Invoice>();
        auto setup = std::make_shared<cSetup>();
        SharedSetup = setup;

        // A connection opened only to read the company record; hasCompany is kept for the
        // empty-file prompt below.
        setup->InitAccess(DataFilePath());
        setup->OpenCn();
        const bool hasCompany = setup->GetCompanyInfo();
        CoName = setup->Name;
        setup->CloseCn();

        {
            // The splash closes on every path, also when a step fails.
            struct SplashGuard { ~SplashGuard() { forms::Form::unload<intro>(); } } splashGuard;
            forms::Form::get<intro>().Show(false, this);
            auto& splash = forms::Form::get<intro>();

            // A file made by an earlier version gets the indexes the lists rely on.
            DataIndexes::Update(DataFilePath(), [&splash] {
                splash.lblProcess.setCaption(QStringLiteral("...Updating the data file's indexes..."));
                // Painted before the step holds the program for a while: the
                // splash just shown may not be on screen yet (half a second at most).
                const QWindow* shown = splash.windowHandle();
                // Up to 50 rounds of 10 ms; the loop ends early once the window is exposed, and at
                // once when there is no native window.
                for (int k = 0; k < 50 && shown && !shown->isExposed(); ++k) {
                    forms::DoEvents();
                    QThread::msleep(10);
                }
                // One more event pass and a repaint, so the new caption is drawn even if the
                // window was exposed already.
                forms::DoEvents();
                splash.repaint();
            });
            splash.lblProcess.setCaption(QStringLiteral("...Preloading Inventory..."));
            forms::DoEvents();
            int32_t noItem = 0;
            int32_t cat = CurrentCatNum;
            // Copies are passed, so whatever GetInventory writes back through its arguments never
            // reaches CurrentCatNum.
            GetInventory(cat, noItem);

            // isLoaded is checked before each caption, so get() does not bring back a splash that
            // has already closed.
            if (forms::Form::isLoaded<intro>())
                forms::Form::get<intro>().lblProcess.setCaption(QStringLiteral("...Loading Company Settings..."));
            forms::DoEvents();
            SetupInit();

            if (forms::Form::isLoaded<intro>())
                forms::Form::get<intro>().lblProcess.setCaption(QStringLiteral("...Loading Clients..."));
            forms::DoEvents();
            // The grid is hidden while RefreshCustList fills it and shown again once it is filled.
            CustList2.setVisible(false);
            RefreshCustList();
            CustList2.setVisible(true);
        }

        // Two panels after Clear: panel 1 holds the clock and panel 2 the count. ShowClientCount
        // needs both, and now has them.
        StatusBar1.Panels().Clear();
        StatusBar1.Panels().Add();
        StatusBar1.Panels().Add();
        StatusBar1.Panels(1).setText(ClockText());
        ShowClientCount();
        // The width is computed after the text is set, from the same ClockText.
        StatusBar1.Panels(1).setWidth(ClockPanelWidth());
        StatusBar1.Panels(2).setWidth(1500);

        // Started only now that both panels exist.
        tmrClock.setEnabled(true);

        if (auto inv = SharedInvoice) inv->InitAccess(DataFilePath());

        auto list = rsClientList;
        // An empty or missing list has no row 1 to make current.
        if (!list || list->RecordCount() < 1) {
            // The main window comes first, then the message over it, then
            // the client editor on top of both with the focus.
            Show();
            // Waits for the main window to be active, so the box that follows sits over it rather
            // than over the closing splash.
            forms::WaitUntilActive(*this);
            QString prompt = QStringLiteral("Please enter a client into the database!");
            // Invoices need the company, its tax rate, payment types and items first.
            if (!hasCompany)
                prompt += QStringLiteral("\r\nEnter your company's name, address and tax rate in File > Setup.");
            vb::MsgBox(prompt);
            // 0 means no client; it is set before the editor opens.
            CurrentCustNum = 0;
            OpenFirstClientEditor();
        } else {
            // Row 0 is the header, so row 1 is the first client: its number is in column 0, and
            // columns 2 and 1 joined make the name, e.g. "Ann" and "Lee" give "Ann Lee".
            CurrentCustNum = cellLong(CustList2, 1, 0);
            CurrentInvoiceDate = vb::Today();
            CurrentCustName = CustList2.TextMatrix(1, 2) + QStringLiteral(" ") + CustList2.TextMatrix(1, 1);
            // Column 2 is the column the list keeps focused, as in Form_GotFocus.
            CustList2.setCol(2);
        }
    });
}

void Customer::Form_Resize() {
    vb::Trap(label("Form_Resize"), [this] {
        // A minimized window reports sizes that would shrink the controls, so nothing moves.
        if (WindowState() == vbMinimized) return;
        const int W = Width(), H = Height();
        // Each guard keeps a size positive. For an 8000 by 6000 window the list is 7840 wide at
        // left 20 and 4400 high from top 620, the same width as Frame2.
        if (W > 160) CustList2.setWidth(W - 160);
        if (W > 20) CustList2.setLeft(20);
        if (H > 1600) CustList2.setHeight(H - 1600);
        if (H > 620) CustList2.setTop(620);
        if (W > 160) Frame2.setWidth(W - 160);
        if (W > 20) Frame2.setLeft(20);
        // Keeps Frame1 against the right end of Frame2, e.g. 7840 - 540 = 7300.
        Frame1.setLeft(Frame2.Width() - Frame1.Width());
        if (H > 110) Frame1.setTop(110);
    });
}

void Customer::Form_Unload() {
    // std::exchange also resets the flag, so the skip happens once, for the start that was
    // refused.
    if (std::exchange(refusedAtStart, false)) return;
    vb::Trap(label("Form_Unload"), [this] {
        // A minimized window's geometry is not saved, so the next start does not open tiny.
        if (WindowState() == vbMinimized) return;
        // Stored under the key "Customer" in the settings file at IniPath.
        Globals::WriteWindowGeometry(QStringLiteral("Customer"), Left(), Top(), Width(), Height(), Globals::IniPath);
    });
}

void Customer::Form_Terminate() {
    using namespace Globals;
    vb::IgnoreErrors([] {
        if (rsClients && rsClients->State() == ado::adStateOpen) rsClients->Close();
        if (auto c = SharedClient) c->CloseCn();
        SharedClient.reset();
        rsClients.reset();
        if (rsInvoices && rsInvoices->State() == ado::adStateOpen) rsInvoices->Close();
        if (auto i = SharedInvoice) i->CloseCn();
        SharedInvoice.reset();
        rsInvoices.reset();
        if (auto i = SharedInventory) i->CloseCn();
        rsInvItems.reset();
        SharedInventory.reset();
        if (auto s = SharedSetup) s->CloseCn();
        rsPayTypes.reset();
        rsShipping.reset();
        SharedSetup.reset();
        SharedVendor.reset();
        rsVendors.reset();
    });
}

void Customer::Form_GotFocus() {
    vb::IgnoreErrors([this] {
        // Guarded so a grid with two or fewer columns is not asked for column 2.
        if (CustList2.Cols() > 2) CustList2.setCol(2);
    });
}

void Customer::tmrClock_Timer() {
    vb::Trap(label("tmrClock_Timer"), [this] {
        StatusBar1.Panels(1).setText(ClockText());
        ShowClientCount();
        // The panel only ever widens, e.g. when the locale's long date grows longer with the month
        // name.
        if (StatusBar1.Panels(1).Width() < ClockPanelWidth()) StatusBar1.Panels(1).setWidth(ClockPanelWidth());
    });
}

void Customer::ShowClientCount() {
    // The timer and Form_Load can both call this; before the panels exist there is nothing to
    // write to.
    if (StatusBar1.Panels().Count() < 2) return;   // still loading: the panels come later
    const int n = Globals::ClientCount;
    // Singular only for exactly one: 1 gives "1 Client", 0 gives "0 Clients".
    StatusBar1.Panels(2).setText(QString::number(n) + (n == 1 ? QStringLiteral(" Client") : QStringLiteral(" Clients")));
}

void Customer::CustList2_Click() {
    if (!HasClientRows()) return;
    try {
        const int r = CustList2.Row();
        const int32_t num = cellLong(CustList2, r, 0);
        Globals::CurrentInvoiceDate = vb::Today();
        // The picked row is recorded in PickRow for other forms to read.
        Globals::PickRow = r;
        Globals::SetCurrentClient(num, CustList2.TextMatrix(r, 2) + QStringLiteral(" ") + CustList2.TextMatrix(r, 1));
    } catch (const vb::RuntimeError& e) {
        // A non-numeric cell gets a plain message; any other runtime error gets the full report
        // under this handler's label.
        if (e.Number() == vb::err::TypeMismatch) {
            vb::MsgBox(QStringLiteral("No Data Selected."));
            return;
        }
        vb::ShowErrorReport(label("CustList2_Click"), e);
    } catch (...) {
        // Exceptions other than vb::RuntimeError are converted, so they are reported the same way.
        vb::ShowErrorReport(label("CustList2_Click"), vb::ToRuntimeError(std::current_exception()));
    }
}

void Customer::CustList2_KeyDown(int& KeyCode, int) {
    // Enter (key code 13) does what a double-click does: it opens the client's invoices.
    if (KeyCode == 13) CustList2_DblClick();
}

// Unlike HasClientRows, tells the user why nothing happens when the list is empty.
bool Customer::ClientRowsOrSay() {
    if (HasClientRows()) return true;
    vb::MsgBox(kSelectClientFirst);
    return false;
}

void Customer::btnRefresh_Click() { Globals::RefreshCustList(); }

void Customer::btnExit_Click() { forms::Form::Unload(this); }

void Customer::mnuRepair_Click() {
    Globals::CompactDatabase(QStringLiteral("vantrel.mdb"));
}

void Customer::mnuDelete_Click() {
    // With no rows there is nothing to delete, and nothing is said.
    if (!HasClientRows()) return;
    // The commands act on the client highlighted here, whatever another
    // window made current meanwhile.
    CustList2_Click();
    vb::Trap(label("mnuDelete_Click"), [] {
        AskAndDeleteCurrentClient();
        // The list is refreshed after the attempt, so a deleted client's row disappears. An error
        // stops both steps and is reported under this label.
        Globals::RefreshCustList();
    });
}

void Customer::AskAndDeleteCurrentClient() { AskAndDeleteClient(Globals::CurrentCustNum, Globals::CurrentCustName); }

void Customer::AskAndDeleteClient(int32_t custNum, const QString& name) {
    using namespace Globals;
    // A number not in the file gets a message before any confirmation is asked.
    if (!Client::Exists(custNum)) {
        vb::MsgBox(QStringLiteral("This client is not in the file; nothing was deleted."), vb::vbOKOnly);
        return;
    }
    const QString prompt =
        QStringLiteral("Deleting a client is not recommended when transactions exist for the client.  ") +
        QStringLiteral("All transactions for [") + name +
        QStringLiteral("] will be deleted along with the client's profile.  Do you wish to do this?");
    // The default button is No, so pressing Enter on the box never deletes.
    const int answer = vb::MsgBox(prompt, vb::vbYesNo + vb::vbQuestion + vb::vbDefaultButton2,
                                  QStringLiteral("Delete Client ... ") + name + QStringLiteral("?"));
    if (answer != vb::vbYes) return;
    auto client = SharedClient;
    // Without a client object this raises, and the caller's Trap reports it.
    if (!client) vb::Raise(vb::err::ObjectNotSet);
    // Kept in a named variable, so the scope lasts until the function returns.
    const ConnectionScope opened = client->OpenScope();
    // Only a delete that went through clears the selection: the client is
    // gone, and nothing may go on naming it. The windows showing it close.
    if (client->DeleteClient(custNum) && CurrentCustNum == custNum) {
        CurrentCustNum = 0;
        CurrentCustName.clear();
    }
}

void Customer::SyncCurrentClient() {
    if (!HasClientRows()) {
        // Only a positive number is cleared; 0 and -1 are left as they are.
        if (Globals::CurrentCustNum > 0) {
            Globals::CurrentCustNum = 0;
            Globals::CurrentCustName.clear();
        }
        return;
    }
    const QString num = QString::number(Globals::CurrentCustNum);
    // Rows start at 1 to skip the header. The number is matched as text, so 42 matches a cell
    // holding "42" exactly.
    for (int r = 1; r < CustList2.Rows(); ++r) {
        if (CustList2.TextMatrix(r, 0) != num) continue;
        // Moves the highlight with setRowColSilently, keeping the current column.
        if (CustList2.Row() != r) CustList2.setRowColSilently(r, CustList2.Col());
        // Scrolls only when the row is above the visible top; a row below it is left where it is.
        if (r < CustList2.TopRow()) CustList2.setTopRow(r);
        return;
    }
    // "All clients" (-1) is no row and changes nothing here.
    if (Globals::CurrentCustNum == -1) return;
    // The current client is not in the list, e.g. it was just deleted. The highlighted row, or row
    // 1 when none is, becomes current: with the highlight on row 3, that row's client is taken.
    const int r = CustList2.Row() >= 1 ? CustList2.Row() : 1;
    if (CustList2.Row() != r) CustList2.setRowColSilently(r, CustList2.Col());
    Globals::CurrentCustNum = cellLong(CustList2, r, 0);
    Globals::CurrentCustName = CustList2.TextMatrix(r, 2) + QStringLiteral(" ") + CustList2.TextMatrix(r, 1);
}

void Customer::mnuOrdering_Click() {
    if (!HasClientRows()) return;
    vb::Trap(label("mnuOrdering_Click"), [] {
        // false asks for back orders not yet ordered; mnuOrdered_Click passes true for those
        // already ordered.
        if (LoadBackOrders(false)) {
            forms::Form::get<PrtBackOrders>().Show();
        } else {
            vb::MsgBox(QStringLiteral("Unordered backorders not found."));
        }
    });
}

void Customer::mnuOrdered_Click() {
    if (!HasClientRows()) return;
    vb::Trap(label("mnuOrdered_Click"), [] {
        if (LoadBackOrders(true)) {
            forms::Form::get<PrtBackOrdered>().Show();
        } else {
            vb::MsgBox(QStringLiteral("No backordered items found."));
        }
    });
}

bool Customer::LoadBackOrders(bool ordered) {
    auto inv = Globals::SharedInvoice;
    if (!inv) vb::Raise(vb::err::ObjectNotSet);
    inv->OpenCn();
    // The connection is open only for the query. The rows stay in Globals::rsBackOrders for the
    // report form to read.
    Globals::rsBackOrders = ordered ? inv->GetBackOrderedItems() : inv->GetBackOrderItems();
    inv->CloseCn();
    auto rs = Globals::rsBackOrders;
    if (!rs) vb::Raise(vb::err::ObjectNotSet);
    // true only when at least one row came back; otherwise the caller shows its own "not found"
    // message.
    return rs->RecordCount() > 0;
}

void Customer::mnuAging_Click(int days) {
    if (!HasClientRows()) return;
    // Set before the report may be loaded, so a newly loaded list is built for this count.
    Globals::AgingDays = static_cast<int16_t>(days);
    // The list is built for one day count at load: a list already open for
    // another count is closed first, so 60 days never shows the 30-day list.
    static int laidOutFor = 0;
    vb::IgnoreErrors([days] {
        if (forms::Form::isLoaded<Prt30Days>() && laidOutFor != days) forms::Form::unload<Prt30Days>();
        if (!forms::Form::isLoaded<Prt30Days>()) laidOutFor = days;
        forms::Form::get<Prt30Days>().Show();
    });
}

void Customer::mnuBilling_Click() {
    if (!HasClientRows()) return;
    // Like the back-order and aging reports, Billing needs at least one client row; the other
    // reports below do not check.
    vb::IgnoreErrors([] { forms::Form::get<Billing>().Show(); });
}

void Customer::mnuBals_Click() {
    vb::IgnoreErrors([] { forms::Form::get<PrtBals>().Show(); });
}

void Customer::mnuInStock_Click() {
    vb::IgnoreErrors([] { forms::Form::get<PrtInventory>().Show(); });
}

void Customer::mnuInventorySales_Click() {
    vb::IgnoreErrors([] { forms::Form::get<PrtInventorySales>().Show(); });
}

void Customer::mnuBestSellers_Click() {
    vb::IgnoreErrors([] { forms::Form::get<PrtInventoryBestSales>().Show(); });
}

void Customer::mnuIncomeStatement_Click() {
    vb::IgnoreErrors([] { forms::Form::get<PrtIncome>().Show(); });
}

void Customer::mnuSetup_Click() {
    vb::IgnoreErrors([] { forms::Form::get<frmSetup>().Show(); });
}
void Customer::mnuBackup_Click() {
    vb::IgnoreErrors([] { forms::Form::get<frmBackup>().Show(); });
}
void Customer::mnuRestore_Click() {
    vb::IgnoreErrors([] { forms::Form::get<frmRestore>().Show(); });
}

void Customer::btnPayments_Click() {
    vb::Trap(label("btnPayments_Click"), [this] {
        auto vendor = Globals::SharedVendor;
        if (!vendor) vb::Raise(vb::err::ObjectNotSet);
        vendor->OpenCn();
        // The full vendor list is put in Globals::rsVendors, where other forms can read it.
        Globals::rsVendors = vendor->GetAllVendors();
        vendor->CloseCn();
        auto rs = Globals::rsVendors;
        if (!rs) vb::Raise(vb::err::ObjectNotSet);
        // With no vendors, the vendor form opens and the message explains why; the ledger opens
        // only when at least one vendor exists.
        if (rs->RecordCount() < 1) {
            btnVendors_Click();
            vb::MsgBox(QStringLiteral("No Vendors found for ledger entries.  Enter Vendor profile first."));
        } else {
            forms::Form::get<GL>().Show();
        }
    });
}

void Customer::btnInventory_Click() {
    vb::Trap(label("btnInventory_Click"), [] {
        // The inventory form opens on category 1, whatever category was current before.
        Globals::CurrentCatNum = 1;
        forms::Form::get<frmInventory>().Show();
    });
}

void Customer::btnVendors_Click() {
    vb::IgnoreErrors([] { forms::Form::get<Vendors>().Show(); });
}

void Customer::mnuContents_Click() {
    vb::Trap(label("mnuContents_Click"), [] {
        const QString help = fso::ResolvePath(forms::AppPath() + QStringLiteral("\\Vantrel.chm"));
        if (!fso::FileExists(help)) {
            vb::MsgBox(QStringLiteral("Help is not installed: Vantrel.chm was not found in ") + forms::AppPath() +
                           QLatin1Char('.'),
                       vb::vbOKOnly + vb::vbInformation);
            return;
        }
        // The opener tells only when it ends whether anything could show the
        // file; it may also go on running for as long as the viewer does.
        auto* opener = new QProcess;
        auto couldNotOpen = [opener, help] {
            opener->deleteLater();
            vb::MsgBox(QStringLiteral("Help could not be opened: no program on this machine could show ") + help +
                           QLatin1Char('.'),
                       vb::vbOKOnly + vb::vbInformation);
        };
        // A non-zero exit or a crash means nothing could show the file.
        QObject::connect(opener, &QProcess::finished, opener, [opener, couldNotOpen](int code, QProcess::ExitStatus st) {
            if (code != 0 || st != QProcess::NormalExit) couldNotOpen();
            else opener->deleteLater();
        });
        // Only a failed start is handled here; a crash also ends in finished, which handles it.
        QObject::connect(opener, &QProcess::errorOccurred, opener, [couldNotOpen](QProcess::ProcessError e) {
            if (e == QProcess::FailedToStart) couldNotOpen();
        });
        // The opener's output and error text are thrown away.
        opener->setStandardOutputFile(QProcess::nullDevice());
        opener->setStandardErrorFile(QProcess::nullDevice());
        // HelpViewer is started with the help path as its only argument.
        opener->start(HelpViewer, {help});
    });
}

void Customer::TellArgumentsIgnored(const QStringList& args) {
    if (args.isEmpty()) return;
    QStringList shown;
    // Each argument is quoted as a shell would take it, e.g. a b and c give 'a b' 'c' were not
    // opened.
    for (const QString& a : args) shown << shellQuoted(a);
    vb::MsgBox(QStringLiteral("Vantrel opens Vantrel.mdb in its program folder, ") + forms::AppPath() +
                   QStringLiteral(", and takes no file names: ") + shown.join(QLatin1Char(' ')) +
                   (args.size() == 1 ? QStringLiteral(" was not opened.") : QStringLiteral(" were not opened.")),
               vb::vbOKOnly + vb::vbInformation);
}

void Customer::mnuAbout_Click() {
    vb::IgnoreErrors([] { forms::Form::get<About>().Show(); });
}

void Customer::CustList2_DblClick() {
    if (!ClientRowsOrSay()) return;
    vb::Trap(label("CustList2_DblClick"), [this] {
        using namespace Globals;
        // Makes the highlighted row the current client; its number is kept in cust, so later
        // changes to the global do not change whose invoices are read.
        CustList2_Click();
        const int32_t cust = CurrentCustNum;
        forms::Form::get<CustInvoices>().Show();
        // 1 January of this year, built directly so no locale can misread it.
        GetInvoices(cust, vb::Date::fromYmd(vb::Today().year(), 1, 1));
        // Fewer than 2 rows means only the header row: the client has no sales in that range.
        if (forms::Form::get<CustInvoices>().InvoiceList.Rows() < 2) {
            // An invoice editor it owns may keep it open (Cancel): then
            // nothing more happens.
            if (!forms::Form::unload<CustInvoices>()) return;
            const int answer = vb::MsgBox(QStringLiteral("Enter new sales invoice for ") + CurrentCustName + QStringLiteral("?"),
                                          vb::vbYesNo + vb::vbQuestion + vb::vbDefaultButton2,
                                          QStringLiteral("No Sales Found"));
            // Uses cust rather than the global, which may have changed while the box was open.
            if (answer == vb::vbYes) NewInvoice(cust);
        } else {
            auto& sales = forms::Form::get<CustInvoices>();
            // The invoice form is told its list shows the selected client, then shown.
            sales.CmbInvoice.setText(QStringLiteral("Selected Client"));
            sales.Show();
        }
    });
}

void Customer::btnNewCust_Click() {
    vb::Trap(label("btnNewCust_Click"), [] {
        // The client selected here stays the current one until the new
        // client is stored. An editor already open turns to a blank new
        // client as its own New does (asking about its edits first).
        if (forms::Form::isLoaded<Profile>()) {
            Profile& p = forms::Form::get<Profile>();
            p.btnNewCustomer_Click();
            p.Show();
            return;
        }
        // The flag is set before Show, so the Profile form opens on a blank new client.
        Globals::NewClientMode = true;
        forms::Form::get<Profile>().Show();
    });
}

void Customer::btnCustInfo_Click() {
    if (!ClientRowsOrSay()) return;
    // Makes the highlighted row current before the editor is reloaded.
    CustList2_Click();
    // A fresh load, so the editor reads the current client anew.
    bool gone = true;
    // unload returns false when the open editor refuses to close; its edits then stay as they are.
    vb::IgnoreErrors([&] { gone = forms::Form::unload<Profile>(); });
    if (!gone) return;   // it kept its own edits open
    vb::IgnoreErrors([] { forms::Form::get<Profile>().Show(); });
}

void Customer::btnNewInvoice_Click() {
    if (!ClientRowsOrSay()) return;
    CustList2_Click();
    NewInvoice(Globals::CurrentCustNum);
}

void Customer::NewInvoice(int32_t custNum) {
    using namespace Globals;
    // No invoice for a client that is not stored: ask the data layer whether
    // the row exists rather than trusting the number it leaves behind.
    bool found = false;
    double discount = 0;
    // Only a positive number is looked up; 0 and -1 skip the lookup and get the message.
    if (custNum > 0) {
        vb::IgnoreErrors([&] {
            auto client = SharedClient;
            if (!client) return;
            client->OpenCn();
            // GetClient returning true is what counts as found; the discount is only read from a
            // found client.
            found = client->GetClient(custNum);
            if (found) discount = client->Discount;
            client->CloseCn();
        });
    }
    if (!found) {
        vb::MsgBox(kSelectClientFirst);
        return;
    }
    // The open invoice goes first; one that keeps a line it could not save stays.
    bool gone = true;
    // Unloading the open invoice editor first keeps one editor at a time.
    vb::IgnoreErrors([&] { gone = forms::Form::unload<InvoiceDetail>(); });
    if (!gone) return;
    // Handed to the invoice editor as it opens.
    CurrentCustNum = custNum;
    CurrentCustDiscount = discount;
    // Each global is set in its own IgnoreErrors, so a failure in one still lets the others be set
    // and the editor open.
    vb::IgnoreErrors([] { CurrentInvoiceNum = 0; });
    vb::IgnoreErrors([] { CurrentInvoiceDate = vb::Today(); });
    vb::IgnoreErrors([] { CurrentCustName.clear(); });
    vb::IgnoreErrors([] { CurrentInvoiceDesc.clear(); });
    vb::IgnoreErrors([] { forms::Form::get<InvoiceDetail>().Show(); });
}

void Customer::btnReceipts_Click() {
    if (!ClientRowsOrSay()) return;
    CustList2_Click();
    vb::Trap(label("btnReceipts_Click"), [] {
        // CustList2_Click can leave CurrentCustNum unchanged or 0 when the cell was not a number,
        // so it is checked again.
        if (Globals::CurrentCustNum != 0) {
            Receipts::ShowCurrentClient();
        } else {
            vb::MsgBox(kSelectClientFirst);
        }
    });
}

void Customer::OpenFirstClientEditor() {
    // Called when the file has no clients: the client editor opens over the main window with the
    // focus.
    forms::Form::get<Profile>().Show(false, this);
}
