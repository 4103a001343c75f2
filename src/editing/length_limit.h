#pragma once

#include <QObject>
#include <QString>
#include <QStringView>

#include <optional>

class QMimeData;
class QTextDocument;

namespace velto::editing {

class SheetEditor;

// Lengths as the sheet editor counts them: a paragraph break is two
// characters (CR LF), whichever way the text spells it.
qint64 editorLength(const QTextDocument &document);
qint64 editorLength(QStringView text);  // text with "\r\n", "\r" or "\n" breaks

// The longest start of `text` that fits `room` editor characters. A CR LF pair
// or a surrogate pair is never split.
QString fitText(const QString &text, qint64 room);

// The editor's MaxLength: typed keys and input method text that do not fit
// are refused with a beep; pasted and dropped text is cut to fit. Commands
// that insert text cut it themselves, asking room().
//
// Attaches itself to the editor as an event filter and lives as its child.
class LengthLimit : public QObject {
    Q_OBJECT

public:
    explicit LengthLimit(SheetEditor *editor);

    int maximum() const { return maximum_; }
    void setMaximum(int length);

    // Room left under the maximum when the selection is replaced.
    qint64 room() const;

    // What to insert in place of a paste or drop: nothing when all of it
    // fits (Qt inserts it as it is), else the plain text that fits, empty
    // after a beep when nothing does.
    std::optional<QString> cutToFit(const QMimeData &source) const;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    SheetEditor *editor_;
    int maximum_;
};

}  // namespace velto::editing
