#include "reports/PrtBackOrders.h"
#include <array>
#include <cmath>
#include "ado/Recordset.h"
#include "books/BackOrderSet.h"
#include "data/Globals.h"
#include "vb/Conv.h"
#include "vb/ErrorTrap.h"

namespace reports {

namespace {
// A quantity as CStr writes it, without its sign. Nearly every one is a
// whole count, written straight from the number: the texts of small counts
// are made once for the whole list.
QString QuantityText(const vb::Variant& qty) {
    if (qty.isNull() || qty.isEmpty()) return QString();
    const double q = std::fabs(vb::CDbl(qty));
    if (!(q < 1e9) || q != std::floor(q)) return vb::CStr(vb::Variant(q));
    const auto n = static_cast<int>(q);
    static const auto small = [] {
        std::array<QString, 100> texts;
        for (int k = 0; k < 100; ++k) texts[size_t(k)] = QString::number(k);
        return texts;
    }();
    return n < 100 ? small[size_t(n)] : QString::number(n);
}
} // namespace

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
            // Cell by cell: a description may hold the table's own separators.
            // Straight from the rows, as none of these fields is an amount.
            doc.AddTableCells(kBackOrderFormat, tableHeader,
                              {first.Text(), item.Text(), invoice.Text(), notes.Text(), QuantityText(backOrder.Value()),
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
