#pragma once

#include <QString>

namespace velto::editing {
class SheetEditor;
}

namespace velto::app {

// A line or character number of the go-to page: decimal digits only, 0 to
// 65535. Anything else throws velto::Error with the message the user reads.
int parseGoToNumber(const QString &text);

// Where the caret goes for line `line` (as laid out on screen, from 0) and
// character `character` (from 0, added to the line's start): a line or a
// character past the end of the text gives the end of the text.
int goToPosition(const editing::SheetEditor &editor, int line, int character);

}  // namespace velto::app
