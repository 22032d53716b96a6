/*
 * Holds one invoice's header, a current line and a current payment, and reads and writes
 * tb_Invoice, tb_trans and tb_Receive through DataAccess. The invoice and client numbers, the line
 * charge and the payment amount are held as texts (invoiceNum_, custNum_, charge_, payment_).
 * Accessors convert these texts, and writes splice them straight into SQL. Each write opens an
 * ado::Transaction, rechecks the stored rows it depends on, claims its key with ClaimKey, inserts
 * and commits; Published then reports the record event with the client whose balance changed.
 * Totals come from TotalOf, which rounds each part to whole cents, whether the parts come from a
 * header, a listed row or InvoiceTotal's own reads.
 */
#include "data/Invoice.h"
#include <algorithm>
#include <cmath>
#include "vb/Conv.h"
#include "vb/RuntimeError.h"

using ado::SqlCurrency;
using ado::SqlDate;
using ado::SqlDouble;
using ado::SqlLong;
using ado::SqlText;

namespace {

// Numbering descriptions for invoices, lines and payments; only invoices carry a gone message,
// which keepStoredHeader fills with the number through %1.
const DataAccess::NumberedTable kInvoices{"tb_Invoice", "InvoiceNum", 1000, "GetNewInvoiceNum",
                                          "Invoice %1 has been deleted; it was not saved."};
const DataAccess::NumberedTable kLines{"tb_Trans", "TransNum", 1000, "NewTransNum"};
const DataAccess::NumberedTable kPayments{"tb_Receive", "TransNum", 1000, "NewPayNum"};

// The held number texts are always written by toInvariantString or
// QString::number, so reading them back never depends on the locale.
vb::Currency parseHeldCurrency(const QString& s) {
    const QString t = s.trimmed();
    // Blank text is zero; a lone sign also gives zero, since no digits follow.
    if (t.isEmpty()) return vb::Currency();
    bool neg = false;
    int i = 0;
    // A sign is taken only as the first character; after it, one point is allowed, and any other
    // character, a second point included, raises TypeMismatch.
    if (t[0] == QLatin1Char('-') || t[0] == QLatin1Char('+')) { neg = t[0] == QLatin1Char('-'); ++i; }
    int64_t units = 0, frac = 0;
    int fracDigits = 0;
    bool inFrac = false;
    for (; i < t.size(); ++i) {
        const QChar ch = t[i];
        if (ch == QLatin1Char('.') && !inFrac) { inFrac = true; continue; }
        if (!ch.isDigit()) vb::Raise(vb::err::TypeMismatch);
        const int d = ch.digitValue();
        if (!inFrac) {
            if (units > 922337203685477LL / 10) vb::Raise(vb::err::Overflow);
            units = units * 10 + d;
        } else if (fracDigits < 4) {
            frac = frac * 10 + d;
            ++fracDigits;
        }
    }
    // Fraction digits past four are dropped and fewer are padded: "-12.345" gives units 12, frac
    // 3450 and raw 123450, returned as -12.3450.
    while (fracDigits < 4) { frac *= 10; ++fracDigits; }
    const int64_t raw = units * 10000 + frac;
    return vb::Currency::fromRaw(neg ? -raw : raw);
}

// Empty or non-numeric text reads as 0: "" and "12a" both give 0, "12" gives 12.
int32_t heldLong(const QString& s) {
    if (s.isEmpty()) return 0;
    bool ok = false;
    const int v = s.toInt(&ok);
    return ok ? v : 0;
}

// Jet's `field & ""`.
QString text(const ado::Field& f) { return f.Value().str(); }

// The sales list: each invoice's line sum read from the covering line index
// by a correlated subquery (NULL for an invoice without lines), rather than
// every joined line grouped by ten columns.
const char* const kInvoiceSelect =
    "SELECT tb_Client.CustNum, tb_Client.Lname as Lname, tb_Client.Fname as Fname, tb_Invoice.Date as InvoiceDate, "
    "tb_Invoice.InvoiceNum as InvoiceNum, tb_Invoice.Discount as Discount, tb_Invoice.ShippingCharge as ShippingCharge, "
    "tb_Invoice.Interest as Interest, tb_Invoice.Tax as Tax, "
    "(SELECT Sum(tb_trans.amount) FROM tb_trans WHERE tb_trans.InvoiceNum = tb_Invoice.InvoiceNum) AS Charge, "
    "tb_Invoice.Description as Description ";
// Ends in WHERE: each caller appends its own condition and order.
const char* const kInvoiceFrom =
    "FROM tb_Client inner JOIN tb_Invoice ON tb_Client.CustNum = tb_Invoice.CustNum WHERE ";

// Leaves the outer parenthesis open after the back-order test; GetBackOrderedItems and
// GetBackOrderItems close it with their Ordered condition before the number range.
const char* const kBackOrderSelect =
    "SELECT tb_trans.TransNum as TransNum, tb_trans.InvoiceNum as InvoiceNum, tb_trans.ItemNum as ItemNum, "
    "tb_trans.Notes as Notes, tb_trans.BackOrder as BackOrderQty, tb_trans.Ordered as Ordered, "
    "tb_Invoice.Date as InvoiceDate, tb_Invoice.SalesRep as SalesRep, tb_Client.Lname as Lname, "
    "tb_Client.Fname as Fname FROM (tb_trans INNER JOIN tb_Invoice ON tb_trans.InvoiceNum = tb_Invoice.InvoiceNum) "
    "INNER JOIN tb_Client ON tb_Invoice.CustNum = tb_Client.CustNum WHERE ((val(tb_trans.BackOrder)<0) ";
// Every line is tested for a back order: the lines are shared out in parts
// of their numbers, read at once.
const char* const kBackOrderParts = "AND tb_trans.TransNum BETWEEN ?1 AND ?2 order by tb_trans.TransNum";

} // namespace

Invoice::Invoice() : DataAccess("Invoice") {
    // Every date starts at today, and the held quantity, charge and payment start at zero before
    // any record is read.
    Trap("Initialize", [&] {
        InvoiceDate = vb::Today();
        PayDate = vb::Today();
        Shippingdate = vb::Today();
        qty_ = 0;
        charge_ = QStringLiteral("0");
        payment_ = QStringLiteral("0");
    });
}

// --- Held conversions ------------------------------------------------------

int32_t Invoice::InvoiceNum() const { return heldLong(invoiceNum_); }
// Numbers are held as decimal text, so invoiceNum_ can go into a statement as it stands
// (headerClientSql, the line insert).
void Invoice::setInvoiceNum(int32_t n) { invoiceNum_ = QString::number(n); }
int32_t Invoice::CustNum() const { return heldLong(custNum_); }
void Invoice::setCustNum(int32_t n) { custNum_ = QString::number(n); }

vb::Currency Invoice::charge() const {
    // A held text that does not parse reads as zero instead of raising; the same holds for
    // Payment.
    try { return parseHeldCurrency(charge_); } catch (...) { return vb::Currency(); }
}
void Invoice::setCharge(vb::Currency c) { charge_ = c.toInvariantString(); }

vb::Currency Invoice::Payment() const {
    try { return parseHeldCurrency(payment_); } catch (...) { return vb::Currency(); }
}
void Invoice::setPayment(vb::Currency c) { payment_ = c.toInvariantString(); }

int32_t Invoice::Qty() const {
    // std::nearbyint rounds in the current mode (to nearest, ties to even by default), then the
    // result is held to the int32 range: 2.5 gives 2, 1e10 gives 2147483647.
    const double r = std::nearbyint(qty_);
    if (r >= 2147483647.0) return 2147483647;
    if (r <= -2147483648.0) return -2147483647 - 1;
    return static_cast<int32_t>(r);
}
void Invoice::setQty(int32_t q) { qty_ = static_cast<double>(q); }

// --- Lists -------------------------------------------------------------------

ado::RecordsetPtr Invoice::AllPayments(vb::Date SinceDate, int32_t CustNum) {
    ado::RecordsetPtr result;
    Trap("AllPayments", [&] {
        // Also leaves the client number in the held custNum_.
        setCustNum(CustNum);
        // FullName is "Last, First"; AmountText is the amount as the engine turns it into text.
        QString sql = QStringLiteral(
            "SELECT tb_Client.CustNum, tb_Client.Fname, tb_Client.Lname, [tb_Client].[lname] & \", \" & "
            "[tb_client].[fname] AS FullName, tb_Receive.TransNum, tb_Receive.Type, tb_Receive.CheckNum, "
            "tb_Receive.Date, tb_Receive.Amount, tb_Receive.Notes, tb_Receive.Amount & \"\" AS AmountText ");
        sql += QStringLiteral("FROM tb_Client INNER JOIN tb_Receive ON tb_Client.CustNum = tb_Receive.CustNum "
                              "WHERE ") + ado::DayRange::From(SinceDate).Sql(QStringLiteral("tb_Receive.Date"));
        // -1 lists every client's payments, and any other number lists only that client's; both
        // are ordered by date, then number.
        if (CustNum == -1)
            sql += QStringLiteral(" order by tb_Receive.Date, tb_Receive.TransNum;");
        else
            sql += QStringLiteral(" and tb_Receive.CustNum = ") + SqlLong(CustNum) +
                   QStringLiteral(" order by tb_Receive.Date, tb_Receive.TransNum;");
        result = List(sql);
    });
    return result;
}

ado::RecordsetPtr Invoice::GetAllInvoices(vb::Date SinceDate) {
    ado::RecordsetPtr result;
    Trap("GetAllInvoices", [&] {
        // Invoices are numbered as they are entered, so the period's invoices
        // mostly lie above the lowest number among them (found on the date
        // index: "+ 0" keeps the engine from walking the numbers up to it):
        // the list walks the numbers down to that one instead of every
        // invoice on file. The date test still decides which are listed.
        // A long list is read in parts of the numbers at once.
        const ado::DayRange period = ado::DayRange::From(SinceDate);
        const QString first = QStringLiteral("(SELECT Min(First.InvoiceNum + 0) FROM tb_Invoice AS First WHERE ") +
                              period.Sql(QStringLiteral("First.[Date]")) + QStringLiteral(")");
        const QString sql = QString::fromLatin1(kInvoiceSelect) + QString::fromLatin1(kInvoiceFrom) +
                            period.Sql(QStringLiteral("tb_invoice.date")) +
                            QStringLiteral(" and tb_Invoice.InvoiceNum >= ") + first +
                            QStringLiteral(" and tb_Invoice.InvoiceNum BETWEEN ?1 AND ?2"
                                           " order by tb_Invoice.InvoiceNum desc;");
        // The second statement gives the lowest number in the period and the highest on file,
        // handed to ListSplit with the statement whose ?1 and ?2 bound each part.
        result = ListSplit(sql, QStringLiteral("SELECT ") + first + QStringLiteral(", Max(InvoiceNum) FROM tb_Invoice"),
                           nullptr, true);
    });
    return result;
}

ado::RecordsetPtr Invoice::GetCustInvoices(int32_t CustNum, vb::Date SinceDate) {
    ado::RecordsetPtr result;
    Trap("GetCustInvoices", [&] {
        // The client test and the date range both sit in the WHERE, newest number first; each
        // row's line sum comes from kInvoiceSelect's subquery.
        const QString sql = QString::fromLatin1(kInvoiceSelect) + QString::fromLatin1(kInvoiceFrom) +
                            QStringLiteral("(((tb_Client.CustNum)=") +
                            SqlLong(CustNum) + QStringLiteral(") and ") +
                            ado::DayRange::From(SinceDate).Sql(QStringLiteral("tb_invoice.date")) +
                            QStringLiteral(") order by tb_Invoice.InvoiceNum desc;");
        result = List(sql);
    });
    return result;
}

ado::RecordsetPtr Invoice::GetInvoiceItems(int32_t InvoiceNum) {
    ado::RecordsetPtr result;
    Trap("GetInvoiceItems", [&] {
        result = List(QStringLiteral("select * from tb_trans where InvoiceNum = ") + SqlLong(InvoiceNum) +
                      QStringLiteral(" order by TransNum"));
    });
    return result;
}

ado::RecordsetPtr Invoice::GetBackOrderedItems() {
    ado::RecordsetPtr result;
    Trap("GetBackOrderedItems", [&] {
        // Back-ordered lines that already have an order date; GetBackOrderItems takes those
        // without one. Both split the whole TransNum span KeySpan gives for tb_trans.
        result = ListSplit(QString::fromLatin1(kBackOrderSelect) +
                               QStringLiteral("AND not isnull(TB_TRANS.ordered)) ") + kBackOrderParts,
                           KeySpan("tb_trans", "TransNum"));
    });
    return result;
}

ado::RecordsetPtr Invoice::GetBackOrderItems() {
    ado::RecordsetPtr result;
    Trap("GetBackOrderItems", [&] {
        result = ListSplit(QString::fromLatin1(kBackOrderSelect) +
                               QStringLiteral("AND isnull(TB_TRANS.ordered)) ") + kBackOrderParts,
                           KeySpan("tb_trans", "TransNum"));
    });
    return result;
}

Invoice::OrderDateSave Invoice::SaveOrderDate(const ListedLine& line, vb::Date OrderDate) {
    // OrderDateFailed is what a raise inside Trap leaves.
    OrderDateSave outcome = OrderDateFailed;
    Trap("SaveOrderDate", [&] {
        // Matches the line only as the list showed it: same number, invoice, item and back order,
        // still back ordered, and the same Ordered state (Null or the same date). Any change since
        // the list was read leaves no row.
        const QString where =
            QStringLiteral("from tb_trans where TransNum = ") + SqlLong(line.TransNum) +
            QStringLiteral(" and InvoiceNum = ") + SqlLong(line.InvoiceNum) + QStringLiteral(" and ItemNum = ") +
            SqlLong(line.ItemNum) + QStringLiteral(" and val(BackOrder) = ") + SqlDouble(line.BackOrder) +
            QStringLiteral(" and val(BackOrder) < 0 and ") +
            (line.Ordered.isNull() || line.Ordered.isEmpty()
                 ? QStringLiteral("isnull(ordered)")
                 : QStringLiteral("ordered = ") + SqlDate(vb::CDate(line.Ordered)));
        // Checked and written under one write lock.
        ado::Transaction t(*cn);
        // Returning before Commit writes nothing and reports the line as changed.
        if (!AnyRow(where)) {
            outcome = OrderDateLineChanged;
            return;
        }
        Exec(QStringLiteral("update tb_trans set ordered = ") + SqlDate(OrderDate) +
             QStringLiteral(" where TransNum = ") + SqlLong(line.TransNum));
        t.Commit();
        outcome = OrderDateStored;
    });
    return outcome;
}

// --- Header --------------------------------------------------------------

bool Invoice::GetInvoice(int32_t InvoiceNum) {
    bool found = false;
    // A number without a row starts a new header, which keeps the discount
    // its caller set for it.
    const double discount = Discount;
    const auto blank = [&] {
        invoiceNum_.clear();
        custNum_.clear();
        InvoiceDate = vb::Today();
        description.clear();
        Discount = 0;
        ShippingCharge = vb::Currency();
        Tax = vb::Currency();
        Shippingdate = vb::Today();
        ShippingType.clear();
        TrackingNum.clear();
        Interest = vb::Currency();
        SalesRep.clear();
        Terms.clear();
    };
    GetRecord("GetInvoice", blank, [&] {
        auto r = Read(QStringLiteral("select * from tb_Invoice where InvoiceNum = ") + SqlLong(InvoiceNum));
        rs = r;
        if (r->Eof()) {
            Discount = discount;
            // A failed allocation leaves invoiceNum_ unchanged.
            GetnewInvoiceNum();
            return;
        }
        // Number and client are held as decimal text; the other columns go through DateOf,
        // NumberOf, MoneyOf or text().
        invoiceNum_ = QString::number(vb::CLng(r->Fields("InvoiceNum").Value()));
        custNum_ = QString::number(LongOf(r->Fields("CustNum").Value()));
        InvoiceDate = DateOf(r->Fields("Date").Value());
        description = text(r->Fields("Description"));
        Discount = NumberOf(r->Fields("Discount").Value());
        ShippingCharge = MoneyOf(r->Fields("ShippingCharge").Value());
        Shippingdate = DateOf(r->Fields("Shippingdate").Value());
        ShippingType = text(r->Fields("ShippingType"));
        TrackingNum = text(r->Fields("TrackingNum"));
        Interest = MoneyOf(r->Fields("Interest").Value());
        Tax = MoneyOf(r->Fields("Tax").Value());
        SalesRep = text(r->Fields("SalesRep"));
        Terms = text(r->Fields("Terms"));
        r->Close();
        found = true;
    });
    return found;
}

// stored tells a missing row apart from a found one; with no row the result is 0.
int32_t Invoice::ClientOf(const QString& sql, bool* stored) {
    auto r = Read(sql);
    const bool any = !r->Eof();
    const int32_t c = any ? LongOf(r->Fields("CustNum").Value()) : 0;
    r->Close();
    if (stored) *stored = any;
    return c;
}

// Takes the invoice number already as SQL text, so the held invoiceNum_ can be passed as it is.
static QString headerClientSql(const QString& invoiceNum) {
    return QStringLiteral("select CustNum from tb_Invoice where InvoiceNum = ") + invoiceNum;
}

// row is a "table where key = " prefix the number completes: "tb_Receive where TransNum = " and 5
// read "select CustNum from tb_Receive where TransNum = 5". Refuses only for a nonzero CustNum, a
// stored row and a different stored client, and returns the stored client (0 with no row).
int32_t Invoice::refuseIfAnotherClients(const QString& row, int32_t num, int32_t CustNum, const QString& message) {
    bool stored = false;
    const int32_t cust = ClientOf(QStringLiteral("select CustNum from ") + row + SqlLong(num), &stored);
    if (CustNum != 0 && stored && cust != CustNum) Refuse(message.arg(num));
    return cust;
}

template <typename F>
bool Invoice::deleteOwned(const char* proc, RecordEvents::What what, const QString& row, int32_t num, int32_t CustNum,
                          const QString& whose, F&& remove) {
    int32_t cust = 0;
    const bool deleted = Trap(proc, [&] {
        ado::Transaction t(*cn);
        // Under the transaction: the client is read and checked, the owning row is deleted, then
        // remove() deletes what hangs off it, and only then is it committed.
        cust = refuseIfAnotherClients(row, num, CustNum, whose);
        Exec(QStringLiteral("delete * from ") + row + SqlLong(num));
        remove();
        t.Commit();
    });
    // The event carries the number and the client read under the lock, together with whether the
    // delete went through.
    return Published({what, num, cust}, deleted);
}

bool Invoice::DeleteInvoice(int32_t InvoiceNum, int32_t CustNum) {
    return deleteOwned("DeleteInvoice", RecordEvents::InvoiceDeleted, QStringLiteral("tb_Invoice where InvoiceNum = "),
                       InvoiceNum, CustNum, QStringLiteral("Invoice %1 is now another client's; nothing was deleted."),
                       [&] { removeLines(QStringLiteral("InvoiceNum = ") + SqlLong(InvoiceNum)); });
}

Invoice::HeaderValues Invoice::Header() const {
    // A snapshot of the header as loaded, with the client as held text. Handed back to
    // SaveInvoiceAccess as loaded, it tells which fields the user has since changed.
    return {InvoiceNum(), custNum_,      description, ShippingType, TrackingNum, SalesRep, Terms, InvoiceDate,
            Shippingdate, Discount,      Tax,         ShippingCharge, Interest};
}

int32_t Invoice::keepStoredHeader(int32_t num, const HeaderValues& loaded) {
    // Read under the save's own write lock: nothing changes it before the commit.
    auto r = Read(QStringLiteral("select * from tb_Invoice where InvoiceNum = ") + SqlLong(num));
    // 0 when the number has no row; then nothing is kept or refused here.
    const int32_t stored = r->Eof() ? 0 : LongOf(r->Fields("CustNum").Value());
    if (!r->Eof()) {
        // The number may since have gone to another client's invoice.
        if (const int32_t held = heldLong(loaded.CustNum); held != 0 && stored != held) {
            r->Close();
            Refuse(QString::fromUtf8(kInvoices.gone).arg(num));
        }
        // A field the user left as loaded takes the value now stored, so another window's change
        // to it survives; a changed field keeps the new value. With Tax loaded as 5.00 and 6.00
        // now stored, an untouched Tax saves 6.00, and a Tax typed as 7.00 saves 7.00.
        auto keep = [&](auto& field, const auto& was, const char* column, auto convert) {
            if (field == was) field = convert(r->Fields(column).Value());
        };
        const auto str = [](const vb::Variant& v) { return v.str(); };
        const auto date = [](const vb::Variant& v) { return vb::CDate(v); };
        // Null money reads as zero and a Null discount as 0.0; dates go through CDate.
        const auto money = [](const vb::Variant& v) { return v.isNull() ? vb::Currency() : vb::CCur(v); };
        keep(custNum_, loaded.CustNum, "CustNum", str);
        keep(InvoiceDate, loaded.InvoiceDate, "Date", date);
        keep(description, loaded.description, "Description", str);
        keep(Discount, loaded.Discount, "Discount", [](const vb::Variant& v) { return v.isNull() ? 0.0 : vb::CDbl(v); });
        keep(Tax, loaded.Tax, "Tax", money);
        keep(ShippingCharge, loaded.ShippingCharge, "ShippingCharge", money);
        keep(Shippingdate, loaded.Shippingdate, "Shippingdate", date);
        keep(ShippingType, loaded.ShippingType, "ShippingType", str);
        keep(TrackingNum, loaded.TrackingNum, "TrackingNum", str);
        keep(Interest, loaded.Interest, "Interest", money);
        keep(SalesRep, loaded.SalesRep, "SalesRep", str);
        keep(Terms, loaded.Terms, "Terms", str);
    }
    r->Close();
    return stored;
}

bool Invoice::SaveInvoiceAccess(int32_t InvoiceNum, const HeaderValues* loaded) {
    int32_t former = 0;
    const bool saved = Trap("SaveInvoiceAccess", [&] {
        ado::Transaction t(*cn);
        // With the header loaded for this very number, untouched fields are refreshed from the
        // file; otherwise only the stored client is read. Either way former is the client the row
        // held before the save.
        if (InvoiceNum != 0)
            former = loaded && loaded->InvoiceNum == InvoiceNum ? keepStoredHeader(InvoiceNum, *loaded)
                                                                : ClientOf(headerClientSql(SqlLong(InvoiceNum)));
        // Built after keepStoredHeader, so the refreshed fields and client are the ones written;
        // custNum_ goes in as held text.
        const QString values =
            QLatin1Char(',') + custNum_ + QLatin1Char(',') + SqlDate(InvoiceDate) + QLatin1Char(',') +
            SqlText(description) + QLatin1Char(',') + SqlDouble(Discount) + QLatin1Char(',') + SqlCurrency(Tax) +
            QLatin1Char(',') + SqlCurrency(ShippingCharge) + QLatin1Char(',') + SqlDate(Shippingdate) +
            QLatin1Char(',') + SqlText(ShippingType) + QLatin1Char(',') + SqlText(TrackingNum) + QLatin1Char(',') +
            SqlCurrency(Interest) + QLatin1Char(',') + SqlText(SalesRep) + QLatin1Char(',') + SqlText(Terms) +
            QLatin1Char(')');
        // 0 asks for the next number, which becomes the held number; the insert then names
        // invoiceNum_.
        const int32_t key = ClaimKey(kInvoices, InvoiceNum);
        if (InvoiceNum == 0) setInvoiceNum(key);
        Exec(QStringLiteral("Insert into tb_Invoice (InvoiceNum,CustNum,[Date],Description,discount,tax,"
                            "shippingcharge,shippingdate,shippingtype,trackingnum,interest,SalesRep,Terms) values (") +
             invoiceNum_ + values);
        t.Commit();
    });
    // former lets the event name the client the invoice may have left as well as its present one.
    return Published({RecordEvents::InvoiceSaved, this->InvoiceNum(), CustNum(), former}, saved);
}

// --- Lines -------------------------------------------------------------------

void Invoice::insertLine(int32_t transNum, const QString& invoiceNum, int32_t itemNum, double qty,
                         const QString& amount, const QString& notes, int32_t backOrder) {
    // invoiceNum and amount arrive already as SQL text; Ordered is not among the columns.
    Exec(QStringLiteral("Insert into tb_trans (TransNum,InvoiceNum,ItemNum,Qty,Amount,Notes,Backorder) values (") +
         SqlLong(transNum) + QLatin1Char(',') + invoiceNum + QLatin1Char(',') + SqlLong(itemNum) + QLatin1Char(',') +
         SqlDouble(qty) + QLatin1Char(',') + amount + QLatin1Char(',') + SqlText(notes) + QLatin1Char(',') +
         SqlLong(backOrder) + QLatin1Char(')'));
}

void Invoice::writeLine(const vb::Variant& ordered) {
    // 0 allocates a number; TransNum then holds the key actually written.
    TransNum = ClaimKey(kLines, TransNum);
    insertLine(TransNum, invoiceNum_, ItemNum, qty_, charge_, TransNotes, BackOrder);
    // The insert does not name Ordered; a line once ordered stays ordered.
    if (!ordered.isNull() && !ordered.isEmpty())
        Exec(QStringLiteral("update tb_trans set ordered = ") + SqlDate(vb::CDate(ordered)) +
             QStringLiteral(" where TransNum = ") + SqlLong(TransNum));
}

bool Invoice::SaveTransAccess() {
    int32_t cust = 0;
    const bool saved = Trap("SaveTransAccess", [&] {
        ado::Transaction t(*cn);
        // The header's client names whose balance the event reports.
        cust = ClientOf(headerClientSql(invoiceNum_));
        vb::Variant ordered;
        // An existing line's stored order date is read so writeLine keeps it.
        if (TransNum != 0) {
            auto r = Read(QStringLiteral("select Ordered from tb_trans where TransNum = ") + SqlLong(TransNum));
            if (!r->Eof()) ordered = r->Fields("Ordered").Value();
            r->Close();
        }
        writeLine(ordered);
        t.Commit();
    });
    return Published({RecordEvents::InvoiceSaved, InvoiceNum(), cust}, saved);
}

Invoice::LineSave Invoice::SaveLineAccess() {
    LineSave outcome = LineFailed;
    int32_t cust = 0;
    // Cleared first, so a failed or refused save never reports a back order from an earlier call.
    BackOrderAdded = false;
    Trap("SaveLineAccess", [&] {
        // The write lock is taken first: nothing can delete the header or
        // move the stock between the checks and the commit.
        ado::Transaction t(*cn);
        bool headerStored = false;
        // One read gives both the client for the event and whether the header row still exists.
        cust = ClientOf(headerClientSql(invoiceNum_), &headerStored);
        if (!headerStored) {
            outcome = InvoiceGone;
            return;
        }
        // A new line is written with the description of the item as it was
        // picked: an item that has since given up its number to another is gone.
        if (TransNum == 0 && !AnyRow(QStringLiteral("from tb_Inventory where ItemNum = ") + SqlLong(ItemNum) +
                                     QStringLiteral(" and ifnull(Description, '') = ") + SqlText(TransNotes))) {
            // ifnull makes a Null description match only empty notes; a mismatch stops the save
            // with nothing written.
            outcome = ItemGone;
            return;
        }
        // The stock moves by what the file holds for the line, never by what
        // a window remembers of it.
        int64_t storedQty = 0;
        vb::Variant ordered;
        if (TransNum != 0) {
            // Its number may since have gone to another invoice's line.
            auto r = Read(QStringLiteral("select Qty, Ordered from tb_trans where TransNum = ") + SqlLong(TransNum) +
                          QStringLiteral(" and InvoiceNum = ") + invoiceNum_ + QStringLiteral(" and ItemNum = ") +
                          SqlLong(ItemNum));
            // The line must still hold this number, invoice and item; otherwise LineGone and
            // nothing is written.
            if (r->Eof()) {
                outcome = LineGone;
                return;
            }
            const vb::Variant q = r->Fields("Qty").Value();
            // A Null stored quantity counts as 0, so the whole new quantity moves.
            if (!q.isNull()) storedQty = vb::CLng(q);
            ordered = r->Fields("Ordered").Value();
            r->Close();
        }
        const int32_t qty = Qty();
        // Stored 2 and Qty 5 give moved 3; stored 5 and Qty 3 give -2.
        const int64_t moved = int64_t(qty) - storedQty;
        if (moved < INT32_MIN || moved > INT32_MAX) vb::Raise(vb::err::Overflow);
        // Reset on each save; it stays NotTracked when nothing moves or the item's par is not
        // above 0.
        StockAfter = NotTracked;
        if (moved != 0) {
            // TakeStock gets the signed change inside this transaction.
            auto r = TakeStock(ItemNum, int32_t(moved));
            // No item row to move stock on: the save stops before anything is committed.
            if (r->Eof()) {
                outcome = ItemGone;
                return;
            }
            const vb::Variant par = r->Fields("par").Value();
            // A Null stock raises 94.
            if (!par.isNull() && vb::CDbl(par) > 0) StockAfter = vb::CLng(r->Fields("instock").Value());
            r->Close();
        }
        // The line's back order follows this change alone (stock is the
        // item's total, short also by other lines): a rise adds the part the
        // units on hand before it did not cover, a fall takes back up to what
        // it gave back.
        int64_t backOrder = BackOrder;
        // StockAfter + moved is the count before this change. With stock 1 before and moved 3:
        // StockAfter -2, onHand 1, added 3 - 1 = 2, so BackOrder 0 becomes -2 and BackOrderAdded
        // is set.
        if (StockAfter != NotTracked && moved > 0) {
            const int64_t onHand = std::max<int64_t>(0, int64_t(StockAfter) + moved);
            const int64_t added = moved - std::min(moved, onHand);
            backOrder -= added;
            BackOrderAdded = added > 0;
        } else if (StockAfter != NotTracked) {
            // Only a fall reaches here, since StockAfter is tracked only when something moved. A
            // fall of 2 on BackOrder -3 gives min(0, -3 + 2) = -1, and on -2 gives 0.
            backOrder = std::min<int64_t>(0, backOrder - moved);
        }
        // Held between -qty and 0: a line never back orders more than it holds, and a line of 0 or
        // fewer units back orders none. Qty 5 with -7 gives -5.
        BackOrder = int32_t(std::clamp<int64_t>(backOrder, -int64_t(std::max(qty, 0)), 0));
        writeLine(ordered);
        t.Commit();
        outcome = LineSaved;
    });
    // The invoice's charges and its client's balance have changed with it.
    Published({RecordEvents::InvoiceSaved, InvoiceNum(), cust}, outcome == LineSaved);
    return outcome;
}

bool Invoice::DeleteInvoiceItem(int32_t TransNum, int32_t InvoiceNum) {
    int32_t invoice = 0, cust = 0;
    const bool deleted = Trap("DeleteInvoiceItem", [&] {
        ado::Transaction t(*cn);
        // Only a line of this invoice: its number may since name another's.
        const QString line = SqlLong(TransNum) + QStringLiteral(" and t.InvoiceNum = ") + SqlLong(InvoiceNum);
        // A left join, so a line whose header row is gone still yields its invoice number.
        auto r = Read(QStringLiteral("select t.InvoiceNum as InvoiceNum, i.CustNum as CustNum from tb_trans t "
                                     "left join tb_Invoice i on i.InvoiceNum = t.InvoiceNum where t.TransNum = ") +
                      line);
        if (!r->Eof()) {
            invoice = LongOf(r->Fields("InvoiceNum").Value());
            cust = LongOf(r->Fields("CustNum").Value());
        }
        r->Close();
        removeLines(QStringLiteral("Transnum = ") + SqlLong(TransNum) + QStringLiteral(" and InvoiceNum = ") +
                    SqlLong(InvoiceNum));
        t.Commit();
    });
    // No event when no matching line was found.
    if (invoice != 0) Published({RecordEvents::InvoiceSaved, invoice, cust}, deleted);
    return deleted;
}

bool Invoice::AddToInvoice(int32_t InvoiceNum, int32_t ItemNum, int32_t Qty, vb::Currency Amount,
                           const QString& Notes, bool BackOrder) {
    int32_t cust = 0;
    const bool added = Trap("AddtoInvoice", [&] {
        ado::Transaction t(*cn);
        cust = ClientOf(headerClientSql(SqlLong(InvoiceNum)));
        // 0 always gives the new line a fresh number.
        const int32_t n = ClaimKey(kLines, 0);
        // A Boolean stored in a number column is -1 for True.
        insertLine(n, SqlLong(InvoiceNum), ItemNum, static_cast<double>(Qty), SqlCurrency(Amount), Notes,
                   BackOrder ? -1 : 0);
        t.Commit();
    });
    return Published({RecordEvents::InvoiceSaved, InvoiceNum, cust}, added);
}

// --- Payments ------------------------------------------------------------

bool Invoice::SavePayment() {
    int32_t former = 0;
    const bool saved = Trap("SavePayment", [&] {
        ado::Transaction t(*cn);
        // A payment moved to another client changes the balance of both.
        if (PayNum != 0) former = ClientOf(QStringLiteral("select CustNum from tb_Receive where TransNum = ") + SqlLong(PayNum));
        // 0 allocates the next payment number; PayNum keeps the key written, which the event
        // carries.
        PayNum = ClaimKey(kPayments, PayNum);
        // custNum_ and payment_ go into the insert as held texts.
        Exec(QStringLiteral("Insert into tb_Receive (TransNum,CustNum,Type,CheckNum,[Date],[Amount],Notes) values (") +
             SqlLong(PayNum) + QLatin1Char(',') + custNum_ + QLatin1Char(',') + SqlText(Paytype) + QLatin1Char(',') +
             SqlText(Checknum) + QLatin1Char(',') + SqlDate(PayDate) + QLatin1Char(',') + payment_ +
             QLatin1Char(',') + SqlText(PayNotes) + QLatin1Char(')'));
        t.Commit();
    });
    return Published({RecordEvents::PaymentSaved, PayNum, CustNum(), former}, saved);
}

bool Invoice::DeletePayment(int32_t PayNum, int32_t CustNum) {
    // A payment has nothing hanging off it, so remove does nothing.
    return deleteOwned("DeletePayment", RecordEvents::PaymentDeleted, QStringLiteral("tb_Receive where TransNum = "),
                       PayNum, CustNum, QStringLiteral("Payment %1 is now another client's; nothing was deleted."), [] {});
}

// --- Numbers -------------------------------------------------------------

void Invoice::GetnewInvoiceNum() {
    Trap("GetNewInvoiceNum", [&] {
        // Leaves the new number in invoiceNum_; a failure leaves the held number as it was.
        setInvoiceNum(NextKey(kInvoices));
    });
}

int32_t Invoice::NewPayNum() {
    int32_t n = 0;
    Trap("NewPayNum", [&] {
        // n stays 0 when allocation fails; the same holds in NewTransNum.
        n = NextKey(kPayments);
    });
    return n;
}

int32_t Invoice::NewTransNum() {
    int32_t n = 0;
    Trap("NewTransNum", [&] {
        n = NextKey(kLines);
    });
    return n;
}

// --- Total -----------------------------------------------------------------

namespace {

// A Null sum (an invoice without lines) is zero.
vb::Currency lineSumOf(const vb::Variant& s) { return s.isNull() ? vb::Currency() : vb::CCur(s); }

vb::Currency totalOf(vb::Currency L, const vb::Variant& d, const vb::Variant& shipping, const vb::Variant& interest,
                     const vb::Variant& tax) {
    return Invoice::TotalOfValues(L, d, shipping, interest, tax);
}

} // namespace

vb::Currency Invoice::TotalOfValues(const vb::Variant& lines, const vb::Variant& discount, const vb::Variant& shipping,
                                    const vb::Variant& interest, const vb::Variant& tax) {
    // A Null part (an older row, another program's) counts as nothing, as
    // the header reads it and as ClientBals adds it up.
    return TotalOf(MoneyOf(lines), NumberOf(discount), MoneyOf(shipping), MoneyOf(interest), MoneyOf(tax));
}

vb::Currency Invoice::InvoiceTotal(int32_t InvoiceNum) {
    // result stays zero if the first read fails.
    vb::Currency result;
    Trap("InvoiceTotal", [&] {
        const QString num = SqlLong(InvoiceNum);
        vb::Currency L;
        {
            // The line sum and the header's parts are read separately; a Null sum counts as zero.
            auto r = Read(QStringLiteral("select sum(amount) as SumOfCharge from tb_trans where InvoiceNum = ") + num);
            if (!r->Eof()) L = lineSumOf(r->Fields("SumOfCharge").Value());
            r->Close();
        }
        result = L;
        auto h = Read(QStringLiteral("select discount, tax, shippingcharge, interest from tb_Invoice where InvoiceNum = ") + num);
        // With no header row the total is the line sum alone.
        if (h->Eof()) {
            h->Close();
            return;
        }
        result = totalOf(L, h->Fields("discount").Value(), h->Fields("shippingcharge").Value(),
                         h->Fields("interest").Value(), h->Fields("tax").Value());
        h->Close();
    });
    return result;
}

namespace {

// What an invoice's total is made of, as LineSumsSql lists it, with the
// description of those dated after descriptionAfter when given.
QString totalPartsColumns(const vb::Date* descriptionAfter) {
    // With descriptionAfter, description is filled only for invoices dated in DayRange::After of
    // it, and Null otherwise.
    return QStringLiteral("i.InvoiceNum as InvoiceNum, i.CustNum as CustNum, i.[Date] as InvoiceDate, "
                          "i.discount as discount, "
                          "i.tax as tax, i.shippingcharge as shippingcharge, i.interest as interest") +
           (descriptionAfter ? QStringLiteral(", iif(") +
                                   ado::DayRange::After(*descriptionAfter).Sql(QStringLiteral("i.[date]")) +
                                   QStringLiteral(", i.description, null) as description")
                             : QString());
}

// The line sum per invoice through the same index walk InvoiceTotal's own
// statement takes, so it adds the same amounts in the same order.
QString lineSumColumn(const QString& invoice) {
    return QStringLiteral("(select sum(t.amount) from tb_trans t where t.InvoiceNum = ") + invoice +
           QStringLiteral(".InvoiceNum) as SumOfCharge");
}

} // namespace

// where follows "where " as given, so it may carry its own order by, as ClientInvoices' does.
// withClient's inner join also drops invoices without a client row.
QString Invoice::LineSumsSql(const QString& where, bool withClient, const vb::Date* descriptionAfter) {
    return QStringLiteral("select ") + totalPartsColumns(descriptionAfter) + QStringLiteral(", ") +
           lineSumColumn(QStringLiteral("i")) + QStringLiteral(" from tb_Invoice i ") +
           (withClient ? QStringLiteral("inner join tb_Client c on c.CustNum = i.CustNum ") : QString()) +
           QStringLiteral("where ") + where;
}

QString Invoice::LineSumsByNumberSql(const QString& where, const vb::Date* descriptionAfter) {
    // LIMIT -1 keeps the sorted invoices a subquery of their own: merged
    // into the outer select, the lines would be summed before the sort.
    return QStringLiteral("select x.*, ") + lineSumColumn(QStringLiteral("x")) + QStringLiteral(" from (select ") +
           totalPartsColumns(descriptionAfter) + QStringLiteral(" from tb_Invoice i where ") + where +
           QStringLiteral(" order by i.InvoiceNum limit -1) x");
}

ado::RecordsetPtr Invoice::InvoicesWithLineSums(const QString& where, bool withClient) {
    ado::RecordsetPtr result;
    Trap("InvoicesWithLineSums", [&] { result = List(LineSumsSql(where, withClient)); });
    return result;
}

ado::RecordsetPtr Invoice::ClientInvoices(int32_t CustNum, vb::Date SinceDate) {
    ado::RecordsetPtr result;
    Trap("ClientInvoices", [&] {
        // Every dated invoice of the client, newest number first; only those after SinceDate carry
        // a description.
        result = List(LineSumsSql(QStringLiteral("i.CustNum = ") + SqlLong(CustNum) +
                                      QStringLiteral(" and not isnull(i.[date]) order by i.InvoiceNum desc"),
                                  true, &SinceDate));
    });
    return result;
}

// Binds each column's Field once, so a caller can total row after row without looking fields up by
// name each time.
Invoice::TotalColumns::TotalColumns(ado::Recordset& r)
    : invoiceNum(r.Fields("InvoiceNum")), lines(r.Fields("SumOfCharge")), discount(r.Fields("discount")),
      shipping(r.Fields("shippingcharge")), interest(r.Fields("interest")), tax(r.Fields("tax")) {}

vb::Currency Invoice::TotalOfRow(ado::Recordset& row) { return TotalOfRow(TotalColumns(row)); }

vb::Currency Invoice::TotalOfRow(const TotalColumns& c) {
    // Any raise while reading the row's parts falls back to InvoiceTotal, which rereads that
    // invoice from the file by its number.
    try {
        // Read as MoneyOf and NumberOf read them, without a Variant per part.
        return TotalOf(c.lines.Amount(), c.discount.Number(), c.shipping.Amount(), c.interest.Amount(),
                       c.tax.Amount());
    } catch (...) {
        return InvoiceTotal(vb::CLng(c.invoiceNum.Value()));
    }
}

vb::Currency Invoice::DiscountOf(vb::Currency lines, double discount) {
    // The ClientBals view works it out by the same steps in double: the
    // lines in cents times the rate, to four places halves to even, then to
    // cents; the same operations give the same bits.
    const double l = lines.WholeCents().toDouble();
    // Lines of 200.00 at a discount of 12.5 give 25.00.
    return vb::Currency::fromDouble(l * (discount / 100.0)).WholeCents();
}

vb::Currency Invoice::TaxOf(vb::Currency lines, double discount, double rate) {
    // Tax is on the lines after discount: 200.00 less 25.00 at 8 gives 14.00.
    const vb::Currency taxed = lines.WholeCents() - DiscountOf(lines, discount);
    return vb::Currency::fromDouble(taxed.toDouble() * (rate / 100.0)).WholeCents();
}

vb::Currency Invoice::LineAmount(vb::Currency charge, double qty) {
    // A charge of 2.50 times qty 3 gives 7.50; the product is rounded to whole cents.
    return vb::Currency::fromDouble(charge.toDouble() * qty).WholeCents();
}

vb::Currency Invoice::TotalOf(vb::Currency lines, double discount, vb::Currency shipping, vb::Currency interest,
                              vb::Currency tax) {
    // Each part goes to whole cents before it is added, with the discount taken from the rounded
    // lines. For example, 200.00 - 25.00 + shipping 10.00 + interest 0 + tax 14.00 = 199.00. Tax
    // is taken as given, not worked out from a rate.
    return (((lines.WholeCents() - DiscountOf(lines, discount)) + shipping.WholeCents()) + interest.WholeCents()) +
           tax.WholeCents();
}
