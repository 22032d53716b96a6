#include "printer/PageDocument.h"
#include <algorithm>
#include <array>
#include <cmath>
#include <optional>
#include <QFont>
#include <QFontMetricsF>
#include <QGlyphRun>
#include <QHash>
#include <QImage>
#include <QPainter>
#include <QPaintEngine>
#include <QPen>
#include <QTextLayout>
#include "vb/RuntimeError.h"

namespace printer {

namespace {

// Layout is measured on a fixed 1200-dpi reference, so page breaks never
// depend on the screen the preview happens to run on.
constexpr double kDpi = 1200.0;
constexpr double kCellPadX = 0.06;    // inches, each side
// Kept small: an invoice (letterhead, facts, 20 lines, totals) must fit one
// Letter page between half-inch margins.
constexpr double kCellPadY = 0.01;
constexpr double kRuleWidth = 0.01;
// Between the parts of a page header or footer.
constexpr double kBandGap = 0.15;
constexpr double kEps = 1e-9;

const QImage& referenceDevice() {
    static const QImage img = [] {
        QImage i(1, 1, QImage::Format_RGB32);
        const int dpm = qRound(kDpi / 0.0254);
        i.setDotsPerMeterX(dpm);
        i.setDotsPerMeterY(dpm);
        return i;
    }();
    return img;
}

// Pixel sizes in 1/1200 inch, the unit of both measuring and painting.
QFont makeFont(const FontSpec& f) {
    QFont font(f.family);
    font.setPixelSize(std::max(1, static_cast<int>(std::lround(f.size * kDpi / 72.0))));
    font.setBold(f.bold);
    font.setStyleStrategy(QFont::PreferOutline);
    font.setHintingPreference(QFont::PreferNoHinting);
    return font;
}

[[noreturn]] void invalidArgument(const QString& what) {
    throw vb::RuntimeError(380, QStringLiteral("Invalid property value (%1)").arg(what));
}

[[noreturn]] void invalidCall(const QString& what) {
    throw vb::RuntimeError(5, QStringLiteral("Invalid procedure call or argument (%1)").arg(what));
}

// The lines of a text as they are measured and drawn: LF, CR LF (or a CR
// alone, from an older file) break the line, and a tab is one space, so
// nothing is judged to fit at one width and drawn at another.
bool isPlain(const QString& text) {
    return std::none_of(text.cbegin(), text.cend(), [](QChar c) {
        return c == QLatin1Char('\r') || c == QLatin1Char('\n') || c == QLatin1Char('\t');
    });
}

QStringList plainLines(const QString& text) {
    // Most cells and lines hold none of them: taken as they are; an address
    // breaks at LF alone.
    if (isPlain(text)) return {text};
    if (!text.contains(QLatin1Char('\r')) && !text.contains(QLatin1Char('\t'))) return text.split(QLatin1Char('\n'));
    QString t = text;
    if (t.contains(QLatin1Char('\r'))) {
        t.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
        t.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    }
    t.replace(QLatin1Char('\t'), QLatin1Char(' '));
    return t.split(QLatin1Char('\n'));
}

Qt::Alignment qtAlign(int a) {
    switch (a) {
    case 1: return Qt::AlignHCenter;
    case 2: return Qt::AlignRight;
    default: return Qt::AlignLeft;
    }
}

} // namespace

double ParseLength(const QString& text) {
    // "<number> in", blanks allowed around both; read by hand, as every
    // margin, column width, box and row height of a document passes here,
    // most of them the same dozen texts again and again: those read lately
    // are kept.
    struct Known {
        QString text;
        double value = 0;
    };
    thread_local std::array<Known, 16> known;
    thread_local size_t nextKnown = 0;
    // Mostly the same literal texts again: found by where they lie first.
    for (const Known& k : known)
        if (k.text.constData() == text.constData() && k.text.size() == text.size() && !k.text.isNull())
            return k.value;
    for (const Known& k : known)
        if (!k.text.isNull() && k.text == text) return k.value;
    const QStringView s(text);
    const qsizetype n = s.size();
    auto blank = [&](qsizetype k) {
        const char16_t c = s[k].unicode();
        return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v';
    };
    auto digit = [&](qsizetype k) { return s[k] >= QLatin1Char('0') && s[k] <= QLatin1Char('9'); };
    qsizetype i = 0;
    while (i < n && blank(i)) ++i;
    const qsizetype begin = i;
    qsizetype whole = 0, fraction = 0;
    while (i < n && digit(i)) ++i, ++whole;
    if (i < n && s[i] == QLatin1Char('.'))
        for (++i; i < n && digit(i); ++i) ++fraction;
    const qsizetype end = i;
    while (i < n && blank(i)) ++i;
    const bool unit = i + 2 <= n && (s[i] == QLatin1Char('i') || s[i] == QLatin1Char('I')) &&
                      (s[i + 1] == QLatin1Char('n') || s[i + 1] == QLatin1Char('N'));
    if (unit) i += 2;
    while (i < n && blank(i)) ++i;
    if (whole + fraction == 0 || !unit || i != n) invalidArgument(QStringLiteral("length \"%1\"").arg(text));
    const double value = s.mid(begin, end - begin).toDouble();
    known[nextKnown] = Known{text, value};
    nextKnown = (nextKnown + 1) % known.size();
    return value;
}

QList<TableColumn> ParseTableFormat(const QString& format) {
    QList<TableColumn> cols;
    QString f = format.trimmed();
    if (f.endsWith(QLatin1Char(';'))) f.chop(1);
    if (f.trimmed().isEmpty()) return cols;
    for (QString part : f.split(QLatin1Char('|'))) {
        part = part.trimmed();
        TableColumn c;
        if (part.startsWith(QLatin1Char('^'))) { c.alignment = 1; part.remove(0, 1); }
        else if (part.startsWith(QLatin1Char('>'))) { c.alignment = 2; part.remove(0, 1); }
        else if (part.startsWith(QLatin1Char('<'))) { c.alignment = 0; part.remove(0, 1); }
        c.width = ParseLength(part);
        cols.append(c);
    }
    return cols;
}

QList<QStringList> ParseTableRows(const QString& text) {
    QList<QStringList> rows;
    if (text.isEmpty()) return rows;
    QStringList parts = text.split(QLatin1Char(';'));
    // Only the row ending of the last row is optional; an empty row in the
    // middle (";;") is a row of one empty cell.
    if (parts.size() > 1 && parts.last().isEmpty()) parts.removeLast();
    for (const QString& r : parts) rows.append(r.split(QLatin1Char('|')));
    return rows;
}

QString Table::cell(int r, int c) const {
    const QStringList* row = nullptr;
    if (r == 0) row = &header;
    else if (r >= 1 && r <= rows.size()) row = &rows[r - 1];
    if (!row || c < 0 || c >= row->size()) return QString();
    return row->at(c);
}

HeaderParts HeaderParts::fromText(const QString& text) {
    const QStringList parts = text.split(QLatin1Char('|'));
    HeaderParts h;
    h.left = parts.value(0);
    h.centre = parts.value(1);
    h.right = parts.size() > 2 ? parts.mid(2).join(QLatin1Char('|')) : QString();
    return h;
}

bool Table::isBold(int r, int c) const {
    if (r < 0 || r >= bold.size() || c < 0 || c >= bold[r].size()) return false;
    return bold[r][c];
}

struct PageDocument::Pending {
    Table table;
    // The format and header texts last given: the documents pass the same
    // ones with every row, so they are parsed once.
    QString format, header;
    int gridColumns = 0;   // the width the bold grid's rows have
    QList<bool> plainRow;  // a row of the bold grid with none set, shared by the rows added
};

PageDocument::PageDocument() {
    InstallFontSubstitutes();
    hdrFont_.family = QStringLiteral("Courier New");
    hdrFont_.size = 14.25;
    font_ = baseFont_;
}

PageDocument::~PageDocument() = default;

void PageDocument::InstallFontSubstitutes() {
    static const bool done = [] {
        QFont::insertSubstitution(QStringLiteral("Arial"), QStringLiteral("Liberation Sans"));
        QFont::insertSubstitution(QStringLiteral("Courier New"), QStringLiteral("Liberation Mono"));
        QFont::insertSubstitution(QStringLiteral("Times New Roman"), QStringLiteral("Liberation Serif"));
        return true;
    }();
    (void)done;
}

// ---- document ------------------------------------------------------------------

void PageDocument::ClearDoc() {
    pages_.clear();
    pieces_.clear();
    placements_.clear();
    tables_.clear();
    boxTexts_.clear();
    pending_.reset();
    header_ = footer_ = HeaderParts();
    bands_.reset();
    lastTable_ = -1;
    chain_.reset();
    sections_.clear();
    docName_.clear();
    open_ = complete_ = false;
    page_ = 0;
    y_ = 0;
    documentChanged();
}

void PageDocument::StartDoc() {
    pages_.clear();
    pieces_.clear();
    placements_.clear();
    tables_.clear();
    boxTexts_.clear();
    pending_.reset();
    header_ = footer_ = HeaderParts();
    bands_.reset();
    lastTable_ = -1;
    chain_.reset();
    sections_ = {Section{1, QString()}};
    docName_.clear();
    open_ = true;
    complete_ = false;
    pages_.append(Page());
    pieces_.emplace_back();
    page_ = 1;
    y_ = marginTop_;
}

void PageDocument::EndDoc() {
    if (pending_) EndTable();
    open_ = false;
    complete_ = true;
    documentChanged();
}

void PageDocument::NewPage() {
    ensurePage();
    chain_.reset();
    sections_.append(Section{page_ + 1, QString()});
    breakPage();
}

void PageDocument::StartSection(const QString& title) {
    ensurePage();
    if (sections_.last().firstPage == page_) sections_.last().title = title;
    else sections_.append(Section{page_, title});
}

int PageDocument::sectionOf(int page) const {
    const auto it = std::upper_bound(sections_.cbegin(), sections_.cend(), page,
                                     [](int p, const Section& s) { return p < s.firstPage; });
    return static_cast<int>(it - sections_.cbegin()) - 1;
}

void PageDocument::ensurePage() {
    if (page_ == 0) StartDoc();
}

void PageDocument::breakPage() {
    lastTable_ = -1;
    // Pages of one document hold about as much as the one before: room made
    // once, instead of moving every placed text each time a list grows.
    Page next;
    if (!pages_.isEmpty()) {
        next.texts.reserve(pages_.last().texts.size());
        next.lines.reserve(pages_.last().lines.size());
    }
    pages_.append(std::move(next));
    std::vector<Piece> pieces;
    if (!pieces_.empty()) pieces.reserve(pieces_.back().size());
    pieces_.push_back(std::move(pieces));
    page_ = static_cast<int>(pages_.size());
    y_ = marginTop_;
    // A client's document running on says whose it is above what follows.
    if (!sections_.isEmpty() && !sections_.last().title.isEmpty()) {
        FontSpec f = baseFont_;
        f.bold = true;
        const double lh = lineHeight(f);
        const double width = pageWidth_ - marginLeft_ - marginRight_;
        const Fitted fitted = fit(f, sections_.last().title + QStringLiteral(" (continued)"), width, lh);
        PlacedText p;
        p.page = page_;
        p.rect = QRectF(marginLeft_, y_, width, lineHeight(fitted.font));
        p.text = fitted.lines.join(QLatin1Char(' '));
        p.font = fitted.font;
        pages_.last().texts.append(p);
        y_ += lh * 1.5;
    }
}

int PageDocument::PageCount() const { return static_cast<int>(pages_.size()); }

// ---- settings ---------------------------------------------------------------------

void PageDocument::setZoom(double percent) {
    if (!(percent > 0) || percent > 1000) invalidArgument(QStringLiteral("zoom %1").arg(percent));
    zoom_ = percent;
    documentChanged();
}

void PageDocument::setPageSize(double widthIn, double heightIn) {
    if (!(widthIn > 1) || !(heightIn > 1)) invalidArgument(QStringLiteral("page size"));
    pageWidth_ = widthIn;
    pageHeight_ = heightIn;
    bands_.reset();
}

void PageDocument::setMarginLeft(const QString& length) { marginLeft_ = ParseLength(length); bands_.reset(); }
void PageDocument::setMarginRight(const QString& length) { marginRight_ = ParseLength(length); bands_.reset(); }
void PageDocument::setMarginTop(const QString& length) { marginTop_ = ParseLength(length); bands_.reset(); }
void PageDocument::setMarginBottom(const QString& length) { marginBottom_ = ParseLength(length); bands_.reset(); }

void PageDocument::setHeader(const HeaderParts& parts) {
    header_ = parts;
    headerBold_ = font_.bold;
    bands_.reset();
}

void PageDocument::setFooter(const HeaderParts& parts) {
    footer_ = parts;
    footerBold_ = font_.bold;
    bands_.reset();
}

namespace {
QString joinParts(const HeaderParts& h) {
    if (h.isEmpty()) return QString();
    return h.left + QLatin1Char('|') + h.centre + QLatin1Char('|') + h.right;
}
} // namespace

QString PageDocument::Header() const { return joinParts(header_); }
QString PageDocument::Footer() const { return joinParts(footer_); }

void PageDocument::setAlignment(int alignment) {
    if (alignment < 0 || alignment > 2) invalidArgument(QStringLiteral("alignment %1").arg(alignment));
    alignment_ = alignment;
}

void PageDocument::setFontSize(double points) {
    if (!(points >= 1) || points > 1638) invalidArgument(QStringLiteral("font size %1").arg(points));
    font_.size = points;
}

void PageDocument::setBaseFont(const FontSpec& f) {
    baseFont_ = f;
    font_ = f;
}

// ---- measuring --------------------------------------------------------------------

namespace {

// A document measures thousands of cells in a handful of fonts: the metrics
// of each are built once (a QFont and its metrics cost far more than a
// measurement), and the widths of the texts it measured are kept, as a
// report measures the same headings, names and words page after page.
// Advances of ' '..'~' (inches) and the widest of them.
struct AsciiAdvances {
    double of[95] = {};
    double widest = 0;
};

struct Measured {
    FontSpec spec;
    std::unique_ptr<QFontMetricsF> fm;
    QHash<QString, double> widths;
    double height = -1;           // inches, once asked
    AsciiAdvances ascii;          // once asked
    bool asciiKnown = false;
    // Texts painted on a raster device, shaped once they come back (see
    // ShapedText): by text, on a device of shapedDpi.
    QHash<QString, std::optional<QGlyphRun>> shaped;
    int shapedDpi = 0;
};

Measured& measuredOf(const FontSpec& f) {
    thread_local std::vector<std::unique_ptr<Measured>> cache;
    // Asked for the same font many times in a row (every cell of a table).
    thread_local Measured* last = nullptr;
    auto same = [&f](const Measured& e) {
        return e.spec.size == f.size && e.spec.bold == f.bold && e.spec.family.size() == f.family.size() &&
               (e.spec.family.constData() == f.family.constData() || e.spec.family == f.family);
    };
    if (last && same(*last)) return *last;
    for (const auto& e : cache)
        if (same(*e)) return *(last = e.get());
    // Sizes set smaller to fit come and go; the cache stays small.
    if (cache.size() >= 64) {
        if (last == cache.front().get()) last = nullptr;
        cache.erase(cache.begin());
    }
    auto m = std::make_unique<Measured>();
    m->spec = f;
    m->fm = std::make_unique<QFontMetricsF>(makeFont(f), &referenceDevice());
    cache.push_back(std::move(m));
    return *(last = cache.back().get());
}

} // namespace

double PageDocument::lineHeight(const FontSpec& f) const {
    Measured& m = measuredOf(f);
    if (m.height < 0) m.height = m.fm->height() / kDpi;
    return m.height;
}

namespace {

const AsciiAdvances& asciiOf(const FontSpec& f) {
    Measured& m = measuredOf(f);
    if (!m.asciiKnown) {
        for (int c = 0; c < 95; ++c) {
            m.ascii.of[c] = m.fm->horizontalAdvance(QChar(char16_t(32 + c))) / kDpi;
            m.ascii.widest = std::max(m.ascii.widest, m.ascii.of[c]);
        }
        m.asciiKnown = true;
    }
    return m.ascii;
}

// Set text is never wider than its characters' own advances put side by
// side (pairs only ever move closer); the margin covers a font that kerns
// apart. Anything not printable ASCII, or close to the width, is measured.
bool fitsAsAscii(const AsciiAdvances& a, const QString& text, double width) {
    // Every cell of a list passes here: read as plain code units, a
    // character outside ' '..'~' is any that lies more than 94 above ' '.
    const QChar* const s = text.constData();
    const qsizetype n = text.size();
    // Short texts fit even were every character the widest.
    if (double(n) * a.widest * 1.03 <= width) {
        bool other = false;
        for (qsizetype i = 0; i < n; ++i) other |= unsigned(s[i].unicode()) - 32u > 94u;
        return !other;
    }
    double sum = 0;
    for (qsizetype i = 0; i < n; ++i) {
        const unsigned c = unsigned(s[i].unicode()) - 32u;
        if (c > 94u) return false;
        sum += a.of[c];
    }
    return sum * 1.03 <= width;
}

} // namespace

bool PageDocument::surelyFits(const FontSpec& f, const QString& text, double width) {
    return fitsAsAscii(asciiOf(f), text, width);
}

double PageDocument::TextWidth(const FontSpec& f, const QString& text) {
    Measured& m = measuredOf(f);
    const auto it = m.widths.constFind(text);
    if (it != m.widths.cend()) return *it;
    if (m.widths.size() >= 8192) m.widths.clear();
    const double w = m.fm->horizontalAdvance(text) / kDpi;
    m.widths.insert(text, w);
    return w;
}

double PageDocument::textWidth(const FontSpec& f, const QString& s) const { return TextWidth(f, s); }

// Greedy word wrap of one LF-free line; a word wider than the width is
// broken between its characters, so no line reaches past the width (but for
// a single character wider than it).
QStringList PageDocument::wrap(const FontSpec& f, const QString& text, double width, double textW) const {
    if (text.isEmpty() || width <= 0) return {text};
    if (textW >= 0 ? textW <= width : surelyFits(f, text, width) || textWidth(f, text) <= width) return {text};
    QStringList out;
    QString line;
    const QStringList words = text.split(QLatin1Char(' '));
    // Only a line that may not fit is measured: a line of a few words, most
    // of what a cell wraps to, surely fits.
    auto fits = [&](const QString& s) { return surelyFits(f, s, width) || textWidth(f, s) <= width; };
    for (const QString& w : words) {
        const QString candidate = line.isEmpty() ? w : line + QLatin1Char(' ') + w;
        if (fits(candidate)) {
            line = candidate;
            continue;
        }
        if (!line.isEmpty()) out.append(line);
        line = w;
        while (line.size() > 1 && !fits(line)) {
            qsizetype n = 1;
            while (n < line.size() && textWidth(f, line.left(n + 1)) <= width) ++n;
            out.append(line.left(n));
            line = line.mid(n);
        }
    }
    out.append(line);
    return out;
}

PageDocument::Fitted PageDocument::fit(const FontSpec& f, const QString& text, double width,
                                      double height) const {
    // The same boxes come back on every page (the letterhead, the titles):
    // fitted once.
    for (const FitMemo& m : fitMemo_)
        if (m.width == width && m.height == height && m.font.size == f.size && m.font.bold == f.bold &&
            m.text == text && m.font.family == f.family && !m.text.isNull())
            return m.fitted;
    FitMemo& memo = fitMemo_[nextFitMemo_];
    nextFitMemo_ = (nextFitMemo_ + 1) % fitMemo_.size();
    memo = FitMemo{f, text, width, height, fitText(f, text, width, height)};
    return memo.fitted;
}

PageDocument::Fitted PageDocument::fitText(const FontSpec& f, const QString& text, double width,
                                          double height) const {
    const QStringList parts = plainLines(text);
    // A part that surely fits (most lines of an address) is taken whole and
    // needs no second look; sure: every part did.
    auto wrapAll = [&](const FontSpec& font, bool& sure) {
        QStringList lines;
        lines.reserve(parts.size());
        sure = true;
        for (const QString& part : parts) {
            if (surelyFits(font, part, width)) {
                lines.append(part);
                continue;
            }
            sure = false;
            lines += wrap(font, part, width);
        }
        return lines;
    };
    // Each part's lines must fit the width unbroken at the size chosen too,
    // so a word is only broken when even the smallest size cannot hold it.
    auto fits = [&](const FontSpec& font, const QStringList& lines, bool sure) {
        if (lines.size() * lineHeight(font) > height + kEps) return false;
        if (sure) return true;
        for (const QString& part : parts) {
            // No word is wider than a line that surely fits whole.
            if (surelyFits(font, part, width)) continue;
            for (const QString& w : part.split(QLatin1Char(' ')))
                if (textWidth(font, w) > width + kEps) return false;
        }
        return true;
    };
    bool sure = true;
    Fitted out{f, wrapAll(f, sure)};
    if (fits(f, out.lines, sure)) return out;
    for (double size = f.size - 0.5; size >= kMinFitSize - kEps; size -= 0.5) {
        FontSpec smaller = f;
        smaller.size = size;
        QStringList lines = wrapAll(smaller, sure);
        out = Fitted{smaller, lines};
        if (fits(smaller, lines, sure)) return out;
    }
    return out;
}

// ---- flow -------------------------------------------------------------------------

void PageDocument::Paragraph(const QString& text) {
    ensurePage();
    lastTable_ = -1;
    const double lh = lineHeight(font_);
    const double width = pageWidth_ - marginLeft_ - marginRight_;
    if (keepWithNext_) {
        if (!chain_ || chain_->page != page_) chain_ = KeptChain{page_, pages_[page_ - 1].texts.size(), y_};
    } else {
        keepChainWith(lh);
    }
    for (const QString& part : plainLines(text)) {
        for (const QString& line : wrap(font_, part, width)) {
            // Kept paragraphs reaching past the page start the next one together.
            if (y_ + lh > bottomLimit() + 1e-9 && y_ > marginTop_ + 1e-9 &&
                !(keepWithNext_ && keepChainWith(bottomLimit(), true)))
                breakPage();
            PlacedText p;
            p.kind = PlacedText::Paragraph;
            p.page = page_;
            p.rect = QRectF(marginLeft_, y_, width, lh);
            p.text = line;
            p.alignment = alignment_;
            p.font = font_;
            pages_[page_ - 1].texts.append(std::move(p));
            y_ += lh;
        }
    }
}

void PageDocument::TextBox(const QString& text, const QString& left, const QString& top,
                           const QString& width, const QString& height, const QVariant&,
                           const QVariant&, bool) {
    ensurePage();
    lastTable_ = -1;
    chain_.reset();
    QRectF box(ParseLength(left), ParseLength(top), ParseLength(width), ParseLength(height));
    // Nothing is printed past the side margins, where many printers cannot
    // print: a box reaching over one is narrowed to it, and its text wraps or is set smaller.
    box.setLeft(std::clamp(box.left(), marginLeft_, pageWidth_ - marginRight_));
    box.setRight(std::clamp(box.right(), box.left(), pageWidth_ - marginRight_));
    boxTexts_.append(text);
    // Held to its box: a long name is set smaller rather than running into
    // the box below it.
    const Fitted fitted = fit(font_, text, box.width(), box.height());
    const double lh = lineHeight(fitted.font);
    double y = box.top();
    for (const QString& line : fitted.lines) {
        PlacedText p;
        p.kind = PlacedText::TextBox;
        p.page = page_;
        p.rect = QRectF(box.left(), y, box.width(), lh);
        p.text = line;
        p.alignment = alignment_;
        p.font = fitted.font;
        pages_[page_ - 1].texts.append(std::move(p));
        y += lh;
    }
    // What follows in the flow goes on below the box (and below its text,
    // should even the smallest size not fit it).
    y_ = std::max({y_, box.bottom(), y});
}

// ---- tables -----------------------------------------------------------------------

void PageDocument::StartTable() {
    ensurePage();
    if (pending_) EndTable();
    pending_ = std::make_unique<Pending>();
    pending_->table.border = border_;
}

void PageDocument::requireTable(const char* op) const {
    if (!pending_) invalidCall(QStringLiteral("%1 without StartTable").arg(QLatin1String(op)));
}

// The bold grid and the row heights catch up with the rows when they are
// set or the table ends, not row by row; only a change of the column count
// goes over the rows already there.
void PageDocument::fitBoldGrid(Pending& p) {
    Table& t = p.table;
    const int rows = t.rowCount() + 1;
    const int cols = static_cast<int>(t.columns.size());
    if (cols > p.gridColumns) {
        for (auto& r : t.bold)
            while (r.size() < cols) r.append(false);
        p.gridColumns = cols;
        p.plainRow = QList<bool>(cols, false);
    }
    if (t.bold.size() < rows) t.bold.insert(t.bold.size(), rows - t.bold.size(), p.plainRow);
    if (t.rowHeights.size() < rows) t.rowHeights.resize(rows);
}

void PageDocument::takeFormat(const QString& format, const QString& header) {
    Pending& p = *pending_;
    Table& t = p.table;
    // A document's tables mostly share one format and header: parsed once.
    // Mostly the very texts given last time, compared without reading them.
    auto same = [](const QString& a, const QString& b) {
        return (a.size() == b.size() && a.constData() == b.constData()) || a == b;
    };
    if (!format.isEmpty() && !same(format, p.format)) {
        if (format != parsedFormat_) {
            parsedColumns_ = ParseTableFormat(format);
            parsedFormat_ = format;
        }
        t.columns = parsedColumns_;
        p.format = format;
    }
    if (!header.isEmpty() && !same(header, p.header)) {
        if (header != parsedHeaderText_) {
            const auto h = ParseTableRows(header);
            parsedHeader_ = h.isEmpty() ? QStringList() : h.first();
            parsedHeaderText_ = header;
        }
        t.header = parsedHeader_;
        p.header = header;
    }
}

void PageDocument::AddTable(const QString& format, const QString& header, const QString& body) {
    requireTable("AddTable");
    takeFormat(format, header);
    Table& t = pending_->table;
    for (const QStringList& r : ParseTableRows(body)) {
        t.rows.append(r);
        t.filler = 0;
    }
}

void PageDocument::AddTableCells(const QString& format, const QString& header, const QStringList& cells) {
    requireTable("AddTable");
    takeFormat(format, header);
    pending_->table.rows.append(cells);
    pending_->table.filler = 0;
}

void PageDocument::AddTableCells(const QString& format, const QStringList& header, const QStringList& cells) {
    requireTable("AddTable");
    takeFormat(format, QString());
    if (!header.isEmpty()) {
        pending_->table.header = header;
        pending_->header.clear();
    }
    pending_->table.rows.append(cells);
    pending_->table.filler = 0;
}

void PageDocument::setTableKeepTogether(bool on) {
    requireTable("TableKeepTogether");
    pending_->table.keepTogether = on;
}

void PageDocument::setTableKeepWithPrevious(bool on) {
    requireTable("TableKeepWithPrevious");
    pending_->table.keepWithPrevious = on;
}

void PageDocument::setTableKeepLastRows(int rows) {
    requireTable("TableKeepLastRows");
    pending_->table.keepLast = std::max(rows, 0);
}

void PageDocument::KeepWithTable(int lines) {
    if (lastTable_ < 0 || lines <= 0) return;
    FontSpec bold = font_;
    bold.bold = !bold.bold;
    keepWithPrevious(lines * std::max(lineHeight(font_), lineHeight(bold)));
}

void PageDocument::setTableBorder(int style) {
    if (style < 0) invalidArgument(QStringLiteral("border %1").arg(style));
    border_ = style;
    if (pending_) pending_->table.border = style;
}

void PageDocument::setTableCell(int setting, const QVariant& value) {
    requireTable("TableCell");
    Table& t = pending_->table;
    if (setting != tcRows) invalidCall(QStringLiteral("TableCell setting %1").arg(setting));
    bool ok = false;
    const int n = value.toInt(&ok);
    if (!ok || n < 0) invalidArgument(QStringLiteral("row count"));
    t.fixedRows = n;
    t.bold.reserve(n + 1);
    t.rowHeights.reserve(n + 1);
    // The empty rows added at once, not one by one.
    if (const int more = n - t.rowCount(); more > 0) {
        t.rows.insert(t.rows.size(), more, QStringList());
        t.filler += more;
    }
    fitBoldGrid(*pending_);
}

void PageDocument::setTableCell(int setting, int row, const QVariant& value) {
    requireTable("TableCell");
    Table& t = pending_->table;
    if (setting != tcRowHeight) invalidCall(QStringLiteral("TableCell setting %1").arg(setting));
    if (row < 0 || row > t.rowCount()) throw vb::RuntimeError(381, QStringLiteral("Subscript out of range"));
    fitBoldGrid(*pending_);
    t.rowHeights[row] = ParseLength(value.toString());
}

void PageDocument::setTableCell(int setting, int row1, int col1, int row2, int col2, const QVariant& value) {
    requireTable("TableCell");
    Table& t = pending_->table;
    if (setting == tcRowHeight) {
        // The length is read once for the whole range.
        const int first = std::min(row1, row2), last = std::max(row1, row2);
        if (first < 0 || first > t.rowCount()) throw vb::RuntimeError(381, QStringLiteral("Subscript out of range"));
        fitBoldGrid(*pending_);
        const double height = ParseLength(value.toString());
        for (int r = first; r <= last; ++r) {
            if (r > t.rowCount()) throw vb::RuntimeError(381, QStringLiteral("Subscript out of range"));
            t.rowHeights[r] = height;
        }
        return;
    }
    if (setting != tcFontBold) invalidCall(QStringLiteral("TableCell setting %1").arg(setting));
    fitBoldGrid(*pending_);
    if (std::min(row1, row2) < 0 || std::max(row1, row2) > t.rowCount())
        throw vb::RuntimeError(381, QStringLiteral("Subscript out of range"));
    const bool on = value.toBool();
    const int cols = static_cast<int>(t.columns.size());
    for (int r = std::min(row1, row2); r <= std::max(row1, row2); ++r)
        for (int c = std::max(1, std::min(col1, col2)); c <= std::min(cols, std::max(col1, col2)); ++c)
            t.bold[r][c - 1] = on;
}

void PageDocument::EndTable() {
    requireTable("EndTable");
    fitBoldGrid(*pending_);
    Table t = std::move(pending_->table);
    pending_.reset();
    t.alignment = alignment_;
    t.font = font_;
    // Rows past the row count set are laid out like the last counted row.
    if (t.fixedRows > 0 && t.fixedRows < t.rowHeights.size())
        for (int r = t.fixedRows + 1; r < t.rowHeights.size(); ++r)
            if (t.rowHeights[r] <= 0) t.rowHeights[r] = t.rowHeights[t.fixedRows];
    tables_.append(std::move(t));
    const int index = static_cast<int>(tables_.size()) - 1;
    // Each row is wrapped and measured once, whatever moves afterwards.
    const LayoutPtr rows = layoutRows(tables_[index]);
    if (tables_[index].keepWithPrevious) keepWithPrevious(tableHeight(*rows));
    keepChainWith(leadHeight(tables_[index], *rows));
    const FlowMark before = mark();
    placeTable(index, rows);
    lastTable_ = index;
    lastTableMark_ = before;
}

// ---- table layout -----------------------------------------------------------------

struct PageDocument::TableLayout {
    struct Cell {
        int font = 0;           // index into fonts
        int first = -1;         // its first line in lines; -1: the cell's own text, one line
        int count = 0;          // lines; 0 for an empty cell
    };
    struct Row {
        double lineHeight = 0;  // the tallest of the row's fonts
        double height = 0;      // the whole row: at least its set height, and all its text
        int cell = -1;          // its first cell in cells; -1 for a row without text
        int lines = 1;          // the most lines of a cell
    };
    std::vector<Row> rows;      // row 0 the header
    std::vector<Cell> cells;    // the cells of the rows with text, a row's columns together
    std::vector<QString> lines; // the lines of the cells wrapped or broken
    std::vector<FontSpec> fonts;   // the table's font, its bold, then any set smaller
};

QList<double> PageDocument::columnWidths(const Table& t) const {
    const double content = pageWidth_ - marginLeft_ - marginRight_;
    double total = 0;
    for (const auto& c : t.columns) total += c.width;
    // A table wider than the room between the margins is narrowed to it,
    // each column in proportion, rather than printed past the margin.
    const double scale = total > content + kEps ? content / total : 1.0;
    QList<double> out;
    out.reserve(t.columns.size());
    for (const auto& c : t.columns) out.append(c.width * scale);
    return out;
}

PageDocument::LayoutPtr PageDocument::layoutRows(const Table& t) const {
    const int ncols = static_cast<int>(t.columns.size());
    const QList<double> widths = columnWidths(t);
    const double baseLh = lineHeight(t.font);
    // A cell's font is the table's, bold where set.
    FontSpec bold = t.font;
    bold.bold = true;
    const double boldLh = lineHeight(bold);
    // Copied: fonts set smaller below may push these out of the metrics kept.
    const AsciiAdvances baseAscii = asciiOf(t.font), boldAscii = asciiOf(bold);
    auto out = std::make_shared<TableLayout>();
    out->fonts = {t.font, bold};
    out->rows.reserve(size_t(t.rowCount()) + 1);
    out->cells.reserve((size_t(t.rowCount()) + 1) * size_t(ncols));
    // Each column's room inside its padding, worked out once for all rows.
    std::vector<double> inners(static_cast<size_t>(ncols));
    for (int c = 0; c < ncols; ++c) inners[size_t(c)] = widths[c] - 2 * kCellPadX;
    static const QString none;
    for (int r = 0; r <= t.rowCount(); ++r) {
        TableLayout::Row row;
        row.lineHeight = baseLh;
        const QStringList& cells = r == 0 ? t.header : t.rows.at(r - 1);
        const QString* const given = cells.constData();
        const int count = std::min(ncols, static_cast<int>(cells.size()));
        auto cellAt = [given, count](int c) -> const QString& { return c < count ? given[c] : none; };
        // A row with no text (the filler rows) keeps no cells.
        bool empty = true;
        for (int c = 0; c < count && empty; ++c) empty = given[c].isEmpty();
        const bool* const boldRow = r < t.bold.size() ? t.bold[r].constData() : nullptr;
        const int boldCount = boldRow ? static_cast<int>(t.bold[r].size()) : 0;
        auto boldAt = [&t, boldRow, boldCount](int c) { return t.font.bold || (c < boldCount && boldRow[c]); };
        if (empty) {
            // Its line height is the bold one's when any of its cells is bold.
            bool anyBold = false;
            for (int c = 0; c < ncols && !anyBold; ++c) anyBold = boldAt(c);
            row.lineHeight = anyBold ? std::max(baseLh, boldLh) : baseLh;
            const double set = r < t.rowHeights.size() ? t.rowHeights[r] : 0;
            row.height = std::max(set, row.lineHeight + 2 * kCellPadY);
            out->rows.push_back(row);
            continue;
        }
        row.cell = static_cast<int>(out->cells.size());
        out->cells.resize(out->cells.size() + size_t(ncols));
        int n = 1;
        for (int c = 0; c < ncols; ++c) {
            const bool isBold = boldAt(c);
            const QString& raw = cellAt(c);
            // An empty cell (most of a table's filler rows) places no line;
            // its font still counts in the row's line height.
            if (raw.isEmpty()) {
                row.lineHeight = std::max(row.lineHeight, isBold ? boldLh : baseLh);
                continue;
            }
            TableLayout::Cell& cell = out->cells[size_t(row.cell + c)];
            const double inner = inners[size_t(c)];
            // Most cells are one line that surely fits, most of the rest one
            // line that fits once measured (a width often kept from an earlier
            // page): kept as they are, as fitCell would keep them.
            if (inner <= 0 ? isPlain(raw)
                           : fitsAsAscii(isBold ? boldAscii : baseAscii, raw, inner) ||
                                 (isPlain(raw) && textWidth(isBold ? bold : t.font, raw) <= inner)) {
                cell = TableLayout::Cell{isBold ? 1 : 0, -1, 1};
                row.lineHeight = std::max(row.lineHeight, isBold ? boldLh : baseLh);
                continue;
            }
            const CellFit& fitted = fitCell(isBold ? bold : t.font, raw, inner);
            int font = isBold ? 1 : 0;
            if (fitted.smaller) {
                font = static_cast<int>(out->fonts.size());
                out->fonts.push_back(fitted.font);
            }
            row.lineHeight = std::max(row.lineHeight, lineHeight(fitted.font));
            cell = TableLayout::Cell{font, static_cast<int>(out->lines.size()), static_cast<int>(fitted.lines.size())};
            out->lines.insert(out->lines.end(), fitted.lines.cbegin(), fitted.lines.cend());
            n = std::max(n, cell.count);
        }
        row.lines = n;
        const double needed = n * row.lineHeight + 2 * kCellPadY;
        const double set = r < t.rowHeights.size() ? t.rowHeights[r] : 0;
        // The height set is a least height: text is never cut to fit it.
        row.height = std::max(set, needed);
        out->rows.push_back(row);
    }
    return out;
}

const PageDocument::CellFit& PageDocument::fitCell(const FontSpec& given, const QString& raw, double inner) const {
    // A list's descriptions and names, a statement's dates come back row
    // after row and document after document in the same column: each is
    // set once. Kept per column (font and width), the last one first.
    struct Column {
        FontSpec font;
        double inner = 0;
        QHash<QString, CellFit> fits;
    };
    thread_local std::vector<std::unique_ptr<Column>> columns;
    auto same = [&](const Column& k) {
        return k.inner == inner && k.font.size == given.size && k.font.bold == given.bold &&
               k.font.family == given.family;
    };
    auto at = std::find_if(columns.begin(), columns.end(), [&](const auto& k) { return same(*k); });
    if (at == columns.end()) {
        if (columns.size() >= 32) columns.pop_back();
        columns.insert(columns.begin(), std::make_unique<Column>(Column{given, inner, {}}));
    } else if (at != columns.begin()) {
        std::rotate(columns.begin(), at, at + 1);
    }
    QHash<QString, CellFit>& fits = columns.front()->fits;
    if (const auto known = fits.constFind(raw); known != fits.cend()) return *known;
    if (fits.size() >= 4096) fits.clear();
    FontSpec f = given;
    const QStringList parts = plainLines(raw);
    // A word wider than its column is set smaller rather than broken. Only
    // a word that may not fit is measured: one that surely fits is never
    // the widest of a text that does not.
    auto widest = [&](const FontSpec& font) {
        double w = 0;
        for (const QString& part : parts)
            for (const QString& word : part.split(QLatin1Char(' ')))
                if (!surelyFits(font, word, inner)) w = std::max(w, textWidth(font, word));
        return w;
    };
    auto widestPart = [&](const FontSpec& font) {
        double w = 0;
        for (const QString& part : parts)
            if (!part.isEmpty() && !surelyFits(font, part, inner)) w = std::max(w, textWidth(font, part));
        return w;
    };
    double w = widestPart(f);
    bool smaller = false;
    if (inner > 0 && w > inner + kEps && widest(f) > inner + kEps) {
        f.size = std::max(kMinFitSize, std::floor(f.size * inner / widest(f) * 4) / 4);
        while (f.size > kMinFitSize && widest(f) > inner + kEps) f.size = std::max(kMinFitSize, f.size - 0.25);
        w = -1;   // measured at the size it was before
        smaller = true;
    }
    QStringList lines;
    // A single line already measured is not measured again.
    if (parts.size() == 1) lines = wrap(f, parts.first(), inner, w);
    else
        for (const QString& part : parts) lines += wrap(f, part, inner);
    return *fits.insert(raw, CellFit{f, smaller, std::move(lines)});
}

double PageDocument::tableHeight(const TableLayout& rows) const {
    double h = 0;
    for (const TableLayout::Row& r : rows.rows) h += r.height;
    return h;
}

PageDocument::FlowMark PageDocument::mark() const {
    FlowMark m;
    m.pages = static_cast<int>(pages_.size());
    m.page = page_;
    m.y = y_;
    if (page_ >= 1) {
        const Page& p = pages_[page_ - 1];
        m.texts = p.texts.size();
        m.lines = p.lines.size();
        m.fills = p.fills.size();
        m.pieces = static_cast<qsizetype>(pieces_[size_t(page_ - 1)].size());
    }
    return m;
}

void PageDocument::rollback(const FlowMark& m) {
    while (pages_.size() > m.pages) pages_.removeLast();
    pieces_.resize(size_t(m.pages));
    page_ = m.page;
    y_ = m.y;
    pieces_[size_t(page_ - 1)].resize(size_t(m.pieces));
    Page& p = pages_[page_ - 1];
    p.texts.resize(m.texts);
    p.lines.resize(m.lines);
    p.fills.resize(m.fills);
}

// What must stay with the table placed before it (a table, or the lines of
// a total), own inches high, and does not fit after it: the earlier table is laid out again from where it started, breaking to the
// next page before its last filled row (or later, when that many rows and
// what is kept with them would not fit one page together).
void PageDocument::keepWithPrevious(double own) {
    const int prev = lastTable_;
    if (prev < 0) return;
    if (y_ + own <= bottomLimit() + kEps) return;
    const Table& p = tables_[prev];
    if (p.rowCount() == 0 || p.columns.isEmpty()) return;
    const LayoutPtr layout = layoutRows(p);
    const std::vector<TableLayout::Row>& rows = layout->rows;
    // The earlier table's empty filler rows give way first.
    if (p.fillerShown > 0) {
        rollback(lastTableMark_);
        placeTable(prev, layout, 0, own);
        if (y_ + own <= bottomLimit() + kEps) return;
    }
    const int n = p.rowCount() - p.filler;
    if (n == 0) return;
    int k = n;
    for (int r = n; r >= 1; --r) {
        bool filled = false;
        for (int c = 0; c < p.columns.size() && !filled; ++c) filled = !p.cell(r, c).isEmpty();
        if (filled) {
            k = r;
            break;
        }
    }
    const double room = bottomLimit() - marginTop_;
    auto moved = [&](int from) {
        double h = rows[0].height + own;
        for (int r = from; r <= n; ++r) h += rows[r].height;
        return h;
    };
    while (k < n && moved(k) > room + kEps) ++k;
    if (moved(k) > room + kEps) return;
    rollback(lastTableMark_);
    placeTable(prev, layout, k, own);
}

double PageDocument::leadHeight(const Table& t, const TableLayout& layout) const {
    const std::vector<TableLayout::Row>& rows = layout.rows;
    const double headH = t.columns.isEmpty() ? 0 : rows[0].height;
    double firstBody = t.rowCount() > 0 ? rows[1].height : 0;
    // The header with the first body row (or as much of it as a page holds).
    firstBody = std::min(firstBody, bottomLimit() - marginTop_ - headH);
    // A table kept together moves whole to the next page when it fits one.
    const double whole = tableHeight(layout);
    if (t.keepTogether && whole <= bottomLimit() - marginTop_ + kEps) return whole;
    return headH + firstBody;
}

bool PageDocument::keepChainWith(double needed, bool goesOn) {
    if (!chain_) return false;
    const KeptChain c = *chain_;
    chain_.reset();
    if (c.page != page_ || c.top <= marginTop_ + kEps || y_ + needed <= bottomLimit() + kEps) return false;
    QList<PlacedText>& texts = pages_[page_ - 1].texts;
    const QList<PlacedText> moved = texts.mid(c.text);
    texts.resize(c.text);
    const double height = y_ - c.top;
    breakPage();
    if (goesOn) chain_ = KeptChain{page_, pages_[page_ - 1].texts.size(), y_};
    const double shift = y_ - c.top;
    for (PlacedText t : moved) {
        t.page = page_;
        t.rect.translate(0, shift);
        pages_[page_ - 1].texts.append(t);
    }
    y_ += height;
    return true;
}

void PageDocument::placeTable(int index, const LayoutPtr& layout, int breakBefore, double reserve) {
    Table& t = tables_[index];
    const std::vector<TableLayout::Row>& rows = layout->rows;
    const double content = pageWidth_ - marginLeft_ - marginRight_;
    const QList<double> widths = columnWidths(t);
    double total = 0;
    for (double w : widths) total += w;
    double x0 = marginLeft_;
    if (t.alignment == 1) x0 += (content - total) / 2;
    else if (t.alignment == 2) x0 += content - total;
    QList<double> edges;
    edges.reserve(widths.size() + 1);
    edges.append(x0);
    for (double w : widths) edges.append(edges.last() + w);
    const int ncols = static_cast<int>(t.columns.size());
    const int placement = static_cast<int>(placements_.size());
    placements_.push_back(Placement{index, layout, edges, widths});

    const bool hasHeader = ncols > 0;
    const double left = edges.first(), right = edges.last();
    double segTop = y_;
    auto closeSegment = [&] {
        if (t.border == tbBoxHeader && y_ > segTop && ncols > 0)
            pages_[page_ - 1].lines.append(PlacedLine{page_, QLineF(left, y_, right, y_), kRuleWidth});
    };

    // Places lines [from, from + count) of row r's cells in a piece of
    // height h; a whole row centres its text, a piece of a row taller than
    // a page starts at its top.
    auto placePiece = [&](int r, int from, int count, double h, bool whole) {
        const Page& p = pages_[page_ - 1];
        pieces_[size_t(page_ - 1)].push_back(
            Piece{placement, r, from, count, y_, h, whole, y_ == segTop, p.texts.size(), p.lines.size(), p.fills.size()});
        y_ += h;
    };
    auto lineCount = [&](int r) { return rows[size_t(r)].lines; };
    const double headH = hasHeader ? rows[0].height : 0;
    auto atTop = [&] { return y_ <= marginTop_ + kEps; };
    auto newSegment = [&] {
        closeSegment();
        breakPage();
        segTop = y_;
        // A table running onto the next page repeats its header row there.
        if (hasHeader) placePiece(0, 0, lineCount(0), headH, true);
    };
    // A row taller than a whole page goes on over as many pages as it needs.
    auto placeRow = [&](int r) {
        const TableLayout::Row& row = rows[size_t(r)];
        if (y_ + row.height <= bottomLimit() + kEps) {
            placePiece(r, 0, lineCount(r), row.height, true);
            return;
        }
        // The header row itself starts a page without repeating itself.
        auto nextPage = [&] {
            if (r > 0) return newSegment();
            breakPage();
            segTop = y_;
        };
        if (row.height <= bottomLimit() - marginTop_ - headH + kEps) {
            if (!atTop()) nextPage();
            placePiece(r, 0, lineCount(r), row.height, true);
            return;
        }
        const int n = lineCount(r);
        int from = 0;
        while (from < n) {
            int fit = static_cast<int>(std::floor((bottomLimit() - y_ - 2 * kCellPadY + kEps) / row.lineHeight));
            if (fit < 1) {
                nextPage();
                fit = std::max(1, static_cast<int>(std::floor((bottomLimit() - y_ - 2 * kCellPadY + kEps) /
                                                              row.lineHeight)));
            }
            const int count = std::min(fit, n - from);
            placePiece(r, from, count, count * row.lineHeight + 2 * kCellPadY, false);
            from += count;
        }
    };

    double needed = leadHeight(t, *layout);
    if (breakBefore == 1) needed = bottomLimit() - marginTop_ + 1;
    if (y_ + needed > bottomLimit() + kEps && !atTop()) breakPage();
    t.firstPage = page_;
    segTop = y_;
    if (hasHeader) placeRow(0);
    const int given = t.rowCount() - t.filler;
    t.fillerShown = 0;
    // The row before the kept last rows goes to the next page with them
    // when they would not fit below it (and all of them fit one page).
    const int keptFrom = t.keepLast > 0 ? given - t.keepLast : 0;
    auto keptHeight = [&] {
        double h = 0;
        for (int k = keptFrom; k <= given; ++k) h += rows[size_t(k)].height;
        return h;
    };
    for (int r = 1; r <= t.rowCount(); ++r) {
        if (r == breakBefore && r > 1 && !atTop()) newSegment();
        else if (r == keptFrom && r > 1 && !atTop() && y_ + keptHeight() > bottomLimit() + kEps &&
                 headH + keptHeight() <= bottomLimit() - marginTop_ + kEps)
            newSegment();
        // Filler rows only fill what the page has left.
        if (r > given && y_ + rows[r].height > bottomLimit() - reserve + kEps) break;
        if (r > given) ++t.fillerShown;
        placeRow(r);
    }
    closeSegment();
    t.lastPage = page_;
}

void PageDocument::placePiece(const Piece& piece, int page, Page& out) const {
    const Placement& at = placements_[size_t(piece.placement)];
    const Table& t = tables_[at.table];
    const TableLayout& layout = *at.layout;
    const TableLayout::Row& row = layout.rows[size_t(piece.row)];
    const QList<double>& edges = at.edges;
    const int ncols = static_cast<int>(t.columns.size());
    const int r = piece.row;
    const double top = piece.top, h = piece.height;
    if (ncols > 0) {
        const double left = edges.first(), right = edges.last();
        auto hline = [&](double y) { out.lines.append(PlacedLine{page, QLineF(left, y, right, y), kRuleWidth}); };
        auto vline = [&](double x) { out.lines.append(PlacedLine{page, QLineF(x, top, x, top + h), kRuleWidth}); };
        if (r == 0 && (t.border == tbGrid || t.border == tbBoxHeader))
            out.fills.append(PlacedFill{page, QRectF(left, top, right - left, h)});
        switch (t.border) {
        case tbNone: break;
        case tbGrid:
            hline(top); hline(top + h);
            for (double x : edges) vline(x);
            break;
        case tbBoxRows:
            hline(top); hline(top + h);
            vline(left); vline(right);
            break;
        case tbBoxHeader:
        default:
            if (r == 0 || piece.segmentTop) hline(top);
            if (r == 0) hline(top + h);
            vline(left); vline(right);
            break;
        }
    }
    if (row.cell < 0) return;
    const QStringList& own = r == 0 ? t.header : t.rows.at(r - 1);
    for (int c = 0; c < ncols; ++c) {
        const TableLayout::Cell& cell = layout.cells[size_t(row.cell + c)];
        const int n = std::clamp(cell.count - piece.from, 0, piece.count);
        if (n == 0) continue;
        const FontSpec& f = layout.fonts[size_t(cell.font)];
        const double clh = lineHeight(f);
        const double ty = piece.whole ? top + (h - n * clh) / 2 : top + kCellPadY;
        for (int i = 0; i < n; ++i) {
            const QString& text = cell.first < 0 ? own.at(c) : layout.lines[size_t(cell.first + piece.from + i)];
            if (text.isEmpty()) continue;
            PlacedText p;
            p.kind = PlacedText::Cell;
            p.page = page;
            p.rect = QRectF(edges[c] + kCellPadX, ty + i * clh, at.widths[c] - 2 * kCellPadX, clh);
            p.text = text;
            p.alignment = t.columns[c].alignment;
            p.font = f;
            p.table = at.table;
            p.row = r;
            p.col = c;
            out.texts.append(std::move(p));
        }
    }
}

// ---- the model --------------------------------------------------------------------

// The parts of a header or footer as laid out in their band, the margin
// between the paper's printable edge and the flow. When the parts do not all
// fit the width at their size, each gets room in proportion to its width and
// is set smaller (or wrapped) within it, so no two parts overlap.
QList<PlacedText> PageDocument::layoutBand(const HeaderParts& parts, bool bold, bool footer) const {
    QList<PlacedText> out;
    if (parts.isEmpty()) return out;
    FontSpec f = hdrFont_;
    f.bold = bold;
    const double x0 = marginLeft_;
    const double w = pageWidth_ - marginLeft_ - marginRight_;
    const double bandTop = footer ? pageHeight_ - marginBottom_ : kPrintableEdge;
    const double bandBottom = footer ? pageHeight_ - kPrintableEdge : marginTop_;
    // A band thinner than a line still holds one line, from its printable edge.
    const double bandH = std::max(bandBottom - bandTop, lineHeight(f));

    const QString texts[3] = {parts.left, parts.centre, parts.right};
    double natural[3];
    int present = 0;
    double sum = 0;
    for (int i = 0; i < 3; ++i) {
        natural[i] = texts[i].isEmpty() ? 0 : textWidth(f, texts[i]);
        if (!texts[i].isEmpty()) ++present;
        sum += natural[i];
    }
    const double gaps = std::max(0, present - 1) * kBandGap;
    QRectF rects[3];
    if (sum + gaps <= w + kEps) {
        rects[0] = QRectF(x0, 0, natural[0], 0);
        rects[2] = QRectF(x0 + w - natural[2], 0, natural[2], 0);
        const double from = x0 + (natural[0] > 0 ? natural[0] + kBandGap : 0);
        const double to = x0 + w - (natural[2] > 0 ? natural[2] + kBandGap : 0);
        const double mid = x0 + w / 2;
        // Centred on the page when the other two leave it room there, else
        // centred in the room between them.
        if (mid - natural[1] / 2 >= from - kEps && mid + natural[1] / 2 <= to + kEps)
            rects[1] = QRectF(mid - natural[1] / 2, 0, natural[1], 0);
        else
            rects[1] = QRectF(from, 0, to - from, 0);
    } else {
        const double room = w - gaps;
        double x = x0;
        for (int i = 0; i < 3; ++i) {
            if (texts[i].isEmpty()) continue;
            const double width = room * natural[i] / sum;
            rects[i] = QRectF(x, 0, width, 0);
            x += width + kBandGap;
        }
    }
    for (int i = 0; i < 3; ++i) {
        if (texts[i].isEmpty()) continue;
        const Fitted fitted = fit(f, texts[i], rects[i].width(), bandH);
        const double lh = lineHeight(fitted.font);
        const double height = fitted.lines.size() * lh;
        double y = bandTop + std::max(0.0, (bandH - height) / 2);
        for (const QString& line : fitted.lines) {
            PlacedText t;
            t.kind = footer ? PlacedText::Footer : PlacedText::Header;
            t.page = 0;
            t.rect = QRectF(rects[i].left(), y, rects[i].width(), lh);
            t.text = line;
            t.alignment = i;
            t.font = fitted.font;
            out.append(t);
            y += lh;
        }
    }
    return out;
}

void PageDocument::decorate(Page& p, int page) const {
    if (!bands_) {
        bands_ = layoutBand(header_, headerBold_, false) + layoutBand(footer_, footerBold_, true);
        numberedFooters_.clear();
    }
    // A client's document of more than one page counts its own pages in the
    // footer's right part (when the footer leaves it free).
    const QList<PlacedText>* footer = nullptr;
    const int s = sectionOf(page);
    if (s >= 0 && !sections_[s].title.isEmpty() && footer_.right.isEmpty()) {
        const int first = sections_[s].firstPage;
        const int last = s + 1 < sections_.size() ? sections_[s + 1].firstPage - 1 : PageCount();
        if (last > first) {
            const QString number = QStringLiteral("Page %1 of %2").arg(page - first + 1).arg(last - first + 1);
            auto it = numberedFooters_.find(number);
            if (it == numberedFooters_.end()) {
                HeaderParts parts = footer_;
                parts.right = number;
                it = numberedFooters_.insert(number, layoutBand(parts, footerBold_, true));
            }
            footer = &*it;
        }
    }
    for (PlacedText t : *bands_) {
        if (footer && t.kind == PlacedText::Footer) continue;
        t.page = page;
        p.texts.append(t);
    }
    if (footer)
        for (PlacedText t : *footer) {
            t.page = page;
            p.texts.append(t);
        }
}

QList<Page> PageDocument::Pages() const {
    QList<Page> out;
    for (int i = 0; i < pages_.size(); ++i) out.append(PageAt(i + 1));
    return out;
}

Page PageDocument::PageAt(int page) const {
    if (page < 1 || page > pages_.size()) return Page();
    const Page& own = pages_[page - 1];
    const std::vector<Piece>& pieces = pieces_[size_t(page - 1)];
    if (pieces.empty()) {
        Page p = own;
        decorate(p, page);
        return p;
    }
    // The page's own items and its table pieces' in the order they were placed.
    Page p;
    p.texts.reserve(own.texts.size() + qsizetype(pieces.size()) * 6 + 8);
    p.lines.reserve(own.lines.size() + qsizetype(pieces.size()) * 8);
    qsizetype text = 0, line = 0, fill = 0;
    for (const Piece& piece : pieces) {
        p.texts.append(own.texts.mid(text, piece.text - text));
        p.lines.append(own.lines.mid(line, piece.line - line));
        p.fills.append(own.fills.mid(fill, piece.fill - fill));
        text = piece.text;
        line = piece.line;
        fill = piece.fill;
        placePiece(piece, page, p);
    }
    p.texts.append(own.texts.mid(text));
    p.lines.append(own.lines.mid(line));
    p.fills.append(own.fills.mid(fill));
    decorate(p, page);
    return p;
}

QList<PlacedText> PageDocument::Texts(PlacedText::Kind kind) const {
    QList<PlacedText> out;
    for (const Page& p : Pages())
        for (const PlacedText& t : p.texts)
            if (t.kind == kind) out.append(t);
    return out;
}

// ---- painting ---------------------------------------------------------------------

namespace {

// A table's rules come as a piece per row: the line under a row and the one
// over the next lie on each other, and a column's rule runs on from row to
// row. Rules of one width on one horizontal or vertical line that overlap or
// touch are joined into one, so each is drawn once; slanted ones stay.
std::vector<PlacedLine> joinedLines(const QList<PlacedLine>& lines) {
    std::vector<PlacedLine> out, across, down;
    out.reserve(size_t(lines.size()));
    for (const PlacedLine& l : lines) {
        const QLineF& q = l.line;
        PlacedLine n = l;
        if (q.y1() == q.y2()) {
            if (q.x1() > q.x2()) n.line = QLineF(q.p2(), q.p1());
            across.push_back(n);
        } else if (q.x1() == q.x2()) {
            if (q.y1() > q.y2()) n.line = QLineF(q.p2(), q.p1());
            down.push_back(n);
        } else {
            out.push_back(l);
        }
    }
    // at: the coordinate the rule lies on; from, to: its ends along it.
    auto join = [&out](std::vector<PlacedLine>& rules, auto at, auto from, auto to, auto make) {
        std::sort(rules.begin(), rules.end(), [&](const PlacedLine& a, const PlacedLine& b) {
            if (a.width != b.width) return a.width < b.width;
            if (at(a) != at(b)) return at(a) < at(b);
            return from(a) < from(b);
        });
        for (size_t i = 0; i < rules.size();) {
            PlacedLine joined = rules[i];
            double end = to(joined);
            size_t k = i + 1;
            for (; k < rules.size() && rules[k].width == joined.width && at(rules[k]) == at(joined) &&
                   from(rules[k]) <= end + kEps;
                 ++k)
                end = std::max(end, to(rules[k]));
            joined.line = make(at(joined), from(joined), end);
            out.push_back(joined);
            i = k;
        }
    };
    join(
        across, [](const PlacedLine& l) { return l.line.y1(); }, [](const PlacedLine& l) { return l.line.x1(); },
        [](const PlacedLine& l) { return l.line.x2(); }, [](double y, double a, double b) { return QLineF(a, y, b, y); });
    join(
        down, [](const PlacedLine& l) { return l.line.x1(); }, [](const PlacedLine& l) { return l.line.y1(); },
        [](const PlacedLine& l) { return l.line.y2(); }, [](double x, double a, double b) { return QLineF(x, a, x, b); });
    return out;
}

} // namespace

namespace {

// Dates, amounts and names come back down a page and on every repaint of
// it: shaping a text costs more than drawing it, so a text painted a second
// time on a raster device is shaped once more into its glyphs, kept, and
// from then on drawn from them. Drawn at the very place drawText puts it:
// its start rounded down to a 64th as drawText rounds it, the glyphs placed
// through the same translation, so each pixel comes out the same. A text
// seen once is drawn plainly (most of a long list is seen once).
class ShapedText {
public:
    explicit ShapedText(QPainter& painter)
        : painter_(painter), base_(painter.worldTransform()),
          raster_(painter.paintEngine() && painter.paintEngine()->type() == QPaintEngine::Raster),
          dpi_(painter.device() ? painter.device()->logicalDpiY() : 0) {}
    ~ShapedText() { reset(); }
    void setFont(const FontSpec& f) {
        painter_.setFont(makeFont(f));
        measured_ = &measuredOf(f);
        if (raster_ && measured_->shapedDpi != dpi_) {
            measured_->shaped.clear();
            measured_->shapedDpi = dpi_;
        }
    }
    void draw(const QPointF& at, const QString& text) {
        if (const QGlyphRun* run = raster_ ? glyphsOf(text) : nullptr) {
            QTransform w = base_;
            w.translate(double(static_cast<int>(at.x() * 64)) / 64, at.y());
            painter_.setWorldTransform(w);
            moved_ = true;
            painter_.drawGlyphRun(QPointF(0, 0), *run);
            return;
        }
        reset();
        painter_.drawText(at, text);
    }
    void drawIn(const QRectF& r, int flags, const QString& text) {
        reset();
        painter_.drawText(r, flags, text);
    }

private:
    const QGlyphRun* glyphsOf(const QString& text) {
        auto& shaped = measured_->shaped;
        const auto it = shaped.find(text);
        if (it == shaped.end()) {
            if (shaped.size() >= 8192) shaped.clear();
            shaped.insert(text, std::nullopt);
            return nullptr;
        }
        if (!*it) {
            // Only a text set in one face is drawn from its glyphs.
            QTextLayout layout(text, painter_.font(), painter_.device());
            layout.beginLayout();
            const QTextLine line = layout.createLine();
            layout.endLayout();
            QList<QGlyphRun> runs = layout.glyphRuns();
            if (runs.size() != 1 || !line.isValid()) {
                *it = QGlyphRun();
                return nullptr;
            }
            QList<QPointF> at = runs.first().positions();
            for (QPointF& q : at) q.ry() -= line.ascent();
            runs.first().setPositions(at);
            *it = runs.first();
        }
        return (*it)->isEmpty() ? nullptr : &**it;
    }
    void reset() {
        if (!moved_) return;
        painter_.setWorldTransform(base_);
        moved_ = false;
    }

    QPainter& painter_;
    const QTransform base_;
    const bool raster_;
    const int dpi_;
    Measured* measured_ = nullptr;
    bool moved_ = false;
};

} // namespace

void PageDocument::RenderPage(QPainter& painter, int page, const QRectF& target) const {
    painter.save();
    // Only what the painter may draw into is drawn (the part of the page a
    // preview shows); a printer or file gets the whole page.
    const QRectF area = painter.hasClipping() ? painter.clipBoundingRect().intersected(target) : target;
    painter.fillRect(target, Qt::white);
    painter.setClipRect(target, Qt::IntersectClip);
    painter.translate(target.topLeft());
    const double s = target.width() / (pageWidth_ * kDpi);
    painter.scale(s, s);
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.setRenderHint(QPainter::TextAntialiasing, true);
    const QRectF shown = painter.transform().inverted().mapRect(area);
    const Page p = PageAt(page);
    auto dots = [](const QRectF& r) { return QRectF(r.x() * kDpi, r.y() * kDpi, r.width() * kDpi, r.height() * kDpi); };
    for (const PlacedFill& f : p.fills)
        if (dots(f.rect).intersects(shown)) painter.fillRect(dots(f.rect), QColor(0xE8, 0xE8, 0xE8));
    QPen pen(Qt::black);
    pen.setCapStyle(Qt::SquareCap);
    // Joined before what is shown is picked, so a part painted alone looks
    // the same as that part of the whole page.
    std::vector<QLineF> batch;
    double penWidth = -1;
    auto flush = [&] {
        if (batch.empty()) return;
        pen.setWidthF(penWidth);
        painter.setPen(pen);
        painter.drawLines(batch.data(), static_cast<int>(batch.size()));
        batch.clear();
    };
    for (const PlacedLine& l : joinedLines(p.lines)) {
        const QLineF line(l.line.p1() * kDpi, l.line.p2() * kDpi);
        const double w = l.width * kDpi;
        if (!QRectF(line.p1(), line.p2()).normalized().adjusted(-w, -w, w, w).intersects(shown)) continue;
        if (w != penWidth) {
            flush();
            penWidth = w;
        }
        batch.push_back(line);
    }
    flush();
    painter.setPen(Qt::black);
    // Texts are clipped to their rectangles: one outside what is shown draws
    // nothing. A text that fits its rectangle (all but a rare one set as
    // small as it goes) is drawn at its place straight away, without the
    // layout and the clip a rectangle's text costs.
    const FontSpec* font = nullptr;
    const QFontMetricsF* fm = nullptr;
    {
        ShapedText shaped(painter);
        for (const PlacedText& t : p.texts) {
            const QRectF r = dots(t.rect);
            if (t.text.isEmpty() || !r.intersects(shown)) continue;
            if (!font || font->size != t.font.size || font->bold != t.font.bold || font->family != t.font.family) {
                shaped.setFont(t.font);
                fm = measuredOf(t.font).fm.get();
            }
            font = &t.font;
            const double h = fm->ascent() + fm->descent(), baseline = r.top() + (r.height() - h) / 2 + fm->ascent();
            // Most texts stand at their rectangle's left and surely fit it: not measured again.
            if (t.alignment != 1 && t.alignment != 2 && h <= r.height() &&
                surelyFits(t.font, t.text, t.rect.width())) {
                shaped.draw(QPointF(r.left(), baseline), t.text);
                continue;
            }
            const double w = TextWidth(t.font, t.text) * kDpi;
            if (w > r.width() || h > r.height()) {
                shaped.drawIn(r, qtAlign(t.alignment) | Qt::AlignVCenter | Qt::TextSingleLine, t.text);
                continue;
            }
            const double x =
                t.alignment == 2 ? r.right() - w : t.alignment == 1 ? r.left() + (r.width() - w) / 2 : r.left();
            shaped.draw(QPointF(x, baseline), t.text);
        }
    }
    painter.restore();
}

} // namespace printer
