#pragma once

#include <QStringList>

namespace velto::app {

class Shell;

enum class KeyboardLanguage { Russian, English };

// The keyboard group of that language among the groups' names as the X
// keyboard extension gives them ("English (US)", "Russian"), or -1.
int keyboardGroupOf(KeyboardLanguage language, const QStringList &groupNames);

// The names of the keyboard groups of the X display, empty elsewhere.
QStringList keyboardGroupNames();

// Locks the keyboard group of that language on X11 where there is one;
// elsewhere, or without such a group, nothing happens. Tells whether it did.
bool switchKeyboardLanguage(KeyboardLanguage language);

// "Русский язык" and "Английский язык" of the menu "Дополнительно".
void installKeyboardLayouts(Shell &shell);

}  // namespace velto::app
