#pragma once

#include <QIcon>
#include <QString>

namespace velto::app {

// Keeps the desktop's icon theme and falls back on the breeze theme, which the
// program installs with it: without a desktop session (or on a desktop whose
// theme lacks a name) the toolbar and menus still show real pictures.
// Safe to call more than once.
void ensureIconTheme();

// Icons readable on the background a skin paints: light pictures on a dark
// skin, the desktop's own theme otherwise.
void matchIconsToStyleSheet(const QString &styleSheet);

// Whether a style sheet paints its widgets dark (its first background colour).
bool isDarkStyleSheet(const QString &styleSheet);

// The desktop theme's icon of that name; where the theme has none, a small
// picture of the glyph, so that every button still shows something.
QIcon themedIcon(const char *themeName, const QString &glyph);

}  // namespace velto::app
