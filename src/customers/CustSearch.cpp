/*
 * Lists every client of Globals::rsClientList by name, with the client number in a hidden column,
 * for one row of the Receipts payment grid. At load it records that row (Globals::PickRow) and the
 * row's key. OK writes the chosen client into the row and into the current-client globals, but
 * only while the register is open and still on the same row and key; otherwise it just closes.
 * CallerRowChanged, given a grid, closes the picker when the register's payment grid has moved off
 * that row.
 */
#include "customers/CustSearch.h"
#include "ado/Recordset.h"
#include "customers/Receipts.h"
#include "data/Globals.h"
#include "vb/Conv.h"
#include "vb/ErrorTrap.h"
#include "vb/RuntimeError.h"

namespace {
// label("btnOK_Click") gives "CustSearch.btnOK_Click -".
QString label(const char* proc) { return QStringLiteral("CustSearch.") + QString::fromLatin1(proc) + QStringLiteral(" -"); }
}

CustSearch::CustSearch() {
    setCaption(QStringLiteral("Select Client"));
    setFixedBorder();
    setClientSize(2880, 3900);
    CustList.Move(120, 120, 2640, 3030);
    btnOK.setCaption(QStringLiteral("&Ok"));
    btnOK.Move(120, 3300, 1230, 435);
    btnCancel.setCaption(QStringLiteral("&Cancel"));
    btnCancel.Move(1530, 3300, 1230, 435);
    // Tab goes from the list to Ok, then Cancel.
    forms::Form::setKeyboardOrder({&CustList, &btnOK, &btnCancel});

    CustList.setEditable(false);
    btnOK.setDefault(true);
    btnCancel.setCancel(true);
    btnOK.Click = [this] { btnOK_Click(); };
    btnCancel.Click = [this] { btnCancel_Click(); };
    CustList.DblClick = [this] { CustList_DblClick(); };
    CustList.KeyDown = [this](int& code, int shift) { CustList_KeyDown(code, shift); };
}

void CustSearch::Form_Load() {
    vb::Trap(label("Form_Load"), [&] {
        // Globals::PickRow must name the register row before the picker loads.
        row_ = Globals::PickRow;
        if (forms::Form::isLoaded<Receipts>())
            key_ = forms::Form::get<Receipts>().PaymentList.TextMatrix(row_, Receipts::colKey);
        CustList.Clear();
        CustList.setCols(2);
        CustList.setRows(1);
        CustList.setFormatString(QStringLiteral("Name|custnum"));
        CustList.setColWidth(0, 2000);
        // Width 0 hides the client number, which OK still reads.
        CustList.setColWidth(1, 0);
        CustList.setTopRow(1);
        ado::RecordsetPtr clients = Globals::rsClientList;
        if (!clients) vb::Raise(vb::err::ObjectNotSet);
        const controls::FlexGrid::RedrawOff redrawOff(CustList);
        // The fill starts from the first record, wherever the shared recordset was left.
        clients->MoveFirst();
        const ado::Field last = clients->Fields("lname"), first = clients->Fields("fname"),
                         number = clients->Fields("CustNum");
        // Each cell written where it goes: a tab in a name stays in the name.
        CustList.AppendRows(int(clients->RecordCount()), [&](int r) {
            // The callback returns false once the records run out.
            if (clients->Eof()) return false;
            // Names are shown as "last, first".
            CustList.setTextMatrix(r, 0, last.Value().str() + QStringLiteral(", ") + first.Value().str());
            CustList.setTextMatrix(r, 1, number.Value().str());
            clients->MoveNext();
            return true;
        });
    });
}

void CustSearch::btnOK_Click() {
    vb::Trap(label("btnOK_Click"), [&] {
        const int r = CustList.Row();
        // Row 0 is the header, so nothing is picked.
        if (r == 0) return;
        // A register closed meanwhile is not brought back by writing into it.
        if (!forms::Form::isLoaded<Receipts>()) {
            forms::Form::Unload(this);
            return;
        }
        controls::FlexGrid& target = forms::Form::get<Receipts>().PaymentList;
        // Only into the row it was opened for, while the register stands on it.
        if (target.Row() != row_ || target.TextMatrix(row_, Receipts::colKey) != key_) {
            forms::Form::Unload(this);
            return;
        }
        // The hidden number is converted with CLng; a bad cell raises into the Trap.
        Globals::CurrentCustNum = vb::CLng(vb::Variant(CustList.TextMatrix(r, 1)));
        Globals::CurrentCustName = CustList.TextMatrix(r, 0);
        target.setTextMatrix(row_, Receipts::colCustNum, QString::number(Globals::CurrentCustNum));
        target.setTextMatrix(row_, Receipts::colClient, Globals::CurrentCustName);
        // ClientPicked records that a client was written into the register row.
        Globals::ClientPicked = true;
        forms::Form::Unload(this);
    });
}

void CustSearch::btnCancel_Click() { forms::Form::Unload(this); }

void CustSearch::CallerRowChanged(const controls::FlexGrid& grid) {
    if (!forms::Form::isLoaded<CustSearch>() || !forms::Form::isLoaded<Receipts>()) return;
    CustSearch& picker = forms::Form::get<CustSearch>();
    // Only the register's payment grid counts, and only a move to a row other than row_ closes the
    // picker.
    if (&grid == &forms::Form::get<Receipts>().PaymentList && grid.Row() != picker.row_) forms::Form::Unload(&picker);
}

void CustSearch::CustList_DblClick() { btnOK_Click(); }

void CustSearch::CustList_KeyDown(int& KeyCode, int /*Shift*/) {
    if (KeyCode == 13) {
        // KeyCode is set to 0 so the Enter key counts as handled.
        KeyCode = 0;
        btnOK_Click();
    }
}
