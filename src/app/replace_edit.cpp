#include "app/replace_edit.h"

#include "editing/sheet_editor.h"

#include <QAbstractTextDocumentLayout>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextLayout>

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

int replaceAll(editing::SheetEditor &editor, const text::ReplacePlan &plan, int length,
               const QString &text) {
    if (editor.isReadOnly() || plan.starts.empty())
        return 0;
    // Text() spells a soft line break "\v"; the document holds it as U+2028.
    QString documentText = text;
    documentText.replace(u'\v', QChar(0x2028));

    // The character at the top of the view, followed through the edits.
    const QTextCursor top = editor.cursorForPosition(QPoint(0, 0));
    {
        // Without a page size Qt lays nothing out; given back afterwards,
        // the size has Qt lay the whole document out again in steps, as
        // after a load, instead of all at once when the edit block closes.
        // Given back and closed also when an edit fails half-way.
        struct Suspension {
            editing::SheetEditor &editor;
            QTextCursor cursor;
            QSizeF page;
            explicit Suspension(editing::SheetEditor &e)
                : editor(e), cursor(e.document()), page(e.document()->pageSize()) {
                editor.beginUpdate();
                editor.document()->setPageSize(QSizeF(0, 0));
                cursor.beginEditBlock();
            }
            ~Suspension() {
                cursor.endEditBlock();
                editor.document()->setPageSize(page);
                editor.endUpdate();
            }
        } suspension(editor);
        QTextCursor &cursor = suspension.cursor;

        // Every occurrence is the same text, so it spans the same number of
        // Qt characters everywhere.
        const int first = plan.starts.front();
        const int qtFirst = editor.toQtPosition(first);
        const int qtLength = editor.toQtPosition(first + length) - qtFirst;
        // From the end backwards, so the ranges still to come keep their
        // positions.
        for (auto it = plan.starts.rbegin(); it != plan.starts.rend(); ++it) {
            const int start = it + 1 == plan.starts.rend() ? qtFirst : editor.toQtPosition(*it);
            cursor.setPosition(start);
            cursor.setPosition(start + qtLength, QTextCursor::KeepAnchor);
            if (documentText.isEmpty())
                cursor.removeSelectedText();
            else
                cursor.insertText(documentText);
        }
    }
    // Qt lays the document out again in steps from its start, and the view
    // would stay near the start: it goes back to the text it showed as soon
    // as the layout has reached it, unless the user has scrolled or moved
    // the caret by then.
    // The caret is Qt's own cursor and keeps its place in the text.
    const QString restoreName = QStringLiteral("replaceAllViewRestore");
    delete editor.findChild<QObject *>(restoreName, Qt::FindDirectChildrenOnly);
    if (top.position() > 0) {
        auto *restore = new QObject(&editor);
        restore->setObjectName(restoreName);
        QScrollBar *bar = editor.verticalScrollBar();
        // A scroll by the user or a moved caret brings its own view. The
        // restore stops at once: Qt may finish the layout, and report the new
        // range, before a deferred deletion would have taken effect.
        const auto cancel = [bar, restore] {
            QObject::disconnect(bar, &QScrollBar::rangeChanged, restore, nullptr);
            restore->deleteLater();
        };
        QObject::connect(bar, &QScrollBar::actionTriggered, restore, cancel);
        QObject::connect(&editor, &QTextEdit::cursorPositionChanged, restore, cancel);
        QObject::connect(bar, &QScrollBar::rangeChanged, restore, [top, bar, restore] {
            // Qt lays the blocks out in order: once this one has lines, its
            // rectangle is known without laying out anything more.
            const QTextBlock block = top.block();
            if (!block.isValid() || !block.layout() || block.layout()->lineCount() == 0)
                return;
            const QTextLine line = block.layout()->lineForTextPosition(top.positionInBlock());
            const qreal y = top.document()->documentLayout()->blockBoundingRect(block).top() +
                            (line.isValid() ? line.y() : 0);
            if (y > bar->maximum())
                return;
            bar->setValue(int(y));
            restore->deleteLater();
        });
    }
    return int(plan.starts.size());
}

}  // namespace velto::app
