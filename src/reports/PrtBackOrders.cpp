#include "reports/PrtBackOrders.h"
#include <cmath>
#include "ado/Recordset.h"
#include "books/BackOrderSet.h"
#include "data/Globals.h"
#include "vb/Conv.h"
#include "vb/ErrorTrap.h"

namespace reports {

void BackOrderItemsDocument(printer::PageDocument& doc, const QString& title, const QString& tableHeader,
                            const char* firstField) {
    // The table is 7.25in wide: narrow side margins leave it room, the
    // page header keeps its band at the top.
    ReportOpening(doc, true, QStringLiteral("0.25in"), QStringLiteral("0.25in"), QStringLiteral("0.5in"),
                  QStringLiteral("0.5in"));
    ReportHeading(doc, {QString(), title, vb::DateToText(vb::Today())});
    doc.Paragraph(QString());

    doc.StartTable();
    doc.setTableBorder(printer::tbBoxHeader);
    // The header row stands even when there is no line to list.
    doc.AddTable(kBackOrderFormat, tableHeader, QString());
    const ado::RecordsetPtr rs = Globals::rsBackOrders;
    int count = 0;
    if (rs && rs->RecordCount() > 0) {
        rs->MoveFirst();
        // Looked up once for all the lines.
        const ado::Field first = rs->Fields(firstField), backOrder = rs->Fields("BackOrderQty"),
                         item = rs->Fields("ItemNum"), invoice = rs->Fields("InvoiceNum"), notes = rs->Fields("Notes"),
                         fname = rs->Fields("Fname"), lname = rs->Fields("Lname"), rep = rs->Fields("SalesRep");
        while (!rs->Eof()) {
            const vb::Variant qty = backOrder.Value();
            // Cell by cell: a description may hold the table's own separators.
            // Straight from the rows, as none of these fields is an amount.
            doc.AddTableCells(kBackOrderFormat, tableHeader,
                              {first.Text(), item.Text(), invoice.Text(), notes.Text(),
                               qty.isNull() || qty.isEmpty() ? QString()
                                                             : vb::CStr(vb::Variant(std::fabs(vb::CDbl(qty)))),
                               fname.Text() + QLatin1Char(' ') + lname.Text(), rep.Text()});
            ++count;
            rs->MoveNext();
        }
    }
    if (count > 0) doc.setTableCell(printer::tcRowHeight, 1, 0, count, 0, QStringLiteral("0.2in"));
    doc.EndTable();
    doc.EndDoc();
}

} // namespace reports

namespace {
// From the right edge: the order button stands left of the exit button.
constexpr int kOrderFromRight = 2420;
}

PrtBackOrders::PrtBackOrders() {
    setCaption(QStringLiteral("Print Items to Back Order"));
    btnOrder.setCaption(QStringLiteral("Set as &Ordered"));
    btnOrder.Move(Width() - kOrderFromRight, 0, 1300, 330);
    btnOrder.raise();
    btnOrder.Click = [this] { btnOrder_Click(); };
}

void PrtBackOrders::Form_Load() { BackOrderItemsPreview(); }

void PrtBackOrders::BackOrderItemsPreview() {
    vb::Trap(QStringLiteral("PrtBackOrders.BackOrderItemsPreview -"), [this] {
        reports::BackOrderItemsDocument(VSregistry, QStringLiteral("Invoice Items to BackOrder"),
                                        QStringLiteral("Date|Inventory#|Invoice#|Description|Qty|Client|Sales Rep;"),
                                        "InvoiceDate");
    });
}

void PrtBackOrders::Form_Resize() {
    vb::IgnoreErrors([this] {
        ApplyResizeRule();
        btnOrder.setLeft(Width() - kOrderFromRight);
    });
}

void PrtBackOrders::btnOrder_Click() { forms::Form::get<BackOrderSet>().Show(); }
