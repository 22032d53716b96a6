#include "data/Reports.h"
#include <algorithm>
#include <utility>
#include <vector>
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

namespace {

// A sum as the engine gives it: Null without a value, whole while every
// part is whole, else a double.
struct PartSum {
    bool any = false, whole = true;
    long long i = 0;
    double d = 0;
    void add(const vb::Variant& v) {
        if (v.isNull() || v.isEmpty()) return;
        any = true;
        if (whole && (v.type() == vb::VarType::Long || v.type() == vb::VarType::Integer)) {
            i += v.longValue();
            return;
        }
        if (whole) d = double(i);
        whole = false;
        d += vb::CDbl(v);
    }
    vb::Variant value() const {
        if (!any) return vb::Variant::Null();
        return whole ? vb::Variant(i) : vb::Variant(d);
    }
};

// One row per item from the parts' rows (each part summed by item, in item
// order): the sums of an item sold in several parts added up.
ado::RecordsetPtr SalesByItem(ado::Recordset& parts) {
    struct Item {
        long long num;
        long row;
    };
    std::vector<Item> items;
    items.reserve(size_t(parts.RecordCount()));
    const ado::Field num = parts.Fields("ItemNum"), category = parts.Fields("Category"),
                     description = parts.Fields("Description"), qty = parts.Fields("Qty"),
                     sales = parts.Fields("TotalSales");
    struct Row {
        vb::Variant num, category, description, qty, sales;
    };
    std::vector<Row> rows;
    rows.reserve(items.capacity());
    for (parts.MoveFirst(); !parts.Eof(); parts.MoveNext()) {
        Row r{num.Value(), category.Value(), description.Value(), qty.Value(), sales.Value()};
        items.push_back({r.num.isNull() ? 0 : (long long)vb::CDbl(r.num), long(rows.size())});
        rows.push_back(std::move(r));
    }
    // The parts' rows in item order, each item's parts in the order read.
    std::stable_sort(items.begin(), items.end(), [](const Item& a, const Item& b) { return a.num < b.num; });

    auto result = std::make_shared<ado::Recordset>();
    for (const char* f : {"ItemNum", "Category", "Description", "Qty", "TotalSales"})
        result->Fields().Append(QString::fromLatin1(f), ado::adVariant);
    result->Open();
    for (size_t k = 0; k < items.size();) {
        const Row& first = rows[size_t(items[k].row)];
        PartSum q, t;
        size_t end = k;
        for (; end < items.size() && items[end].num == items[k].num; ++end) {
            const Row& r = rows[size_t(items[end].row)];
            q.add(r.qty);
            t.add(r.sales);
        }
        result->AddNew();
        result->Fields("ItemNum").setValue(first.num);
        result->Fields("Category").setValue(first.category);
        result->Fields("Description").setValue(first.description);
        result->Fields("Qty").setValue(q.value());
        result->Fields("TotalSales").setValue(t.value());
        result->Update();
        k = end;
    }
    if (result->RecordCount() > 0) result->MoveFirst();
    return result;
}

} // namespace

QString Reports::InvoiceSpan() const {
    // Where every dated invoice falls in the period (the documents' usual
    // one), the table's own least and greatest numbers are two looks into
    // its index; otherwise the period's invoices are walked for theirs. Either
    // way each part reads only the period's invoices of its numbers.
    const QString covers = QStringLiteral("(select min([Date]) from tb_Invoice where not isnull([Date])) >= ") +
                           ado::SqlDate(BegDate.datePart()) +
                           QStringLiteral(" and (select max([Date]) from tb_Invoice) < ") +
                           ado::SqlDate(EndDate.datePart() + 1);
    const QString period = Period(QStringLiteral("[Date]"));
    auto end = [&](const char* f) {
        return QStringLiteral("case when c then (select %1(InvoiceNum) from tb_Invoice) else (select %1(InvoiceNum + 0) "
                              "from tb_Invoice where ").arg(QLatin1String(f)) +
               period + QStringLiteral(") end");
    };
    return QStringLiteral("select ") + end("min") + QStringLiteral(", ") + end("max") + QStringLiteral(" from (select ") +
           covers + QStringLiteral(" as c)");
}

ado::RecordsetPtr Reports::rsInventorySales() {
    ado::RecordsetPtr result;
    Trap("rsInventorySales", [&] {
        // Read in parts of the period's invoice numbers at once, so each
        // part joins only its own invoices' lines; each part sums its lines
        // by item and joins the inventory and category rows once per item.
        // An item sold in several parts has its sums added up here; items
        // come in item order, as the grouping by item gave them.
        const QString period = Period(QStringLiteral("tb_Invoice.Date"));
        auto parts = ListSplit(
            QStringLiteral("SELECT tb_Inventory.ItemNum as ItemNum, tb_InvCategories.Description as Category, "
                           "tb_Inventory.Description as Description, Sold.Qty AS Qty, Sold.TotalSales AS TotalSales "
                           "FROM ((SELECT tb_trans.ItemNum AS ItemNum, Sum(tb_trans.Qty) AS Qty, "
                           "Sum(tb_trans.Amount) AS TotalSales "
                           "FROM tb_trans INNER JOIN tb_Invoice ON tb_trans.InvoiceNum = tb_Invoice.InvoiceNum "
                           "where tb_Invoice.InvoiceNum BETWEEN ?1 AND ?2 and ") + period +
                QStringLiteral(" GROUP BY tb_trans.ItemNum) AS Sold "
                               "INNER JOIN tb_Inventory ON Sold.ItemNum = tb_Inventory.ItemNum) "
                               "INNER JOIN tb_InvCategories ON tb_Inventory.CatNum = tb_InvCategories.CatNum "
                               "ORDER BY tb_Inventory.ItemNum;"),
            InvoiceSpan());
        if (!parts) return;
        result = SalesByItem(*parts);
        parts->Close();
        rs = result;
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
