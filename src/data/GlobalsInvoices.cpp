// The loaders of the client sales list: one client's invoices with the
// balance due (and the pending invoice delete), or every client's invoices.
#include <bit>
#include <QByteArray>
#include <QString>
#include "customers/CustInvoices.h"
#include "customers/StatusWindow.h"
#include "data/Client.h"
#include "data/Globals.h"
#include "data/GridFill.h"
#include "data/Invoice.h"
#include "forms/App.h"
#include "forms/Form.h"
#include "vb/Conv.h"
#include "vb/ErrorTrap.h"
#include "vb/RuntimeError.h"

namespace Globals {

namespace {

void closeIfOpen(const ado::RecordsetPtr& r) {
    if (r && r->State() == ado::adStateOpen) r->Close();
}

// The grid of the sales window, set up empty (header only) with its layout.
controls::FlexGrid& prepareGrid() {
    auto& grid = forms::Form::get<CustInvoices>().InvoiceList;
    // The rows of the last list go first, so clearing walks the header alone.
    grid.setRows(1);
    grid.Clear();
    grid.setFormatString(QStringLiteral("Date|Invoice#|Customer#|Last|Name|>Charges|Description"));
    const int widths[] = {1000, 800, 0, 0, 2000, 1000, 2000};
    for (int c = 0; c < 7; ++c) grid.setColWidth(c, widths[c]);
    // Dates, numbers and charges are kept as numbers and made text only
    // where a cell is read or painted: a list of every invoice shows a page.
    grid.setColNumberFormat(0, controls::cellformat::Day);
    grid.setColNumberFormat(1, controls::cellformat::Whole);
    grid.setColNumberFormat(2, controls::cellformat::Whole);
    grid.setColNumberFormat(5, controls::cellformat::Money);
    return grid;
}

// One grid row per invoice: date, number, client, an empty column, name,
// charges (the invoice's own total, as every other window shows it) and
// description. The list becomes the shared one, read to its end and closed.
// A list of every invoice is tens of thousands of rows: no cell of them
// gets a string of its own.
void fillRows(controls::FlexGrid& grid, const ado::RecordsetPtr& list) {
    rsInvoices = list;
    if (!list) vb::Raise(vb::err::ObjectNotSet);
    const controls::FlexGrid::RedrawOff redrawOff(grid);
    if (!list->Eof()) list->MoveFirst();
    auto fDate = list->Fields("InvoiceDate"), fNum = list->Fields("InvoiceNum"), fCust = list->Fields("CustNum"),
         fL = list->Fields("Lname"), fF = list->Fields("Fname"), fCharge = list->Fields("Charge"),
         fDisc = list->Fields("Discount"), fTax = list->Fields("Tax"), fInt = list->Fields("Interest"),
         fShip = list->Fields("ShippingCharge"), fDesc = list->Fields("Description");
    // The name goes into the grid joined from the record set's own bytes.
    auto name = [&](controls::FlexGrid::RowFill& row) {
        if (QByteArrayView last, first; fL.Utf8(last) && fF.Utf8(first)) row.utf8(4, {last, ", ", first});
        else row.utf8(4, (fL.Text() + QLatin1String(", ") + fF.Text()).toUtf8());
    };
    grid.AppendRows(int(list->RecordCount()), [&](int r) {
        if (list->Eof()) return false;
        controls::FlexGrid::RowFill row = grid.fillRow(r);
        if (vb::Date day; fDate.Day(day)) {
            row.number(0, std::bit_cast<int64_t>(day.serial()));
        } else if (const vb::Variant date = fDate.Value(); !date.isNull()) {
            row.number(0, std::bit_cast<int64_t>(vb::CDate(date).serial()));
        }
        gridfill::Whole(row, 1, fNum);
        gridfill::Whole(row, 2, fCust);
        name(row);
        // A Null part counts as nothing, as TotalOfValues counts it.
        row.number(5, Invoice::TotalOf(fCharge.Amount(), fDisc.Number(), fShip.Amount(), fInt.Amount(),
                                       fTax.Amount()).raw());
        gridfill::Text(row, 6, fDesc);
        list->MoveNext();
        return true;
    });
    list->Close();
}

// A new shared invoice instance for the list about to fill grid, which is
// left with its header alone until then. The shared instance is replaced in
// one step, ready to use: a balance read while the list loads (a queued
// refresh, a report's box) always finds one.
std::shared_ptr<Invoice> newSharedInvoice(controls::FlexGrid& grid) {
    auto inv = std::make_shared<Invoice>();
    inv->InitAccess(DataFilePath());
    SharedInvoice = inv;
    grid.setRows(1);
    return inv;
}

// The newest invoice listed (row 1) becomes the current invoice.
void takeFirstRow(controls::FlexGrid& grid) {
    if (grid.Rows() <= 1) return;
    if (grid.Row() != 1) grid.setRowColSilently(1, grid.Col());
    const int r = grid.Row();
    CurrentInvoiceDate = vb::CDate(vb::Variant(grid.TextMatrix(r, 0)));
    CurrentInvoiceNum = vb::CLng(vb::Variant(grid.TextMatrix(r, 1)));
    // The hidden "Last" column is empty, so the name ends in one blank.
    CurrentCustName = grid.TextMatrix(r, 4) + QStringLiteral(" ") + grid.TextMatrix(r, 3);
    CurrentInvoiceDesc = grid.TextMatrix(r, 6);
}

} // namespace

void GetInvoices(vb::Date& SinceDate) { GetInvoices(CurrentCustNum, SinceDate); }

void GetInvoices(int32_t CustNum, const vb::Date& SinceDate) {
    vb::Trap(QStringLiteral("Globals.GetInvoices -"), [&] {
        closeIfOpen(rsInvoices);

        forms::DoEvents();
        // Closed on every path, as the last step.
        StatusNotice<GettingInvoices> notice;

        auto& grid = prepareGrid();
        const auto inv = newSharedInvoice(grid);
        {
            // A connection left open would make repair and restore refuse.
            const ConnectionScope opened = inv->OpenScope();
            if (DeleteInvoicePending) {
                // Cleared whatever the outcome: a failed delete must not fire
                // on some later, unrelated reload.
                DeleteInvoicePending = false;
                inv->DeleteInvoice(CurrentInvoiceNum, CurrentCustNum);
            }
            fillRows(grid, inv->GetCustInvoices(CustNum, SinceDate));
        }
        auto& sales = forms::Form::get<CustInvoices>();
        sales.ListedClient = CustNum;
        sales.SelectedClient = CustNum;
        if (!SharedClient) vb::Raise(vb::err::ObjectNotSet);
        sales.ShowBalance();

        takeFirstRow(grid);
    });
}

void GetInvoices(const vb::Date& SinceDate) {
    vb::Date since = SinceDate;
    GetInvoices(since);
}

void GetAllInvoices() {
    vb::Trap(QStringLiteral("Globals.GetAllInvoices -"), [&] {
        auto& grid = prepareGrid();
        forms::Form::get<CustInvoices>().ListedClient = -1;
        const auto inv = newSharedInvoice(grid);
        {
            const ConnectionScope opened = inv->OpenScope();
            const vb::Date since = forms::Form::get<CustInvoices>().txtSinceDate.DateValue();
            fillRows(grid, inv->GetAllInvoices(since));
        }
        takeFirstRow(grid);
    });
}

} // namespace Globals
