/*
 * Lays out report windows and writes the document pieces that customer and list reports share.
 * Each frame constructor sizes the window, places the preview and exit button, and then calls
 * attach; from then on ApplyResizeRule reflows them on every resize by the stored rule. The
 * document pieces write onto a PageDocument in call order. ReportOpening ends with StartDoc, and a
 * statement table is begun by StartStatementTable, fed by rows that carry the running balance by
 * reference, and closed by TwentyRowTable's EndTable. Address texts come from joined, which drops
 * blank fields together with their separators, and company and client data are read from the
 * shared Globals instances.
 */
#include "reports/ReportFrame.h"
#include <algorithm>
#include <initializer_list>
#include <QStyle>
#include "data/Client.h"
#include "data/Globals.h"
#include "data/cSetup.h"
#include "forms/App.h"
#include "vb/Conv.h"
#include "vb/ErrorTrap.h"
#include "vb/RuntimeError.h"

namespace reports {

namespace {
// The frame as designed: a Letter page at full size fits across the preview.
constexpr int kFrameWidth = 13500;
constexpr int kFrameHeight = 11000;
constexpr int kExitWidth = 900;
constexpr int kExitHeight = 330;
} // namespace

// ---- frame ----------------------------------------------------------------------

void ReportFrame::attach(printer::PreviewControl* preview, controls::Control* exit, ResizeRule rule) {
    preview_ = preview;
    exit_ = exit;
    rule_ = rule;
}

void ReportFrame::btnExit_Click() { forms::Form::Unload(this); }

void ReportFrame::PumpEvents() { forms::DoEvents(); }

void ReportFrame::ApplyResizeRule() {
    // Resizes that arrive before attach has stored a preview are ignored.
    if (!preview_) return;
    const int w = Width();
    const int h = Height();
    // A size that would come out negative leaves that control as it was.
    auto set = [](int value, auto&& apply) {
        if (value >= 0) apply(value);
    };
    // Customer example: at width 13500 the preview becomes 13330 wide and the exit button's left
    // becomes 12500; at width 900 the preview becomes 730 wide and the exit button stays put.
    if (rule_ == ResizeRule::Customer) {
        set(w - 170, [&](int v) { preview_->setWidth(v); });
        set(h - 650, [&](int v) { preview_->setHeight(v); });
        // Only a width over 1000 moves the button, so its left stays above zero.
        if (exit_ && w > 1000) exit_->setLeft(w - 1000);
    } else {
        const int panelWidth = sidePanel_ ? sidePanel_->Width() : 0;
        // Example: width 13500 with a 3000-wide panel gives a preview 10250 wide and a panel left
        // of 10300. When the result would be negative, the preview's current width is used
        // instead, so the panel still follows the preview's real right edge.
        int previewWidth = w - panelWidth - 250;
        if (previewWidth >= 0) preview_->setWidth(previewWidth);
        else previewWidth = preview_->Width();
        preview_->setLeft(25);
        set(h - 800, [&](int v) { preview_->setHeight(v); });
        // From the width just set, not the one read back in whole pixels.
        if (sidePanel_) sidePanel_->setLeft(25 + previewWidth + 25);
        // This branch has no width check, so a width below 1000 gives a negative left.
        if (exit_) exit_->setLeft(w - 1000);
    }
}

CustomerReportFrame::CustomerReportFrame() {
    setWidth(kFrameWidth);
    setHeight(kFrameHeight);
    // The offsets 170 and 650 are the Customer rule's, so the first resize at the designed size
    // leaves the preview where it is.
    VSInvoice.Move(0, 0, kFrameWidth - 170, kFrameHeight - 650);
    // The exit button stands at the right end of the preview's tool row.
    btnExit.setCaption(QStringLiteral("&Exit"));
    // Left 12500 is the designed width less 1000, the same value the resize rule computes.
    btnExit.Move(kFrameWidth - 1000, 0, kExitWidth, kExitHeight);
    btnExit.raise();
    btnExit.Click = [this] { btnExit_Click(); };
    btnExit.setCancel(true);
    // Called last so the rule only ever sees controls that are already placed.
    attach(&VSInvoice, &btnExit, ResizeRule::Customer);
}

ListReportFrame::ListReportFrame(bool exitButton) {
    setWidth(kFrameWidth);
    setHeight(kFrameHeight);
    // Left 25 and the offsets 250 and 800 are the List rule's values when there is no side panel.
    VSregistry.Move(25, 0, kFrameWidth - 250, kFrameHeight - 800);
    VSregistry.setFontSize(10);
    btnExit.setPicture(controls::pictures::Close);
    btnExit.setToolTipText(QStringLiteral("Exit Vendor Payments"));
    btnExit.Move(kFrameWidth - 1000, 0, 450, kExitHeight);
    btnExit.raise();
    btnExit.Click = [this] { btnExit_Click(); };
    btnExit.setCancel(true);
    if (!exitButton) btnExit.setVisible(false);
    // A hidden button is passed as null, so the resize rule never moves it.
    attach(&VSregistry, exitButton ? static_cast<controls::Control*>(&btnExit) : nullptr, ResizeRule::List);
}

// ---- document pieces ------------------------------------------------------------

void ReportOpening(printer::PageDocument& doc, bool clearDoc, const QString& left, const QString& right,
                   const QString& top, const QString& bottom) {
    if (clearDoc) doc.ClearDoc();
    doc.setPageMode(1);
    doc.setZoom(100);
    doc.setMarginLeft(left);
    doc.setMarginRight(right);
    doc.setMarginTop(top);
    doc.setMarginBottom(bottom);
    doc.StartDoc();
}

void ReportHeading(printer::PageDocument& doc, const printer::HeaderParts& header, bool boldOff) {
    doc.setAlignment(1);
    doc.setFontBold(true);
    doc.setHeader(header);
    // With boldOff true, the header is written bold and the text after it is not; with false, the
    // following text stays bold.
    if (boldOff) doc.setFontBold(false);
    doc.setFontSize(10);
}

printer::HeaderParts TitleHeader(const QString& title, const QString& company) {
    // The third header part is today's date as text.
    return {title, company, vb::DateToText(vb::Today())};
}

void RequireRead(DataAccess& record) {
    // Returns quietly after a good read. On a failed read it closes the connection before
    // throwing, so the window that UnlessRecordNotRead unloads leaves no connection open.
    if (!record.ReadFailed()) return;
    record.CloseCn();
    throw RecordNotRead{};
}

cSetup& ReadCompanyInfo() {
    const auto setup = Globals::Required(Globals::SharedSetup);
    // The scope object lives until the function returns, covering both the read and the check.
    const ConnectionScope opened = setup->OpenScope();
    setup->GetCompanyInfo();
    RequireRead(*setup);
    // This is the shared setup object itself, so a later read through SharedSetup changes what
    // callers hold.
    return *setup;
}

namespace {

// The parts that hold anything, joined by sep: an empty field leaves no
// stray separator behind.
QString joined(std::initializer_list<QString> parts, const QString& sep) {
    // A part that is empty or all whitespace counts as blank and is dropped.
    const auto blank = [](const QString& p) { return std::all_of(p.cbegin(), p.cend(), [](QChar c) { return c.isSpace(); }); };
    // Sized first: an address is joined for every statement of a run.
    qsizetype size = 0;
    // This reserves one separator per kept part, one more than the text needs; the size is only a
    // capacity hint.
    for (const QString& p : parts)
        if (!blank(p)) size += p.size() + sep.size();
    QString out;
    out.reserve(size);
    for (const QString& p : parts) {
        if (blank(p)) continue;
        // Every kept part except the first gets the separator, so {"", "A", " ", "B"} joined with
        // ", " gives "A, B".
        if (!out.isEmpty()) out += sep;
        out += p;
    }
    return out;
}

// "City, State Zip", with only the separators its fields need.
QString cityLine(const QString& city, const QString& state, const QString& zip) {
    // Example: city Springfield, no state, zip 62704 gives "Springfield, 62704"; state IL alone
    // gives "IL".
    return joined({city, joined({state, zip}, QStringLiteral(" "))}, QStringLiteral(", "));
}

// One address block of a client: the client's own, billing or shipping one.
struct Address {
    QString first, last, line1, line2, city, state, zip, phone;
    QString text() const {
        // A block with every field blank yields an empty string, which the billing and shipping
        // lookups treat as the cue to fall back.
        return joined({joined({first, last}, QStringLiteral(" ")), line1, line2, cityLine(city, state, zip), phone},
                      QStringLiteral("\n"));
    }
};

// Most clients are entered on the client tab alone: an empty billing block
// bills the client at its own address, an empty shipping block ships to the
// billing one. Each block's text is made once (one per statement of a run).
QString billingText(const Client& c) {
    QString bill = Address{c.BillFname, c.BillLname, c.BillAddress1, c.BillAddress2,
                           c.Billcity,  c.BillState, c.BillZipCode,  c.BillHomePhone}.text();
    // Only a fully empty block falls back; a block holding just a phone counts as filled.
    if (!bill.isEmpty()) return bill;
    return Address{c.fname, c.lname, c.Address1, c.Address2, c.City, c.State, c.ZipCode, c.HomePhone}.text();
}

QString shippingText(const Client& c) {
    QString ship = Address{c.ShipFname, c.ShipLname, c.ShipAddress1, c.ShipAddress2,
                           c.Shipcity,  c.ShipState, c.ShipZipCode,  c.ShipHomePhone}.text();
    // The fallback goes through billingText, so when both the shipping and billing blocks are
    // empty the client's own address is used.
    return ship.isEmpty() ? billingText(c) : ship;
}

} // namespace

QString LetterheadAddress(const cSetup& company) {
    // A label is added only to a value that exists, so a missing fax drops its " / " along with
    // it.
    const QString phone = company.Phone.isEmpty() ? QString() : QStringLiteral("Phone: ") + company.Phone;
    const QString fax = company.Fax.isEmpty() ? QString() : QStringLiteral("Fax: ") + company.Fax;
    const QString web = company.WebSite.isEmpty() ? QString() : QStringLiteral("Web: ") + company.WebSite;
    return joined({company.Address1, company.Address2, cityLine(company.City, company.State, company.ZipCode),
                   joined({phone, fax}, QStringLiteral(" / ")), web},
                  QStringLiteral("\n"));
}

void LetterheadBlock(printer::PageDocument& doc, const QString& firstLine, const cSetup& company) {
    LetterheadBlock(doc, firstLine, LetterheadAddress(company));
}

void LetterheadBlock(printer::PageDocument& doc, const QString& firstLine, const QString& address) {
    doc.setAlignment(1);
    doc.setFontBold(true);
    // The name box sits 2in from the left and 0.25in down; the address box below it starts at
    // 0.5in and is 1in tall.
    doc.TextBox(firstLine, QStringLiteral("2in"), QStringLiteral("0.25in"), QStringLiteral("4in"), QStringLiteral(".25in"),
                {}, {}, false);
    doc.setFontBold(false);
    doc.TextBox(address, QStringLiteral("2in"), QStringLiteral("0.5in"), QStringLiteral("4in"),
                QStringLiteral("1in"), {}, {}, false);
    doc.Paragraph(QString());
    // Alignment is set back to 0 for whatever is written after the letterhead.
    doc.setAlignment(0);
}

void LetterheadBlock(printer::PageDocument& doc, const QString& firstLinePrefix) {
    const cSetup& company = ReadCompanyInfo();
    LetterheadBlock(doc, firstLinePrefix + company.Name, company);
}

QString BillToText(const Client& c) { return billingText(c); }

QString ShipToText(const Client& c) { return shippingText(c); }

namespace {
void addressBlock(printer::PageDocument& doc, const QString& title, const QString& left, const QString& text,
                  const QString& width = QStringLiteral("3.5in")) {
    doc.setFontBold(true);
    doc.TextBox(title, left, QStringLiteral("1.5in"), QStringLiteral("1in"), QStringLiteral(".25in"), {}, {}, false);
    doc.setFontBold(false);
    doc.TextBox(text, left, QStringLiteral("1.75in"), width, QStringLiteral("1.25in"), {}, {}, false);
}

const Client& sharedClient() { return *Globals::Required(Globals::SharedClient); }
} // namespace

QString ClientName(const Client& c) {
    // A client without a name is still named on every page, by the company or the number.
    QString name = (c.BillFname + QLatin1Char(' ') + c.BillLname).simplified();
    if (!name.isEmpty()) return name;
    name = (c.ShipFname + QLatin1Char(' ') + c.ShipLname).simplified();
    if (!name.isEmpty()) return name;
    name = c.Company.simplified();
    // Example: customer 1002 with no names and no company is named "Client 1002".
    return name.isEmpty() ? QStringLiteral("Client %1").arg(c.CustNum) : name;
}

void BillToBlock(printer::PageDocument& doc, const Client& c) {
    // Every customer document starts with it: from here on its pages are the client's.
    doc.StartSection(ClientName(c));
    addressBlock(doc, QStringLiteral("Bill To:"), QStringLiteral("0.5in"), BillToText(c));
}

void ShipToBlock(printer::PageDocument& doc, const Client& c) {
    // 3 inches, so the box ends at the right margin.
    addressBlock(doc, QStringLiteral("Ship To:"), QStringLiteral("5in"), ShipToText(c), QStringLiteral("3in"));
}

void BillToBlock(printer::PageDocument& doc) {
    // Holds a copy of SharedClient while the block is laid out from it.
    auto keep = Globals::SharedClient;
    BillToBlock(doc, sharedClient());
}

void ShipToBlock(printer::PageDocument& doc) {
    auto keep = Globals::SharedClient;
    ShipToBlock(doc, sharedClient());
}

QString DocText(const vb::Variant& v) {
    // Null and Empty both print as nothing, before any conversion is tried.
    if (v.isNull() || v.isEmpty()) return QString();
    if (v.type() == vb::VarType::Date) return vb::DateToText(vb::CDate(v));
    if (v.type() == vb::VarType::Currency) return vb::FormatCurrency(vb::CCur(v));
    return vb::CStr(v);
}

void StartStatementTable(printer::PageDocument& doc, vb::Date balanceDate, vb::Currency balance) {
    doc.StartTable();
    doc.setTableBorder(printer::tbGrid);
    // The five cells match the five columns of kStatementFormat; the Charge and Payment cells are
    // left blank on the opening row.
    doc.AddTableCells(kStatementFormat, kStatementHeader,
                      {vb::DateToText(balanceDate), QStringLiteral("Starting Balance"), QString(), QString(),
                       vb::FormatCurrency(balance)});
}

QString Footing::Add(vb::Currency amount) {
    // Whatever ShownCurrency makes of the amount is both printed and added, so the total equals
    // the sum of the printed rows.
    const vb::Currency shown = vb::ShownCurrency(amount);
    total_ += shown;
    return vb::FormatCurrency(shown);
}

void GrandTotalClosing(printer::PageDocument& doc, const QString& caption, vb::Currency total) {
    doc.KeepWithTable(2);
    doc.Paragraph(QString());
    doc.setFontBold(true);
    doc.Paragraph(caption + vb::FormatCurrency(total));
    // EndDoc closes the document, so nothing can follow the grand total.
    doc.EndDoc();
}

void StatementChargeRow(printer::PageDocument& doc, const vb::Variant& date, const QString& description,
                        vb::Currency charge, vb::Currency& balance) {
    charge = vb::ShownCurrency(charge);
    // The incoming balance is also passed through ShownCurrency, so each printed balance is the
    // printed one above it plus the printed charge; the result goes back through the reference to
    // the next row.
    balance = vb::ShownCurrency(balance) + charge;
    // Cell by cell: a description may hold the table's own separators.
    doc.AddTableCells(kStatementFormat, kStatementHeader,
                      {DocText(date), description, vb::FormatCurrency(charge), QString(), vb::FormatCurrency(balance)});
}

void StatementPaymentRow(printer::PageDocument& doc, const vb::Variant& date, vb::Currency amount,
                         vb::Currency& balance) {
    amount = vb::ShownCurrency(amount);
    // A payment is taken off in the same way as a charge is added, both values as shown.
    balance = vb::ShownCurrency(balance) - amount;
    doc.AddTableCells(kStatementFormat, kStatementHeader,
                      {DocText(date), QStringLiteral("Payment - Thank You!"), QString(), vb::FormatCurrency(amount),
                       vb::FormatCurrency(balance)});
}

vb::Currency StatementTable(printer::PageDocument& doc, vb::Date balanceDate, vb::Currency balance,
                            const ado::RecordsetPtr& payments) {
    StartStatementTable(doc, balanceDate, balance);
    // With a null recordset or no records, only the starting row is written and the balance comes
    // back unchanged.
    if (payments && payments->RecordCount() > 0) {
        // Rows are read from the first record whatever the cursor's current position.
        payments->MoveFirst();
        while (!payments->Eof()) {
            StatementPaymentRow(doc, payments->Fields("Date").Value(), vb::CCur(payments->Fields("Amount").Value()),
                                balance);
            payments->MoveNext();
        }
    }
    // Five columns, matching the statement format; this call also ends the table.
    TwentyRowTable(doc, 5);
    return balance;
}

void TwentyRowTable(printer::PageDocument& doc, int columns) {
    doc.setTableCell(printer::tcRows, 20);
    // Rows 1 to 20 in one setting: the height is read once, not per row.
    doc.setTableCell(printer::tcRowHeight, 1, 0, 20, 0, QStringLiteral("0.25in"));
    // This makes row 0, the header row, bold across columns 1 to columns.
    doc.setTableCell(printer::tcFontBold, 0, 1, 0, columns, true);
    doc.EndTable();
}

} // namespace reports
