/*
 * Shows a paged document one page at a time on a canvas inside a scroll area, under a tool row for
 * turning pages, zooming, printing and saving as PDF. The canvas gets its size, zoom and page
 * drawing from its owning control, and every change of page, zoom or document runs through
 * refreshView, which syncs the tool row and resizes and repaints the canvas. Printing expands the
 * print dialog's choices into a page list with PrintSequence and renders each page onto the
 * printer. Saving as PDF writes to a temporary file beside the target, checks it, then renames it
 * into place and remembers the folder in the settings file. FirstUseSteps paints sample previews
 * off screen.
 */
#include "printer/PreviewControl.h"
#include "controls/Buttons.h"
#include "controls/Pictures.h"
#include <QComboBox>
#include <QCoreApplication>
#include <cerrno>
#include <cstdio>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPageLayout>
#include <QPageSize>
#include <QPaintEvent>
#include <QPainter>
#include <QPdfWriter>
#include <QRegularExpression>
#include <unistd.h>
#include <QPrintDialog>
#include <QPrinter>
#include <QScrollArea>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>
#include "forms/App.h"
#include "profile/PrivateProfile.h"
#include "vb/MsgBox.h"

namespace printer {

namespace {
constexpr int kPaperGap = 16;   // pixels of grey around the paper

// The settings file's key of the folder a PDF was last saved to.
const QString kPdfSection = QStringLiteral("PDF");
const QString kPdfKey = QStringLiteral("SaveTo");
// SuggestedPdfPath reads the remembered PDF folder from this file and SavePdfChosen writes it.
QString settingsFile() { return forms::AppPath() + QStringLiteral("\\Vantrel.ini"); }

// Passes the PDF writer's bytes on to the file unbuffered and remembers the
// first write that failed (a full disk), which the writer itself ignores.
class CheckedDevice : public QIODevice {
public:
    // The device opens itself, so QPdfWriter can write at once; the caller must already have
    // opened file_ for writing.
    explicit CheckedDevice(QFile& file) : file_(file) { open(QIODevice::WriteOnly); }
    bool failed() const { return failed_; }

protected:
    // The device is write-only, so any read reports an error.
    qint64 readData(char*, qint64) override { return -1; }
    qint64 writeData(const char* data, qint64 n) override {
        // Once a write falls short, every later write returns -1 without touching the file, so
        // failed() stays true and writePdf stops after the current page.
        if (!failed_ && file_.write(data, n) != n) failed_ = true;
        return failed_ ? -1 : n;
    }

private:
    QFile& file_;
    bool failed_ = false;
};

// A finished PDF ends with its end-of-file marker.
bool looksWhole(QFile& file) {
    // Seeking to 0 is needed because after writing the position is at the end; a file under 64
    // bytes, or one not starting with "%PDF-", is never taken as whole.
    if (file.size() < 64 || !file.seek(0) || !file.read(5).startsWith("%PDF-")) return false;
    // Only the last 32 bytes are searched, so a marker further back does not count.
    if (!file.seek(file.size() - 32)) return false;
    return file.read(32).contains("%%EOF");
}
} // namespace

// Paints the page shown on grey, at the zoom, on the screen's own resolution.
class PreviewControl::Canvas : public QWidget {
public:
    explicit Canvas(PreviewControl* owner) : QWidget(nullptr), owner_(owner) {
        // paintEvent fills every pixel itself, so Qt need not clear the background first.
        setAttribute(Qt::WA_OpaquePaintEvent);
    }
    QSize paperSize() const {
        // Logical DPI times the zoom percentage: an 8.5 by 11 inch page at 96 dpi and 100% gives
        // 816 by 1056 pixels, and at 50% gives 408 by 528.
        const double px = logicalDpiX() * owner_->Zoom() / 100.0;
        return QSize(qRound(owner_->PageWidth() * px), qRound(owner_->PageHeight() * px));
    }
    // The gap goes on all four sides; refreshView resizes the canvas to this hint, and the scroll
    // area scrolls whatever exceeds its viewport.
    QSize sizeHint() const override { return paperSize() + QSize(2 * kPaperGap, 2 * kPaperGap); }

protected:
    void paintEvent(QPaintEvent* e) override {
        QPainter p(this);
        // The page is drawn only where it is exposed.
        p.setClipRect(e->rect());
        p.fillRect(rect(), QColor(0x80, 0x80, 0x80));
        const QSize paper = paperSize();
        // The paper is centred when the canvas is wider than it, but it never starts closer than
        // the gap to the left edge.
        const int x = std::max(kPaperGap, (width() - paper.width()) / 2);
        const QRect r(x, kPaperGap, paper.width(), paper.height());
        // The shadow is drawn first and offset 3 pixels, so the page covers all of it except a
        // right and bottom edge.
        p.fillRect(r.translated(3, 3), QColor(0x50, 0x50, 0x50));
        // With no pages a blank white sheet stands in for the page.
        if (owner_->PageCount() > 0) owner_->RenderPage(p, owner_->PreviewPage(), r);
        else p.fillRect(r, Qt::white);
        p.setPen(QColor(0x40, 0x40, 0x40));
        // Shrunk by one pixel so the border lies inside r.
        p.drawRect(r.adjusted(0, 0, -1, -1));
    }

private:
    PreviewControl* owner_;
};

PreviewControl::PreviewControl(QWidget* parent) : QWidget(parent), Control(this) {
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);

    auto* bar = new QWidget(this);
    auto* row = new QHBoxLayout(bar);
    row->setContentsMargins(4, 2, 4, 2);
    // Each button is flat, takes no focus and is appended to the row in call order, so keyboard
    // focus stays on the control for keyPressEvent.
    auto tool = [&](const controls::Picture& picture, const QString& tip) {
        auto* b = new QToolButton(bar);
        b->setIcon(controls::PictureIcon(picture, style()));
        b->setToolTip(tip);
        b->setAutoRaise(true);
        b->setFocusPolicy(Qt::NoFocus);
        row->addWidget(b);
        return b;
    };
    prev_ = tool(controls::pictures::PreviousPage, tr("Previous Page"));
    pageLabel_ = new QLabel(bar);
    pageLabel_->setMinimumWidth(90);
    pageLabel_->setAlignment(Qt::AlignCenter);
    row->addWidget(pageLabel_);
    next_ = tool(controls::pictures::NextPage, tr("Next Page"));
    zoomBox_ = new QComboBox(bar);
    zoomBox_->setFocusPolicy(Qt::NoFocus);
    // Each item's data holds its zoom as an int, which the activated handler and refreshView's
    // findData rely on.
    for (int z : {50, 75, 100, 125, 150, 200}) zoomBox_->addItem(QStringLiteral("%1%").arg(z), z);
    row->addWidget(zoomBox_);
    print_ = tool(controls::pictures::Print, tr("Print"));
    pdf_ = tool(controls::pictures::SavePdf, tr("Save as PDF"));
    // The right end stays free: the report windows put their exit button there.
    row->addStretch(1);
    outer->addWidget(bar);

    scroll_ = new QScrollArea(this);
    scroll_->setBackgroundRole(QPalette::Dark);
    scroll_->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    canvas_ = new Canvas(this);
    scroll_->setWidget(canvas_);
    // The canvas keeps the size refreshView gives it, so scroll bars appear when the paper
    // outgrows the viewport.
    scroll_->setWidgetResizable(false);
    outer->addWidget(scroll_, 1);
    setFocusPolicy(Qt::StrongFocus);

    connect(prev_, &QToolButton::clicked, this, [this] { PreviousPage(); });
    connect(next_, &QToolButton::clicked, this, [this] { NextPage(); });
    // activated fires only on a user's choice, so refreshView's setCurrentIndex does not feed back
    // into setZoom.
    connect(zoomBox_, &QComboBox::activated, this, [this](int i) { setZoom(zoomBox_->itemData(i).toInt()); });
    connect(print_, &QToolButton::clicked, this, [this] { PrintDoc(); });
    connect(pdf_, &QToolButton::clicked, this, [this] { SavePdfAs(); });
    // Runs last because it dereferences every widget pointer created above.
    refreshView();
}

PreviewControl::~PreviewControl() = default;

namespace {

// A document laid out and its page painted in a preview off screen; each
// line holds every printable character, so the glyphs most texts use are
// drawn once.
void paintSample(const std::function<void(PreviewControl&, const QString&)>& content) {
    QString chars;
    // The 94 printable ASCII characters, space excluded.
    for (char16_t c = 33; c < 127; ++c) chars += QChar(c);
    // Never shown: the fixed size gives the layout room, and grab() below forces a full off-screen
    // paint.
    PreviewControl p;
    p.resize(900, 700);
    p.setZoom(100);
    p.StartDoc();
    // With no content the document stays empty, so only the tool row and a blank sheet are
    // painted.
    if (content) content(p, chars);
    p.EndDoc();
    p.grab();
}

// As the documents set them: tables with a bold heading row, bold and plain
// lines, in the base face at size.
void sampleInBaseFace(PreviewControl& p, const QString& chars, double size) {
    p.setFontSize(size);
    for (const bool bold : {true, false}) {
        p.setFontBold(bold);
        p.Paragraph(chars);
    }
    p.StartTable();
    p.AddTableCells(QStringLiteral("3in|>3in"), QStringList{chars.left(40), chars.mid(40)},
                    QStringList{chars.left(40), chars.mid(40)});
    p.setTableCell(tcFontBold, 0, 1, 0, 2, true);
    p.EndTable();
}

} // namespace

std::vector<std::function<void()>> FirstUseSteps() {
    return {[] {
                // Grabbing a button draws its picture at the button's icon size.
                for (const controls::Picture* picture : controls::pictures::All) {
                    controls::ToolButton b;
                    b.setPicture(*picture);
                    b.grab();
                }
            },
            [] { paintSample({}); },
            // A bold page header and a plain footer in the header face.
            [] {
                paintSample([](PreviewControl& p, const QString& chars) {
                    p.setFontBold(true);
                    p.setHeader(HeaderParts{chars, chars, chars});
                    p.setFontBold(false);
                    p.setFooter(HeaderParts{chars, {}, chars});
                });
            },
            [] { paintSample([](PreviewControl& p, const QString& chars) { sampleInBaseFace(p, chars, p.BaseFont().size); }); },
            [] { paintSample([](PreviewControl& p, const QString& chars) { sampleInBaseFace(p, chars, 10); }); }};
}

void PreviewControl::setPreviewPage(int page) {
    // Page 0 becomes 1 and page 9 of 5 becomes 5; with no pages the bound max(1, 0) leaves page 1.
    shownPage_ = std::clamp(page, 1, std::max(1, PageCount()));
    refreshView();
}

void PreviewControl::keyPressEvent(QKeyEvent* e) {
    switch (e->key()) {
    case Qt::Key_PageDown: NextPage(); break;
    case Qt::Key_PageUp: PreviousPage(); break;
    case Qt::Key_Home: setPreviewPage(1); break;
    case Qt::Key_End: setPreviewPage(PageCount()); break;
    // Other keys go to the base class and return before the event is accepted.
    default: QWidget::keyPressEvent(e); return;
    }
    e->accept();
}

void PreviewControl::documentChanged() {
    if (!canvas_) return;   // still constructing
    // The page count may have shrunk since the page was chosen, as when a document is started
    // again with fewer pages.
    shownPage_ = std::clamp(shownPage_, 1, std::max(1, PageCount()));
    refreshView();
}

void PreviewControl::refreshView() {
    const int n = PageCount();
    pageLabel_->setText(n == 0 ? QString() : tr("Page %1 of %2").arg(shownPage_).arg(n));
    prev_->setEnabled(shownPage_ > 1);
    // Disabled when shownPage_ is at or past the last page, which includes a document with no
    // pages.
    next_->setEnabled(shownPage_ < n);
    print_->setEnabled(n > 0);
    pdf_->setEnabled(n > 0);
    // A zoom not among the presets, say 80, is added as "80%" and selected, and it stays in the
    // list afterwards.
    const int zi = zoomBox_->findData(qRound(Zoom()));
    if (zi >= 0) zoomBox_->setCurrentIndex(zi);
    else {
        zoomBox_->addItem(QStringLiteral("%1%").arg(qRound(Zoom())), qRound(Zoom()));
        zoomBox_->setCurrentIndex(zoomBox_->count() - 1);
    }
    canvas_->resize(canvas_->sizeHint());
    canvas_->update();
}

QList<int> PreviewControl::PrintSequence(int pageCount, int from, int to, int copies, bool collate) {
    QList<int> out;
    if (pageCount <= 0) return out;
    // Both bounds non-positive means the whole document.
    if (from <= 0 && to <= 0) {
        from = 1;
        to = pageCount;
    }
    from = std::max(from, 1);
    // With 5 pages: from 2 to 9 gives 2..5, from 0 to 3 gives 1..3, and from 4 to 0 gives 4..5;
    // from greater than to yields an empty list.
    to = to <= 0 ? pageCount : std::min(to, pageCount);
    copies = std::max(copies, 1);
    // Two copies of pages 1..3 give 1,2,3,1,2,3 when collated and 1,1,2,2,3,3 when not.
    if (collate) {
        for (int c = 0; c < copies; ++c)
            for (int p = from; p <= to; ++p) out.append(p);
    } else {
        for (int p = from; p <= to; ++p)
            for (int c = 0; c < copies; ++c) out.append(p);
    }
    return out;
}

void PreviewControl::PrintTo(QPrinter& printer) const {
    int from = 0, to = 0;
    switch (printer.printRange()) {
    case QPrinter::PageRange:
        from = printer.fromPage();
        to = printer.toPage();
        break;
    case QPrinter::CurrentPage:
        from = to = shownPage_;
        break;
    // All pages and a selection leave 0 and 0, which PrintSequence reads as the whole document.
    default:
        break;
    }
    // A printer that makes the copies itself gets each page once.
    const int copies = printer.supportsMultipleCopies() ? 1 : printer.copyCount();
    const QList<int> pages = PrintSequence(PageCount(), from, to, copies, printer.collateCopies());
    // Returning before the QPainter begins means no print job is started.
    if (pages.isEmpty()) return;
    // The paper is set before painting begins, and full-page mode places the paper rect at the
    // device origin, so each page fills the whole sheet.
    printer.setPageSize(QPageSize(QSizeF(PageWidth(), PageHeight()), QPageSize::Inch));
    printer.setFullPage(true);
    QPainter p(&printer);
    bool first = true;
    for (int page : pages) {
        // A new page goes between pages, never before the first.
        if (!first) printer.newPage();
        first = false;
        const QRectF paper = printer.paperRect(QPrinter::DevicePixel);
        RenderPage(p, page, QRectF(0, 0, paper.width(), paper.height()));
    }
}

void PreviewControl::PrintDoc() {
    if (PageCount() == 0) return;
    QPrinter printer(QPrinter::HighResolution);
    QPrintDialog dlg(&printer, window());
    // Bounds the page range the user can enter.
    dlg.setMinMax(1, PageCount());
    dlg.setOption(QAbstractPrintDialog::PrintPageRange, true);
    dlg.setOption(QAbstractPrintDialog::PrintCurrentPage, true);
    dlg.setOption(QAbstractPrintDialog::PrintCollateCopies, true);
    if (dlg.exec() == QDialog::Accepted) PrintTo(printer);
}

bool PreviewControl::writePdf(QFile& file) const {
    CheckedDevice out(file);
    QPdfWriter w(&out);
    // A page size the writer refuses fails before anything is written.
    if (!w.setPageSize(QPageSize(QSizeF(PageWidth(), PageHeight()), QPageSize::Inch))) return false;
    w.setPageMargins(QMarginsF(0, 0, 0, 0));
    // At 600 dpi the page rectangle in device units is the page's inches times 600.
    w.setResolution(600);
    QPainter p;
    if (!p.begin(&w)) return false;
    const QRectF page(0, 0, PageWidth() * 600, PageHeight() * 600);
    // The loop runs at least once, so an empty document still gives a one-page blank PDF; it stops
    // after the page on which a write failed.
    for (int i = 1; i <= std::max(1, PageCount()) && !out.failed(); ++i) {
        if (i > 1) w.newPage();
        if (PageCount() > 0) RenderPage(p, i, page);
    }
    // end() completes the PDF's trailer through the device, so failed() is checked after it.
    return p.end() && !out.failed() && file.flush();
}

bool PreviewControl::SavePdf(const QString& path) const {
    QFileInfo target(path);
    // A link is written through: the file it names takes the new document.
    if (target.isSymLink()) target = QFileInfo(target.symLinkTarget());
    // An empty file name, such as a path ending in a separator, or a folder cannot take the
    // document.
    if (target.fileName().isEmpty() || target.isDir()) return false;
    const QString finalPath = target.absoluteFilePath();
    // A device or pipe is written in place; it is never replaced by a file.
    if (target.exists() && !target.isFile()) {
        QFile device(finalPath);
        // Written straight to the device, with no temporary file, whole-file check or rename.
        return device.open(QIODevice::WriteOnly | QIODevice::Unbuffered) && writePdf(device);
    }
    // Beside the target, so the rename stays on one file system.
    QFile tmp(target.absolutePath() + QStringLiteral("/.") + target.fileName() +
              QStringLiteral(".%1.part").arg(QCoreApplication::applicationPid()));
    // ReadWrite because looksWhole reads the file back; Truncate discards leftovers of an earlier
    // temporary file with the same name.
    if (!tmp.open(QIODevice::ReadWrite | QIODevice::Truncate | QIODevice::Unbuffered)) return false;
    // Checked whole, and on the disk, before it takes the target's name.
    bool ok = writePdf(tmp) && looksWhole(tmp) && ::fsync(tmp.handle()) == 0;
    tmp.close();
    // Catches a failure reported by close itself.
    ok = ok && tmp.error() == QFileDevice::NoError;
    if (ok) {
        // An earlier file keeps its permissions; a new one gets the usual ones.
        tmp.setPermissions(target.exists() ? target.permissions()
                                           : QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                                 QFileDevice::ReadGroup | QFileDevice::ReadOther);
        // On POSIX, rename replaces an existing target in one step, so readers see either the old
        // file or the new one.
        ok = std::rename(QFile::encodeName(tmp.fileName()).constData(), QFile::encodeName(finalPath).constData()) == 0;
    }
    // On any failure only the temporary file is removed; the target is left as it was.
    if (!ok) tmp.remove();
    return ok;
}

QString PreviewControl::SuggestedPdfPath() const {
    // A missing value or a folder that no longer exists falls back to the home folder.
    QString folder = profile::GetPrivateProfileString(kPdfSection, kPdfKey, QString(), 1024, settingsFile());
    if (folder.isEmpty() || !QFileInfo(folder).isDir()) folder = QDir::homePath();
    // The document's own name, else its title from the page header ("Invoice #1022" gives "Invoice 1022").
    QString name = DocName();
    if (name.isEmpty()) name = PageHeader().left;
    if (name.isEmpty()) name = PageHeader().right;
    if (name.isEmpty()) name = window()->windowTitle();
    // Path separators, wildcards, quotes, angle brackets, the pipe, '#' and control characters
    // become spaces, and simplified() collapses the runs this leaves.
    static const QRegularExpression unsafe(QStringLiteral("[\\\\/:*?\"<>|#\\x00-\\x1f]"));
    name = name.replace(unsafe, QStringLiteral(" ")).simplified();
    // Only one leading dot is removed, so a name like "..x" keeps one dot.
    if (name.startsWith(QLatin1Char('.'))) name.remove(0, 1);
    if (name.isEmpty()) name = QStringLiteral("Document");
    return QDir(folder).filePath(name + QStringLiteral(".pdf"));
}

void PreviewControl::SavePdfAs() {
    QFileDialog dialog(window(), tr("Save as PDF"), SuggestedPdfPath(), tr("PDF files (*.pdf)"));
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    // The dialog adds the suffix itself, so it asks before replacing the file that names.
    dialog.setDefaultSuffix(QStringLiteral("pdf"));
    // Only the first selected name is used.
    if (dialog.exec() == QDialog::Accepted && !dialog.selectedFiles().isEmpty())
        SavePdfChosen(dialog.selectedFiles().first());
}

bool PreviewControl::SavePdfChosen(const QString& typed) const {
    QString path = typed;
    // "Report.PDF" is kept as it is, while "Report" becomes "Report.pdf".
    if (!path.endsWith(QStringLiteral(".pdf"), Qt::CaseInsensitive)) path += QStringLiteral(".pdf");
    if (!SavePdfTold(path)) return false;
    // The folder is remembered only after a successful write, as an absolute path.
    profile::WritePrivateProfileString(kPdfSection, kPdfKey, QFileInfo(path).absolutePath(), settingsFile());
    return true;
}

bool PreviewControl::SavePdfTold(const QString& path) const {
    if (SavePdf(path)) return true;
    // The message shows the path with the platform's native separators.
    vb::MsgBox(QStringLiteral("The PDF file %1 could not be written.").arg(QDir::toNativeSeparators(path)), vb::vbOKOnly);
    return false;
}

} // namespace printer
