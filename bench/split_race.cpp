// Split reads under another program's saves: a period's sales total and the
// sum of the client balances, each read N times (100 by default) on the
// business file while a second process moves an amount between two invoices
// of the period (of two clients who owe), there and back, commit after
// commit. Every total stays as it was whichever state a read sees, so each
// should come out as one value; prints how many each took.
//   build-rel/bench/split_race [N]
// VANTREL_BENCH_SCALE=8 grows the business file eight times.
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <set>
#include <string>
#include <poll.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>
#include <sqlite3.h>
#include <QCoreApplication>
#include <QFileInfo>
#include <QTemporaryDir>
#include "BusinessFile.h"
#include "ado/Recordset.h"
#include "data/Client.h"
#include "data/Reports.h"
#include "vb/Conv.h"

namespace {

// The second process: moves one cent from line a to line b and back, one
// transaction at a time, until its input says stop; prints its commits.
int moveAmounts(const char* file, const char* a, const char* b) {
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(file, &db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) return 2;
    sqlite3_busy_timeout(db, 10000);
    long commits = 0;
    for (;;) {
        pollfd p{STDIN_FILENO, POLLIN, 0};
        if (::poll(&p, 1, 0) != 0) break;
        const char* sign = commits % 2 ? "+" : "-";
        const std::string sql = std::string("BEGIN IMMEDIATE; UPDATE tb_trans SET Amount = Amount ") + sign +
                                " 0.01 WHERE TransNum = " + a + "; UPDATE tb_trans SET Amount = Amount " +
                                (commits % 2 ? "-" : "+") + " 0.01 WHERE TransNum = " + b + "; COMMIT;";
        if (sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr) == SQLITE_OK) ++commits;
        else sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
    }
    std::printf("%ld\n", commits);
    sqlite3_close_v2(db);
    return 0;
}

QString scalar(const QString& file, const char* sql) {
    sqlite3* db = nullptr;
    sqlite3_open_v2(file.toUtf8().constData(), &db, SQLITE_OPEN_READONLY, nullptr);
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(db, sql, -1, &st, nullptr);
    const QString v = sqlite3_step(st) == SQLITE_ROW
                          ? QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)))
                          : QString();
    sqlite3_finalize(st);
    sqlite3_close(db);
    return v;
}

} // namespace

int main(int argc, char** argv) {
    if (argc == 5 && std::strcmp(argv[1], "--move") == 0) return moveAmounts(argv[2], argv[3], argv[4]);
    QCoreApplication app(argc, argv);
    const int reads = argc > 1 ? std::max(1, std::atoi(argv[1])) : 100;
    QTemporaryDir dir;
    const QString file = dir.path() + QStringLiteral("/Vantrel.mdb");
    business::MakeFile(file, VANTREL_SCHEMA_FILE, 16, std::max(1, qEnvironmentVariableIntValue("VANTREL_BENCH_SCALE")));

    // A line of an undiscounted 2025 invoice of each of two clients who owe
    // the most: a cent moved between them changes no total and no listing.
    const char* lineOf =
        "SELECT t.TransNum FROM tb_trans t JOIN tb_Invoice i ON i.InvoiceNum = t.InvoiceNum "
        "WHERE i.Date >= '2025-01-01' AND i.Date < '2026-01-01' AND IFNULL(i.discount, 0) = 0 AND t.Amount > 1 "
        "AND i.CustNum = (SELECT CustNum FROM ClientBals ORDER BY Balance DESC LIMIT 1 OFFSET %1) LIMIT 1";
    const QString a = scalar(file, QString::fromLatin1(lineOf).arg(0).toUtf8().constData());
    const QString b = scalar(file, QString::fromLatin1(lineOf).arg(1).toUtf8().constData());
    if (a.isEmpty() || b.isEmpty()) {
        std::fprintf(stderr, "no undiscounted 2025 lines of the two clients who owe most\n");
        return 1;
    }

    int sv[2];
    ::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, sv);
    const std::string f = file.toStdString(), sa = a.toStdString(), sb = b.toStdString();
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::dup2(sv[1], STDIN_FILENO);
        ::dup2(sv[1], STDOUT_FILENO);
        ::execl("/proc/self/exe", argv[0], "--move", f.c_str(), sa.c_str(), sb.c_str(), nullptr);
        ::_exit(127);
    }
    ::close(sv[1]);

    Reports r;
    r.InitAccess(file);
    r.BegDate = vb::Date::fromYmd(2025, 1, 1);
    r.EndDate = vb::Date::fromYmd(2025, 12, 31);
    Client c;
    c.InitAccess(file);
    std::set<QString> sales, balances;
    for (int i = 0; i < reads; ++i) {
        r.OpenCn();
        sales.insert(r.TotalSales().toInvariantString());
        r.CloseCn();
        c.OpenCn();
        vb::Currency sum;
        for (auto rs = c.ClientBals(); !rs->Eof(); rs->MoveNext()) sum = sum + vb::CCur(rs->Fields("Bal").Value());
        balances.insert(sum.toInvariantString());
        c.CloseCn();
    }

    ::send(sv[0], "x", 1, MSG_NOSIGNAL);
    char out[64] = {};
    pollfd p{sv[0], POLLIN, 0};
    const ssize_t n = ::poll(&p, 1, 30000) == 1 ? ::read(sv[0], out, sizeof out - 1) : 0;
    int status = 0;
    ::waitpid(pid, &status, 0);
    std::printf("file %.1f MB; writer commits %s", double(QFileInfo(file).size()) / 1048576.0,
                n > 0 ? out : "(none)\n");
    auto list = [](const std::set<QString>& s) {
        QStringList l(s.begin(), s.end());
        return l.join(QStringLiteral(" ")).toStdString();
    };
    std::printf("sales total 2025: %zu value(s) in %d reads: %s\n", sales.size(), reads, list(sales).c_str());
    std::printf("balance sum: %zu value(s) in %d reads: %s\n", balances.size(), reads, list(balances).c_str());
    return sales.size() == 1 && balances.size() == 1 ? 0 : 1;
}
