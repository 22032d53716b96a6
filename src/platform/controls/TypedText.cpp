/*
 * Judges whether text can be stored, names a box by the nearest label left of it, and makes a line
 * editor undo user edits that leave unstorable text. RefuseUnstorable keeps its state as
 * properties on the editor itself: a flag against wiring it twice, and the last storable text,
 * which a refused edit restores.
 */
#include "controls/TypedText.h"
#include <QLineEdit>
#include <QVariant>
#include "controls/Label.h"
#include "vb/MsgBox.h"

namespace controls {

namespace {
const char* const kLastStorable = "vantrelLastStorable";
const char* const kWatched = "vantrelRefusesUnstorable";
} // namespace

bool StorableText(const QString& t) {
    for (qsizetype i = 0; i < t.size(); ++i) {
        const QChar c = t.at(i);
        if (c.isNull()) return false;
        // A high surrogate followed by a low one is a pair, and both halves are passed; a lone
        // half of either kind fails.
        if (c.isHighSurrogate() && i + 1 < t.size() && t.at(i + 1).isLowSurrogate()) ++i;
        else if (c.isSurrogate()) return false;
    }
    return true;
}

QString UnstorableMessage(const QString& boxName) {
    return boxName + QStringLiteral(" holds a character that cannot be stored.");
}

QString BoxName(const QWidget* box) {
    const Label* best = nullptr;
    if (QWidget* p = box->parentWidget()) {
        const QRect b = box->geometry();
        for (const Label* l : p->findChildren<Label*>(Qt::FindDirectChildrenOnly)) {
            const QRect g = l->geometry();
            // A label counts only if its right edge is at most 2 pixels past the box's left edge
            // (a box at 100 allows 102) and it overlaps the box's rows. Among those, the rightmost
            // label wins.
            if (g.right() > b.left() + 2 || g.bottom() < b.top() || g.top() > b.bottom()) continue;
            if (!best || g.right() > best->geometry().right()) best = l;
        }
    }
    QString name = best ? best->Caption() : QString();
    name.remove(QLatin1Char('&'));
    name = name.trimmed();
    if (name.endsWith(QLatin1Char(':'))) name.chop(1);
    // For example, "&Account :" becomes "Account"; the last trim removes the space left before the
    // colon.
    return name.isEmpty() ? QStringLiteral("This box") : name.trimmed();
}

void RefuseUnstorable(QLineEdit* editor, std::function<QString()> boxName) {
    if (!editor || editor->property(kWatched).toBool()) return;
    editor->setProperty(kWatched, true);
    editor->setProperty(kLastStorable, editor->text());
    // Written from code or typed: the last storable text is what an edit
    // that is refused goes back to.
    QObject::connect(editor, &QLineEdit::textChanged, editor, [editor](const QString& t) {
        if (StorableText(t)) editor->setProperty(kLastStorable, t);
    });
    QObject::connect(editor, &QLineEdit::textEdited, editor, [editor, boxName](const QString& t) {
        if (StorableText(t)) return;
        // textEdited fires only for user edits, so this setText raises textChanged alone and does
        // not loop.
        editor->setText(editor->property(kLastStorable).toString());
        vb::MsgBox(UnstorableMessage(boxName()), vb::vbExclamation);
    });
}

} // namespace controls
