#include "text/text_statistics.h"

#include "common/date_time.h"

#include <QAbstractTextDocumentLayout>
#include <QElapsedTimer>
#include <QFont>
#include <QLocale>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextLayout>
#include <QTextOption>
#include <QTextTable>
#include <QTimerEvent>

#include <algorithm>
#include <array>
#include <climits>
#include <limits>

namespace velto::text {

namespace {

// Characters counted at a time when a large edit is counted in steps: a few
// milliseconds' work.
constexpr qint64 kTextStep = 1'000'000;
// The first step waits this long, so that a freshly loaded document is shown
// before its words are counted.
constexpr int kFirstTextStepMs = 100;

constexpr std::array<bool, 128> kSeparators = [] {
    std::array<bool, 128> table{};
    for (const char c : {'\t', '\n', '\r', ' ', '!', '(',  ')', ',', '-', '.',
                         '/',  ':',  ';',  '?', '[', '\\', ']', '{', '|', '}'})
        table[size_t(c)] = true;
    return table;
}();

constexpr QChar kSoftBreak(0x2028);  // Qt's line separator: ends a line, not a paragraph

// A paragraph's words, and the characters it adds to the count without line
// breaks: the text of its lines, where a soft break ends its line and is not
// part of it. (Qt turns every CR and LF into a paragraph break, so a
// paragraph's text holds no CR LF pair to remove.) One pass: this runs over
// every loaded paragraph.
struct Tally {
    qint64 words = 0;
    qint64 chars = 0;
};

Tally tally(QStringView text) {
    Tally t;
    qint64 hidden = 0;
    bool inWord = false;
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        const bool word = u >= 128 || !kSeparators[u];
        t.words += word && !inWord;
        inWord = word;
        hidden += u == kSoftBreak.unicode();
    }
    t.chars = text.size() - hidden;
    return t;
}

qint64 charsWithBreaksOf(const QTextDocument &document) {
    // Each paragraph's text plus its one-character break in Qt, less the
    // document's final break; the breaks between paragraphs count two.
    return qint64(document.characterCount()) - 1 + document.blockCount() - 1;
}

// Lines of a paragraph's layout; 0 while Qt has not laid it out.
int laidOutLines(const QTextBlock &block) {
    const QTextLayout *layout = block.layout();
    return layout ? layout->lineCount() : 0;
}

// The line list leaves out an empty last line.
bool lastLineEmpty(const QTextBlock &last) {
    const QTextLayout *layout = last.layout();
    if (layout && layout->lineCount() > 0)
        return layout->lineAt(layout->lineCount() - 1).textLength() == 0;
    const QString text = last.text();
    return text.isEmpty() || text.endsWith(kSoftBreak);
}

const QString kDivider(42, u'-');

// Adds the time of one piece of work to a total.
class WorkTimer {
public:
    explicit WorkTimer(qint64 &total) : total_(total) { timer_.start(); }
    ~WorkTimer() { total_ += timer_.nsecsElapsed(); }

private:
    qint64 &total_;
    QElapsedTimer timer_;
};

}  // namespace

bool isWordSeparator(QChar c) {
    return c.unicode() < 128 && kSeparators[c.unicode()];
}

qint64 countWords(QStringView text) {
    qint64 words = 0;
    bool inWord = false;
    for (const QChar c : text) {
        const bool word = !isWordSeparator(c);
        words += word && !inWord;
        inWord = word;
    }
    return words;
}

QString charsWithoutBreaksText(qint64 count) {
    return QStringLiteral("Символы(No Enter) ") + QString::number(count);
}

QString charsWithBreaksText(qint64 count) {
    return QStringLiteral("Символы(with Enter) ") + QString::number(count);
}

QString linesText(qint64 count) {
    return QStringLiteral("Строки ") + QString::number(count);
}

QString wordsText(qint64 count) {
    return QStringLiteral("Слова ") + QString::number(count);
}

QString reportDate(const QDateTime &when) {
    const QLocale locale = QLocale::system();
    const QDateTime moment = when.isValid() ? when : QDateTime(QDate(1899, 12, 30), QTime(0, 0));
    QString text = locale.toString(moment.date(), QLocale::ShortFormat);
    if (moment.time() != QTime(0, 0))
        text += u' ' + longTimeText(locale, moment.time());
    return text;
}

QString fileReport(const FileFacts &file, const TextCounts &counts) {
    const qsizetype slash = file.path.lastIndexOf(u'/');
    const QString name = file.path.mid(slash + 1);
    const qsizetype dot = name.lastIndexOf(u'.');
    const QString extension = dot < 0 ? QString() : name.mid(dot);
    // The folder never ends in "/", but the root folder is still named.
    QString folder = slash < 0 ? QString() : file.path.left(slash);
    if (slash == 0)
        folder = QStringLiteral("/");

    const QStringList lines = {
        QStringLiteral("Размер файла (в Килобайтах):  ") + QString::number(file.size / 1024),
        kDivider,
        QStringLiteral("Размер файла (в Байтах):  ") + QString::number(file.size),
        kDivider,
        QStringLiteral("Кол-во символов:(без перевода строки)  ") +
            QString::number(counts.charsWithoutBreaks),
        QStringLiteral("Кол-во символов(с переводом строки):  ") +
            QString::number(counts.charsWithBreaks),
        kDivider,
        QStringLiteral("Кол-во строк:  ") + QString::number(counts.lines),
        kDivider,
        QStringLiteral("Кол-во слов:  ") + QString::number(counts.words),
        kDivider,
        QStringLiteral("Файл создан : ") + reportDate(file.modified),
        kDivider,
        QStringLiteral("Имя файла: ") + name,
        kDivider,
        QStringLiteral("Расширение файла: ") + extension,
        kDivider,
        QStringLiteral("Диск на котором находится файл: ") + file.mountPoint,
        kDivider,
        QStringLiteral("Папка с файлом ") + folder,
        kDivider,
        QStringLiteral("Полный путь :  ") + file.path,
    };
    return lines.join(QStringLiteral("\r\n"));
}

// ---------------------------------------------------------------------------
// Kept counts

// Shared by the statistics and every paragraph's data, so that paragraphs
// deleted after the statistics (when the document goes) still have
// somewhere to take themselves out of.
struct DocumentStatistics::Totals {
    qint64 words = 0;
    qint64 chars = 0;        // without line breaks
    qint64 lines = 0;        // of the paragraphs whose lines are counted
    qint64 linedBlocks = 0;  // paragraphs whose lines are counted
    // Bumped when every layout is redone: older line counts no longer hold.
    quint32 generation = 1;
};

// A paragraph's counts, kept in a list beside the document in the order of
// its paragraphs: sixteen bytes a paragraph, where an object attached to each
// paragraph cost several times that in a document of a million lines.
struct DocumentStatistics::Entry {
    qint32 words = 0;
    qint32 chars = 0;
    qint32 lines = 0;
    quint32 generation = 0;
};

// One paragraph's entry together with the totals it adds to.
class DocumentStatistics::BlockStats {
public:
    BlockStats(Entry &entry, Totals &totals) : e_(entry), totals_(totals) {}

    bool hasLines() const { return e_.generation == totals_.generation && e_.lines > 0; }
    void setLines(int count) {
        dropLines();
        e_.lines = count;
        e_.generation = totals_.generation;
        totals_.lines += count;
        ++totals_.linedBlocks;
    }
    void dropLines() {
        if (hasLines()) {
            totals_.lines -= e_.lines;
            --totals_.linedBlocks;
        }
        e_.lines = 0;
    }
    void setText(QStringView text) {
        forgetText();
        const Tally t = tally(text);
        e_.words = qint32(t.words);
        e_.chars = qint32(t.chars);
        totals_.words += e_.words;
        totals_.chars += e_.chars;
    }
    // The paragraph leaves the document: nothing of it stays in the totals.
    void forget() {
        forgetText();
        dropLines();
    }

private:
    void forgetText() {
        totals_.words -= e_.words;
        totals_.chars -= e_.chars;
        e_.words = e_.chars = 0;
    }

    Entry &e_;
    Totals &totals_;
};

// What decides where every line of the document breaks; when it changes, Qt
// lays out the whole document again.
struct DocumentStatistics::LayoutInputs {
    QSizeF pageSize;
    QFont font;
    Qt::Alignment alignment;
    QTextOption::Flags flags;
    QTextOption::WrapMode wrapMode = QTextOption::WordWrap;
    Qt::LayoutDirection direction = Qt::LeftToRight;
    qreal tabStop = 0;
    QList<QTextOption::Tab> tabs;
    qreal margin = 0;
    qreal indent = 0;
    bool designMetrics = false;

    static LayoutInputs of(const QTextDocument &d) {
        const QTextOption o = d.defaultTextOption();
        return {d.pageSize(),       d.defaultFont(),   o.alignment(),       o.flags(),
                o.wrapMode(),       o.textDirection(), o.tabStopDistance(), o.tabs(),
                d.documentMargin(), d.indentWidth(),   d.useDesignMetrics()};
    }
    bool operator==(const LayoutInputs &o) const {
        return pageSize == o.pageSize && font == o.font && alignment == o.alignment &&
               flags == o.flags && wrapMode == o.wrapMode && direction == o.direction &&
               tabStop == o.tabStop && tabs == o.tabs && margin == o.margin && indent == o.indent &&
               designMetrics == o.designMetrics;
    }
};

DocumentStatistics *DocumentStatistics::of(QTextDocument *document) {
    if (auto *found =
            document->findChild<DocumentStatistics *>(QString(), Qt::FindDirectChildrenOnly))
        return found;
    return new DocumentStatistics(document);
}

DocumentStatistics::DocumentStatistics(QTextDocument *document)
    : QObject(document),
      document_(document),
      totals_(std::make_unique<Totals>()),
      inputs_(std::make_unique<LayoutInputs>(LayoutInputs::of(*document))) {
    countAll();
    connect(document_, &QTextDocument::contentsChange, this, &DocumentStatistics::onContentsChange);
    connect(document_, &QTextDocument::documentLayoutChanged, this,
            &DocumentStatistics::attachLayout);
    attachLayout();
}

DocumentStatistics::~DocumentStatistics() = default;

void DocumentStatistics::attachLayout() {
    QAbstractTextDocumentLayout *layout = document_->documentLayout();
    // An edit is laid out right after contentsChange and ends in update();
    // layout done in steps reports itself through documentSizeChanged().
    connect(layout, &QAbstractTextDocumentLayout::update, this, &DocumentStatistics::onLayoutUpdate,
            Qt::UniqueConnection);
    connect(layout, &QAbstractTextDocumentLayout::documentSizeChanged, this,
            &DocumentStatistics::onLayoutUpdate, Qt::UniqueConnection);
}

void DocumentStatistics::countAll() {
    entries_.assign(size_t(document_->blockCount()), Entry{});
    const quint32 generation = totals_->generation;
    *totals_ = Totals{};
    totals_->generation = generation;
    size_t i = 0;
    for (QTextBlock block = document_->begin(); block.isValid(); block = block.next(), ++i)
        BlockStats(entries_[i], *totals_).setText(block.text());
    waitFrom_ = 0;
}

DocumentStatistics::BlockStats DocumentStatistics::statsOf(const QTextBlock &block) {
    return statsAt(block.blockNumber());
}

DocumentStatistics::BlockStats DocumentStatistics::statsAt(int blockNumber) {
    // An edit the list was not told of (none should pass unseen) is caught
    // here, and everything is counted again.
    if (entries_.size() != size_t(document_->blockCount())) {
        countAll();
        textFrom_ = textTo_ = -1;
        editFrom_ = editTo_ = -1;
    }
    return BlockStats(entries_[size_t(blockNumber)], *totals_);
}

// The list follows the edit: the entries of the paragraphs it replaced go,
// with their counts, and new empty ones stand for the paragraphs it made,
// which are counted later.
void DocumentStatistics::followEdit(int from, int added) {
    const int count = document_->blockCount();
    const QTextBlock first = document_->findBlock(from);
    QTextBlock last = document_->findBlock(std::min(from + added, document_->characterCount() - 1));
    if (!last.isValid())
        last = document_->lastBlock();
    const int at = first.isValid() ? first.blockNumber() : -1;
    const int made = at >= 0 ? last.blockNumber() - at + 1 : 0;
    const int replaced = made + int(entries_.size()) - count;
    if (at < 0 || replaced < 0 || size_t(at + replaced) > entries_.size()) {
        countAll();
        return;
    }
    for (int i = at; i < at + replaced; ++i) BlockStats(entries_[size_t(i)], *totals_).forget();
    if (replaced == made)
        return;  // the same paragraphs, their counts dropped
    if (replaced > made)
        entries_.erase(size_t(at + made), size_t(replaced - made));
    else
        entries_.insert(size_t(at + replaced), size_t(made - replaced), Entry{});
}

namespace {

// Where a position ends up after `removed` characters at `from` became
// `added` ones; one inside the removed part goes to its start, or to the end
// of the new text for the end of a range.
int shifted(int position, int from, int removed, int added, bool rangeEnd) {
    if (position < from)
        return position;
    if (position >= from + removed)
        return position + added - removed;
    return rangeEnd ? from + added : from;
}

}  // namespace

void DocumentStatistics::onContentsChange(int from, int removed, int added) {
    ++work_;
    const WorkTimer timing(workTime_);
    followEdit(from, added);
    // The ranges follow the edit as cursors would.
    if (waitFrom_ >= 0)
        waitFrom_ = shifted(waitFrom_, from, removed, added, false);
    if (editFrom_ >= 0) {
        editFrom_ = shifted(editFrom_, from, removed, added, false);
        editTo_ = shifted(editTo_, from, removed, added, true);
    }
    if (textFrom_ >= 0) {
        textFrom_ = std::min(shifted(textFrom_, from, removed, added, false), from);
        textTo_ = std::max(shifted(textTo_, from, removed, added, true), from + added);
    } else {
        textFrom_ = from;
        textTo_ = from + added;
    }
    // A load's words are counted in steps, so that the document shows and
    // takes keys before a large one is read through.
    if (textTo_ - textFrom_ > kTextStep && !textSteps_.isActive())
        textSteps_.start(kFirstTextStepMs, this);

    // Qt lays the changed paragraphs out again right after this signal; their
    // text is counted when the counts are read, so that a load made of many
    // small insertions is counted once.
    QTextBlock first = document_->findBlock(from);
    QTextBlock last = document_->findBlock(std::min(from + added, document_->characterCount() - 1));
    if (!first.isValid())
        return;
    if (!last.isValid())
        last = document_->lastBlock();
    // The paragraphs from first to last lost their lines in followEdit().
    // A table lays out all its cells again when one of them changes.
    for (const QTextBlock &edge : {first, last}) {
        if (QTextTable *table = QTextCursor(edge).currentTable()) {
            for (QTextBlock b = document_->findBlock(table->firstPosition());
                 b.isValid() && b.position() <= table->lastPosition(); b = b.next())
                statsOf(b).dropLines();
            first = document_->findBlock(std::min(first.position(), table->firstPosition()));
            last = document_->findBlock(std::max(last.position(), table->lastPosition()));
        }
    }
    const int lastEnd = last.position() + last.length() - 1;
    if (editFrom_ < 0) {
        editFrom_ = first.position();
        editTo_ = lastEnd;
    } else {
        editFrom_ = std::min(editFrom_, first.position());
        editTo_ = std::max(editTo_, lastEnd);
    }
    emit changed();
}

bool DocumentStatistics::countText(qint64 budget) {
    if (textFrom_ < 0)
        return false;
    ++work_;
    const WorkTimer timing(workTime_);
    QTextBlock block = document_->findBlock(textFrom_);
    QTextBlock last = document_->findBlock(std::min(textTo_, document_->characterCount() - 1));
    if (!last.isValid())
        last = document_->lastBlock();
    // Walked in order, so a paragraph's number is counted along rather than
    // looked up.
    qint64 counted = 0;
    for (int n = block.blockNumber(); block.isValid(); block = block.next(), ++n) {
        const QString text = block.text();
        statsAt(n).setText(text);
        counted += text.size() + 1;
        if (block == last)
            break;
        if (counted >= budget) {
            textFrom_ = block.next().position();
            return true;
        }
    }
    textFrom_ = textTo_ = -1;
    return false;
}

void DocumentStatistics::timerEvent(QTimerEvent *event) {
    if (event->timerId() != textSteps_.timerId())
        return QObject::timerEvent(event);
    if (countText(kTextStep))
        textSteps_.start(0, this);
    else
        textSteps_.stop();
    emit changed();
}

bool DocumentStatistics::layoutInputsChanged() {
    LayoutInputs now = LayoutInputs::of(*document_);
    if (now == *inputs_)
        return false;
    *inputs_ = std::move(now);
    return true;
}

void DocumentStatistics::onLayoutUpdate() {
    ++work_;
    const WorkTimer timing(workTime_);
    const qint64 linesBefore = totals_->lines;
    const qint64 linedBefore = totals_->linedBlocks;
    if (layoutInputsChanged()) {
        // Qt drops every paragraph's layout and lays the document out again
        // from the top; counting starts over as it goes.
        ++totals_->generation;
        totals_->lines = 0;
        totals_->linedBlocks = 0;
        waitFrom_ = 0;
    }
    collectLines();
    if (totals_->lines != linesBefore || totals_->linedBlocks != linedBefore)
        emit changed();
}

void DocumentStatistics::collectLines() {
    // Qt lays out an edited paragraph at once (and everything above it
    // first), so the edited paragraphs are counted on their own, however far
    // the layout of the rest has come.
    if (editFrom_ >= 0) {
        const QTextBlock last =
            document_->findBlock(std::min(editTo_, document_->characterCount() - 1));
        for (QTextBlock block = document_->findBlock(editFrom_); block.isValid();
             block = block.next()) {
            BlockStats stats = statsOf(block);
            if (!stats.hasLines()) {
                if (const int lines = laidOutLines(block)) {
                    stats.setLines(lines);
                } else {
                    // This one and those after it are left to the walk
                    // below, which goes on from the first one waiting.
                    if (waitFrom_ < 0 || block.position() < waitFrom_)
                        waitFrom_ = block.position();
                    break;
                }
            }
            if (block == last)
                break;
        }
        editFrom_ = editTo_ = -1;
    }
    if (waitFrom_ < 0)
        return;
    // Qt lays the rest out in steps from the top, so the first waiting
    // paragraph without a layout ends what can be counted.
    QTextBlock block = document_->findBlock(waitFrom_);
    for (int n = block.blockNumber(); block.isValid(); block = block.next(), ++n) {
        BlockStats stats = statsAt(n);
        if (stats.hasLines()) {
            // Paragraphs after an edit keep their lines; once every
            // paragraph is counted nothing waits.
            if (totals_->linedBlocks == document_->blockCount())
                break;
            continue;
        }
        const int lines = laidOutLines(block);
        if (lines == 0) {
            waitFrom_ = block.position();
            return;
        }
        stats.setLines(lines);
    }
    // Reaching the end with paragraphs still waiting cannot happen while
    // every waiting paragraph lies in the edited range or the rest; should it,
    // the next walk starts from the top.
    waitFrom_ = totals_->linedBlocks == document_->blockCount() ? -1 : 0;
}

bool DocumentStatistics::linesSettled() const {
    return totals_->linedBlocks == document_->blockCount();
}

TextCounts DocumentStatistics::counts() const {
    auto *self = const_cast<DocumentStatistics *>(this);
    // A large edit is left to the steps, a small one is counted now.
    if (textTo_ - textFrom_ > kTextStep) {
        if (!textSteps_.isActive())
            self->textSteps_.start(kFirstTextStepMs, self);
    } else {
        self->countText(kTextStep);
    }
    self->collectLines();
    TextCounts counts;
    counts.words = totals_->words;
    counts.charsWithoutBreaks = totals_->chars;
    counts.charsWithBreaks = charsWithBreaksOf(*document_);
    counts.lines = totals_->lines + (document_->blockCount() - totals_->linedBlocks);
    if (counts.lines > 0 && lastLineEmpty(document_->lastBlock()))
        --counts.lines;
    return counts;
}

TextCounts DocumentStatistics::exactCounts() {
    document_->documentLayout()->documentSize();  // finishes the layout
    onLayoutUpdate();
    countText(std::numeric_limits<qint64>::max());
    textSteps_.stop();
    return counts();
}

TextCounts DocumentStatistics::recount(const QTextDocument &document) {
    document.documentLayout()->documentSize();
    TextCounts counts;
    qint64 lines = 0;
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        const Tally t = tally(block.text());
        counts.words += t.words;
        counts.charsWithoutBreaks += t.chars;
        lines += laidOutLines(block);
    }
    if (lines > 0 && lastLineEmpty(document.lastBlock()))
        --lines;
    counts.lines = lines;
    counts.charsWithBreaks = charsWithBreaksOf(document);
    return counts;
}

}  // namespace velto::text
