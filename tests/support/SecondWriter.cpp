#include "support/SecondWriter.h"
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <string>
#include <thread>
#include <poll.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>
#include <gtest/gtest.h>
#include <sqlite3.h>

namespace testsupport {

namespace {

constexpr const char* kFlag = "--second-writer";
constexpr int kAnswerMs = 30000;   // bound on any one answer of the writer

bool runOnce(sqlite3* db, const std::string& sql) {
    const std::string txn = "BEGIN IMMEDIATE;" + sql + ";COMMIT;";
    if (sqlite3_exec(db, txn.c_str(), nullptr, nullptr, nullptr) == SQLITE_OK) return true;
    sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
    return false;
}

bool stopAsked() {
    pollfd p{STDIN_FILENO, POLLIN, 0};
    return ::poll(&p, 1, 0) != 0;
}

} // namespace

int RunAsSecondWriter(int argc, char** argv) {
    if (argc < 2 || std::strcmp(argv[1], kFlag) != 0) return -1;
    if (argc != 6) return 2;   // never the tests: they would start writers of their own
    const std::string mode = argv[2], sql = argv[4];
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(argv[3], &db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) return 2;
    sqlite3_busy_timeout(db, std::atoi(argv[5]));
    // Its commits need not survive a power cut: they only need to be quick.
    sqlite3_exec(db, "PRAGMA synchronous = OFF", nullptr, nullptr, nullptr);
    if (mode == "once") {
        std::printf(runOnce(db, sql) ? "committed\n" : "refused\n");
    } else {
        long commits = 0;
        const auto end = std::chrono::steady_clock::now() + std::chrono::minutes(2);
        while (!stopAsked() && std::chrono::steady_clock::now() < end) {
            if (!runOnce(db, sql)) continue;
            if (++commits == 1) std::printf("ready\n");
            std::fflush(stdout);
        }
        std::printf("%ld\n", commits);
    }
    std::fflush(stdout);
    sqlite3_close_v2(db);
    return 0;
}

SecondWriter::SecondWriter(const QString& file, const QString& sql, const char* mode, int waitMs) {
    int sv[2];
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, sv) != 0) {
        ADD_FAILURE() << "no socket for the second writer";
        return;
    }
    // Everything exec needs is made before the fork: the child only execs.
    const std::string fileText = file.toStdString(), sqlText = sql.toStdString(), wait = std::to_string(waitMs);
    char exe[] = "/proc/self/exe";
    char* const args[] = {exe, const_cast<char*>(kFlag), const_cast<char*>(mode), const_cast<char*>(fileText.c_str()),
                          const_cast<char*>(sqlText.c_str()), const_cast<char*>(wait.c_str()), nullptr};
    pid_ = ::fork();
    if (pid_ == 0) {
        ::dup2(sv[1], STDIN_FILENO);
        ::dup2(sv[1], STDOUT_FILENO);
        ::execv(exe, args);
        ::_exit(127);
    }
    ::close(sv[1]);
    fd_ = sv[0];
    if (pid_ < 0) ADD_FAILURE() << "cannot fork the second writer";
}

SecondWriter::SecondWriter(const QString& file, const QString& sql) : SecondWriter(file, sql, "repeat", 10000) {
    EXPECT_EQ(line(), "ready") << "the second writer never committed";
}

SecondWriter::~SecondWriter() {
    if (pid_ > 0) Stop();
}

QString SecondWriter::line() {
    std::string got;
    char c = 0;
    pollfd p{fd_, POLLIN, 0};
    while (::poll(&p, 1, kAnswerMs) == 1 && ::read(fd_, &c, 1) == 1 && c != '\n') got += c;
    return QString::fromStdString(got);
}

long SecondWriter::Stop() {
    if (pid_ <= 0) return -1;
    // A writer that has already ended reads nothing: no signal for that.
    ::send(fd_, "x", 1, MSG_NOSIGNAL);
    ::shutdown(fd_, SHUT_WR);
    bool ok = false;
    const long n = line().toLong(&ok);
    int status = 0;
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(kAnswerMs);
    while (::waitpid(pid_, &status, WNOHANG) == 0) {
        if (std::chrono::steady_clock::now() > end) {
            ADD_FAILURE() << "the second writer did not end";
            ::kill(pid_, SIGKILL);
            ::waitpid(pid_, &status, 0);
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    ::close(fd_);
    pid_ = -1;
    return ok ? n : -1;
}

bool SecondWriter::Commits(const QString& file, const QString& sql, int waitMs) {
    SecondWriter w(file, sql, "once", waitMs);
    const QString answer = w.line();
    EXPECT_TRUE(answer == "committed" || answer == "refused") << "the second writer said " << answer.toStdString();
    w.Stop();
    return answer == "committed";
}

} // namespace testsupport
