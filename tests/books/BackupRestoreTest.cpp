/*
 * Tests of the backup window (frmBackup) and the restore window (frmRestore), driven through their
 * controls and button handlers as a user would. Each case queues its expected message boxes on
 * `boxes` before the click that shows them, along with the answer each box returns. The fixture
 * points HOME at a temporary folder, keeps the settings file in the fixture folder, and uses
 * `elsewhere` as the backup folder. After each click the tests check the resulting state through
 * small helpers: hex contents of files, payment-type rows read over a separate connection, and the
 * remembered BackUpTo key.
 */
#include <functional>
#include <sqlite3.h>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include "ado/Connection.h"
#include "ado/Recordset.h"
#include "dao/DBEngine.h"
#include "books/frmBackup.h"
#include "books/GL.h"
#include "books/frmRestore.h"
#include "customers/Customer.h"
#include "customers/Profile.h"
#include "data/Globals.h"
#include "forms/Form.h"
#include "profile/PrivateProfile.h"
#include "support/FormDriver.h"
#include "support/WindowFixture.h"
#include "vb/MsgBox.h"

namespace {

using testsupport::WindowFixture;

// Returns the file's bytes as hex text, so contents can be compared whole. A file that cannot be
// opened and an empty file both give an empty string.
QString readAll(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? QString::fromLatin1(f.readAll().toHex()) : QString();
}

// The payment types of a data file, read with a connection of its own.
QStringList rowsOf(const QString& path) {
    auto cn = std::make_shared<ado::Connection>();
    cn->OpenFile(path, true);
    ado::Recordset rs;
    rs.Open("SELECT Type FROM tb_PaymentTypes", cn);
    QStringList out;
    // Gives one string per row, in the order the recordset returns them. An empty table gives an
    // empty list, which the damaged-restore test compares against.
    for (; !rs.Eof(); rs.MoveNext()) out << rs.Fields(0).Value().str();
    return out;
}

// Truncates the file, so shorter content fully replaces longer content. The ASSERT inside this
// void helper ends only the helper, not the calling test.
void writeBytes(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(bytes);
}

// The "(none)" default makes a missing key differ from any folder path the tests expect.
QString iniValue(const QString& ini) {
    return profile::GetPrivateProfileString("Data", "BackUpTo", "(none)", 256, ini);
}

// Builds 4000 rows of 500 zero-padded digits, about 2,000,000 bytes in all. That is larger than
// the 1 MiB (1 << 20) room that DiskRoom allows. The caller must create table pad first.
constexpr const char* kPadRows = "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 4000) "
                                 "INSERT INTO pad SELECT printf('%0500d', i) FROM n";

class BackupRestoreTest : public WindowFixture {
protected:
    // HOME is replaced before the base set-up runs, so nothing set up afterwards resolves the real
    // home.
    void SetUp() override {
        // The user's home is one of the test's own.
        savedHome = qgetenv("HOME");
        qputenv("HOME", home.path().toUtf8());
        WindowFixture::SetUp();
        // Set after the base set-up, as startAgain also does after its reset, so the settings file
        // is always the fixture folder's.
        Globals::IniPath = folder.iniFile();
        ASSERT_TRUE(elsewhere.isValid());
    }
    // Undoes SetUp in reverse order: the base first, then HOME.
    void TearDown() override {
        WindowFixture::TearDown();
        qputenv("HOME", savedHome);
    }
    // Every window closed and the state reset between the cases of a table.
    void startAgain() {
        forms::Form::unloadAll();
        // The reset is followed by setting IniPath again, the same order SetUp uses.
        testsupport::ResetWindowsAndState();
        Globals::IniPath = folder.iniFile();
        // Clears the box queue so expectations from one case cannot satisfy the next.
        boxes.clear();
    }
    void remember(const QString& value) {
        // Writes the BackUpTo key that the backup window reads when it loads.
        ASSERT_TRUE(profile::WritePrivateProfileString("Data", "BackUpTo", value, folder.iniFile()));
    }
    // A data file in another folder holding one payment type of its own.
    QString makeBackupIn(const QString& dir, const QString& name = "vantrel.mdb") {
        const QString path = dir + "/" + name;
        testsupport::MakeDataFile(path);
        ado::Connection cn;
        cn.OpenFile(path);
        cn.Execute("INSERT INTO tb_PaymentTypes (Type) VALUES ('From backup')");
        cn.Close();
        return path;
    }
    // elsewhere is the backup folder the tests choose; home is what HOME points to.
    QTemporaryDir elsewhere, home;
    QByteArray savedHome;
};

TEST_F(BackupRestoreTest, LoadShowsTheRememberedFolderOrOneThatLasts) {
    struct Case {
        const char* name;
        bool writeKey;
        QString value;
        QString expected;
    };
    const QString target = QDir::cleanPath(elsewhere.path());
    // Where the window falls back when the remembered folder is missing, unset, or the old
    // default. It lies under the test's home.
    const QString lasting = QDir::cleanPath(home.path()) + "/Vantrel backups";
    // Gives the relative value "bak" an existing folder under the home to resolve to.
    ASSERT_TRUE(QDir(home.path()).mkdir("bak"));
    const Case cases[] = {
        {"no key: a folder in the home, never the temporary one", false, "", lasting},
        {"the old default, in other capitals", true, "c:\\Temp", lasting},
        {"remembered folder", true, target, target},
        {"remembered without a full path", true, "bak", QDir::cleanPath(home.path()) + "/bak"},
        {"missing folder", true, target + "/gone", lasting},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Removed each case, so a case without a key really has none.
        QFile::remove(folder.iniFile());
        if (c.writeKey) remember(c.value);
        // A new window runs its load, which reads the ini written just above.
        auto& w = forms::Form::get<frmBackup>();
        EXPECT_EQ(w.Caption(), "Select Backup Drive and Folder");
        EXPECT_EQ(w.txtLocation.Text(), c.expected);
        // When the fallback folder is shown, the directory list stays at the home itself;
        // otherwise it shows the same folder as the text.
        EXPECT_EQ(w.Dir1.Path(), c.expected == lasting ? QDir::cleanPath(home.path()) : c.expected);
        if (c.expected != lasting) EXPECT_EQ(w.Drive1.Drive(), QDir::rootPath());
        // Unloads the window so the next case loads a new one.
        startAgain();
    }
}

TEST_F(BackupRestoreTest, ChoosingADriveOrFolderRewritesTheLocation) {
    remember(elsewhere.path());
    QDir(elsewhere.path()).mkdir("sub");
    auto& w = forms::Form::get<frmBackup>();
    w.txtLocation.setText("typed");
    EXPECT_EQ(w.Dir1.Path(), QDir::cleanPath(elsewhere.path()));   // typing moves no list
    // Moving the directory list rewrites the text box with the cleaned path.
    w.Dir1.setPath(elsewhere.path() + "/sub");
    EXPECT_EQ(w.txtLocation.Text(), QDir::cleanPath(elsewhere.path() + "/sub"));
    // A second drive is needed so that choosing one changes something.
    ASSERT_GE(w.Drive1.count(), 2);
    // Choosing a drive moves the directory list to that drive's root, and the text box follows it.
    w.Drive1.setCurrentIndex(1);
    EXPECT_EQ(w.Dir1.Path(), w.Drive1.Drive());
    EXPECT_EQ(w.txtLocation.Text(), w.Drive1.Drive());
}

TEST_F(BackupRestoreTest, BackupCopiesRemembersAndCloses_SecondOneOverwritesSilently_AlsoOfAReadOnlyFile) {
    remember(elsewhere.path());
    // Round 0 is a plain backup. Round 1 overwrites the existing copy after a new row, with only
    // the success box queued, so no overwrite question may appear. Round 2 copies a read-only data
    // file.
    for (int round = 0; round < 3; ++round) {
        SCOPED_TRACE(round);
        if (round == 1) folder.exec("INSERT INTO tb_PaymentTypes (Type) VALUES ('Later')");
        // A file the user may not write (0444) is one they want a copy of.
        if (round == 2) ASSERT_TRUE(QFile::setPermissions(folder.dataFile(), QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther));
        auto& w = forms::Form::get<frmBackup>();
        // T is the folder the window loaded from the remembered key.
        const QString T = w.txtLocation.Text();
        boxes.expect(vb::vbOK, "Vantrel data backed up successfully to " + T);
        w.btnBackup_Click();
        // A successful backup unloads the window.
        EXPECT_FALSE(forms::Form::isLoaded<frmBackup>());
        EXPECT_EQ(rowsOf(T + "/vantrel.mdb"), rowsOf(folder.dataFile()));
        EXPECT_EQ(iniValue(folder.iniFile()), T);
        // The temporary name used while copying must be gone once the copy is in place.
        EXPECT_FALSE(QFile::exists(T + "/vantrel.mdb.copying"));
        // The copy gets the source's permissions, read-only ones included in round 2.
        EXPECT_EQ(QFile::permissions(T + "/vantrel.mdb"), QFile::permissions(folder.dataFile()));
    }
    // Three rounds leave exactly one file, so each backup replaced the last in place.
    EXPECT_EQ(QDir(elsewhere.path()).entryList(QDir::Files).size(), 1);
}

TEST_F(BackupRestoreTest, MissingFolderIsCreatedOnYesAndLeftAloneOnNo_AsTheAbsoluteFolderItIs) {
    // The old default makes the window start on the fallback folder, not on either typed value.
    remember("C:\\TEMP");
    const QString absolute = elsewhere.path() + "/new", inHome = QDir::cleanPath(home.path()) + "/bak";
    // Each folder is answered No and then Yes. The relative "bak" resolves under the home, which
    // has no bak folder yet in this test.
    const struct { QString typed, T; int answer; } cases[] = {
        {absolute, absolute, vb::vbNo}, {absolute, absolute, vb::vbYes},
        {"bak", inHome, vb::vbNo}, {"bak", inHome, vb::vbYes},   // not where the program was started from
    };
    // The expected ini value. It changes only after a Yes, because a No backs nothing up.
    QString remembered = "C:\\TEMP";
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed.toStdString() + " " + std::to_string(c.answer));
        auto& w = forms::Form::get<frmBackup>();
        w.txtLocation.setText(c.typed);
        // The question names the resolved absolute folder, not the text as typed.
        boxes.expect(c.answer, "Create Folder (" + c.T + ")?");
        if (c.answer == vb::vbYes) boxes.expect(vb::vbOK, "Vantrel data backed up successfully to " + c.T);
        w.btnBackup_Click();
        ASSERT_GE(boxes.shown().size(), 1u);
        const auto& ask = boxes.shown().front();
        // Yes/No with No as the default button, so pressing Enter does not create a folder.
        EXPECT_EQ(ask.buttons, vb::vbYesNo | vb::vbQuestion | vb::vbDefaultButton2);
        EXPECT_EQ(ask.title, "Path does not exist!");
        EXPECT_EQ(QFile::exists(c.T + "/vantrel.mdb"), c.answer == vb::vbYes);
        if (c.answer == vb::vbYes) remembered = c.T;
        EXPECT_EQ(iniValue(folder.iniFile()), remembered);
        EXPECT_EQ(forms::Form::isLoaded<frmBackup>(), c.answer == vb::vbNo);
        // After No the window stays open, with the typed text replaced by the resolved path.
        if (c.answer == vb::vbNo) EXPECT_EQ(w.txtLocation.Text(), c.T);
        boxes.clear();
    }
    // The relative folder was never created in the working directory.
    EXPECT_FALSE(QFile::exists(QDir::currentPath() + "/bak"));
    // A restore window opened now starts in the last remembered backup folder.
    EXPECT_EQ(forms::Form::get<frmRestore>().Dir1.Path(), inHome);   // the restore looks where it went
}

TEST_F(BackupRestoreTest, FolderThatCannotBeCreatedOrNoFolderIsReportedAndChangesNothing) {
    remember(elsewhere.path());
    auto& w = forms::Form::get<frmBackup>();
    w.txtLocation.setText(elsewhere.path() + "/no/such");
    // An expectation without text accepts the "Create Folder" question whatever its path.
    boxes.expect(vb::vbYes);
    // The failed creation surfaces as the window's error box: procedure name, error number and
    // message.
    boxes.expect(vb::vbOK, "frmBackup.btnBackup_Click -76 Path not found.");
    w.btnBackup_Click();
    // An empty location is refused before any question or copy.
    w.txtLocation.setText("");
    boxes.expect(vb::vbOK, "Type or choose the folder to back up to.");
    w.btnBackup_Click();
    EXPECT_TRUE(forms::Form::isLoaded<frmBackup>());
    // Neither failure changed the remembered folder.
    EXPECT_EQ(iniValue(folder.iniFile()), elsewhere.path());
    // Nothing was written into the home, the folder an empty or relative path would resolve under.
    EXPECT_EQ(QDir(home.path()).entryList(QDir::Files), QStringList{});
}

TEST_F(BackupRestoreTest, RestoreIsEnabledExactlyWhileTheFolderHoldsTheDataFile) {
    QDir(elsewhere.path()).mkdir("with");
    QDir(elsewhere.path()).mkdir("without");
    // The data file's name is matched whatever its capitals.
    makeBackupIn(elsewhere.path() + "/with", "Vantrel.MDB");   // capitals do not matter
    auto& w = forms::Form::get<frmRestore>();
    EXPECT_EQ(w.Caption(), "Select Vantrel.mdb for restore");
    // Alternating twice checks that the button turns off again, not only on.
    for (const char* sub : {"without", "with", "without", "with"}) {
        SCOPED_TRACE(sub);
        w.Dir1.setPath(elsewhere.path() + "/" + sub);
        // The file list follows the directory list's path.
        EXPECT_EQ(w.File1.Path(), w.Dir1.Path());
        EXPECT_EQ(w.btnRestore.isEnabled(), QString(sub) == "with");
    }
    // FileName keeps the spelling found on disk, which the restore then opens.
    EXPECT_EQ(w.FileName, "Vantrel.MDB");
}

TEST_F(BackupRestoreTest, RestoreAsksWritesIntoTheLiveFileKeepsItAndCloses) {
    // The backup holds only 'From backup'; the live file gets 'Live' below.
    const QString backup = makeBackupIn(elsewhere.path());
    remember(elsewhere.path());
    folder.exec("INSERT INTO tb_PaymentTypes (Type) VALUES ('Live')");
    // A connection another program holds across the restore stays valid and reads what was restored.
    sqlite3* other = nullptr;
    // This raw SQLite handle stays open on the live file through all three rounds and is read only
    // at the end.
    ASSERT_EQ(sqlite3_open(folder.dataFile().toUtf8().constData(), &other), SQLITE_OK);
    const QString keep = QDir::cleanPath(folder.path()) + "/BeforeRestoreVantrel.mdb";
    // Round 1 must replace this older keep copy.
    writeBytes(keep, "an older kept file");
    for (int round = 0; round < 3; ++round) {   // No restores nothing; Yes restores, twice
        auto& w = forms::Form::get<frmRestore>();   // on the remembered backup folder
        EXPECT_EQ(QDir::cleanPath(w.Dir1.Path()), QDir::cleanPath(elsewhere.path()));
        // The question names the backup's modification time, in the locale's short format, and its
        // folder. Round 0 answers No, later rounds Yes.
        boxes.expect(round ? vb::vbYes : vb::vbNo, "Replace the data file with the backup of " +
                     QLocale().toString(QFileInfo(backup).lastModified(), QLocale::ShortFormat) + " in " +
                     QDir::cleanPath(elsewhere.path()) + "? The data file as it is now is kept as BeforeRestoreVantrel.mdb.");
        if (round) boxes.expect(vb::vbOK, "Vantrel data restored successfully\r\nThe data file as it was is kept as " + keep + ".");
        w.btnRestore_Click();
        // With a success box following, the question is the second-to-last box shown; with No it
        // is the only one.
        EXPECT_EQ(boxes.shown()[round ? boxes.shown().size() - 2 : 0].buttons, vb::vbYesNo | vb::vbQuestion | vb::vbDefaultButton2);
        EXPECT_EQ(rowsOf(folder.dataFile()), round == 0 ? QStringList{"Live"} : QStringList{"From backup"});
        // Round 1 keeps the live rows. Round 2 keeps what round 1 restored, so the keep copy then
        // holds 'From backup'.
        if (round) EXPECT_EQ(rowsOf(keep), round == 1 ? QStringList{"Live"} : QStringList{"From backup"});
        EXPECT_EQ(forms::Form::isLoaded<frmRestore>(), round == 0);
    }
    sqlite3_stmt* st = nullptr;
    ASSERT_EQ(sqlite3_prepare_v2(other, "SELECT group_concat(Type) FROM tb_PaymentTypes", -1, &st, nullptr), SQLITE_OK);
    ASSERT_EQ(sqlite3_step(st), SQLITE_ROW);
    // The handle opened before the restore sees the restored rows, so the restore wrote into the
    // same file rather than swapping in another.
    EXPECT_STREQ(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)), "From backup");
    sqlite3_finalize(st);
    sqlite3_close(other);
    // The pattern also matches journals and .new files, so no such remnants are left.
    EXPECT_EQ(QDir(folder.path()).entryList({"*.mdb*"}, QDir::Files),
              (QStringList{"BeforeRestoreVantrel.mdb", "Vantrel.mdb"}));
}

TEST_F(BackupRestoreTest, RestoreOfAFileThatIsNotSoundDataChangesNothing) {
    const QString chosen = QDir::cleanPath(elsewhere.path()) + "/vantrel.mdb";
    makeBackupIn(elsewhere.path());
    // The bytes of a sound data file are saved, then the file is removed so each case builds its
    // own.
    QFile good(chosen);
    ASSERT_TRUE(good.open(QIODevice::ReadOnly));
    const QByteArray dataFile = good.readAll();
    good.close();
    QFile::remove(chosen);
    const struct {
        const char* name;
        std::function<void()> make;
        const char* told;
    } cases[] = {
        {"text", [&] { writeBytes(chosen, "Dear customer,\nthis is a letter.\n"); }, " is not a Vantrel data file."},
        {"empty", [&] { writeBytes(chosen, ""); }, " is not a Vantrel data file."},
        {"first 4 KiB", [&] { writeBytes(chosen, dataFile.left(4096)); }, " is damaged."},
        {"no tables of ours", [&] {
             sqlite3* db = nullptr;
             sqlite3_open(chosen.toUtf8().constData(), &db);
             // A valid SQLite file with only an unrelated table.
             sqlite3_exec(db, "CREATE TABLE notes (t TEXT)", nullptr, nullptr, nullptr);
             sqlite3_close(db);
         }, " is not a Vantrel data file."},
        {"damaged page", [&] {
             QByteArray bytes = dataFile;
             // Overwrites the third 4096-byte block, from byte 8192 to 12287, with 0x01 bytes.
             bytes.replace(2 * 4096, 4096, QByteArray(4096, '\x01'));
             writeBytes(chosen, bytes);
         }, " is damaged."},
    };
    const QString before = readAll(folder.dataFile());
    auto& w = forms::Form::get<frmRestore>();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts with no file at the chosen path.
        QFile::remove(chosen);
        c.make();
        // Setting the path again refreshes the file list, so the button reflects the new file.
        w.Dir1.setPath(elsewhere.path());
        ASSERT_TRUE(w.btnRestore.isEnabled());
        // The message is the chosen path, the reason, then two spaces before the closing sentence.
        boxes.expect(vb::vbOK, chosen + c.told + "  Nothing was restored.");
        w.btnRestore_Click();
        EXPECT_EQ(readAll(folder.dataFile()), before);
        // No keep copy or partial file was left in the program folder.
        EXPECT_EQ(QDir(folder.path()).entryList({"*.mdb*"}, QDir::Files), QStringList{"Vantrel.mdb"});
    }
    // The live file, untouched, still has no payment types.
    EXPECT_EQ(rowsOf(folder.dataFile()), QStringList{});
}

TEST_F(BackupRestoreTest, RestoreRefusesWhileAConnectionOrAnotherProgramHoldsTheLiveFile) {
    makeBackupIn(elsewhere.path());
    const QString before = readAll(folder.dataFile());
    auto& w = forms::Form::get<frmRestore>();
    w.Dir1.setPath(elsewhere.path());
    {
        ado::Connection cn;
        // A connection of this program stays open until the end of this block.
        cn.OpenFile(folder.dataFile());
        boxes.expect(vb::vbYes);
        // With the file held open, the restore reports the window's error box and goes no further.
        boxes.expect(vb::vbOK, "frmRestore.btnRestore_Click -3045 Could not use '" + QDir::cleanPath(folder.path()) +
                                   "/Vantrel.mdb'; file already in use.");
        w.btnRestore_Click();
    }
    {
        // Another program's lock is waited for; Cancel stops with nothing more to say.
        testsupport::OtherProgram other(folder.dataFile());
        // An empty reply means the exclusive transaction began without error.
        EXPECT_EQ(other.run("BEGIN EXCLUSIVE;"), QString());
        boxes.expect(vb::vbYes);
        // The retry question is answered Cancel, and no further box may follow.
        boxes.expect(vb::vbCancel, "The data file is busy in another copy of Vantrel. Try again?");
        w.btnRestore_Click();
        // Releases the other program's lock before the final checks.
        other.run("ROLLBACK;");
    }
    EXPECT_EQ(readAll(folder.dataFile()), before);
    EXPECT_EQ(QDir(folder.path()).entryList({"*.mdb*"}, QDir::Files), QStringList{"Vantrel.mdb"});
}

TEST_F(BackupRestoreTest, RestoreOverADeadWritersJournalOrAnUnreadableFileIsExactlyTheBackup) {
    makeBackupIn(elsewhere.path());
    const QString live = folder.dataFile();
    const QString keep = QDir::cleanPath(folder.path()) + "/BeforeRestoreVantrel.mdb";
    enum Live { DeadWriter, NotADatabase, Missing };
    for (Live state : {DeadWriter, NotADatabase, Missing}) {
        SCOPED_TRACE(int(state));
        // Each state starts from a new live file and no keep copy.
        QFile::remove(live);
        QFile::remove(keep);
        testsupport::MakeDataFile(live);
        // Fills the file with 500 rows of 300 characters, about 150,000 bytes of text. That is
        // large enough that a two-page cache must write changed pages before commit.
        folder.exec("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 500) "
                    "INSERT INTO tb_PaymentTypes (Type) SELECT printf('%0300d', i) FROM n");
        if (state == DeadWriter) {
            // A writer killed mid-transaction leaves a journal that would roll its old pages back into any new file.
            testsupport::OtherProgram writer(live);
            writer.run("PRAGMA cache_size = 2; BEGIN; UPDATE tb_PaymentTypes SET Type = Type || 'x';");
            // Killed before COMMIT, the writer leaves its journal beside the file.
            writer.kill();
            ASSERT_TRUE(QFile::exists(live + "-journal"));
        } else if (state == NotADatabase) {
            // The garbage file and the unrelated journal must both be replaced, not rolled into
            // the result.
            writeBytes(live, "not a database");
            writeBytes(live + "-journal", "a journal of something else");
        } else {
            QFile::remove(live);
        }
        // Empty for Missing, since readAll of a missing file gives an empty string.
        const QString oldBytes = readAll(live);
        auto& w = forms::Form::get<frmRestore>();
        w.Dir1.setPath(elsewhere.path());
        boxes.expect(vb::vbYes);
        // With no live file there is nothing to keep, so the success box has no keep line.
        boxes.expect(vb::vbOK, state == Missing ? QString("Vantrel data restored successfully")
                                                : "Vantrel data restored successfully\r\nThe data file as it was is kept as " +
                                                      keep + ".");
        w.btnRestore_Click();
        // No journal is left, so nothing can be rolled back into the restored file later.
        EXPECT_FALSE(QFile::exists(live + "-journal"));
        EXPECT_EQ(rowsOf(live), QStringList{"From backup"});
        EXPECT_EQ(folder.scalar("PRAGMA integrity_check"), "ok");
        // The dead writer's changes were rolled back in the keep copy, leaving the 500 original
        // rows.
        if (state == DeadWriter) EXPECT_EQ(rowsOf(keep).size(), 500);   // as before the dead writer began
        // An unreadable file is kept byte for byte.
        if (state == NotADatabase) EXPECT_EQ(readAll(keep), oldBytes);
        EXPECT_EQ(QFile::exists(keep), state != Missing);
        startAgain();
    }
}

TEST_F(BackupRestoreTest, RestoreClosesTheDataWindowsFirstAndReloadsTheMainList) {
    const QString backup = makeBackupIn(elsewhere.path());
    {
        auto cn = std::make_shared<ado::Connection>();
        cn->OpenFile(backup);
        cn->Execute("INSERT INTO tb_Client (CustNum, Lname, Fname) VALUES (1001, 'Kept', 'Ann')");
    }
    // The live file has both clients, so the list must shrink after the restore.
    folder.exec("INSERT INTO tb_Client (CustNum, Lname, Fname) VALUES (1001, 'Kept', 'Ann'), (1002, 'Removed', 'Bo')");
    folder.exec("INSERT INTO tb_Vendor (VendorNum, Company) VALUES (1, 'Acme')");
    auto& main = forms::Form::get<Customer>();
    // Three rows before and, below, two after: the count drops by the one client absent from the
    // backup.
    ASSERT_EQ(main.CustList2.Rows(), 3);
    // Profile opens on client 1002, whom the backup does not hold.
    Globals::CurrentCustNum = 1002;
    forms::Form::get<Profile>().Show();
    forms::Form::get<GL>().Show();
    auto& w = forms::Form::get<frmRestore>();
    w.Show();
    w.Dir1.setPath(elsewhere.path());
    boxes.expect(vb::vbYes);
    // The success box's text is checked afterwards through lastPrompt instead.
    boxes.allowUnexpected(true);   // the success box
    w.btnRestore_Click();
    EXPECT_TRUE(boxes.lastPrompt().startsWith("Vantrel data restored successfully"));
    // The data windows are closed during the click, before the file is replaced.
    EXPECT_FALSE(forms::Form::isLoaded<Profile>());
    EXPECT_FALSE(forms::Form::isLoaded<GL>());
    // The restore window closes only once pending events are processed.
    testsupport::pump();
    EXPECT_FALSE(forms::Form::isLoaded<frmRestore>());
    ASSERT_TRUE(forms::Form::isLoaded<Customer>());
    EXPECT_EQ(main.CustList2.Rows(), 2);
    EXPECT_EQ(main.CustList2.TextMatrix(1, 2), "Kept, Ann");
    // The shared payment-type recordset was reopened on the restored file, which holds one type.
    EXPECT_EQ(Globals::rsPayTypes->RecordCount(), 1);   // the restored file's list
}

// A window whose close asks a question the user answers Cancel.
class Refusing : public forms::Form {
public:
    void Form_QueryUnload(bool& Cancel, int) override { Cancel = refuse; }
    // Set to false at the end of the test so the window can be unloaded afterwards.
    bool refuse = true;
};

TEST_F(BackupRestoreTest, AWindowThatStaysOpenCancelsTheRestore) {
    makeBackupIn(elsewhere.path());
    folder.exec("INSERT INTO tb_Client (CustNum, Lname, Fname) VALUES (1002, 'Still', 'Here')");
    const QString before = readAll(folder.dataFile());
    forms::Form::get<Customer>();
    Globals::CurrentCustNum = 1002;
    forms::Form::get<Profile>().Show();
    auto& stays = forms::Form::get<Refusing>();
    stays.Show();
    auto& w = forms::Form::get<frmRestore>();
    w.Dir1.setPath(elsewhere.path());
    boxes.expect(vb::vbYes);
    w.btnRestore_Click();
    // Only the question was shown, so the refused close stopped the restore silently.
    EXPECT_EQ(boxes.shown().size(), 1u);
    EXPECT_TRUE(forms::Form::isLoaded<Refusing>());
    EXPECT_EQ(readAll(folder.dataFile()), before);
    // No keep copy was made before the restore stopped.
    EXPECT_FALSE(QFile::exists(folder.path() + "/BeforeRestoreVantrel.mdb"));
    stays.refuse = false;
}

TEST_F(BackupRestoreTest, BackupOfADamagedDataFileKeepsTheLastGoodBackup) {
    remember(elsewhere.path());
    // 2000 rows of 200 characters, about 400,000 bytes, so the bytes at offset 40000 lie inside
    // table pages.
    folder.exec("CREATE TABLE big (x); WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 2000) "
                "INSERT INTO big SELECT printf('%0200d', i) FROM n");
    const QString T = QDir::cleanPath(elsewhere.path());
    // The last good backup, which must survive the failed backup.
    const QString lastGood = makeBackupIn(T);
    const QString good = readAll(lastGood);
    QFile f(folder.dataFile());
    ASSERT_TRUE(f.open(QIODevice::ReadWrite));
    f.seek(40000);
    // 16 KiB of 0x01 bytes from offset 40000 damage the data file.
    f.write(QByteArray(16384, '\x01'));
    f.close();
    auto& w = forms::Form::get<frmBackup>();
    boxes.expect(vb::vbOK, "The data file is damaged; the last backup in " + T + " was kept.");
    w.btnBackup_Click();
    EXPECT_EQ(readAll(lastGood), good);
    // No partial or temporary file sits beside the kept backup.
    EXPECT_EQ(QDir(T).entryList(QDir::Files), QStringList{"vantrel.mdb"});
    EXPECT_TRUE(forms::Form::isLoaded<frmBackup>());
}

TEST_F(BackupRestoreTest, BackupIsConsistentWhileAnotherProgramWrites_AndNeverOntoItself) {
    remember(elsewhere.path());
    folder.exec("INSERT INTO tb_PaymentTypes (Type) VALUES ('Committed')");
    {
        testsupport::OtherProgram writer(folder.dataFile());
        // The writer's open transaction holds an uncommitted row while the backup runs.
        writer.run("BEGIN IMMEDIATE; INSERT INTO tb_PaymentTypes (Type) VALUES ('Uncommitted');");
        auto& w = forms::Form::get<frmBackup>();
        const QString T = w.txtLocation.Text();
        boxes.expect(vb::vbOK, "Vantrel data backed up successfully to " + T);
        w.btnBackup_Click();
        // The copy contains only committed data.
        EXPECT_EQ(rowsOf(T + "/vantrel.mdb"), QStringList{"Committed"});
        // The backup left the writer able to commit.
        EXPECT_EQ(writer.run("COMMIT;"), QString());
    }
    // A folder that is the program folder under another name.
    const QString link = elsewhere.path() + "/program";
    // A symbolic link makes another path to the program folder.
    ASSERT_TRUE(QFile::link(folder.path(), link));
    const QString live = readAll(folder.dataFile());
    auto& w = forms::Form::get<frmBackup>();
    w.txtLocation.setText(link);
    // The link is recognised as the program folder, so the copy is refused.
    boxes.expect(vb::vbOK, "A backup cannot go into the program folder; choose another folder.");
    w.btnBackup_Click();
    EXPECT_EQ(readAll(folder.dataFile()), live);
    // The remembered folder is still the one from the first backup.
    EXPECT_EQ(iniValue(folder.iniFile()), QDir::cleanPath(elsewhere.path()));
    // A backup folder without room is named as the backup folder.
    folder.exec(QStringLiteral("CREATE TABLE pad (x); ") + kPadRows);
    w.txtLocation.setText(elsewhere.path());
    // The message names the folder as typed.
    boxes.expect(vb::vbOK, "The disk of the backup folder " + elsewhere.path() + " is full; choose another folder.");
    // Room is limited from here to the end of the test, so the roughly 2 MB copy cannot fit.
    testsupport::DiskRoom room(1 << 20);
    w.btnBackup_Click();
}

TEST_F(BackupRestoreTest, AFailedOrRefusedRestoreKeepsTheEarlierKeepCopy) {
    const QString keep = folder.path() + "/BeforeRestoreVantrel.mdb", link = elsewhere.path() + "/linked";
    writeBytes(keep, "kept by an earlier restore");
    const QString kept = readAll(keep), live = readAll(folder.dataFile());
    // Pads the backup to about 2 MB through another program; the temporary is destroyed at the end
    // of the statement.
    testsupport::OtherProgram(makeBackupIn(elsewhere.path())).run(QStringLiteral("CREATE TABLE pad (x); ") + kPadRows + ";");
    // A folder holding a link named like the data file, pointing at the live file.
    ASSERT_TRUE(QDir(elsewhere.path()).mkdir("linked") && QFile::link(folder.dataFile(), link + "/Vantrel.mdb"));
    // The program folder (the live file itself), a link to it, a backup larger than the disk has room for.
    for (const QString& dir : {folder.path(), link, elsewhere.path()}) {
        const bool full = dir == elsewhere.path();
        forms::Form::get<frmRestore>().Dir1.setPath(dir);
        // The live file and the link to it are refused before any question.
        if (full) boxes.expect(vb::vbYes);   // asked only about a backup
        boxes.expect(vb::vbOK, full ? "frmRestore.btnRestore_Click -3026 The disk is full."
                                    : "This is the data file in use. Choose the folder of a backup.");
        // 1 << 20 is 1 MiB, smaller than the padded backup; 1L << 40 is 1 TiB, so room never
        // matters there.
        testsupport::DiskRoom room(full ? 1 << 20 : 1L << 40);
        forms::Form::get<frmRestore>().btnRestore_Click();
        EXPECT_EQ(readAll(keep), kept);
        EXPECT_EQ(readAll(folder.dataFile()), live);
        // The earlier keep copy and the live file are both still there, and no other .mdb file.
        EXPECT_EQ(QDir(folder.path()).entryList({"*.mdb*"}, QDir::Files), (QStringList{"BeforeRestoreVantrel.mdb", "Vantrel.mdb"}));
    }
}

// Whatever step after the copy of the books fails, they are in the data file
// or in a file the user is told of; an earlier keep copy goes only when replaced.
TEST_F(BackupRestoreTest, ARestoreWhoseKeepStepFailsIsDoneAndNamesTheTrueCopy_OrChangesNothing) {
    const QString dir = QDir::cleanPath(folder.path()), keep = dir + "/BeforeRestoreVantrel.mdb", live = folder.dataFile();
    makeBackupIn(elsewhere.path());
    const struct {
        const char* name;
        // Path suffix whose rename fails with EIO. An empty string gives error 0 below, so no
        // rename fails.
        const char* failRenameTo;
        bool keepIsFolder, leftover, unreadable;
        const char* keptIn;   // restored and kept in keep + keptIn; nullptr: a report of the failure
    } cases[] = {
        {"a folder of the keep copy's name", "", true, false, false, ".new"},
        {"the keep copy cannot be renamed into place", "/BeforeRestoreVantrel.mdb", false, false, false, ".new"},
        {"a copy left by a restore that was cut off", "", false, true, false, ""},
        {"the copy of the books cannot be put down", ".mdb.new", false, false, false, nullptr},
        {"an unreadable data file cannot be replaced", "/Vantrel.mdb", false, false, true, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Removes files and folders alike, since one case makes a folder with a keep-copy name.
        for (const QString& f : QDir(dir).entryList({"*.mdb*"}, QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot))
            QFile::remove(dir + "/" + f), QDir(dir + "/" + f).removeRecursively();
        testsupport::MakeDataFile(live);
        folder.exec("INSERT INTO tb_PaymentTypes (Type) VALUES ('Live')");
        if (c.unreadable) writeBytes(live, "not a database");
        if (c.keepIsFolder) ASSERT_TRUE(QDir(dir).mkdir("BeforeRestoreVantrel.mdb"));
        else writeBytes(keep, "kept by an earlier restore");
        // A copy with the .new name, as a restore cut off midway would leave.
        if (c.leftover) ASSERT_TRUE(QFile::copy(live, keep + ".new"));
        // Snapshots taken before the click; a missing file reads as an empty string.
        const QString before = readAll(live), earlier = readAll(keep), leftover = readAll(keep + ".new");
        auto& w = forms::Form::get<frmRestore>();
        w.Dir1.setPath(elsewhere.path());
        boxes.expect(vb::vbYes);
        // The message names where the old live file ended up: keep plus ".new" when it could not
        // be renamed into place, keep itself otherwise.
        if (c.keptIn) boxes.expect(vb::vbOK, "Vantrel data restored successfully\r\nThe data file as it was is kept as " +
                                                 keep + c.keptIn + ".");
        else boxes.expect(vb::vbOK);
        {
            // Renames fail only while this object lives, so startAgain and the checks run
            // normally.
            testsupport::FailingRename fails(c.failRenameTo, *c.failRenameTo ? EIO : 0);
            w.btnRestore_Click();
        }
        if (!c.keptIn) EXPECT_TRUE(boxes.lastPrompt().startsWith("frmRestore.btnRestore_Click -")) << boxes.lastPrompt().toStdString();
        // Copy failures name the source, the .new path, and say nothing was restored.
        if (!c.keptIn && !c.unreadable)
            EXPECT_TRUE(boxes.lastPrompt().endsWith(" could not be copied to " + keep + ".new; nothing was restored."));
        // True when the restore succeeded but the old live file stayed under the .new name.
        const bool keptAside = c.keptIn && *c.keptIn;
        if (c.keptIn) {
            EXPECT_EQ(rowsOf(live), QStringList{"From backup"});
            EXPECT_EQ(rowsOf(keep + c.keptIn), QStringList{"Live"});
        } else {
            EXPECT_EQ(readAll(live), before);
        }
        // The earlier keep copy survives unless a newer keep copy took its name.
        if (keptAside || !c.keptIn) EXPECT_EQ(readAll(keep), earlier);   // replaced only by a newer keep copy
        // A leftover from a cut-off restore is left untouched.
        if (c.leftover) EXPECT_EQ(readAll(keep + ".new"), leftover);
        QStringList left = QDir(dir).entryList({"*.mdb*"}, QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot);
        left.removeAll("Vantrel.mdb"), left.removeAll("BeforeRestoreVantrel.mdb");
        // Only a kept-aside copy or the leftover may remain under the .new name.
        EXPECT_EQ(left, keptAside || c.leftover ? QStringList{"BeforeRestoreVantrel.mdb.new"} : QStringList{});
        startAgain();
    }
}

TEST_F(BackupRestoreTest, FailedCopyLeavesTheTargetAsItWas) {
    const QString target = elsewhere.path() + "/vantrel.mdb";
    QFile f(target);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("earlier backup");
    f.close();
    try {
        // The final true is passed with a target that already holds an earlier backup.
        dao::CopyDatabase(folder.path() + "/missing.mdb", target, true);
        ADD_FAILURE() << "copy of a missing file succeeded";
    } catch (const vb::RuntimeError& e) {
        // The copy of a missing source throws a runtime error numbered 53.
        EXPECT_EQ(e.Number(), 53);
    }
    // The target still holds its earlier bytes, so a failed copy did not truncate it.
    EXPECT_EQ(readAll(target), QString::fromLatin1(QByteArray("earlier backup").toHex()));
}

TEST_F(BackupRestoreTest, BackupFolderIsRememberedWithThePathTheSplashSets_OrToldWhenItCannotBe) {
    const QString T = QDir::cleanPath(elsewhere.path());
    struct Case { const char* name; QString ini; const char* told; };
    const Case cases[] = {
        {"as the splash sets it", folder.path() + "\\Vantrel.ini", ""},
        {"a settings folder that is gone", folder.path() + "/gone/Vantrel.ini",
         "\r\nBacked up, but the folder could not be remembered."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Globals::IniPath = c.ini;
        auto& w = forms::Form::get<frmBackup>();
        w.txtLocation.setText(T);
        boxes.expect(vb::vbOK, "Vantrel data backed up successfully to " + T + c.told);
        w.btnBackup_Click();
        EXPECT_FALSE(forms::Form::isLoaded<frmBackup>());
    }
    // Only the first case wrote the key; the second left the file as it was.
    EXPECT_EQ(iniValue(folder.iniFile()), T);
    EXPECT_EQ(QDir(folder.path()).entryList({"*.ini"}, QDir::Files), QStringList{"Vantrel.ini"});
    EXPECT_FALSE(QFile::exists(folder.path() + "\\Vantrel.ini"));   // no file named with the backslash
    Globals::IniPath = folder.path() + "\\Vantrel.ini";
    // A window loaded with the backslash path reads the value written earlier.
    EXPECT_EQ(forms::Form::get<frmBackup>().txtLocation.Text(), T);
}

TEST_F(BackupRestoreTest, FileListMatchesPatternsIgnoringCase) {
    for (const char* n : {"a.MDB", "b.mdb", "c.txt", "noext"}) {
        QFile f(elsewhere.path() + "/" + n);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    controls::FileListBox list;
    list.setPath(elsewhere.path());
    struct Case { const char* pattern; QStringList names; };
    // Matching ignores case. Patterns separated by ';' are combined, '?' stands for one character,
    // and "*.*" also lists a name without an extension.
    for (const Case& c : {Case{"*.mdb", {"a.MDB", "b.mdb"}}, Case{"*.*", {"a.MDB", "b.mdb", "c.txt", "noext"}},
                          Case{"B.MDB;*.txt", {"b.mdb", "c.txt"}}, Case{"?.mdb", {"a.MDB", "b.mdb"}}}) {
        SCOPED_TRACE(c.pattern);
        list.setPattern(c.pattern);
        QStringList got;
        // Collects the listed names in list order, the order the expected lists give.
        for (int i = 0; i < list.ListCount(); ++i) got << list.List(i);
        EXPECT_EQ(got, c.names);
    }
}

} // namespace
