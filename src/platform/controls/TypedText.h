#pragma once
// What a user types or pastes into any box or grid cell: text holding a
// character no text column can keep (NUL, half of a surrogate pair) is
// refused the same way everywhere, with a message naming the box, and the
// box keeps what it held.
#include <functional>
#include <QString>

class QLineEdit;
class QWidget;

namespace controls {

bool StorableText(const QString& text);
QString UnstorableMessage(const QString& boxName);
// The caption of the label standing left of a box on its row (without its
// colon and access key), as the user reads the box's name.
QString BoxName(const QWidget* box);
// Watches what the user does in an editor: an edit that leaves unstorable
// text in it is undone, and the message names the box boxName() gives then.
void RefuseUnstorable(QLineEdit* editor, std::function<QString()> boxName);

} // namespace controls
