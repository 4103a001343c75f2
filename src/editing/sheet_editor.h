#pragma once

#include "editing/attributes.h"

#include <QKeySequence>
#include <QList>
#include <QTextEdit>

#include <functional>
#include <memory>

class QTextBlock;
class QTextBlockFormat;
class QTextCharFormat;

namespace velto::editing {

class IncrementalLayout;
class LengthLimit;
class LinkDecorator;
class MenuShortcutFilter;
class ListMarkPainter;
class ThickUnderlinePainter;

// The editing control of one sheet.
//
// Positions. Every public position and length counts a line break between
// paragraphs as the two characters CR LF, exactly as Text() returns them, so a
// position found by scanning Text() addresses the same character here. A soft
// line break counts one character (read as "\v"), a picture one. Qt counts a
// paragraph break as one; toQtPosition() and toEditorPosition() are the only
// places that convert.
//
// Change notification. edited() is the notification for text and formatting
// changes. Do not use QTextEdit::textChanged(): Qt also emits it when the link
// overlay is redrawn, which is no change.
//
// Modified state is the document's (document()->isModified()): every change
// of text or formatting sets it, a caret move or a click does not, nor does a
// command that leaves every value as it was.
//
// The editor keeps its own document for life: QTextEdit::setDocument() would
// leave the link overlay and the change notification behind.
//
// Concerns beside the editor's own model are decorators attached to it, each
// in a class of its own: MenuShortcutFilter and LengthLimit filter its key
// events, LinkDecorator (once link detection is on) its viewport's mouse
// events, and ThickUnderlinePainter and ListMarkPainter paint over its text.
class SheetEditor : public QTextEdit {
    Q_OBJECT

public:
    static constexpr int kMaxLength = 0x7FFFFFF0;

    explicit SheetEditor(QWidget *parent = nullptr);
    ~SheetEditor() override;

    // Position conversion. A position inside a CR LF pair maps to the break
    // itself (before it); positions out of range are clamped.
    int toQtPosition(int editorPosition) const;
    int toEditorPosition(int qtPosition) const;

    QString Text() const;    // paragraph breaks as "\r\n", soft breaks as "\v"
    int textLength() const;  // Text().size() without building the text
    bool isEmpty() const;

    int SelStart() const;
    void setSelStart(int position);  // collapses the selection to a caret
    int SelLength() const;
    void setSelLength(int length);  // keeps the start, scrolls the caret into view
    QString SelText() const;
    // Replaces the selection without entering the undo history. Qt cannot
    // keep older undo steps valid across a change it did not record, so the
    // history is emptied. Respects MaxLength (the text is cut to fit).
    void setSelText(const QString &text);

    void SelectAll();
    void Clear();  // empties the text and its formatting (undoable)
    // Enters the text as if typed: replaces the selection, takes the
    // insertion format, enters the undo history; characters beyond MaxLength
    // are dropped. "\r\n", "\r" and "\n" end a paragraph, "\v" is a soft break.
    void typeText(const QString &text);

    TextAttributes SelAttributes();
    // Writes through DefAttributes are commands (modified, edited());
    // setBaseFont() below is the same format set as configuration.
    TextAttributes DefAttributes();
    ParagraphAttributes Paragraph();

    // Lines as laid out on screen: with word wrap on, a long paragraph gives
    // several lines. The count leaves out an empty last line. Finding line n
    // walks the paragraphs before it; read all lines with linesText().
    int lineCount() const;
    QString line(int index) const;  // without its line break; empty when out of range
    int lineIndex(int n) const;  // start of line n, -1 past the last line; n < 0: the caret's line
    QString linesText() const;   // every line followed by "\r\n"
    // Replaces the whole content by the lines of `text` (split at CR LF, LF or
    // CR), each followed by a paragraph break; formatting and pictures of the
    // old content are lost, the undo history is emptied, and edited() is not
    // emitted. Throws velto::Error("RichEdit line insertion error") without
    // changing anything when the text does not fit MaxLength.
    void setLinesText(const QString &text);

    void beginUpdate();  // redrawing off; nestable
    void endUpdate();    // redrawing on again at the outermost call, then a repaint

    void scrollToTop();  // the caret does not move
    void scrollToBottom();

    // The edit commands. On a read-only editor the ones that change text do
    // nothing (copy still copies).
    void Undo();
    void Redo();
    void CutToClipboard();
    void CopyToClipboard();
    void PasteFromClipboard();
    void ClearSelection();  // deletes the selection; nothing when it is empty

    bool WordWrap() const;
    void setWordWrap(bool on);   // keeps text, formatting and selection
    int BiDiMode() const;        // 0 left-to-right, 1 right-to-left
    void setBiDiMode(int mode);  // keeps text, formatting and selection

    int MaxLength() const;
    void setMaxLength(int length);  // enforced on typing, paste and drop

    // Whether files are read and written as plain text rather than RTF. A
    // flag for the load and save paths only; it does not change the text.
    // (Not named setPlainText: QTextEdit::setPlainText(QString) replaces the
    // content.)
    bool isPlainTextMode() const { return plainTextMode_; }
    void setPlainTextMode(bool on) { plainTextMode_ = on; }

    // The editor's base font: the default character format. Configuration,
    // not an edit: the modified state stays.
    void setBaseFont(const QFont &font, const QColor &color);
    void setBackgroundColor(const QColor &color);
    QColor backgroundColor() const;

    // Marks web and mail addresses as links, for display only: the document,
    // its formats, its undo history and its modified state stay untouched.
    void enableLinkDetection();
    bool linkDetection() const { return links_ != nullptr; }

    // The keys that belong to the main window's menu and must never be taken
    // by the editor itself (see MenuShortcutFilter). Each entry is a single
    // key combination.
    static QList<QKeySequence> defaultMenuShortcuts();
    void setMenuShortcuts(const QList<QKeySequence> &keys);

signals:
    // A left-button press over a detected link, in editor positions; once per
    // press. The press only gives the editor the focus: no caret placement
    // or drag follows, so a selection the receiver makes stays.
    void linkPressed(int start, int length);
    // Text or formatting changed by the user or a command.
    void edited();

protected:
    void paintEvent(QPaintEvent *event) override;
    // Copy offers RTF beside Qt's formats. A paste in a rich-text sheet
    // takes RTF first, read as files are; pasted HTML has its tables turned
    // into tab-separated paragraphs and its list indents into margins, as
    // they will be saved. Either is one step of the undo history.
    QMimeData *createMimeDataFromSelection() const override;
    bool canInsertFromMimeData(const QMimeData *source) const override;
    void insertFromMimeData(const QMimeData *source) override;
    // Pictures come only from the document itself (files it was loaded from,
    // pictures pasted as data) and from data: addresses; a picture named by a
    // file, a relative name or a network address is never read.
    QVariant loadResource(int type, const QUrl &name) override;

private:
    friend class TextAttributes;
    friend class ParagraphAttributes;

    // The text between two Qt positions, breaks spelled as in Text().
    QString editorText(int qtFrom, int qtTo) const;
    // Qt's spelling of text given with "\r\n" and "\v" breaks.
    static QString toDocumentText(const QString &text);
    void insertAsEdit(const QString &text);
    // Inserts a document built from pasted data, or its plain text cut to
    // MaxLength when it does not fit.
    void insertPasted(QTextDocument &incoming);
    // Gives the pictures of a document read for a paste names of their own
    // among this document's pictures, and hands their images over.
    void adoptPictures(QTextDocument &incoming);
    void emitEdited();
    void followPlacedAhead(IncrementalLayout *layout);

    // Character formats.
    QTextCharFormat selectionFormat() const;
    void mergeSelectionFormat(const QTextCharFormat &modifier);
    bool changesSelection(const QTextCharFormat &modifier) const;
    QColor defaultTextColor() const;
    void setDefaultFormat(const QFont &font, const QColor &color);
    int defaultCharset() const { return defaultCharset_; }
    void setDefaultCharset(int charset) { defaultCharset_ = charset; }
    void markFormatCommand();

    // Paragraphs touched by the selection, in order.
    QList<QTextBlock> selectedBlocks() const;
    void changeSelectedBlocks(const std::function<void(QTextBlock, QTextBlockFormat &)> &change);

    // Laid-out lines.
    struct LineRef;
    LineRef lineAt(int index) const;
    int layoutLineCount() const;
    void ensureLaidOut() const;

    bool plainTextMode_ = false;
    int bidiMode_ = 0;
    int defaultCharset_ = 1;  // DEFAULT_CHARSET
    int updateDepth_ = 0;
    int silent_ = 0;  // edited() is not emitted while positive
    // Both filter the editor's key events; the one made last sees them first,
    // so the menu's keys never count against the length.
    LengthLimit *lengthLimit_ = nullptr;
    MenuShortcutFilter *menuShortcuts_ = nullptr;
    LinkDecorator *links_ = nullptr;
    std::unique_ptr<ThickUnderlinePainter> thickUnderlines_;
    std::unique_ptr<ListMarkPainter> listMarks_;
};

}  // namespace velto::editing
