/*
 * A hand-painted, scrollable grid control. Row 0 and the first fixedCols_ columns are headers, and
 * data rows start at 1. Each GridRow keeps its cell text as strings or in a few slots that hold
 * either a number, shown through the column's format, or an offset and length into the shared
 * utf8_ byte store; item values picked from lists sit beside the strings. The current cell
 * row_/col_ moves through moveTo, which commits any open edit and raises LeaveCell, RowColChange
 * and EnterCell, checking after each handler through a QPointer that the grid still exists. A
 * single line edit and a single combo box are reused as the editor for any cell, opened by
 * startEdit and closed by commitEdit or cancelEdit, and scroll bar ranges are recomputed lazily
 * through syncDirty_ and a zero-delay timer.
 */
#include "controls/FlexGrid.h"

#include <algorithm>
#include <bit>
#include <exception>
#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QSet>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QStyleHints>
#include <QStyleOptionButton>
#include <QTimer>
#include "controls/Keys.h"
#include "controls/TypedText.h"
#include "forms/Focus.h"
#include "forms/Twips.h"
#include "vb/Conv.h"
#include "vb/ErrorTrap.h"
#include "vb/RuntimeError.h"

namespace controls {

namespace {

constexpr long kBadIndex = 381;

// Out of line, so the checks every cell write makes stay small enough to inline.
[[noreturn, gnu::noinline, gnu::cold]] void outOfRange() {
    throw vb::RuntimeError(kBadIndex, QStringLiteral("Subscript out of range"));
}
constexpr int kDefaultColTwips = 960;
constexpr int kResizeGrip = 3;     // pixels either side of a column border
constexpr int kMinResizePx = 4;

// A handler without a trap of its own must not let its error reach the event loop.
void reportEscaped() {
    // Only valid inside a catch block, because it turns the exception in flight into a runtime
    // error for the report.
    vb::ShowErrorReport(QString(), vb::ToRuntimeError(std::current_exception()));
}

template <class F>
void guarded(F&& body) {
    try {
        body();
    } catch (...) {
        reportEscaped();
    }
}

bool isChecked(const QString& t) {
    // After trimming, blank, "0" and "false" in any case read as unchecked; anything else, such as
    // "-1" or "x", reads as checked.
    const QString s = t.trimmed();
    return !(s.isEmpty() || s == QLatin1String("0") || s.compare(QLatin1String("false"), Qt::CaseInsensitive) == 0);
}

Qt::Alignment qtAlign(int a) {
    // Any code other than center or right, including unknown ones, draws left-aligned.
    switch (a) {
    case flexAlignCenter: return Qt::AlignHCenter;
    case flexAlignRight: return Qt::AlignRight;
    default: return Qt::AlignLeft;
    }
}

} // namespace

// Marks the grid as dispatching its own events: code moves inside are silent.
class FlexGrid::Dispatch {
public:
    // Counts nesting in dispatchDepth_. The QPointer keeps the destructor from touching a grid
    // that a handler deleted, and copying is barred because a copy would decrement twice.
    explicit Dispatch(FlexGrid& g) : grid_(&g) { ++g.dispatchDepth_; }
    ~Dispatch() { if (grid_) --grid_->dispatchDepth_; }
    Dispatch(const Dispatch&) = delete;
    Dispatch& operator=(const Dispatch&) = delete;
private:
    QPointer<FlexGrid> grid_;
};

FlexGrid::FlexGrid(QWidget* parent) : QAbstractScrollArea(parent), Control(this) {
    setFocusPolicy(Qt::StrongFocus);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    viewport()->setMouseTracking(true);
    viewport()->setBackgroundRole(QPalette::Base);

    // A new grid has two columns and only its header row.
    cols_.resize(2);
    rows_.resize(1);

    // Both editors are viewport children, so they scroll and clip with the cells. The event filter
    // routes their keys through editorKey first.
    lineEditor_ = new QLineEdit(viewport());
    lineEditor_->setFrame(false);
    lineEditor_->hide();
    lineEditor_->installEventFilter(this);
    RefuseUnstorable(lineEditor_, [this] { return editedColumnName(); });

    comboEditor_ = new QComboBox(viewport());
    comboEditor_->hide();
    comboEditor_->installEventFilter(this);
    // startEdit blocks the combo's signals while filling it, so only a user choice made during an
    // open list edit commits.
    connect(comboEditor_, &QComboBox::activated, this, [this](int index) {
        if (edit_.active && edit_.combo) guarded([&] { commitPick(index); });
    });

    // Scroll value 0 shows data row 1. applyingScroll_ marks values the grid sets itself, so
    // clamped ranges do not overwrite the requested topRow_.
    connect(verticalScrollBar(), &QScrollBar::valueChanged, this, [this](int v) {
        if (!applyingScroll_) topRow_ = v + 1;
    });
}

FlexGrid::~FlexGrid() {
    // The editors outlive this part of the object while QWidget deletes its children.
    lineEditor_->removeEventFilter(this);
    comboEditor_->removeEventFilter(this);
    if (QLineEdit* le = comboEditor_->lineEdit()) le->removeEventFilter(this);
    comboEditor_->disconnect(this);
}

// ---------------------------------------------------------------- events

void FlexGrid::raiseAfterEdit(int r, int c) {
    Dispatch d(*this);
    fire(AfterEdit, r, c);
}

// Returns whether the current cell changed. If code moves the cell while eventsHeld() is true, an
// open edit is committed without AfterEdit and no cell events fire.
bool FlexGrid::moveTo(int r, int c, MoveBy by) {
    if (r == row_ && c == col_) return false;
    if (by == MoveBy::Code && eventsHeld()) {
        if (edit_.active) commitEdit(false);
        row_ = r;
        col_ = c;
        refresh();
        return true;
    }
    // Every fire may run a handler that deletes the grid, so self is checked after each one.
    QPointer<FlexGrid> self(this);
    Dispatch d(*this);
    if (edit_.active) {
        commitEdit(true);
        if (!self) return false;
    }
    fire(LeaveCell);
    if (!self) return false;
    // The handlers may have changed the shape of the grid.
    row_ = std::clamp(r, 0, Rows() - 1);
    col_ = std::clamp(c, 0, Cols() - 1);
    // Only keyboard and mouse moves scroll the target into view.
    if (by != MoveBy::Code) ensureVisible(row_, col_);
    refresh();
    fire(RowColChange);
    if (!self) return false;
    fire(EnterCell);
    return true;
}

void FlexGrid::setRow(int r) {
    if (r < 0 || r >= Rows()) throw vb::RuntimeError(kBadIndex, QStringLiteral("Invalid Row value"));
    moveTo(r, col_, MoveBy::Code);
}

void FlexGrid::setCol(int c) {
    if (c < 0 || c >= Cols()) throw vb::RuntimeError(kBadIndex, QStringLiteral("Invalid Col value"));
    moveTo(row_, c, MoveBy::Code);
}

void FlexGrid::setRowCol(int r, int c) {
    checkCell(r, c);
    moveTo(r, c, MoveBy::Code);
}

void FlexGrid::setRowColSilently(int r, int c) {
    checkCell(r, c);
    // Raises no cell events. An edit on another cell is committed without AfterEdit, while an edit
    // on the target cell stays open.
    if (edit_.active && (edit_.row != r || edit_.col != c)) commitEdit(false);
    row_ = r;
    col_ = c;
    refresh();
}

// ---------------------------------------------------------------- focus
// The window runtime decides when the logical focus moves (Control); the grid
// only finishes its edit before LostFocus.

void FlexGrid::onGotFocus() {
    viewport()->update();
    Control::onGotFocus();
}

void FlexGrid::onLostFocus() {
    viewport()->update();
    QPointer<FlexGrid> self(this);
    Dispatch d(*this);
    // losingFocus_ tells closeEditor not to pull the focus back onto the grid while it is leaving.
    // It is reset only if the grid survived AfterEdit.
    if (edit_.active) {
        losingFocus_ = true;
        commitEdit(true);
        if (!self) return;
        losingFocus_ = false;
    }
    Control::onLostFocus();
}

QWidget* FlexGrid::editorWidget() const {
    if (!edit_.active) return nullptr;
    // During an edit this is the widget holding the keyboard: an editable combo's inner line edit,
    // or else the combo or line editor itself.
    if (edit_.combo) return comboEditor_->isEditable() ? static_cast<QWidget*>(comboEditor_->lineEdit()) : comboEditor_;
    return lineEditor_;
}

void FlexGrid::endOpenEdit() {
    if (edit_.active) commitEdit(true);
}

void FlexGrid::requestFocus() {
    if (!hasLogicalFocus()) takeFocus();
}

void FlexGrid::focusInEvent(QFocusEvent* e) {
    QAbstractScrollArea::focusInEvent(e);
    viewport()->update();
}

void FlexGrid::focusOutEvent(QFocusEvent* e) {
    QAbstractScrollArea::focusOutEvent(e);
    viewport()->update();
}

void FlexGrid::leaveGrid(bool forward) {
    // After Qt moves the focus, the forms runtime is told of the new target whenever it lies
    // outside the grid.
    focusNextPrevChild(forward);
    // In a window that is not active Qt moves its focus without telling anyone.
    QWidget* to = window()->focusWidget();
    if (to && to != this && !isAncestorOf(to))
        if (forms::FocusTarget* t = forms::FocusTarget::of(to)) forms::SetFocusTo(*t);
}

// ---------------------------------------------------------------- keyboard

bool FlexGrid::userKey(int keyCode, int shift, const QString& text) {
    // A key that is only text (punctuation, accented letters) has no key
    // code: it is typed, never taken for navigation.
    if (keyCode == 0 && (text.isEmpty() || !text.at(0).isPrint())) return false;
    // While an editor is open every key is consumed: editor commands go to editorKey, and other
    // text is inserted into the editor. A list-only combo takes no typed text.
    if (edit_.active) {
        bool handled = false;
        editorKey(keyCode, shift, handled);
        if (!handled && !text.isEmpty()) {
            if (edit_.combo) {
                if (comboEditor_->isEditable()) comboEditor_->lineEdit()->insert(text);
            } else {
                lineEditor_->insert(text);
            }
        }
        return true;
    }
    // A key with no code but printable text opens the editor with that text.
    if (keyCode == 0) {
        startEdit(EditStart::Key, text);
        return true;
    }
    QPointer<FlexGrid> self(this);
    int code = keyCode;
    if (KeyDown) {
        // The handler may change code by reference; setting it to 0 swallows the key.
        fire(KeyDown, code, shift);
        if (!self) return true;
    }
    if (code == 0) return true;
    // The typed text goes along only if the handler left the key unchanged, so a remapped key does
    // not type the original character.
    return keyAction(code, shift, code == keyCode ? text : QString());
}

bool FlexGrid::keyAction(int code, int shift, const QString& text) {
    const bool ctrl = shift & keys::CtrlMask;
    const int lastRow = Rows() - 1;
    // moveRow clamps to the data rows 1..lastRow and does nothing when there are none. For
    // example, with row_ 3, page 10 and lastRow 8, PageDown lands on row 8.
    const int page = std::max(1, fullyVisibleDataRows());
    auto moveRow = [&](int r) {
        if (lastRow < 1) return;
        userMove(std::clamp(r, 1, lastRow), col_);
    };
    switch (code) {
    case keys::Up: moveRow(row_ - 1); return true;
    case keys::Down:
        if ((shift & keys::AltMask) && cellHasList(col_)) userOpenList();
        else moveRow(row_ < 1 ? 1 : row_ + 1);
        return true;
    case keys::PageUp: moveRow(row_ - page); return true;
    case keys::PageDown: moveRow(row_ + page); return true;
    case keys::Left:
    case keys::Right: {
        const int c = nextNavigableCol(col_, code == keys::Left ? -1 : 1);
        if (c >= 0) userMove(row_, c);
        return true;
    }
    case keys::Home:
    case keys::End: {
        const int c = code == keys::Home ? firstNavigableCol() : lastNavigableCol();
        int r = row_;
        // Ctrl with Home or End also jumps to the first or last data row.
        if (ctrl && lastRow >= 1) r = code == keys::Home ? 1 : lastRow;
        if (c >= 0) userMove(r, c);
        return true;
    }
    case keys::Tab: tabMove(!(shift & keys::ShiftMask)); return true;
    case keys::F2: startEdit(EditStart::F2); return true;
    case keys::F4: userOpenList(); return true;
    case keys::Return:
        // An editor steps down its rows, as Down does; a list leaves Enter
        // to its window (the default button).
        if (!editable_) return false;
        moveRow(row_ < 1 ? 1 : row_ + 1);
        return true;
    case keys::Escape: return false;   // the window's Cancel
    default: break;
    }
    // Control and Alt chords that are not handled are consumed, not typed.
    if (shift & (keys::CtrlMask | keys::AltMask)) return true;
    if (text.isEmpty() || !text.at(0).isPrint()) return true;
    startEdit(EditStart::Key, text);
    return true;
}

// An editor walks its cells, row by row; only from its last cell (first,
// backwards) does the focus leave the grid.
void FlexGrid::tabMove(bool forward) {
    if (editable_ && Rows() > 1) {
        int r = std::max(row_, 1);
        // From the header row, the walk starts at the first (or last) navigable column of data row
        // 1.
        int c = row_ < 1 ? (forward ? firstNavigableCol() : lastNavigableCol()) : nextNavigableCol(col_, forward ? 1 : -1);
        // For example, forward from the last navigable column of row 2, the walk goes to row 3's
        // first navigable column, or leaves the grid if there is no row 3.
        if (c < 0) {
            r += forward ? 1 : -1;
            c = forward ? firstNavigableCol() : lastNavigableCol();
        }
        if (r >= 1 && r < Rows() && c >= 0) {
            userMove(r, c);
            return;
        }
    }
    leaveGrid(forward);
}

void FlexGrid::editorKey(int code, int shift, bool& handled) {
    // Keys left unhandled reach the editor itself, for typing, caret movement and the like.
    handled = true;
    switch (code) {
    case keys::Return: commitEdit(true); return;
    case keys::Escape: {
        // The row is read before cancelEdit clears the edit state, so the hook gets the row that
        // was being edited.
        const int r = edit_.row;
        cancelEdit();
        if (rowEditHook) rowEditHook(r, RowEdit::Abandoned);
        return;
    }
    case keys::Up:
    case keys::Down: {
        if (edit_.combo && (shift & keys::AltMask)) break;   // opens the list
        // Moving past the first or last data row commits the edit and stays put.
        const int r = edit_.row + (code == keys::Up ? -1 : 1);
        if (r < 1 || r >= Rows()) commitEdit(true);
        else userMove(r, col_);
        return;
    }
    case keys::Tab: {
        // The commit raises AfterEdit, which may delete the grid, so the grid is checked before
        // tabbing.
        QPointer<FlexGrid> self(this);
        commitEdit(true);
        if (self) tabMove(!(shift & keys::ShiftMask));
        return;
    }
    default: break;
    }
    handled = false;
}

void FlexGrid::userMove(int r, int c) {
    // Clamps before moving, so a request beyond the grid lands on its edge cell.
    r = std::clamp(r, 0, Rows() - 1);
    c = std::clamp(c, 0, Cols() - 1);
    moveTo(r, c, MoveBy::Keys);
}

void FlexGrid::keyPressEvent(QKeyEvent* e) {
    const int code = VbKeyCode(e->key());
    const QString text = e->text();
    // Keys that have no code and no printable text, such as a lone modifier, go to the base class.
    if (code == 0 && (text.isEmpty() || !text.at(0).isPrint())) {
        QAbstractScrollArea::keyPressEvent(e);
        return;
    }
    e->accept();
    bool used = true;
    // A thrown error counts as a used key, because used stays true.
    guarded([&] { used = userKey(code, VbShift(e->modifiers()), text); });
    // Enter and Escape the grid does not use go to its window's buttons.
    if (!used) e->ignore();
}

bool FlexGrid::event(QEvent* e) {
    // Tab would otherwise move the focus before the grid sees the key.
    if (e->type() == QEvent::KeyPress) {
        // Tab and Backtab without Ctrl or Alt are taken here, so they navigate the grid.
        auto* ke = static_cast<QKeyEvent*>(e);
        if ((ke->key() == Qt::Key_Tab || ke->key() == Qt::Key_Backtab)
            && !(ke->modifiers() & (Qt::ControlModifier | Qt::AltModifier))) {
            keyPressEvent(ke);
            return true;
        }
    }
    return QAbstractScrollArea::event(e);
}

bool FlexGrid::eventFilter(QObject* watched, QEvent* e) {
    // Covers the combo's inner line edit, which exists only while the combo is editable.
    const bool editor = watched == lineEditor_ || watched == comboEditor_
                        || (comboEditor_->lineEdit() && watched == comboEditor_->lineEdit());
    if (editor) {
        if (e->type() == QEvent::KeyPress && edit_.active) {
            auto* ke = static_cast<QKeyEvent*>(e);
            bool handled = false;
            guarded([&] { editorKey(VbKeyCode(ke->key()), VbShift(ke->modifiers()), handled); });
            if (handled) return true;
        }
    }
    return QAbstractScrollArea::eventFilter(watched, e);
}

// ---------------------------------------------------------------- mouse

void FlexGrid::userPress(int r, int c) {
    // The order is focus first (GotFocus), then the move with its events, then a checkbox toggle,
    // then Click. Click fires even for a press outside every cell.
    QPointer<FlexGrid> self(this);
    requestFocus();   // GotFocus first; its handler may move, with events
    if (!self) return;
    if (r >= 0 && c >= 0 && r < Rows() && c < Cols()) {
        // A press on the status column of a data row selects the row.
        if (c < fixedCols_ && r >= 1) {
            // A press on the status column of a data row keeps the current column if it is
            // navigable, or takes the first navigable one.
            const int first = firstNavigableCol();
            c = navigable(col_) ? col_ : (first >= 0 ? first : col_);
        }
        moveTo(r, c, MoveBy::Mouse);
        if (!self) return;
        // The cell toggles only if handlers left the move where the press landed, so a single
        // press flips a checkbox.
        if (row_ == r && col_ == c && cols_[c].dataType == flexDTBoolean && canEdit(r, c)) {
            toggleCheck();
            if (!self) return;
        }
    }
    fire(Click);
}

void FlexGrid::userDoubleClick(int r, int c) {
    QPointer<FlexGrid> self(this);
    fire(DblClick);
    if (!self) return;
    // Only a double click on the current cell opens an editor; a boolean cell toggles on the press
    // instead.
    if (r == row_ && c == col_ && canEdit(r, c) && cols_[c].dataType != flexDTBoolean)
        startEdit(EditStart::DoubleClick);
}

void FlexGrid::userPressCellButton() {
    if (row_ < 1 || !cellHasButton(col_)) return;
    QPointer<FlexGrid> self(this);
    requestFocus();
    if (!self) return;
    if (edit_.active) {
        commitEdit(true);
        if (!self) return;
    }
    fire(CellButtonClick, row_, col_);
}

void FlexGrid::userOpenList() {
    if (row_ < 1 || !cellHasList(col_)) return;
    QPointer<FlexGrid> self(this);
    requestFocus();
    if (!self) return;
    // A text edit is committed first, since a list needs the combo editor. If BeforeEdit cancels
    // the new edit, no list opens.
    if (edit_.active && !edit_.combo) commitEdit(true);
    if (!self || (!edit_.active && !startEdit(EditStart::DropDown))) return;
    if (edit_.combo && isVisible()) comboEditor_->showPopup();
}

void FlexGrid::mousePressEvent(QMouseEvent* e) {
    e->accept();
    if (e->button() != Qt::LeftButton) return;
    const QPoint p = e->position().toPoint();
    // Qt delivers the second press of a double click as a press too, then the
    // double click: that press raises nothing, so a double click gives one Click.
    const QStyleHints* hints = QGuiApplication::styleHints();
    // For example, with a 400 ms interval, presses at 1000 and 1300 ms that fall within the
    // allowed distance make the second one silent. Clearing lastPressValid_ lets a third press
    // count again.
    if (lastPressValid_ && e->timestamp() - lastPressTime_ <= ulong(hints->mouseDoubleClickInterval())
        && (p - lastPressPos_).manhattanLength() <= hints->mouseDoubleClickDistance()) {
        lastPressValid_ = false;
        return;
    }
    lastPressValid_ = true;
    lastPressTime_ = e->timestamp();
    lastPressPos_ = p;
    guarded([&] {
        const int border = resizeBorderAt(p);
        // A press within the grip of a header column border starts a resize and does not move the
        // cell.
        if (border >= 0) {
            requestFocus();
            resizingCol_ = border;
            resizeStartX_ = p.x();
            resizeStartWidth_ = colWidthPx(border);
            return;
        }
        int r, c;
        hitTest(p, r, c);
        // The button and list arrow answer only on the current cell, where they are drawn.
        if (r >= 1 && r == row_ && c == col_ && cellHasButton(c) && buttonRect(r, c).contains(p)) {
            userPressCellButton();
            return;
        }
        if (r >= 1 && r == row_ && c == col_ && cellHasList(c) && buttonRect(r, c).contains(p)) {
            userOpenList();
            return;
        }
        userPress(r, c);
    });
}

void FlexGrid::mouseDoubleClickEvent(QMouseEvent* e) {
    e->accept();
    if (e->button() != Qt::LeftButton) return;
    const QPoint p = e->position().toPoint();
    if (resizeBorderAt(p) >= 0) return;
    guarded([&] {
        int r, c;
        hitTest(p, r, c);
        if (r >= 1 && r == row_ && c == col_ && cellHasButton(c) && buttonRect(r, c).contains(p)) {
            userPressCellButton();
            return;
        }
        userDoubleClick(r, c);
    });
}

void FlexGrid::mouseMoveEvent(QMouseEvent* e) {
    const QPoint p = e->position().toPoint();
    if (resizingCol_ >= 0 && resizingCol_ < Cols()) {
        // The new width is the starting width plus the drag distance, with a floor of 4 px. For
        // example, a column 80 px wide dragged 100 px left becomes 4 px wide.
        const int px = std::max(kMinResizePx, resizeStartWidth_ + p.x() - resizeStartX_);
        cols_[resizingCol_].widthTwips = int(std::lround(px * tppX()));
        syncDirty_ = true;
        syncScrollBars();
        refresh();
        return;
    }
    // The resize cursor is shown only while no button is held.
    if (e->buttons() == Qt::NoButton) {
        if (resizeBorderAt(p) >= 0) viewport()->setCursor(Qt::SplitHCursor);
        else viewport()->unsetCursor();
    }
}

void FlexGrid::mouseReleaseEvent(QMouseEvent* e) {
    e->accept();
    resizingCol_ = -1;
}

// ---------------------------------------------------------------- editing

bool FlexGrid::canEdit(int r, int c) const {
    // A negative, default width counts as shown; only width 0 hides a column from editing.
    return editable_ && r >= 1 && r < Rows() && c >= fixedCols_ && c < Cols() && cols_[c].widthTwips != 0;
}

bool FlexGrid::startEdit(EditStart how, const QString& typed) {
    // Returns whether an editor is open. A boolean cell never gets an editor; a typed space
    // toggles it instead.
    if (edit_.active) return true;
    const int r = row_, c = col_;
    if (!canEdit(r, c)) return false;
    if (cols_[c].dataType == flexDTBoolean) {
        if (how == EditStart::Key && typed == QLatin1String(" ")) toggleCheck();
        return false;
    }
    const bool list = !cols_[c].items.empty();
    if (how == EditStart::Pick && !list) return false;

    QPointer<FlexGrid> self(this);
    bool cancel = false;
    fire(BeforeEdit, r, c, cancel);
    if (!self || cancel) return false;
    // Handlers may move the cell or reshape the grid, so the cell is checked again.
    if (row_ != r || col_ != c || !canEdit(r, c)) return false;

    edit_.active = true;
    edit_.combo = list;
    edit_.row = r;
    edit_.col = c;
    const QString current = cellText(r, c);
    QWidget* editor = nullptr;
    if (list) {
        const Column& col = cols_[c];
        // Signals stay blocked while the combo is filled and positioned, so nothing reacts to the
        // fill.
        comboEditor_->blockSignals(true);
        comboEditor_->clear();
        comboEditor_->setEditable(col.comboEditable);
        if (col.comboEditable) {
            comboEditor_->lineEdit()->installEventFilter(this);
            RefuseUnstorable(comboEditor_->lineEdit(), [this] { return editedColumnName(); });
        }
        for (const ComboItem& item : col.items) comboEditor_->addItem(item.text);
        // MatchFixedString without the case flag matches regardless of case. A text that is not in
        // the list leaves no item current.
        comboEditor_->setCurrentIndex(comboEditor_->findText(current, Qt::MatchFixedString));
        if (col.comboEditable) comboEditor_->setEditText(how == EditStart::Key ? typed : current);
        else if (how == EditStart::Key) {
            // A list-only cell: a typed letter chooses the first entry starting with it.
            const int i = comboEditor_->findText(typed, Qt::MatchStartsWith);
            if (i >= 0) comboEditor_->setCurrentIndex(i);
        }
        comboEditor_->blockSignals(false);
        editor = comboEditor_;
    } else {
        // A typed key replaces the content; a double click selects all; other starts put the caret
        // at the end.
        lineEditor_->setText(how == EditStart::Key ? typed : current);
        lineEditor_->setAlignment(qtAlign(cols_[c].alignment) | Qt::AlignVCenter);
        if (how == EditStart::DoubleClick) lineEditor_->selectAll();
        else lineEditor_->end(false);
        editor = lineEditor_;
    }
    placeEditor();
    editor->show();
    editor->setFocus(Qt::OtherFocusReason);
    if (list && how == EditStart::DoubleClick && isVisible()) comboEditor_->showPopup();
    refresh();
    if (rowEditHook) rowEditHook(r, RowEdit::Opened);
    return true;
}

QString FlexGrid::editedColumnName() const {
    // Uses the header text of the edited column, or "This cell" when that text is blank.
    QString name = edit_.col < Cols() ? cellText(0, edit_.col).trimmed() : QString();
    return name.isEmpty() ? QStringLiteral("This cell") : name;
}

QString FlexGrid::editText() const {
    if (!edit_.active) return QString();
    return edit_.combo ? comboEditor_->currentText() : lineEditor_->text();
}

void FlexGrid::setEditText(const QString& text) {
    if (!edit_.active) return;
    if (!edit_.combo) {
        lineEditor_->setText(text);
    } else if (comboEditor_->isEditable()) {
        comboEditor_->setEditText(text);
    } else {
        const int i = comboEditor_->findText(text, Qt::MatchFixedString);
        if (i >= 0) comboEditor_->setCurrentIndex(i);
    }
}

void FlexGrid::closeEditor() {
    QWidget* editor = edit_.combo ? static_cast<QWidget*>(comboEditor_) : lineEditor_;
    // The edit counts as closed before the editor hides, so focus events raised by hiding it see
    // no open edit.
    edit_.active = false;
    QWidget* focused = QApplication::focusWidget();
    const bool hadFocus = focused && (focused == editor || editor->isAncestorOf(focused));
    // Give the focus back to the grid before the editor hides, or Qt would pass it on.
    if (hadFocus && !losingFocus_) setFocus(Qt::OtherFocusReason);
    if (edit_.combo) comboEditor_->hidePopup();
    editor->hide();
}

void FlexGrid::commitEdit(bool raiseEvent) {
    if (!edit_.active) return;
    const int r = edit_.row, c = edit_.col;
    QString text;
    bool hasValue = false;
    int value = 0;
    if (edit_.combo) {
        text = comboEditor_->currentText();
        const int i = comboEditor_->currentIndex();
        // A number is stored only while the combo text still equals the picked item's text. With
        // the item "#3;Red", picking Red stores 3; editing the text to "Reddish" stores none.
        if (i >= 0 && i < int(cols_[c].items.size()) && comboEditor_->itemText(i) == text
            && cols_[c].items[size_t(i)].hasNumber) {
            hasValue = true;
            value = cols_[c].items[size_t(i)].number;
        }
    } else {
        text = lineEditor_->text();
    }
    closeEditor();
    if (r < Rows() && c < Cols()) {
        // The slot is dropped first, because cellText reads a slot before the strings.
        dropSlot(r, c);
        rows_[size_t(r)].cell(c, cols_.size()) = text;
        setValue(r, c, hasValue, value);
    }
    refresh();
    if (!raiseEvent) return;
    QPointer<FlexGrid> self(this);
    // The hook runs before AfterEdit, and AfterEdit is raised only if the hook left the grid
    // alive.
    if (rowEditHook && r < Rows()) rowEditHook(r, RowEdit::Committed);
    if (self) raiseAfterEdit(r, c);
}

void FlexGrid::cancelEdit() {
    if (!edit_.active) return;
    closeEditor();
    refresh();
}

void FlexGrid::commitPick(int index) {
    if (!edit_.active || !edit_.combo || index < 0 || index >= comboEditor_->count()) return;
    // The index is set silently, so setting it does not trigger a second commit through activated.
    comboEditor_->blockSignals(true);
    comboEditor_->setCurrentIndex(index);
    comboEditor_->blockSignals(false);
    commitEdit(true);
}

bool FlexGrid::userPick(int itemNumber) {
    if (col_ >= Cols() || cols_[col_].items.empty()) return false;
    const Column& col = cols_[col_];
    int index = -1;
    // Matches the "#n" numbers, with the last match winning. If the list has no numbers,
    // itemNumber is a position instead: in "A|B|C", 1 picks B.
    for (size_t i = 0; i < col.items.size(); ++i)
        if (col.items[i].hasNumber && col.items[i].number == itemNumber) index = int(i);
    if (index < 0 && !col.items.front().hasNumber && itemNumber >= 0 && itemNumber < int(col.items.size()))
        index = itemNumber;
    if (index < 0) return false;
    // An edit open on another cell, or a text edit, is committed before the list edit opens.
    if (edit_.active && (!edit_.combo || edit_.row != row_ || edit_.col != col_)) commitEdit(true);
    if (!edit_.active && !startEdit(EditStart::Pick)) return false;
    commitPick(index);
    return true;
}

void FlexGrid::toggleCheck() {
    const int r = row_, c = col_;
    if (!canEdit(r, c)) return;
    QPointer<FlexGrid> self(this);
    bool cancel = false;
    fire(BeforeEdit, r, c, cancel);
    if (!self || cancel) return;
    if (r >= Rows() || c >= Cols()) return;
    // Toggles by storing "-1" or "0", and clears any item value the cell had.
    const bool was = isChecked(cellText(r, c));
    dropSlot(r, c);
    rows_[size_t(r)].cell(c, cols_.size()) = was ? QStringLiteral("0") : QStringLiteral("-1");
    setValue(r, c, false, 0);
    refresh();
    raiseAfterEdit(r, c);
}

void FlexGrid::placeEditor() {
    if (!edit_.active) return;
    QRect rect = cellRect(edit_.row, edit_.col);
    // The editor stops short of the cell button, and the one-pixel trim keeps the grid lines
    // visible.
    if (cellHasButton(edit_.col)) rect.setRight(buttonRect(edit_.row, edit_.col).left() - 1);
    QWidget* editor = edit_.combo ? static_cast<QWidget*>(comboEditor_) : lineEditor_;
    editor->setGeometry(rect.adjusted(0, 0, -1, -1));
}

// ---------------------------------------------------------------- shape

void FlexGrid::checkRow(int r) const {
    if (r < 0 || r >= Rows()) throw vb::RuntimeError(kBadIndex, QStringLiteral("Subscript out of range"));
}

void FlexGrid::checkCol(int c) const {
    if (c < 0 || c >= Cols()) throw vb::RuntimeError(kBadIndex, QStringLiteral("Subscript out of range"));
}

void FlexGrid::checkCell(int r, int c) const {
    // Casting to size_t turns a negative index into a huge one, so a single comparison per axis
    // checks both ends.
    if (size_t(r) >= rows_.size() || size_t(c) >= cols_.size()) outOfRange();
}

void FlexGrid::afterStructureChange(int oldRows) {
    // If the first data row appears while the header row is current, the current cell moves to row
    // 1.
    if (oldRows <= 1 && Rows() > 1 && row_ == 0) row_ = 1;
    row_ = std::clamp(row_, 0, Rows() - 1);
    col_ = std::clamp(col_, 0, Cols() - 1);
    fixedCols_ = std::min(fixedCols_, Cols());
    // topRow_ stays within data rows 1..Rows()-1, and is 1 when the grid has no data rows.
    topRow_ = std::clamp(topRow_, 1, std::max(1, Rows() - 1));
    if (edit_.active && (edit_.row >= Rows() || edit_.col >= Cols())) cancelEdit();
    syncDirty_ = true;
    scheduleSync();
    refresh();
}

void FlexGrid::setRows(int n) {
    if (n < 0) throw vb::RuntimeError(kBadIndex, QStringLiteral("Invalid Rows value"));
    // A count of 0 is taken as 1, so the header row always remains.
    n = std::max(n, 1);
    const int old = Rows();
    if (n == old) return;
    if (edit_.active && edit_.row >= n) cancelEdit();
    // New rows hold no strings until a cell gets one: a long list's rows
    // are made without an allocation each.
    rows_.resize(size_t(n));
    afterStructureChange(old);
}

void FlexGrid::setCols(int n) {
    if (n < 0) throw vb::RuntimeError(kBadIndex, QStringLiteral("Invalid Cols value"));
    n = std::max(n, 1);
    if (n == Cols()) return;
    if (edit_.active && edit_.col >= n) cancelEdit();
    cols_.resize(size_t(n));
    for (GridRow& row : rows_) {
        // Strings and item values beyond the new column count go away, and slots pointing at
        // removed columns are freed.
        if (row.hasCells()) row.more->cells.resize(size_t(n));
        if (row.more) std::erase_if(row.more->values, [n](const auto& v) { return v.first >= n; });
        for (int k = 0; k < GridRow::kSlots; ++k)
            if (((row.usedSlots >> k) & 1) && row.slotCols[size_t(k)] >= n) row.drop(k);
    }
    afterStructureChange(Rows());
}

void FlexGrid::setFixedCols(int n) {
    fixedCols_ = std::clamp(n, 0, Cols());
    syncDirty_ = true;
    scheduleSync();
    refresh();
}

void FlexGrid::setFormatString(const QString& fmt) {
    // For example, "<Name|>Qty|^Ok" gives three columns aligned left, right and center, with
    // headers Name, Qty and Ok. A leading "<" is stripped just like the others.
    const QStringList fields = fmt.split(QLatin1Char('|'));
    setCols(int(fields.size()));
    for (int c = 0; c < int(fields.size()); ++c) {
        QString f = fields[c];
        int align = flexAlignLeft;
        if (f.startsWith(QLatin1Char('^'))) align = flexAlignCenter;
        else if (f.startsWith(QLatin1Char('>'))) align = flexAlignRight;
        if (f.startsWith(QLatin1Char('^')) || f.startsWith(QLatin1Char('>')) || f.startsWith(QLatin1Char('<')))
            f.remove(0, 1);
        cols_[size_t(c)].alignment = align;
        dropSlot(0, c);
        rows_[0].cell(c, cols_.size()) = f;
        setValue(0, c, false, 0);
    }
    formatString_ = fmt;
    refresh();
}

int FlexGrid::ColWidth(int c) const {
    checkCol(c);
    const int w = cols_[size_t(c)].widthTwips;
    // A negative width stands for the default of 960 twips.
    return w < 0 ? kDefaultColTwips : w;
}

void FlexGrid::FitColWidth(int c, int maxTwips) {
    checkCol(c);
    const QFontMetrics fm(font());
    // A long list repeats its names: each is measured once.
    QSet<QString> texts;
    for (int r = 0; r < Rows(); ++r) texts.insert(cellText(r, c));
    for (const ComboItem& item : cols_[size_t(c)].items) texts.insert(item.text);
    int widest = 0;
    for (const QString& t : texts) widest = std::max(widest, fm.horizontalAdvance(t));
    // Three pixels clear on either side, as the cells are painted, and one for the line.
    const int need = std::min(maxTwips, forms::PixelsToTwipsX(widest + 7));
    if (need > ColWidth(c)) setColWidth(c, need);
}

void FlexGrid::setColWidth(int c, int twips) {
    // Column -1 sets every column. Negative widths are stored as 0, which hides the column.
    if (c == -1) {
        for (Column& col : cols_) col.widthTwips = std::max(0, twips);
    } else {
        checkCol(c);
        cols_[size_t(c)].widthTwips = std::max(0, twips);
    }
    // An edit in a column that was just hidden is cancelled.
    if (edit_.active && cols_[size_t(edit_.col)].widthTwips == 0) cancelEdit();
    syncDirty_ = true;
    scheduleSync();
    refresh();
}

int FlexGrid::ColAlignment(int c) const {
    checkCol(c);
    return cols_[size_t(c)].alignment;
}

void FlexGrid::setColAlignment(int c, int alignment) {
    checkCol(c);
    cols_[size_t(c)].alignment = alignment;
    refresh();
}

int FlexGrid::ColDataType(int c) const {
    checkCol(c);
    return cols_[size_t(c)].dataType;
}

void FlexGrid::setColDataType(int c, int type) {
    checkCol(c);
    cols_[size_t(c)].dataType = type;
    refresh();
}

QString FlexGrid::ColComboList(int c) const {
    checkCol(c);
    return cols_[size_t(c)].comboList;
}

namespace {

// The entries of a list text: split at each "|" not escaped by a backslash;
// the entries keep their escapes.
QStringList splitListEntries(const QString& list) {
    // For example, "a\|b|c" gives "a\|b" and "c". A backslash at the very end stays as a plain
    // character.
    QStringList out;
    QString entry;
    for (int i = 0; i < list.size(); ++i) {
        const QChar ch = list.at(i);
        if (ch == QLatin1Char('\\') && i + 1 < list.size()) {
            entry += ch;
            entry += list.at(++i);
        } else if (ch == QLatin1Char('|')) {
            out << entry;
            entry.clear();
        } else {
            entry += ch;
        }
    }
    out << entry;
    return out;
}

QString unescapeEntry(const QString& raw) {
    QString out;
    for (int i = 0; i < raw.size(); ++i) {
        // Each backslash is dropped and the character after it is kept as it is.
        if (raw.at(i) == QLatin1Char('\\') && i + 1 < raw.size()) ++i;
        out += raw.at(i);
    }
    return out;
}

QString escapeEntry(const QString& text) {
    QString out;
    for (int i = 0; i < text.size(); ++i) {
        const QChar ch = text.at(i);
        // A leading "#" would read as an item number and a leading "." could
        // make the whole list the cell button's "...".
        if (ch == QLatin1Char('\\') || ch == QLatin1Char('|') ||
            (i == 0 && (ch == QLatin1Char('#') || ch == QLatin1Char('.'))))
            out += QLatin1Char('\\');
        out += ch;
    }
    return out;
}

} // namespace

ComboList& ComboList::add(const QString& text) {
    // An empty text has nothing to pick (and, first, would read as the
    // leading "|" of a list the user may type into).
    if (!text.isEmpty()) append(escapeEntry(text));
    return *this;
}

ComboList& ComboList::add(int number, const QString& text) {
    // Each entry gets the prefix "#n;", which parseComboList reads back as the item number.
    append(QLatin1Char('#') + QString::number(number) + QLatin1Char(';') + escapeEntry(text));
    return *this;
}

void ComboList::append(const QString& entry) {
    // The "|" goes only between entries, so the list never starts with "|", which would make it
    // editable.
    if (!text_.isEmpty()) text_ += QLatin1Char('|');
    text_ += entry;
}

void FlexGrid::parseComboList(Column& col) {
    // A list of exactly "..." means a cell button and no list. A leading "|" makes the combo
    // editable. For example, "|#1;Red|#2;Blue" gives an editable list with Red as 1 and Blue as 2.
    col.items.clear();
    col.comboEditable = false;
    col.listButton = false;
    QString list = col.comboList;
    if (list == QLatin1String("...")) {
        col.listButton = true;
        return;
    }
    if (list.startsWith(QLatin1Char('|'))) {
        col.comboEditable = true;
        list.remove(0, 1);
    }
    if (list.isEmpty()) return;
    for (const QString& raw : splitListEntries(list)) {
        ComboItem item;
        item.text = unescapeEntry(raw);
        const int semi = raw.indexOf(QLatin1Char(';'));
        // semi > 1 needs at least one character between "#" and ";". An entry that starts "\#"
        // escapes the "#" and never reads as a number.
        if (raw.startsWith(QLatin1Char('#')) && semi > 1) {
            bool ok = false;
            const int n = raw.mid(1, semi - 1).trimmed().toInt(&ok);
            if (ok) {
                item.hasNumber = true;
                item.number = n;
                item.text = unescapeEntry(raw.mid(semi + 1));
            }
        }
        col.items.push_back(item);
    }
}

void FlexGrid::setColComboList(int c, const QString& list) {
    checkCol(c);
    if (edit_.active && edit_.col == c) cancelEdit();
    cols_[size_t(c)].comboList = list;
    parseComboList(cols_[size_t(c)]);
    refresh();
}

bool FlexGrid::ColCellButton(int c) const {
    checkCol(c);
    return cellHasButton(c);
}

void FlexGrid::setColCellButton(int c, bool on) {
    checkCol(c);
    cols_[size_t(c)].cellButton = on;
    refresh();
}

bool FlexGrid::cellHasList(int c) const {
    // A hidden column or a read-only grid shows no list.
    return editable_ && c >= 0 && c < Cols() && !cols_[size_t(c)].items.empty() && cols_[size_t(c)].widthTwips != 0;
}

bool FlexGrid::cellHasButton(int c) const {
    // A "..." list also shows the button; neither shows on a read-only grid.
    return editable_ && c >= 0 && c < Cols() && (cols_[size_t(c)].cellButton || cols_[size_t(c)].listButton);
}

// The row height converted to twips.
int FlexGrid::RowHeight() const { return int(std::lround(rowHeightPx() * tppY())); }

void FlexGrid::setEditable(bool on) {
    if (!on) cancelEdit();
    editable_ = on;
    refresh();
}

void FlexGrid::setExtendLastCol(bool on) {
    extendLastCol_ = on;
    refresh();
}

void FlexGrid::setRedraw(bool on) {
    // While off, refresh and cell writes skip repainting. Turning it back on recomputes the scroll
    // bars and repaints.
    redraw_ = on;
    if (on) {
        syncDirty_ = true;
        scheduleSync();
        refresh();
    }
}

void FlexGrid::Clear() {
    cancelEdit();
    // Empties all text and values but keeps the row and column counts and widths. utf8_ can be
    // emptied because no slot refers to it any more.
    for (GridRow& row : rows_) {
        row.more.reset();
        row.dropAll();
    }
    utf8_.clear();
    refresh();
}

void FlexGrid::AddItem(const QString& item) { AddItem(item, Rows()); }

void FlexGrid::AddItem(const QString& item, int index) {
    // Row 0 cannot be replaced; index Rows() appends.
    if (index < 1 || index > Rows()) throw vb::RuntimeError(kBadIndex, QStringLiteral("Subscript out of range"));
    if (edit_.active && edit_.row >= index) cancelEdit();
    const int old = Rows();
    GridRow row;
    std::vector<QString>& cells = row.cells(cols_.size());
    qsizetype start = 0;
    // Fields are separated by tabs. With 2 columns, "a\tb\tc" fills "a" and "b" and drops "c";
    // missing fields stay empty.
    for (size_t c = 0; c < cols_.size(); ++c) {
        const qsizetype tab = item.indexOf(QLatin1Char('\t'), start);
        if (tab < 0) {
            cells[c] = item.mid(start);
            break;
        }
        cells[c] = item.mid(start, tab - start);
        start = tab + 1;
    }
    rows_.insert(rows_.begin() + index, std::move(row));
    afterStructureChange(old);
}

void FlexGrid::RemoveItem(int row) {
    // The header row cannot be removed.
    if (row < 1 || row >= Rows()) throw vb::RuntimeError(kBadIndex, QStringLiteral("Subscript out of range"));
    if (edit_.active && edit_.row >= row) cancelEdit();
    const int old = Rows();
    rows_.erase(rows_.begin() + row);
    afterStructureChange(old);
}

// ---------------------------------------------------------------- cells

QString FlexGrid::TextMatrix(int r, int c) const {
    if (size_t(r) >= rows_.size() || size_t(c) >= cols_.size()) outOfRange();
    return cellText(r, c);
}

QString FlexGrid::cellText(int r, int c) const {
    const GridRow& row = rows_[size_t(r)];
    // A text slot packs its offset above the low 24 bits and its length in them. For example,
    // offset 100 and length 5 are stored as 100·2^24 + 5. A number slot is shown through the
    // column's format.
    if (const int k = row.slotOf(c); k >= 0) {
        const int64_t v = row.payload[size_t(k)];
        if (row.textSlots & (1u << k)) return QString::fromUtf8(utf8_.data() + (v >> 24), qsizetype(v & 0xFFFFFF));
        return cols_[size_t(c)].numberFormat(v);
    }
    return row.hasCells() ? row.more->cells[size_t(c)] : QString();
}

void FlexGrid::dropSlot(int r, int c) {
    GridRow& row = rows_[size_t(r)];
    if (const int k = row.slotOf(c); k >= 0) row.drop(k);
}

// Copies into the rvalue overload, which holds the rules for all writes.
void FlexGrid::setTextMatrix(int r, int c, const QString& text) { setTextMatrix(r, c, QString(text)); }

void FlexGrid::setTextMatrix(int r, int c, QString&& text) {
    if (size_t(r) >= rows_.size() || size_t(c) >= cols_.size()) outOfRange();
    dropSlot(r, c);
    GridRow& row = rows_[size_t(r)];
    // An empty text on a row without strings stays without them.
    if (!text.isEmpty() || row.hasCells()) row.cell(c, cols_.size()) = std::move(text);
    if (row.hasValues()) setValue(r, c, false, 0);
    if (redraw_) viewport()->update(cellRect(r, c));
}

void FlexGrid::setColNumberFormat(int c, std::function<QString(int64_t)> format) {
    checkCol(c);
    // Cells already shown through the old format keep the text they showed.
    for (int r = 0; r < Rows(); ++r) {
        const GridRow& row = rows_[size_t(r)];
        // Numbers are turned into text through the old format before it is replaced.
        if (const int k = row.slotOf(c); k >= 0 && !(row.textSlots & (1u << k))) setTextMatrix(r, c, cellText(r, c));
    }
    cols_[size_t(c)].numberFormat = std::move(format);
}

int FlexGrid::slotFor(int r, int c) {
    GridRow& row = rows_[size_t(r)];
    // A cell reuses its own slot. When every slot is taken, slot 0's cell is turned into a string
    // showing the same text, and its slot goes to this cell.
    int slot = row.slotOf(c);
    if (slot >= 0) return slot;
    slot = row.freeSlot();
    if (slot < 0) {
        slot = 0;
        const int first = row.slotCols[0];
        QString text = cellText(r, first);
        row.drop(0);
        row.cell(first, cols_.size()) = std::move(text);
    }
    // The cell's earlier string and item value are cleared, so they cannot outlive the slot's
    // content.
    if (row.hasCells()) row.more->cells[size_t(c)].clear();
    row.take(slot, c);
    if (row.hasValues()) setValue(r, c, false, 0);
    return slot;
}

void FlexGrid::setNumberMatrix(int r, int c, int64_t number) {
    if (size_t(r) >= rows_.size() || size_t(c) >= cols_.size()) outOfRange();
    const Column& col = cols_[size_t(c)];
    // A column without a number format cannot hold numbers.
    if (!col.numberFormat) throw vb::RuntimeError(kBadIndex, QStringLiteral("Column has no number format"));
    // Beyond the slots' column range the cell keeps the number as its text.
    if (c > INT16_MAX) return setTextMatrix(r, c, col.numberFormat(number));
    const int slot = slotFor(r, c);
    GridRow& row = rows_[size_t(r)];
    row.textSlots &= uint16_t(~(1u << slot));
    row.payload[size_t(slot)] = number;
    if (redraw_) viewport()->update(cellRect(r, c));
}

void FlexGrid::setUtf8Matrix(int r, int c, QByteArrayView utf8) {
    if (size_t(r) >= rows_.size() || size_t(c) >= cols_.size()) outOfRange();
    // Empty, long, or past what a slot can point at: an ordinary text cell.
    if (utf8.isEmpty() || utf8.size() > kLongestText || c > INT16_MAX || utf8_.size() >= kTextStoreEnd)
        return setTextMatrix(r, c, QString::fromUtf8(utf8));
    const int slot = slotFor(r, c);
    GridRow& row = rows_[size_t(r)];
    row.textSlots |= uint16_t(1u << slot);
    // The bytes are appended to the shared store, and the slot records where they start and how
    // long they are.
    row.payload[size_t(slot)] = int64_t(utf8_.size()) << 24 | int64_t(utf8.size());
    utf8_.append(utf8.data(), size_t(utf8.size()));
    if (redraw_) viewport()->update(cellRect(r, c));
}

FlexGrid::RowFill FlexGrid::fillRow(int r) {
    // Cancels an edit on the row, then clears all of the row's text before handing it to RowFill.
    if (size_t(r) >= rows_.size()) outOfRange();
    if (edit_.active && edit_.row == r) cancelEdit();
    GridRow& row = rows_[size_t(r)];
    row.more.reset();
    row.dropAll();
    if (redraw_) viewport()->update();
    return RowFill(*this, r);
}

QString FlexGrid::Text() const { return TextMatrix(row_, col_); }

void FlexGrid::setText(const QString& text) { setTextMatrix(row_, col_, text); }

vb::Variant FlexGrid::cellValue(int r, int c) const {
    // A cell without an item value gives an empty Variant.
    checkCell(r, c);
    if (const GridRow& row = rows_[size_t(r)]; row.more)
        for (const auto& [col, value] : row.more->values)
            if (col == c) return vb::Variant(value);
    return vb::Variant();
}

bool FlexGrid::cellChecked(int r, int c) const { return isChecked(TextMatrix(r, c)); }

void FlexGrid::setValue(int r, int c, bool has, int value) {
    GridRow& row = rows_[size_t(r)];
    // Only allocates when a value is actually stored; otherwise it replaces or removes the value
    // for column c.
    if (!has && !row.hasValues()) return;
    if (!row.more) row.more = std::make_unique<GridRow::Strings>();
    auto& values = row.more->values;
    std::erase_if(values, [c](const auto& v) { return v.first == c; });
    if (has) values.emplace_back(c, value);
}

// ---------------------------------------------------------------- geometry

double FlexGrid::tppX() const { return forms::TwipsPerPixelX(); }
double FlexGrid::tppY() const { return forms::TwipsPerPixelY(); }

// Rows are at least 16 px high.
int FlexGrid::rowHeightPx() const { return std::max(16, fontMetrics().height() + 3); }

int FlexGrid::colWidthPx(int c) const {
    const int tw = cols_[size_t(c)].widthTwips;
    if (tw == 0) return 0;
    // For example, 960 twips at 15 twips per pixel gives 64 px. A hidden column is 0 px, and a
    // shown one is at least 1 px.
    return std::max(1, int(std::lround((tw < 0 ? kDefaultColTwips : tw) / tppX())));
}

int FlexGrid::fixedWidthPx() const {
    int w = 0;
    for (int c = 0; c < fixedCols_; ++c) w += colWidthPx(c);
    return w;
}

int FlexGrid::colContentX(int c) const {
    int x = 0;
    for (int i = 0; i < c; ++i) x += colWidthPx(i);
    return x;
}

int FlexGrid::colViewX(int c) const {
    const int x = colContentX(c);
    // Fixed columns do not scroll.
    return c < fixedCols_ ? x : x - horizontalScrollBar()->value();
}

int FlexGrid::colViewWidth(int c) const {
    int w = colWidthPx(c);
    // When extendLastCol_ is set, the last shown column stretches to the viewport's right edge.
    if (w > 0 && extendLastCol_) {
        int last = Cols() - 1;
        while (last > c && colWidthPx(last) == 0) --last;
        if (last == c) w = std::max(w, viewport()->width() - colViewX(c));
    }
    return w;
}

int FlexGrid::firstScrollRow() const { return 1 + verticalScrollBar()->value(); }

int FlexGrid::fullyVisibleDataRows() const {
    const int rh = rowHeightPx();
    // The header row is excluded and partial rows do not count. For example, a 200 px viewport
    // with 20 px rows shows (200 - 20) / 20 = 9 data rows.
    return std::max(0, (viewport()->height() - rh) / rh);
}

int FlexGrid::rowViewY(int r) const {
    const int rh = rowHeightPx();
    // The header is at y 0, and the first scrolled row sits just below it.
    return r == 0 ? 0 : rh * (1 + r - firstScrollRow());
}

QRect FlexGrid::cellRect(int r, int c) const {
    if (c < 0 || c >= Cols()) return QRect();
    return QRect(colViewX(c), rowViewY(r), colViewWidth(c), rowHeightPx());
}

QRect FlexGrid::buttonRect(int r, int c) const {
    const QRect cell = cellRect(r, c);
    // The button is a square as tall as the row, but never wider than half the cell.
    const int w = std::min(cell.height(), cell.width() / 2);
    return QRect(cell.right() - w + 1, cell.top(), w, cell.height());
}

void FlexGrid::hitTest(const QPoint& p, int& r, int& c) const {
    const int rh = rowHeightPx();
    r = -1;
    c = -1;
    if (p.y() >= 0) {
        // A point below the last row gets row -1.
        r = p.y() < rh ? 0 : firstScrollRow() + (p.y() - rh) / rh;
        if (r >= Rows()) r = -1;
    }
    const int fixedW = fixedWidthPx();
    for (int i = 0; i < Cols(); ++i) {
        const int w = colViewWidth(i);
        if (w == 0) continue;
        const int x = colViewX(i);
        // Scrolling columns that pass under the fixed columns cannot be hit there.
        if (i >= fixedCols_ && p.x() < fixedW) continue;   // under the fixed columns
        if (p.x() >= x && p.x() < x + w) {
            c = i;
            break;
        }
    }
    // A point outside every column gets no row either.
    if (c < 0) r = -1;
}

int FlexGrid::resizeBorderAt(const QPoint& p) const {
    // Only the header row resizes. Scanning from the right means the rightmost of two nearby
    // borders wins.
    if (p.y() < 0 || p.y() >= rowHeightPx()) return -1;
    for (int c = Cols() - 1; c >= 0; --c) {
        const int w = colWidthPx(c);
        if (w == 0) continue;
        const int right = colViewX(c) + w;
        if (std::abs(p.x() - right) <= kResizeGrip) return c;
    }
    return -1;
}

bool FlexGrid::navigable(int c) const {
    return c >= fixedCols_ && c < Cols() && cols_[size_t(c)].widthTwips != 0;
}

int FlexGrid::nextNavigableCol(int from, int step) const {
    for (int c = from + step; c >= 0 && c < Cols(); c += step)
        if (navigable(c)) return c;
    return -1;
}

int FlexGrid::firstNavigableCol() const { return nextNavigableCol(-1, 1); }
int FlexGrid::lastNavigableCol() const { return nextNavigableCol(Cols(), -1); }

void FlexGrid::scheduleSync() {
    // Several changes made in one pass share a single sync on the next event-loop turn.
    if (syncPending_) return;
    syncPending_ = true;
    QTimer::singleShot(0, this, [this] {
        syncPending_ = false;
        if (syncDirty_) syncScrollBars();
    });
}

void FlexGrid::syncScrollBars() {
    if (syncing_) {   // a scroll bar appearing resizes the viewport while we set it up
        syncDirty_ = true;
        scheduleSync();
        return;
    }
    syncing_ = true;
    syncDirty_ = false;
    const bool was = applyingScroll_;
    applyingScroll_ = true;
    const int full = fullyVisibleDataRows();
    QScrollBar* vb = verticalScrollBar();
    // For example, 100 data rows with 9 fully visible give a range of 0 to 91.
    vb->setRange(0, std::max(0, (Rows() - 1) - full));
    vb->setPageStep(std::max(1, full));
    vb->setSingleStep(1);
    int scrollWidth = 0;
    for (int c = fixedCols_; c < Cols(); ++c) scrollWidth += colWidthPx(c);
    const int avail = std::max(1, viewport()->width() - fixedWidthPx());
    QScrollBar* hb = horizontalScrollBar();
    hb->setRange(0, std::max(0, scrollWidth - avail));
    hb->setPageStep(avail);
    hb->setSingleStep(20);
    // Restores the requested top row within the new range, without writing topRow_ back from the
    // clamped value.
    vb->setValue(std::min(topRow_ - 1, vb->maximum()));
    applyingScroll_ = was;
    syncing_ = false;
    placeEditor();
}

void FlexGrid::applyTopRow() {
    const bool was = applyingScroll_;
    applyingScroll_ = true;
    verticalScrollBar()->setValue(std::min(topRow_ - 1, verticalScrollBar()->maximum()));
    applyingScroll_ = was;
}

void FlexGrid::setTopRow(int r) {
    // The top row is clamped to the data rows; then the scroll bars are synced if they are stale,
    // or the scroll value is just applied.
    topRow_ = std::clamp(r, 1, std::max(1, Rows() - 1));
    if (syncDirty_) syncScrollBars();
    else applyTopRow();
    refresh();
}

void FlexGrid::ensureVisible(int r, int c) {
    if (syncDirty_) syncScrollBars();
    if (r >= 1) {
        const int first = firstScrollRow();
        const int full = std::max(1, fullyVisibleDataRows());
        // For example, with row 5 at the top and 9 rows visible, moving to row 20 makes row 12 the
        // top row, so rows 12 to 20 show.
        if (r < first) setTopRow(r);
        else if (r >= first + full) setTopRow(r - full + 1);
    }
    if (c >= fixedCols_ && c < Cols() && colWidthPx(c) > 0) {
        QScrollBar* hb = horizontalScrollBar();
        const int x = colContentX(c) - fixedWidthPx();
        const int w = colWidthPx(c);
        const int avail = std::max(1, viewport()->width() - fixedWidthPx());
        // The column scrolls just far enough to show it, putting its left edge first when it is
        // wider than the space.
        if (x < hb->value()) hb->setValue(x);
        else if (x + w > hb->value() + avail) hb->setValue(std::min(x, x + w - avail));
    }
}

void FlexGrid::refresh() {
    if (redraw_) viewport()->update();
    placeEditor();
}

int FlexGrid::CellLeft() const {
    // Adds the viewport's offset in the widget and converts to twips.
    return int(std::lround((viewport()->x() + colViewX(col_)) * tppX()));
}

int FlexGrid::CellTop() const {
    return int(std::lround((viewport()->y() + rowViewY(row_)) * tppY()));
}

int FlexGrid::CellWidth() const { return int(std::lround(colViewWidth(col_) * tppX())); }

int FlexGrid::CellHeight() const { return RowHeight(); }

QSize FlexGrid::sizeHint() const { return QSize(400, 200); }

// ---------------------------------------------------------------- painting

void FlexGrid::resizeEvent(QResizeEvent* e) {
    QAbstractScrollArea::resizeEvent(e);
    syncScrollBars();
}

void FlexGrid::scrollContentsBy(int, int) {
    viewport()->update();
    placeEditor();
}

void FlexGrid::changeEvent(QEvent* e) {
    QAbstractScrollArea::changeEvent(e);
    if (e->type() == QEvent::FontChange) {
        syncDirty_ = true;
        scheduleSync();
    }
}

void FlexGrid::paintEvent(QPaintEvent*) {
    if (syncDirty_) syncScrollBars();
    QPainter p(viewport());
    const QRect area = viewport()->rect();
    const QPalette& pal = palette();
    p.fillRect(area, pal.base());

    const int rh = rowHeightPx();
    const int n = Cols();
    std::vector<int> xs(static_cast<size_t>(n)), ws(static_cast<size_t>(n));
    for (int c = 0; c < n; ++c) {
        xs[size_t(c)] = colViewX(c);
        ws[size_t(c)] = colViewWidth(c);
    }
    const int fixedW = fixedWidthPx();
    const int first = firstScrollRow();
    // The last row counted may be only partly visible.
    const int last = std::min(Rows() - 1, first + area.height() / rh);
    const QColor gridLine = pal.color(QPalette::Mid);
    const QFontMetrics fm = fontMetrics();
    const QColor highlight = pal.color(hasLogicalFocus() ? QPalette::Active : QPalette::Inactive, QPalette::Highlight);
    const QColor highlightText = pal.color(hasLogicalFocus() ? QPalette::Active : QPalette::Inactive, QPalette::HighlightedText);

    auto paintCell = [&](int r, int c, int y) {
        const int w = ws[size_t(c)];
        if (w == 0) return;
        const QRect rect(xs[size_t(c)], y, w, rh);
        if (rect.right() < 0 || rect.left() > area.right()) return;
        const bool fixed = r == 0 || c < fixedCols_;
        // An editable grid highlights the current cell only; a read-only grid highlights the whole
        // current row.
        const bool selected = r >= 1 && r == row_ && !fixed && (!editable_ || c == col_);
        if (fixed) p.fillRect(rect, pal.button());
        else if (selected) p.fillRect(rect, highlight);
        const Column& col = cols_[size_t(c)];
        const QString text = cellText(r, c);
        if (!fixed && col.dataType == flexDTBoolean) {
            QStyleOptionButton opt;
            const int box = std::min(rh - 4, 13);
            opt.rect = QRect(rect.center().x() - box / 2, rect.center().y() - box / 2, box, box);
            opt.state = QStyle::State_Enabled | (isChecked(text) ? QStyle::State_On : QStyle::State_Off);
            style()->drawPrimitive(QStyle::PE_IndicatorCheckBox, &opt, &p, this);
        } else if (!text.isEmpty()) {
            p.setPen(selected ? highlightText : pal.color(fixed ? QPalette::ButtonText : QPalette::Text));
            const QRect textRect = rect.adjusted(3, 0, -3, 0);
            // Text wider than its cell shows its beginning, whatever the alignment.
            const Qt::Alignment align = fm.horizontalAdvance(text) > textRect.width() ? Qt::AlignLeft
                                                                                      : qtAlign(col.alignment);
            p.drawText(textRect, int(align | Qt::AlignVCenter | Qt::TextSingleLine), text);
        }
        // The arrow is hidden while the combo editor covers the cell.
        if (r >= 1 && r == row_ && c == col_ && cellHasList(c) && !(edit_.active && edit_.combo)) {
            // A list cell shows it is one: the drop-down arrow opens it.
            QStyleOptionButton opt;
            opt.rect = buttonRect(r, c);
            opt.state = QStyle::State_Enabled | QStyle::State_Raised;
            opt.palette = pal;
            style()->drawControl(QStyle::CE_PushButton, &opt, &p, this);
            QStyleOption arrow;
            arrow.rect = opt.rect.adjusted(3, 4, -3, -4);
            arrow.state = QStyle::State_Enabled;
            arrow.palette = pal;
            style()->drawPrimitive(QStyle::PE_IndicatorArrowDown, &arrow, &p, this);
        }
        if (r >= 1 && r == row_ && c == col_ && cellHasButton(c)) {
            QStyleOptionButton opt;
            opt.rect = buttonRect(r, c);
            opt.text = QStringLiteral("...");
            opt.state = QStyle::State_Enabled | QStyle::State_Raised;
            opt.palette = pal;
            style()->drawControl(QStyle::CE_PushButton, &opt, &p, this);
        }
        p.setPen(gridLine);
        p.drawLine(rect.right(), rect.top(), rect.right(), rect.bottom());
        p.drawLine(rect.left(), rect.bottom(), rect.right(), rect.bottom());
    };
    auto paintRow = [&](int r, int y) {
        p.save();
        // Scrolling cells are clipped to the right of the fixed columns, and the fixed cells are
        // drawn afterwards on top.
        p.setClipRect(QRect(fixedW, y, std::max(0, area.width() - fixedW), rh));
        for (int c = fixedCols_; c < n; ++c) paintCell(r, c, y);
        p.restore();
        for (int c = 0; c < fixedCols_ && c < n; ++c) paintCell(r, c, y);
    };
    for (int r = first; r <= last; ++r) paintRow(r, rh * (1 + r - first));
    // The header row is painted last, so it covers any partly shown row above it.
    paintRow(0, 0);
}

namespace cellformat {
// The slot's 64 bits are read as the double holding a date serial.
QString Day(int64_t serialBits) { return vb::DateToText(vb::Date(std::bit_cast<double>(serialBits))); }
QString Whole(int64_t n) { return QString::number(n); }
// The slot holds the raw currency value, which the currency formatter turns into text.
QString Money(int64_t raw) { return vb::FormatCurrency(vb::Currency::fromRaw(raw)); }
} // namespace cellformat

} // namespace controls
