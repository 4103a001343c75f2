#include "editing/sheet_editor.h"

#include "common/error.h"
#include "editing/clipboard_formats.h"
#include "editing/incremental_layout.h"
#include "editing/length_limit.h"
#include "editing/link_decorator.h"
#include "editing/list_mark_painter.h"
#include "editing/menu_shortcut_filter.h"
#include "editing/thick_underline_painter.h"
#include "formats/document_properties.h"
#include "formats/rtf_reader.h"

#include <QAbstractTextDocumentLayout>
#include <QApplication>
#include <QImage>
#include <QMimeData>
#include <QPaintEvent>
#include <QPainter>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextDocumentFragment>
#include <QTextLayout>
#include <QUrl>
#include <QVariant>

#include <algorithm>
#include <cmath>

namespace velto::editing {

namespace {

constexpr QChar kSoftBreak(0x2028);
constexpr QChar kObject(0xFFFC);

}  // namespace

struct SheetEditor::LineRef {
    QTextBlock block;
    QTextLine line;  // invalid when the index is out of range
};

SheetEditor::SheetEditor(QWidget *parent)
    : QTextEdit(parent),
      lengthLimit_(new LengthLimit(this)),
      menuShortcuts_(new MenuShortcutFilter(this)),
      thickUnderlines_(std::make_unique<ThickUnderlinePainter>(this)),
      listMarks_(std::make_unique<ListMarkPainter>(this)) {
    // Before anything lays the document out: an edit inside one paragraph
    // then costs that paragraph, not the rest of the document.
    auto *layout = new IncrementalLayout(document());
    document()->setDocumentLayout(layout);
    followPlacedAhead(layout);
    formats::prepareDocument(*document());
    setAcceptRichText(true);
    setTabChangesFocus(false);  // Tab inserts a tab character
    setLineWrapMode(QTextEdit::WidgetWidth);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setBaseFont(QFont(QStringLiteral("Arial"), 10), Qt::black);
    document()->setUndoRedoEnabled(true);
    // A paragraph runs in the editor's reading order unless its own format
    // says otherwise. Left to Qt's guess, every layout pass would also scan
    // each paragraph's text for its first strong character, which on every
    // keystroke in a large document costs more than the rest of the pass.
    setBiDiMode(0);

    // contentsChange (unlike contentsChanged) is not sent when the link overlay
    // redraws, so it tells real edits of text and formats apart.
    connect(document(), &QTextDocument::contentsChange, this,
            [this](int, int, int) { emitEdited(); });
}

SheetEditor::~SheetEditor() = default;

void SheetEditor::followPlacedAhead(IncrementalLayout *layout) {
    // While paragraphs are placed ahead of the background layout, the view
    // scrolls over the height they give the document, and moves with them
    // when they reach their exact place, so that what is in view stays.
    QScrollBar *bar = verticalScrollBar();
    const auto fitRange = [this, layout, bar] {
        const qreal height = layout->estimatedHeight();
        if (height < 0)
            return;
        const int maximum = std::max(0, int(std::ceil(height)) - viewport()->height());
        if (bar->maximum() != maximum)
            bar->setRange(0, maximum);
    };
    connect(bar, &QScrollBar::rangeChanged, this, fitRange);
    connect(layout, &QAbstractTextDocumentLayout::documentSizeChanged, this, fitRange);
    layout->setAheadMoved([this, bar](qreal top, qreal delta) {
        const int value = bar->value();
        if (value + viewport()->height() / 2 < top)
            return;
        const int target = value + qRound(delta);
        if (target > bar->maximum())
            bar->setMaximum(target);
        bar->setValue(target);
    });
}

// ---------------------------------------------------------------------------
// Positions and text

int SheetEditor::toEditorPosition(int qtPosition) const {
    const QTextDocument *doc = document();
    const int q = std::clamp(qtPosition, 0, doc->characterCount() - 1);
    // Each paragraph before the one holding q ends in one Qt character that
    // reads as two.
    return q + doc->findBlock(q).blockNumber();
}

int SheetEditor::toQtPosition(int editorPosition) const {
    const QTextDocument *doc = document();
    const int e = int(std::clamp<qint64>(editorPosition, 0, editorLength(*doc)));
    // The last paragraph whose editor start is at or before e.
    int low = 0;
    int high = doc->blockCount() - 1;
    while (low < high) {
        const int mid = (low + high + 1) / 2;
        if (doc->findBlockByNumber(mid).position() + mid <= e)
            low = mid;
        else
            high = mid - 1;
    }
    const QTextBlock block = doc->findBlockByNumber(low);
    const int breakPosition = block.position() + block.length() - 1;
    return std::min(e - low, breakPosition);
}

QString SheetEditor::editorText(int qtFrom, int qtTo) const {
    QString out;
    if (qtTo <= qtFrom)
        return out;
    out.reserve(qtTo - qtFrom + 16);
    for (QTextBlock block = document()->findBlock(qtFrom);
         block.isValid() && block.position() < qtTo; block = block.next()) {
        const int start = block.position();
        const QString text = block.text();
        const int from = std::max(qtFrom, start) - start;
        const int to = std::min<qsizetype>(qtTo - start, text.size());
        for (int i = from; i < to; ++i) {
            const QChar c = text.at(i);
            out.append(c == kSoftBreak ? QChar(u'\v') : c);
        }
        const int breakPosition = start + block.length() - 1;
        if (block.next().isValid() && breakPosition >= qtFrom && breakPosition < qtTo)
            out.append(u"\r\n");
    }
    return out;
}

QString SheetEditor::Text() const {
    return editorText(0, document()->characterCount() - 1);
}

int SheetEditor::textLength() const {
    return int(editorLength(*document()));
}

bool SheetEditor::isEmpty() const {
    return document()->characterCount() <= 1;
}

QString SheetEditor::toDocumentText(const QString &text) {
    // QTextCursor::insertText already ends a paragraph at "\r\n", "\r" and
    // "\n"; a vertical tab is the soft break Text() spells it as.
    QString result = text;
    result.replace(u'\v', kSoftBreak);
    return result;
}

void SheetEditor::emitEdited() {
    if (silent_ == 0)
        emit edited();
}

// ---------------------------------------------------------------------------
// Selection

int SheetEditor::SelStart() const {
    return toEditorPosition(textCursor().selectionStart());
}

void SheetEditor::setSelStart(int position) {
    QTextCursor cursor = textCursor();
    cursor.setPosition(toQtPosition(position));
    setTextCursor(cursor);
}

int SheetEditor::SelLength() const {
    const QTextCursor cursor = textCursor();
    return toEditorPosition(cursor.selectionEnd()) - toEditorPosition(cursor.selectionStart());
}

void SheetEditor::setSelLength(int length) {
    const int start = SelStart();
    const qint64 end = std::max<qint64>(0, qint64(start) + length);
    QTextCursor cursor = textCursor();
    cursor.setPosition(toQtPosition(start));
    cursor.setPosition(toQtPosition(int(std::min<qint64>(end, INT_MAX))), QTextCursor::KeepAnchor);
    setTextCursor(cursor);
    ensureCursorVisible();
}

QString SheetEditor::SelText() const {
    const QTextCursor cursor = textCursor();
    return editorText(cursor.selectionStart(), cursor.selectionEnd());
}

void SheetEditor::setSelText(const QString &text) {
    const QString fitting = fitText(text, lengthLimit_->room());
    if (fitting.isEmpty() && !textCursor().hasSelection())
        return;  // nothing changes, so the history may stay
    QTextDocument *doc = document();
    const bool undo = doc->isUndoRedoEnabled();
    // A change Qt does not record would leave the recorded steps pointing at
    // the wrong characters, so the history goes with it.
    doc->setUndoRedoEnabled(false);
    QTextCursor cursor = textCursor();
    cursor.insertText(toDocumentText(fitting));
    doc->setUndoRedoEnabled(undo);
    setTextCursor(cursor);
}

void SheetEditor::SelectAll() {
    selectAll();
}

void SheetEditor::Clear() {
    QTextCursor cursor(document());
    cursor.beginEditBlock();
    cursor.select(QTextCursor::Document);
    cursor.removeSelectedText();
    // Only what differs is written, so clearing an empty editor records nothing.
    if (cursor.blockFormat() != QTextBlockFormat())
        cursor.setBlockFormat(QTextBlockFormat());
    if (cursor.blockCharFormat() != QTextCharFormat())
        cursor.setBlockCharFormat(QTextCharFormat());
    cursor.setCharFormat(QTextCharFormat());
    cursor.endEditBlock();
    setTextCursor(cursor);
}

void SheetEditor::insertAsEdit(const QString &text) {
    QTextCursor cursor = textCursor();
    cursor.insertText(toDocumentText(text));
    setTextCursor(cursor);
    ensureCursorVisible();
}

void SheetEditor::typeText(const QString &text) {
    if (isReadOnly())
        return;
    const QString fitting = fitText(text, lengthLimit_->room());
    if (!fitting.isEmpty())
        insertAsEdit(fitting);
}

// ---------------------------------------------------------------------------
// Lines

void SheetEditor::ensureLaidOut() const {
    // The document layout works lazily; asking for the size finishes it.
    document()->documentLayout()->documentSize();
}

SheetEditor::LineRef SheetEditor::lineAt(int index) const {
    ensureLaidOut();
    if (index < 0)
        return {};
    int remaining = index;
    for (QTextBlock block = document()->begin(); block.isValid(); block = block.next()) {
        const QTextLayout *layout = block.layout();
        const int lines = layout ? layout->lineCount() : 0;
        if (remaining < lines)
            return {block, layout->lineAt(remaining)};
        remaining -= lines;
    }
    return {};
}

int SheetEditor::layoutLineCount() const {
    ensureLaidOut();
    int count = 0;
    for (QTextBlock block = document()->begin(); block.isValid(); block = block.next()) {
        if (const QTextLayout *layout = block.layout())
            count += layout->lineCount();
    }
    return count;
}

int SheetEditor::lineCount() const {
    const int count = layoutLineCount();
    const QTextLayout *last = document()->lastBlock().layout();
    if (count == 0 || !last || last->lineCount() == 0)
        return count;
    return last->lineAt(last->lineCount() - 1).textLength() == 0 ? count - 1 : count;
}

namespace {

QString lineText(const QTextBlock &block, const QTextLine &line) {
    QString text = block.text().mid(line.textStart(), line.textLength());
    // A soft break ends its line as a paragraph break does; neither is part
    // of the line's text.
    if (text.endsWith(kSoftBreak))
        text.chop(1);
    return text;
}

}  // namespace

QString SheetEditor::line(int index) const {
    const LineRef ref = lineAt(index);
    return ref.line.isValid() ? lineText(ref.block, ref.line) : QString();
}

int SheetEditor::lineIndex(int n) const {
    if (n < 0) {
        const QTextCursor cursor = textCursor();
        const QTextBlock block = cursor.block();
        ensureLaidOut();
        int before = 0;
        for (QTextBlock b = document()->begin(); b.isValid() && b != block; b = b.next())
            before += b.layout() ? b.layout()->lineCount() : 0;
        const QTextLine inBlock =
            block.layout()->lineForTextPosition(cursor.position() - block.position());
        n = before + (inBlock.isValid() ? inBlock.lineNumber() : 0);
    }
    const LineRef ref = lineAt(n);
    if (!ref.line.isValid())
        return -1;
    return toEditorPosition(ref.block.position() + ref.line.textStart());
}

QString SheetEditor::linesText() const {
    // One pass: reading line by line would walk the document once per line.
    int remaining = lineCount();
    QString out;
    for (QTextBlock block = document()->begin(); block.isValid() && remaining > 0;
         block = block.next()) {
        const QTextLayout *layout = block.layout();
        for (int i = 0; layout && i < layout->lineCount() && remaining > 0; ++i, --remaining) {
            out += lineText(block, layout->lineAt(i));
            out += u"\r\n";
        }
    }
    return out;
}

void SheetEditor::setLinesText(const QString &text) {
    // The lines as a list of strings would split them: "a\r\n" is one line.
    QStringList lines;
    qsizetype start = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c != u'\r' && c != u'\n')
            continue;
        lines.append(text.mid(start, i - start));
        if (c == u'\r' && i + 1 < text.size() && text.at(i + 1) == u'\n')
            ++i;
        start = i + 1;
    }
    if (start < text.size())
        lines.append(text.mid(start));

    QString body;
    for (QString &line : lines) {
        // A picture's place holder without its picture would be an invisible
        // character: pictures do not survive.
        line.remove(kObject);
        body += line;
        body += u'\n';
    }
    if (editorLength(body) > MaxLength())
        throw Error(QStringLiteral("RichEdit line insertion error"));

    QTextDocument *doc = document();
    const bool undo = doc->isUndoRedoEnabled();
    ++silent_;
    doc->setUndoRedoEnabled(false);
    QTextCursor cursor(doc);
    cursor.select(QTextCursor::Document);
    cursor.removeSelectedText();
    cursor.setBlockFormat(QTextBlockFormat());
    cursor.setBlockCharFormat(QTextCharFormat());
    cursor.insertText(toDocumentText(body), QTextCharFormat());
    doc->setUndoRedoEnabled(undo);
    setTextCursor(cursor);
    --silent_;
}

// ---------------------------------------------------------------------------
// Redrawing and scrolling

void SheetEditor::beginUpdate() {
    if (updateDepth_++ == 0)
        setUpdatesEnabled(false);
}

void SheetEditor::endUpdate() {
    if (updateDepth_ == 0 || --updateDepth_ > 0)
        return;
    setUpdatesEnabled(true);
    viewport()->repaint();
}

void SheetEditor::scrollToTop() {
    verticalScrollBar()->setValue(verticalScrollBar()->minimum());
}

void SheetEditor::scrollToBottom() {
    verticalScrollBar()->setValue(verticalScrollBar()->maximum());
}

// ---------------------------------------------------------------------------
// Edit commands

void SheetEditor::Undo() {
    if (!isReadOnly())
        undo();
}

void SheetEditor::Redo() {
    if (!isReadOnly())
        redo();
}

void SheetEditor::CutToClipboard() {
    if (!isReadOnly())
        cut();
}

void SheetEditor::CopyToClipboard() {
    copy();
}

void SheetEditor::PasteFromClipboard() {
    if (!isReadOnly())
        paste();
}

void SheetEditor::ClearSelection() {
    QTextCursor cursor = textCursor();
    if (isReadOnly() || !cursor.hasSelection())
        return;
    cursor.removeSelectedText();
    setTextCursor(cursor);
}

QMimeData *SheetEditor::createMimeDataFromSelection() const {
    std::unique_ptr<QMimeData> qtData(QTextEdit::createMimeDataFromSelection());
    return new SelectionMimeData(std::move(qtData), textCursor().selection(), document(),
                                 document()->defaultFont(), defaultTextColor());
}

bool SheetEditor::canInsertFromMimeData(const QMimeData *source) const {
    if (!source)
        return false;
    if (!plainTextMode_) {
        for (const QString &type : rtfMimeTypes())
            if (source->hasFormat(type))
                return true;
    }
    return QTextEdit::canInsertFromMimeData(source);
}

void SheetEditor::insertFromMimeData(const QMimeData *source) {
    if (!source || isReadOnly())
        return;
    // A plain-text sheet pastes as it always did.
    if (!plainTextMode_) {
        if (const std::optional<QByteArray> rtf = rtfOf(*source)) {
            QTextDocument incoming;
            formats::readRtf(*rtf, incoming, document()->defaultFont(), defaultTextColor());
            adoptPictures(incoming);
            insertPasted(incoming);
            return;
        }
    }
    const QString richFormat = QStringLiteral("application/x-qrichtext");
    if (acceptRichText() && (source->hasFormat(richFormat) || source->hasHtml())) {
        const QString html = source->hasFormat(richFormat)
                                 ? QStringLiteral("<meta name=\"qrichtext\" content=\"1\" />") +
                                       QString::fromUtf8(source->data(richFormat))
                                 : source->html();
        QTextDocument incoming;
        QTextCursor(&incoming).insertFragment(QTextDocumentFragment::fromHtml(html, document()));
        flattenTables(incoming);
        moveIndentsToMargins(incoming);
        insertPasted(incoming);
        return;
    }
    const std::optional<QString> cut = lengthLimit_->cutToFit(*source);
    if (!cut)
        QTextEdit::insertFromMimeData(source);
    else if (!cut->isEmpty())
        insertAsEdit(*cut);
}

void SheetEditor::insertPasted(QTextDocument &incoming) {
    const qint64 room = lengthLimit_->room();
    if (editorLength(incoming) > room) {
        const QString fitting = fitText(incoming.toPlainText(), room);
        if (fitting.isEmpty())
            QApplication::beep();
        else
            insertAsEdit(fitting);
        return;
    }
    QTextCursor cursor = textCursor();
    cursor.beginEditBlock();
    cursor.insertFragment(QTextDocumentFragment(&incoming));
    cursor.endEditBlock();
    setTextCursor(cursor);
    ensureCursorVisible();
}

void SheetEditor::adoptPictures(QTextDocument &incoming) {
    struct Found {
        int position;
        int length;
        QTextImageFormat format;
    };
    QList<Found> pictures;
    for (QTextBlock block = incoming.begin(); block.isValid(); block = block.next()) {
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            if (fragment.charFormat().isImageFormat())
                pictures.append({fragment.position(), fragment.length(),
                                 fragment.charFormat().toImageFormat()});
        }
    }
    int serial = 1;
    QTextCursor cursor(&incoming);
    for (Found &picture : pictures) {
        const QVariant image =
            incoming.resource(QTextDocument::ImageResource, QUrl(picture.format.name()));
        while (
            document()
                ->resource(QTextDocument::ImageResource, QUrl(formats::pictureResourceName(serial)))
                .isValid())
            ++serial;
        const QString name = formats::pictureResourceName(serial);
        document()->addResource(QTextDocument::ImageResource, QUrl(name), image);
        picture.format.setName(name);
        cursor.setPosition(picture.position);
        cursor.setPosition(picture.position + picture.length, QTextCursor::KeepAnchor);
        cursor.setCharFormat(picture.format);
    }
}

QVariant SheetEditor::loadResource(int type, const QUrl &name) {
    // Qt decodes data: addresses itself once this returns nothing; the
    // document's own pictures are its resources or nothing at all (a free
    // name is found by asking for names until one is unknown).
    static const QString ownPictures = QUrl(formats::pictureResourceName(1)).scheme();
    if (name.scheme().compare(QLatin1String("data"), Qt::CaseInsensitive) == 0 ||
        name.scheme() == ownPictures)
        return {};
    // Anything else would be read from disk (a pasted <img src="file:///dev/zero">
    // reads without end; a relative name is looked up in the working folder,
    // and Qt loads a picture by its name itself when it gets an empty one).
    // A small grey box stands in for such a picture instead.
    if (type == QTextDocument::ImageResource) {
        QImage box(16, 16, QImage::Format_ARGB32);
        box.fill(Qt::transparent);
        QPainter painter(&box);
        painter.setPen(Qt::gray);
        painter.drawRect(box.rect().adjusted(0, 0, -1, -1));
        return box;
    }
    return QByteArray();
}

// ---------------------------------------------------------------------------
// Modes

bool SheetEditor::WordWrap() const {
    return lineWrapMode() != QTextEdit::NoWrap;
}

void SheetEditor::setWordWrap(bool on) {
    setLineWrapMode(on ? QTextEdit::WidgetWidth : QTextEdit::NoWrap);
}

int SheetEditor::BiDiMode() const {
    return bidiMode_;
}

void SheetEditor::setBiDiMode(int mode) {
    bidiMode_ = mode == 1 ? 1 : 0;
    const Qt::LayoutDirection direction = bidiMode_ ? Qt::RightToLeft : Qt::LeftToRight;
    setLayoutDirection(direction);
    // Paragraph alignment is stored as leading/trailing, so the document's
    // reading order also mirrors left and right alignment.
    QTextOption option = document()->defaultTextOption();
    option.setTextDirection(direction);
    document()->setDefaultTextOption(option);
}

int SheetEditor::MaxLength() const {
    return lengthLimit_->maximum();
}

void SheetEditor::setMaxLength(int length) {
    lengthLimit_->setMaximum(length);
}

void SheetEditor::setBaseFont(const QFont &font, const QColor &color) {
    setDefaultFormat(font, color);
}

void SheetEditor::setBackgroundColor(const QColor &color) {
    QPalette p = palette();
    p.setColor(QPalette::Base, color);
    setPalette(p);
}

QColor SheetEditor::backgroundColor() const {
    return palette().color(QPalette::Base);
}

void SheetEditor::setDefaultFormat(const QFont &font, const QColor &color) {
    QPalette p = palette();
    p.setColor(QPalette::Text, color);
    setPalette(p);
    // QTextEdit hands its widget font to the document as the default font;
    // keep both the same so neither overrides the other later.
    setFont(font);
    document()->setDefaultFont(font);
}

QColor SheetEditor::defaultTextColor() const {
    return palette().color(QPalette::Text);
}

// ---------------------------------------------------------------------------
// Decorators: each keeps one concern of the editor in a class of its own.

QList<QKeySequence> SheetEditor::defaultMenuShortcuts() {
    return MenuShortcutFilter::defaultKeys();
}

void SheetEditor::setMenuShortcuts(const QList<QKeySequence> &keys) {
    menuShortcuts_->setKeys(keys);
}

void SheetEditor::enableLinkDetection() {
    if (links_)
        return;
    // The overlay's first drawing is no edit.
    ++silent_;
    links_ = new LinkDecorator(this);
    --silent_;
    connect(links_, &LinkDecorator::pressed, this, [this](int start, int end) {
        const int editorStart = toEditorPosition(start);
        emit linkPressed(editorStart, toEditorPosition(end) - editorStart);
    });
}

void SheetEditor::paintEvent(QPaintEvent *e) {
    if (links_)
        links_->prepare(e->rect());
    QTextEdit::paintEvent(e);
    thickUnderlines_->paint(e->rect());
    listMarks_->paint(e->rect());
}

// ---------------------------------------------------------------------------
// Proxies

TextAttributes SheetEditor::SelAttributes() {
    return TextAttributes(this, true);
}

TextAttributes SheetEditor::DefAttributes() {
    return TextAttributes(this, false);
}

ParagraphAttributes SheetEditor::Paragraph() {
    return ParagraphAttributes(this);
}

QTextCharFormat SheetEditor::selectionFormat() const {
    const QTextCursor cursor = textCursor();
    if (!cursor.hasSelection())
        return cursor.charFormat();
    // The format of the first selected character.
    QTextCursor probe(document());
    probe.setPosition(cursor.selectionStart() + 1);
    return probe.charFormat();
}

void SheetEditor::mergeSelectionFormat(const QTextCharFormat &modifier) {
    // With a bare caret this changes only the format the next typed
    // character takes; the document stays as it is.
    QTextCursor cursor = textCursor();
    if (cursor.hasSelection() && !changesSelection(modifier))
        return;  // Qt would record the same values as a change
    cursor.beginEditBlock();
    cursor.mergeCharFormat(modifier);
    if (cursor.hasSelection()) {
        // A paragraph's own format, in which Qt draws its list mark, is that
        // of the break before it: Qt changes it for every paragraph the
        // selection enters across a break, and here also for the first one
        // when the selection starts with it.
        QTextCursor start(document());
        start.setPosition(cursor.selectionStart());
        if (start.atBlockStart())
            start.mergeBlockCharFormat(modifier);
    }
    cursor.endEditBlock();
    setTextCursor(cursor);
}

namespace {

// Whether an absent property reads as this value: plain, upright, not
// struck out, not underlined.
bool isAbsentValue(int property, const QVariant &value) {
    switch (property) {
        case QTextFormat::FontWeight:
            return value.toInt() == QFont::Normal;
        case QTextFormat::FontItalic:
        case QTextFormat::FontStrikeOut:
        case QTextFormat::FontUnderline:
            return !value.toBool();
        case QTextFormat::TextUnderlineStyle:
        case formats::UnderlineKindProperty:
            return value.toInt() == 0;
        default:
            return false;
    }
}

bool changesFormat(const QTextCharFormat &format, const QTextCharFormat &modifier) {
    const QMap<int, QVariant> properties = modifier.properties();
    for (auto it = properties.cbegin(); it != properties.cend(); ++it) {
        if (format.hasProperty(it.key()) ? format.property(it.key()) != it.value()
                                         : !isAbsentValue(it.key(), it.value()))
            return true;
    }
    return false;
}

}  // namespace

bool SheetEditor::changesSelection(const QTextCharFormat &modifier) const {
    const QTextCursor cursor = textCursor();
    const int from = cursor.selectionStart();
    const int to = cursor.selectionEnd();
    for (QTextBlock block = document()->findBlock(from); block.isValid() && block.position() < to;
         block = block.next()) {
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            if (fragment.position() + fragment.length() <= from || fragment.position() >= to)
                continue;
            if (changesFormat(fragment.charFormat(), modifier))
                return true;
        }
    }
    return false;
}

void SheetEditor::markFormatCommand() {
    // The default format is not part of the undo history; a change of it is
    // still a change of the document's look.
    document()->setModified(true);
    emitEdited();
}

QList<QTextBlock> SheetEditor::selectedBlocks() const {
    const QTextCursor cursor = textCursor();
    QList<QTextBlock> blocks;
    const QTextBlock last = document()->findBlock(cursor.selectionEnd());
    for (QTextBlock block = document()->findBlock(cursor.selectionStart()); block.isValid();
         block = block.next()) {
        blocks.append(block);
        if (block == last)
            break;
    }
    return blocks;
}

void SheetEditor::changeSelectedBlocks(
    const std::function<void(QTextBlock, QTextBlockFormat &)> &change) {
    QTextCursor cursor(document());
    cursor.beginEditBlock();
    for (const QTextBlock &block : selectedBlocks()) {
        QTextBlockFormat format = block.blockFormat();
        change(block, format);
        if (format != block.blockFormat()) {
            cursor.setPosition(block.position());
            cursor.setBlockFormat(format);
        }
    }
    cursor.endEditBlock();
}

}  // namespace velto::editing
