// Repair and compaction of a data file, on real files in a temporary folder.
#include <cerrno>
#include <cstdio>
#include <sqlite3.h>
#include <gtest/gtest.h>
#include <QDir>
#include <sys/stat.h>
#include <unistd.h>
#include <QCoreApplication>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QRandomGenerator>
#include <QSet>
#include <QTemporaryDir>
#include <QThread>
#include "ado/Recordset.h"
#include "ado/Connection.h"
#include "dao/DBEngine.h"
#include "fso/FileSystem.h"
#include "support/TestEnv.h"
#include "vb/RuntimeError.h"

namespace {

using testsupport::errorOf;

// Fills path with 8192 copies of one byte, so the file exists and has size but no database header.
// The ASSERT returns only from this helper, so a failed open lets the caller go on without the
// file.
void writeJunk(const QString& path) {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(QByteArray(8192, '\x5a'));
}

// The repair is given a name with other capitals and a backslash separator than the folder's data
// file, and still has to find the file. Afterwards no connection may be left open on it.
TEST(DBEngine, RepairAndCheckAcceptASoundFileFoundWhateverItsCapitals) {
    testsupport::ProgramFolder folder;
    EXPECT_NO_THROW(dao::RepairDatabase(folder.path() + QStringLiteral("\\vantrel.mdb")));
    EXPECT_NO_THROW(dao::CheckDatabase(folder.dataFile()));
    EXPECT_FALSE(ado::Connection::IsFileOpen(folder.dataFile()));
}

// Each of the three operations on a path that does not exist must raise CouldNotFindFile with that
// path quoted in the text. The folder must still have no files at the end, so neither the source
// nor the compaction target is made on the way to the error.
TEST(DBEngine, MissingFilesAreReportedAndNeverCreated) {
    testsupport::ProgramFolder folder(false);
    const QString missing = folder.path() + QStringLiteral("/Vantrel.mdb");
    const QString dst = folder.path() + QStringLiteral("/BackupOfVantrel.mdb");
    // The unary plus turns each captureless lambda into a plain function pointer. That gives all
    // three one type, so the braced list can deduce a single element type.
    for (auto op : {+[](const QString& p, const QString&) { dao::RepairDatabase(p); },
                    +[](const QString& p, const QString& d) { dao::CompactDatabase(p, d); },
                    +[](const QString& p, const QString&) { dao::CheckDatabase(p); }}) {
        const vb::RuntimeError e = errorOf([&] { op(missing, dst); });
        EXPECT_EQ(e.Number(), vb::err::CouldNotFindFile);
        EXPECT_EQ(e.Description(), QStringLiteral("Could not find file '%1'.").arg(missing));
    }
    EXPECT_TRUE(QDir(folder.path()).entryList(QDir::Files).isEmpty());
}

// While this process holds a connection on the file, compaction and repair both raise FileInUse
// and no target file appears. Once the connection is closed, the same compaction goes through.
TEST(DBEngine, AFileThisProcessHasOpenIsRefused) {
    testsupport::ProgramFolder folder;
    ado::Connection cn;
    cn.OpenFile(folder.dataFile());
    const QString dst = folder.path() + QStringLiteral("/BackupOfVantrel.mdb");
    const vb::RuntimeError e = errorOf([&] { dao::CompactDatabase(folder.dataFile(), dst); });
    EXPECT_EQ(e.Number(), vb::err::FileInUse);
    EXPECT_EQ(e.Description(), QStringLiteral("Could not use '%1'; file already in use.").arg(folder.dataFile()));
    EXPECT_EQ(errorOf([&] { dao::RepairDatabase(folder.dataFile()); }).Number(), vb::err::FileInUse);
    EXPECT_FALSE(QFile::exists(dst));
    cn.Close();
    EXPECT_NO_THROW(dao::CompactDatabase(folder.dataFile(), dst));
}

TEST(DBEngine, ANonDatabaseIsAnUnrecognizedFormat) {
    testsupport::ProgramFolder folder(false);
    const QString junk = folder.path() + QStringLiteral("/Vantrel.mdb");
    writeJunk(junk);
    // Both functions are taken by address, so they must share one signature for the list to deduce
    // one pointer type.
    for (auto op : {&dao::RepairDatabase, &dao::CheckDatabase}) {
        const vb::RuntimeError e = errorOf([&] { op(junk); });
        EXPECT_EQ(e.Number(), vb::err::UnrecognizedFormat);
        EXPECT_EQ(e.Description(), QStringLiteral("The data file is damaged."));
    }
    // Even after the format error, no connection may stay open on the junk file.
    EXPECT_FALSE(ado::Connection::IsFileOpen(junk));
}

TEST(DBEngine, ADamagedFileFailsTheCheck) {
    testsupport::ProgramFolder folder;
    folder.exec(QStringLiteral("create table big (x); "
                               "with recursive n(i) as (select 1 union all select i + 1 from n where i < 2000) "
                               "insert into big select printf('%0200d', i) from n;"));
    // Overwrite pages in the middle of the file: the header still reads.
    QFile f(folder.dataFile());
    ASSERT_TRUE(f.open(QIODevice::ReadWrite));
    // 2000 rows of 200-digit text make the file well over 40000 bytes. Writing 16384 bytes at
    // offset 20000 spoils the pages between 20000 and 36384. The first page, with the header, is
    // left as it was, so only a full check can see the damage.
    ASSERT_GT(f.size(), 40000);
    f.seek(20000);
    f.write(QByteArray(16384, '\x01'));
    f.close();
    EXPECT_EQ(errorOf([&] { dao::CheckDatabase(folder.dataFile()); }).Number(), vb::err::UnrecognizedFormat);
}

TEST(DBEngine, CompactionCompactsInPlaceAfterACheckedCopy) {
    testsupport::ProgramFolder folder;
    folder.exec(QStringLiteral("create table big (x); "
                               "with recursive n(i) as (select 1 union all select i + 1 from n where i < 3000) "
                               "insert into big select printf('%0200d', i) from n; "
                               "delete from big where rowid > 10; "
                               "insert into tb_PaymentTypes values ('Visa');"));
    // 3000 rows are written, then all but 10 are deleted, which leaves free pages inside the file.
    // The copy must keep the size from before, while the compacted live file shrinks.
    const int64_t before = fso::FileSize(folder.dataFile());
    // A quote in the copy's name is never read as syntax.
    const QString copy = folder.path() + QStringLiteral("/Backup O'Neil.mdb");
    dao::CompactDatabase(folder.dataFile(), copy);
    EXPECT_EQ(fso::FileSize(copy), before);
    EXPECT_LT(fso::FileSize(folder.dataFile()), before);
    EXPECT_NO_THROW(dao::CheckDatabase(copy));
    EXPECT_NO_THROW(dao::CheckDatabase(folder.dataFile()));
    EXPECT_EQ(folder.scalar(QStringLiteral("select type from tb_PaymentTypes")), QStringLiteral("Visa"));
    EXPECT_EQ(folder.scalar(QStringLiteral("pragma journal_mode")), QStringLiteral("delete"));

    // A copy already there is never written over.
    EXPECT_EQ(errorOf([&] { dao::CompactDatabase(folder.dataFile(), copy); }).Number(), 58);
}

// The payment types, read (after adding one) through the program's connection, so a parked handle when kept.
QString typesOf(const QString& path, const QString& add = QString()) {
    // group_concat joins the types with commas in one row, so a file holding Mon then Tue reads as
    // "Mon,Tue". The insert binds add as a parameter and is skipped when add is empty.
    auto cn = std::make_shared<ado::Connection>();
    cn->OpenFile(path);
    if (!add.isEmpty()) cn->Execute(QStringLiteral("insert into tb_PaymentTypes values (?)"), {vb::Variant(add)});
    ado::Recordset rs;
    rs.Open(QStringLiteral("select group_concat(type) from tb_PaymentTypes"), cn);
    return rs.Fields(0).Value().str();
}

TEST(DBEngine, CopiesOverTheLiveFileBetweenActionsAreReadAsTheyAre_EachCopyPrivateAndOfItsOwnHeader) {
    testsupport::ProgramFolder folder;
    const QString live = folder.dataFile(), mon = live + "-mon", tue = live + "-tue", keep = live + "-keep";
    ASSERT_TRUE(QFile::setPermissions(live, QFile::ReadOwner | QFile::WriteOwner));   // 0600
    // Each comma expression runs the left call first. So Mon is added and then copied to mon, and
    // Tue is added and then copied to tue. The old live file goes to keep during the restore of
    // tue.
    typesOf(live, "Mon"), dao::CopyDatabase(live, mon, true);
    typesOf(live, "Tue"), dao::CopyDatabase(live, tue, true);
    dao::RestoreDatabase(tue, live, keep), dao::CompactDatabase(live, live + "-compact");
    QSet<QByteArray> counters;
    for (const QString& p : {mon, tue, keep, live, live + "-compact"}) {
        EXPECT_EQ(QFile::permissions(p), QFile::permissions(live)) << p.toStdString();
        QFile f(p);
        // Bytes 24 to 27 of the header are the change counter the message below names. A file that
        // fails to open adds an empty entry, which counts only once in the set.
        counters << (f.open(QIODevice::ReadOnly) ? f.read(28).mid(24) : "");
    }
    EXPECT_EQ(counters.size(), 5) << "no two copies share a change counter";
    // A file manager copies backups over the data file while the program is idle.
    for (const auto& [from, read] : {std::pair{mon, "Mon"}, {tue, "Mon,Tue"}, {mon, "Mon"}}) {
        QFile in(from), out(live);
        // Truncate empties the live file before the write, so a shorter copy leaves no tail of a
        // longer one.
        ASSERT_TRUE(in.open(QIODevice::ReadOnly) && out.open(QIODevice::ReadWrite | QIODevice::Truncate));
        out.write(in.readAll());
        out.close();
        EXPECT_EQ(typesOf(live), read);
    }
    EXPECT_EQ(typesOf(live, "Saved"), "Mon,Saved");
    // A handle kept from a second name of the file, since removed, writes as any other.
    ASSERT_EQ(::link(QFile::encodeName(live).constData(), QFile::encodeName(live + "-link").constData()), 0);
    ado::Connection::EmptyPool();
    typesOf(live + "-link");
    ASSERT_TRUE(QFile::remove(live + "-link"));
    EXPECT_EQ(typesOf(live, "Linked"), "Mon,Saved,Linked");
}

// The permission bits of path; 01000 when it cannot be read.
mode_t modeOf(const QString& path) {
    // Only the nine permission bits are kept. The 01000 for a failed stat lies outside them, so it
    // never equals a mode compared here.
    struct stat st {};
    return ::stat(QFile::encodeName(path).constData(), &st) == 0 ? st.st_mode & 0777 : 01000;
}

TEST(DBEngine, NewDataFilesAreOwnerOnlyUnderTheUsualUmask_AndEachCopyHasTheModeOfItsDataFile) {
    // Under umask 022 a plain create would come out as 0644. Both the separate newdb program and
    // OpenNewFile must still give 0600.
    const mode_t umaskBefore = ::umask(022);
    testsupport::ProgramFolder folder(false);
    const QString live = folder.dataFile(), made = folder.path() + "/made.mdb", copy = folder.path() + "/copy.mdb";
    ASSERT_EQ(QProcess::execute(QCoreApplication::applicationDirPath() + "/../newdb", {live}), 0);
    EXPECT_EQ(modeOf(live), 0600u);
    ado::Connection cn;
    cn.OpenNewFile(made);
    cn.Close();
    EXPECT_EQ(modeOf(made), 0600u);
    // The same copy path is written each time, so the copy must take the new mode of the data
    // file. That includes going from 0640 to the read-only 0444.
    for (const mode_t mode : {0600, 0640, 0444}) {   // a read-only file is copied as well
        ASSERT_EQ(::chmod(QFile::encodeName(live).constData(), mode), 0);
        dao::CopyDatabase(live, copy, true);
        EXPECT_EQ(modeOf(copy), mode);
    }
    ::umask(umaskBefore);
}

TEST(DBEngine, ARowAnotherProgramWritesDuringARestoreIsKeptOrRefused) {
    testsupport::ProgramFolder folder;
    const QString backup = folder.path() + "/backup.mdb", keep = folder.path() + "/keep.mdb";
    dao::CopyDatabase(folder.dataFile(), backup, true);
    QString refused;
    // The callback runs while the restore is under way and has a separate program insert a row
    // into the data file. The expected "||refused" means neither the restored file nor keep holds
    // a type and the other program's insert was refused.
    dao::RestoreDatabase(backup, folder.dataFile(), keep, [&] {
        testsupport::OtherProgram other(folder.dataFile());
        refused = other.run("INSERT INTO tb_PaymentTypes VALUES ('Meanwhile');");
    });
    EXPECT_EQ(typesOf(folder.dataFile()) + "|" + typesOf(keep) + "|" + (refused.isEmpty() ? "" : "refused"), "||refused");
}

// A data file holding 3000 rows marked mark, owner-only.
void makePadded(const QString& path, char mark) {
    // Each row is the mark followed by i padded to 500 digits, for example A00…01. That gives 3000
    // rows of 501 characters, about 1.5 MB of row data.
    testsupport::MakeDataFile(path);
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(path.toUtf8().constData(), &db), SQLITE_OK);
    const QByteArray sql = "CREATE TABLE pad (x); WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n "
                           "WHERE i < 3000) INSERT INTO pad SELECT '" + QByteArray(1, mark) + "' || printf('%0500d', i) FROM n";
    EXPECT_EQ(sqlite3_exec(db, sql.constData(), nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_close(db);
    ASSERT_TRUE(QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner));
}

// "ok:A3000" for a sound file of 3000 rows marked A (a journal a writer left is rolled back first).
QString padOf(const QString& path) {
    // Opening read-write lets SQLite roll back a hot journal before the query. The result joins
    // the integrity check with a count per first letter, so a mixed table would read like
    // "ok:A10,B2990". Any failure returns an empty string. finalize and close accept the null
    // handles left by a failure.
    sqlite3* db = nullptr;
    QString out;
    sqlite3_stmt* st = nullptr;
    if (sqlite3_open_v2(path.toUtf8().constData(), &db, SQLITE_OPEN_READWRITE, nullptr) == SQLITE_OK &&
        sqlite3_prepare_v2(db, "SELECT (SELECT group_concat(integrity_check) FROM pragma_integrity_check) || ':' || "
                               "(SELECT group_concat(k || c) FROM (SELECT substr(x, 1, 1) AS k, count(*) AS c FROM pad GROUP BY k))",
                           -1, &st, nullptr) == SQLITE_OK && sqlite3_step(st) == SQLITE_ROW)
        out = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)));
    sqlite3_finalize(st);
    sqlite3_close(db);
    return out;
}

// What the test below kills: a backup of the data file, then a restore over it.
TEST(DBEngine, KilledChild_BackupThenRestore) {
    // This test is skipped unless the killing test sets the folder variable. The flushed "working"
    // line tells the parent that startup is over and the timed work begins.
    const QString dir = qEnvironmentVariable("VANTREL_KILLED_IN");
    if (dir.isEmpty()) GTEST_SKIP() << "run by the kill test";
    std::fputs("working\n", stdout), std::fflush(stdout);
    dao::CopyDatabase(dir + "/Vantrel.mdb", dir + "/bak/vantrel.mdb", true);
    dao::RestoreDatabase(dir + "/other/vantrel.mdb", dir + "/Vantrel.mdb", dir + "/BeforeRestoreVantrel.mdb");
}

// Killed at any moment (VANTREL_KILLED_RUNS times, 4 by default), a backup and
// restore leave the data file as it was or restored with its old rows kept,
// a backup whole or not there, and no file more readable than the data file.
TEST(DBEngine, KilledMidBackupOrRestoreLosesNoRowAndLeavesNoFileMoreReadable) {
    // With the variable unset there are 4 killed runs. The fixed seed repeats the same kill times
    // on every execution.
    const int runs = qEnvironmentVariableIsSet("VANTREL_KILLED_RUNS") ? qEnvironmentVariableIntValue("VANTREL_KILLED_RUNS") : 4;
    QRandomGenerator random(20261213);
    qint64 whole = 0;
    int restored = 0;
    // The loop makes runs+1 passes. Pass 0 runs to the end and sets whole. Later passes sleep a
    // uniform 0 to whole ms before the kill. For example, whole = 800 gives bounded(801), which is
    // 0 to 800 inclusive.
    for (int run = 0; run <= runs; ++run) {   // run 0 goes to the end and gives the span kills are picked from
        QTemporaryDir tmp;
        const QString dir = tmp.path(), live = dir + "/Vantrel.mdb";
        ASSERT_TRUE(QDir(dir).mkdir("bak") && QDir(dir).mkdir("other"));
        makePadded(live, 'A');
        makePadded(dir + "/other/vantrel.mdb", 'B');
        QProcess child;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("VANTREL_KILLED_IN", dir);
        child.setProcessEnvironment(env);
        child.start(QCoreApplication::applicationFilePath(), {"--gtest_filter=DBEngine.KilledChild_BackupThenRestore"});
        // Output is gathered until "working" appears, even across split reads. Each wait allows 30
        // s, and the assert fails if the child ends first.
        for (QByteArray out; !(out += child.readAll()).contains("working");) ASSERT_TRUE(child.waitForReadyRead(30000));
        QElapsedTimer started;
        started.start();
        if (run == 0) {
            ASSERT_TRUE(child.waitForFinished(60000));
            ASSERT_EQ(child.exitCode(), 0) << child.readAll().toStdString();
            whole = started.elapsed();
        } else {
            QThread::msleep(random.bounded(quint32(whole) + 1));
            child.kill();
            child.waitForFinished(10000);
        }
        SCOPED_TRACE("run " + std::to_string(run));
        for (QDirIterator it(dir, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories); it.hasNext();) {
            const QString f = it.next();
            // The mask 01177 takes the failed-stat bit, owner execute and every group and other
            // bit. So only combinations of owner read and write pass, including for journals in
            // the subfolders.
            EXPECT_EQ(modeOf(f) & 01177, 0u) << f.toStdString();
        }
        const QString now = padOf(live);
        // Whenever the kill lands, the data file must be whole and hold either all its old rows or
        // all the restored ones.
        EXPECT_TRUE(now == "ok:A3000" || now == "ok:B3000") << now.toStdString();
        if (now == "ok:B3000") {
            ++restored;
            bool kept = false;
            for (const QString& f : QDir(dir).entryList({"BeforeRestore*"}, QDir::Files))
                kept = kept || (!f.endsWith("-journal") && padOf(dir + "/" + f) == "ok:A3000");
            EXPECT_TRUE(kept) << "the rows of the data file as it was are in no file";
        }
        // A backup may be missing if the kill came early, but one that exists must be complete.
        if (QFile::exists(dir + "/bak/vantrel.mdb")) EXPECT_EQ(padOf(dir + "/bak/vantrel.mdb"), "ok:A3000");
    }
    std::printf("%d runs killed within %lld ms of work, %d after the data file was restored\n", runs, whole, restored);
}

TEST(DBEngine, EngineFailuresAreToldByTheirCause) {
    using F = ado::FileFault;
    const struct { int code; int sysErrno; F fault; } rows[] = {
        {SQLITE_OK, 0, F::None},
        {SQLITE_BUSY, 0, F::InUse},
        {SQLITE_LOCKED, 0, F::InUse},
        {SQLITE_READONLY, 0, F::ReadOnly},
        {SQLITE_READONLY_DIRECTORY, 0, F::ReadOnly},
        {SQLITE_FULL, 0, F::DiskFull},
        {SQLITE_IOERR_WRITE, ENOSPC, F::DiskFull},
        {SQLITE_IOERR_WRITE, EFBIG, F::DiskFull},
        {SQLITE_CANTOPEN, EACCES, F::ReadOnly},
        {SQLITE_CANTOPEN, EROFS, F::ReadOnly},
        {SQLITE_IOERR_FSYNC, EIO, F::Other},
        {SQLITE_CORRUPT, 0, F::Damaged},
        {SQLITE_NOTADB, 0, F::NotADatabase},
        {SQLITE_ERROR, 0, F::Other},
    };
    // IOERR_WRITE and CANTOPEN are told apart by errno. ENOSPC or EFBIG means a full disk, EACCES
    // or EROFS means read-only, and an fsync failing with EIO falls to Other.
    for (const auto& r : rows)
        EXPECT_EQ(ado::ClassifyFailure(r.code, r.sysErrno), r.fault) << r.code << " errno " << r.sysErrno;

    const struct { F fault; long number; const char* text; } told[] = {
        {F::InUse, 3045, "The data file is in use by another program."},
        {F::ReadOnly, 3051, "The data file or its folder is read-only."},
        {F::DiskFull, 3026, "The disk is full."},
        {F::Damaged, 3343, "The data file is damaged."},
        {F::NotADatabase, 3343, "The data file is damaged."},
    };
    // Damaged and NotADatabase share number 3343 and the same text. None and Other are not listed
    // here.
    for (const auto& t : told) {
        const vb::RuntimeError e = dao::FaultError(t.fault);
        EXPECT_EQ(e.Number(), t.number);
        EXPECT_EQ(e.Description(), QString::fromUtf8(t.text));
    }
}

} // namespace
