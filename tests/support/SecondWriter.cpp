/*
 * The test program doubles as a second SQLite writer. main calls RunAsSecondWriter first, and when
 * argv[1] is the flag it opens the file and runs the SQL inside BEGIN IMMEDIATE / COMMIT, either
 * once or over and over, then prints how many commits succeeded. SecondWriter starts this same
 * executable through QProcess with exactly those five arguments and reads its output line by line.
 * In repeating mode the child prints "ready" after its first commit and its count once Stop writes
 * to or closes its input. Every wait on the child is bounded by kAnswerMs.
 */
#include "support/SecondWriter.h"
#include <chrono>
#include <cstdio>
#include <cstring>
#include <string>
#include <poll.h>
#include <unistd.h>
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <QCoreApplication>
#include <QProcess>

namespace testsupport {

namespace {
constexpr const char* kFlag = "--second-writer";
constexpr int kAnswerMs = 30000;   // bound on any one answer of the writer
}

int RunAsSecondWriter(int argc, char** argv) {
    if (argc < 2 || std::strcmp(argv[1], kFlag) != 0) return -1;
    if (argc != 6) return 2;   // never the tests: they would start writers of their own
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(argv[2], &db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) return 2;
    sqlite3_busy_timeout(db, std::atoi(argv[4]));
    // Its commits need not survive a power cut: they only need to be quick.
    sqlite3_exec(db, "PRAGMA synchronous = OFF", nullptr, nullptr, nullptr);
    // BEGIN IMMEDIATE takes the write lock at the start, so the busy timeout from argv[4] governs
    // the wait for the file.
    const std::string txn = std::string("BEGIN IMMEDIATE;") + argv[3] + ";COMMIT;";
    auto commit = [&] {
        if (sqlite3_exec(db, txn.c_str(), nullptr, nullptr, nullptr) == SQLITE_OK) return true;
        // Rolling back means a failed attempt leaves no transaction open for the next one.
        sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
        return false;
    };
    long commits = 0;
    if (std::strcmp(argv[5], "once") == 0) {
        // Once mode yields 1 or 0.
        commits = commit();
    } else {
        const auto end = std::chrono::steady_clock::now() + std::chrono::minutes(2);
        // A zero-timeout poll only checks stdin. It turns nonzero when Stop writes "x" or closes
        // the channel, because end of input also reads as ready. The two-minute bound stops an
        // orphaned writer.
        for (pollfd in{STDIN_FILENO, POLLIN, 0}; ::poll(&in, 1, 0) == 0 && std::chrono::steady_clock::now() < end;)
            if (commit() && ++commits == 1) std::printf("ready\n"), std::fflush(stdout);
    }
    std::printf("%ld\n", commits);
    sqlite3_close_v2(db);
    return 0;
}

SecondWriter::SecondWriter(const QString& file, const QString& sql, int waitMs, bool once)
    : p_(std::make_unique<QProcess>()), once_(once) {
    p_->start(QCoreApplication::applicationFilePath(), {QString::fromLatin1(kFlag), file, sql,
                                                        QString::number(waitMs), once ? "once" : "again"});
    EXPECT_TRUE(p_->waitForStarted(kAnswerMs)) << "the second writer did not start";
}

// The constructor blocks until the first commit. line() returns "" on timeout, which fails the
// expectation.
SecondWriter::SecondWriter(const QString& file, const QString& sql) : SecondWriter(file, sql, 10000, false) {
    EXPECT_EQ(line(), "ready") << "the second writer never committed";
}

SecondWriter::~SecondWriter() { Stop(); }

QString SecondWriter::line() {
    while (!p_->canReadLine() && p_->waitForReadyRead(kAnswerMs)) {}
    return QString::fromUtf8(p_->readLine()).trimmed();
}

long SecondWriter::Stop() {
    // A second Stop, including the one from the destructor, returns -1 without touching the
    // process.
    if (stopped_) return -1;
    stopped_ = true;
    if (!once_) p_->write("x");
    p_->closeWriteChannel();
    bool ok = false;
    // The count is the child's last line. In repeating mode, "ready" was already consumed by the
    // constructor.
    const long n = line().toLong(&ok);
    if (!p_->waitForFinished(kAnswerMs)) {
        ADD_FAILURE() << "the second writer did not end";
        p_->kill();
        p_->waitForFinished();
    }
    return ok ? n : -1;
}

bool SecondWriter::Commits(const QString& file, const QString& sql, int waitMs) {
    // Only exactly one commit counts as success. A failed or timed-out child reports 0 or -1.
    return SecondWriter(file, sql, waitMs, true).Stop() == 1;
}

} // namespace testsupport
