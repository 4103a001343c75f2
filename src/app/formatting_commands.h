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

// The font and colour dialogs, replaceable so that tests can answer them
// without a window. A chooser gets the dialog's parent and the starting value
// and returns the choice, or nothing on Cancel. An empty function restores
// the standard dialog.
using FontChooser = std::function<std::optional<QFont>(QWidget *parent, const QFont &initial)>;
using ColorChooser = std::function<std::optional<QColor>(QWidget *parent, const QColor &initial)>;
void setFontChooser(FontChooser chooser);
void setColorChooser(ColorChooser chooser);

}  // namespace velto::app
