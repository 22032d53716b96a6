/*
 * Defines the state every window shares: current selections, flags, the shared data-access
 * instances and record sets. It starts at zeros, empty text, empty dates and null pointers.
 * ResetState returns everything to exactly those values. The percent and money readers check a
 * box's text, show one refusal in a message box, and leave the output untouched on failure.
 * SetCurrentClient also publishes an event so the windows follow the new client.
 */
#include "data/Globals.h"
#include <QLocale>
#include "data/RecordEvents.h"
#include "forms/App.h"
#include "vb/Conv.h"
#include "vb/MsgBox.h"

namespace Globals {

int32_t CurrentCustNum = 0;
QString CurrentCustName;
int32_t CurrentInvoiceNum = 0;
vb::Date CurrentInvoiceDate;
QString CurrentInvoiceDesc;
double CurrentCustDiscount = 0;
int32_t CurrentCatNum = 0;
vb::Date CurrentPayDate;
vb::Date CurrentSinceDate;
int16_t AgingDays = 0;
int32_t PickRow = 0;
QString DateCaller;
QString PrintFilterField;
QString PrintFilterValue;

bool DeleteInvoicePending = false;
bool DeleteItemPending = false;
bool RowChanged = false;
bool ClientListChanged = false;
bool NewClientMode = false;
bool ClientPicked = false;
bool VendorPicked = false;
bool DatePicked = false;
bool InvoiceChanged = false;
bool InvoicesUpdated = false;
int32_t ClientCount = 0;
QString CoName;
double StateTaxRate = 0;
QString IniPath;

std::shared_ptr<Client> SharedClient;
std::shared_ptr<Invoice> SharedInvoice;
std::shared_ptr<Inventory> SharedInventory;
std::shared_ptr<Vendor> SharedVendor;
std::shared_ptr<cSetup> SharedSetup;

ado::RecordsetPtr rsClients;
ado::RecordsetPtr rsClientList;
ado::RecordsetPtr rsInvoices;
ado::RecordsetPtr rsInvItems;
ado::RecordsetPtr rsInvCats;
ado::RecordsetPtr rsBackOrders;
ado::RecordsetPtr rsPayTypes;
ado::RecordsetPtr rsExpTypes;
ado::RecordsetPtr rsShipping;
ado::RecordsetPtr rsVendors;
ado::RecordsetPtr rsLedger;

void ResetState() {
    // These values match the definitions above, so a reset gives the same state as a fresh start.
    CurrentCustNum = 0; CurrentCustName.clear(); CurrentInvoiceNum = 0; CurrentInvoiceDate = vb::Date();
    CurrentInvoiceDesc.clear(); CurrentCustDiscount = 0; CurrentCatNum = 0; CurrentPayDate = vb::Date();
    CurrentSinceDate = vb::Date(); AgingDays = 0; PickRow = 0; DateCaller.clear();
    PrintFilterField.clear(); PrintFilterValue.clear();
    DeleteInvoicePending = DeleteItemPending = RowChanged = ClientListChanged = NewClientMode = false;
    ClientPicked = VendorPicked = DatePicked = InvoiceChanged = InvoicesUpdated = false;
    ClientCount = 0; CoName.clear(); StateTaxRate = 0; IniPath.clear();
    // Resetting drops only this reference; a window still holding a copy (as Required hands out)
    // keeps that instance alive.
    SharedClient.reset(); SharedInvoice.reset(); SharedInventory.reset(); SharedVendor.reset(); SharedSetup.reset();
    rsClients.reset(); rsClientList.reset(); rsInvoices.reset(); rsInvItems.reset(); rsInvCats.reset();
    rsBackOrders.reset(); rsPayTypes.reset(); rsExpTypes.reset(); rsShipping.reset(); rsVendors.reset();
    rsLedger.reset();
}

bool ReadDiscount(const QString& text, double& discount) {
    return ReadPercent(text, QStringLiteral("Discount%"), discount);
}

bool ReadPercent(const QString& text, const QString& box, double& percent) {
    double x = 0;
    // The locale's own decimal separator ("٫") reads as "." does.
    QString plain = text;
    plain.replace(QLocale().decimalPoint(), QStringLiteral("."));
    // The range is inclusive: "0" and "100" pass, while "100.5" or "-1" show the refusal and leave
    // percent unchanged.
    if (!vb::TryPlainNumber(plain, x) || x < 0 || x > 100) {
        vb::MsgBox(box + QStringLiteral(" must be a number from 0 to 100."), vb::vbOKOnly);
        return false;
    }
    percent = x;
    return true;
}

bool ReadAmount(const QString& text, const QString& box, vb::Currency& amount, bool wholeCents) {
    vb::Currency read;
    QString refusal;
    // Blank or all-space text skips parsing, so read stays at its default zero amount.
    if (!text.trimmed().isEmpty()) {
        try {
            read = vb::ParseCurrency(text);
        } catch (const vb::RuntimeError&) {
            refusal = box + QStringLiteral(" must be an amount of money.");
        }
    }
    // Checks run in order and only the first refusal is kept, so unparsable text never reaches the
    // range test; "1000000000" passes parsing but exceeds 999,999,999.99 here.
    if (refusal.isEmpty() && (read > LargestAmount || read < -LargestAmount))
        refusal = box + QStringLiteral(" must be an amount from ") + vb::FormatCurrency(-LargestAmount) +
                  QStringLiteral(" to ") + vb::FormatCurrency(LargestAmount) + QLatin1Char('.');
    // With wholeCents, "1.005" is inside the range yet is refused here.
    if (refusal.isEmpty() && wholeCents && !read.IsWholeCents())
        refusal = box + QStringLiteral(" must be in whole cents.");
    if (!refusal.isEmpty()) {
        vb::MsgBox(refusal, vb::vbOKOnly);
        return false;
    }
    amount = read;
    return true;
}

void SetCurrentClient(int32_t custNum, const QString& name) {
    CurrentCustNum = custNum;
    CurrentCustName = name;
    // The client number fills both number slots of the event; subscribers such as the main list
    // react to CurrentClientChanged.
    RecordEvents::Publish({RecordEvents::CurrentClientChanged, custNum, custNum});
}

// The backslash separator is part of the path callers compare against.
QString DataFilePath() { return forms::AppPath() + QStringLiteral("\\Vantrel.mdb"); }

} // namespace Globals
