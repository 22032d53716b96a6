/*
 * Copies the live data file into a folder the user picks and remembers that folder in the settings
 * file. The drive list steers the folder list, and the folder list rewrites the path box, so
 * txtLocation always holds the target that btnBackup_Click reads. Form_Load starts from the
 * remembered folder or, failing that, from a lasting folder in the user's home. Each handler runs
 * inside backupfiles::Trap, which reports any error not yet answered with the handler's label.
 * Known copy faults become plain messages instead.
 */
#include "books/frmBackup.h"
#include <QDir>
#include <unistd.h>
#include <QFile>
#include <QFileInfo>
#include "dao/DBEngine.h"
#include "data/Globals.h"
#include "forms/App.h"
#include "fso/FileSystem.h"
#include "vb/MsgBox.h"
#include "vb/RuntimeError.h"

namespace {

// The lists start 780 to the right of the labels, and kListW ends them at kLeft + kWidth, the same
// right edge the buttons use.
constexpr int kLeft = 120, kLabelH = 240, kWidth = 4200, kButtonW = 1300, kButtonH = 375;
constexpr int kListLeft = kLeft + 780, kListW = kWidth - 780;

// The settings written on other machines name the old default folder; here
// it stands for the lasting one (the temporary folder is emptied at boot).
QString BackupFolderFromSetting(const QString& value) {
    // The match ignores case, so "c:\temp" also maps to the lasting folder, as does a missing key
    // read back as empty.
    if (value.isEmpty() || value.compare(QStringLiteral("C:\\TEMP"), Qt::CaseInsensitive) == 0)
        return backupfiles::LastingFolder();
    return backupfiles::AbsoluteFolder(value);
}

} // namespace

namespace backupfiles {

QString DataFileIn(const QString& folder, const QString& name) {
    return fso::ResolvePath(fso::InFolder(folder, name));
}

void ShowReport(const QString& label, long number, const QString& description) {
    // A description that ends its own sentence gets no second full stop.
    const QString end = description.endsWith(QLatin1Char('.')) ? QString() : QStringLiteral(".");
    // For example, label "frmBackup.Form_Load -", number 76 and description "Path not found" give
    // "frmBackup.Form_Load -76 Path not found.".
    vb::MsgBox(label + QString::number(number) + QLatin1Char(' ') + description + end, vb::vbOKOnly);
}

QString LastingFolder() { return QDir::cleanPath(QDir::homePath() + QStringLiteral("/Vantrel backups")); }

QString AbsoluteFolder(const QString& folder) {
    QString path = folder;
    // "~" alone becomes the home folder, and "~/bk" becomes home + "/bk". A relative "bk" is
    // resolved against home and cleaned, so it does not depend on the working folder.
    if (path == QLatin1String("~") || path.startsWith(QLatin1String("~/"))) path = QDir::homePath() + path.mid(1);
    return QDir::isAbsolutePath(path) ? path : QDir::cleanPath(QDir(QDir::homePath()).absoluteFilePath(path));
}

QString RememberedFolder() {
    // The default of "C:\TEMP" makes a missing key and the old default take the same path to the
    // lasting folder.
    return BackupFolderFromSetting(Globals::ReadIniString(QStringLiteral("Data"), QStringLiteral("BackUpTo"),
                                                          QStringLiteral("C:\\TEMP"), Globals::IniPath));
}

} // namespace backupfiles

frmBackup::frmBackup() {
    setCaption(QStringLiteral("Select Backup Drive and Folder"));
    setFixedBorder();

    int y = 120;
    lblDrive.setCaption(QStringLiteral("Drive"));
    lblDrive.Move(kLeft, y + 60, 700, kLabelH);
    Drive1.Move(kListLeft, y, kListW, 330);
    y += 450;
    lblFolder.setCaption(QStringLiteral("Folder"));
    lblFolder.Move(kLeft, y, 700, kLabelH);
    Dir1.Move(kListLeft, y, kListW, 2400);
    y += 2400 + 150;
    txtLocation.Move(kListLeft, y, kListW, 315);
    y += 315 + 240;
    btnBackup.setCaption(QStringLiteral("&Backup"));
    // This leaves a gap of 120 between Backup's right edge (kLeft + kWidth - kButtonW - 120) and
    // Cancel's left edge.
    btnBackup.Move(kLeft + kWidth - 2 * kButtonW - 120, y, kButtonW, kButtonH);
    btnCancel.setCaption(QStringLiteral("&Cancel"));
    btnCancel.setCancel(true);
    btnCancel.Move(kLeft + kWidth - kButtonW, y, kButtonW, kButtonH);
    setClientSize(kLeft + kWidth + 120, y + kButtonH + 120);

    Drive1.Change = [this] { Drive1_Change(); };
    Dir1.Change = [this] { Dir1_Change(); };
    btnBackup.Click = [this] { btnBackup_Click(); };
    btnCancel.Click = [this] { btnCancel_Click(); };
}

void frmBackup::Form_Load() {
    const QString folder = backupfiles::RememberedFolder();
    if (fso::FolderExists(folder)) {
        txtLocation.setText(folder);
        Drive1.setDrive(QStringLiteral("C"));
        // Trap reports a folder the list cannot show and returns. txtLocation is already filled,
        // so the remembered folder is still offered.
        backupfiles::Trap(QStringLiteral("frmBackup.Form_Load -"), [&] { Dir1.setPath(folder); });
    } else {
        // A folder that is gone (or the first backup's, not made yet) gives
        // way to one that lasts; the backup offers to make it. The folder
        // list shows where it goes.
        const QString lasting = backupfiles::LastingFolder();
        // The list shows the parent, because the lasting folder may not exist yet. The box is
        // filled afterwards, so it ends on the lasting folder even if a list change rewrote it.
        backupfiles::Trap(QStringLiteral("frmBackup.Form_Load -"), [&] { Dir1.setPath(QFileInfo(lasting).absolutePath()); });
        txtLocation.setText(lasting);
    }
}

void frmBackup::Drive1_Change() {
    backupfiles::Trap(QStringLiteral("frmBackup.Drive1_Change -"), [&] { Dir1.setPath(Drive1.Drive()); });
}

void frmBackup::Dir1_Change() {
    backupfiles::Trap(QStringLiteral("frmBackup.Dir1_Change -"), [&] { txtLocation.setText(Dir1.Path()); });
}

void frmBackup::btnBackup_Click() {
    backupfiles::Trap(QStringLiteral("frmBackup.btnBackup_Click -"), [&] {
        if (txtLocation.Text().isEmpty()) {
            vb::MsgBox(QStringLiteral("Type or choose the folder to back up to."), vb::vbOKOnly);
            return;
        }
        // Shown, asked about and remembered as the folder it is, wherever
        // the program was started from.
        const QString T = backupfiles::AbsoluteFolder(txtLocation.Text());
        // Writing the absolute path back keeps the box, the prompt and the saved setting in
        // agreement.
        txtLocation.setText(T);
        if (!fso::FolderExists(T)) {
            if (vb::MsgBox(QStringLiteral("Create Folder (") + T + QStringLiteral(")?"),
                           vb::vbYesNo | vb::vbQuestion | vb::vbDefaultButton2,
                           QStringLiteral("Path does not exist!")) != vb::vbYes)
                return;
            fso::CreateFolder(T);
        }
        // The backup would replace the data file itself.
        if (fso::SameFile(T, forms::AppPath())) {
            vb::MsgBox(QStringLiteral("A backup cannot go into the program folder; choose another folder."), vb::vbOKOnly);
            return;
        }
        const QString target = backupfiles::DataFileIn(T);
        try {
            dao::CopyDatabase(backupfiles::DataFileIn(forms::AppPath()), target, true);
        } catch (const vb::RuntimeError& e) {
            // The data file is only read: a file that cannot be written is
            // the backup folder's, when the system says it cannot be written.
            auto is = [&](ado::FileFault f) {
                // A fault is matched on both number and description against dao::FaultError's
                // error for that fault, so faults sharing a number stay apart.
                const vb::RuntimeError known = dao::FaultError(f);
                return e.Number() == known.Number() && e.Description() == known.Description();
            };
            QString why;
            if (is(ado::FileFault::Damaged))
                why = QStringLiteral("The data file is damaged; the last backup in ") + T + QStringLiteral(" was kept.");
            else if (is(ado::FileFault::ReadOnly) && ::access(QFile::encodeName(T).constData(), W_OK) != 0)
                why = QStringLiteral("The backup folder ") + T + QStringLiteral(" is read-only; choose another folder.");
            else if (is(ado::FileFault::DiskFull))
                why = QStringLiteral("The disk of the backup folder ") + T + QStringLiteral(" is full; choose another folder.");
            else
                throw;
            vb::MsgBox(why, vb::vbOKOnly);
            return;
        }
        // Success is judged by the copied file existing afterwards.
        if (fso::FileExists(target)) {
            BackupFolder = T;
            QString done = QStringLiteral("Vantrel data backed up successfully to ") + T;
            // A failed settings write does not undo the backup; it only adds a second line to the
            // message.
            if (!Globals::WriteIniString(QStringLiteral("Data"), QStringLiteral("BackUpTo"), T, Globals::IniPath))
                done += QStringLiteral("\r\nBacked up, but the folder could not be remembered.");
            vb::MsgBox(done, vb::vbOKOnly);
            // The window closes only on success. Every failure path leaves it open so another
            // folder can be chosen.
            forms::Form::Unload(this);
        } else {
            vb::MsgBox(QStringLiteral("Vantrel data NOT backed up.  Make sure you have write access to the path and retry."),
                       vb::vbOKOnly);
        }
    });
}

void frmBackup::btnCancel_Click() { forms::Form::Unload(this); }
