/*
 * Wraps a Qt combo box as a program control that raises Change when its shown text differs from
 * the last text it reported, and Click when the user picks an item. Every path that can alter the
 * text ends in textMayHaveChanged, which compares currentText with last_. While a method makes
 * several Qt changes in a row, Quiet raises quiet_ so the signals they trigger are ignored, and
 * one check follows at the end. DropDownCombo boxes are editable; DropDownList boxes only take
 * item texts.
 */
#include "controls/ComboBox.h"
#include <QLineEdit>
#include "controls/TypedText.h"
#include "vb/RuntimeError.h"

namespace controls {
namespace {
// Counts rather than flags, so nested scopes stack and quiet_ returns to its earlier value when
// each scope ends.
struct Quiet {
    explicit Quiet(int& n) : n_(n) { ++n_; }
    ~Quiet() { --n_; }
    int& n_;
};
}

ComboBox::ComboBox(QWidget* parent, Style style) : QComboBox(parent), Control(this), style_(style) {
    setFocusPolicy(Qt::StrongFocus);
    if (style == DropDownCombo) {
        setEditable(true);
        // Typing never completes from the list, and Enter adds nothing.
        setCompleter(nullptr);
        setInsertPolicy(QComboBox::NoInsert);
        connect(this, &QComboBox::editTextChanged, this, [this] { textMayHaveChanged(); });
        RefuseUnstorable(lineEdit(), [this] { return BoxName(this); });
    }
    // Also the only text signal a DropDownList box gets, as it has no edit text.
    connect(this, &QComboBox::currentIndexChanged, this, [this] { textMayHaveChanged(); });
    connect(this, &QComboBox::activated, this, [this](int index) {
        if (quiet_) return;
        // The pick has set the text already (Change has run).
        textMayHaveChanged();
        if (index >= 0) fire(Click);
    });
}

// Change fires only on a real difference. For example, with items "A" and "A" and last_ "A",
// moving from index 0 to 1 raises nothing.
void ComboBox::textMayHaveChanged() {
    if (quiet_) return;
    const QString now = currentText();
    if (now == last_) return;
    last_ = now;
    fire(Change);
}

void ComboBox::Clear() {
    // clear() would also empty an editable box's typed text, so that text is restored. A
    // DropDownList ends empty, so it raises Change if it showed anything.
    const QString keep = style_ == DropDownCombo ? currentText() : QString();
    {
        Quiet q(quiet_);
        clear();
        if (style_ == DropDownCombo) setEditText(keep);
    }
    textMayHaveChanged();
}

void ComboBox::AddItem(const QString& item, int index) {
    // Qt makes the first item of an empty list current; the program's combo
    // boxes keep no item current until one is picked or set.
    const int was = currentIndex();
    const QString text = currentText();
    {
        Quiet q(quiet_);
        // Any out-of-range index, including a negative default, appends. For example, with 3
        // items, index 5 adds a fourth item at the end.
        if (index < 0 || index > count()) addItem(item);
        else insertItem(index, item);
        if (was < 0) {
            setCurrentIndex(-1);
            if (style_ == DropDownCombo) setEditText(text);
        }
    }
    textMayHaveChanged();
}

void ComboBox::RemoveItem(int index) {
    // Raises no event itself; if the current item goes, Qt's index signal still reaches
    // textMayHaveChanged.
    if (index < 0 || index >= count()) throw vb::RuntimeError(381, QStringLiteral("Invalid property array index"));
    removeItem(index);
}

QString ComboBox::List(int index) const {
    // Unlike ItemData, an out-of-range index gives an empty text instead of an error.
    return index >= 0 && index < count() ? itemText(index) : QString();
}

long ComboBox::ItemData(int index) const {
    if (index < 0 || index >= count()) throw vb::RuntimeError(381, QStringLiteral("Invalid property array index"));
    // An item that never got data reads as 0.
    return long(itemData(index).toLongLong());
}

void ComboBox::setItemData(int index, long data) {
    if (index < 0 || index >= count()) throw vb::RuntimeError(381, QStringLiteral("Invalid property array index"));
    QComboBox::setItemData(index, qlonglong(data));
}

int ComboBox::ListIndex() const {
    const int i = currentIndex();
    if (i < 0) return -1;
    // The current index can outlive typing. If "Red" is current and the user types "Re", the box
    // reports -1.
    if (style_ == DropDownCombo && itemText(i) != currentText()) return -1;
    return i;
}

void ComboBox::setListIndex(int index) {
    if (index < -1 || index >= count()) throw vb::RuntimeError(380, QStringLiteral("Invalid property value"));
    // Read through ListIndex, so a typed text that no longer matches counts as -1, and Click fires
    // only on a change to a real item.
    const int was = ListIndex();
    setCurrentIndex(index);
    if (index == -1 && style_ == DropDownCombo) setEditText(QString());
    textMayHaveChanged();
    if (index != was && index >= 0) fire(Click);
}

void ComboBox::setText(const QString& text) {
    // An exact, case-sensitive match; "red" does not select "Red".
    const int match = findText(text, Qt::MatchFixedString | Qt::MatchCaseSensitive);
    if (style_ == DropDownList) {
        // A list-only box accepts an item text or an empty text; empty leaves no item current.
        if (match < 0 && !text.isEmpty())
            throw vb::RuntimeError(383, QStringLiteral("'Text' property is read-only"));
        setCurrentIndex(match);
    } else {
        {
            // Silent, so the index change does not report the item's text before the requested
            // edit text replaces it.
            Quiet q(quiet_);
            setCurrentIndex(match);
            setEditText(text);
        }
        textMayHaveChanged();
    }
}

void ComboBox::Pick(int index) {
    // Acts like a user pick: out-of-range indexes are ignored, focus comes first so GotFocus
    // precedes Click, and emitting activated runs the same Change-then-Click path.
    if (index < 0 || index >= count()) return;
    if (!hasLogicalFocus()) takeFocus();
    setCurrentIndex(index);
    if (style_ == DropDownCombo) setEditText(itemText(index));
    emit activated(index);
}

} // namespace controls
