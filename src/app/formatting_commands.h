#pragma once

#include <QColor>
#include <QFont>

#include <functional>
#include <optional>

class QWidget;

namespace velto::app {

class Shell;

// Character and paragraph formatting: the style menus, the font and colour
// commands, the formatting panel's controls, underlines, alignment, lists,
// word wrap and the ruler's markers.
void installFormattingCommands(Shell &shell);

}  // namespace velto::app
