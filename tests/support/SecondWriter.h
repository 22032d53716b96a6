#pragma once
// Another program writing a data file through its own engine: this test
// program started again (forked, then run anew in its writer mode), so it
// shares no lock or file state with the process under test. Every wait on
// it is bounded; a writer that does not answer in time fails the test.
#include <QString>
#include <sys/types.h>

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
    SecondWriter(const SecondWriter&) = delete;
    SecondWriter& operator=(const SecondWriter&) = delete;
    // Ends it; how many of its transactions committed (-1 when it failed).
    long Stop();

private:
    SecondWriter(const QString& file, const QString& sql, const char* mode, int waitMs);
    QString line();   // its next line of output ("" when none in time)
    pid_t pid_ = -1;
    int fd_ = -1;   // its input and output
};

// Run first by a test program's main: when started as a second writer, does
// that and returns its exit status; -1 otherwise.
int RunAsSecondWriter(int argc, char** argv);

} // namespace testsupport
