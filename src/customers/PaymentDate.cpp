/*
 * Date picker popup that writes the chosen date into the current row of a caller's grid: the
 * Receipts payment list when Globals::DateCaller names Receipts, otherwise the grid of the window
 * served through ServeRegister. Form_Load places the popup beside the caller and records the
 * caller's grid, row and column 1 text. A pick checks that all three still hold before writing,
 * then sets Globals::DatePicked and RowChanged and unloads. Callers call CallerRowChanged when
 * their row moves, which closes a picker opened for another row.
 */
#include "customers/PaymentDate.h"
#include <algorithm>
#include <utility>
#include "customers/Receipts.h"
#include "data/Globals.h"
#include "vb/Conv.h"
#include "vb/ErrorTrap.h"

namespace {

// Prefix for vb::Trap reports, e.g. label("Form_Load") gives "PaymentDate.Form_Load -".
QString label(const char* proc) { return QStringLiteral("PaymentDate.") + QString::fromLatin1(proc) + QStringLiteral(" -"); }

PaymentDate::RegisterWindow& registerWindow() {
    // One register window shared by every picker; it stays empty until ServeRegister fills it.
    static PaymentDate::RegisterWindow w;
    return w;
}

bool forReceipts() { return Globals::DateCaller == QLatin1String("Receipts"); }

bool registerLoaded() {
    const auto& w = registerWindow();
    // False when no isLoaded callback was served, so the register branch is skipped rather than
    // calling an empty function.
    return w.isLoaded && w.isLoaded();
}

// The column that receives the date: 3 in Receipts, 2 in the register grid.
constexpr int kReceiptsDateCol = 3;
constexpr int kRegisterDateCol = 2;

} // namespace

void PaymentDate::ServeRegister(RegisterWindow w) { registerWindow() = std::move(w); }

PaymentDate::PaymentDate() {
    setCaption(QStringLiteral("Select Date..."));
    setFixedBorder();
    // The calendar at the size it asks for, the button centred below it.
    const QSize hint = PayDate.sizeHint();
    // The calendar's size hint is scaled by 15, with floors of 3600 by 2700; the client area adds
    // margins of 60, gaps of 90 and the 375-high button.
    const int calW = std::max(3600, hint.width() * 15);
    const int calH = std::max(2700, hint.height() * 15);
    PayDate.Move(60, 60, calW, calH);
    Command1.setCaption(QStringLiteral("&Cancel"));
    Command1.setCancel(true);
    Command1.Move(60 + (calW - 1215) / 2, 60 + calH + 90, 1215, 375);
    setClientSize(calW + 120, calH + 60 + 90 + 375 + 90);

    PayDate.DateClick = [this](const vb::Date& d) { PayDate_DateClick(d); };
    PayDate.KeyDown = [this](int code, int shift) { PayDate_KeyDown(code, shift); };
    Command1.Click = [this] { Command1_Click(); };
}

QPoint PaymentDate::PlaceBesideCell(int callerLeft, int callerTop, int callerHeight, int gridLeft, int gridTop,
                                    int cellLeft, int cellTop, int cellWidth, int popupHeight) {
    // The popup's left edge sits at the cell's right edge. Its top aligns with the cell unless the
    // popup would run past the caller's bottom: with callerTop 1000, height 5000, gridTop 500,
    // cellTop 4000 and popupHeight 3000, bottom is 8500, which exceeds 6000, so top becomes 3000.
    const int left = callerLeft + gridLeft + cellLeft + cellWidth;
    const int bottom = callerTop + gridTop + cellTop + popupHeight;
    int top;
    if (bottom < callerTop) top = callerTop;
    else if (bottom > callerTop + callerHeight) top = callerTop + callerHeight - popupHeight;
    else top = callerTop + gridTop + cellTop;
    return QPoint(left, top);
}

void PaymentDate::Form_Load() {
    vb::Trap(label("Form_Load"), [&] {
        // Placing by a caller that is not open would open it.
        if (forReceipts()) {
            if (forms::Form::isLoaded<Receipts>()) {
                const Receipts& r = forms::Form::get<Receipts>();
                setLeft(r.Left());
                setTop(r.Top());
            }
        } else if (registerLoaded()) {
            const auto& reg = registerWindow();
            const forms::Form& gl = reg.window();
            const controls::FlexGrid& g = reg.grid();
            const QPoint at = PlaceBesideCell(gl.Left(), gl.Top(), gl.Height(), g.Left(), g.Top(), g.CellLeft(),
                                              g.CellTop(), g.CellWidth(), Height());
            setLeft(at.x());
            setTop(at.y());
        }
        PayDate.setValue(vb::Today());
        // The grid, row and key are captured once here; PayDate_DateClick and CallerRowChanged
        // compare against them.
        grid_ = callerGrid();
        if (grid_) {
            row_ = grid_->Row();
            key_ = grid_->TextMatrix(row_, 1);
        }
    });
}

controls::FlexGrid* PaymentDate::callerGrid() const {
    if (forReceipts()) return forms::Form::isLoaded<Receipts>() ? &forms::Form::get<Receipts>().PaymentList : nullptr;
    return registerLoaded() ? &registerWindow().grid() : nullptr;
}

void PaymentDate::CallerRowChanged(const controls::FlexGrid& grid) {
    if (!forms::Form::isLoaded<PaymentDate>()) return;
    PaymentDate& picker = forms::Form::get<PaymentDate>();
    // Only the picker opened on this grid closes, and only when that grid's row has moved.
    if (picker.grid_ == &grid && grid.Row() != picker.row_) forms::Form::Unload(&picker);
}

void PaymentDate::PayDate_DateClick(const vb::Date& DateClicked) {
    vb::Trap(label("PayDate_DateClick"), [&] {
        const QString text = vb::DateToText(DateClicked.datePart());
        // The date is for the row the picker was opened for: a caller closed
        // meanwhile (not brought back by writing into it), or one now on
        // another row or entry, gets nothing.
        controls::FlexGrid* g = callerGrid();
        // The column 1 text guards against the same row index now holding another entry.
        if (!g || g != grid_ || g->Row() != row_ || g->TextMatrix(row_, 1) != key_) {
            forms::Form::Unload(this);
            return;
        }
        Globals::DatePicked = true;
        g->setTextMatrix(row_, forReceipts() ? kReceiptsDateCol : kRegisterDateCol, text);
        if (forReceipts()) {
            // Unloading gives the grid its focus back, and with it the replay
            // of this pick; the handler runs on after it.
            forms::Form::Unload(this);
            Globals::RowChanged = true;
        } else {
            Globals::RowChanged = true;
            forms::Form::Unload(this);
        }
    });
}

void PaymentDate::PayDate_KeyDown(int KeyCode, int /*Shift*/) {
    vb::Trap(label("PayDate_KeyDown"), [&] {
        // Enter picks the calendar's current value; Escape closes without writing anything.
        if (KeyCode == 13) PayDate_DateClick(PayDate.Value());
        else if (KeyCode == 27) forms::Form::Unload(this);
    });
}

void PaymentDate::Command1_Click() { forms::Form::Unload(this); }
