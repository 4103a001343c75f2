#pragma once

#include "text/text_search.h"

#include <QString>

namespace velto::editing {
class SheetEditor;
}

namespace velto::app {

// Replaces the editor's selection by `text` as one undoable step, the caret
// after it. A protected (read-only) editor is left as it is; returns whether
// the text changed hands.
bool replaceSelection(editing::SheetEditor &editor, const QString &text);

// Replaces every planned range (each `length` characters of Text()) by
// `text`, all as one undoable step. The caret keeps its place in the text.
// Qt lays the result out afterwards in steps, as after a load, and the view
// returns to the text it showed once the layout has reached it. A protected
// editor is left as it is. Returns the number of ranges replaced.
int replaceAll(editing::SheetEditor &editor, const text::ReplacePlan &plan, int length,
               const QString &text);

}  // namespace velto::app
