// Every report document laid out on a generated file of business size (see
// BusinessFile.h), the balance and sales members beside one bare statement
// computing the same figure, and a check that every client's balance and the
// sales of two periods are what they were before the members were made fast.
// The clock is pinned to the file's last day; bare statements run on a
// connection opened exactly as the program opens its own.
//
// VANTREL_BENCH_SCALE=2|4|8 generates the file that many times larger;
// VANTREL_BENCH_FILE=PATH copies a file bench/business_file made instead, of
// that scale (the figures check holds on the 1x file only);
// VANTREL_BENCH_INDEXES=1 runs the start-up index step on it first;
// VANTREL_BENCH_COLD=1 starts without the start's warm-up. Every row reports first_ms, its
// first run in this process: run one benchmark per process
// (--benchmark_filter=^BM_Name$) for the first run after a fresh start.
#include <benchmark/benchmark.h>
#include <sqlite3.h>
#include <sys/resource.h>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <functional>
#include <memory>
#include <QApplication>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QFont>
#include <QFontMetrics>
#include <QTemporaryDir>
#include "BenchProgram.h"
#include "BusinessFile.h"
#include "ado/Connection.h"
#include "books/GL.h"
#include "books/BackOrderSet.h"
#include "books/Vendors.h"
#include "books/frmInventory.h"
#include "customers/CustSearch.h"
#include "customers/Customer.h"
#include "customers/InvoiceDetail.h"
#include "customers/Profile.h"
#include "customers/CustInvoices.h"
#include "customers/Receipts.h"
#include "customers/StatusWindow.h"
#include "data/Client.h"
#if __has_include("data/DataIndexes.h")   // so the same benchmark also builds on an older tree
#include "data/DataIndexes.h"
#define VANTREL_HAS_INDEX_STEP 1
#endif
#include "data/Globals.h"
#include "data/Invoice.h"
#include "data/Reports.h"
#include "data/Vendor.h"
#include "forms/App.h"
#include "forms/Form.h"
#include "printer/PreviewControl.h"
#include "reports/Billing.h"
#include "reports/Prt30Days.h"
#include "reports/PrtBackOrdered.h"
#include "reports/PrtBackOrders.h"
#include "reports/PrtBals.h"
#include "reports/PrtBilling.h"
#include "reports/PrtIncome.h"
#include "reports/PrtInventory.h"
#include "reports/PrtInventoryBestSales.h"
#include "reports/PrtInventorySales.h"
#include "reports/PrtInvoice.h"
#include "reports/PrtReceipt.h"
#include "reports/PrtRegistry.h"
#include "vb/Conv.h"
#include "vb/Date.h"
#include "vb/MsgBox.h"

namespace {

using Clock = std::chrono::steady_clock;
constexpr uint64_t kSeed = 16;

// What the members gave on the file of kSeed before they were made fast:
// every client's balance (sum and a checksum over client number and raw
// currency units) and the sales of two periods, in raw currency units. Since
// invoice totals are worked out in whole cents, the balances add up to
// 8.6405 less and the two periods' sales to 2.8690 and 1.3520 less than the
// four-decimal totals gave (2125253.9705, 15869695.0790, 7803250.8220).
constexpr int64_t kBalanceSumRaw = 21252453300;
constexpr uint64_t kBalanceHash = 3279748479681038295ULL;
constexpr int64_t kSales2025Raw = 158696922100;
constexpr int64_t kSalesFirstHalf2026Raw = 78032494700;

struct BusinessFolder {
    QTemporaryDir dir;
    QString file;
    int32_t tenInvoiceClient = 0;
    int scale = 1;
    BusinessFolder() {
        file = dir.path() + QStringLiteral("/Vantrel.mdb");
        const auto t0 = Clock::now();
        const QString given = qEnvironmentVariable("VANTREL_BENCH_FILE");
        scale = std::max(1, qEnvironmentVariableIntValue("VANTREL_BENCH_SCALE"));
        if (!given.isEmpty()) {
            if (!QFile::copy(given, file)) business::Inserter::fail(nullptr, "copying VANTREL_BENCH_FILE");
        } else {
            business::MakeFile(file, VANTREL_SCHEMA_FILE, kSeed, scale);
        }
        std::fprintf(stderr, "business file (scale %d) ready in %.0f ms\n", scale,
                     std::chrono::duration<double, std::milli>(Clock::now() - t0).count());
        // VANTREL_BENCH_INDEXES=1: the start-up index step first, as on a
        // file an earlier version made.
#ifdef VANTREL_HAS_INDEX_STEP
        if (qEnvironmentVariableIntValue("VANTREL_BENCH_INDEXES") == 1) {
            const auto t1 = Clock::now();
            const int n = DataIndexes::Update(file);
            std::fprintf(stderr, "index step: %d indexes in %.0f ms\n", n,
                         std::chrono::duration<double, std::milli>(Clock::now() - t1).count());
        }
#endif
        // A file made before the view's present form gets it now, once, as
        // the program's first balance read would, so bare reads of the view
        // time the form the program reads.
        {
            Client c;
            c.InitAccess(file);
            c.OpenCn();
            if (const ado::RecordsetPtr rs = c.ClientBals()) rs->Close();
            c.CloseCn();
        }
        const QString p = dir.path();
        forms::setAppPathProvider([p] { return p; });
        vb::setClock([] { return QDateTime(business::kToday, QTime(9, 0)); });
        sqlite3* db = nullptr;
        sqlite3_open_v2(file.toUtf8().constData(), &db, SQLITE_OPEN_READONLY, nullptr);
        sqlite3_stmt* st = nullptr;
        sqlite3_prepare_v2(db, "SELECT CustNum FROM tb_Invoice GROUP BY CustNum HAVING count(*) = 10 LIMIT 1", -1,
                           &st, nullptr);
        if (sqlite3_step(st) == SQLITE_ROW) tenInvoiceClient = sqlite3_column_int(st, 0);
        sqlite3_finalize(st);
        sqlite3_close(db);
    }
};

BusinessFolder& folder() {
    static BusinessFolder f;
    return f;
}

// The best and first run of each bare statement stepped since the row
// began, so the row can report the first run of its bare side beside its own.
struct BareRun {
    double best, first;
};
std::vector<BareRun>& bareRuns() {
    static std::vector<BareRun> runs;
    return runs;
}

// The first run behind a bare figure: that of the statement whose best it
// is, or the sum of all first runs when it sums every statement stepped
// (a row of several grouped statements); -1 when neither.
double bareFirstOf(double bare) {
    const std::vector<BareRun>& runs = bareRuns();
    double best = 0, first = 0;
    for (const BareRun& r : runs) {
        if (r.best == bare) return r.first;
        best += r.best;
        first += r.first;
    }
    return !runs.empty() && std::abs(best - bare) <= 1e-9 * bare ? first : -1;
}

// The shared state start-up leaves, without the main window.
void startProgram() {
    folder();
    bareRuns().clear();
    bench::ResetProgram();
    Globals::SharedVendor = std::make_shared<Vendor>();
    Globals::SharedVendor->InitAccess(Globals::DataFilePath());
    Globals::SetupInit();
    Globals::SharedVendor->OpenCn();
    Globals::rsVendors = Globals::SharedVendor->GetAllVendors();
    Globals::SharedVendor->CloseCn();
    int32_t cat = 0, item = 0;
    Globals::GetInventory(cat, item);
    // The real start has laid out its splash's bold title and its main
    // window's texts before any other window opens, so the font database and
    // both faces are loaded by then.
    QFont bold = QApplication::font();
    bold.setBold(true);
    QFontMetrics(QApplication::font()).horizontalAdvance(QStringLiteral("0"));
    QFontMetrics(bold).horizontalAdvance(QStringLiteral("0"));
    // And it has warmed, right after that first paint, what the first
    // window or document would load (VANTREL_BENCH_COLD=1 leaves that out,
    // to show what it saves).
    if (qEnvironmentVariableIntValue("VANTREL_BENCH_COLD") != 1) {
        for (const auto& step : printer::FirstUseSteps()) step();
        ado::Connection::OpenSpare(Globals::DataFilePath());
    }
}

void settle() {
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents();
}

// A handle of the bare side's own, opened as the program opens its own (the
// same flags and page cache size, the schema read) but never left for the
// program to reuse: the first run of either side finds none of the pages
// the other read.
class BareHandle {
public:
    BareHandle() {
        int cacheSize = 0;
        {
            ado::Connection cn;
            cn.OpenFile(folder().file);
            sqlite3_stmt* st = nullptr;
            sqlite3_prepare_v2(cn.Handle(), "PRAGMA cache_size", -1, &st, nullptr);
            if (sqlite3_step(st) == SQLITE_ROW) cacheSize = sqlite3_column_int(st, 0);
            sqlite3_finalize(st);
        }
        sqlite3_open_v2(folder().file.toUtf8().constData(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, nullptr);
        const QByteArray pragma = "PRAGMA cache_size = " + QByteArray::number(cacheSize);
        sqlite3_exec(db_, pragma.constData(), nullptr, nullptr, nullptr);
        sqlite3_exec(db_, "SELECT count(*) FROM sqlite_schema", nullptr, nullptr, nullptr);
    }
    ~BareHandle() { sqlite3_close_v2(db_); }
    BareHandle(const BareHandle&) = delete;
    BareHandle& operator=(const BareHandle&) = delete;
    sqlite3* get() const { return db_; }

private:
    sqlite3* db_ = nullptr;
};

// Steps one statement bare on a handle of its own (see BareHandle): the best
// of repeats, in milliseconds, and its first column. Its first run is kept
// for the row (bareRuns).
double bareMs(const QString& sqliteSql, int repeats, double* first = nullptr) {
    const BareHandle cn;
    const QByteArray sql = sqliteSql.toUtf8();
    double best = 1e300, firstRun = -1;
    for (int k = 0; k < repeats; ++k) {
        const auto t0 = Clock::now();
        sqlite3_stmt* st = nullptr;
        if (sqlite3_prepare_v2(cn.get(), sql.constData(), -1, &st, nullptr) != SQLITE_OK) {
            std::fprintf(stderr, "bare prepare: %s\n", sqlite3_errmsg(cn.get()));
            return 1e300;
        }
        // Every column of every row read, as a window or document reads them.
        int64_t sink = 0;
        while (sqlite3_step(st) == SQLITE_ROW) {
            if (first) *first = sqlite3_column_double(st, 0);
            for (int c = 0, cols = sqlite3_column_count(st); c < cols; ++c) {
                if (sqlite3_column_type(st, c) == SQLITE_TEXT) {
                    sqlite3_column_text(st, c);
                    sink += sqlite3_column_bytes(st, c);
                } else {
                    sink += sqlite3_column_int64(st, c);
                }
            }
        }
        benchmark::DoNotOptimize(sink);
        sqlite3_finalize(st);
        const double ms = std::chrono::duration<double, std::milli>(Clock::now() - t0).count();
        best = std::min(best, ms);
        if (firstRun < 0) firstRun = ms;
    }
    bareRuns().push_back({best, firstRun});
    return best;
}

QString iso(const vb::Date& d) { return QLatin1Char('\'') + d.toIsoString() + QLatin1Char('\''); }

// The sum of the invoice totals of a where-clause over tb_Invoice i, as one statement.
QString bareSales(const QString& where) {
    return QStringLiteral("SELECT sum(round((L - L*discount/100.0) + shippingcharge + interest + tax, 4)) FROM "
                          "(SELECT i.discount, i.shippingcharge, i.interest, i.tax, IFNULL((SELECT sum(t.Amount) "
                          "FROM tb_trans t WHERE t.InvoiceNum = i.InvoiceNum),0) AS L FROM tb_Invoice i WHERE ") +
           where + QStringLiteral(")");
}

// A digest of every placed text of a laid-out document (kind, page, place
// to a thousandth of an inch, text), printed so two builds can be compared.
void digest(const char* name, const printer::PageDocument* d) {
    if (!d) return;
    uint64_t h = 1469598103934665603ULL;
    long texts = 0;
    auto mix = [&h](const QByteArray& b) {
        for (const char c : b) h = (h ^ uint8_t(c)) * 1099511628211ULL;
        h = (h ^ 0xFF) * 1099511628211ULL;
    };
    for (const printer::Page& p : d->Pages())
        for (const printer::PlacedText& t : p.texts) {
            const QRectF& r = t.rect;
            mix(QByteArray::number(t.kind) + ' ' + QByteArray::number(t.page) + ' ' +
                QByteArray::number(qRound64(r.x() * 1000)) + ' ' + QByteArray::number(qRound64(r.y() * 1000)) + ' ' +
                QByteArray::number(qRound64(r.width() * 1000)) + ' ' + t.text.toUtf8());
            ++texts;
        }
    std::fprintf(stderr, "digest %s pages %d texts %ld hash %016llx\n", name, d->PageCount(), texts,
                 (unsigned long long)h);
}

// The page a preview shows, painted as the screen paints it after the
// click: part of what a document row times.
void paintShownPage(printer::PreviewControl* preview) {
    if (preview) benchmark::DoNotOptimize(preview->grab());
}

// Times body per iteration (manual time) and reports its ratio to bare.
// prepare runs untimed before each iteration.
void timed(benchmark::State& state, const std::function<void()>& body, double bare = 0,
           const std::function<void()>& prepare = {}) {
    double best = 1e300, first = -1;
    for (auto _ : state) {
        if (prepare) prepare();
        QElapsedTimer t;
        t.start();
        body();
        const double s = double(t.nsecsElapsed()) / 1e9;
        state.SetIterationTime(s);
        best = std::min(best, s * 1000);
        if (first < 0) first = s * 1000;
    }
    state.counters["best_ms"] = best;
    state.counters["first_ms"] = first;
    if (bare > 0) {
        state.counters["bare_ms"] = bare;
        state.counters["ratio"] = best / bare;
        // Both first runs after the same start: the program's against its bare side's.
        if (const double bareFirst = bareFirstOf(bare); bareFirst > 0) {
            state.counters["bare_first_ms"] = bareFirst;
            state.counters["first_ratio"] = first / bareFirst;
        }
    }
}

void BM_ClientBalOfTenInvoices(benchmark::State& state) {
    startProgram();
    const int32_t cust = folder().tenInvoiceClient;
    const vb::Date asOf = vb::Today() + 1;
    const QString n = QString::number(cust);
    const double bare = bareMs(QStringLiteral("SELECT (") +
                                   bareSales(QStringLiteral("i.CustNum = ") + n +
                                             QStringLiteral(" AND i.Date > '1981-01-01 00:00:00' AND i.Date <= ") +
                                             iso(asOf)) +
                                   QStringLiteral(") - IFNULL((SELECT sum(Amount) FROM tb_Receive WHERE CustNum = ") +
                                   n + QStringLiteral(" AND Date <= ") + iso(asOf) + QStringLiteral("), 0)"),
                               200);
    Client c;
    c.InitAccess(folder().file);
    c.OpenCn();
    timed(state, [&] { benchmark::DoNotOptimize(c.ClientBal(cust, vb::Date())); }, bare);
    c.CloseCn();
}

void BM_TotalSalesOfAYear(benchmark::State& state) {
    startProgram();
    Reports r;
    r.BegDate = vb::Date::fromYmd(2025, 1, 1);
    r.EndDate = vb::Date::fromYmd(2025, 12, 31);
    const double bare = bareMs(bareSales(QStringLiteral("i.Date >= ") + iso(r.BegDate) +
                                         QStringLiteral(" AND i.Date <= ") + iso(r.EndDate)), 10);
    r.InitAccess(folder().file);
    r.OpenCn();
    timed(state, [&] { benchmark::DoNotOptimize(r.TotalSales()); }, bare);
    r.CloseCn();
}

// Every client's balance and two periods' sales, against the figures kept.
void BM_FiguresAsBefore(benchmark::State& state) {
    startProgram();
    if (folder().scale != 1) {
        state.SkipWithError("the figures are kept for the 1x file only");
        return;
    }
    int64_t sum = 0, s2025 = 0, s2026 = 0;
    uint64_t hash = 1469598103934665603ULL;
    for (auto _ : state) {
        Client c;
        c.InitAccess(folder().file);
        c.OpenCn();
        sum = 0;
        hash = 1469598103934665603ULL;
        for (int32_t cust = 1001; cust < 1001 + business::kClients * folder().scale; ++cust) {
            const int64_t raw = c.ClientBal(cust, vb::Date()).raw();
            sum += raw;
            for (const int64_t v : {int64_t(cust), raw}) hash = (hash ^ uint64_t(v)) * 1099511628211ULL;
        }
        c.CloseCn();
        Reports r;
        r.InitAccess(folder().file);
        r.OpenCn();
        r.BegDate = vb::Date::fromYmd(2025, 1, 1);
        r.EndDate = vb::Date::fromYmd(2025, 12, 31);
        s2025 = r.TotalSales().raw();
        r.BegDate = vb::Date::fromYmd(2026, 1, 1);
        r.EndDate = vb::Date::fromYmd(2026, 6, 30);
        s2026 = r.TotalSales().raw();
        r.CloseCn();
    }
    std::fprintf(stderr, "figures: balances %lld hash %llu sales %lld %lld\n", (long long)sum,
                 (unsigned long long)hash, (long long)s2025, (long long)s2026);
    if (sum != kBalanceSumRaw || hash != kBalanceHash || s2025 != kSales2025Raw || s2026 != kSalesFirstHalf2026Raw)
        state.SkipWithError("a balance or a period's sales differ from the figures before");
}

// The statements of every client the selection lists, from the print button
// to the laid-out preview.
// Bare: the listed clients, their invoices with line sums, their payments
// after the start and their payments up to it, four grouped statements. The
// invoices are sorted by number before their lines are summed, so the sums
// walk the line index in its order, and the few days' payments are found by
// date (the best shapes found: about half the cost of a look per client on
// the 8x file).
double bareStatements(const controls::FlexGrid& list, int days) {
    QString in = QStringLiteral("(");
    for (int r = 1; r < list.Rows(); ++r) in += (r > 1 ? QStringLiteral(",") : QString()) + list.TextMatrix(r, 0);
    in += QLatin1Char(')');
    const QString since = iso(vb::Today() - days);
    const double clients = bareMs(QStringLiteral("SELECT * FROM tb_Client WHERE CustNum IN ") + in, 5);
    const double invoices =
        bareMs(QStringLiteral("SELECT x.*, (SELECT sum(t.Amount) FROM tb_trans t WHERE t.InvoiceNum = x.InvoiceNum) "
                              "FROM (SELECT i.InvoiceNum, i.CustNum, i.Date, i.discount, i.tax, i.shippingcharge, "
                              "i.interest, CASE WHEN i.Date > ") + since +
                   QStringLiteral(" THEN i.Description END FROM tb_Invoice i WHERE i.CustNum IN ") + in +
                   QStringLiteral(" AND i.Date IS NOT NULL ORDER BY i.InvoiceNum LIMIT -1) x"), 5);
    // The same rows with every invoice walked by number and tested against
    // the list, without a sort (the better shape when most clients owe).
    const double invoicesWalked =
        bareMs(QStringLiteral("SELECT i.InvoiceNum, i.CustNum, i.Date, i.discount, i.tax, i.shippingcharge, "
                              "i.interest, CASE WHEN i.Date > ") + since +
                   QStringLiteral(" THEN i.Description END, (SELECT sum(t.Amount) FROM tb_trans t WHERE t.InvoiceNum "
                                  "= i.InvoiceNum) FROM tb_Invoice i WHERE +i.CustNum IN ") + in +
                   QStringLiteral(" AND i.Date IS NOT NULL ORDER BY i.InvoiceNum"), 5);
    const double payments =
        bareMs(QStringLiteral("SELECT CustNum, Date, Amount FROM tb_Receive INDEXED BY ix_Receive_Date WHERE +CustNum IN ") + in +
                   QStringLiteral(" AND Date > ") + since + QStringLiteral(" ORDER BY CustNum, Date, TransNum"), 5);
    const double paid = bareMs(QStringLiteral("SELECT CustNum, sum(Amount) FROM tb_Receive WHERE CustNum IN ") + in +
                                   QStringLiteral(" AND Date <= ") + since + QStringLiteral(" GROUP BY CustNum"), 5);
    std::fprintf(stderr, "bare statements: clients %.1f invoices %.1f (walked %.1f) payments %.1f paid %.1f ms\n",
                 clients, invoices, invoicesWalked, payments, paid);
    return clients + std::min(invoices, invoicesWalked) + payments + paid;
}

void BM_StatementsOfEveryOwingClient(benchmark::State& state) {
    startProgram();
    int pages = 0, clients = 0;
    double bare = 0;
    {
        Billing& b = forms::Form::get<Billing>();
        b.Show();
        bare = bareStatements(b.CustList2, 30);
        forms::Form::unload<Billing>();
    }
    timed(
        state,
        [&] {
            forms::Form::get<Billing>().btnPrint_Click();
            paintShownPage(forms::Form::get<PrtBilling>().Preview());
            pages = forms::Form::get<PrtBilling>().VSInvoice.PageCount();
        },
        bare,
        [&] {
            forms::Form::unload<PrtBilling>();
            settle();
            Billing& b = forms::Form::get<Billing>();
            b.Show();
            clients = b.CustList2.Rows() - 1;
        });
    state.counters["clients"] = clients;
    state.counters["pages"] = pages;
    digest("statements", forms::Form::get<PrtBilling>().Preview());
}

// A report window's Preview click to its painted page.
template <class T>
void timedPreview(benchmark::State& state, T& window, double bare) {
    timed(
        state,
        [&] {
            window.btnGo_Click();
            paintShownPage(window.Preview());
        },
        bare);
}

// The income statement of 2025 from the Preview click to its painted page.
// Bare: the period's sales total, its receipts and its payments by expense
// type, three statements.
void BM_IncomeStatementOfAYear(benchmark::State& state) {
    startProgram();
    PrtIncome& p = forms::Form::get<PrtIncome>();
    p.Show();
    p.txtBegDate.setText(QStringLiteral("01/01/25"));
    p.txtEndDate.setText(QStringLiteral("12/31/25"));
    const QString from = iso(vb::Date::fromYmd(2025, 1, 1)), to = iso(vb::Date::fromYmd(2026, 1, 1));
    const double bare =
        bareMs(bareSales(QStringLiteral("i.Date >= ") + from + QStringLiteral(" AND i.Date < ") + to), 5) +
        bareMs(QStringLiteral("SELECT sum(Amount) FROM tb_Receive WHERE Date >= ") + from +
                   QStringLiteral(" AND Date < ") + to, 5) +
        bareMs(QStringLiteral("SELECT Category, sum(Payment) FROM tb_GL WHERE Date >= ") + from +
                   QStringLiteral(" AND Date < ") + to + QStringLiteral(" GROUP BY Category"), 5);
    timedPreview(state, p, bare);
    digest("income", p.Preview());
}

void BM_RegisterAllVendors(benchmark::State& state) {
    startProgram();
    // As the register hands it over: every vendor is the All option, never
    // a vendor's name (a vendor option naming "All" lists nobody).
    Globals::PrintFilterField = QStringLiteral("All");
    Globals::PrintFilterValue = QStringLiteral("ALL");
    PrtRegistry& p = forms::Form::get<PrtRegistry>();
    p.Show();
    // Bare: the columns the listing shows.
    const double bare = bareMs(QStringLiteral("SELECT Date, CheckNum, Vendor, Category, Payment FROM tb_GL WHERE "
                                              "Payment > 0 AND Date >= ") +
                                   iso(Globals::CurrentSinceDate) + QStringLiteral(" ORDER BY Date, CheckNum"), 5);
    timedPreview(state, p, bare);
    state.counters["rows"] = Globals::rsLedger ? Globals::rsLedger->RecordCount() : 0;
    digest("register", p.Preview());
}

// One write statement in its own transaction, as a save commits it, on a
// connection opened as the program opens its own: the best of repeats, in
// milliseconds.
double bareWrite(const QString& sqliteSql, int repeats) {
    ado::Connection cn;
    cn.OpenFile(folder().file);
    const QByteArray sql = "BEGIN IMMEDIATE; " + sqliteSql.toUtf8() + "; COMMIT;";
    double best = 1e300, firstRun = -1;
    for (int k = 0; k < repeats; ++k) {
        const auto t0 = Clock::now();
        char* error = nullptr;
        if (sqlite3_exec(cn.Handle(), sql.constData(), nullptr, nullptr, &error) != SQLITE_OK) {
            std::fprintf(stderr, "bare write: %s\n", error ? error : "?");
            sqlite3_free(error);
            return 1e300;
        }
        const double ms = std::chrono::duration<double, std::milli>(Clock::now() - t0).count();
        best = std::min(best, ms);
        if (firstRun < 0) firstRun = ms;
    }
    bareRuns().push_back({best, firstRun});
    return best;
}

// Every cell's text, hashed, to compare a grid between builds.
uint64_t cellsDigest(const controls::FlexGrid& g) {
    uint64_t h = 1469598103934665603ULL;
    for (int r = 0; r < g.Rows(); ++r)
        for (int c = 0; c < g.Cols(); ++c)
            for (const char ch : g.TextMatrix(r, c).toUtf8() + '\t') h = (h ^ uint8_t(ch)) * 1099511628211ULL;
    return h;
}

// The register window opened to its filled grid and both balances, against
// its entries stepped bare.
void BM_RegisterWindowOpen(benchmark::State& state) {
    startProgram();
    const double bare = bareMs(QStringLiteral("SELECT * FROM tb_GL ORDER BY Date, CheckNum"), 5);
    timed(
        state, [] { forms::Form::get<GL>().Show(); }, bare,
        [] {
            forms::Form::unload<GL>();
            settle();
        });
    GL& w = forms::Form::get<GL>();
    state.counters["rows"] = w.PaymentList.Rows() - 2;
    // The labels and a digest of every cell, to compare between builds.
    std::fprintf(stderr, "register window current %s ending %s cells %016llx\n",
                 w.lblCurBal.Caption().toUtf8().constData(), w.lblEndBal.Caption().toUtf8().constData(),
                 (unsigned long long)cellsDigest(w.PaymentList));
    forms::Form::unload<GL>();
}

// The first entry's payment saved one cent higher and back: the balance of
// every row below and both labels follow. Bare: one update in its own
// transaction and the two balances' sums in one pass.
void BM_RegisterSaveFirstRow(benchmark::State& state) {
    startProgram();
    GL& w = forms::Form::get<GL>();
    w.Show();
    controls::FlexGrid& g = w.PaymentList;
    const int row = g.TextMatrix(1, GL::colPayment).isEmpty() ? 2 : 1;
    const double bare = bareWrite(QStringLiteral("UPDATE tb_GL SET Payment = Payment WHERE TransNum = ") +
                                      g.TextMatrix(row, GL::colKey),
                                  10) +
                        bareMs(QStringLiteral("SELECT sum(Payment), sum(Deposit), sum(Payment) FILTER (WHERE "
                                              "Cleared = 1), sum(Deposit) FILTER (WHERE Cleared = 1) FROM tb_GL"),
                               10);
    const vb::Currency pay = vb::ParseCurrency(g.TextMatrix(row, GL::colPayment));
    const vb::Currency cent = vb::Currency::fromRaw(100);
    int k = 0;
    timed(
        state, [&] { w.rows().SaveRow(); }, bare,
        [&] {
            g.setTextMatrix(row, GL::colPayment, vb::FormatCurrency(++k % 2 ? pay + cent : pay));
            w.PaymentList_AfterEdit(row, GL::colPayment);
        });
    state.counters["rows"] = g.Rows() - 2;
    const QString end = w.lblEndBal.Caption();
    const QString current = w.lblCurBal.Caption();
    forms::Form::unload<GL>();
    std::fprintf(stderr, "register ending balance %s\n", end.toUtf8().constData());
    std::fprintf(stderr, "register current balance after the save %s\n", current.toUtf8().constData());
}

// The payments received of every client since the window's default date,
// against the same rows stepped bare.
void BM_PaymentsReceivedAllClients(benchmark::State& state) {
    startProgram();
    Globals::CurrentCustNum = folder().tenInvoiceClient;
    Receipts& w = forms::Form::get<Receipts>();
    w.Show();
    const double bare = bareMs(QStringLiteral("SELECT c.CustNum, c.Fname, c.Lname, c.Lname || ', ' || c.Fname, "
                                              "r.TransNum, r.Type, r.CheckNum, r.Date, r.Amount, r.Notes FROM "
                                              "tb_Receive r JOIN tb_Client c ON c.CustNum = r.CustNum WHERE r.Date > ") +
                                   iso(w.SinceDate) + QStringLiteral(" ORDER BY r.Date, r.TransNum"),
                               5);
    timed(
        state, [&] { w.ListClient(-1); }, bare, [&] { w.ListClient(folder().tenInvoiceClient); });
    state.counters["rows"] = w.PaymentList.Rows() - 2;
    std::fprintf(stderr, "payments cells %016llx\n", (unsigned long long)cellsDigest(w.PaymentList));
    forms::Form::unload<Receipts>();
}

// One window opened afresh each time (before runs first, untimed; load
// before the window is shown and after it, timed).
template <class T>
void timedOpen(benchmark::State& state, const QString& bareSql, const std::function<void()>& before,
               const std::function<void()>& load = {}, const std::function<void()>& after = {}) {
    startProgram();
    const double bare = bareSql.isEmpty() ? 0 : bareMs(bareSql, 3);
    timed(
        state,
        [&] {
            if (load) load();
            forms::Form::get<T>().Show();
            if (after) after();
        },
        bare,
        [&] {
            forms::Form::unload<T>();
            settle();
            if (before) before();
        });
}

// One report window opened to its laid-out document and its first page
// painted (load: what the click reads before the window opens).
template <class T>
void openReport(benchmark::State& state, const char* name, const std::function<void()>& before = {},
                const QString& bareSql = QString(), const std::function<void()>& load = {}) {
    timedOpen<T>(state, bareSql, before, load, [] { paintShownPage(forms::Form::get<T>().Preview()); });
    digest(name, forms::Form::get<T>().Preview());
}

void BM_DocBalances(benchmark::State& s) {
    openReport<PrtBals>(s, "PrtBals", {}, QStringLiteral("SELECT CustNum, Fullname, Balance FROM ClientBals ORDER BY Fullname"));
}
void BM_Doc30Days(benchmark::State& s) {
    // The owing clients with each one's newest payment (the row of its latest date).
    openReport<Prt30Days>(s, "Prt30Days", {},
                          QStringLiteral("SELECT b.CustNum, b.Fullname, b.Balance, r.Date, r.Amount FROM ClientBals b "
                                         "LEFT JOIN (SELECT CustNum, max(Date) AS Date, Amount FROM tb_Receive GROUP "
                                         "BY CustNum) r ON r.CustNum = b.CustNum"));
}
double bestBare(const QStringList& candidates, int repeats);
// Bare: the best of the items joined to their categories in the list's order
// (categories scanned, their items by index; or the items sorted), and in
// the categories' and items' names' order.
void BM_DocInventory(benchmark::State& s) {
    openReport<PrtInventory>(s, "PrtInventory");
    const QString columns = QStringLiteral("SELECT c.CatNum, c.Description, i.ItemNum, i.Description, i.charge, i.par, "
                                           "i.instock, i.warranty FROM ");
    const double bare = bestBare(
        {columns + QStringLiteral("tb_InvCategories c JOIN tb_Inventory i ON i.CatNum = c.CatNum ORDER BY c.CatNum, "
                                  "i.ItemNum"),
         columns + QStringLiteral("tb_Inventory i NOT INDEXED JOIN tb_InvCategories c ON c.CatNum = i.CatNum ORDER BY "
                                  "i.CatNum, i.ItemNum"),
         QStringLiteral("SELECT i.*, c.Description FROM tb_Inventory i JOIN tb_InvCategories c ON c.CatNum = i.CatNum "
                        "ORDER BY c.Description, i.Description")},
        3);
    s.counters["bare_ms"] = bare;
    s.counters["ratio"] = s.counters["best_ms"].value / bare;
}
// Inventory sales of the documents' default period (1 January 2001 through
// today), every item sold with its category. Bare: the period's lines summed
// by item, then joined (faster than taking the lines by invoice number IN the
// period's invoices, and than the lines grouped after the join).
QString bareInventorySales() {
    return QStringLiteral("SELECT s.ItemNum, c.Description, v.Description, s.Qty, s.TotalSales FROM (SELECT t.ItemNum, "
                          "sum(t.Qty) AS Qty, sum(t.Amount) AS TotalSales FROM tb_Invoice i JOIN tb_trans t ON "
                          "t.InvoiceNum = i.InvoiceNum WHERE i.Date >= '2001-01-01 00:00:00' AND i.Date < ") +
           iso(vb::Today() + 1) +
           QStringLiteral(" GROUP BY t.ItemNum) s JOIN tb_Inventory v ON v.ItemNum = s.ItemNum JOIN tb_InvCategories c "
                          "ON c.CatNum = v.CatNum");
}
void BM_DocInventorySales(benchmark::State& s) {
    openReport<PrtInventorySales>(s, "PrtInventorySales", {}, bareInventorySales());
}
void BM_DocInventoryBestSales(benchmark::State& s) {
    openReport<PrtInventoryBestSales>(s, "PrtInventoryBestSales", {}, bareInventorySales());
}
// This process's CPU time so far (every thread), in milliseconds.
double processCpuMs() {
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return double(u.ru_utime.tv_sec + u.ru_stime.tv_sec) * 1e3 + double(u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e3;
}
// The read both documents above wait on, alone. Besides the times, cpu_ms is
// the least CPU time of one read, its parts' threads included, against
// bare_cpu_ms, the least of the bare statement's (cpu_ratio): what the read
// costs a machine whose other cores are busy.
void BM_InventorySalesRead(benchmark::State& state) {
    startProgram();
    const double bare = bareMs(bareInventorySales(), 5);
    double bareCpu = 1e300, cpu = 1e300;
    for (int k = 0; k < 5; ++k) {
        const double c = processCpuMs();
        bareMs(bareInventorySales(), 1);
        bareCpu = std::min(bareCpu, processCpuMs() - c);
    }
    Reports r;
    r.BegDate = vb::Date::fromYmd(2001, 1, 1);
    r.EndDate = vb::Today();
    r.InitAccess(folder().file);
    r.OpenCn();
    timed(
        state,
        [&] {
            const double c = processCpuMs();
            benchmark::DoNotOptimize(r.rsInventorySales());
            cpu = std::min(cpu, processCpuMs() - c);
        },
        bare);
    r.CloseCn();
    state.counters["cpu_ms"] = cpu;
    state.counters["bare_cpu_ms"] = bareCpu;
    state.counters["cpu_ratio"] = cpu / bareCpu;
}
// The back-order lines as the main window's menu reads them before it
// opens either document, timed with it. Bare: the lines the document lists,
// with their invoice and client.
void loadBackOrders(bool ordered) {
    Invoice& inv = *Globals::SharedInvoice;
    inv.OpenCn();
    Globals::rsBackOrders = ordered ? inv.GetBackOrderedItems() : inv.GetBackOrderItems();
    inv.CloseCn();
}
QString bareBackOrders(bool ordered) {
    return QStringLiteral("SELECT t.TransNum, t.InvoiceNum, t.ItemNum, t.Notes, t.Backorder, t.Ordered, i.Date, "
                          "i.SalesRep, c.Lname, c.Fname FROM tb_trans t JOIN tb_Invoice i ON i.InvoiceNum = "
                          "t.InvoiceNum JOIN tb_Client c ON c.CustNum = i.CustNum WHERE t.Backorder < 0 AND "
                          "t.Ordered IS ") +
           (ordered ? QStringLiteral("NOT NULL") : QStringLiteral("NULL")) + QStringLiteral(" ORDER BY t.TransNum");
}
void BM_DocBackOrders(benchmark::State& s) {
    openReport<PrtBackOrders>(s, "PrtBackOrders", {}, bareBackOrders(false), [] { loadBackOrders(false); });
}
void BM_DocBackOrdered(benchmark::State& s) {
    openReport<PrtBackOrdered>(s, "PrtBackOrdered", {}, bareBackOrders(true), [] { loadBackOrders(true); });
}
void BM_DocInvoice(benchmark::State& s) {
    openReport<PrtInvoice>(s, "PrtInvoice", [] {
        Globals::CurrentInvoiceNum = 30001;
        Invoice& inv = *Globals::SharedInvoice;
        inv.OpenCn();
        inv.GetInvoice(30001);
        Globals::CurrentCustNum = inv.CustNum();
        inv.CloseCn();
    });
}
void BM_DocReceipt(benchmark::State& s) {
    openReport<PrtReceipt>(s, "PrtReceipt", [] { Globals::CurrentCustNum = folder().tenInvoiceClient; });
}
void BM_DocRegistryDeposits(benchmark::State& s) {
    openReport<PrtRegistry>(
        s, "PrtRegistry",
        [] {
            Globals::PrintFilterField = QStringLiteral("Deposit");
            Globals::PrintFilterValue = QString();
        },
        QStringLiteral("SELECT Date, Deposit, Notes FROM tb_GL WHERE Deposit > 0 ORDER BY Date"));
}
// The same window listing a vendor with no entries: what a document costs
// before its first row (window, header, page layout, first page painted),
// the floor under the small documents' ratios.
void BM_DocRegistryNoRows(benchmark::State& s) {
    openReport<PrtRegistry>(
        s, "PrtRegistry, no rows",
        [] {
            Globals::PrintFilterField = QStringLiteral("Vendor");
            Globals::PrintFilterValue = QStringLiteral("No such vendor");
        },
        QStringLiteral("SELECT Date, CheckNum, Vendor, Category, Payment FROM tb_GL WHERE Vendor = 'No such vendor'"));
}

// The other windows a user opens, each to its filled lists, against the
// statements that return the rows it shows, stepped bare.
template <class T>
void openWindow(benchmark::State& state, const QString& bareSql, const std::function<void()>& before = {}) {
    timedOpen<T>(state, bareSql, before);
    forms::Form::unload<T>();
}

void BM_WindowClientPicker(benchmark::State& s) {
    openWindow<CustSearch>(s, QStringLiteral("SELECT CustNum, Fname, Lname FROM tb_Client ORDER BY Lname, Fname"), [] {
        Client c;
        c.InitAccess(folder().file);
        c.OpenCn();
        Globals::rsClientList = c.GetAllClients();
        c.CloseCn();
    });
}
void BM_WindowClientEditor(benchmark::State& s) {
    const QString n = QString::number(folder().tenInvoiceClient);
    openWindow<Profile>(s,
                        QStringLiteral("SELECT c.*, (SELECT sum(Amount) FROM tb_Receive r WHERE r.CustNum = c.CustNum) "
                                       "FROM tb_Client c WHERE c.CustNum = ") + n,
                        [] { Globals::CurrentCustNum = folder().tenInvoiceClient; });
}
void BM_WindowInvoiceEditor(benchmark::State& s) {
    openWindow<InvoiceDetail>(s,
                              QStringLiteral("SELECT t.*, i.Description FROM tb_trans t JOIN tb_Inventory i ON "
                                             "i.ItemNum = t.ItemNum WHERE t.InvoiceNum = 30001 ORDER BY t.TransNum"),
                              [] {
                                  Globals::CurrentInvoiceNum = 30001;
                                  Globals::CurrentCustNum = 0;
                              });
}
void BM_WindowInventory(benchmark::State& s) {
    openWindow<frmInventory>(s, QStringLiteral("SELECT * FROM tb_Inventory WHERE CatNum = 1 ORDER BY ItemNum"),
                             [] { Globals::CurrentCatNum = 1; });
}
void BM_WindowVendors(benchmark::State& s) {
    openWindow<Vendors>(s, QStringLiteral("SELECT * FROM tb_Vendor ORDER BY Company"));
}
void BM_WindowBackOrders(benchmark::State& s) {
    openWindow<BackOrderSet>(s, QStringLiteral("SELECT t.TransNum, t.InvoiceNum, t.ItemNum, t.Notes, t.Backorder, "
                                               "t.Ordered, i.Date, i.SalesRep, c.Lname, c.Fname FROM tb_trans t JOIN "
                                               "tb_Invoice i ON i.InvoiceNum = t.InvoiceNum JOIN tb_Client c ON "
                                               "c.CustNum = i.CustNum WHERE t.Backorder < 0 AND t.Ordered IS NULL "
                                               "ORDER BY t.TransNum"));
}
// ---- The main window's client list ----

QString bareClientList() {
    return QStringLiteral("SELECT custnum, fname, lname, homephone, workphone, celphone, email FROM tb_Client "
                          "ORDER BY Lname, fname, custnum");
}

// The list read and filled, as at the start and at Refresh. Bare: its statement.
void BM_MainClientList(benchmark::State& state) {
    startProgram();
    Customer& w = forms::Form::get<Customer>();
    const double bare = bareMs(bareClientList(), 5);
    timed(state, [] { Globals::RefreshCustList(); }, bare);
    state.counters["rows"] = w.CustList2.Rows() - 1;
    std::fprintf(stderr, "main client list cells %016llx\n", (unsigned long long)cellsDigest(w.CustList2));
}

// A client renamed and its row read again, as a save that changed a listed
// field does, every cell then compared with a full read's. Bare: the
// whole list's statement, what such a save read before.
void BM_MainClientListAfterSave(benchmark::State& state) {
    startProgram();
    Customer& w = forms::Form::get<Customer>();
    const double bare = bareMs(bareClientList(), 5);
    const QString num = QString::number(folder().tenInvoiceClient);
    int k = 0;
    timed(
        state, [&] { Globals::RefreshCustListRow(folder().tenInvoiceClient); }, bare,
        [&] {
            bareWrite(QStringLiteral("UPDATE tb_Client SET Lname = '") + (++k % 2 ? "Aaron" : "Zuber") +
                          QStringLiteral("' WHERE CustNum = ") + num,
                      1);
        });
    const uint64_t updated = cellsDigest(w.CustList2);
    Globals::RefreshCustList();
    if (updated != cellsDigest(w.CustList2)) state.SkipWithError("the row read again differs from a full read");
}

// ---- The sales list ----

// The best of several bare statements returning the same rows.
double bestBare(const QStringList& candidates, int repeats) {
    double best = 1e300;
    for (const QString& sql : candidates) best = std::min(best, bareMs(sql, repeats));
    return best;
}

// The sales list of every client since a date, from the Go click to the
// filled grid. Bare: the same rows and order, the best of: each invoice's
// line sum read from the covering line index (the invoices walked by number,
// by date, or by number from the first one of the period), or every line
// summed once and joined.
void salesList(benchmark::State& state, const vb::Date& since) {
    startProgram();
    CustInvoices& w = forms::Form::get<CustInvoices>();
    w.Show();
    w.CmbInvoice.setText(QStringLiteral("All Clients"));
    w.txtSinceDate.setDateValue(since);
    // On screen, painted, before the user clicks Go.
    settle();
    const QString from = iso(since.datePart() + 1);
    const QString cols = QStringLiteral("SELECT c.CustNum, c.Lname, c.Fname, i.Date, i.InvoiceNum, i.Discount, "
                                        "i.ShippingCharge, i.Interest, i.Tax, ");
    const QString lineSum =
        QStringLiteral("(SELECT sum(t.Amount) FROM tb_trans t WHERE t.InvoiceNum = i.InvoiceNum), i.Description ");
    const QString client = QStringLiteral(" JOIN tb_Client c ON c.CustNum = i.CustNum");
    const QString where = QStringLiteral(" WHERE i.Date >= ") + from;
    const QString order = QStringLiteral(" ORDER BY i.InvoiceNum DESC");
    const double bare = bestBare(
        {cols + lineSum + QStringLiteral("FROM tb_Invoice i") + client + where + order,
         cols + lineSum + QStringLiteral("FROM tb_Invoice i INDEXED BY ix_Invoice_Date") + client + where + order,
         cols + lineSum + QStringLiteral("FROM tb_Invoice i") + client + where +
             QStringLiteral(" AND i.InvoiceNum >= (SELECT min(+InvoiceNum) FROM tb_Invoice WHERE Date >= ") + from +
             QStringLiteral(")") + order,
         cols + QStringLiteral("t.L, i.Description FROM tb_Invoice i") + client +
             QStringLiteral(" LEFT JOIN (SELECT InvoiceNum, sum(Amount) AS L FROM tb_trans GROUP BY InvoiceNum) t "
                            "ON t.InvoiceNum = i.InvoiceNum") + where + order},
        5);
    timed(state, [&] { w.btnGo_Click(); }, bare);
    state.counters["rows"] = w.InvoiceList.Rows() - 1;
    // Every cell of the grid, so two builds can be compared.
    uint64_t h = 1469598103934665603ULL;
    for (int r = 0; r < w.InvoiceList.Rows(); ++r)
        for (int c = 0; c < w.InvoiceList.Cols(); ++c) {
            for (const char ch : w.InvoiceList.TextMatrix(r, c).toUtf8()) h = (h ^ uint8_t(ch)) * 1099511628211ULL;
            h = (h ^ 0xFF) * 1099511628211ULL;
        }
    std::fprintf(stderr, "digest sales list since %s rows %d hash %016llx\n", since.toIsoString().toUtf8().constData(),
                 w.InvoiceList.Rows() - 1, (unsigned long long)h);
    forms::Form::unload<CustInvoices>();
}

void BM_SalesListSinceJanuary(benchmark::State& s) { salesList(s, vb::Date::fromYmd(vb::Today().year(), 1, 1)); }
void BM_SalesListEveryInvoice(benchmark::State& s) { salesList(s, vb::Date::fromYmd(2000, 1, 1)); }

// ---- The ClientBals view: the program's read of it, and the windows and
// documents that wait on it, against its levels computed bare. ----

// A value rounded to a whole number, halves to even, as the view writes it.
QString halfEven(const QString& v) {
    return QStringLiteral("(CAST(%1 AS INTEGER) + CASE WHEN abs(%1 - CAST(%1 AS INTEGER)) > 0.5 THEN (CASE WHEN %1 < 0 "
                          "THEN -1 ELSE 1 END) WHEN abs(%1 - CAST(%1 AS INTEGER)) = 0.5 THEN CAST(%1 AS INTEGER) % 2 "
                          "ELSE 0 END)").arg(v);
}

// The balance levels (invoice amounts, each rounded, invoice totals, sales
// and payments per client, the balance, the one shown) each computed once:
// as materialized steps, or as steps SQLite runs as co-routines feeding the
// next (materialized = false). Ends in Shown(CustNum, Fullname, B).
QString balanceLevels(bool materialized) {
    const QString as = materialized ? QStringLiteral(" AS MATERIALIZED (") : QStringLiteral(" AS (");
    const QString end = materialized ? QStringLiteral(")") : QStringLiteral(" LIMIT -1 OFFSET 0)");
    const QString tomorrow = QStringLiteral("datetime('now','localtime','start of day','+1 day')");
    return QStringLiteral("WITH Inv") + as +
           QStringLiteral("SELECT i.CustNum AS CustNum, IFNULL(i.discount,0) AS D, IFNULL(l.L,0) * 10000.0 AS Lv, "
                          "IFNULL(i.shippingcharge,0) * 10000.0 AS Sv, IFNULL(i.interest,0) * 10000.0 AS Iv, "
                          "IFNULL(i.tax,0) * 10000.0 AS Xv FROM tb_Invoice i LEFT JOIN (SELECT InvoiceNum, "
                          "sum(Amount) AS L FROM tb_trans GROUP BY InvoiceNum) l ON l.InvoiceNum = i.InvoiceNum "
                          "WHERE i.Date > '1981-01-01 00:00:00' AND i.Date < ") + tomorrow + end +
           QStringLiteral(", Rounded") + as + QStringLiteral("SELECT CustNum, D, ") + halfEven("Lv") +
           QStringLiteral(" / 10000.0 AS L, ") + halfEven("Sv") + QStringLiteral(" / 10000.0 AS S, ") + halfEven("Iv") +
           QStringLiteral(" / 10000.0 AS I, ") + halfEven("Xv") + QStringLiteral(" / 10000.0 AS X FROM Inv") + end +
           QStringLiteral(", Totals") + as +
           QStringLiteral("SELECT CustNum, (((L - L * (D / 100.0)) + S) + I + X) * 10000.0 AS T FROM Rounded") + end +
           QStringLiteral(", Sales AS (SELECT CustNum, sum(") + halfEven("T") +
           QStringLiteral(") AS Sales FROM Totals GROUP BY CustNum), Paid AS (SELECT CustNum, sum(Amount) AS Paid FROM "
                          "tb_Receive WHERE Date < ") + tomorrow + QStringLiteral(" GROUP BY CustNum), Owed") + as +
           QStringLiteral("SELECT c.CustNum AS CustNum, (IFNULL(c.Lname,'') || ', ' || IFNULL(c.Fname,'')) COLLATE "
                          "NOCASE AS Fullname, (IFNULL(s.Sales,0) / 10000.0 - IFNULL(p.Paid,0)) * 10000.0 AS V FROM "
                          "tb_Client c LEFT JOIN Sales s ON s.CustNum = c.CustNum LEFT JOIN Paid p ON p.CustNum = "
                          "c.CustNum") + end +
           QStringLiteral(", Shown") + as + QStringLiteral("SELECT CustNum, Fullname, ") + halfEven("V") +
           QStringLiteral(" AS B FROM Owed") + end + QLatin1Char(' ');
}

// The owing clients by name, from the levels; tail joins more to Shown b.
QString bareBalances(bool materialized, const QString& columns = {}, const QString& tail = {}) {
    return balanceLevels(materialized) + QStringLiteral("SELECT b.CustNum, b.Fullname, b.B / 10000.0 AS Balance") +
           columns + QStringLiteral(" FROM Shown b ") + tail + QStringLiteral(" WHERE b.B >= 50 ORDER BY b.Fullname");
}

// The same rows through the file's view, stepped bare (view_bare_ms).
QString bareThroughView(const QString& columns, const QString& tail) {
    return QStringLiteral("SELECT b.CustNum, b.Fullname, b.Balance") + columns + QStringLiteral(" FROM ClientBals b ") +
           tail + QStringLiteral(" ORDER BY b.Fullname");
}

// Bare: the best of the levels materialized (levels_bare_ms), the
// co-routine form and the view's own statement (view_bare_ms); the ratio is
// to that best, the row's own fastest bare statement.
void timedAgainstLevels(benchmark::State& state, const std::function<void()>& body, const QString& columns,
                        const QString& tail, const std::function<void()>& prepare = {}) {
    const double levels = bareMs(bareBalances(true, columns, tail), 3);
    const double view = bareMs(bareThroughView(columns, tail), 3);
    const double best = std::min({levels, view, bareMs(bareBalances(false, columns, tail), 3)});
    timed(state, body, best, prepare);
    state.counters["levels_bare_ms"] = levels;
    state.counters["view_bare_ms"] = view;
}

// The rows the file's view lists now against the bare levels' (both ways):
// any difference fails the row.
void sameRowsAsLevels(benchmark::State& state) {
    const QString levels = bareBalances(true).replace(QStringLiteral(" ORDER BY b.Fullname"), QString());
    double differ = -1;
    const QString view = QStringLiteral("SELECT CustNum, Fullname, Balance FROM ClientBals");
    bareMs(QStringLiteral("SELECT (SELECT count(*) FROM (") + view + QStringLiteral(" EXCEPT SELECT * FROM (") + levels +
               QStringLiteral("))) + (SELECT count(*) FROM (SELECT * FROM (") + levels + QStringLiteral(") EXCEPT ") +
               view + QStringLiteral("))"),
           1, &differ);
    if (differ != 0) state.SkipWithError("the view's rows differ from its levels computed bare");
}

// Client::ClientBals as the selection window, the balances document and the
// past-due list read it (every row and field read back).
void BM_ClientBalsView(benchmark::State& state) {
    startProgram();
    Client c;
    c.InitAccess(folder().file);
    c.OpenCn();
    int rows = 0;
    timedAgainstLevels(
        state,
        [&] {
            const ado::RecordsetPtr rs = c.ClientBals();
            rows = 0;
            for (rs->MoveFirst(); !rs->Eof(); rs->MoveNext(), ++rows)
                for (const char* f : {"CustNum", "FullName", "Bal"}) benchmark::DoNotOptimize(rs->Fields(f).Value());
        },
        {}, {});
    c.CloseCn();
    state.counters["rows"] = rows;
    sameRowsAsLevels(state);
}

// The statement selection window opened to its list of owing clients with
// each one's last payment. Bare: the levels and the newest payment of each.
void BM_ClientBalsBillingOpen(benchmark::State& state) {
    startProgram();
    timedAgainstLevels(
        state, [] { forms::Form::get<Billing>().Show(); }, QStringLiteral(", r.Date, r.Amount"),
        QStringLiteral("LEFT JOIN (SELECT CustNum, max(Date) AS Date, Amount FROM tb_Receive GROUP BY CustNum) r ON "
                       "r.CustNum = b.CustNum"),
        [] {
            forms::Form::unload<Billing>();
            settle();
        });
    state.counters["rows"] = forms::Form::get<Billing>().CustList2.Rows() - 1;
    forms::Form::unload<Billing>();
}

} // namespace

BENCHMARK(BM_FiguresAsBefore)->MeasureProcessCPUTime()->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_ClientBalOfTenInvoices)->MeasureProcessCPUTime()->UseManualTime()->Unit(benchmark::kMicrosecond)->MinTime(1.0);
BENCHMARK(BM_TotalSalesOfAYear)->MeasureProcessCPUTime()->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(1.0);
BENCHMARK(BM_StatementsOfEveryOwingClient)->MeasureProcessCPUTime()->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_IncomeStatementOfAYear)->MeasureProcessCPUTime()->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_RegisterAllVendors)->MeasureProcessCPUTime()->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_RegisterWindowOpen)->MeasureProcessCPUTime()->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_RegisterSaveFirstRow)->MeasureProcessCPUTime()->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK(BM_PaymentsReceivedAllClients)->MeasureProcessCPUTime()->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_DocBalances)->MeasureProcessCPUTime()->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_Doc30Days)->MeasureProcessCPUTime()->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_DocInventory)->MeasureProcessCPUTime()->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_DocInventorySales)->MeasureProcessCPUTime()->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_DocInventoryBestSales)->MeasureProcessCPUTime()->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_InventorySalesRead)->MeasureProcessCPUTime()->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(7);
BENCHMARK(BM_DocBackOrders)->MeasureProcessCPUTime()->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_DocBackOrdered)->MeasureProcessCPUTime()->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_DocInvoice)->MeasureProcessCPUTime()->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK(BM_DocReceipt)->MeasureProcessCPUTime()->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK(BM_DocRegistryDeposits)->MeasureProcessCPUTime()->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_DocRegistryNoRows)->MeasureProcessCPUTime()->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

BENCHMARK(BM_WindowClientPicker)->MeasureProcessCPUTime()->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_WindowClientEditor)->MeasureProcessCPUTime()->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_WindowInvoiceEditor)->MeasureProcessCPUTime()->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_WindowInventory)->MeasureProcessCPUTime()->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_WindowVendors)->MeasureProcessCPUTime()->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_WindowBackOrders)->MeasureProcessCPUTime()->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_MainClientList)->MeasureProcessCPUTime()->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_MainClientListAfterSave)->MeasureProcessCPUTime()->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK(BM_SalesListSinceJanuary)->MeasureProcessCPUTime()->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_SalesListEveryInvoice)->MeasureProcessCPUTime()->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);
// The ClientBals view and the windows that wait on it.
BENCHMARK(BM_ClientBalsView)->MeasureProcessCPUTime()->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_ClientBalsBillingOpen)->MeasureProcessCPUTime()->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

int main(int argc, char** argv) { return bench::RunWindowBenchmarks(argc, argv, [] { folder(); }); }
