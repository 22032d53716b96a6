#pragma once
// The figures of the period reports, each over the whole days BegDate..EndDate.
#include <QList>
#include <QString>
#include <QStringList>
#include "data/DataAccess.h"
#include "vb/Currency.h"
#include "vb/Date.h"

class Reports : public DataAccess {
public:
    Reports();

    vb::Date BegDate;   // 1 January of this year
    vb::Date EndDate;   // today

    // Register payments filed under one expense type.
    vb::Currency Payments(const QString& Category);
    // The period's register payments by expense type, read in one pass:
    // amounts[i] is what Payments(Categories[i]) gives, and other what is
    // filed under none of them (capitals aside), those without a category
    // included. With the listed types it accounts for every payment of the
    // period. False when the read failed (it has been reported).
    struct Expenses {
        QList<vb::Currency> amounts;
        vb::Currency other;
    };
    bool PaymentsByType(const QStringList& Categories, Expenses& result);
    // Payments received from clients.
    vb::Currency Receipts();
    // One row per item sold: ItemNum, Category, Description, Qty, TotalSales.
    ado::RecordsetPtr rsInventorySales();
    // The totals of every invoice dated in the period, through an Invoice
    // instance of its own (the shared one is left alone).
    vb::Currency TotalSales();

private:
    QString Period(const QString& column) const;
    // The least and greatest invoice number of the period, or a span as good
    // for reading the period's invoices in parts of their numbers.
    QString InvoiceSpan() const;
    vb::Currency PaidWhere(const QString& where);
};
