#pragma once

// The code-page conversions applied to an editor: its text taken as the
// conversions take it, and the result put back as one undoable edit.

#include "text/code_page_conversion.h"

#include <QString>

namespace velto::editing {

class SheetEditor;

// Replaces the whole content by `text` (CR LF breaks) as one undoable edit
// with no formatting; the caret goes to the end. Throws
// velto::Error("RichEdit line insertion error") without a change when the
// text does not fit the editor's MaxLength.
void replaceContent(SheetEditor &editor, const QString &text);

// Converts the editor's text in place. False, with the editor unchanged, when
// a UTF-8 decode meets invalid UTF-8.
bool convertEditor(SheetEditor &editor, text::CodePageConversion conversion);

}  // namespace velto::editing
