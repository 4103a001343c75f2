#pragma once

#include <QColor>
#include <QFont>

#include <functional>
#include <optional>

class QWidget;

namespace velto::app {

class TForm1;

// Character and paragraph formatting: the style menus, the font and colour
// commands, the formatting panel's controls, underlines, alignment, lists,
// word wrap and the ruler's markers.
void installFormattingCommands(TForm1 &form);

// Reading order of the active editor: 0 left to right, 1 right to left. The
// alignment of its paragraphs follows; other sheets keep theirs.
void setReadingOrder(TForm1 &form, int index);

}  // namespace velto::app
