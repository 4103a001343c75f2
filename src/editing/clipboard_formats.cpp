/*
 * Prepares text that moves through the clipboard. It picks an RTF stream out of another program's
 * data, and it turns pasted tables and indents into the paragraph shapes the editor and its files
 * use. It also offers copied text as RTF beside Qt's own formats. SelectionMimeData wraps the
 * QMimeData Qt built for a selection and keeps the fragment, its source document, the base font
 * and the base colour. From these it writes RTF on the first request and keeps the result for
 * later ones.
 */
#include "editing/clipboard_formats.h"

#include "formats/document_properties.h"
#include "formats/rtf_reader.h"
#include "formats/rtf_writer.h"

#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextList>
#include <QTextTable>
#include <QUrl>

#include <algorithm>

namespace velto::editing {

QStringList rtfMimeTypes() {
    return {QStringLiteral("text/rtf"), QStringLiteral("application/rtf"),
            QStringLiteral("text/richtext")};
}

std::optional<QByteArray> rtfOf(const QMimeData &source) {
    // The types are tried in rtfMimeTypes' order; a type whose data fails formats::looksLikeRtf is
    // skipped rather than ending the search, so a later type may still supply the stream.
    for (const QString &type : rtfMimeTypes()) {
        if (!source.hasFormat(type))
            continue;
        QByteArray data = source.data(type);
        if (formats::looksLikeRtf(data))
            return data;
    }
    return std::nullopt;
}

namespace {

// Depth first: a table nested inside a child frame is returned before the child itself, so
// flattenTables always replaces a table with no table inside it.
QTextTable *innermostTable(QTextFrame *frame) {
    for (QTextFrame *child : frame->childFrames()) {
        if (QTextTable *inner = innermostTable(child))
            return inner;
        if (auto *table = qobject_cast<QTextTable *>(child))
            return table;
    }
    return nullptr;
}

}  // namespace

void flattenTables(QTextDocument &document) {
    // Each pass removes one table and the loop ends when none is left; by the time an enclosing
    // table's cells are copied, its nested tables are already plain paragraphs.
    while (QTextTable *table = innermostTable(document.rootFrame())) {
        QList<QList<QTextDocumentFragment>> rows;
        for (int row = 0; row < table->rows(); ++row) {
            QList<QTextDocumentFragment> cells;
            for (int column = 0; column < table->columns(); ++column) {
                const QTextTableCell cell = table->cellAt(row, column);
                // A merged cell counts once, where it starts.
                if (cell.row() != row || cell.column() != column)
                    continue;
                // Selecting from the cell's first to its last cursor position takes its text with
                // its character formats into the fragment.
                QTextCursor text = cell.firstCursorPosition();
                text.setPosition(cell.lastCursorPosition().position(), QTextCursor::KeepAnchor);
                cells.append(text.selection());
            }
            // A row whose cells all continue merges started above yields no paragraph.
            if (!cells.isEmpty())
                rows.append(cells);
        }
        // Just before the first cell, where the table's frame starts; removing every row removes
        // the whole table, and the rows' paragraphs go in its place.
        const int at = table->firstPosition() - 1;
        table->removeRows(0, table->rows());
        QTextCursor cursor(&document);
        // Clamped to the last cursor position in case the table's removal left the document
        // shorter than `at`.
        cursor.setPosition(std::min(at, document.characterCount() - 1));
        // A block's length counts its separator, so more than 1 means text already follows; then
        // every row, the last too, ends with a new paragraph, e.g. a 2x2 table a b / c d in an
        // empty paragraph becomes "a\tb", a break, "c\td".
        const bool followed = cursor.block().length() > 1;
        for (qsizetype row = 0; row < rows.size(); ++row) {
            for (qsizetype cell = 0; cell < rows[row].size(); ++cell) {
                if (cell > 0)
                    cursor.insertText(QStringLiteral("\t"), QTextCharFormat());
                cursor.insertFragment(rows[row][cell]);
            }
            if (row + 1 < rows.size() || followed)
                cursor.insertBlock(QTextBlockFormat(), QTextCharFormat());
        }
    }
}

void moveIndentsToMargins(QTextDocument &document) {
    QTextCursor cursor(&document);
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        QTextBlockFormat format = block.blockFormat();
        QTextList *list = block.textList();
        // Levels come from both the paragraph's own indent and its list's; each level adds
        // document.indentWidth() pixels to the left margin.
        const int levels = format.indent() + (list ? list->format().indent() : 0);
        if (!list && levels == 0)
            continue;
        formats::ParagraphIndents indents;
        indents.left =
            formats::pixelsToTwips(format.leftMargin() + levels * document.indentWidth());
        indents.right = formats::pixelsToTwips(format.rightMargin());
        // A list's mark goes in the first line's indent, as files have it.
        constexpr int kMarkRoom = 360;
        // The first-line indent of a list paragraph is negative, capped by kMarkRoom and by the
        // left indent (a negative left counts as 0): a left indent of 200 gives -200, and 720
        // gives -360.
        indents.first = list ? -std::min(std::max(indents.left, 0), kMarkRoom)
                             : formats::pixelsToTwips(format.textIndent());
        // Cleared so that Qt does not add the levels again on top of the margin that now holds
        // them.
        format.setIndent(0);
        formats::setParagraphIndents(format, indents, list != nullptr);
        cursor.setPosition(block.position());
        cursor.setBlockFormat(format);
    }
}

SelectionMimeData::SelectionMimeData(std::unique_ptr<QMimeData> qtData,
                                     const QTextDocumentFragment &selection,
                                     const QTextDocument *source, const QFont &baseFont,
                                     const QColor &baseColor)
    : qtData_(std::move(qtData)),
      selection_(selection),
      source_(source),
      baseFont_(baseFont),
      baseColor_(baseColor) {}

SelectionMimeData::~SelectionMimeData() = default;

QStringList SelectionMimeData::formats() const {
    // Only the two RTF names are added, not text/richtext; without Qt's data, RTF is the only
    // format offered.
    QStringList all = qtData_ ? qtData_->formats() : QStringList();
    all << QStringLiteral("text/rtf") << QStringLiteral("application/rtf");
    return all;
}

bool SelectionMimeData::hasFormat(const QString &mimeType) const {
    return formats().contains(mimeType);
}

QVariant SelectionMimeData::retrieveData(const QString &mimeType, QMetaType type) const {
    // RTF is answered before qtData_ is checked, so it works without Qt's data; plain text and
    // HTML go through the accessors and any other type through the raw bytes.
    if (mimeType == QLatin1String("text/rtf") || mimeType == QLatin1String("application/rtf"))
        return rtf();
    if (!qtData_)
        return {};
    if (mimeType == QLatin1String("text/plain"))
        return qtData_->text();
    if (mimeType == QLatin1String("text/html"))
        return qtData_->html();
    Q_UNUSED(type);
    return qtData_->data(mimeType);
}

QByteArray SelectionMimeData::rtf() const {
    // Written once and cached in the mutable rtf_, so repeated requests reuse the same bytes.
    if (rtf_)
        return *rtf_;
    // A scratch document prepared as the writer expects receives a copy of the selection.
    QTextDocument document;
    formats::prepareDocument(document);
    QTextCursor(&document).insertFragment(selection_);
    // Pictures the editor made keep their bytes in their format; any other
    // is written from its image, which lives in the editor's document.
    if (source_) {
        for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
            for (auto it = block.begin(); !it.atEnd(); ++it) {
                const QTextCharFormat format = it.fragment().charFormat();
                if (!format.isImageFormat())
                    continue;
                const QUrl name(format.toImageFormat().name());
                const QVariant image = source_->resource(QTextDocument::ImageResource, name);
                if (image.isValid())
                    document.addResource(QTextDocument::ImageResource, name, image);
            }
        }
    }
    rtf_ = formats::writeRtf(document, baseFont_, baseColor_);
    return *rtf_;
}

}  // namespace velto::editing
