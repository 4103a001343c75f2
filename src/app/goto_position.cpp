/*
 * Turns the go-to page's text into numbers, and those numbers into a caret position in the
 * editor's text.
 */
#include "app/goto_position.h"

#include "common/error.h"
#include "editing/sheet_editor.h"

#include <algorithm>

namespace velto::app {

int parseGoToNumber(const QString &text) {
    // Empty text, signs and spaces all fail here, with the first message.
    const bool digitsOnly = !text.isEmpty() && std::all_of(text.begin(), text.end(), [](QChar c) {
        return c >= u'0' && c <= u'9';
    });
    if (!digitsOnly)
        throw Error(QStringLiteral("«%1» не является допустимым целым числом").arg(text));
    bool ok = false;  // false also for digits beyond what an integer holds
    const uint value = text.toUInt(&ok);
    // For example, "70000" passes toUInt but exceeds 65535, so it throws.
    if (!ok || value > 65535)
        throw Error(QStringLiteral("Число «%1» вне допустимых пределов: от 0 до 65535").arg(text));
    return int(value);
}

int goToPosition(const editing::SheetEditor &editor, int line, int character) {
    const int end = editor.textLength();
    const int start = editor.lineIndex(line);
    if (start < 0)
        return end;
    // qint64 keeps start plus character from overflowing. For example, start 100, character 65535
    // and text length 120 give 120.
    return int(std::min<qint64>(qint64(start) + character, end));
}

}  // namespace velto::app
