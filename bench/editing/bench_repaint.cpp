// Measures how long a sheet editor takes to repaint with a large plain-text
// document (20 MB by default): at its start while Qt is still laying it out,
// then at the top, the middle and the end of it; the whole view, as after a
// keystroke or a scroll, and the caret's band, as at each blink. The runs: Qt's
// own painting alone, the editor with no thick underline in the document, the
// editor with a thick-underlined word in view, and the same with space after
// each paragraph. Prints the figures; asserts nothing.
//
// Run: QT_QPA_PLATFORM=offscreen bench_repaint [megabytes]

#include "editing/sheet_editor.h"
#include "formats/document_properties.h"

#include <QAbstractTextDocumentLayout>
#include <QApplication>
#include <QElapsedTimer>
#include <QPaintEvent>
#include <QScrollBar>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextFormat>

#include <cstdio>
#include <memory>

using velto::editing::SheetEditor;

namespace {

// The editor as Qt alone paints it, without what the editor paints on top.
class QtPaintedEditor : public SheetEditor {
protected:
    void paintEvent(QPaintEvent *event) override { QTextEdit::paintEvent(event); }
};

QString sampleText(qint64 characters) {
    QString text;
    text.reserve(characters + 256);
    for (int n = 0; text.size() < characters; ++n)
        text += QStringLiteral(
                    "Строка текста номер %1: съешь же ещё этих мягких французских "
                    "булок да выпей чаю.\n")
                    .arg(n);
    return text;
}

// Average milliseconds of one synchronous repaint of `area`.
double repaintMilliseconds(SheetEditor &editor, const QRect &area) {
    constexpr int kRounds = 20;
    QElapsedTimer timer;
    timer.start();
    for (int i = 0; i < kRounds; ++i) editor.viewport()->repaint(area);
    return timer.nsecsElapsed() / 1e6 / kRounds;
}

struct Variant {
    bool thick = false;   // the first word in view has a thick underline
    bool spaced = false;  // space after each paragraph, as documents often have
};

void run(const char *title, std::unique_ptr<SheetEditor> editor, const QString &text,
         Variant variant) {
    const bool thick = variant.thick;
    editor->resize(1000, 700);
    editor->show();
    QCoreApplication::processEvents();
    // Read as a file is: one edit, the caret left at the start; with a thick
    // underline, the first word has it.
    QTextCursor load(editor->document());
    load.beginEditBlock();
    if (variant.spaced) {
        QTextBlockFormat spaced;
        spaced.setBottomMargin(6);
        load.setBlockFormat(spaced);
    }
    const qsizetype firstWord = text.indexOf(u' ');
    QTextCharFormat underline;
    if (thick) {
        velto::formats::setUnderlineKind(underline, velto::formats::UnderlineKind::Thick);
        underline.setUnderlineColor(Qt::magenta);
    }
    load.insertText(text.left(firstWord), underline);
    load.insertText(text.mid(firstWord), QTextCharFormat());
    load.endEditBlock();
    std::printf("%s\n", title);
    // Qt lays a large document out a piece at a time after showing its start.
    std::printf("  before the layout is done: whole view %8.2f ms, caret band %8.2f ms\n",
                repaintMilliseconds(*editor, editor->viewport()->rect()),
                repaintMilliseconds(*editor, editor->cursorRect().adjusted(-2, -2, 2, 2)));
    editor->document()->documentLayout()->documentSize();  // all laid out
    QCoreApplication::processEvents();
    QScrollBar *scroll = editor->verticalScrollBar();
    const struct {
        const char *name;
        double fraction;
    } places[] = {{"top", 0.0}, {"middle", 0.5}, {"end", 1.0}};
    for (const auto &place : places) {
        scroll->setValue(int(scroll->maximum() * place.fraction));
        // The caret at the first character in view; the word after it is
        // the one underlined.
        QTextCursor caret = editor->cursorForPosition(QPoint(0, 10));
        caret.movePosition(QTextCursor::StartOfBlock);
        editor->setTextCursor(caret);
        scroll->setValue(int(scroll->maximum() * place.fraction));
        if (thick) {
            caret.movePosition(QTextCursor::NextWord, QTextCursor::KeepAnchor);
            editor->setTextCursor(caret);
            editor->SelAttributes().setUnderlineType(9);
            caret.clearSelection();
            editor->setTextCursor(caret);
            scroll->setValue(int(scroll->maximum() * place.fraction));
        }
        QCoreApplication::processEvents();
        const QRect band = editor->cursorRect().adjusted(-2, -2, 2, 2);
        std::printf("  %-6s whole view %8.2f ms, caret band %8.2f ms\n", place.name,
                    repaintMilliseconds(*editor, editor->viewport()->rect()),
                    repaintMilliseconds(*editor, band));
    }
}

}  // namespace

int main(int argc, char **argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    const qint64 megabytes = argc > 1 ? QByteArray(argv[1]).toLongLong() : 20;
    const QString text = sampleText(megabytes * 1024 * 1024 / 2);  // two bytes a character
    std::printf("repaint of a %lld MB document (%lld characters)\n",
                static_cast<long long>(megabytes), static_cast<long long>(text.size()));
    run("Qt's painting alone", std::make_unique<QtPaintedEditor>(), text, {});
    run("sheet editor, no thick underline", std::make_unique<SheetEditor>(), text, {});
    run("sheet editor, a thick underline in view", std::make_unique<SheetEditor>(), text,
        {.thick = true});
    run("sheet editor, a thick underline in view, paragraphs spaced apart",
        std::make_unique<SheetEditor>(), text, {.thick = true, .spaced = true});
    return 0;
}
