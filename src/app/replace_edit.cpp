#include "app/replace_edit.h"

#include "editing/sheet_editor.h"

#include <QTextCursor>
#include <QTextDocument>

namespace velto::app {

bool replaceSelection(editing::SheetEditor &editor, const QString &text) {
    if (editor.isReadOnly() || !editor.textCursor().hasSelection())
        return false;
    QTextCursor block(editor.document());
    block.beginEditBlock();
    if (text.isEmpty())
        editor.ClearSelection();
    else
        editor.typeText(text);
    block.endEditBlock();
    return true;
}

int replaceAll(editing::SheetEditor &editor, const ReplacePlan &plan, int length,
               const QString &text) {
    if (editor.isReadOnly() || plan.starts.empty())
        return 0;
    // Text() spells a soft line break "\v"; the document holds it as U+2028.
    QString documentText = text;
    documentText.replace(u'\v', QChar(0x2028));

    editor.beginUpdate();
    QTextCursor cursor(editor.document());
    QTextCursor caret;
    cursor.beginEditBlock();
    // From the end backwards, so the ranges still to come keep their positions.
    for (int i = int(plan.starts.size()) - 1; i >= 0; --i) {
        const int start = plan.starts[size_t(i)];
        cursor.setPosition(editor.toQtPosition(start));
        cursor.setPosition(editor.toQtPosition(start + length), QTextCursor::KeepAnchor);
        if (documentText.isEmpty())
            cursor.removeSelectedText();
        else
            cursor.insertText(documentText);
        // A copy follows the later edits before it, so it stays after this
        // replacement.
        if (i == plan.last)
            caret = cursor;
    }
    cursor.endEditBlock();
    editor.setTextCursor(caret);
    editor.endUpdate();
    editor.ensureCursorVisible();
    return int(plan.starts.size());
}

}  // namespace velto::app
