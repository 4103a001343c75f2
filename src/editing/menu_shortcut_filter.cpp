/*
 * Keeps chosen key combinations and Alt access keys from a widget, so they reach its parents and
 * the application's shortcuts. setKeys stores the combinations; isMenuKey compares an event
 * against them; eventFilter, installed by the constructor, ignores and consumes matching
 * ShortcutOverride and KeyPress events.
 */
#include "editing/menu_shortcut_filter.h"

#include <QEvent>
#include <QKeyEvent>
#include <QWidget>

namespace velto::editing {

MenuShortcutFilter::MenuShortcutFilter(QWidget *editor) : QObject(editor) {
    setKeys(defaultKeys());
    editor->installEventFilter(this);
}

QList<QKeySequence> MenuShortcutFilter::defaultKeys() {
    return {QKeySequence(Qt::CTRL | Qt::Key_A), QKeySequence(Qt::CTRL | Qt::Key_Z),
            QKeySequence(Qt::CTRL | Qt::Key_Y), QKeySequence(Qt::CTRL | Qt::Key_X),
            QKeySequence(Qt::CTRL | Qt::Key_C), QKeySequence(Qt::CTRL | Qt::Key_V),
            QKeySequence(Qt::Key_Delete),       QKeySequence(Qt::CTRL | Qt::Key_Delete),
            QKeySequence(Qt::CTRL | Qt::Key_U)};
}

void MenuShortcutFilter::setKeys(const QList<QKeySequence> &keys) {
    keys_.clear();
    for (const QKeySequence &key : keys) {
        // Empty sequences are skipped; only a sequence's first combination is kept, so a two-step
        // sequence matches on its first step alone.
        if (!key.isEmpty())
            keys_.append(key[0]);
    }
}

bool MenuShortcutFilter::isMenuKey(const QKeyEvent *event) const {
    // Without the keypad modifier, keypad Delete matches the Delete entry.
    const Qt::KeyboardModifiers modifiers = event->modifiers() & ~Qt::KeypadModifier;
    return keys_.contains(QKeyCombination(modifiers, Qt::Key(event->key())));
}

bool MenuShortcutFilter::eventFilter(QObject *watched, QEvent *event) {
    // An ignored key event that counts as handled goes on to the editor's
    // parents, as one the editor ignored itself would.
    if (event->type() == QEvent::ShortcutOverride) {
        if (isMenuKey(static_cast<QKeyEvent *>(event))) {
            event->ignore();
            return true;
        }
    } else if (event->type() == QEvent::KeyPress) {
        const auto *key = static_cast<QKeyEvent *>(event);
        // Alt with Ctrl is no access key, and the key must type a printable character.
        const bool accessKey = (key->modifiers() & Qt::AltModifier) &&
                               !(key->modifiers() & Qt::ControlModifier) &&
                               !key->text().isEmpty() && key->text().at(0).isPrint();
        if (isMenuKey(key) || accessKey) {
            event->ignore();
            return true;
        }
    }
    return QObject::eventFilter(watched, event);
}

}  // namespace velto::editing
