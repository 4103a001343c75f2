/*
 * Enforces the sheet editor's length cap, counting every paragraph break as two characters. The
 * editorLength overloads and fitText do that counting for a document or plain text. LengthLimit,
 * installed as an event filter on the editor, compares typed keys and committed input method text
 * against room() and swallows what does not fit. Paste and drop go through cutToFit, which a
 * caller asks for replacement text.
 */
#include "editing/length_limit.h"

#include "editing/sheet_editor.h"

#include <QApplication>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMimeData>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextDocumentFragment>

#include <algorithm>

namespace velto::editing {

// characterCount() also counts the final paragraph separator, hence the -1, and each of the
// blockCount() - 1 breaks gains a second character: "ab" then "cd" gives 6 - 1 + 1 = 6, as
// "ab\r\ncd".
qint64 editorLength(const QTextDocument &document) {
    return qint64(document.characterCount()) - 1 + document.blockCount() - 1;
}

qint64 editorLength(QStringView text) {
    qint64 length = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        // A CR LF pair counts once as two characters, so "\r\n" and a lone "\r" or "\n" all cost
        // the same.
        if (c == u'\r' && i + 1 < text.size() && text.at(i + 1) == u'\n') {
            length += 2;
            ++i;
        } else if (c == u'\r' || c == u'\n' || c == QChar::ParagraphSeparator) {
            length += 2;
        } else {
            ++length;
        }
    }
    return length;
}

QString fitText(const QString &text, qint64 room) {
    if (room <= 0)
        return {};
    if (editorLength(text) <= room)
        return text;
    qint64 used = 0;
    qsizetype i = 0;
    while (i < text.size()) {
        const QChar c = text.at(i);
        qsizetype step = 1;
        qint64 cost = 1;
        if (c == u'\r' && i + 1 < text.size() && text.at(i + 1) == u'\n') {
            step = 2;
            cost = 2;
        } else if (c == u'\r' || c == u'\n' || c == QChar::ParagraphSeparator) {
            cost = 2;
        } else if (c.isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate()) {
            step = 2;
            cost = 2;  // never split a pair
        }
        // The walk stops at the first unit that does not fit: "ab\r\ncd" with room 3 keeps "ab",
        // since the pair would bring the count to 4.
        if (used + cost > room)
            break;
        used += cost;
        i += step;
    }
    return text.left(i);
}

LengthLimit::LengthLimit(SheetEditor *editor)
    : QObject(editor), editor_(editor), maximum_(SheetEditor::kMaxLength) {
    editor->installEventFilter(this);
}

void LengthLimit::setMaximum(int length) {
    maximum_ = std::max(0, length);
}

qint64 LengthLimit::room() const {
    // The selection is subtracted because it is replaced: maximum 10, length 8 and 3 selected
    // leave 5.
    return qint64(maximum_) - (editorLength(*editor_->document()) - editor_->SelLength());
}

std::optional<QString> LengthLimit::cutToFit(const QMimeData &source) const {
    const qint64 available = room();
    // Measure what Qt would insert; rich text is measured as the document it
    // becomes.
    qint64 incoming = 0;
    const QString richFormat = QStringLiteral("application/x-qrichtext");
    const bool rich =
        editor_->acceptRichText() && (source.hasFormat(richFormat) || source.hasHtml());
    if (rich) {
        const QString html = source.hasFormat(richFormat)
                                 ? QString::fromUtf8(source.data(richFormat))
                                 : source.html();
        QTextDocument measured;
        // Inserted into a scratch document so that paragraph breaks the HTML produces are counted
        // as the editor will hold them.
        QTextCursor(&measured).insertFragment(QTextDocumentFragment::fromHtml(html));
        incoming = editorLength(measured);
    } else if (source.hasText()) {
        incoming = editorLength(source.text());
    } else {
        return std::nullopt;
    }
    if (incoming <= available)
        return std::nullopt;
    // A cut paste is always plain text; HTML without a text form is flattened first.
    const QString text = source.hasText()
                             ? source.text()
                             : QTextDocumentFragment::fromHtml(source.html()).toPlainText();
    const QString fitting = fitText(text, available);
    if (fitting.isEmpty())
        QApplication::beep();
    return fitting;
}

bool LengthLimit::eventFilter(QObject *watched, QEvent *event) {
    // A disabled editor never sees key presses; input method text reaches it
    // all the same.
    if (event->type() == QEvent::KeyPress && editor_->isEnabled() && !editor_->isReadOnly()) {
        const auto *key = static_cast<QKeyEvent *>(event);
        qint64 inserted = 0;
        // Enter adds a paragraph break (two characters); Shift+Enter is counted as one.
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter)
            inserted = key->modifiers() & Qt::ShiftModifier ? 1 : 2;
        else if (!key->text().isEmpty() &&
                 (key->text().at(0).isPrint() || key->text().at(0) == u'\t'))
            inserted = key->text().size();
        // Keys that insert nothing, such as arrows or Backspace, pass even when the editor is
        // full.
        if (inserted > 0 && inserted > room()) {
            QApplication::beep();
            event->accept();
            // Returning true consumes the event, so the editor never inserts the text.
            return true;
        }
    } else if (event->type() == QEvent::InputMethod) {
        const auto *input = static_cast<QInputMethodEvent *>(event);
        // Only committed text is measured; preedit text does not count toward the length.
        if (!input->commitString().isEmpty() && editorLength(input->commitString()) > room()) {
            QApplication::beep();
            event->accept();
            return true;
        }
    }
    return QObject::eventFilter(watched, event);
}

}  // namespace velto::editing
