/*
 * Gives each data class a connection string, a shared connection and the statement helpers built
 * on them. A class names its file or server once (InitAccess or Init), opens through OpenCn or
 * OpenScope, and reads with List, ListSplit or Read. List and ListSplit detach their rows from the
 * connection and keep the latest ones in rs. Items moved by TakeStock wait in stockMoved_ until
 * PublishStockMoves runs outside a transaction. ClaimKey, asserted to run inside one, either frees
 * a stored key for its replacement row or takes the next free key.
 */
#include "data/DataAccess.h"
#include "ado/JetSql.h"
#include <algorithm>
#include <limits>
#include "vb/Conv.h"
#include "vb/MsgBox.h"
#include "vb/RuntimeError.h"

DataAccess::DataAccess(const char* className)
    : cn(std::make_shared<ado::Connection>()), className_(QString::fromUtf8(className)) {}

DataAccess::~DataAccess() = default;

void DataAccess::InitAccess(const QString& path) {
    // The path is quoted, so spaces in it are harmless, and Share Deny None lets other connections
    // open the same file.
    ConnString = QStringLiteral("Provider=Microsoft.Jet.OLEDB.4.0;Data Source = \"") + path +
                 QStringLiteral("\" ;Mode=Read|Write|Share Deny None;Persist Security Info=False");
}

void DataAccess::Init(const QString& uid, const QString& pwd, const QString& database, const QString& server) {
    ConnString = QStringLiteral("Provider=SQLOLEDB;uid=") + uid + QStringLiteral(";pwd=") + pwd +
                 QStringLiteral(";database=") + database + QStringLiteral(";server=") + server + QStringLiteral(";");
}

void DataAccess::OpenCn() {
    // A connection that is already open is left alone, and a failed open raises nothing here.
    vb::IgnoreErrors([&] {
        if (cn->State() != ado::adStateClosed) return;
        cn->ConnectionString = ConnString;
        cn->CursorLocation = ado::adUseClient;
        cn->Open(QString(), QString(), QString(), -1);
    });
}

// A scope that ends at once.
void DataAccess::CloseCn() { ConnectionScope closing(cn); }

// The returned scope closes the connection when the caller's block ends, so the statements in that
// block share one open connection.
ConnectionScope DataAccess::OpenScope() {
    OpenCn();
    return ConnectionScope(cn);
}

// Errors on close are ignored, so this destructor never throws, even while an error unwinds the
// caller.
ConnectionScope::~ConnectionScope() {
    vb::IgnoreErrors([&] {
        if (cn_ && cn_->State() == ado::adStateOpen) cn_->Close();
    });
}

// A Null column reads as zero, zero money or the empty date instead of being converted.
double DataAccess::NumberOf(const vb::Variant& v) { return v.isNull() ? 0.0 : vb::CDbl(v); }
int32_t DataAccess::LongOf(const vb::Variant& v) { return v.isNull() ? 0 : vb::CLng(v); }
vb::Currency DataAccess::MoneyOf(const vb::Variant& v) { return v.isNull() ? vb::Currency() : vb::CCur(v); }
vb::Date DataAccess::DateOf(const vb::Variant& v) { return v.isNull() ? vb::Date() : vb::CDate(v); }

// A className_ of "Client" and a proc of "GetClient" give "Client.GetClient -".
QString DataAccess::Label(const char* proc) const {
    return className_ + QLatin1Char('.') + QString::fromUtf8(proc) + QStringLiteral(" -");
}

ado::RecordsetPtr DataAccess::List(const QString& sql) {
    // Each call replaces rs; an earlier result stays alive only through the pointer its caller
    // holds.
    rs = std::make_shared<ado::Recordset>();
    rs->ActiveConnection = cn;
    rs->CursorLocation = ado::adUseClient;
    rs->CursorType = ado::adOpenForwardOnly;
    rs->Source = sql;
    rs->Open();
    // Detaching after Open leaves the rows readable once the connection closes.
    rs->ActiveConnection = nullptr;
    return rs;
}

ado::RecordsetPtr DataAccess::ListSplit(const QString& sql, const QString& span, const char* orderNoCase,
                                        bool keysDescending) {
    // Both texts pass through JetToSqlite before OpenSplit runs them on cn; span is a statement
    // such as KeySpan's.
    rs = std::make_shared<ado::Recordset>();
    rs->CursorLocation = ado::adUseClient;
    rs->OpenSplit(ado::JetToSqlite(sql), ado::JetToSqlite(span), cn, orderNoCase, keysDescending);
    rs->ActiveConnection = nullptr;
    return rs;
}

QString DataAccess::KeySpan(const char* table, const char* key, const QString& more) {
    // KeySpan("tb_Invoice", "InvoiceNum") gives "select (select min(InvoiceNum) from tb_Invoice),
    // (select max(InvoiceNum) from tb_Invoice)", with ", " and more appended when more is not
    // empty.
    return QStringLiteral("select (select min(%1) from %2), (select max(%1) from %2)")
               .arg(QLatin1String(key), QLatin1String(table)) +
           (more.isEmpty() ? QString() : QStringLiteral(", ") + more);
}

ado::RecordsetPtr DataAccess::Read(const QString& sql) {
    auto r = std::make_shared<ado::Recordset>();
    // Unlike List's, this recordset stays bound to cn, so the connection must stay open while it
    // is read.
    r->Open(sql, cn, ado::adOpenForwardOnly, ado::adLockReadOnly, -1);
    return r;
}

ado::RecordsetPtr DataAccess::ReadForUpdate(const QString& sql) {
    auto r = std::make_shared<ado::Recordset>();
    r->CursorLocation = ado::adUseClient;
    // A client cursor, dynamic type and optimistic lock let the caller edit and update the rows it
    // reads.
    r->Open(sql, cn, ado::adOpenDynamic, ado::adLockOptimistic, -1);
    return r;
}

// fromWhere starts with the from clause, as in "from tb_Client where State = 'NY'".
int32_t DataAccess::RowCount(const QString& fromWhere) {
    auto r = Read(QStringLiteral("select count(*) as n ") + fromWhere);
    const int32_t n = vb::CLng(r->Fields("n").Value());
    r->Close();
    return n;
}

void DataAccess::Exec(const QString& sql) {
    ado::Recordset r;
    r.Open(sql, cn, ado::adOpenDynamic, ado::adLockOptimistic, -1);
}

// The update changes only items whose par is above 0, yet the item is recorded in stockMoved_
// either way; the returned recordset is still open and the caller closes it.
ado::RecordsetPtr DataAccess::TakeStock(int32_t itemNum, int32_t taken) {
    const QString item = ado::SqlLong(itemNum);
    Exec(QStringLiteral("update tb_Inventory set instock = instock - (") + ado::SqlLong(taken) +
         QStringLiteral(") where ItemNum = ") + item + QStringLiteral(" and par > 0"));
    stockMoved_.push_back(itemNum);
    auto r = Read(QStringLiteral("select par, instock from tb_Inventory where ItemNum = ") + item);
    // A counted stock moved beyond a long raises 6, and the caller's
    // transaction then undoes the move.
    if (!r->Eof()) {
        const vb::Variant par = r->Fields("par").Value();
        const vb::Variant inStock = r->Fields("instock").Value();
        if (!par.isNull() && vb::CDbl(par) > 0 && !inStock.isNull()) (void)vb::CLng(inStock);
    }
    return r;
}

void DataAccess::removeLines(const QString& where) {
    auto lines = Read(QStringLiteral("Select ItemNum, Qty from tb_trans where ") + where +
                      QStringLiteral(" order by TransNum"));
    // Stock is given back for every line before any line is deleted, so a raise leaves every line
    // stored.
    while (!lines->Eof()) {
        const int32_t item = vb::CLng(lines->Fields("ItemNum").Value());
        const vb::Variant qty = lines->Fields("Qty").Value();
        // A Null quantity gives nothing back; an item deleted since the
        // line was written has no stock to take it.
        if (!qty.isNull()) {
            const int32_t q = vb::CLng(qty);
            // Negating the smallest long would overflow, so that quantity raises Overflow before
            // TakeStock gets -q.
            if (q == INT32_MIN) vb::Raise(vb::err::Overflow);
            // A restock beyond a long raises 6 and the whole delete rolls
            // back: nothing is deleted.
            TakeStock(item, -q)->Close();
        }
        lines->MoveNext();
    }
    lines->Close();
    Exec(QStringLiteral("delete * from tb_trans where ") + where);
}

int32_t DataAccess::NextKey(const NumberedTable& t) {
    auto r = Read(QStringLiteral("select max(%1) as HighNum from %2")
                      .arg(QString::fromLatin1(t.key), QString::fromLatin1(t.table)));
    // An empty table (a Null max) counts from t.start: a start of 1000 gives 1001.
    int32_t high = t.start;
    if (!r->Eof()) {
        vb::Variant v = r->Fields("HighNum").Value();
        if (!v.isNull()) high = vb::CLng(v);
    }
    r->Close();
    // Adding 1 to the largest long would overflow, so it raises Overflow instead.
    if (high == std::numeric_limits<int32_t>::max()) vb::Raise(vb::err::Overflow);
    return high + 1;
}

int32_t DataAccess::ClaimKey(const NumberedTable& t, int32_t key) {
    Q_ASSERT(cn->InTransaction());
    // A key of 0 asks for a new one; any other key must name a stored row, which is deleted so the
    // caller can write its replacement under the same key.
    if (key != 0) {
        const QString where = QStringLiteral(" from %1 where %2 = ").arg(QString::fromLatin1(t.table),
                                                                        QString::fromLatin1(t.key)) +
                              ado::SqlLong(key);
        // The transaction holds the write lock: what is read here is what the
        // delete removes.
        auto r = Read(QStringLiteral("select count(*) as Stored") + where);
        const bool stored = !r->Eof() && vb::CLng(r->Fields("Stored").Value()) > 0;
        r->Close();
        if (!stored) {
            QString gone = QString::fromUtf8(t.gone);
            // With a t.gone of "Client %1 is gone" and a key of 1001, the message reads "Client
            // 1001 is gone".
            throw RowGoneError{gone.contains(QLatin1String("%1")) ? gone.arg(key) : gone};
        }
        Exec(QStringLiteral("delete *") + where);
        return key;
    }
    try {
        return NextKey(t);
    } catch (...) {
        // Any failure of NextKey is rethrown as KeyAllocationError, labelled by Label with
        // t.allocator.
        throw KeyAllocationError{Label(t.allocator), vb::ToRuntimeError(std::current_exception())};
    }
}

void DataAccess::TellRowGone(const QString& message) { vb::MsgBox(message, vb::vbOKOnly); }

void DataAccess::PublishStockMoves() {
    // Inside a transaction the moves may still be undone; they are told after
    // a later member ends outside it.
    if (stockMoved_.empty() || cn->InTransaction()) return;
    // The swap empties stockMoved_ before publishing, and sort plus unique tell each item once:
    // moves of 7, 3 and 7 are told as 3, then 7.
    std::vector<int32_t> moved;
    moved.swap(stockMoved_);
    std::sort(moved.begin(), moved.end());
    moved.erase(std::unique(moved.begin(), moved.end()), moved.end());
    // A move undone by a rollback is told as well: a window then reads the
    // count it already shows.
    for (int32_t item : moved) RecordEvents::Publish({RecordEvents::StockMoved, item, 0});
}
