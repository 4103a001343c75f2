#pragma once

namespace velto::app {

class TForm1;

// Character and paragraph formatting: the style menus, the font and colour
// commands, the formatting panel's controls, underlines, alignment, lists,
// word wrap and the ruler's markers.
void installFormattingCommands(TForm1 &form);

}  // namespace velto::app
