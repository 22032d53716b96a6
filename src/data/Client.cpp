/*
 * Reads, lists, saves and deletes tb_Client rows through DataAccess. One table, kTexts, maps the
 * 48 text columns onto Client members and fixes both the read order and the INSERT column order.
 * Balances come two ways. ClientBal totals one client's invoices in code and subtracts the
 * payments counted through the as-of day. ClientBals reads the ClientBals view: it first swaps a
 * recognised former definition for the schema's, and when the stored view is the schema's it reads
 * a rewritten form of it in client-number parts. Saves and deletes pass a RecordEvents notice and
 * their outcome to Published.
 */
#include "data/Client.h"
#include <algorithm>
#include <iterator>
#include <QCryptographicHash>
#include "data/Globals.h"
#include "data/Invoice.h"
#include "vb/Conv.h"
#include "vb/RuntimeError.h"
#include "SchemaText.h"

using ado::SqlDate;
using ado::SqlDouble;
using ado::SqlLong;
using ado::SqlText;

namespace {

// One text column: its name in tb_Client and the Client member it fills, so loops can move data
// either way by index.
struct TextColumn {
    const char* column;
    QString Client::*member;
};

// The text columns in the order of the saving INSERT: 2 to 38, then (after
// Discount) 40 to 50.
const TextColumn kTexts[] = {
    {"Lname", &Client::lname},           {"Fname", &Client::fname},
    {"Mname", &Client::Mname},           {"Address1", &Client::Address1},
    {"Address2", &Client::Address2},     {"City", &Client::City},
    {"State", &Client::State},           {"ZipCode", &Client::ZipCode},
    {"HomePhone", &Client::HomePhone},   {"WorkPhone", &Client::WorkPhone},
    {"CelPhone", &Client::CelPhone},     {"Fax", &Client::Fax},
    {"Company", &Client::Company},       {"Email", &Client::Email},
    {"Webpage", &Client::WebPage},       {"Notes", &Client::Notes},
    {"BillLname", &Client::BillLname},   {"BillFname", &Client::BillFname},
    {"BillMname", &Client::BillMname},   {"BillAddress1", &Client::BillAddress1},
    {"BillAddress2", &Client::BillAddress2}, {"BillCity", &Client::Billcity},
    {"BillState", &Client::BillState},   {"BillZipcode", &Client::BillZipCode},
    {"BillHomePhone", &Client::BillHomePhone}, {"BillWorkPhone", &Client::BillWorkPhone},
    {"BillCelPhone", &Client::BillCelPhone}, {"BillFax", &Client::BillFax},
    {"BillEmail", &Client::BillEmail},   {"BillWebpage", &Client::BillWebPage},
    {"CardNum1", &Client::CardNum1},     {"CardNum2", &Client::CardNum2},
    {"PaymentType1", &Client::PaymentType1}, {"PaymentType2", &Client::PaymentType2},
    {"expdate1", &Client::ExpDate1},     {"expdate2", &Client::ExpDate2},
    {"POnum", &Client::POnum},
    // -- Discount stands here --
    {"ShipLname", &Client::ShipLname},   {"ShipFname", &Client::ShipFname},
    {"shipMname", &Client::ShipMname},   {"shipAddress1", &Client::ShipAddress1},
    {"shipAddress2", &Client::ShipAddress2}, {"ShipCity", &Client::Shipcity},
    {"ShipState", &Client::ShipState},   {"ShipZipcode", &Client::ShipZipCode},
    {"ShipHomePhone", &Client::ShipHomePhone}, {"ShipCelPhone", &Client::ShipCelPhone},
    {"ShipWorkphone", &Client::ShipWorkPhone},
};
// These are indexes into kTexts, not column numbers. Discount's value goes after the first 37
// texts (indexes 0 to 36), Company is index 12 and POnum is index 36.
constexpr int kBeforeDiscount = 37;   // Lname .. POnum
constexpr int kCompany = 12, kPOnum = 36;
// Adding or removing a column means keeping this count, the indexes above and the INSERT's column
// list in step.
static_assert(std::size(kTexts) == 48);

// Company and POnum are read after Discount in ValuesOf, so its first loop skips them.
bool isCompanyOrPONum(int i) { return i == kCompany || i == kPOnum; }

// Keys tb_Client by CustNum for NextKey and ClaimKey.
const DataAccess::NumberedTable kClients{"tb_Client", "CustNum", 1000, "GetNewCustNum",
                                         "This client has been deleted; it was not saved."};

// The ClientBals view of a new data file, from the schema it is made from.
const QString& schemaClientBals() {
    // Cut once, on first use, and kept for the rest of the run.
    static const QString view = [] {
        const QString schema = QString::fromUtf8(kSchemaText);
        const qsizetype at = schema.indexOf(QLatin1String("CREATE VIEW ClientBals"));
        // Takes the text from CREATE VIEW ClientBals up to, but not including, the next semicolon.
        // The result is empty when the schema has no such view.
        return at < 0 ? QString() : schema.mid(at, schema.indexOf(QLatin1Char(';'), at) - at);
    }();
    return view;
}

// The schema's ClientBals as the rows of the clients numbered ?1 to ?2, in
// number order, named as ClientBals() lists them, with the day after today
// bound as ?3, so parts read at the same time agree on the day. Empty when
// the schema's text no longer has the places it is cut at.
const QString& splitClientBals() {
    static const QString sql = [] {
        QString v = schemaClientBals();
        const QString head = QStringLiteral("CREATE VIEW ClientBals AS");
        const QString tomorrow = QStringLiteral("datetime('now','localtime','start of day','+1 day')");
        const QString invoices = QStringLiteral("WHERE +i.Date > ");
        const QString payments = QStringLiteral("FROM tb_Receive\n  WHERE ");
        const QString clients = QStringLiteral("LEFT JOIN Paid p ON p.CustNum = c.CustNum ");
        const QString shown = QStringLiteral("SELECT CustNum, Fullname, B / 10000.0 AS Balance FROM Shown\nWHERE B >= 50");
        // Each marker must occur exactly as often as the rewrite expects: the tomorrow expression
        // twice, once for invoices and once for payments. Any drift in the schema text gives an
        // empty statement, and ClientBals then reads the view itself.
        if (!v.startsWith(head) || v.count(tomorrow) != 2 || v.count(invoices) != 1 || v.count(payments) != 1 ||
            v.count(clients) != 1 || v.count(shown) != 1)
            return QString();
        // Removing the CREATE VIEW head leaves the view's own query, which can run as a statement
        // with parameters.
        v.remove(0, head.size());
        v.replace(tomorrow, QStringLiteral("?3"));
        // The client range is placed ahead of the existing tests on invoices, payments and
        // clients, so each part reads only its own clients' rows.
        v.replace(invoices, QStringLiteral("WHERE +i.CustNum BETWEEN ?1 AND ?2 AND +i.Date > "));
        v.replace(payments, payments + QStringLiteral("+CustNum BETWEEN ?1 AND ?2 AND "));
        v.replace(clients, clients + QStringLiteral("WHERE c.CustNum BETWEEN ?1 AND ?2 "));
        // The columns get the names the fallback query in ClientBals uses (CustNum, FullName,
        // Bal).
        v.replace(shown, QStringLiteral("SELECT CustNum AS CustNum, Fullname AS FullName, B / 10000.0 AS Bal FROM Shown\n"
                                        "WHERE B >= 50 ORDER BY CustNum"));
        return v;
    }();
    return sql;
}

// Whether a stored ClientBals is one this program made before: a form that
// counted tomorrow's rows (every one compared with "<="), or, to the letter,
// the form that nested each rounding level inside the next, the ones that
// stored each level (with the line sums inline or as a level of their own),
// the first that ran its levels as co-routines (known by the SHA-1 of its
// text: it compared dates through their index), or the one that totalled
// each invoice to four places instead of whole cents.
bool isFormerClientBals(const QString& stored) {
    // Hex SHA-1 digests of two whole stored texts; any other text, however close, does not match.
    static const QByteArray digests[] = {"7cc427239198ae118ac5453ac5142a865f7b59b9",
                                         "463e2a7fd4d60e89c8898c5a44ce5e8399a6daf7"};
    // Any stored view containing this "<=" comparison with tomorrow counts as former, whatever
    // else it says; the other three forms must match exactly.
    if (stored.contains(QLatin1String("<= datetime('now','localtime','start of day','+1 day')")) ||
        stored == Client::NestedClientBalsView() || stored == Client::MaterializedClientBalsView() ||
        stored == Client::FourPlaceClientBalsView())
        return true;
    // toHex gives lowercase hex, the same case the listed digests use.
    const QByteArray digest = QCryptographicHash::hash(stored.toUtf8(), QCryptographicHash::Sha1).toHex();
    return std::find(std::begin(digests), std::end(digests), digest) != std::end(digests);
}

} // namespace

Client::Client() : DataAccess("Client") {
    Trap("Initialize", [&] {
        for (const auto& t : kTexts) (this->*t.member).clear();
        Discount = 0;
    });
}

// Numbers of 0 or below are rejected without opening the file. Otherwise a separate Client opens
// its own connection, leaving the caller's object and its record untouched. The scope is held
// until the lookup returns.
bool Client::Exists(int32_t CustNum) {
    if (CustNum <= 0) return false;
    Client probe;
    probe.InitAccess(Globals::DataFilePath());
    const ConnectionScope opened = probe.OpenScope();
    // For a missing number GetClient also gives probe a new number, which is dropped with probe.
    return probe.GetClient(CustNum);
}

namespace {
// The columns a client list shows, shared by GetAllClients and GetListedClient so both lists have
// the same columns.
const QString kListed =
    QStringLiteral("select custnum, fname, lname, homephone, workphone, celphone, email from tb_Client");
// Ties on last and first name are broken by number, so every list has a fixed order.
const QString kListOrder = QStringLiteral(" order by Lname, fname, custnum");
} // namespace

ado::RecordsetPtr Client::GetAllClients() {
    ado::RecordsetPtr result;
    Trap("GetAllClients", [&] { result = List(kListed + kListOrder); });
    return result;
}

ado::RecordsetPtr Client::GetListedClient(int32_t CustNum) {
    ado::RecordsetPtr result;
    Trap("GetListedClient", [&] { result = List(kListed + QStringLiteral(" where CustNum = ") + SqlLong(CustNum)); });
    return result;
}

// Returns whichever of the two clients the list shows first, or 0 when neither is found. For a
// equal to b it returns that client if it exists.
int32_t Client::FirstListed(int32_t a, int32_t b) {
    int32_t first = 0;
    // The list's own order, so names compare exactly as the list sorts them.
    Trap("FirstListed", [&] {
        auto r = Read(QStringLiteral("select custnum from tb_Client where CustNum in (") + SqlLong(a) +
                      QStringLiteral(", ") + SqlLong(b) + QStringLiteral(")") + kListOrder);
        if (!r->Eof()) first = vb::CLng(r->Fields("custnum").Value());
        r->Close();
    });
    return first;
}

ado::RecordsetPtr Client::GetClientRS(const QString& Lname) {
    ado::RecordsetPtr result;
    Trap("GetClientRS", [&] {
        // Lists clients whose last name starts with the text, using LIKE with a trailing %; an
        // empty text matches every client with a last name.
        result = List(QStringLiteral("select * from tb_Client where Lname like ") + SqlText(Lname + QLatin1Char('%')));
    });
    return result;
}

void Client::blank() {
    CustNum = 0;
    for (const auto& t : kTexts) (this->*t.member).clear();
    Discount = 0;
}

void Client::setValues(const Values& v) {
    // QList::value gives an empty QString past the end, so a short Values clears the members it
    // has no text for.
    for (int i = 0; i < int(std::size(kTexts)); ++i) this->*kTexts[i].member = v.texts.value(i);
    Discount = v.discount;
}

// Each column is looked up once per recordset, and ValuesOf then reads every row through these
// handles.
Client::RowColumns::RowColumns(ado::Recordset& r) : custNum(r.Fields("CustNum")), discount(r.Fields("Discount")) {
    texts.reserve(std::size(kTexts));
    for (const auto& t : kTexts) texts.push_back(r.Fields(t.column));
}

Client::Values Client::ValuesOf(const RowColumns& columns) {
    Values v;
    v.texts.resize(qsizetype(std::size(kTexts)));
    QString* texts = v.texts.data();
    // Straight from the row as text: the same text Value().str() gives,
    // without a Variant per field (thousands of clients per statement run).
    auto readText = [&](int i) { texts[i] = columns.texts[size_t(i)].Text(); };
    // Read order: the texts up to expdate2 without Company and POnum, then
    // Discount, Company, POnum and the shipping block.
    for (int i = 0; i < kBeforeDiscount; ++i)
        if (!isCompanyOrPONum(i)) readText(i);
    v.discount = NumberOf(columns.discount.Value());
    readText(kCompany);
    readText(kPOnum);
    // Starts at index 37, the first shipping column.
    for (int i = kBeforeDiscount; i < int(std::size(kTexts)); ++i) readText(i);
    return v;
}

bool Client::GetClient(int32_t CustNum) {
    bool found = false;
    // blank() is passed as the step that clears the members, and the read as the step that fills
    // them.
    GetRecord("GetClient", [&] { blank(); }, [&] {
        auto r = Read(QStringLiteral("select * from tb_Client where CustNum = ") + SqlLong(CustNum));
        // rs keeps the read recordset on the object.
        rs = r;
        if (r->Eof()) {
            // A number that is not found leaves a blank client with the next number from kClients,
            // ready to be entered as new, and GetClient returns false.
            GetNewCustNum();
            return;
        }
        const RowColumns columns(*r);
        this->CustNum = vb::CLng(columns.custNum.Value());
        setValues(ValuesOf(columns));
        r->Close();
        found = true;
    });
    return found;
}

// Fills the object from values already read, such as a ValuesOf result, without a query, under the
// same caption as GetClient.
void Client::Load(int32_t CustNum, const Values& v) {
    GetRecord("GetClient", [&] { blank(); }, [&] {
        this->CustNum = CustNum;
        setValues(v);
    });
}

bool Client::DeleteClient(int32_t CustNum) {
    // The outcome of Trap goes with the ClientDeleted notice to Published, whose result is
    // returned. The deletes run in this order: client, payments, invoice lines, invoices.
    return Published({RecordEvents::ClientDeleted, CustNum, CustNum}, Trap("DeleteClient", [&] {
        const QString num = SqlLong(CustNum);
        ado::Transaction t(*cn);
        Exec(QStringLiteral("delete * from tb_Client where CustNum = ") + num);
        Exec(QStringLiteral("delete * from tb_receive where CustNum = ") + num);
        // The lines' units go back to stock as a deleted invoice gives them back.
        removeLines(QStringLiteral("InvoiceNum in (select InvoiceNum from tb_Invoice where custnum = ") + num +
                    QLatin1Char(')'));
        Exec(QStringLiteral("delete * from tb_invoice where CustNum = ") + num);
        // An error before Commit leaves the transaction uncommitted.
        t.Commit();
    }));
}

const QString& Client::NestedClientBalsView() {
    static const QString view = QStringLiteral(R"SQL(CREATE VIEW ClientBals AS
SELECT CustNum, Fullname, B / 10000.0 AS Balance FROM (
 SELECT CustNum, Fullname, (CAST(V AS INTEGER) + CASE WHEN abs(V - CAST(V AS INTEGER)) > 0.5 THEN (CASE WHEN V < 0 THEN -1 ELSE 1 END) WHEN abs(V - CAST(V AS INTEGER)) = 0.5 THEN CAST(V AS INTEGER) % 2 ELSE 0 END) AS B FROM (
  SELECT c.CustNum AS CustNum,
   (IFNULL(c.Lname,'') || ', ' || IFNULL(c.Fname,'')) COLLATE NOCASE AS Fullname,
   (IFNULL(s.Sales,0) / 10000.0 - IFNULL(p.Paid,0)) * 10000.0 AS V
  FROM tb_Client c
  LEFT JOIN (SELECT CustNum, sum((CAST(T AS INTEGER) + CASE WHEN abs(T - CAST(T AS INTEGER)) > 0.5 THEN (CASE WHEN T < 0 THEN -1 ELSE 1 END) WHEN abs(T - CAST(T AS INTEGER)) = 0.5 THEN CAST(T AS INTEGER) % 2 ELSE 0 END)) AS Sales FROM (
              SELECT CustNum,
               (((L - L * (D / 100.0)) + S) + I + X) * 10000.0 AS T FROM (
                SELECT CustNum, D, (CAST(Lv AS INTEGER) + CASE WHEN abs(Lv - CAST(Lv AS INTEGER)) > 0.5 THEN (CASE WHEN Lv < 0 THEN -1 ELSE 1 END) WHEN abs(Lv - CAST(Lv AS INTEGER)) = 0.5 THEN CAST(Lv AS INTEGER) % 2 ELSE 0 END) / 10000.0 AS L, (CAST(Sv AS INTEGER) + CASE WHEN abs(Sv - CAST(Sv AS INTEGER)) > 0.5 THEN (CASE WHEN Sv < 0 THEN -1 ELSE 1 END) WHEN abs(Sv - CAST(Sv AS INTEGER)) = 0.5 THEN CAST(Sv AS INTEGER) % 2 ELSE 0 END) / 10000.0 AS S,
                       (CAST(Iv AS INTEGER) + CASE WHEN abs(Iv - CAST(Iv AS INTEGER)) > 0.5 THEN (CASE WHEN Iv < 0 THEN -1 ELSE 1 END) WHEN abs(Iv - CAST(Iv AS INTEGER)) = 0.5 THEN CAST(Iv AS INTEGER) % 2 ELSE 0 END) / 10000.0 AS I, (CAST(Xv AS INTEGER) + CASE WHEN abs(Xv - CAST(Xv AS INTEGER)) > 0.5 THEN (CASE WHEN Xv < 0 THEN -1 ELSE 1 END) WHEN abs(Xv - CAST(Xv AS INTEGER)) = 0.5 THEN CAST(Xv AS INTEGER) % 2 ELSE 0 END) / 10000.0 AS X FROM (
                 SELECT i.CustNum AS CustNum, IFNULL(i.discount,0) AS D,
                        IFNULL(l.L,0) * 10000.0 AS Lv, IFNULL(i.shippingcharge,0) * 10000.0 AS Sv,
                        IFNULL(i.interest,0) * 10000.0 AS Iv, IFNULL(i.tax,0) * 10000.0 AS Xv
                 FROM tb_Invoice i
                 LEFT JOIN (SELECT InvoiceNum, sum(Amount) AS L FROM tb_trans GROUP BY InvoiceNum) l
                        ON l.InvoiceNum = i.InvoiceNum
                 WHERE i.Date > '1981-01-01 00:00:00'
                   AND i.Date < datetime('now','localtime','start of day','+1 day'))))
            GROUP BY CustNum) s ON s.CustNum = c.CustNum
  LEFT JOIN (SELECT CustNum, sum(Amount) AS Paid FROM tb_Receive
             WHERE Date < datetime('now','localtime','start of day','+1 day')
             GROUP BY CustNum) p ON p.CustNum = c.CustNum))
WHERE B >= 50)SQL");
    return view;
}

// The same figures as the nested form, written as named levels; MATERIALIZED makes SQLite compute
// each such level once. Kept only for exact comparison.
const QString& Client::MaterializedClientBalsView() {
    static const QString view = QStringLiteral(R"SQL(CREATE VIEW ClientBals AS
WITH
 Lines AS (
  SELECT InvoiceNum, sum(Amount) AS L FROM tb_trans GROUP BY InvoiceNum),
 Inv AS MATERIALIZED (
  SELECT i.CustNum AS CustNum, IFNULL(i.discount,0) AS D,
         IFNULL(l.L,0) * 10000.0 AS Lv, IFNULL(i.shippingcharge,0) * 10000.0 AS Sv,
         IFNULL(i.interest,0) * 10000.0 AS Iv, IFNULL(i.tax,0) * 10000.0 AS Xv
  FROM tb_Invoice i LEFT JOIN Lines l ON l.InvoiceNum = i.InvoiceNum
  WHERE i.Date > '1981-01-01 00:00:00'
    AND i.Date < datetime('now','localtime','start of day','+1 day')),
 Rounded AS MATERIALIZED (
  SELECT CustNum, D,
         (CAST(Lv AS INTEGER) + CASE WHEN abs(Lv - CAST(Lv AS INTEGER)) > 0.5 THEN (CASE WHEN Lv < 0 THEN -1 ELSE 1 END) WHEN abs(Lv - CAST(Lv AS INTEGER)) = 0.5 THEN CAST(Lv AS INTEGER) % 2 ELSE 0 END) / 10000.0 AS L,
         (CAST(Sv AS INTEGER) + CASE WHEN abs(Sv - CAST(Sv AS INTEGER)) > 0.5 THEN (CASE WHEN Sv < 0 THEN -1 ELSE 1 END) WHEN abs(Sv - CAST(Sv AS INTEGER)) = 0.5 THEN CAST(Sv AS INTEGER) % 2 ELSE 0 END) / 10000.0 AS S,
         (CAST(Iv AS INTEGER) + CASE WHEN abs(Iv - CAST(Iv AS INTEGER)) > 0.5 THEN (CASE WHEN Iv < 0 THEN -1 ELSE 1 END) WHEN abs(Iv - CAST(Iv AS INTEGER)) = 0.5 THEN CAST(Iv AS INTEGER) % 2 ELSE 0 END) / 10000.0 AS I,
         (CAST(Xv AS INTEGER) + CASE WHEN abs(Xv - CAST(Xv AS INTEGER)) > 0.5 THEN (CASE WHEN Xv < 0 THEN -1 ELSE 1 END) WHEN abs(Xv - CAST(Xv AS INTEGER)) = 0.5 THEN CAST(Xv AS INTEGER) % 2 ELSE 0 END) / 10000.0 AS X
  FROM Inv),
 Totals AS MATERIALIZED (
  SELECT CustNum, (((L - L * (D / 100.0)) + S) + I + X) * 10000.0 AS T FROM Rounded),
 Sales AS (
  SELECT CustNum, sum((CAST(T AS INTEGER) + CASE WHEN abs(T - CAST(T AS INTEGER)) > 0.5 THEN (CASE WHEN T < 0 THEN -1 ELSE 1 END) WHEN abs(T - CAST(T AS INTEGER)) = 0.5 THEN CAST(T AS INTEGER) % 2 ELSE 0 END)) AS Sales
  FROM Totals GROUP BY CustNum),
 Paid AS (
  SELECT CustNum, sum(Amount) AS Paid FROM tb_Receive
  WHERE Date < datetime('now','localtime','start of day','+1 day')
  GROUP BY CustNum),
 Owed AS MATERIALIZED (
  SELECT c.CustNum AS CustNum,
   (IFNULL(c.Lname,'') || ', ' || IFNULL(c.Fname,'')) COLLATE NOCASE AS Fullname,
   (IFNULL(s.Sales,0) / 10000.0 - IFNULL(p.Paid,0)) * 10000.0 AS V
  FROM tb_Client c
  LEFT JOIN Sales s ON s.CustNum = c.CustNum
  LEFT JOIN Paid p ON p.CustNum = c.CustNum),
 Shown AS MATERIALIZED (
  SELECT CustNum, Fullname,
         (CAST(V AS INTEGER) + CASE WHEN abs(V - CAST(V AS INTEGER)) > 0.5 THEN (CASE WHEN V < 0 THEN -1 ELSE 1 END) WHEN abs(V - CAST(V AS INTEGER)) = 0.5 THEN CAST(V AS INTEGER) % 2 ELSE 0 END) AS B
  FROM Owed)
SELECT CustNum, Fullname, B / 10000.0 AS Balance FROM Shown
WHERE B >= 50)SQL");
    return view;
}

const QString& Client::FourPlaceClientBalsView() {
    // The schema's form with the levels that totalled each invoice to four
    // places in place of those working in cents; the levels around them are
    // as that form had them.
    static const QString view = [] {
        QString v = schemaClientBals();
        // The span from " Rounded AS (" up to " Paid AS (" is swapped out; if either marker is
        // missing or out of order, the result is empty.
        const qsizetype from = v.indexOf(QLatin1String(" Rounded AS (")), to = v.indexOf(QLatin1String(" Paid AS ("));
        if (from < 0 || to < from) return QString();
        // replace edits v in place and returns it. The inserted text ends with the comma that
        // leads into Paid, which stays as the schema has it.
        return v.replace(from, to - from, QStringLiteral(R"SQL( Rounded AS (
  SELECT CustNum, D,
         (CAST(Lv AS INTEGER) + CASE WHEN abs(Lv - CAST(Lv AS INTEGER)) < 0.5 THEN 0 WHEN abs(Lv - CAST(Lv AS INTEGER)) > 0.5 THEN (CASE WHEN Lv < 0 THEN -1 ELSE 1 END) WHEN abs(Lv - CAST(Lv AS INTEGER)) = 0.5 THEN CAST(Lv AS INTEGER) % 2 ELSE 0 END) / 10000.0 AS L,
         (CAST(Sv AS INTEGER) + CASE WHEN abs(Sv - CAST(Sv AS INTEGER)) < 0.5 THEN 0 WHEN abs(Sv - CAST(Sv AS INTEGER)) > 0.5 THEN (CASE WHEN Sv < 0 THEN -1 ELSE 1 END) WHEN abs(Sv - CAST(Sv AS INTEGER)) = 0.5 THEN CAST(Sv AS INTEGER) % 2 ELSE 0 END) / 10000.0 AS S,
         (CAST(Iv AS INTEGER) + CASE WHEN abs(Iv - CAST(Iv AS INTEGER)) < 0.5 THEN 0 WHEN abs(Iv - CAST(Iv AS INTEGER)) > 0.5 THEN (CASE WHEN Iv < 0 THEN -1 ELSE 1 END) WHEN abs(Iv - CAST(Iv AS INTEGER)) = 0.5 THEN CAST(Iv AS INTEGER) % 2 ELSE 0 END) / 10000.0 AS I,
         (CAST(Xv AS INTEGER) + CASE WHEN abs(Xv - CAST(Xv AS INTEGER)) < 0.5 THEN 0 WHEN abs(Xv - CAST(Xv AS INTEGER)) > 0.5 THEN (CASE WHEN Xv < 0 THEN -1 ELSE 1 END) WHEN abs(Xv - CAST(Xv AS INTEGER)) = 0.5 THEN CAST(Xv AS INTEGER) % 2 ELSE 0 END) / 10000.0 AS X
  FROM Inv LIMIT -1 OFFSET 0),
 Totals AS (
  SELECT CustNum, (((L - L * (D / 100.0)) + S) + I + X) * 10000.0 AS T FROM Rounded LIMIT -1 OFFSET 0),
 Sales AS (
  SELECT CustNum, sum((CAST(T AS INTEGER) + CASE WHEN abs(T - CAST(T AS INTEGER)) < 0.5 THEN 0 WHEN abs(T - CAST(T AS INTEGER)) > 0.5 THEN (CASE WHEN T < 0 THEN -1 ELSE 1 END) WHEN abs(T - CAST(T AS INTEGER)) = 0.5 THEN CAST(T AS INTEGER) % 2 ELSE 0 END)) AS Sales
  FROM Totals GROUP BY CustNum),
)SQL"));
    }();
    return view;
}

bool Client::MendClientBalsView() {
    // Files made by an earlier version keep the view it made (one counting
    // tomorrow's rows, one working out each invoice's line sum dozens of
    // times, or one writing every invoice out level by level); it is replaced
    // by the schema's in one transaction. A file that cannot be written now
    // keeps it until a later read can, but is read by the schema's statement
    // all the same: a former view is never read. Any other view of that name
    // is left alone.
    bool schemas = false;
    // Errors in the read or the swap are ignored; the result then says only whether the schema's
    // form was found or was about to be written.
    vb::IgnoreErrors([&] {
        auto r = Read(QStringLiteral("select sql from sqlite_master where type = 'view' and name = 'ClientBals'"));
        const QString stored = r->Eof() ? QString() : r->Fields("sql").Value().str();
        r->Close();
        // Only an exact text match with the schema's view counts.
        schemas = !stored.isEmpty() && stored == schemaClientBals();
        // Nothing is written when the view is already the schema's, is not a recognised former
        // one, or the schema has no view text to write.
        if (schemas || !isFormerClientBals(stored) || schemaClientBals().isEmpty()) return;
        // Set before writing, so even when the swap fails the caller reads through the schema's
        // statement and not the former view.
        schemas = true;
        ado::Transaction t(*cn);
        // Drop and create are committed together.
        cn->Execute(QStringLiteral("DROP VIEW ClientBals"));
        cn->Execute(schemaClientBals());
        t.Commit();
    });
    return schemas;
}

ado::RecordsetPtr Client::ClientBals() {
    ado::RecordsetPtr result;
    // The view is mended before the read and outside this Trap.
    const bool schemas = MendClientBalsView();
    Trap("ClientBals", [&] {
        // The schema's own view is read in parts at once, by client number;
        // a view of the user's own is read as it stands.
        if (schemas && !splitClientBals().isEmpty()) {
            // rs keeps the split recordset on the object as well as returning it.
            rs = std::make_shared<ado::Recordset>();
            // The tomorrow expression is bound for ?3, so every part uses the same day. FullName
            // is the column the fallback query orders by.
            rs->OpenSplit(splitClientBals(),
                          KeySpan("tb_Client", "CustNum",
                                  QStringLiteral("datetime('now','localtime','start of day','+1 day')")),
                          cn, "FullName");
            result = rs;
            return;
        }
        result = List(QStringLiteral("SELECT ClientBals.CustNum as CustNum, ClientBals.Fullname AS FullName, "
                                     "ClientBals.Balance as Bal ") +
                      QStringLiteral("FROM ClientBals order by ClientBals.Fullname "));
    });
    return result;
}

ado::RecordsetPtr Client::rsLastPayment(int32_t CustNum) {
    ado::RecordsetPtr result;
    Trap("rsLastPayment", [&] {
        // Newest date first; payments on the same day come highest TRANSNUM first.
        result = List(QStringLiteral("select [date], Amount from tb_Receive where custnum = ") + SqlLong(CustNum) +
                      QStringLiteral(" ORDER BY [DATE] DESC, TRANSNUM DESC"));
    });
    return result;
}

vb::Currency Client::ClientBal(int32_t CustNum, const vb::Date& AsOf) {
    // The copy lets a const date use the overload that may set it to today, while the caller's
    // date stays unchanged.
    vb::Date copy = AsOf;
    return ClientBal(CustNum, copy);
}

vb::Currency Client::ClientBal(int32_t CustNum, vb::Date& AsOf) {
    vb::Currency result;
    std::shared_ptr<Invoice> inv = Globals::SharedInvoice;
    Trap("ClientBal", [&] {
        // A zero as-of date means today, and that date is written back to the caller's variable.
        if (AsOf.isZero()) AsOf = vb::Today();
        if (!inv) vb::Raise(vb::err::ObjectNotSet);
        // The shared invoice connection is closed afterwards on every path,
        // also when the caller had it open.
        const ConnectionScope opened = inv->OpenScope();
        // The client's invoices as the invoice list gives them, each with its
        // line sum, totalled as InvoiceTotal totals one.
        auto invoices = inv->InvoicesWithLineSums(QStringLiteral("i.CustNum = ") + SqlLong(CustNum) +
                                                      QStringLiteral(" and i.[date] > ") +
                                                      SqlDate(kEarliestInvoice),
                                                  true);
        if (!invoices) vb::Raise(vb::err::ObjectNotSet);
        result = balanceOf(CustNum, AsOf, *invoices, *inv);
    });
    return result;
}

// The recordset must hold only this client's invoices, because balanceOf totals every row in the
// counted days. A zero AsOf is not replaced here, and no connection is opened.
vb::Currency Client::ClientBal(int32_t CustNum, const vb::Date& AsOf, ado::Recordset& invoices) {
    vb::Currency result;
    std::shared_ptr<Invoice> inv = Globals::SharedInvoice;
    Trap("ClientBal", [&] {
        if (!inv) vb::Raise(vb::err::ObjectNotSet);
        result = balanceOf(CustNum, AsOf, invoices, *inv);
    });
    return result;
}

// Adds the total of each invoice whose InvoiceDate falls in the counted days, then gets the
// payments through the same day; BalanceFrom combines the two. The recordset is left at Eof.
vb::Currency Client::balanceOf(int32_t CustNum, const vb::Date& AsOf, ado::Recordset& invoices, Invoice& inv) {
    vb::Currency total;
    const ado::DayRange counted = CountedThrough(AsOf);
    for (invoices.MoveFirst(); !invoices.Eof(); invoices.MoveNext()) {
        const vb::Date d = vb::CDate(invoices.Fields("InvoiceDate").Value());
        if (Counts(d, counted)) total += inv.TotalOfRow(invoices);
    }
    double payments = 0;
    // HAVING keeps only this client's group, so a client with no payments gives no row and a
    // payment sum of 0.
    auto r = Read(PaidAsOfSql(AsOf, QStringLiteral("(((tb_Client.CustNum)=") + SqlLong(CustNum) +
                                        QStringLiteral("))")));
    if (!r->Eof()) payments = vb::CDbl(r->Fields("SumOfPay").Value());
    r->Close();
    return BalanceFrom(total, payments);
}

// Nothing dated after today counts yet, whatever the as-of date.
ado::DayRange Client::CountedThrough(const vb::Date& AsOf) { return ado::DayRange::Through(std::min(AsOf, vb::Today())); }

// clientWhere is placed after HAVING as given, so it can refer only to grouped columns such as
// tb_Client.CustNum.
QString Client::PaidAsOfSql(const vb::Date& AsOf, const QString& clientWhere) {
    return QStringLiteral("SELECT tb_Client.CustNum, Sum(tb_Receive.Amount) AS SumOfPay FROM tb_Receive "
                          "INNER JOIN tb_Client ON tb_Receive.CustNum = tb_Client.CustNum Where ") +
           CountedThrough(AsOf).Sql(QStringLiteral("tb_Receive.Date")) + QStringLiteral(" GROUP BY tb_Client.CustNum HAVING ") +
           clientWhere + QStringLiteral(";");
}

// The values in kTexts order, the form SaveClientAccess takes as loaded.
Client::Values Client::Snapshot() const {
    Values v;
    for (const auto& t : kTexts) v.texts << this->*t.member;
    v.discount = Discount;
    return v;
}

// Saves with one INSERT of every column inside a transaction. For a known client with a
// full-length snapshot, each field still equal to its loaded value is first refreshed from the
// stored row. Changes saved meanwhile are therefore kept and only this edit's changes win. For
// example, City loaded as "A", left alone, and now "B" in the file, is written as "B".
bool Client::SaveClientAccess(int32_t CustNum, const Values* loaded) {
    const bool saved = Trap("SaveClientAccess", [&] {
        ado::Transaction t(*cn);
        if (CustNum != 0 && loaded && loaded->texts.size() == int(std::size(kTexts))) {
            // Read under the save's own write lock: nothing changes it before the commit.
            auto r = Read(QStringLiteral("select * from tb_Client where CustNum = ") + SqlLong(CustNum));
            if (!r->Eof()) {
                for (int i = 0; i < int(std::size(kTexts)); ++i)
                    if (this->*kTexts[i].member == loaded->texts[i])
                        this->*kTexts[i].member = r->Fields(kTexts[i].column).Value().str();
                const vb::Variant d = r->Fields("Discount").Value();
                // A null Discount in the file becomes 0.
                if (Discount == loaded->discount) Discount = d.isNull() ? 0.0 : vb::CDbl(d);
            }
            r->Close();
        }
        const QString insert = QStringLiteral(
            "Insert into tb_client (CustNum,Lname,Fname,Mname,Address1,Address2,City, "
            "State,ZipCode,HomePhone,WorkPhone,CelPhone,Fax,Company,Email,Webpage,Notes,BillLname, "
            "BillFname,BillMname,BillAddress1,BillAddress2,BillCity,BillState,BillZipcode, "
            "BillHomePhone,BillWorkPhone,BillCelPhone,BillFax,BillEmail,BillWebpage, "
            "CardNum1,CardNum2,PaymentType1,PaymentType2,expdate1,expdate2,POnum,Discount,ShipLname,ShipFname,shipMname, "
            "shipAddress1,shipAddress2,ShipCity,ShipState,ShipZipcode,ShipHomePhone,ShipCelPhone,ShipWorkphone "
            ") values (");
        QString values;
        for (int i = 0; i < int(std::size(kTexts)); ++i) {
            // Discount's value goes in just before index 37, after POnum, where the column list
            // has it.
            if (i == kBeforeDiscount) values += QLatin1Char(',') + SqlDouble(Discount);
            values += QLatin1Char(',') + SqlText(this->*kTexts[i].member);
        }
        // For CustNum 0 the claimed key becomes the new client's number; otherwise the given
        // number is inserted.
        const int32_t key = ClaimKey(kClients, CustNum);
        if (CustNum == 0) this->CustNum = key;
        Exec(insert + SqlLong(this->CustNum) + values + QLatin1Char(')'));
        t.Commit();
    });
    // Told after the save: a new client's number is known only then.
    return Published({RecordEvents::ClientSaved, this->CustNum, this->CustNum}, saved);
}

// Joins first, middle and last name with single spaces, so an empty middle name leaves two spaces.
// result is set only after all three reads succeed.
QString Client::ClientName(int32_t CustNum) {
    QString result;
    Trap("ClientName", [&] {
        auto r = Read(QStringLiteral("Select fname, mname, lname from tb_client where CustNum = ") + SqlLong(CustNum));
        result = r->Fields("fname").Value().str() + QLatin1Char(' ') + r->Fields("mname").Value().str() +
                 QLatin1Char(' ') + r->Fields("lname").Value().str();
        r->Close();
    });
    return result;
}

// Sets CustNum to the next key of kClients without writing anything; GetClient calls it for a
// number that is not found.
void Client::GetNewCustNum() {
    Trap("GetNewCustNum", [&] {
        CustNum = NextKey(kClients);
    });
}
