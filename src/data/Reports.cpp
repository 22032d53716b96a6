#include "data/Reports.h"
#include <utility>
#include <QHash>
#include "data/Globals.h"
#include "data/Invoice.h"
#include "vb/Conv.h"

Reports::Reports()
    : DataAccess("Reports"),
      BegDate(vb::Date::fromYmd(vb::Today().year(), 1, 1)),
      EndDate(vb::Today()) {}

QString Reports::Period(const QString& column) const {
    return ado::DayRange::Between(BegDate, EndDate).Sql(column);
}

vb::Currency Reports::PaidWhere(const QString& where) {
    auto r = Read(QStringLiteral("SELECT sum(Payment) as TotalPaid from tb_GL where ") + where + QStringLiteral(" and ") +
                  Period(QStringLiteral("[date]")));
    const vb::Variant v = r->Fields("TotalPaid").Value();
    r->Close();
    return v.isNull() ? vb::Currency() : vb::CCur(v);
}

vb::Currency Reports::Payments(const QString& Category) {
    vb::Currency result;
    Trap("Payments", [&] { result = PaidWhere(QStringLiteral("Category = ") + ado::SqlText(Category)); });
    return result;
}

namespace {
// A category as the column's NOCASE collation compares it: ASCII letters
// folded, every other character as it stands.
QString CategoryKey(QString text) {
    for (QChar& c : text)
        if (c.unicode() >= 'A' && c.unicode() <= 'Z') c = QChar(c.unicode() + ('a' - 'A'));
    return text;
}
} // namespace

bool Reports::PaymentsByType(const QStringList& Categories, Expenses& result) {
    result = {};
    return Trap("PaymentsByType", [&] {
        // One row per category as the column compares them (capitals aside),
        // where one statement per type read the period again for each.
        auto r = Read(QStringLiteral("SELECT Category, sum(Payment) as TotalPaid from tb_GL where ") +
                      Period(QStringLiteral("[date]")) + QStringLiteral(" group by Category"));
        QHash<QString, vb::Variant> paid;
        vb::Variant unfiled;
        const ado::Field category = r->Fields("Category"), total = r->Fields("TotalPaid");
        for (; !r->Eof(); r->MoveNext()) {
            const vb::Variant c = category.Value();
            if (c.isNull()) unfiled = total.Value();
            else paid.insert(CategoryKey(c.str()), total.Value());
        }
        r->Close();
        Expenses e;
        for (const QString& c : Categories) {
            const vb::Variant v = paid.take(CategoryKey(c));
            e.amounts.append(v.isNull() || v.isEmpty() ? vb::Currency() : vb::CCur(v));
        }
        // What no listed type took, summed as one figure.
        double other = unfiled.isNull() || unfiled.isEmpty() ? 0.0 : vb::CDbl(unfiled);
        for (const vb::Variant& v : std::as_const(paid))
            if (!v.isNull()) other += vb::CDbl(v);
        e.other = vb::CCur(vb::Variant(other));
        result = e;
    });
}

vb::Currency Reports::Receipts() {
    vb::Currency result;
    Trap("Receipts", [&] {
        auto r = Read(QStringLiteral("SELECT sum(Amount) as TotalReceived from tb_Receive where ") +
                      Period(QStringLiteral("[date]")));
        const vb::Variant v = r->Fields("TotalReceived").Value();
        result = v.isNull() ? vb::Currency() : vb::CCur(v);
        r->Close();
    });
    return result;
}

ado::RecordsetPtr Reports::rsInventorySales() {
    ado::RecordsetPtr result;
    Trap("rsInventorySales", [&] {
        // The period's lines are summed by item first, so the inventory and
        // category rows are joined once per item, not once per line; items
        // come in item order, as the grouping by item gave them. Sorting the
        // lines by item is most of the work: it is shared out in parts of
        // the item numbers read at once ("+" keeps the lines taken as the
        // invoices give them, so each item's lines add up in the same order).
        result = ListSplit(
            QStringLiteral("SELECT tb_Inventory.ItemNum as ItemNum, tb_InvCategories.Description as Category, "
                           "tb_Inventory.Description as Description, Sold.Qty AS Qty, Sold.TotalSales AS TotalSales "
                           "FROM ((SELECT tb_trans.ItemNum AS ItemNum, Sum(tb_trans.Qty) AS Qty, "
                           "Sum(tb_trans.Amount) AS TotalSales "
                           "FROM tb_trans INNER JOIN tb_Invoice ON tb_trans.InvoiceNum = tb_Invoice.InvoiceNum "
                           "where ") + Period(QStringLiteral("tb_Invoice.Date")) +
                QStringLiteral(" and +tb_trans.ItemNum BETWEEN ?1 AND ?2 GROUP BY tb_trans.ItemNum) AS Sold "
                               "INNER JOIN tb_Inventory ON Sold.ItemNum = tb_Inventory.ItemNum) "
                               "INNER JOIN tb_InvCategories ON tb_Inventory.CatNum = tb_InvCategories.CatNum "
                               "ORDER BY tb_Inventory.ItemNum;"),
            KeySpan("tb_Inventory", "ItemNum"));
    });
    return result;
}

vb::Currency Reports::TotalSales() {
    vb::Currency result;
    Trap("TotalSales", [&] {
        vb::Currency total;
        Invoice inv;
        inv.InitAccess(Globals::DataFilePath());
        const ConnectionScope opened = inv.OpenScope();
        // The period's invoices in parts of their numbers read at once; the
        // total is a sum of exact amounts, the same in any order.
        const QString period = Period(QStringLiteral("i.[date]"));
        auto r = ListSplit(Invoice::LineSumsSql(QStringLiteral("i.InvoiceNum BETWEEN ?1 AND ?2 and ") + period, false),
                           QStringLiteral("select min(i.InvoiceNum + 0), max(i.InvoiceNum + 0) from tb_Invoice i where ") +
                               period);
        while (!r->Eof()) {
            // Where a total cannot be made, InvoiceTotal reports it; the loop
            // goes on with what it returned.
            total += inv.TotalOfRow(*r);
            r->MoveNext();
        }
        r->Close();
        result = total;
    });
    return result;
}
