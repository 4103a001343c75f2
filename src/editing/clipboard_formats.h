#pragma once

#include <QByteArray>
#include <QColor>
#include <QFont>
#include <QMimeData>
#include <QPointer>
#include <QStringList>
#include <QTextDocumentFragment>

#include <memory>
#include <optional>

class QTextDocument;

namespace velto::editing {

// The names under which other programs put RTF on the clipboard, in the
// order a paste asks for them.
QStringList rtfMimeTypes();

// The RTF a clipboard offers, if any of its RTF types holds an RTF stream.
std::optional<QByteArray> rtfOf(const QMimeData &source);

// Tables become what the RTF reader makes of them, so that a pasted table
// looks as it will be saved: one paragraph per row, its cells' text
// separated by tabs. Nested tables go first, into their cells.
void flattenTables(QTextDocument &document);

// Qt indents lists and indented paragraphs of HTML by its own indent width;
// the editor lays out only a paragraph's margins (formats::prepareDocument),
// as files have them. This moves such indents into the margins, so pasted
// text keeps its place on screen and in the file.
void moveIndentsToMargins(QTextDocument &document);

// Copied text as Qt offers it (plain text, HTML, ODF), and beside it RTF as
// the program writes files, for other editors to paste with its formatting.
// The RTF is written only when a program asks for it.
class SelectionMimeData : public QMimeData {
    Q_OBJECT

public:
    SelectionMimeData(std::unique_ptr<QMimeData> qtData, const QTextDocumentFragment &selection,
                      const QTextDocument *source, const QFont &baseFont, const QColor &baseColor);
    ~SelectionMimeData() override;

    QStringList formats() const override;
    bool hasFormat(const QString &mimeType) const override;

protected:
    QVariant retrieveData(const QString &mimeType, QMetaType type) const override;

private:
    QByteArray rtf() const;

    std::unique_ptr<QMimeData> qtData_;
    QTextDocumentFragment selection_;
    QPointer<const QTextDocument> source_;
    QFont baseFont_;
    QColor baseColor_;
    mutable std::optional<QByteArray> rtf_;
};

}  // namespace velto::editing
