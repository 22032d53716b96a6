/*
 * Lets the user pick a backup copy of the data file by drive, folder and file list, and restores
 * it over the data file in use. A drive change moves the folder list. A folder change refills the
 * file list, filtered to the data file's name, and enables Restore only while that list has an
 * entry. Restore turns away the live file itself and any file that dao::Inspect finds foreign or
 * damaged, then asks for confirmation. It closes the other data windows and has
 * dao::RestoreDatabase replace the file, keeping the current one under a "BeforeRestore" name.
 * Each handler reports its errors through backupfiles::Trap under its own label.
 */
#include "books/frmRestore.h"
#include <QDir>
#include <QFileInfo>
#include <QLocale>
#include <QPointer>
#include "books/frmBackup.h"
#include "customers/Customer.h"
#include "dao/DBEngine.h"
#include "data/Globals.h"
#include "forms/App.h"
#include "fso/FileSystem.h"
#include "vb/MsgBox.h"
#include "vb/RuntimeError.h"

namespace {
constexpr int kLeft = 120, kLabelH = 240, kListW = 2700, kGap = 150, kButtonW = 1300, kButtonH = 375;
constexpr int kListH = 2400;
}

frmRestore::frmRestore() {
    setCaption(QStringLiteral("Select Vantrel.mdb for restore"));
    setFixedBorder();

    // The file list stands one gap to the right of the folder list: 120 + 2700 + 150 = 2970.
    const int col2 = kLeft + kListW + kGap;
    lblDrive.setCaption(QStringLiteral("Drive"));
    lblDrive.Move(kLeft, 120, kListW, kLabelH);
    Drive1.Move(kLeft, 120 + kLabelH + 30, kListW, 330);
    lblFolder.setCaption(QStringLiteral("Folder"));
    lblFolder.Move(kLeft, 780, kListW, kLabelH);
    Dir1.Move(kLeft, 780 + kLabelH + 30, kListW, kListH);
    lblFile.setCaption(QStringLiteral("File"));
    lblFile.Move(col2, 780, kListW, kLabelH);
    File1.Move(col2, 780 + kLabelH + 30, kListW, kListH);
    // The buttons sit 240 below the lists: 780 + 240 + 30 + 2400 + 240 = 3690.
    const int y = 780 + kLabelH + 30 + kListH + 240;
    btnRestore.setCaption(QStringLiteral("&Restore"));
    btnRestore.setEnabled(false);
    // Restore sits 120 left of Cancel, both right-aligned to the file list: Cancel at 2970 + 2700
    // - 1300 = 4370, Restore at 4370 - 1300 - 120 = 2950.
    btnRestore.Move(col2 + kListW - 2 * kButtonW - 120, y, kButtonW, kButtonH);
    btnCancel.setCaption(QStringLiteral("&Cancel"));
    btnCancel.setCancel(true);
    btnCancel.Move(col2 + kListW - kButtonW, y, kButtonW, kButtonH);
    setClientSize(col2 + kListW + 120, y + kButtonH + 120);

    Drive1.Change = [this] { Drive1_Change(); };
    Dir1.Change = [this] { Dir1_Change(); };
    btnRestore.Click = [this] { btnRestore_Click(); };
    btnCancel.Click = [this] { btnCancel_Click(); };
}

void frmRestore::Form_Load() {
    // The backups are most likely where the last one went.
    const QString folder = backupfiles::RememberedFolder();
    // Only a folder that exists is tried, and the Trap keeps a failing setPath from stopping the
    // load.
    if (fso::FolderExists(folder))
        backupfiles::Trap(QStringLiteral("frmRestore.Form_Load -"), [&] { Dir1.setPath(folder); });
    // Called directly, so the file list and Restore follow the folder shown even when no Change
    // event fired.
    Dir1_Change();
}

void frmRestore::Dir1_Change() {
    backupfiles::Trap(QStringLiteral("frmRestore.Dir1_Change -"), [&] {
        File1.setPath(Dir1.Path());
        File1.setPattern(QString::fromLatin1(backupfiles::DataFileName));
        if (File1.ListCount() > 0) {
            btnRestore.setEnabled(true);
            // FileName takes the first entry listed; Restore later joins it to the file list's
            // path.
            FileName = File1.List(0);
        } else {
            btnRestore.setEnabled(false);
        }
    });
}

void frmRestore::Drive1_Change() {
    backupfiles::Trap(QStringLiteral("frmRestore.Drive1_Change -"), [&] { Dir1.setPath(Drive1.Drive()); });
}

void frmRestore::btnRestore_Click() {
    backupfiles::Trap(QStringLiteral("frmRestore.btnRestore_Click -"), [&] {
        const QString chosen = fso::InFolder(File1.Path(), FileName);
        const QString nothing = QStringLiteral("  Nothing was restored.");
        const QString live = backupfiles::DataFileIn(forms::AppPath(), QStringLiteral("Vantrel.mdb"));
        // Restoring the live file onto itself is refused before the file is even inspected.
        if (fso::SameFile(chosen, live)) {
            vb::MsgBox(QStringLiteral("This is the data file in use. Choose the folder of a backup."), vb::vbOKOnly);
            return;
        }
        // The chosen file is checked against the program's table list; only Content::Data goes on
        // to the question.
        switch (dao::Inspect(chosen, Globals::DataTables())) {
        case dao::Content::Foreign:
            vb::MsgBox(chosen + QStringLiteral(" is not a Vantrel data file.") + nothing, vb::vbOKOnly);
            return;
        case dao::Content::Damaged:
            vb::MsgBox(chosen + QStringLiteral(" is damaged.") + nothing, vb::vbOKOnly);
            return;
        case dao::Content::Data: break;
        }
        // A live file named X.mdb is kept as BeforeRestoreX.mdb in the application folder.
        const QString keepName = QStringLiteral("BeforeRestore") + QFileInfo(live).fileName();
        const QFileInfo backup(chosen);
        // The second button (No) is the default, so pressing Enter replaces nothing.
        if (vb::MsgBox(QStringLiteral("Replace the data file with the backup of ") +
                           QLocale().toString(backup.lastModified(), QLocale::ShortFormat) + QStringLiteral(" in ") +
                           QDir::toNativeSeparators(backup.absolutePath()) +
                           QStringLiteral("? The data file as it is now is kept as ") + keepName + QLatin1Char('.'),
                       vb::vbYesNo | vb::vbQuestion | vb::vbDefaultButton2) != vb::vbYes)
            return;
        // A window still showing the old rows would write them back over the
        // restored ones; one that will not close (a question answered Cancel)
        // keeps everything as it is.
        if (!CloseDataWindows()) return;
        const QString keep = forms::AppPath() + QLatin1Char('/') + keepName;
        QString kept;
        try {
            // Returns the name the old file was kept under; an empty name leaves that sentence out
            // of the final message.
            kept = dao::RestoreDatabase(chosen, live, keep);
        } catch (const vb::RuntimeError& e) {
            const vb::RuntimeError inUse = dao::FaultError(ado::FileFault::InUse);
            // Only the in-use fault, matched by both number and description, is reported here; any
            // other error goes on to the Trap.
            if (e.Number() != inUse.Number() || e.Description() != inUse.Description()) throw;
            vb::MsgBox(inUse.Description() + nothing, vb::vbOKOnly);
            return;
        }
        QString done = QStringLiteral("Vantrel data restored successfully");
        if (!kept.isEmpty()) done += QStringLiteral("\r\nThe data file as it was is kept as ") + kept + QLatin1Char('.');
        vb::MsgBox(done, vb::vbOKOnly);
        // The shared lists are read again so that later windows show the restored rows.
        Globals::ReloadSharedLists();
        forms::Form::Unload(this);
    });
}

bool frmRestore::CloseDataWindows() {
    // Walks the loaded forms last to first, passing over this window and the Customer window.
    // QPointers are used because unloading one form can take forms it owns with it. The first form
    // that refuses to unload stops the walk and returns false, leaving the rest open.
    const QList<forms::Form*> open = forms::Form::loadedForms();
    QList<QPointer<forms::Form>> others;
    for (auto it = open.rbegin(); it != open.rend(); ++it)
        if (*it != this && !dynamic_cast<Customer*>(*it)) others << QPointer<forms::Form>(*it);
    for (const QPointer<forms::Form>& f : others) {
        if (!f || !f->IsLoaded()) continue;   // went with its owner
        if (!forms::Form::Unload(f.data())) return false;
    }
    return true;
}

void frmRestore::btnCancel_Click() { forms::Form::Unload(this); }
