#pragma once

// The colouring commands on an editor: the scans' ranges applied as one edit
// of the document.

#include "text/keyword_highlighting.h"

namespace velto::editing {

class SheetEditor;

// The commands on an editor. Each is one edit (one undo step) with redrawing
// suspended; ranges that already look right are left alone, so a second run
// changes nothing. The caret ends at the end of the text, and the editor gets
// the focus.
void highlightHtml(SheetEditor &editor);
void highlightKeywords(SheetEditor &editor, text::KeywordLanguage language);

}  // namespace velto::editing
