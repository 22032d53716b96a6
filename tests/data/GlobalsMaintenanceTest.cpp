// Compaction of the data file, its size text, and the pause routine.
#include <csignal>
#include <ctime>
#include <sqlite3.h>
#include <sys/resource.h>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimer>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include "ado/Connection.h"
#include "data/Globals.h"
#include "forms/App.h"
#include "support/TestEnv.h"
#include "vb/MsgBox.h"
#include "vb/RuntimeError.h"

using testsupport::PinnedClock;
using testsupport::ProgramFolder;
using testsupport::ScriptedMsgBox;

TEST(GlobalsMaintenance, FormatFileSize) {
    const struct { int64_t size; const char* text; } rows[] = {
        {0, "0 bytes"},
        {1023, "1023 bytes"},
        {1024, "1.00 KB"},
        {1152, "1.13 KB"},            // 1.125 rounds away from zero
        {1048575, "1024.00 KB"},
        {1048576, "1.00 MB"},
        {1073741823, "1024.00 MB"},
        {1073741824, "1.00 GB"},
        {int64_t(3) << 31, "6.00 GB"},   // beyond 32 bits
        {int64_t(5) << 40, "5120.00 GB"},
    };
    // The size is streamed after the check so that a failure names its row, because every row goes
    // through this one assertion.
    for (const auto& r : rows) EXPECT_EQ(Globals::FormatFileSize(r.size), QString::fromUtf8(r.text)) << r.size;
}

namespace {

// The bytes of a file; empty when it cannot be read.
QByteArray FileBytes(const QString& path) {
    QFile f(path);
    // An unreadable file gives an empty array. Callers test isEmpty() on it before comparing
    // bytes, so a failed read is never mistaken for a match.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// A data file with enough rows that compaction has something to do.
void FillAndFragment(const ProgramFolder& f) {
    // CustNum runs from 1001 to 3000, and each row holds 400 hex characters of random notes.
    // Deleting the even numbers leaves 1000 rows and free pages spread through the file, so a
    // compacted copy comes out smaller. The count checks later expect these 1000 rows.
    f.exec(QStringLiteral(
        "with recursive n(i) as (select 1 union all select i + 1 from n where i < 2000)"
        " insert into tb_Client (CustNum, Lname, Notes) select 1000 + i, 'Name' || i, hex(randomblob(200)) from n;"
        "delete from tb_Client where CustNum % 2 = 0;"));
}

// A value of -1 in buttons or pointer shows that the field was never filled from a shown box.
struct BoxSeen {
    QString prompt;
    int buttons = -1;
    QString title;
    int pointer = -1;
};

// Records the one box CompactDatabase shows, with the mouse pointer at that moment.
class CompactBoxes {
public:
    // Each box is answered vbOK. The pointer is sampled while the box is up, so a test can see the
    // hourglass that compaction sets and compare it with the pointer afterwards.
    CompactBoxes() {
        vb::setMsgBoxHandler([this](const QString& p, int b, const QString& t) {
            seen.push_back({p, b, t, forms::MousePointer()});
            return int(vb::vbOK);
        });
    }
    std::vector<BoxSeen> seen;
private:
    // As a member, restore_ is built before the constructor body installs the recording handler.
    // Its destructor runs when the CompactBoxes leaves scope.
    ScriptedMsgBox restore_;   // puts the failing handler back afterwards
};

} // namespace

TEST(GlobalsMaintenance, CompactReplacesTheFileWithACheckedCopy) {
    ProgramFolder folder;
    FillAndFragment(folder);
    const QString stale = folder.path() + QStringLiteral("/BackupOfVantrel.mdb");
    {
        QFile f(stale);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("stale");
    }
    ASSERT_EQ(::chmod(QFile::encodeName(folder.dataFile()).constData(), 0640), 0);
    const qint64 before = QFileInfo(folder.dataFile()).size();

    CompactBoxes boxes;
    // The expected prompt spells the name in capitals, while the file on disk is Vantrel.mdb. The
    // name given is matched to the file whatever its case.
    EXPECT_TRUE(Globals::CompactDatabase(QStringLiteral("vantrel.mdb")));   // capitals as the menu writes them
    ASSERT_EQ(boxes.seen.size(), 1u);
    const BoxSeen& b = boxes.seen[0];
    const qint64 after = QFileInfo(folder.dataFile()).size();
    EXPECT_LT(after, before);
    // The prompt joins the upper-cased name and the two sizes measured by this test with CR LF
    // pairs and tabs. The text must therefore match byte for byte, with no other formatting.
    EXPECT_EQ(b.prompt, QStringLiteral("VANTREL.MDB compacted/repaired successfully.\r\n\r\nSize before compacting:\t") +
                            Globals::FormatFileSize(before) + QStringLiteral("\r\nSize after compacting:\t") +
                            Globals::FormatFileSize(after));
    EXPECT_EQ(b.buttons, int(vb::vbInformation));
    EXPECT_EQ(b.title, QStringLiteral("Compact Successful"));
    // The pointer was an hourglass while the box showed, and it is back to default once
    // CompactDatabase returns.
    EXPECT_EQ(b.pointer, forms::vbHourglass);
    EXPECT_EQ(forms::MousePointer(), forms::vbDefault);

    EXPECT_FALSE(QFile::exists(stale));
    // QDir::Files lists regular files only, so this proves that no backup or temporary copy is
    // left in the folder.
    EXPECT_EQ(QDir(folder.path()).entryList(QDir::Files), QStringList{"Vantrel.mdb"});
    EXPECT_EQ(QFile::permissions(folder.dataFile()),
              QFile::ReadOwner | QFile::WriteOwner | QFile::ReadUser | QFile::WriteUser | QFile::ReadGroup);
    EXPECT_EQ(folder.scalar(QStringLiteral("select count(*) from tb_Client")), QStringLiteral("1000"));
    EXPECT_EQ(folder.scalar(QStringLiteral("pragma integrity_check")), QStringLiteral("ok"));
}

TEST(GlobalsMaintenance, CompactFailureAfterTheCopyLeavesTheSourceAsItWas) {
    ProgramFolder folder;
    FillAndFragment(folder);
    const QByteArray original = FileBytes(folder.dataFile());
    ASSERT_FALSE(original.isEmpty());

    // The hook raises right after the checked copy is written, which fails the call partway
    // through.
    Globals::testing::AfterCompactCopy = [] { vb::Raise(vb::err::SqlEngine, QStringLiteral("disk full")); };
    CompactBoxes boxes;
    EXPECT_FALSE(Globals::CompactDatabase(QStringLiteral("Vantrel.mdb")));
    // The hook is cleared before any ASSERT can return early, so a failed check cannot leave it
    // set for later tests.
    Globals::testing::AfterCompactCopy = nullptr;

    ASSERT_EQ(boxes.seen.size(), 1u);
    // The box shows the raised error number and its text joined by ": ". The title sets it apart
    // from the success box.
    EXPECT_EQ(boxes.seen[0].prompt, QStringLiteral("-2147467259: disk full"));
    EXPECT_EQ(boxes.seen[0].buttons, int(vb::vbCritical));
    EXPECT_EQ(boxes.seen[0].title, QStringLiteral("CompactDatabase Error"));
    EXPECT_EQ(forms::MousePointer(), forms::vbDefault);
    // The checked copy stays after a failure; the data file is as it was.
    EXPECT_EQ(QDir(folder.path()).entryList(QDir::Files), (QStringList{"BackupOfVantrel.mdb", "Vantrel.mdb"}));
    // The data file matches byte for byte, so no page of the source was touched before the
    // failure.
    EXPECT_EQ(FileBytes(folder.dataFile()), original);
    EXPECT_EQ(folder.scalar(QStringLiteral("select count(*) from tb_Client")), QStringLiteral("1000"));
}

TEST(GlobalsMaintenance, CompactLosesNothingAnotherProgramWrites) {
    ProgramFolder folder;
    FillAndFragment(folder);
    const QString insert = QStringLiteral("insert into tb_PaymentTypes values ('%1');");
    {
        // A writer in the middle of its transaction: compaction waits, asks, and on Cancel
        // stops without another word; the writer's commit lands.
        testsupport::OtherProgram other(folder.dataFile());
        // BEGIN IMMEDIATE takes the write lock and keeps it, because the transaction stays open
        // across the compaction below. An empty result means the statement ran.
        EXPECT_EQ(other.run(QStringLiteral("BEGIN IMMEDIATE; ") + insert.arg(QStringLiteral("Pending"))), QString());
        CompactBoxes boxes;
        // While the lock is held, compaction returns false after exactly one box, the busy
        // question. Only the prompt is checked here.
        EXPECT_FALSE(Globals::CompactDatabase(QStringLiteral("Vantrel.mdb")));
        ASSERT_EQ(boxes.seen.size(), 1u);
        EXPECT_EQ(boxes.seen[0].prompt, QStringLiteral("The data file is busy in another copy of Vantrel. Try again?"));
        EXPECT_EQ(other.run(QStringLiteral("COMMIT;")), QString());
    }
    {
        // An idle connection of another program stays valid: what it writes afterwards reaches the file.
        testsupport::OtherProgram other(folder.dataFile());
        // A finished read leaves this connection open but outside any transaction.
        other.run(QStringLiteral("select count(*) from tb_Client;"));
        CompactBoxes boxes;
        EXPECT_TRUE(Globals::CompactDatabase(QStringLiteral("Vantrel.mdb")));
        // The same connection writes after compaction has replaced the file contents. An empty
        // result and the final row list show the write landed in the live file.
        EXPECT_EQ(other.run(insert.arg(QStringLiteral("After"))), QString());
    }
    // Both rows, in order, prove that neither writer's data was lost.
    EXPECT_EQ(folder.scalar(QStringLiteral("select group_concat(type) from tb_PaymentTypes")),
              QStringLiteral("Pending,After"));
    EXPECT_EQ(folder.scalar(QStringLiteral("select count(*) from tb_Client")), QStringLiteral("1000"));
    EXPECT_EQ(QDir(folder.path()).entryList(QDir::Files), QStringList{"Vantrel.mdb"});
}

TEST(GlobalsMaintenance, CompactOfALinkedDataFileCompactsItsTarget) {
    ProgramFolder folder;
    FillAndFragment(folder);
    QTemporaryDir elsewhere;
    const QString target = elsewhere.path() + QStringLiteral("/books.db");
    // The data file moves elsewhere and is replaced by a symbolic link under the expected name.
    ASSERT_TRUE(QFile::rename(folder.dataFile(), target));
    ASSERT_TRUE(QFile::link(target, folder.dataFile()));
    const qint64 before = QFileInfo(target).size();
    CompactBoxes boxes;
    EXPECT_TRUE(Globals::CompactDatabase(QStringLiteral("Vantrel.mdb")));
    // The link is still a link, not a regular file put in its place.
    EXPECT_TRUE(QFileInfo(folder.dataFile()).isSymLink());
    // The target is what shrank, so the compacted pages went through the link into the target.
    EXPECT_LT(QFileInfo(target).size(), before);
    folder.exec(QStringLiteral("insert into tb_PaymentTypes values ('Through the link')"));
    EXPECT_EQ(folder.scalar(QStringLiteral("select count(*) from tb_Client")), QStringLiteral("1000"));
    // QDir::Files also lists symbolic links, so the link is the only entry and no backup was left
    // beside it.
    EXPECT_EQ(QDir(folder.path()).entryList(QDir::Files), QStringList{"Vantrel.mdb"});
    // The target holds what was written through the link.
    sqlite3* db = nullptr;
    // The target is opened directly and read-only to confirm that the row written through the link
    // is stored there.
    ASSERT_EQ(sqlite3_open_v2(target.toUtf8().constData(), &db, SQLITE_OPEN_READONLY, nullptr), SQLITE_OK);
    sqlite3_stmt* st = nullptr;
    ASSERT_EQ(sqlite3_prepare_v2(db, "select count(*) from tb_PaymentTypes", -1, &st, nullptr), SQLITE_OK);
    ASSERT_EQ(sqlite3_step(st), SQLITE_ROW);
    EXPECT_EQ(sqlite3_column_int(st, 0), 1);
    sqlite3_finalize(st);
    sqlite3_close(db);
}

namespace {
using testsupport::Immutable;
// Files this process writes may not grow past limit bytes (a full disk).
struct FileSizeLimit {
    // The current limits are saved so the destructor can put them back.
    explicit FileSizeLimit(rlim_t limit) {
        ::getrlimit(RLIMIT_FSIZE, &saved);
        // SIGXFSZ is ignored, so a write past the limit fails with an error instead of ending the
        // test process.
        oldHandler = std::signal(SIGXFSZ, SIG_IGN);
        rlimit l = saved;
        // Only the soft limit is lowered. The hard limit stays, so raising the soft limit back
        // later is allowed.
        l.rlim_cur = limit;
        ::setrlimit(RLIMIT_FSIZE, &l);
    }
    // The limit is restored before the handler, so no write made in between can raise the signal
    // while it is still unhandled.
    ~FileSizeLimit() {
        ::setrlimit(RLIMIT_FSIZE, &saved);
        std::signal(SIGXFSZ, oldHandler);
    }
    rlimit saved{};
    void (*oldHandler)(int) = nullptr;
};
} // namespace

TEST(GlobalsMaintenance, CompactFailureNamesItsCause) {
    enum Cause { ReadOnlyFile, ReadOnlyFolder, DiskFull };
    // The disk-full case needs nothing special, so it runs first and always.
    const struct { Cause cause; const char* prompt; } cases[] = {
        {DiskFull, "3026: The disk is full."},
        {ReadOnlyFile, "3051: The data file or its folder is read-only."},
        {ReadOnlyFolder, "3051: The data file or its folder is read-only."},
    };
    bool readOnlyRun = true;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.prompt);
        ProgramFolder folder;
        FillAndFragment(folder);
        const QByteArray original = FileBytes(folder.dataFile());
        ASSERT_FALSE(original.isEmpty());
        CompactBoxes boxes;
        {
            // Both guards live only in this block. They end before the file is read back below, so
            // the limit and any immutable flag are gone by then.
            std::unique_ptr<Immutable> frozen;
            std::unique_ptr<FileSizeLimit> limit;
            if (c.cause == DiskFull) {
                // Half the source size lets the copy start but not finish.
                limit = std::make_unique<FileSizeLimit>(original.size() / 2);
            } else {
                frozen = std::make_unique<Immutable>(c.cause == ReadOnlyFile ? folder.dataFile() : folder.path());
                // When the immutable flag could not be set, continue skips the checks of this case
                // only, and the remaining cases still run.
                if (!frozen->ok) {
                    readOnlyRun = false;
                    continue;
                }
            }
            EXPECT_FALSE(Globals::CompactDatabase(QStringLiteral("Vantrel.mdb")));
        }
        ASSERT_EQ(boxes.seen.size(), 1u);
        EXPECT_EQ(boxes.seen[0].prompt.toStdString(), c.prompt);
        EXPECT_EQ(boxes.seen[0].title, QStringLiteral("CompactDatabase Error"));
        // Unlike the hook failure above, these causes leave no backup, and the source keeps its
        // bytes.
        EXPECT_EQ(FileBytes(folder.dataFile()), original);
        EXPECT_EQ(QDir(folder.path()).entryList(QDir::Files), QStringList{"Vantrel.mdb"});
    }
    // The skip comes only after the loop, so the disk-full case still counts as checked.
    if (!readOnlyRun) GTEST_SKIP() << "the disk-full case passed; the read-only cases could not make the file refuse writes";
}

TEST(GlobalsMaintenance, CompactRefusesAMissingFileAndAnOpenOne) {
    ProgramFolder folder;
    {
        CompactBoxes boxes;
        // A name with no file behind it is refused with a 3024 report.
        EXPECT_FALSE(Globals::CompactDatabase(QStringLiteral("Missing.mdb")));
        ASSERT_EQ(boxes.seen.size(), 1u);
        EXPECT_TRUE(boxes.seen[0].prompt.startsWith(QStringLiteral("3024: Could not find file '")));
        EXPECT_EQ(boxes.seen[0].title, QStringLiteral("CompactDatabase Error"));
        EXPECT_EQ(forms::MousePointer(), forms::vbDefault);
        // The refusal creates no file, backup or copy.
        EXPECT_EQ(QDir(folder.path()).entryList(QDir::Files), QStringList{"Vantrel.mdb"});   // nothing created
    }
    {
        // An open connection with Share Deny None holds the data file, so compaction refuses it
        // with a 3045 report.
        ado::Connection cn;
        cn.Open(QStringLiteral("Provider=Microsoft.Jet.OLEDB.4.0;Data Source = \"") + Globals::DataFilePath() +
                QStringLiteral("\" ;Mode=Read|Write|Share Deny None;Persist Security Info=False"));
        CompactBoxes boxes;
        EXPECT_FALSE(Globals::CompactDatabase(QStringLiteral("VANTREL.MDB")));
        ASSERT_EQ(boxes.seen.size(), 1u);
        EXPECT_TRUE(boxes.seen[0].prompt.startsWith(QStringLiteral("3045: Could not use '"))) << boxes.seen[0].prompt.toStdString();
        EXPECT_EQ(forms::MousePointer(), forms::vbDefault);
        // The connection is closed before the folder check, so the test leaves nothing open.
        cn.Close();
    }
    EXPECT_EQ(QDir(folder.path()).entryList(QDir::Files), QStringList{"Vantrel.mdb"});
}

TEST(GlobalsMaintenance, PauseEndsOnTheMonotonicClockAcrossMidnight) {
    // The wall clock stands just before midnight and never moves; only the
    // injected monotonic clock does.
    PinnedClock wall(QDateTime(QDate(2024, 12, 31), QTime(23, 59, 59)));
    // A zero pause and a negative one must end at once, without reading the clock more than a few
    // times.
    for (int16_t seconds : {int16_t(2), int16_t(0), int16_t(-3)}) {
        SCOPED_TRACE(seconds);
        // 86399 seconds is one short of a day. During the 2-second pause the injected clock passes
        // 86400, where a time-of-day reading would fall back to zero.
        double t = 86399.0;
        int reads = 0;
        // Each read advances the clock 0.25 s and is counted, so a 2-second pause needs 8 reads.
        Globals::setPauseClock([&] { ++reads; return t += 0.25; });
        bool pumped = false;
        // A zero-delay single shot fires only if Pause processes queued events.
        QTimer::singleShot(0, [&] { pumped = true; });
        const double start = t;
        Globals::Pause(seconds);
        EXPECT_TRUE(pumped);   // events were pumped at least once
        // For 2 the clock must have advanced at least 2 s; for 0 and -3, at least 0.
        EXPECT_GE(t - start, std::max<int16_t>(seconds, 0));
        // For 2 this allows 2 × 4 + 3 = 11 reads: the 8 needed plus 3 spare. For 0 and -3 it
        // allows 3. An unbounded polling loop fails this check.
        EXPECT_LE(reads, std::max(seconds, int16_t(0)) * 4 + 3);
    }
    // An empty function puts back the clock Pause uses by default.
    Globals::setPauseClock({});
}

TEST(GlobalsMaintenance, PauseOnTheRealClockWaitsWithoutSpinning) {
    QElapsedTimer wall;
    wall.start();
    // std::clock measures processor time, not wall time, so it shows whether the wait kept the CPU
    // busy.
    const std::clock_t cpu = std::clock();
    Globals::Pause(1);
    // At least 1000 ms of wall time must pass.
    EXPECT_GE(wall.elapsed(), 1000);
    // A busy loop would burn the whole second.
    EXPECT_LT(double(std::clock() - cpu) / CLOCKS_PER_SEC, 0.5);
}
