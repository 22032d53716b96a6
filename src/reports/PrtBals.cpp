/*
 * Prints every client with a balance, sorted by name, with a grand total, and holds the
 * client-list helpers Prt30Days uses too. ClientListOpening must come before any rows are added
 * and ClientListClosing after the last: one starts the bordered table, the other ends it and
 * prints the total.
 */
#include "reports/PrtBals.h"
#include "customers/StatusWindow.h"
#include "data/Client.h"
#include "data/Globals.h"
#include "vb/Conv.h"
#include "vb/ErrorTrap.h"
#include "vb/RuntimeError.h"

namespace {
const QString kBalsFormat = QStringLiteral("^1in|3in|>1.125in;");
const QString kBalsHeader = QStringLiteral("Client#|Name|Balance;");
} // namespace

namespace reports {

printer::HeaderParts ClientBalancesHeader(const QString& title) { return TitleHeader(title, Globals::CoName); }

// Heads each page with the title and company name, then starts a boxed table whose header row is
// the given header.
void ClientListOpening(printer::PageDocument& doc, const QString& format, const QString& header, const QString& title) {
    ReportOpening(doc, false);
    doc.setHeader(ClientBalancesHeader(title));
    doc.setAlignment(1);
    doc.Paragraph(QString());
    doc.StartTable();
    doc.setTableBorder(printer::tbBoxHeader);
    doc.AddTable(format, header, QString());
}

void ClientListClosing(printer::PageDocument& doc, vb::Currency grandTotal) {
    doc.EndTable();
    GrandTotalClosing(doc, QStringLiteral("Grand Total: "), grandTotal);
}

// The connection scope ends as this returns; the callers go on reading the returned rows
// afterwards. A missing result raises ObjectNotSet.
ado::RecordsetPtr ReadClientBals(Client& client) {
    const ConnectionScope opened = client.OpenScope();
    ado::RecordsetPtr rs = client.ClientBals();
    if (!rs) vb::Raise(vb::err::ObjectNotSet);
    return rs;
}

// Null or empty becomes a zero amount, so a client row without a balance adds nothing to the
// total.
vb::Currency BalanceOf(const vb::Variant& v) {
    if (v.isNull() || v.isEmpty()) return vb::Currency();
    return vb::CCur(v);
}

} // namespace reports

PrtBals::PrtBals() { setCaption(QStringLiteral("Print Clients with Balances")); }

void PrtBals::Form_Load() {
    ShowBusy<LoadingClients>();
    const bool done = vb::Trap(QStringLiteral("PrtBals.Form_Load -"), [this] {
        const std::shared_ptr<Client> client = Globals::SharedClient;
        if (!client) vb::Raise(vb::err::ObjectNotSet);
        const ado::RecordsetPtr bals = reports::ReadClientBals(*client);
        // Sorted in memory so the list prints alphabetically by name.
        bals->setSort(QStringLiteral("FullName"));

        printer::PreviewControl& d = VSInvoice;
        reports::ClientListOpening(d, kBalsFormat, kBalsHeader);
        reports::Footing grandTotal;
        // Cells are passed one by one so a "|" or ";" in a name cannot split the row.
        for (bals->MoveFirst(); !bals->Eof(); bals->MoveNext()) {
            const vb::Variant bal = bals->Fields("Bal").Value();
            d.AddTableCells(kBalsFormat, kBalsHeader,
                            {reports::DocText(bals->Fields("CustNum").Value()),
                             reports::DocText(bals->Fields("FullName").Value()),
                             grandTotal.Add(reports::BalanceOf(bal))});
        }
        reports::ClientListClosing(d, grandTotal.Total());
    });
    if (done) CloseBusy<LoadingClients>();
}
