/*
 * Test fixtures built as scope guards. Each installs a hook in the program's runtime (message box
 * handler, program-folder path, clock, read splitting) or in the process (file size limit,
 * rename), and its destructor puts back a default. Data files are built from the schema text with
 * SQLite directly. ProgramFolder's exec and query open a fresh connection per call, so they hold
 * no lock between calls. OtherProgram drives the sqlite3 shell over its input and uses a marker
 * SELECT to know when a statement has finished.
 */
#include "support/TestEnv.h"
#include "ado/Recordset.h"
#include "ado/Connection.h"
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <dlfcn.h>
#include <sqlite3.h>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include "SchemaText.h"
#include "forms/App.h"
#include "forms/Form.h"
#include "vb/Date.h"
#include "vb/MsgBox.h"

namespace testsupport {

void GlobalEnv::SetUp() {
    // No test may put a real box on screen: an unscripted box fails.
    vb::setMsgBoxHandler([](const QString& prompt, int, const QString&) {
        ADD_FAILURE() << "Unexpected message box: " << prompt.toStdString();
        return int(vb::vbCancel);
    });
    // A busy file asks after a moment, not after the program's ten seconds.
    ado::Connection::SetBusyPatience(200);
}

// Whether a box of this style has a button that gives answer.
static bool answerFits(int buttons, int answer) {
    // The low three bits pick the button set. For example, style 4 is Yes/No, so a scripted vbOK
    // fails there. Styles 6 and 7 accept no answer.
    switch (buttons & 7) {
    case 0: return answer == vb::vbOK;
    case 1: return answer == vb::vbOK || answer == vb::vbCancel;
    case 2: return answer == vb::vbAbort || answer == vb::vbRetry || answer == vb::vbIgnore;
    case 3: return answer == vb::vbYes || answer == vb::vbNo || answer == vb::vbCancel;
    case 4: return answer == vb::vbYes || answer == vb::vbNo;
    case 5: return answer == vb::vbRetry || answer == vb::vbCancel;
    default: return false;
    }
}

ScriptedMsgBox::ScriptedMsgBox() {
    vb::setMsgBoxHandler([this](const QString& prompt, int buttons, const QString& title) {
        bool mainVisible = false;
        for (forms::Form* f : forms::Form::loadedForms())
            if (f->metaObject()->className() == QByteArray("Customer")) mainVisible = f->isVisible();
        shown_.push_back({prompt, buttons, title, mainVisible});
        // Answers are used in FIFO order. A prompt or button mismatch fails the test but still
        // returns the scripted answer.
        if (!answers_.empty()) {
            const Answer a = answers_.front();
            answers_.pop_front();
            if (a.checkPrompt && prompt != a.prompt)
                ADD_FAILURE() << "Message box reads \"" << prompt.toStdString() << "\", expected \""
                              << a.prompt.toStdString() << "\"";
            if (!answerFits(buttons, a.answer))
                ADD_FAILURE() << "Answer " << a.answer << " scripted for a box of style " << buttons
                              << " that has no such button: " << prompt.toStdString();
            return a.answer;
        }
        // An unscripted box passes only when it is OK-only and allowUnexpected is set. Any other
        // box fails, and Cancel is returned so the calling code does not hang waiting.
        const bool okOnly = (buttons & 7) == 0;
        if (!(allowUnexpected_ && okOnly))
            ADD_FAILURE() << "Unexpected message box: " << prompt.toStdString();
        return okOnly ? int(vb::vbOK) : int(vb::vbCancel);
    });
}

ScriptedMsgBox::~ScriptedMsgBox() {
    // Restores the same failing handler GlobalEnv installs, not whatever handler was active before
    // construction.
    vb::setMsgBoxHandler([](const QString& prompt, int, const QString&) {
        ADD_FAILURE() << "Unexpected message box: " << prompt.toStdString();
        return int(vb::vbCancel);
    });
}

void MakeDataFile(const QString& path) {
    static const QString schema = QString::fromUtf8(kSchemaText);
    sqlite3* db = nullptr;
    // Opening with CREATE makes a new file at path. The whole schema then runs as one
    // multi-statement script.
    ASSERT_EQ(sqlite3_open_v2(path.toUtf8().constData(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr), SQLITE_OK);
    char* msg = nullptr;
    int rc = sqlite3_exec(db, schema.toUtf8().constData(), nullptr, nullptr, &msg);
    EXPECT_EQ(rc, SQLITE_OK) << (msg ? msg : "");
    sqlite3_free(msg);
    sqlite3_close(db);
}

OtherProgram::OtherProgram(const QString& file) : p_(std::make_unique<QProcess>()) {
    p_->start(QStringLiteral("sqlite3"), {QStringLiteral("-batch"), file});
    EXPECT_TRUE(p_->waitForStarted(5000)) << "sqlite3 shell did not start";
    // A 100 ms busy timeout makes a statement blocked by the program's lock come back as an error
    // from run rather than stall the shell.
    run(QStringLiteral(".timeout 100"));
}

OtherProgram::~OtherProgram() {
    if (p_->state() == QProcess::NotRunning) return;
    p_->write(".quit\n");
    p_->closeWriteChannel();
    // .quit lets the shell finish what it holds. If it has not ended after 5 s, it is killed.
    if (!p_->waitForFinished(5000)) kill();
}

QString OtherProgram::run(const QString& sql) {
    // A numbered marker for each call keeps the echo of an earlier call from being taken as this
    // one's. The loop gives up after 10 s.
    const QByteArray mark = "mark-" + QByteArray::number(++marks_);
    p_->write(sql.toUtf8() + "\nSELECT '" + mark + "';\n");
    QByteArray out;
    QElapsedTimer t;
    t.start();
    while (!out.contains(mark) && t.elapsed() < 10000) {
        p_->waitForReadyRead(100);
        out += p_->readAllStandardOutput();
    }
    EXPECT_TRUE(out.contains(mark)) << "sqlite3 shell did not answer: " << sql.toStdString();
    // Errors from sql reach stderr before the marker is echoed, so they are collected by now.
    return QString::fromUtf8(p_->readAllStandardError()).trimmed();
}

void OtherProgram::kill() {
    p_->kill();
    p_->waitForFinished(5000);
}

ProgramFolder::ProgramFolder(bool withDataFile) {
    EXPECT_TRUE(dir_.isValid());
    if (withDataFile) MakeDataFile(dataFile());
    const QString p = dir_.path();
    forms::setAppPathProvider([p] { return p; });
}

ProgramFolder::~ProgramFolder() { forms::setAppPathProvider({}); }

static sqlite3* openDirect(const QString& file) {
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(file.toUtf8().constData(), &db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) {
        ADD_FAILURE() << "cannot open " << file.toStdString();
        sqlite3_close(db);
        return nullptr;
    }
    // The 2 s busy timeout lets direct access wait out short locks held by the code under test.
    sqlite3_busy_timeout(db, 2000);
    return db;
}

void ProgramFolder::exec(const QString& sql) const {
    sqlite3* db = openDirect(dataFile());
    if (!db) return;
    char* msg = nullptr;
    int rc = sqlite3_exec(db, sql.toUtf8().constData(), nullptr, nullptr, &msg);
    EXPECT_EQ(rc, SQLITE_OK) << (msg ? msg : "") << " in " << sql.toStdString();
    sqlite3_free(msg);
    sqlite3_close(db);
}

std::vector<QStringList> ProgramFolder::query(const QString& sql) const {
    std::vector<QStringList> rows;
    sqlite3* db = openDirect(dataFile());
    if (!db) return rows;
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(db, sql.toUtf8().constData(), -1, &st, nullptr) != SQLITE_OK) {
        ADD_FAILURE() << sqlite3_errmsg(db) << " in " << sql.toStdString();
        sqlite3_close(db);
        return rows;
    }
    while (sqlite3_step(st) == SQLITE_ROW) {
        QStringList row;
        for (int i = 0; i < sqlite3_column_count(st); ++i) {
            // A text value "NULL" reads the same as a real null here.
            if (sqlite3_column_type(st, i) == SQLITE_NULL) row << QStringLiteral("NULL");
            else row << QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, i)));
        }
        rows.push_back(row);
    }
    sqlite3_finalize(st);
    sqlite3_close(db);
    return rows;
}

QString ProgramFolder::scalar(const QString& sql) const {
    auto rows = query(sql);
    // Returns an empty string when there is no row or no column.
    if (rows.empty() || rows[0].isEmpty()) return QString();
    return rows[0][0];
}

SplitReads::SplitReads() { ado::Recordset::SetSplitting(0, 3); }
SplitReads::~SplitReads() { ado::Recordset::SetSplitting(); }

PinnedClock::PinnedClock(const QDateTime& now) {
    vb::setClock([now] { return now; });
}
PinnedClock::~PinnedClock() { vb::setClock({}); }

// Ignoring SIGXFSZ makes a write past the limit fail with an error instead of killing the process.
// The old handler is kept for the destructor.
DiskRoom::DiskRoom(long bytes) : handler(std::signal(SIGXFSZ, SIG_IGN)) {
    ::getrlimit(RLIMIT_FSIZE, &saved);
    rlimit r = saved;
    // Only the soft limit changes, so the saved limits can be set back.
    r.rlim_cur = rlim_t(bytes);
    ::setrlimit(RLIMIT_FSIZE, &r);
}
DiskRoom::~DiskRoom() { ::setrlimit(RLIMIT_FSIZE, &saved), std::signal(SIGXFSZ, handler); }

namespace {
QByteArray failingRenameTo;
int failingRenameError = 0;
} // namespace

FailingRename::FailingRename(const QString& toSuffix, int error) {
    failingRenameTo = QFile::encodeName(toSuffix);
    failingRenameError = error;
}
// Clearing the suffix switches the override off. The error value is left in place.
FailingRename::~FailingRename() { failingRenameTo.clear(); }

} // namespace testsupport

// Defined in the test program, this rename is found before the C library's. dlsym with RTLD_NEXT
// looks up the next definition once and forwards to it. For example, FailingRename(".mdb", EACCES)
// makes a rename onto ".../Vantrel.mdb" return -1 with errno EACCES, while every other rename
// proceeds.
extern "C" int rename(const char* from, const char* to) noexcept {
    using Rename = int (*)(const char*, const char*);
    static const Rename system = reinterpret_cast<Rename>(::dlsym(RTLD_NEXT, "rename"));
    if (!testsupport::failingRenameTo.isEmpty() && QByteArray(to).endsWith(testsupport::failingRenameTo)) {
        errno = testsupport::failingRenameError;
        return -1;
    }
    return system(from, to);
}
