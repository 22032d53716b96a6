/*
 * Vendor profile window: a combo box lists every vendor by company, text boxes show and edit one
 * vendor, and toolbar buttons save, start a new vendor, delete, open the register and exit.
 * GetVendorDetails loads a vendor from the shared Vendor object into the boxes, SaveVendor copies
 * the boxes back and stores them, and MakeVendorList reloads Globals::rsVendors and the combo box
 * after each change. VendorChanged is set by box edits and cleared after loads and successful
 * saves; AskToSave checks it before a new vendor or exit. vendorStored_ and storedCompany_ record
 * whether the vendor shown has a stored row and its stored name.
 */
#include "books/Vendors.h"
#include "books/GL.h"
#include <memory>
#include <QStyle>
#include "books/VendorSaved.h"
#include "data/Globals.h"
#include "data/Vendor.h"
#include "forms/App.h"
#include "vb/Conv.h"
#include "vb/ErrorTrap.h"
#include "vb/MsgBox.h"
#include "vb/RuntimeError.h"

namespace {

QString label(const char* proc) { return QStringLiteral("Vendors.") + QString::fromLatin1(proc) + QStringLiteral(" -"); }

// Caption and box rows: captions on the left, boxes beside them (twips).
constexpr int kFirstRowTop = 1020, kRowStep = 375, kBoxHeight = 315;
// Client size, used by the constructor and by layoutControls to fit the right column and the notes
// box to the window.
constexpr int kWidth = 8400, kHeight = 5340;

// Places each label and box pair one kRowStep below the last, starting at kFirstRowTop, with the
// label 45 twips lower than its box. Captions are taken in order, so there must be at least one
// per row. The third row's box top is 1020 + 2 * 375 = 1770.
void placeRows(std::initializer_list<std::pair<controls::Label*, controls::TextBox*>> rows,
               std::initializer_list<const char*> captions, int left, int labelWidth, int boxWidth) {
    int top = kFirstRowTop;
    auto caption = captions.begin();
    for (const auto& [lbl, box] : rows) {
        lbl->setCaption(QString::fromUtf8(*caption++));
        lbl->Move(left, top + 45, labelWidth, 255);
        box->Move(left + labelWidth + 60, top, boxWidth, kBoxHeight);
        top += kRowStep;
    }
}

} // namespace

Vendors::Vendors() {
    setCaption(QStringLiteral("Vendors"));
    setFixedBorder();
    constexpr int width = kWidth, height = kHeight;
    setClientSize(width, height);

    // The left position works out to 8400 - 60 - 5 * 450 = 6090.
    controls::LayOutToolButtons({
        {&btnSave, "Save Vendor", controls::pictures::Save, [this] { btnSave_Click(); }},
        {&btnNewVendor, "New Vendor", controls::pictures::Add, [this] { btnNewVendor_Click(); }},
        {&btnDelete, "Delete Vendor", controls::pictures::Delete, [this] { btnDelete_Click(); }},
        {&btnPayments, "Payment/Deposit Registry", controls::pictures::Register, [this] { btnPayments_Click(); }},
        {&btnExit, "Exit Vendors", controls::pictures::Close, [this] { btnExit_Click(); }},
    }, width - 60 - 5 * 450, 90, 420, 390, 450);

    lblSearch.setCaption(QStringLiteral("Search:"));
    lblSearch.Move(120, 165, 900, 255);
    cmbVendors.Move(1180, 120, 3600, kBoxHeight);
    cmbVendors.Click = [this] { cmbVendors_Click(); };
    lblVendorNumCaption.setCaption(QStringLiteral("Vendor #:"));
    lblVendorNumCaption.Move(120, 600, 1000, 255);
    lblVendorNum.Move(1180, 600, 1500, 255);

    layoutControls();

    // Any box's Change sets VendorChanged; the methods that fill the boxes clear it again
    // afterwards.
    for (controls::TextBox* t : {&txtCompany, &txtAddress, &txtAddress2, &txtCity, &txtState, &txtZipCode, &txtPhone,
                                 &txtCellPhone, &txtFax, &txtEmail, &txtWebPage, &txtPOnum, &txtDiscount, &txtNotes})
        t->Change = [this] { Box_Change(); };

    setKeyboardOrder({&cmbVendors, &txtCompany, &txtAddress, &txtAddress2, &txtCity, &txtState, &txtZipCode,
                      &txtPhone, &txtCellPhone, &txtFax, &txtEmail, &txtWebPage, &txtPOnum, &txtDiscount, &txtNotes,
                      &btnSave, &btnNewVendor, &btnDelete, &btnPayments, &btnExit});
    CenterOnScreen();
}

Vendors::~Vendors() = default;

void Vendors::layoutControls() {
    // Address on the left, how to reach the vendor and the terms on the right.
    constexpr int leftX = 120, leftLabelW = 1000, leftBoxW = 2640;
    // rightBoxW = 8400 - 120 - 4020 - 1650 - 60 = 2550, so the right-hand boxes end 120 twips from
    // the window's edge.
    constexpr int rightX = 4020, rightLabelW = 1650, rightBoxW = kWidth - 120 - rightX - rightLabelW - 60;
    placeRows({{&lblCompany, &txtCompany}, {&lblAddress, &txtAddress}, {&lblAddress2, &txtAddress2},
               {&lblCity, &txtCity}, {&lblState, &txtState}, {&lblZipCode, &txtZipCode}},
              {"Name:", "Address:", "Address2:", "City:", "State:", "Zip Code:"}, leftX, leftLabelW, leftBoxW);
    txtState.setWidth(600);   // two letters
    txtZipCode.setWidth(1400);
    placeRows({{&lblPhone, &txtPhone}, {&lblCellPhone, &txtCellPhone}, {&lblFax, &txtFax}, {&lblEmail, &txtEmail},
               {&lblWebPage, &txtWebPage}, {&lblPOnum, &txtPOnum}, {&lblDiscount, &txtDiscount}},
              {"Phone:", "Cell Phone:", "Fax:", "E-Mail:", "Web Page:", "Purchase Order #:", "Discount %:"}, rightX,
              rightLabelW, rightBoxW);
    txtDiscount.setWidth(900);

    // The notes box starts below seven rows, the right column's count, plus 60: 1020 + 7 * 375 +
    // 60 = 3705. Its height, 5340 - 120 - 3705 = 1515, fills to 120 twips above the bottom, and
    // its width is 8400 - 120 - 1180 = 7100.
    const int notesTop = kFirstRowTop + 7 * kRowStep + 60;
    lblNotes.setCaption(QStringLiteral("Notes:"));
    lblNotes.Move(leftX, notesTop + 45, leftLabelW, 255);
    txtNotes.setMultiLine(true);
    txtNotes.Move(leftX + leftLabelW + 60, notesTop, kWidth - 120 - (leftX + leftLabelW + 60), kHeight - 120 - notesTop);
}

void Vendors::Box_Change() { VendorChanged = true; }

QString Vendors::DiscountText(double discount) { return vb::NumberToInvariant(discount); }

double Vendors::DiscountFromText(const QString& text) { return vb::LeadingNumber(text); }

void Vendors::Form_Load() {
    vb::Trap(label("Form_Load"), [this] {
        MakeVendorList();
        // "0" names no vendor and so gives a blank one with the next number.
        const QString first = cmbVendors.Text();
        // The first listed company is loaded, or "0" when the list is empty.
        GetVendorDetails(first.isEmpty() ? QStringLiteral("0") : first);
        cmbVendors.setText(QString());
        // Loading filled the boxes, which is not a user edit.
        VendorChanged = false;
    });
}

void Vendors::MakeVendorList() {
    vb::Trap(label("MakeVendorList"), [this] {
        const auto vendor = Globals::Required(Globals::SharedVendor);
        const ConnectionScope opened = vendor->OpenScope();
        // Globals::rsVendors is replaced with the fresh list, and the combo box is rebuilt from
        // it. The combo box then shows the first company, or stays empty when there are none.
        Globals::rsVendors = vendor->GetAllVendors();
        cmbVendors.Clear();
        cmbVendors.setText(QString());
        if (auto rs = Globals::rsVendors; rs && rs->State() == ado::adStateOpen && rs->RecordCount() > 0) {
            rs->MoveFirst();
            while (!rs->Eof()) {
                cmbVendors.AddItem(rs->Fields("Company").Value().str());
                rs->MoveNext();
            }
            cmbVendors.setText(cmbVendors.List(0));
        }
    });
}

void Vendors::GetVendorDetails(const QString& Company) {
    vb::Trap(label("GetVendorDetails"), [&] {
        const auto vendor = Globals::Required(Globals::SharedVendor);
        Vendor& v = *vendor;
        const ConnectionScope opened = v.OpenScope();
        // vendorStored_ records whether GetVendor found the company, and storedCompany_ is cleared
        // when it did not; the boxes are filled from v in both cases.
        vendorStored_ = v.GetVendor(Company);
        storedCompany_ = vendorStored_ ? v.Company : QString();
        lblVendorNum.setCaption(QString::number(v.VendorNum));
        txtCompany.setText(v.Company);
        txtAddress.setText(v.Address1);
        txtAddress2.setText(v.Address2);
        txtCity.setText(v.City);
        txtState.setText(v.State);
        txtZipCode.setText(v.ZipCode);
        txtPhone.setText(v.Phone);
        txtCellPhone.setText(v.CelPhone);
        txtFax.setText(v.Fax);
        txtEmail.setText(v.Email);
        txtWebPage.setText(v.WebPage);
        txtPOnum.setText(v.POnum);
        txtDiscount.setText(DiscountText(v.Discount));
        txtNotes.setText(v.Notes);
    });
}

void Vendors::ClearForm() {
    vb::Trap(label("ClearForm"), [this] {
        lblVendorNum.setCaption(QString());
        for (controls::TextBox* t : {&txtCompany, &txtAddress, &txtAddress2, &txtCity, &txtState, &txtZipCode,
                                     &txtPhone, &txtCellPhone, &txtFax, &txtEmail, &txtWebPage, &txtPOnum,
                                     &txtDiscount, &txtNotes})
            t->setText(QString());
    });
}

void Vendors::cmbVendors_Click() {
    // Edits of the vendor shown are dropped: choosing another one is the
    // user's way of leaving them.
    const QString company = cmbVendors.Text();
    if (!company.isEmpty()) GetVendorDetails(company);
    VendorChanged = false;
}

// Returns true only when the data file stored the vendor; an empty company name shows a message
// and returns false.
bool Vendors::SaveVendor() {
    bool saved = false;
    vb::Trap(label("btnSave_Click"), [&] {
        if (txtCompany.Text().isEmpty()) {
            vb::MsgBox(QStringLiteral("Enter company name before saving."));
        } else {
            bool stored = false;
            {
                const auto vendor = Globals::Required(Globals::SharedVendor);
                Vendor& v = *vendor;
                const ConnectionScope opened = v.OpenScope();
                // The number shown is read back from the label; a vendor with no stored row passes
                // 0 to SaveVendorAccess instead.
                v.VendorNum = vb::CLng(vb::Variant(lblVendorNum.Caption()));
                v.Company = txtCompany.Text();
                v.Address1 = txtAddress.Text();
                v.Address2 = txtAddress2.Text();
                v.City = txtCity.Text();
                v.State = txtState.Text();
                v.ZipCode = txtZipCode.Text();
                v.Phone = txtPhone.Text();
                v.CelPhone = txtCellPhone.Text();
                v.Fax = txtFax.Text();
                v.Email = txtEmail.Text();
                v.WebPage = txtWebPage.Text();
                v.POnum = txtPOnum.Text();
                v.Discount = DiscountFromText(txtDiscount.Text());
                v.Notes = txtNotes.Text();
                stored = v.SaveVendorAccess(vendorStored_ ? v.VendorNum : 0);
                // The register follows a rename before anything else runs
                // (the notice below waits in an event loop).
                if (stored && vendorStored_ && storedCompany_ != v.Company && forms::Form::isLoaded<GL>())
                    forms::Form::get<GL>().FollowRename(GL::colVendor, storedCompany_, v.Company);
                // Later saves compare against the name just stored, so a second rename passes the
                // right former name to the register.
                if (stored) storedCompany_ = v.Company;
                if (stored && !vendorStored_) {
                    // The first save takes the number; another copy of the
                    // program may have taken the one shown.
                    vendorStored_ = true;
                    lblVendorNum.setCaption(QString::number(v.VendorNum));
                }
                forms::DoEvents();
                // A refused save has shown its report; no notice then says
                // it succeeded.
                if (stored) {
                    forms::Form::get<VendorSaved>().Show(true, this);
                    forms::DoEvents();
                }
            }
            // The list is rebuilt after every attempt, so a new or renamed vendor appears in the
            // combo box.
            MakeVendorList();
            saved = stored;
        }
        // Edits that were not stored stay pending, so leaving asks again.
        if (saved) VendorChanged = false;
        cmbVendors.setText(QString());
    });
    return saved;
}

void Vendors::btnSave_Click() { SaveVendor(); }

// Returns false to stop the caller, on Cancel or on a Yes whose save failed. A No drops the edits
// and returns true.
bool Vendors::AskToSave() {
    if (!VendorChanged) return true;
    const int answer = vb::MsgBox(QStringLiteral("Save Changes to ") + txtCompany.Text() + QStringLiteral("?"),
                                  vb::vbYesNoCancel + vb::vbQuestion + vb::vbDefaultButton2,
                                  QStringLiteral("Save Vendor Profile?"));
    if (answer == vb::vbCancel) return false;
    // Yes but nothing stored (no company, or the data file refused): the
    // edits stay on screen instead of being thrown away.
    if (answer == vb::vbYes && !SaveVendor()) return false;
    return true;
}

void Vendors::btnNewVendor_Click() {
    vb::Trap(label("btnNewVendor_Click"), [this] {
        // A cancelled or failed save keeps the current vendor and its edits on screen.
        if (!AskToSave()) return;
        ClearForm();
        GetVendorDetails(QStringLiteral("0"));
        cmbVendors.setText(QString());
        txtCompany.SetFocus();
        VendorChanged = false;
    });
}

void Vendors::btnDelete_Click() {
    vb::Trap(label("btnDelete_Click"), [this] {
        // With no vendors listed there is nothing to delete.
        if (cmbVendors.ListCount() < 1) return;
        if (!AskToDelete()) return;
        // A vendor never saved has no row; the number shown may since be
        // another copy's new vendor.
        if (vendorStored_) {
            const auto vendor = Globals::Required(Globals::SharedVendor);
            const ConnectionScope opened = vendor->OpenScope();
            // Saved again, the vendor shown is a new one.
            if (vendor->DeleteVendor(vb::CLng(vb::Variant(lblVendorNum.Caption())))) vendorStored_ = false;
        }
        // After the list is rebuilt, its first vendor, if there is one, is loaded into the boxes.
        MakeVendorList();
        if (!cmbVendors.Text().isEmpty()) GetVendorDetails(cmbVendors.Text());
        VendorChanged = false;
    });
    // This runs outside the trap, so the combo box is cleared even when an error was caught.
    cmbVendors.setText(QString());
}

// The question names the vendor as stored, and says so when register
// entries name it: they are kept under that text.
bool Vendors::AskToDelete() {
    // The company box is used when the vendor has no stored row or the stored name is empty; an
    // unstored vendor keeps entries at 0 and gets the plain question.
    QString company = txtCompany.Text();
    int32_t entries = 0;
    if (vendorStored_) {
        const auto vendor = Globals::Required(Globals::SharedVendor);
        const ConnectionScope opened = vendor->OpenScope();
        const QString stored = vendor->VendorCompany(vb::CLng(vb::Variant(lblVendorNum.Caption())));
        entries = vendor->EntriesNaming(stored);
        if (!stored.isEmpty()) company = stored;
    }
    // With 2 entries the question reads "2 register entries name", then the company, then "They
    // are kept. Delete the vendor?".
    const QString prompt =
        entries == 0 ? QStringLiteral("Do you wish to do this?")
        : entries == 1 ? QStringLiteral("1 register entry names %1. It is kept. Delete the vendor?").arg(company)
                       : QStringLiteral("%1 register entries name %2. They are kept. Delete the vendor?").arg(entries).arg(company);
    return vb::MsgBox(prompt, vb::vbYesNo + vb::vbQuestion + vb::vbDefaultButton2,
                      QStringLiteral("Delete Vendor ... ") + company + QStringLiteral("?")) == vb::vbYes;
}

void Vendors::btnPayments_Click() {
    vb::Trap(label("btnPayments_Click"), [this] {
        // The register opens only once at least one vendor is listed.
        if (cmbVendors.ListCount() >= 1)
            ShowRegisterPlaceholder();
        else
            vb::MsgBox(QStringLiteral("Enter a new Vendor before entering Vendor Payments."));
    });
}

// The register, modeless and without owner; an open one is only raised.
void Vendors::ShowRegisterPlaceholder() { forms::Form::get<GL>().Show(); }

void Vendors::btnExit_Click() {
    vb::Trap(label("btnExit_Click"), [this] {
        if (!AskToSave()) return;
        // Cleared before unloading: the edits have either been saved or dropped by a No answer.
        VendorChanged = false;
        forms::Form::Unload(this);
    });
}
