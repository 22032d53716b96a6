/*
 * Edits one client's record in a window whose controls are grouped into Client, Billing and
 * Shipping sections, and keeps the shared globals (current client number and name, new-client
 * mode, client-list flag) in step with what it shows and saves. The constructor lays out and wires
 * the controls. Form_Load then runs LoadClient, which reads the shared Client, fills the boxes
 * through SetForm, keeps the notes and a snapshot as the baseline for the next save, shows the
 * balance and refills the payment-type lists. Every box's change handler sets ProfileChanged
 * unless quietChanges_ is above zero. AskToSave turns that flag into the save question before a
 * new client, a new invoice, Exit or any close. A record-event subscription refills the payment
 * types, refreshes the balance for money events about the shown client, and closes the window
 * without asking when that client is deleted.
 */
#include "customers/Profile.h"
#include <QScopedValueRollback>
#include <QStyle>
#include "customers/Customer.h"
#include "customers/InvoiceDetail.h"
#include "customers/StatusWindow.h"
#include "data/Client.h"
#include "data/Globals.h"
#include "forms/App.h"
#include "vb/Conv.h"
#include "vb/ErrorTrap.h"
#include "vb/MsgBox.h"
#include "vb/RuntimeError.h"

namespace {

// Builds the error label handed to vb::Trap: label("SetForm") gives "Profile.SetForm -". Queued
// work started from the event subscription reuses the "Form_Load" label.
QString label(const char* proc) { return QStringLiteral("Profile.") + QString::fromLatin1(proc) + QStringLiteral(" -"); }

// Label and box rows inside a frame: captions on the left, boxes beside them.
constexpr int kRowTop = 300, kRowStep = 330, kRowHeight = 300;

// Places one label and box pair per row, in order, so captions must hold at least as many entries
// as rows. Row i sits at 300 + i*330; the label starts at x 120, 30 twips lower than its box, and
// the box starts at 120 + labelWidth + 60. With labelWidth 900 the boxes start at 1080 and the
// third row is at 960. A box that is not a controls::Control is left where it is, but its label is
// still placed.
void placeRows(std::initializer_list<std::pair<controls::Label*, QWidget*>> rows, const char* const* captions,
               int labelWidth, int boxWidth) {
    int top = kRowTop;
    int i = 0;
    for (const auto& [lbl, box] : rows) {
        lbl->setCaption(QString::fromUtf8(captions[i++]));
        lbl->Move(120, top + 30, labelWidth, 255);
        if (auto* c = dynamic_cast<controls::Control*>(box)) c->Move(120 + labelWidth + 60, top, boxWidth, kRowHeight);
        top += kRowStep;
    }
}

// Height of a frame holding that many rows: 3 rows give 300 + 990 + 60 = 1350, 5 rows 2010, 6 rows
// 2340, 7 rows 2670.
int frameHeight(int rows) { return kRowTop + rows * kRowStep + 60; }

// The main list holds client rows (not only its header). Reading it loads
// the main window when it was closed, as every other touch of it does.
bool mainListHasClients() { return forms::Form::get<Customer>().HasClientRows(); }

} // namespace

Profile::Profile() {
    setCaption(QStringLiteral("Client Profile"));
    setFixedBorder();
    setClientSize(8070, 6195);

    // Start x is 8070 - 60 - 5*450 = 5760; the 5 in it matches the five buttons listed.
    controls::LayOutToolButtons({
        {&btnSave, "Save Client", controls::pictures::Save, [this] { btnSave_Click(); }},
        {&btnNewCustomer, "Enter New Client", controls::pictures::NewClient, [this] { btnNewCustomer_Click(); }},
        {&btnDelete, "Delete Client", controls::pictures::Delete, [this] { btnDelete_Click(); }},
        {&btnNewInvoice, "Enter new invoice for this client", controls::pictures::NewInvoice, [this] { btnNewInvoice_Click(); }},
        {&btnExit, "Exit client profile", controls::pictures::Close, [this] { btnExit_Click(); }},
    }, 8070 - 60 - 5 * 450, 90, 420, 390, 450);
    lblBalDueCaption.setCaption(QStringLiteral("Balance Due:"));
    lblBalDueCaption.Move(120, 165, 1300, 255);
    lblBalDue.Move(1460, 165, 2000, 255);

    // The tab control starts below the balance row at y 165.
    SSTab1.Move(60, 540, 7950, 5600);

    // Layout runs before the change handlers are wired and before any data is loaded.
    layoutControls();
    wireChangeHandlers();

    // Events reach this window while it exists, but the handler acts only while it is loaded; the
    // other checks use the number shown in lblCustNum, not the global current client.
    watch_ = RecordEvents::Subscribe([this](const RecordEvents::Event& e) {
        using namespace RecordEvents;
        if (!IsLoaded()) return;
        // Read once the list editor has renewed the shared list.
        if (e.what == PaymentTypesSaved)
            RunOnceLater(typesQueued_, [this] { vb::Trap(label("Form_Load"), [this] { FillPaymentTypes(); }); });
        // A client that is not stored yet has no balance to refresh and cannot be the deleted one,
        // so only the payment-type refill applies to it.
        if (!storedClient_) return;
        int32_t shown = 0;
        // A caption that does not convert, such as the empty one ClearForm leaves, keeps shown at
        // 0.
        vb::IgnoreErrors([&] { shown = vb::CLng(vb::Variant(lblCustNum.Caption())); });
        const bool money = e.what == InvoiceSaved || e.what == InvoiceDeleted || e.what == PaymentSaved ||
                           e.what == PaymentDeleted;
        if (money && e.Concerns(shown))
            RunOnceLater(balanceQueued_, [this] { vb::Trap(label("Form_Load"), [this] { ShowBalance(); }); });
        // Only the deletion of the client shown here closes the window; other deletions are
        // ignored.
        if (e.what != ClientDeleted || e.key != shown) return;
        // The client is gone: nothing typed here can be saved, so nothing is asked.
        ProfileChanged = false;
        // With ProfileChanged already false, the Unload below reaches Form_QueryUnload, whose
        // AskToSave returns true at once, so the window closes without a question.
        storedClient_ = false;
        forms::Form::Unload(this);
    });

    btnSame.setCaption(QStringLiteral("Same as &Client"));
    btnSame.Click = [this] { btnSame_Click(); };
    // Command1 and Command2 copy the client or the billing details into the shipping boxes,
    // through the two option buttons.
    Command1.setCaption(QStringLiteral(" &Client"));
    Command1.Click = [this] { Command1_Click(); };
    Command2.setCaption(QStringLiteral(" &Billing"));
    Command2.Click = [this] { Command2_Click(); };
    OptCust.setCaption(QStringLiteral("Client"));
    OptBilling.setCaption(QStringLiteral("Billing"));

    // The keyboard order runs through the client boxes, billing, purchase order and discount, both
    // payment methods, the Same-as controls, shipping, and last the tool buttons.
    setKeyboardOrder({&txtFname, &txtMname, &txtLname, &txtAddress, &txtAddress2, &txtCity, &txtState, &txtZipCode,
                      &txtHomePhone, &txtCellPhone, &txtWorkPhone, &txtFax, &txtCompany, &txtEmail, &txtWebPage,
                      &btnSame, &txtBillFname, &txtBillMName, &txtBillLname, &txtBillAddress, &txtBillAddress2,
                      &txtBillCity, &txtBillState, &TxtBillZipCode, &txtBillHomePHone, &txtBillCellPhone,
                      &txtBillWorkPhone, &txtBillFax, &txtBillEmail, &txtBillWebPage, &txtPOnum, &txtDiscount,
                      &cmbPmtType1, &txtCard1, &txtExpDate1, &cmbPmtType2, &txtCard2, &txtExpDate2, &OptCust,
                      &OptBilling, &Command1, &Command2, &txtShippingFname, &txtShippingMname, &txtshippingLname,
                      &txtShippingAddress, &txtShippingAddress2, &txtShippingCity, &txtShippingState,
                      &txtShippingZipCode, &txtShippingHomePhone, &txtShippingCelPhone, &txtShippingWorkPhone,
                      &btnSave, &btnNewCustomer, &btnDelete, &btnNewInvoice, &btnExit});
    // Centred after the client size is set at the top of the constructor.
    CenterOnScreen();
}

Profile::~Profile() = default;

// Two columns: the left at x 120 and 3700 wide, the right at x 3960 and 3800 wide. Worked for
// names: nameBoxW = 3700 - 120 - 900 - 60 - 120 = 2500, so a box ends at 120 + 900 + 60 + 2500 =
// 3580, which is 120 short of the frame width. commBoxW = 3800 - 120 - 1200 - 60 - 120 = 2300.
void Profile::layoutControls() {
    constexpr int leftX = 120, leftW = 3700, rightX = 3960, rightW = 3800;
    constexpr int nameLabelW = 900, nameBoxW = leftW - 120 - nameLabelW - 60 - 120;
    constexpr int commLabelW = 1200, commBoxW = rightW - 120 - commLabelW - 60 - 120;
    // The caption arrays hold 3, 5, 5, 7, 6 and 3 entries; each must cover the number of rows it
    // is used for in placeRows.
    static const char* const nameCaps[] = {"First:", "Middle:", "Last:"};
    static const char* const streetCaps[] = {"Street:", "Street2:", "City:", "State:", "Zip Code:"};
    static const char* const shipAddrCaps[] = {"Address:", "Address2:", "City:", "State:", "Zip Code:"};
    static const char* const commCaps[] = {"Home Phone:", "Cell Phone:", "Work Phone:", "Fax:",
                                           "Company:", "E-Mail:", "Web Page:"};
    static const char* const billCommCaps[] = {"Home Phone:", "Cell Phone:", "Work Phone:", "Fax:",
                                               "E-Mail:", "Web Page:"};
    static const char* const payCaps[] = {"Type:", "Card #:", "Exp Date:"};

    // A three-row name frame in the left column, 1350 high.
    auto nameFrame = [&](controls::Frame& f, int top, controls::Label& l1, controls::TextBox& t1, controls::Label& l2,
                         controls::TextBox& t2, controls::Label& l3, controls::TextBox& t3) {
        f.setCaption(QStringLiteral("Name"));
        f.Move(leftX, top, leftW, frameHeight(3));
        placeRows({{&l1, &t1}, {&l2, &t2}, {&l3, &t3}}, nameCaps, nameLabelW, nameBoxW);
    };
    // A five-row address frame in the left column, 2010 high; caps chooses street or shipping
    // captions.
    auto addressFrame = [&](controls::Frame& f, int top, const char* const* caps, controls::Label& l1,
                            controls::TextBox& t1, controls::Label& l2, controls::TextBox& t2, controls::Label& l3,
                            controls::TextBox& t3, controls::Label& l4, controls::TextBox& t4, controls::Label& l5,
                            controls::TextBox& t5) {
        f.setCaption(QStringLiteral("Address"));
        f.Move(leftX, top, leftW, frameHeight(5));
        placeRows({{&l1, &t1}, {&l2, &t2}, {&l3, &t3}, {&l4, &t4}, {&l5, &t5}}, caps, nameLabelW, nameBoxW);
        // Set after placeRows, which would otherwise give the state box the full 2500 width.
        t4.setWidth(600);   // the state is two letters
    };

    // Client
    lblCustNumCaption.setCaption(QStringLiteral("Customer #:"));
    lblCustNumCaption.Move(leftX + 120, 150, 1200, 255);
    lblCustNum.Move(leftX + 1380, 150, 1500, 255);
    // The client's name frame starts at 480, below the customer number; its address frame follows
    // at 480 + 1350 + 60 = 1890.
    nameFrame(fraName, 480, lblFname, txtFname, lblMname, txtMname, lblLname, txtLname);
    addressFrame(fraAddress, 480 + frameHeight(3) + 60, streetCaps, lblAddress, txtAddress, lblAddress2, txtAddress2,
                 lblCity, txtCity, lblState, txtState, lblZipCode, txtZipCode);
    fraComm.setCaption(QStringLiteral("Communications"));
    // Seven communication rows, 2670 high, in the right column.
    fraComm.Move(rightX, 120, rightW, frameHeight(7));
    placeRows({{&lblHomePhone, &txtHomePhone}, {&lblCellPhone, &txtCellPhone}, {&lblWorkPhone, &txtWorkPhone},
               {&lblFax, &txtFax}, {&lblCompany, &txtCompany}, {&lblEmail, &txtEmail}, {&lblWebPage, &txtWebPage}},
              commCaps, commLabelW, commBoxW);

    // Billing
    nameFrame(fraBillName, 120, lblBillFname, txtBillFname, lblBillMname, txtBillMName, lblBillLname, txtBillLname);
    // 120 + 1350 + 60 = 1530; the shipping address frame uses the same top.
    const int billAddrTop = 120 + frameHeight(3) + 60;
    addressFrame(fraBillAddress, billAddrTop, streetCaps, lblBillAddress, txtBillAddress, lblBillAddress2,
                 txtBillAddress2, lblBillCity, txtBillCity, lblBillState, txtBillState, lblBillZipCode,
                 TxtBillZipCode);
    fraBillComm.setCaption(QStringLiteral("Communications"));
    fraBillComm.Move(rightX, 120, rightW, frameHeight(6));
    placeRows({{&lblBillHomePhone, &txtBillHomePHone}, {&lblBillCellPhone, &txtBillCellPhone},
               {&lblBillWorkPhone, &txtBillWorkPhone}, {&lblBillFax, &txtBillFax}, {&lblBillEmail, &txtBillEmail},
               {&lblBillWebPage, &txtBillWebPage}},
              billCommCaps, commLabelW, commBoxW);
    // The payment frames start below the billing address: 1530 + 2010 + 60 = 3600.
    const int payTop = billAddrTop + frameHeight(5) + 60;
    // Purchase order row below the billing communications frame: 120 + 2340 + 120 = 2580; the
    // discount row follows at 2910.
    int y = 120 + frameHeight(6) + 120;
    lblPOnum.setCaption(QStringLiteral("Purchase Order #:"));
    lblPOnum.Move(rightX + 120, y + 30, 1740, 255);
    txtPOnum.Move(rightX + 1920, y, rightW - 1920 - 120, kRowHeight);
    y += kRowStep;
    lblDiscount.setCaption(QStringLiteral("Discount %:"));
    lblDiscount.Move(rightX + 120, y + 30, 1740, 255);
    txtDiscount.Move(rightX + 1920, y, 900, kRowHeight);
    // Right-aligned in the right column: x = 3960 + 3800 - 120 - 1700 = 5940, one row below the
    // discount.
    btnSame.Move(rightX + rightW - 120 - 1700, y + kRowStep + 30, 1700, 360);
    auto payFrame = [&](controls::Frame& f, int x, const QString& caption, controls::Label& l1, controls::ComboBox& c,
                        controls::Label& l2, controls::TextBox& t2, controls::Label& l3, controls::TextBox& t3) {
        f.setCaption(caption);
        // The column decides the width: 3700 on the left and 3800 on the right, so the boxes are
        // 2500 and 2600 wide.
        f.Move(x, payTop, x == leftX ? leftW : rightW, frameHeight(3));
        const int boxW = (x == leftX ? leftW : rightW) - 120 - nameLabelW - 60 - 120;
        placeRows({{&l1, &c}, {&l2, &t2}, {&l3, &t3}}, payCaps, nameLabelW, boxW);
    };
    payFrame(fraPayment1, leftX, QStringLiteral("Payment Method 1"), lblPmtType1, cmbPmtType1, lblCard1, txtCard1,
             lblExpDate1, txtExpDate1);
    payFrame(fraPayment2, rightX, QStringLiteral("Payment Method 2"), lblPmtType2, cmbPmtType2, lblCard2, txtCard2,
             lblExpDate2, txtExpDate2);

    // Shipping
    nameFrame(fraShipName, 120, lblShipFname, txtShippingFname, lblShipMname, txtShippingMname, lblShipLname,
              txtshippingLname);
    // The shipping address uses the "Address:" captions and sits at 1530, like the billing one.
    addressFrame(fraShipAddress, 120 + frameHeight(3) + 60, shipAddrCaps, lblShipAddress, txtShippingAddress,
                 lblShipAddress2, txtShippingAddress2, lblShipCity, txtShippingCity, lblShipState, txtShippingState,
                 lblShipZipCode, txtShippingZipCode);
    fraShipComm.setCaption(QStringLiteral("Communications"));
    fraShipComm.Move(rightX, 120, rightW, frameHeight(3));
    // Only three rows, so only the first three commCaps entries (the phones) are used.
    placeRows({{&lblShipHomePhone, &txtShippingHomePhone}, {&lblShipCellPhone, &txtShippingCelPhone},
               {&lblShipWorkPhone, &txtShippingWorkPhone}},
              commCaps, commLabelW, commBoxW);
    fraSameAs.setCaption(QStringLiteral("Same as"));
    // Sits below the shipping communications frame at 120 + 1350 + 60 = 1530, with a fixed height
    // of 1140.
    fraSameAs.Move(rightX, 120 + frameHeight(3) + 60, rightW, 1140);
    // Buttons on the left, option buttons beside them, each pair on its own row.
    Command1.Move(240, 330, 1300, 360);
    Command2.Move(240, 690 + 30, 1300, 360);
    OptCust.Move(1800, 360, 1500, 300);
    OptBilling.Move(1800, 750, 1500, 300);
}

void Profile::wireChangeHandlers() {
    // While quietChanges_ is above zero (during FillPaymentTypes and the refill after a save),
    // text set by code is not counted as an edit.
    auto changed = [this] {
        if (quietChanges_) return;
        ProfileChanged = true;
    };
    // The fields the main client list shows: a change there reloads it at save.
    auto listed = [this] {
        if (quietChanges_) return;
        ProfileChanged = true;
        Globals::ClientListChanged = true;
    };
    // Last and first name, home, work and cell phone and e-mail are the fields that mark the
    // client list; the middle name is not one of them.
    for (controls::TextBox* t : {&txtLname, &txtFname, &txtHomePhone, &txtWorkPhone, &txtCellPhone, &txtEmail})
        t->Change = listed;
    // Every other text box only marks the profile as edited.
    for (controls::TextBox* t :
         {&txtMname, &txtAddress, &txtAddress2, &txtCity, &txtState, &txtZipCode, &txtFax, &txtCompany, &txtWebPage,
          &txtBillFname, &txtBillMName, &txtBillLname, &txtBillAddress, &txtBillAddress2, &txtBillCity, &txtBillState,
          &TxtBillZipCode, &txtBillHomePHone, &txtBillCellPhone, &txtBillWorkPhone, &txtBillFax, &txtBillEmail,
          &txtBillWebPage, &txtPOnum, &txtDiscount, &txtCard1, &txtExpDate1, &txtCard2, &txtExpDate2,
          &txtShippingFname, &txtShippingMname, &txtshippingLname, &txtShippingAddress, &txtShippingAddress2,
          &txtShippingCity, &txtShippingState, &txtShippingZipCode, &txtShippingHomePhone, &txtShippingCelPhone,
          &txtShippingWorkPhone})
        t->Change = changed;
    // A type picked from the list counts as an edit too, so it is not
    // dropped unasked.
    cmbPmtType1.Change = changed;
    cmbPmtType2.Change = changed;
}

// Last name, comma, first name: boxes holding "B" and "A" give "B, A"; two empty boxes give ", ".
QString Profile::NameFromBoxes() const { return txtLname.Text() + QStringLiteral(", ") + txtFname.Text(); }

// The New Client button reuses LoadClient, so loading must not depend on this being the first
// load.
void Profile::Form_Load() { LoadClient(); }

// Errors raised inside are handled by vb::Trap under the label "Profile.Form_Load -", which ends
// the rest of the load.
void Profile::LoadClient() {
    vb::Trap(label("Form_Load"), [this] {
        using namespace Globals;
        auto client = SharedClient;
        // Without a shared client nothing can be read; the raised error goes to the trap.
        if (!client) vb::Raise(vb::err::ObjectNotSet);
        // The scope stays open for the whole lambda; CloseCn below closes the connection before
        // ShowBalance opens its own scope.
        const ConnectionScope opened = client->OpenScope();
        // No row (0 included), or a new client asked for: a blank client with
        // the next free number, shown but not reserved; its first save takes
        // the number it gets. The current client stays the one selected.
        const int32_t wanted = NewClientMode ? 0 : CurrentCustNum;
        // Stored only when the read succeeds and the number asked for is positive: in new-client
        // mode wanted is 0, so the client is never counted as stored, whatever GetClient returns.
        storedClient_ = client->GetClient(wanted) && wanted > 0;
        // The fill runs the change handlers, which set ProfileChanged; it is cleared a few steps
        // below.
        SetForm(*client);
        loadedNotes_ = client->Notes;
        // loaded_ and loadedNotes_ are the baseline SaveProfile hands to the data layer and the
        // notes it writes back.
        loaded_ = client->Snapshot();
        client->CloseCn();
        ShowBalance();

        // The fill ran the change handlers; it is no edit.
        ProfileChanged = false;
        // An empty last name gives an empty current name rather than ", First".
        if (storedClient_) CurrentCustName = txtLname.Text().isEmpty() ? QString() : NameFromBoxes();

        // Run after SetForm, so the stored payment types read into the combo boxes survive the
        // list refill.
        FillPaymentTypes();

        // A new client starts on the Client tab with its first name.
        if (!storedClient_) {
            SSTab1.setTab(0);
            // At Form_Load the window may not be shown yet; focus is set only once it is visible.
            if (isVisible()) txtFname.SetFocus();
        }
    });
}

// quietChanges_ goes up on entry and the Unquiet destructor takes it down again on every exit, an
// error included, so the counter cannot stay raised.
void Profile::FillPaymentTypes() {
    // The lists are refilled; the boxes keep the stored types, listed or not.
    ++quietChanges_;
    struct Unquiet {
        int& n;
        ~Unquiet() { --n; }
    } unquiet{quietChanges_};
    // Read before Clear, which may empty the text along with the list.
    const QString type1 = cmbPmtType1.Text(), type2 = cmbPmtType2.Text();
    cmbPmtType1.Clear();
    cmbPmtType2.Clear();
    // With no open recordset the lists stay empty, but the saved texts are still put back below.
    if (auto types = Globals::rsPayTypes; types && types->State() == ado::adStateOpen) {
        // The recordset is shared, so it is rewound before it is read from the first row.
        types->MoveFirst();
        while (!types->Eof()) {
            const QString t = types->Fields("Type").Value().str();
            cmbPmtType1.AddItem(t);
            cmbPmtType2.AddItem(t);
            types->MoveNext();
        }
    }
    // A type no longer in the list still comes back as text, so a save keeps it.
    cmbPmtType1.setText(type1);
    cmbPmtType2.setText(type2);
}

// Val of the caption is compared with CurrentCustNum; an empty caption gives 0, which does not
// match a stored client's number.
void Profile::NameCurrentClient() {
    // A client shown here that is not the current one (a new client not
    // stored yet, or another chosen since) does not rename the current one.
    if (storedClient_ && vb::Val(lblCustNum.Caption()) == Globals::CurrentCustNum)
        Globals::CurrentCustName = NameFromBoxes();
}

// For a client not stored there is nothing to ask, so the caption is blanked and the colour reset
// without reading the data layer.
void Profile::ShowBalance() {
    if (!storedClient_) {
        lblBalDue.setCaption(QString());
        lblBalDue.setForeColor(0);
        return;
    }
    auto client = Globals::Required(Globals::SharedClient);
    const ConnectionScope opened = client->OpenScope();
    // The number comes from the caption, so the balance is for the client shown even when another
    // client is current.
    const vb::Currency bal = client->ClientBal(vb::CLng(vb::Variant(lblCustNum.Caption())), vb::Date());
    lblBalDue.setCaption(vb::FormatCurrency(bal));
    // Client::Owes decides the colour: 255 when it is true, 0 otherwise.
    lblBalDue.setForeColor(Client::Owes(bal) ? 255 : 0);
}

// Copies every client field into its box, the number into lblCustNum and the discount as text
// through CStr. Each setText runs the box's change handler, so callers either raise quietChanges_
// or clear ProfileChanged afterwards.
void Profile::SetForm(const Client& c) {
    vb::Trap(label("SetForm"), [&] {
        lblCustNum.setCaption(QString::number(c.CustNum));
        txtFname.setText(c.fname);
        txtMname.setText(c.Mname);
        txtLname.setText(c.lname);
        txtAddress.setText(c.Address1);
        txtAddress2.setText(c.Address2);
        txtCity.setText(c.City);
        txtState.setText(c.State);
        txtZipCode.setText(c.ZipCode);
        txtHomePhone.setText(c.HomePhone);
        txtCellPhone.setText(c.CelPhone);
        txtWorkPhone.setText(c.WorkPhone);
        txtFax.setText(c.Fax);
        txtEmail.setText(c.Email);
        txtWebPage.setText(c.WebPage);
        txtBillFname.setText(c.BillFname);
        txtBillMName.setText(c.BillMname);
        txtBillLname.setText(c.BillLname);
        txtBillAddress.setText(c.BillAddress1);
        txtBillAddress2.setText(c.BillAddress2);
        txtBillCity.setText(c.Billcity);
        txtBillState.setText(c.BillState);
        TxtBillZipCode.setText(c.BillZipCode);
        txtBillHomePHone.setText(c.BillHomePhone);
        txtBillCellPhone.setText(c.BillCelPhone);
        txtBillWorkPhone.setText(c.BillWorkPhone);
        txtBillFax.setText(c.BillFax);
        txtBillEmail.setText(c.BillEmail);
        txtBillWebPage.setText(c.BillWebPage);
        txtCard1.setText(c.CardNum1);
        txtCard2.setText(c.CardNum2);
        cmbPmtType1.setText(c.PaymentType1);
        cmbPmtType2.setText(c.PaymentType2);
        txtExpDate1.setText(c.ExpDate1);
        txtExpDate2.setText(c.ExpDate2);
        txtDiscount.setText(vb::CStr(vb::Variant(c.Discount)));
        txtCompany.setText(c.Company);
        txtPOnum.setText(c.POnum);
        txtShippingFname.setText(c.ShipFname);
        txtShippingMname.setText(c.ShipMname);
        txtshippingLname.setText(c.ShipLname);
        txtShippingAddress.setText(c.ShipAddress1);
        txtShippingAddress2.setText(c.ShipAddress2);
        txtShippingCity.setText(c.Shipcity);
        txtShippingState.setText(c.ShipState);
        txtShippingZipCode.setText(c.ShipZipCode);
        txtShippingHomePhone.setText(c.ShipHomePhone);
        txtShippingCelPhone.setText(c.ShipCelPhone);
        txtShippingWorkPhone.setText(c.ShipWorkPhone);
    });
}

// Blanks the number and every box and both combo texts; FillPaymentTypes then keeps the combos
// empty. The change handlers run here too, and the LoadClient that follows in btnNewCustomer_Click
// clears the flag again.
void Profile::ClearForm() {
    vb::Trap(label("ClearForm"), [this] {
        lblCustNum.setCaption(QString());
        for (controls::TextBox* t :
             {&txtFname, &txtMname, &txtLname, &txtAddress, &txtAddress2, &txtCity, &txtState, &txtZipCode,
              &txtHomePhone, &txtCellPhone, &txtWorkPhone, &txtFax, &txtCompany, &txtEmail, &txtWebPage,
              &txtBillFname, &txtBillMName, &txtBillLname, &txtBillAddress, &txtBillAddress2, &txtBillCity,
              &txtBillState, &TxtBillZipCode, &txtBillHomePHone, &txtBillCellPhone, &txtBillWorkPhone, &txtBillFax,
              &txtBillEmail, &txtBillWebPage, &txtPOnum, &txtDiscount, &txtCard1, &txtExpDate1, &txtCard2,
              &txtExpDate2, &txtShippingFname, &txtShippingMname, &txtshippingLname, &txtShippingAddress,
              &txtShippingAddress2, &txtShippingCity, &txtShippingState, &txtShippingZipCode, &txtShippingHomePhone,
              &txtShippingCelPhone, &txtShippingWorkPhone})
            t->setText(QString());
        cmbPmtType1.setText(QString());
        cmbPmtType2.setText(QString());
    });
}

// Returns true only when the whole save runs through; a refused discount, a deleted client, a
// refused save or any trapped error returns false and keeps every edit in the boxes.
bool Profile::SaveProfile() {
    bool saved = false;
    vb::Trap(label("btnSave_Click"), [&] {
        using namespace Globals;
        // A local copy: the list reload below replaces the shared instance.
        auto client = SharedClient;
        // The error raised here is caught by the trap, leaving saved false.
        if (!client) vb::Raise(vb::err::ObjectNotSet);
        const ConnectionScope opened = client->OpenScope();
        // A refused discount saves nothing and keeps every edit.
        double discount = 0;
        // ReadDiscount writes the accepted value into discount; the number itself is saved, not
        // the box text.
        if (!ReadDiscount(txtDiscount.Text(), discount)) return;

        // For a new client this is the next free number shown, which the save may replace.
        const int32_t num = vb::CLng(vb::Variant(lblCustNum.Caption()));
        // Runs before any field is copied, so a deleted client leaves the shared instance
        // untouched.
        if (!CheckStillStored(num)) return;
        client->CustNum = num;
        client->fname = txtFname.Text();
        client->Mname = txtMname.Text();
        client->lname = txtLname.Text();
        client->Address1 = txtAddress.Text();
        client->Address2 = txtAddress2.Text();
        client->City = txtCity.Text();
        client->State = txtState.Text();
        client->ZipCode = txtZipCode.Text();
        client->HomePhone = txtHomePhone.Text();
        client->CelPhone = txtCellPhone.Text();
        client->WorkPhone = txtWorkPhone.Text();
        client->Fax = txtFax.Text();
        client->Email = txtEmail.Text();
        client->WebPage = txtWebPage.Text();
        client->BillFname = txtBillFname.Text();
        client->BillMname = txtBillMName.Text();
        client->BillLname = txtBillLname.Text();
        client->BillAddress1 = txtBillAddress.Text();
        client->BillAddress2 = txtBillAddress2.Text();
        client->Billcity = txtBillCity.Text();
        client->BillState = txtBillState.Text();
        client->BillZipCode = TxtBillZipCode.Text();
        client->BillHomePhone = txtBillHomePHone.Text();
        client->BillCelPhone = txtBillCellPhone.Text();
        client->BillWorkPhone = txtBillWorkPhone.Text();
        client->BillFax = txtBillFax.Text();
        client->BillEmail = txtBillEmail.Text();
        client->BillWebPage = txtBillWebPage.Text();
        client->CardNum1 = txtCard1.Text();
        client->CardNum2 = txtCard2.Text();
        client->PaymentType1 = cmbPmtType1.Text();
        client->PaymentType2 = cmbPmtType2.Text();
        client->ExpDate1 = txtExpDate1.Text();
        client->ExpDate2 = txtExpDate2.Text();
        client->Discount = discount;
        client->Company = txtCompany.Text();
        client->POnum = txtPOnum.Text();
        client->ShipFname = txtShippingFname.Text();
        client->ShipMname = txtShippingMname.Text();
        client->ShipLname = txtshippingLname.Text();
        client->ShipAddress1 = txtShippingAddress.Text();
        client->ShipAddress2 = txtShippingAddress2.Text();
        client->Shipcity = txtShippingCity.Text();
        client->ShipState = txtShippingState.Text();
        client->ShipZipCode = txtShippingZipCode.Text();
        client->ShipHomePhone = txtShippingHomePhone.Text();
        client->ShipCelPhone = txtShippingCelPhone.Text();
        client->ShipWorkPhone = txtShippingWorkPhone.Text();
        // No box shows the notes: keep what was stored when the client was read.
        client->Notes = loadedNotes_;

        // The data layer has reported a refused save; nothing more happens.
        // What the user did not change stays as the file holds it now.
        if (!client->SaveClientAccess(storedClient_ ? num : 0, storedClient_ ? &loaded_ : nullptr)) return;
        {
            // The boxes show what was stored, changes from elsewhere included.
            const QScopedValueRollback<int> quiet(quietChanges_, quietChanges_ + 1);
            // Refilled with quietChanges_ raised, so the refill is not counted as an edit; the
            // rollback restores the counter when the block ends.
            SetForm(*client);
        }
        // The new baseline for the next save is what was just stored.
        loadedNotes_ = client->Notes;
        loaded_ = client->Snapshot();
        // After a new client's first save it counts as stored, so the next save updates it instead
        // of adding another.
        if (!storedClient_) {
            // Another copy of the program may have taken the number shown;
            // the client now stored becomes the current one.
            storedClient_ = true;
            // Shows the number the save actually gave, which can differ from the one shown before.
            lblCustNum.setCaption(QString::number(client->CustNum));
            CurrentCustNum = client->CustNum;
            CurrentCustName = NameFromBoxes();
        }

        // A later LoadClient reads the current client again instead of a blank one.
        NewClientMode = false;
        forms::DoEvents();
        {
            // The notice lives until the end of this block, while the main window refreshes and
            // the connection closes.
            StatusNotice<CustomerSaved> notice;
            forms::Form::get<Customer>().Refresh();
            forms::DoEvents();
            Pause(1);
            // Set by the listed-field handlers; cleared once the row has been refreshed.
            if (ClientListChanged) {
                RefreshCustListRow(client->CustNum);
                ClientListChanged = false;
            }
            // Showing the main window may bring it forward, which is why this window is raised and
            // activated again afterwards.
            forms::Form::get<Customer>().Show();
            client->CloseCn();
        }
        // The editor stays in front, on the saved client.
        Refresh();
        raise();
        activateWindow();
        // Cleared last: SetForm above and the refreshes in between run only after the edits are
        // stored.
        ProfileChanged = false;
        saved = true;
    });
    return saved;
}

// The result is used only by AskToSave; the button ignores it.
void Profile::btnSave_Click() { SaveProfile(); }

// A client not stored yet passes, as there is nothing to check for it.
bool Profile::CheckStillStored(int32_t num) const {
    if (!storedClient_) return true;
    // Not through the shared instance: it is loading this editor's values.
    if (Client::Exists(num)) return true;
    // The user is told why nothing was saved, and the edits stay in the boxes.
    vb::MsgBox(QStringLiteral("This client has been deleted; it was not saved."), vb::vbOKOnly);
    return false;
}

// Returns true when the caller may go on. With no edits it returns at once. Cancel returns false.
// Yes returns false when SaveProfile fails, keeping the edits. No (the default button) and a
// successful save clear ProfileChanged, so a close that follows does not ask again.
bool Profile::AskToSave() {
    if (!ProfileChanged) return true;
    // Named from the boxes: the client shown, whoever is current elsewhere.
    const int answer = vb::MsgBox(QStringLiteral("Save Changes to ") + NameFromBoxes() + QStringLiteral("?"),
                                  vb::vbYesNoCancel + vb::vbQuestion + vb::vbDefaultButton2,
                                  QStringLiteral("Save Client Profile?"));
    if (answer == vb::vbCancel) return false;
    if (answer == vb::vbYes && !SaveProfile()) return false;
    ProfileChanged = false;
    return true;
}

// The order is: check the main list, update the current client's name, ask to save, then load a
// blank client.
void Profile::btnNewCustomer_Click() {
    vb::Trap(label("btnNewCustomer_Click"), [this] {
        using namespace Globals;
        // With no client rows in the main list the button does nothing.
        if (!mainListHasClients()) return;
        NameCurrentClient();
        if (!AskToSave()) return;
        // Set before LoadClient, which then reads client 0 and treats the result as not stored.
        NewClientMode = true;
        ClearForm();
        LoadClient();
    });
}

void Profile::btnDelete_Click() {
    vb::Trap(label("btnDelete_Click"), [this] {
        using namespace Globals;
        // Deleting needs client rows in the main list and a client that is stored.
        if (!mainListHasClients() || !storedClient_) return;
        // The client shown here, whoever has been selected elsewhere since.
        const int32_t num = vb::CLng(vb::Variant(lblCustNum.Caption()));
        // The number and name are taken from this window, not from the globals.
        Customer::AskAndDeleteClient(num, NameFromBoxes());
        RefreshCustListRow(num);
        // Unloading goes through Form_QueryUnload, which asks about edits only while
        // ProfileChanged is still set.
        forms::Form::Unload(this);
    });
}

// The current client's name is updated before the question, so the name shown elsewhere follows
// the boxes even when the answer is No.
void Profile::btnExit_Click() {
    vb::Trap(label("btnExit_Click"), [this] {
        NameCurrentClient();
        if (!AskToSave()) return;
        forms::Form::Unload(this);
    });
}

// Each step runs under vb::IgnoreErrors, so an error in one step skips only that step, and the
// flags set beforehand decide what happens next.
void Profile::btnNewInvoice_Click() {
    using namespace Globals;
    // Errors are passed over step by step; none may end the command unseen.
    bool goOn = true;
    // An error before AskToSave returns leaves goOn true, so the command goes on.
    vb::IgnoreErrors([&] {
        if (ProfileChanged) {
            NameCurrentClient();
            goOn = AskToSave();
        }
    });
    if (!goOn) return;
    // A new client must be saved before an invoice can be opened for it.
    if (!storedClient_) {
        vb::MsgBox(QStringLiteral("New Client data must be saved to enter invoice."));
        return;
    }
    bool hasRows = false;
    vb::IgnoreErrors([&] { hasRows = mainListHasClients(); });
    if (!hasRows) return;
    // The invoice is for the client shown here, whoever was selected since.
    vb::IgnoreErrors([this] { Globals::SetCurrentClient(vb::CLng(vb::Variant(lblCustNum.Caption())), NameFromBoxes()); });
    // No invoice for a client that is not stored: ask the data layer whether
    // the row exists rather than trusting the number shown.
    bool found = false;
    // A number of 0 or below skips the lookup and leaves found false.
    if (CurrentCustNum > 0) {
        vb::IgnoreErrors([&] {
            const auto client = SharedClient;
            if (!client) return;
            const ConnectionScope opened = client->OpenScope();
            found = client->GetClient(CurrentCustNum);
        });
    }
    if (!found) {
        vb::MsgBox(QStringLiteral("Select or enter a client first."));
        return;
    }
    // The open invoice goes first; one that keeps a line it could not save stays.
    bool gone = true;
    // unload<InvoiceDetail> reports false when the open invoice stays; no second invoice window is
    // started over it.
    vb::IgnoreErrors([&] { gone = forms::Form::unload<InvoiceDetail>(); });
    if (!gone) return;
    // Invoice number 0 and today's date set up a new invoice; the name and description are
    // cleared.
    CurrentInvoiceNum = 0;
    CurrentInvoiceDate = vb::Today();
    CurrentCustName.clear();
    CurrentInvoiceDesc.clear();
    // The discount as shown, saved or not; a refused one opens no invoice.
    if (!ReadDiscount(txtDiscount.Text(), CurrentCustDiscount)) return;
    // The invoice window opens with the discount read just above.
    vb::IgnoreErrors([] { forms::Form::get<InvoiceDetail>().Show(); });
}

// Copies the client's name, address, phones, fax, e-mail and web page into the billing boxes; the
// company has no billing box. Each copy runs the change handlers, so the copy counts as an edit.
void Profile::btnSame_Click() {
    vb::Trap(label("btnSame_Click"), [this] {
        txtBillFname.setText(txtFname.Text());
        txtBillMName.setText(txtMname.Text());
        txtBillLname.setText(txtLname.Text());
        txtBillAddress.setText(txtAddress.Text());
        txtBillAddress2.setText(txtAddress2.Text());
        txtBillCity.setText(txtCity.Text());
        txtBillState.setText(txtState.Text());
        TxtBillZipCode.setText(txtZipCode.Text());
        txtBillHomePHone.setText(txtHomePhone.Text());
        txtBillCellPhone.setText(txtCellPhone.Text());
        txtBillWorkPhone.setText(txtWorkPhone.Text());
        txtBillFax.setText(txtFax.Text());
        txtBillEmail.setText(txtEmail.Text());
        txtBillWebPage.setText(txtWebPage.Text());
    });
}

// The option is set before SetShippingInfo, which reads it to choose the source.
void Profile::Command1_Click() {
    OptCust.setValue(true);
    SetShippingInfo();
}

void Profile::Command2_Click() {
    OptBilling.setValue(true);
    SetShippingInfo();
}

// Copies from the billing boxes when the Billing option is set, otherwise from the client boxes;
// with neither option set nothing is copied.
void Profile::SetShippingInfo() {
    vb::Trap(label("SetShippingInfo"), [this] {
        const bool billing = OptBilling.Value();
        if (!billing && !OptCust.Value()) return;
        txtshippingLname.setText(billing ? txtBillLname.Text() : txtLname.Text());
        txtShippingFname.setText(billing ? txtBillFname.Text() : txtFname.Text());
        txtShippingMname.setText(billing ? txtBillMName.Text() : txtMname.Text());
        txtShippingAddress.setText(billing ? txtBillAddress.Text() : txtAddress.Text());
        txtShippingAddress2.setText(billing ? txtBillAddress2.Text() : txtAddress2.Text());
        txtShippingCity.setText(billing ? txtBillCity.Text() : txtCity.Text());
        txtShippingState.setText(billing ? txtBillState.Text() : txtState.Text());
        txtShippingZipCode.setText(billing ? TxtBillZipCode.Text() : txtZipCode.Text());
        txtShippingHomePhone.setText(billing ? txtBillHomePHone.Text() : txtHomePhone.Text());
        txtShippingCelPhone.setText(billing ? txtBillCellPhone.Text() : txtCellPhone.Text());
        txtShippingWorkPhone.setText(billing ? txtBillWorkPhone.Text() : txtWorkPhone.Text());
    });
}

// Cancel, or a Yes whose save fails, sets Cancel and keeps the window open.
void Profile::Form_QueryUnload(bool& Cancel, int) {
    // Unsaved edits get the save question on every way out, except when the
    // client itself was deleted (nothing is left to save). Cancel, or a save
    // that is refused, keeps the window and stops whatever closed it.
    if (!AskToSave()) Cancel = true;
}

// Cleared on every close, so the next open reads the current client instead of starting a blank
// one.
void Profile::Form_Unload() { Globals::NewClientMode = false; }
