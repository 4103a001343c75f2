/*
 * Puts converted text back into a SheetEditor: convertEditor runs the text-level code-page
 * conversion on the editor's text and, on success, hands the result to replaceContent, which swaps
 * the whole content in one edit block.
 */
#include "editing/code_page_conversion.h"

#include "common/error.h"
#include "editing/sheet_editor.h"

#include <QTextBlockFormat>
#include <QTextCharFormat>
#include <QTextCursor>
#include <QTextDocument>

#include <optional>

namespace velto::editing {

void replaceContent(SheetEditor &editor, const QString &text) {
    // Checked before any edit, so an oversized text throws with the document untouched.
    if (text.size() > editor.MaxLength())
        throw Error(QStringLiteral("RichEdit line insertion error"));
    QString body = text;
    body.replace(u'\v', QChar::LineSeparator);  // the editor's soft break
    QTextCursor cursor(editor.document());
    cursor.beginEditBlock();
    cursor.select(QTextCursor::Document);
    cursor.removeSelectedText();
    // Resetting formats after the removal keeps old formatting out of the new text.
    cursor.setBlockFormat(QTextBlockFormat());
    cursor.setBlockCharFormat(QTextCharFormat());
    cursor.insertText(body, QTextCharFormat());
    cursor.endEditBlock();
    editor.setTextCursor(cursor);
}

bool convertEditor(SheetEditor &editor, text::CodePageConversion conversion) {
    const std::optional<QString> converted =
        text::convertText(conversion, text::conversionInput(editor.Text()));
    if (!converted)
        return false;
    replaceContent(editor, *converted);
    return true;
}

}  // namespace velto::editing
