/*
 * Lists the clients who owe a balance and have paid nothing for more than Globals::AgingDays days,
 * oldest last payment first, with a grand total of their balances. Form_Load reads the balances
 * through the shared client and gets, in two batched ClientSet calls, every owing client's last
 * payment and, for clients never paid, their oldest invoice date. Each past-due client is copied
 * into the in-memory list made by NewAgedList. That list is then sorted and laid out between the
 * client-list opening and closing shared with PrtBals.
 */
#include "reports/Prt30Days.h"
#include "customers/StatusWindow.h"
#include <unordered_map>
#include <vector>
#include "data/Client.h"
#include "data/ClientSet.h"
#include "data/Globals.h"
#include "data/Invoice.h"
#include "reports/PrtBals.h"
#include "vb/Conv.h"
#include "vb/ErrorTrap.h"
#include "vb/RuntimeError.h"

namespace {
const QString kAgedFormat = QStringLiteral("^1in|2.5in|>1.125in|>1.5in|>1.5in;");
// One empty cell past the last column, as the list has always been printed.
const QString kAgedHeader = QStringLiteral("Client#|Name|Balance|Last Pmt Date|Last Pmt Amount|;");
} // namespace

Prt30Days::Prt30Days() { setCaption(QStringLiteral("Print clients with balances over 30 days without payment")); }

// A recordset with no connection, opened empty so rows can be added and sorted in memory only; the
// client-side cursor is what the later setSort relies on. CustNum is held as text, filled from
// DocText.
ado::RecordsetPtr Prt30Days::NewAgedList() {
    auto aged = std::make_shared<ado::Recordset>();
    aged->Fields().Append(QStringLiteral("CustNum"), ado::adVarChar, 12);
    aged->Fields().Append(QStringLiteral("FullName"), ado::adVarChar, 50);
    aged->Fields().Append(QStringLiteral("Bal"), ado::adCurrency);
    aged->Fields().Append(QStringLiteral("LastPayDate"), ado::adDate);
    aged->Fields().Append(QStringLiteral("LastPayAmount"), ado::adCurrency);
    aged->CursorLocation = ado::adUseClient;
    aged->LockType = ado::adLockOptimistic;
    aged->ActiveConnection = nullptr;
    aged->Open();
    return aged;
}

void Prt30Days::Form_Load() {
    setCaption(QStringLiteral("Clients with balance ") + QString::number(Globals::AgingDays) +
               QStringLiteral(" days past due"));
    ado::RecordsetPtr aged;
    // If the list cannot be made, the error is reported and the load stops before the busy window
    // appears.
    if (!vb::Trap(QStringLiteral("Prt30days.Form_Load -"), [&] { aged = NewAgedList(); })) return;

    ShowBusy<LoadingClients>();
    const bool done = vb::Trap(QStringLiteral("Prt30days.Form_Load -"), [&] {
        const std::shared_ptr<Client> client = Globals::SharedClient;
        if (!client) vb::Raise(vb::err::ObjectNotSet);
        // A payment on the cut-off day itself is not yet past due.
        const vb::Date cutOff = vb::Today() - Globals::AgingDays;
        {
            // The client's connection stays open only for this block: the balances are read and
            // every aged row is copied before printing starts.
            const ConnectionScope opened = client->OpenScope();
            const ado::RecordsetPtr bals = client->ClientBals();
            if (!bals) vb::Raise(vb::err::ObjectNotSet);
            // Every owing client's last payment, and the oldest invoice of
            // those never paid, each in one statement for the whole list.
            std::vector<int32_t> owing, neverPaid;
            // The first pass over the balances gathers the client numbers; the second pass below
            // starts again from MoveFirst.
            for (bals->MoveFirst(); !bals->Eof(); bals->MoveNext()) owing.push_back(vb::CLng(bals->Fields("CustNum").Value()));
            ClientSet set;
            set.InitAccess(Globals::DataFilePath());
            const ConnectionScope setOpened = set.OpenScope();
            std::unordered_map<int32_t, ClientSet::LastPayment> lastPayments;
            std::unordered_map<int32_t, vb::Variant> oldestInvoices;
            // A failed batch read abandons the whole list rather than print clients whose payments
            // are missing.
            if (!set.LastPayments(owing, lastPayments, vb::Today())) vb::Raise(vb::err::ObjectNotSet);
            for (const int32_t c : owing)
                if (!lastPayments.count(c)) neverPaid.push_back(c);
            if (!set.OldestInvoiceDates(neverPaid, oldestInvoices)) vb::Raise(vb::err::ObjectNotSet);
            for (bals->MoveFirst(); !bals->Eof(); bals->MoveNext()) {
                const int32_t custNum = vb::CLng(bals->Fields("CustNum").Value());
                const auto last = lastPayments.find(custNum);
                vb::Variant payDate, payAmount;
                if (last == lastPayments.end()) {
                    // Never paid: past due once the oldest invoice is older
                    // than the days; listed without a payment date.
                    const auto oldest = oldestInvoices.find(custNum);
                    // A never-paid client without an invoice date is left out. With AgingDays 30,
                    // an invoice 30 days old has a date part equal to cutOff and is skipped; one
                    // 31 days old is listed.
                    if (oldest == oldestInvoices.end() || !(vb::CDate(oldest->second).datePart() < cutOff)) continue;
                } else {
                    payDate = last->second.date;
                    payAmount = last->second.amount;
                    // A payment without a date cannot be aged.
                    if (!vb::IsDate(payDate) || !(vb::CDate(payDate) < cutOff)) continue;
                }
                aged->AddNew();
                aged->Fields("CustNum") = vb::Variant(reports::DocText(bals->Fields("CustNum").Value()));
                aged->Fields("FullName") = bals->Fields("FullName").Value();
                aged->Fields("Bal") = vb::Variant(reports::BalanceOf(bals->Fields("Bal").Value()));
                // Never-paid rows keep LastPayDate empty, and their empty amount becomes a zero
                // through BalanceOf on the next line.
                if (!payDate.isEmpty()) aged->Fields("LastPayDate") = payDate;
                aged->Fields("LastPayAmount") = vb::Variant(reports::BalanceOf(payAmount));
                aged->Update();
            }
        }

        printer::PreviewControl& d = VSInvoice;
        reports::ClientListOpening(d, kAgedFormat, kAgedHeader,
                                   QStringLiteral("Clients %1 Days Past Due").arg(Globals::AgingDays));
        reports::Footing grandTotal;
        // An empty list skips sorting and rows; the table header and the grand total still print.
        if (aged->RecordCount() > 0) {
            aged->setSort(QStringLiteral("LastPayDate"));
            // Cells are passed one by one so a "|" or ";" in a name cannot split the row.
            for (aged->MoveFirst(); !aged->Eof(); aged->MoveNext()) {
                const vb::Currency bal = vb::CCur(aged->Fields("Bal").Value());
                // Add counts the balance into grandTotal and gives the text for its cell, so the
                // total is the sum of the printed balances.
                d.AddTableCells(kAgedFormat, kAgedHeader,
                                {reports::DocText(aged->Fields("CustNum").Value()),
                                 reports::DocText(aged->Fields("FullName").Value()), grandTotal.Add(bal),
                                 reports::DocText(aged->Fields("LastPayDate").Value()),
                                 vb::FormatCurrency(vb::CCur(aged->Fields("LastPayAmount").Value()))});
            }
        }
        reports::ClientListClosing(d, grandTotal.Total());
    });
    // The busy window is closed only when the trapped body ran to its end.
    if (done) CloseBusy<LoadingClients>();
}
