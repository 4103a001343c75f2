#pragma once

#include "text/gap_vector.h"

#include <QBasicTimer>
#include <QDateTime>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QStringView>

#include <memory>
#include <vector>

class QTextBlock;
class QTextDocument;

namespace velto::text {

// The characters that end a word: TAB, LF, CR, blank and
// ! ( ) , - . / : ; ? [ \ ] { | }. Every other character belongs to words.
bool isWordSeparator(QChar c);

// The number of maximal runs of word characters.
qint64 countWords(QStringView text);

// The status bar's four counts of one document.
struct TextCounts {
    qint64 charsWithoutBreaks = 0;  // a paragraph break counts nothing
    qint64 charsWithBreaks = 0;     // a paragraph break counts two (CR LF)
    qint64 lines = 0;               // lines as laid out, less an empty last one
    qint64 words = 0;

    bool operator==(const TextCounts &) const = default;
};

// The texts of status panels 0 to 3.
QString charsWithoutBreaksText(qint64 count);
QString charsWithBreaksText(qint64 count);
QString linesText(qint64 count);
QString wordsText(qint64 count);

// What the file report says about the file on disk.
struct FileFacts {
    QString path;  // as the sheet shows it
    qint64 size = 0;
    QDateTime modified;  // invalid: unknown
    QString mountPoint;  // root of the file system holding the file
};

// The report of "Информация о файле": 22 lines joined by CR LF.
QString fileReport(const FileFacts &file, const TextCounts &counts);
// The date as the report writes it: the short date form, then the long time
// form unless the time is exactly midnight; an unknown date is day zero,
// 30 December 1899.
QString reportDate(const QDateTime &when);

// The counts of one document, kept current while it changes.
//
// Words and characters never reach across a paragraph break (CR and LF end
// words), so each paragraph keeps its own counts in its block user data and
// only the paragraphs an edit touched are counted again, once, when the
// counts are next read; after a load of more than a step's worth, the rest
// is counted in steps while the event loop runs, each followed by changed().
// A paragraph's data takes itself out of the totals
// when Qt deletes the paragraph. The block user data of a document belongs to
// its statistics; nothing else may set it.
//
// Layout-only formats (a QSyntaxHighlighter's) must not change where lines
// break: they reach the layout without an edit, so their paragraphs are not
// counted again. The link overlay only colours and underlines.
//
// Lines are the layout's. Qt lays out an edited paragraph right after the
// change and a whole document (after loading, a width or font change) in
// steps from the top while the event loop runs; paragraphs are counted as
// their layout arrives. Until then a paragraph counts as one line, so the
// count is exact once Qt's layout has caught up.
//
// Nothing runs while the document and its layout stay as they are.
class DocumentStatistics : public QObject {
    Q_OBJECT

public:
    // The document's statistics, created and counted on first use; they
    // live as long as the document.
    static DocumentStatistics *of(QTextDocument *document);

    ~DocumentStatistics() override;

    // The counts as they stand; lines of paragraphs not laid out yet count one,
    // and paragraphs of a large edit not counted in steps yet count nothing.
    TextCounts counts() const;
    // The counts with the layout finished first (which may take a while in a
    // large document whose layout is still under way).
    TextCounts exactCounts();
    // Every paragraph has its lines counted from a layout.
    bool linesSettled() const;
    // Every paragraph has its words and characters counted.
    bool textSettled() const { return textFrom_ < 0; }

    // Counts everything from scratch, without touching the kept counts.
    static TextCounts recount(const QTextDocument &document);

    // How many times the statistics did any work and how long it took in
    // all, for measurements.
    quint64 workCount() const { return work_; }
    qint64 workNanoseconds() const { return workTime_; }

signals:
    // Some count may have changed.
    void changed();

private:
    explicit DocumentStatistics(QTextDocument *document);

    struct Totals;
    struct Entry;
    class BlockStats;

    void attachLayout();
    void countAll();
    void onContentsChange(int from, int removed, int added);
    void onLayoutUpdate();
    BlockStats statsOf(const QTextBlock &block);
    BlockStats statsAt(int blockNumber);
    void followEdit(int from, int added);
    // Counts the words and characters of the paragraphs edited since, at most
    // about `budget` characters of them; returns whether any are left.
    bool countText(qint64 budget);
    void timerEvent(QTimerEvent *event) override;
    // Counts the lines of waiting paragraphs whose layout has arrived.
    void collectLines();
    bool layoutInputsChanged();

    QTextDocument *document_;
    std::unique_ptr<Totals> totals_;
    GapVector<Entry> entries_;
    // The paragraphs that wait for their layout lie between the blocks
    // holding editFrom_ and editTo_ (edited since the last look), or from the
    // block holding waitFrom_ to the end of the document (laid out in steps).
    // A negative value: none.
    int waitFrom_ = -1;
    int editFrom_ = -1;
    int editTo_ = -1;
    // The paragraphs between the blocks holding textFrom_ and textTo_ were
    // edited and wait for their words and characters to be counted.
    int textFrom_ = -1;
    int textTo_ = -1;
    QBasicTimer textSteps_;
    struct LayoutInputs;
    std::unique_ptr<LayoutInputs> inputs_;
    quint64 work_ = 0;
    qint64 workTime_ = 0;
};

}  // namespace velto::text
