#pragma once
// Another program writing a data file through its own engine: this test
// program started anew (forked and run again in its writer mode), so it
// shares no lock or file state with the process under test. Every wait on
// it is bounded; a writer that does not answer in time fails the test.
#include <memory>
#include <QString>

class QProcess;

namespace testsupport {

class SecondWriter {
public:
    // Whether sql, run in one transaction that waits at most waitMs for the
    // file, commits. The process has ended when it returns.
    static bool Commits(const QString& file, const QString& sql, int waitMs = 300);

    // Runs sql in a transaction of its own again and again until Stop(), each
    // waiting for the file as a save does; returns once the first committed.
    SecondWriter(const QString& file, const QString& sql);
    ~SecondWriter();
    // Ends it; how many of its transactions committed (-1 when it failed).
    long Stop();

private:
    SecondWriter(const QString& file, const QString& sql, int waitMs, bool once);
    QString line();   // its next line of output ("" when none in time)
    std::unique_ptr<QProcess> p_;
    bool once_, stopped_ = false;
};

// Run first by a test program's main: when started as a second writer, does
// that and returns its exit status; -1 otherwise.
int RunAsSecondWriter(int argc, char** argv);

} // namespace testsupport
