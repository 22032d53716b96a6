/*
 * Runs the client sales window: a toolbar, a criteria band (client choice and since-date) and the
 * invoice grid, which Go fills through Globals::GetInvoices or GetAllInvoices. A click, a double
 * click or Enter copies a row's cells into the Globals current-invoice variables through
 * AssignRow. The buttons then act on that invoice or on SelectedClient: editor, print, delete,
 * profile, payments, new invoice. A RecordEvents subscription queues a relist or a balance read
 * after writes that concern the listed client, and closes the window when that client is deleted.
 * Window position and size are kept in the settings file under kSection.
 */
#include "customers/CustInvoices.h"
#include "books/frmInventory.h"
#include <cmath>
#include <QFont>
#include <QFontMetrics>
#include <QStyle>
#include "customers/Customer.h"
#include "customers/InvoiceDetail.h"
#include "customers/Profile.h"
#include "customers/Receipts.h"
#include "customers/StatusWindow.h"
#include "data/Client.h"
#include "data/Globals.h"
#include "forms/App.h"
#include "forms/Twips.h"
#include "reports/PrtInvoice.h"
#include "vb/Conv.h"
#include "vb/ErrorTrap.h"
#include "vb/MsgBox.h"
#include "vb/RuntimeError.h"

namespace {

// The handlers of this window report under the name it had in the first
// releases of the program, which users quote when they write in.
QString label(const char* proc) {
    // label("Form_Load") gives "ClientInvoices.Form_Load -".
    return QStringLiteral("ClientInvoices.") + QString::fromLatin1(proc) + QStringLiteral(" -");
}

const QString kSection = QStringLiteral("CustInvoices");

// The loaders give the date, number and charges columns fixed widths. A
// figure cut at its last digit reads as another amount, so the list's text
// is set smaller until the widest of them fits (cells keep three pixels clear
// on either side).
void fitListFont(controls::FlexGrid& grid) {
    // Each pair is a widest sample text and the column width, in twips, it must fit: a date, the
    // number header, a six-digit number and a five-figure currency amount.
    const std::pair<QString, int> widest[] = {
        {vb::DateToText(vb::Date::fromYmd(2028, 12, 28)), 1000},
        {QStringLiteral("Invoice#"), 800},
        {QStringLiteral("888888"), 800},
        {vb::FormatCurrency(vb::Currency::fromDouble(88888.88)), 1000},
    };
    auto fits = [&](const QFont& f) {
        const QFontMetrics m(f);
        for (const auto& [text, width] : widest)
            if (m.horizontalAdvance(text) + 6 > forms::TwipsToPixelsX(width)) return false;
        return true;
    };
    QFont f = grid.font();
    // A font sized in pixels reports no point size (Qt gives -1); it is left as it is.
    if (f.pointSizeF() <= 0) return;
    while (!fits(f) && f.pointSizeF() > 6.5) f.setPointSizeF(f.pointSizeF() - 0.5);
    grid.setFont(f);
}

} // namespace

CustInvoices::CustInvoices() {
    setCaption(QStringLiteral("Client Sales"));

    // Frame3 is sized from the returned extent, 30 wider, and right-aligned in Frame2: its left is
    // 7840 - (left + 30).
    const int left = controls::LayOutToolButtons({
        {&btnDetails, "View details for selected sales invoice", controls::pictures::InvoiceDetails, [this] { btnDetails_Click(); }},
        {&btnNewInvoice, "Enter new sales invoice for selected client", controls::pictures::NewInvoice, [this] { NewInvoice(); }},
        {&btnDelete, "Delete selected sales invoice", controls::pictures::Delete, [this] { btnDelete_Click(); }},
        {&btnPrint, "Print selected sales invoice", controls::pictures::Print, [this] { btnPrint_Click(); }},
        {&btnCustInfo, "Profile for selected client", controls::pictures::ClientProfile, [this] { btnCustInfo_Click(); }},
        {&btnReceipts, "Client Payments Received", controls::pictures::ClientPayments, [this] { btnReceipts_Click(); }},
        {&btnInventory, "Add to/Edit Inventory", controls::pictures::Inventory, [this] { btnInventory_Click(); }},
        {&btnExit, "Exit Client Sales", controls::pictures::Close, [this] { btnExit_Click(); }},
    }, 45, 45, 390, 330, 420);
    Frame2.Move(20, 0, 7840, 520);
    Frame3.Move(7840 - (left + 30), 110, left + 30, 400);

    Frame1.Move(20, 510, 7840, 470);
    Label4.setCaption(QStringLiteral("Sales Invoices for:"));
    Label4.Move(120, 150, 1750, 255);
    CmbInvoice.Move(1900, 100, 2000, 315);
    Label2.setCaption(QStringLiteral("Since:"));
    Label2.Move(4050, 150, 600, 255);
    txtSinceDate.Move(4650, 100, 900, 315);
    DTPicker1.Move(5600, 100, 1250, 315);
    btnGo.setCaption(QStringLiteral("&Go"));
    btnGo.setToolTipText(QStringLiteral("Get invoices for client and since date criteria"));
    btnGo.Move(6950, 90, 800, 330);

    InvoiceList.Move(20, 1000, 7840, 4300);
    fitListFont(InvoiceList);
    Label3.setCaption(QStringLiteral("Balance Due:"));
    Label3.Move(5700, 5350, 1000, 255);
    // The balance sits 1000 twips to its right, so the caption is set small.
    QFont small = Label3.font();
    // 85% of the label's current point size.
    small.setPointSizeF(small.pointSizeF() * 0.85);
    Label3.setFont(small);
    lblBalDue.Move(6700, 5335, 1200, 255);

    DTPicker1.Change = [this] { DTPicker1_Change(); };
    btnGo.Click = [this] { btnGo_Click(); };
    InvoiceList.Click = [this] { InvoiceList_Click(); };
    InvoiceList.DblClick = [this] { InvoiceList_DblClick(); };
    InvoiceList.KeyDown = [this](int& k, int s) { InvoiceList_KeyDown(k, s); };

    watch_ = RecordEvents::Subscribe([this](const RecordEvents::Event& e) {
        using namespace RecordEvents;
        // Events are ignored while the window is closed and before any list was read (ListedClient
        // 0).
        if (!IsLoaded() || ListedClient == 0) return;
        if (e.what == ClientDeleted && e.key == ListedClient) {
            // Nothing of the client is left to list, open or delete. Closed
            // once every window has heard of it: an invoice editor it owns
            // then goes without asking to save what cannot be saved.
            ListedClient = 0;
            // IsLoaded is checked again because the window may have closed before the queued call
            // runs.
            QMetaObject::invokeMethod(this, [this] { if (IsLoaded()) forms::Form::Unload(this); }, Qt::QueuedConnection);
            return;
        }
        // Every client's list loses the deleted client's invoices; a client
        // saved may have a new name.
        const bool invoices = e.what == InvoiceSaved || e.what == InvoiceDeleted || e.what == ClientSaved ||
                              (e.what == ClientDeleted && ListedClient < 0);
        // A payment only moves the balance; it changes no invoice row.
        const bool payments = e.what == PaymentSaved || e.what == PaymentDeleted;
        // Every client's list has no balance; a payment changes none of its rows.
        if (!(invoices || (payments && ListedClient > 0))) return;
        // A single-client list drops events that do not concern its client; the every-client list
        // (-1) takes all of them.
        if (ListedClient > 0 && !e.Concerns(ListedClient)) return;
        // Once an invoice event sets the flag, a later payment event does not clear it before the
        // queued run.
        relistQueued_ = relistQueued_ || invoices;
        // The balance read shares the writer's connection and closes it.
        RunOnceLater(balanceQueued_, [this] {
            // The flag is read and cleared when the run happens, so all events queued before it
            // get one Relist if any was an invoice event, else one balance read.
            const bool relist = relistQueued_;
            relistQueued_ = false;
            if (relist) Relist();
            else ShowBalance();
        });
    });

    Move(100, 100, 8000, 6000);
}

CustInvoices::~CustInvoices() = default;

void CustInvoices::Form_Load() {
    vb::Trap(label("Form_Load"), [this] {
        using namespace Globals;
        // The since-date starts at January 1 of the current year; the text box and
        // Globals::CurrentSinceDate copy it.
        DTPicker1.setValue(vb::Date::fromYmd(vb::Today().year(), 1, 1));
        txtSinceDate.setDateValue(DTPicker1.Value());
        CurrentSinceDate = DTPicker1.Value();
        CmbInvoice.Clear();
        CmbInvoice.AddItem(QStringLiteral("Selected Client"));
        CmbInvoice.AddItem(QStringLiteral("All Clients"));
        CmbInvoice.setText(CmbInvoice.List(0));
        // Wide enough for the whole top band, "Go" included.
        const WindowGeometry g = ReadWindowGeometry(kSection, IniPath, 1, 8000, 6000);
        MoveFromSettings(g.Left, g.Top, g.Width, g.Height, 8000, 6000);
    });
}

void CustInvoices::ShowBalance() {
    vb::Trap(label("ShowBalance"), [this] {
        // No balance for the every-client list (-1) or before a list (0).
        if (ListedClient <= 0) return;
        auto client = Globals::SharedClient;
        if (!client) vb::Raise(vb::err::ObjectNotSet);
        // The scope keeps the connection open for the balance read until the lambda ends.
        const ConnectionScope opened = client->OpenScope();
        const vb::Currency bal = client->ClientBal(ListedClient, vb::Date());
        lblBalDue.setCaption(vb::FormatCurrency(bal));
        lblBalDue.setForeColor(Client::Owes(bal) ? 255 : 0);
    });
}

void CustInvoices::Relist() {
    using namespace Globals;
    const int row = InvoiceList.Row();
    // The highlighted row's invoice number (column 1) is kept to find the row again; the header
    // row (0) gives none.
    const QString shown = row >= 1 && row < InvoiceList.Rows() ? InvoiceList.TextMatrix(row, 1) : QString();
    // The loaders read CurrentCustNum and may change these globals, so they are saved here and put
    // back after the load.
    const int32_t cust = CurrentCustNum, num = CurrentInvoiceNum;
    const vb::Date date = CurrentInvoiceDate;
    const QString name = CurrentCustName, desc = CurrentInvoiceDesc;
    if (ListedClient > 0) {
        CurrentCustNum = ListedClient;
        // An empty date lists every invoice of the client, of any date.
        GetInvoices(vb::Date());
    } else {
        GetAllInvoices();
    }
    CurrentCustNum = cust;
    CurrentInvoiceNum = num;
    CurrentInvoiceDate = date;
    CurrentCustName = name;
    CurrentInvoiceDesc = desc;
    for (int r = 1; r < InvoiceList.Rows(); ++r)
        if (InvoiceList.TextMatrix(r, 1) == shown) InvoiceList.setRowColSilently(r, InvoiceList.Col());
}

void CustInvoices::DTPicker1_Change() { txtSinceDate.setDateValue(DTPicker1.Value()); }

void CustInvoices::btnGo_Click() {
    vb::Trap(label("btnGo_Click"), [this] {
        using namespace Globals;
        if (CmbInvoice.Text() == QStringLiteral("All Clients")) {
            CurrentCustName = QStringLiteral("All Clients");
            {
                // Scoped so the notice closes before the balance labels change.
                StatusNotice<LoadingInvoices> notice(this);
                GetAllInvoices();
            }
            // The every-client list has no balance, so its caption and figure are hidden.
            Label3.setVisible(false);
            lblBalDue.setVisible(false);
        } else {
            {
                // Closed on every path, also when the since-date is no date.
                StatusNotice<LoadingInvoices> notice(this);
                vb::Date since = txtSinceDate.DateValue();
                // SelectedClient is used when set, else the current client; the since-date comes
                // from the text box, not the picker.
                GetInvoices(SelectedClient > 0 ? SelectedClient : CurrentCustNum, since);
            }
            Label3.setVisible(true);
            lblBalDue.setVisible(true);
        }
    });
}

void CustInvoices::AssignRow(int r) {
    using namespace Globals;
    // The header row fails on its first cell, before anything is assigned.
    CurrentInvoiceDate = vb::CDate(vb::Variant(InvoiceList.TextMatrix(r, 0)));
    CurrentInvoiceNum = vb::CLng(vb::Variant(InvoiceList.TextMatrix(r, 1)));
    SetCurrentClient(vb::CLng(vb::Variant(InvoiceList.TextMatrix(r, 2))), InvoiceList.TextMatrix(r, 4));
    // The window now stands for the client of the invoice just taken.
    SelectedClient = CurrentCustNum;
    CurrentInvoiceDesc = InvoiceList.TextMatrix(r, 6);
}

bool CustInvoices::HandOverClient() {
    if (SelectedClient <= 0) return false;
    if (Globals::CurrentCustNum == SelectedClient) return true;
    QString name;
    const QString num = QString::number(SelectedClient);
    // The name is taken from the first listed row of that client and stays empty when none is
    // listed.
    for (int r = 1; r < InvoiceList.Rows() && name.isEmpty(); ++r)
        if (InvoiceList.TextMatrix(r, 2) == num) name = InvoiceList.TextMatrix(r, 4);
    Globals::SetCurrentClient(SelectedClient, name);
    return true;
}

bool CustInvoices::TakeCurrentRow() {
    const int r = InvoiceList.Row();
    if (r < 1 || r >= InvoiceList.Rows()) return false;
    bool ok = false;
    // A failed conversion is swallowed, and ok is set only after every cell was read.
    vb::IgnoreErrors([&] {
        AssignRow(r);
        ok = true;
    });
    return ok;
}

void CustInvoices::InvoiceList_Click() {
    try {
        // A click on the header row fails in AssignRow with a type mismatch, which is taken to
        // mean no invoice was clicked.
        AssignRow(InvoiceList.Row());
    } catch (...) {
        const vb::RuntimeError e = vb::ToRuntimeError(std::current_exception());
        if (e.Number() == vb::err::TypeMismatch) {
            // The question names the client the new invoice would be for.
            HandOverClient();
            // Offers a new invoice for the client just handed over; No is the default answer.
            const int answer = vb::MsgBox(QStringLiteral("Invoice not clicked on.  Enter New Invoice for ") +
                                              Globals::CurrentCustName + QStringLiteral("?"),
                                          vb::vbYesNo + vb::vbQuestion + vb::vbDefaultButton2,
                                          QStringLiteral("Enter New Invoice?"));
            if (answer == vb::vbYes) NewInvoice();
            return;
        }
        vb::MsgBox(label("InvoiceList_Click") + QString::number(e.Number()) + QStringLiteral(" ") + e.Description() +
                   QStringLiteral(" If error persists contact Vantrels author with contents of this message."));
    }
}

void CustInvoices::InvoiceList_DblClick() {
    // Keyboard moves raise no Click: act on the row the user sees.
    if (!TakeCurrentRow()) return;
    OpenInvoiceEditor();
}

void CustInvoices::InvoiceList_KeyDown(int& KeyCode, int) {
    // Enter (13) acts as a double click on the highlighted row.
    if (KeyCode == 13) InvoiceList_DblClick();
}

void CustInvoices::OpenInvoiceEditor() {
    // An editor already open is only brought forward and keeps its invoice.
    vb::IgnoreErrors([this] { forms::Form::get<InvoiceDetail>().Show(false, this); });
}

void CustInvoices::NewInvoice() {
    // The new invoice is opened through the Customer window for SelectedClient.
    vb::IgnoreErrors([this] { forms::Form::get<Customer>().NewInvoice(SelectedClient); });
}

void CustInvoices::btnDelete_Click() {
    vb::Trap(label("btnDelete_Click"), [this] {
        using namespace Globals;
        if (!TakeCurrentRow()) return;
        const QString num = QString::number(CurrentInvoiceNum);
        const int answer = vb::MsgBox(QStringLiteral("Delete invoice #") + num +
                                          QStringLiteral(" and all associated charges?"),
                                      vb::vbYesNo + vb::vbQuestion + vb::vbDefaultButton2,
                                      QStringLiteral("Delete Invoice ... #") + num + QStringLiteral("?"));
        if (answer != vb::vbYes) {
            // Cleared on No so that a later load deletes nothing.
            DeleteInvoicePending = false;
            return;
        }
        // The loader deletes the invoice first, then lists every invoice of
        // the client, of any date.
        DeleteInvoicePending = true;
        GetInvoices(SelectedClient, vb::Date());
    });
}

void CustInvoices::btnPrint_Click() {
    if (!TakeCurrentRow()) return;
    vb::IgnoreErrors([] { PrtInvoice::ShowCurrent(); });
}

void CustInvoices::btnCustInfo_Click() {
    // Reloaded so it reads the current client afresh.
    HandOverClient();
    bool gone = true;
    // gone starts true, so an error while unloading still lets the Profile open afresh.
    vb::IgnoreErrors([&] { gone = forms::Form::unload<Profile>(); });
    if (!gone) return;   // it kept its own edits open
    vb::IgnoreErrors([] { forms::Form::get<Profile>().Show(); });
}

void CustInvoices::btnReceipts_Click() {
    vb::Trap(label("btnReceipts_Click"), [this] {
        if (HandOverClient()) {
            Receipts::ShowCurrentClient();
        } else {
            vb::MsgBox(QStringLiteral("Select or enter a client first"));
        }
    });
}

void CustInvoices::btnInventory_Click() {
    vb::Trap(label("btnInventory_Click"), [] {
        // The inventory opens on category 1; frmInventory takes its category from
        // Globals::CurrentCatNum when it opens.
        Globals::CurrentCatNum = 1;
        forms::Form::get<frmInventory>().Show();
    });
}

void CustInvoices::btnExit_Click() { forms::Form::Unload(this); }

void CustInvoices::Form_Resize() {
    vb::Trap(label("Form_Resize"), [this] {
        // Each step is guarded so that a small window gets no negative size. At 8000 by 6000 the
        // grid is 7840 by 4300, Label3 sits at 5700, 5350 and lblBalDue at 6700, 5335, as in the
        // constructor.
        if (WindowState() == vbMinimized) return;
        const int W = Width(), H = Height();
        if (W > 160) InvoiceList.setWidth(W - 160);
        if (W > 20) InvoiceList.setLeft(20);
        if (H > 1700) InvoiceList.setHeight(H - 1700);
        if (H > 1000) InvoiceList.setTop(1000);
        if (W > 2300) Label3.setLeft(W - 2300);
        if (H > 650) Label3.setTop(H - 650);
        if (W > 1000) lblBalDue.setLeft(Label3.Left() + 1000);
        lblBalDue.setTop(Label3.Top() - 15);
        if (W > 160) Frame2.setWidth(W - 160);
        if (W > 20) Frame2.setLeft(20);
        // Keeps the toolbar frame right-aligned inside Frame2.
        Frame3.setLeft(Frame2.Width() - Frame3.Width());
        if (H > 110) Frame3.setTop(110);
        Frame1.setLeft(Frame2.Left());
        Frame1.setWidth(Frame2.Width());
        if (H > 510) Frame1.setTop(510);
    });
}

void CustInvoices::Form_Unload() {
    vb::Trap(label("Form_Unload"), [this] {
        using namespace Globals;
        // A minimised window saves nothing, so the next opening uses the last normal geometry.
        if (WindowState() == vbMinimized) return;
        WriteWindowGeometry(kSection, Left(), Top(), Width(), Height(), IniPath);
    });
}
