/*
 * Presents one text, selection and key interface over a single-line editor or, once MultiLine is
 * set, a plain-text editor that replaces it; editor() returns whichever is in use. Both editors'
 * change signals reach textMayHaveChanged. It raises Change only when the text differs from last_,
 * and it rolls back to last_, with a message, a user edit that brings in unstorable characters.
 * Writes through setText set codeWrite_ and are never refused. One event filter on both editors
 * raises KeyDown and KeyPress, and lets KeyPress drop or replace a character before the editor
 * takes it.
 */
#include "controls/TextBox.h"
#include <QCoreApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextCursor>
#include "controls/Colors.h"
#include "controls/Keys.h"
#include "controls/TypedText.h"
#include "vb/MsgBox.h"

namespace controls {

TextBox::TextBox(QWidget* parent) : QWidget(parent), Control(this) {
    line_ = new QLineEdit(this);
    // With MaxLength 0 the single-line editor still caps typing at 32767 characters; setMaxLength
    // puts this cap back whenever the limit returns to 0.
    line_->setMaxLength(32767);
    line_->installEventFilter(this);
    setFocusProxy(line_);
    setFocusPolicy(Qt::StrongFocus);
    // textChanged, not textEdited: code writes raise Change as well.
    connect(line_, &QLineEdit::textChanged, this, [this] { textMayHaveChanged(); });
    resize(line_->sizeHint());
}

QWidget* TextBox::editor() const {
    return multi_ ? static_cast<QWidget*>(multi_) : static_cast<QWidget*>(line_);
}

QString TextBox::Text() const { return multi_ ? multi_->toPlainText() : line_->text(); }

void TextBox::setText(const QString& text) {
    QString t = text;
    // The text is cut before the comparison: with MaxLength 5, writing "abcdefg" stores "abcde",
    // and into a box already holding "abcde" it writes nothing and raises no Change.
    if (maxLength_ > 0 && t.size() > maxLength_) t.truncate(maxLength_);
    if (t == Text()) return;
    // The change signal runs inside the write, so textMayHaveChanged sees this flag and accepts
    // the text even when it is not storable.
    codeWrite_ = true;
    if (multi_) multi_->setPlainText(t);
    else line_->setText(t);
    codeWrite_ = false;
}

void TextBox::textMayHaveChanged() {
    const QString now = Text();
    if (now == last_) return;
    // Only a user edit that turns storable text unstorable is undone; once last_ holds unstorable
    // text written from code, later edits are accepted.
    if (!codeWrite_ && !StorableText(now) && StorableText(last_)) {
        {
            // Both editors are blocked, so putting last_ back does not re-enter this method or the
            // truncating handler.
            const QSignalBlocker blockLine(line_);
            if (multi_) {
                const QSignalBlocker blockMulti(multi_);
                multi_->setPlainText(last_);
            } else {
                line_->setText(last_);
            }
        }
        vb::MsgBox(UnstorableMessage(boxName()), vb::vbExclamation);
        return;
    }
    // last_ moves before Change, so a handler that reads or sets Text compares against the new
    // text.
    last_ = now;
    fire(Change);
}

QString TextBox::boxName() const { return BoxName(this); }

void TextBox::setForeColor(long color) {
    fore_ = color;
    QPalette p = editor()->palette();
    p.setColor(QPalette::Text, fromVbColor(color));
    editor()->setPalette(p);
}

void TextBox::setLocked(bool locked) {
    locked_ = locked;
    line_->setReadOnly(locked);
    if (multi_) multi_->setReadOnly(locked);
}

void TextBox::setMaxLength(int length) {
    maxLength_ = length < 0 ? 0 : length;
    line_->setMaxLength(maxLength_ > 0 ? maxLength_ : 32767);
}

void TextBox::setMultiLine(bool multiLine) {
    if (multiLine == MultiLine()) return;
    const QString text = Text();
    if (multiLine) {
        multi_ = new QPlainTextEdit(this);
        multi_->setTabChangesFocus(true);
        multi_->setReadOnly(locked_);
        multi_->installEventFilter(this);
        {
            const QSignalBlocker block(multi_);
            multi_->setPlainText(text);
        }
        connect(multi_, &QPlainTextEdit::textChanged, this, [this] {
            // The plain-text editor has no length cap of its own. With MaxLength 10, a paste that
            // makes 14 characters keeps the first 10 and puts the caret at the end, before the
            // usual check runs.
            if (maxLength_ > 0 && multi_->toPlainText().size() > maxLength_) {
                QString t = multi_->toPlainText();
                t.truncate(maxLength_);
                const QSignalBlocker block(multi_);
                multi_->setPlainText(t);
                multi_->moveCursor(QTextCursor::End);
            }
            textMayHaveChanged();
        });
        line_->hide();
        multi_->setGeometry(rect());
        multi_->show();
        setFocusProxy(multi_);
    } else {
        {
            const QSignalBlocker block(line_);
            line_->setText(text);
        }
        setFocusProxy(line_);
        delete multi_;
        multi_ = nullptr;
        line_->show();
    }
}

void TextBox::setAlignment(int alignment) {
    const Qt::Alignment a = alignment == 1 ? Qt::AlignRight : alignment == 2 ? Qt::AlignHCenter : Qt::AlignLeft;
    line_->setAlignment(a | Qt::AlignVCenter);
}

int TextBox::SelStart() const {
    if (multi_) return multi_->textCursor().selectionStart();
    return line_->hasSelectedText() ? line_->selectionStart() : line_->cursorPosition();
}

int TextBox::SelLength() const {
    if (multi_) {
        const QTextCursor c = multi_->textCursor();
        return c.selectionEnd() - c.selectionStart();
    }
    return line_->hasSelectedText() ? line_->selectionLength() : 0;
}

void TextBox::setSelStart(int start) {
    start = std::clamp(start, 0, int(Text().size()));
    if (multi_) {
        QTextCursor c = multi_->textCursor();
        c.setPosition(start);
        multi_->setTextCursor(c);
    } else {
        line_->setCursorPosition(start);
    }
}

void TextBox::setSelLength(int length) {
    const int start = SelStart();
    // The length is clamped to the text after the start: in 10 characters with SelStart 7, a
    // length of 8 selects 3.
    length = std::clamp(length, 0, int(Text().size()) - start);
    if (multi_) {
        QTextCursor c = multi_->textCursor();
        c.setPosition(start);
        c.setPosition(start + length, QTextCursor::KeepAnchor);
        multi_->setTextCursor(c);
    } else {
        line_->setSelection(start, length);
    }
}

void TextBox::SelectAll() {
    if (multi_) multi_->selectAll();
    else line_->selectAll();
}

void TextBox::resizeEvent(QResizeEvent* e) {
    QWidget::resizeEvent(e);
    line_->setGeometry(rect());
    if (multi_) multi_->setGeometry(rect());
}

bool TextBox::eventFilter(QObject* watched, QEvent* e) {
    // This flag is static, so every text box shares it; it lets the replayed event pass this
    // filter without raising KeyDown or KeyPress again.
    static bool replaying = false;
    if (e->type() == QEvent::KeyPress && !replaying && (watched == line_ || watched == multi_)) {
        auto* k = static_cast<QKeyEvent*>(e);
        if (KeyDown) {
            int code = VbKeyCode(k->key());
            if (code) fire(KeyDown, code, VbShift(k->modifiers()));
        }
        if (KeyPress && !k->text().isEmpty()) {
            const QChar ch = k->text().at(0);
            int ascii = ch.unicode();
            if (k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter) ascii = 13;
            const int before = ascii;
            fire(KeyPress, ascii);
            if (ascii == 0) return true;   // the handler dropped the key
            // A changed positive code, such as 97 turned into 65, is typed instead: a new press
            // with that character and key 0 goes to the same editor, and the original press is
            // swallowed. A negative code lets the original through.
            if (ascii != before && ascii > 0) {
                // The handler changed the character: type that one instead.
                QKeyEvent replaced(QEvent::KeyPress, 0, k->modifiers(), QString(QChar(ascii)));
                replaying = true;
                QCoreApplication::sendEvent(watched, &replaced);
                replaying = false;
                return true;
            }
        }
    }
    return QWidget::eventFilter(watched, e);
}

} // namespace controls
