/*
 * Qt Test suite for the editor's text statistics: word-splitting rules, the four status-bar panels
 * of the main window, the per-paragraph counts that DocumentStatistics keeps up to date during
 * edits and layout passes, and the file-information report with its date and time text. Helpers in
 * the anonymous namespace build sample text and compute reference counts from the editor's own
 * operations, so kept counts can be checked against an independent total. Tests that need the full
 * window call startForm first. init gives every test a fresh temporary profile, and cleanup
 * destroys the window before the settings it was built from.
 */
#include "app/main_panel.h"
#include "app/main_window.h"
#include "app/sheets.h"
#include "common/date_time.h"
#include "editing/sheet_editor.h"
#include "program/composition.h"
#include "settings/live_settings.h"
#include "shell/application.h"
#include "shell/command_surface.h"
#include "shell/message_box.h"
#include "text/text_statistics.h"

#include "support/messages.h"
#include "support/profile.h"

#include <QAbstractTextDocumentLayout>
#include <QClipboard>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QStorageInfo>
#include <QTemporaryDir>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextTable>
#include <QtTest>

#include <functional>

using namespace velto;
using app::Answer;
using app::Message;
using app::Sheet;
using app::TForm1;
using editing::SheetEditor;
using text::DocumentStatistics;
using text::TextCounts;

namespace {

// The counts as the editor's own operations define them: words of Text(),
// the line list joined by CR LF with every CR LF removed, the whole text's
// length and the line list's count.
TextCounts reference(const SheetEditor &editor) {
    TextCounts c;
    c.words = text::countWords(editor.Text());
    c.charsWithoutBreaks = editor.linesText().remove(QStringLiteral("\r\n")).size();
    c.charsWithBreaks = editor.Text().size();
    c.lines = editor.lineCount();
    return c;
}

// Formats all four counts into one byte string, so a failing QCOMPARE prints every count side by
// side instead of stopping at the first field that differs.
QByteArray describe(const TextCounts &c) {
    return QStringLiteral("words %1, chars %2, with breaks %3, lines %4")
        .arg(c.words)
        .arg(c.charsWithoutBreaks)
        .arg(c.charsWithBreaks)
        .arg(c.lines)
        .toUtf8();
}

// Start must be set before length, since the length is measured from the current selection start.
void select(SheetEditor &editor, int start, int length) {
    editor.setSelStart(start);
    editor.setSelLength(length);
}

// Builds count paragraphs joined by CR LF with no trailing break; line i reads "prefix i, слово-i
// (…)" with i % 7 x's in the brackets, so for i = 3 the brackets hold "xxx" and for i = 0 they are
// empty, giving paragraphs of varying length.
QString paragraphs(int count, const QString &prefix) {
    QStringList lines;
    for (int i = 0; i < count; ++i)
        lines
            << QStringLiteral("%1 %2, слово-%2 (%3)").arg(prefix).arg(i).arg(QString(i % 7, u'x'));
    return lines.join(QStringLiteral("\r\n"));
}

using Edit = std::function<void(SheetEditor &)>;

}  // namespace

// Registers the std::function alias with Qt's meta-type system, which QTest::addColumn<Edit> and
// QFETCH(Edit, …) require.
Q_DECLARE_METATYPE(Edit)

class TestStatistics : public QObject {
    Q_OBJECT

private:
    // Replaced in init for every test; the previous directory goes when its unique_ptr is
    // reassigned.
    std::unique_ptr<QTemporaryDir> dir_;
    std::unique_ptr<settings::LiveSettings> live_;
    // Built over *live_ by startForm, so cleanup resets it before live_.
    std::unique_ptr<TForm1> form_;

    TForm1 &form() { return *form_; }
    app::SheetManager &sheets() { return *form_->sheetManager(); }
    SheetEditor *editor() { return sheets().activeSheet()->editor(); }
    QString panel(int i) { return form_->statusPanel(i)->text(); }
    void startForm() {
        live_ = std::make_unique<settings::LiveSettings>();
        form_ = program::buildEditorWindow(*live_).window;
        form_->show();
        // Waits until the window is actually exposed so layout and status panels are live before
        // the test types.
        QVERIFY(QTest::qWaitForWindowExposed(form_.get()));
    }
    // Fills a file with bytes copies of 'x' so its size is known exactly; returns an empty path if
    // the file cannot be opened, which callers such as report check.
    QString writeFile(const QString &name, int bytes) {
        const QString path = dir_->filePath(name);
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly))
            return {};
        file.write(QByteArray(bytes, 'x'));
        return path;
    }
    // Looks the action up by its object name on the window's command surface and fires it, as a
    // menu click would.
    void trigger(const char *name) { form_->commands()->actionNamed(name)->trigger(); }

private slots:
    void init() { dir_ = temporaryProfile(); }

    void cleanup() {
        form_.reset();
        live_.reset();
    }

    // Each row pairs a text with the word count expected from countWords: hyphens, blanks and
    // listed punctuation split words, while apostrophes, underscores, #, @, quotes, digits, № and
    // the vertical tab do not.
    void wordCount_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<qint64>("words");
        QTest::newRow("hyphen and blank") << "a-b c" << qint64(3);
        QTest::newRow("apostrophe") << "don't" << qint64(1);
        QTest::newRow("two hyphens") << "a--b" << qint64(2);
        QTest::newRow("decimal comma") << "100,5" << qint64(2);
        QTest::newRow("guillemets") << "«привет»" << qint64(1);
        QTest::newRow("blanks only") << "   " << qint64(0);
        QTest::newRow("empty") << "" << qint64(0);
        QTest::newRow("word characters") << "a_b#c@d\"e'1№" << qint64(1);
        QTest::newRow("soft break joins") << "a\vb" << qint64(1);
        QTest::newRow("paragraphs") << "раз\r\nдва\r\n\r\nтри" << qint64(3);
        const QString separators = QStringLiteral("\t\n\r !(),-./:;?[\\]{|}");
        // Guards the literal: with exactly 20 separator characters, 20 generated rows follow.
        QCOMPARE(separators.size(), 20);
        // Each separator c yields a row "x" + c + "y", which must count as two words; the row is
        // named by the character's code.
        for (const QChar c : separators)
            QTest::addRow("separator %d", c.unicode()) << QString(u'x') + c + u'y' << qint64(2);
    }

    void wordCount() {
        QFETCH(QString, text);
        QFETCH(qint64, words);
        QCOMPARE(text::countWords(text), words);
        // The same through a document kept up to date.
        SheetEditor editor;
        // Typing keeps the document's statistics current edit by edit, so this also checks the
        // incremental path against the direct count.
        editor.typeText(text);
        QCOMPARE(DocumentStatistics::of(editor.document())->exactCounts().words, words);
    }

    void twoLines() {
        startForm();
        editor()->typeText(QStringLiteral("ab\r\ncd"));
        // "ab\r\ncd" has 4 characters without the CR LF, 6 with it, 2 lines and 2 words;
        // QTRY_COMPARE polls because the panels update after the edit.
        QTRY_COMPARE(panel(0), QStringLiteral("Символы(No Enter) 4"));
        QCOMPARE(panel(1), QStringLiteral("Символы(with Enter) 6"));
        QCOMPARE(panel(2), QStringLiteral("Строки 2"));
        QCOMPARE(panel(3), QStringLiteral("Слова 2"));
    }

    void emptySheet() {
        startForm();
        QTRY_COMPARE(panel(0), QStringLiteral("Символы(No Enter) 0"));
        QCOMPARE(panel(1), QStringLiteral("Символы(with Enter) 0"));
        // The line count of an empty sheet is read from the editor rather than fixed, so the test
        // only requires the panel to agree with it.
        QCOMPARE(panel(2), QStringLiteral("Строки ") + QString::number(editor()->lineCount()));
        QCOMPARE(panel(3), QStringLiteral("Слова 0"));
    }

    void wordSettingFreezesPanel() {
        startForm();
        Messages messages;
        const QString path = writeFile(QStringLiteral("words.txt"), 10);
        // Points the sheet at a real 10-byte file so the file-info command reports counts instead
        // of the cannot-open warning.
        sheets().activeSheet()->setFilePath(path);
        editor()->typeText(QStringLiteral("one two"));
        QTRY_COMPARE(panel(3), QStringLiteral("Слова 2"));

        live_->value(settings::Setting::CheckBoxWord)->set(true);
        editor()->typeText(QStringLiteral(" three four"));
        // "one two" plus " three four" is 18 characters, so the character panel has caught up
        // while the word panel still shows 2.
        QTRY_COMPARE(panel(0), QStringLiteral("Символы(No Enter) 18"));
        QCOMPARE(panel(3), QStringLiteral("Слова 2"));

        trigger("miFileInfo");
        QCOMPARE(messages.shown.size(), 1);
        // The report counts words itself and shows 4 even while the word panel stays frozen.
        QVERIFY(messages.shown[0].text.contains(QStringLiteral("\r\nКол-во слов:  4\r\n")));

        // Switched off, the panel catches up without another edit.
        live_->value(settings::Setting::CheckBoxWord)->set(false);
        QTRY_COMPARE(panel(3), QStringLiteral("Слова 4"));
    }

    void keptCountsMatchRecount_data() {
        QTest::addColumn<Edit>("edit");
        // 400 extra paragraphs used as clipboard content by the paste rows.
        const QString many = paragraphs(400, QStringLiteral("строка"));
        QTest::newRow("typing") << Edit(
            [](SheetEditor &e) { e.typeText(QStringLiteral("слово")); });
        QTest::newRow("new paragraph in a word") << Edit([](SheetEditor &e) {
            e.setSelStart(3);
            e.typeText(QStringLiteral("\r\n"));
        });
        QTest::newRow("replace across breaks") << Edit([](SheetEditor &e) {
            // Starts inside the first paragraph and runs 120 characters, well past several CR LF
            // breaks.
            select(e, 5, 120);
            e.typeText(QStringLiteral("x\r\ny, z\r\n"));
        });
        QTest::newRow("delete across breaks") << Edit([](SheetEditor &e) {
            select(e, 30, 300);
            e.ClearSelection();
        });
        QTest::newRow("join two paragraphs") << Edit([](SheetEditor &e) {
            // Selects the first CR LF alone (2 characters), so deleting it merges the first two
            // paragraphs.
            const int end = int(e.Text().indexOf(QStringLiteral("\r\n")));
            select(e, end, 2);
            e.ClearSelection();
        });
        QTest::newRow("paste many paragraphs") << Edit([many](SheetEditor &e) {
            QGuiApplication::clipboard()->setText(many);
            e.setSelStart(40);
            e.PasteFromClipboard();
        });
        QTest::newRow("undo") << Edit([](SheetEditor &e) {
            // The text ends as it began; the kept counts must undo their own change exactly.
            select(e, 10, 500);
            e.ClearSelection();
            e.Undo();
        });
        QTest::newRow("undo and redo a paste") << Edit([many](SheetEditor &e) {
            QGuiApplication::clipboard()->setText(many);
            e.setSelStart(e.textLength());
            e.PasteFromClipboard();
            e.Undo();
            e.Redo();
            // Ends on Undo, so the paste is gone after having been applied twice.
            e.Undo();
        });
        QTest::newRow("soft breaks") << Edit([](SheetEditor &e) {
            e.setSelStart(12);
            // Vertical tabs are soft breaks that join words, so inserting them inside and at the
            // end of the text changes characters without adding paragraphs.
            e.typeText(QStringLiteral("a\vb\v"));
            e.setSelStart(e.textLength());
            e.typeText(QStringLiteral("\v"));
        });
        QTest::newRow("clear") << Edit([](SheetEditor &e) { e.Clear(); });
        QTest::newRow("document replaced as plain text") << Edit([](SheetEditor &e) {
            e.document()->setPlainText(QStringLiteral("новый текст\nещё строка, и ещё"));
        });
        QTest::newRow("document replaced as HTML") << Edit([](SheetEditor &e) {
            e.document()->setHtml(QStringLiteral("<p>один <b>два</b></p><p>три-четыре</p>"));
        });
        QTest::newRow("document cleared") << Edit([](SheetEditor &e) { e.document()->clear(); });
        // A loader builds paragraphs from many small runs, each its own change,
        // and edits elsewhere come between them.
        QTest::newRow("many small insertions") << Edit([](SheetEditor &e) {
            // Drives QTextDocument directly, bypassing the editor's own methods, so the statistics
            // must follow the document's change signals.
            QTextCursor cursor(e.document());
            cursor.setPosition(50);
            for (int i = 0; i < 300; ++i) {
                // Every 40th step (i = 39, 79, …) inserts a paragraph break, the rest insert
                // "runN, ".
                cursor.insertText(i % 40 == 39 ? QStringLiteral("\n")
                                               : QStringLiteral("run%1, ").arg(i));
                // On i = 0, 25, 50, … a second cursor replaces 12 characters with "x y\nz": near
                // the start when i is a multiple of 50, else 30 characters from the end, so edits
                // land both behind and ahead of the loader's cursor.
                if (i % 25 == 0) {
                    QTextCursor other(e.document());
                    other.setPosition(i % 50 == 0 ? 10 : e.document()->characterCount() - 30);
                    other.setPosition(other.position() + 12, QTextCursor::KeepAnchor);
                    other.insertText(QStringLiteral("x y\nz"));
                }
            }
        });
        QTest::newRow("replace all lines")
            << Edit([](SheetEditor &e) { e.setLinesText(QStringLiteral("one\r\ntwo three\r\n")); });
        QTest::newRow("empty last paragraph") << Edit([](SheetEditor &e) {
            e.setSelStart(e.textLength());
            e.typeText(QStringLiteral("\r\n"));
        });
        // These rows leave the text unchanged and only change how it wraps, so the kept line count
        // must follow a layout pass with no edit.
        QTest::newRow("narrower") << Edit([](SheetEditor &e) { e.resize(180, 300); });
        QTest::newRow("wider") << Edit([](SheetEditor &e) { e.resize(900, 300); });
        QTest::newRow("no word wrap") << Edit([](SheetEditor &e) { e.setWordWrap(false); });
        QTest::newRow("larger font") << Edit(
            [](SheetEditor &e) { e.setBaseFont(QFont(QStringLiteral("Arial"), 22), Qt::black); });
        QTest::newRow("larger selection") << Edit([](SheetEditor &e) {
            select(e, 0, 600);
            // A larger font on the first 600 characters rewraps only that part of the text.
            e.SelAttributes().setSize(26);
        });
        QTest::newRow("table cell") << Edit([](SheetEditor &e) {
            QTextCursor cursor(e.document());
            cursor.setPosition(20);
            // Inserts a 2-by-3 table; cells are filled in row order, since i / 3 is the row and i
            // % 3 the column.
            QTextTable *table = cursor.insertTable(2, 3);
            for (int i = 0; i < 6; ++i) {
                QTextCursor cell = table->cellAt(i / 3, i % 3).firstCursorPosition();
                cell.insertText(
                    QStringLiteral("ячейка %1 с довольно длинным текстом, который переносится")
                        .arg(i));
            }
            // The first column takes room from the others, whose cells wrap
            // again without being edited.
            QTextCursor cell = table->cellAt(0, 0).firstCursorPosition();
            cell.insertText(QStringLiteral("широкое-содержимое-без-пробелов-").repeated(3));
        });
    }

    // After each edit the counts kept per paragraph equal a count from
    // scratch, both once Qt's layout has caught up on its own and with the
    // layout forced.
    void keptCountsMatchRecount() {
        QFETCH(Edit, edit);
        SheetEditor editor;
        // A fixed narrow width, together with the long paragraphs below, makes the paragraphs
        // wrap, so line counts depend on layout.
        editor.resize(420, 300);
        editor.show();
        QVERIFY(QTest::qWaitForWindowExposed(&editor));
        editor.typeText(paragraphs(
            60, QStringLiteral("абзац с довольно длинным текстом, который переносится")));
        DocumentStatistics *stats = DocumentStatistics::of(editor.document());
        // Checks the starting state before any edit, so a later mismatch is due to the edit
        // itself.
        QCOMPARE(describe(stats->exactCounts()), describe(reference(editor)));

        edit(editor);
        // Lines are counted from Qt's layout, which may finish after the edit returns; polling
        // waits until the statistics report no outstanding layout.
        QTRY_VERIFY(stats->linesSettled());
        // Read before the reference, which finishes the layout itself.
        const TextCounts kept = stats->counts();
        QCOMPARE(describe(kept), describe(reference(editor)));
        // exactCounts and recount are compared as well, so the kept, exact and from-scratch totals
        // must all agree.
        QCOMPARE(describe(stats->exactCounts()), describe(reference(editor)));
        QCOMPARE(describe(DocumentStatistics::recount(*editor.document())),
                 describe(reference(editor)));
    }

    // Loading a large text lays it out in steps; the lines follow the steps
    // and end exact.
    void linesFollowStepwiseLayout() {
        SheetEditor editor;
        editor.resize(500, 300);
        editor.show();
        QVERIFY(QTest::qWaitForWindowExposed(&editor));
        DocumentStatistics *stats = DocumentStatistics::of(editor.document());
        // 20000 long paragraphs are too many for Qt to lay out at once, so lines cannot be settled
        // right after loading.
        editor.setLinesText(paragraphs(
            20000, QStringLiteral("длинная строка, которая переносится на узком листе")));
        QVERIFY(!stats->linesSettled());
        // Words and characters of a text this large are counted in steps
        // too; edits while they are, behind and ahead of the counted part,
        // are counted once each.
        QVERIFY(!stats->textSettled());
        // A single counts() call must not force the whole count; the text is still unsettled
        // afterwards.
        stats->counts();
        QVERIFY(!stats->textSettled());
        // One edit near the end, ahead of the counted part, and one near the start, behind it;
        // each must be counted once.
        editor.setSelStart(editor.textLength() - 2);
        editor.typeText(QStringLiteral(" ещё слова\r\nабзац"));
        editor.setSelStart(3);
        editor.typeText(QStringLiteral("начало "));
        // Waits up to 60 seconds for both layout and text counting to finish on this large
        // document.
        QTRY_VERIFY_WITH_TIMEOUT(stats->linesSettled() && stats->textSettled(), 60000);
        const TextCounts kept = stats->counts();
        QCOMPARE(describe(kept), describe(reference(editor)));

        // A narrower window: Qt lays everything out again in steps; edits
        // come while it does.
        editor.resize(260, 300);
        // The resize alone marks lines unsettled, since every paragraph must wrap again.
        QVERIFY(!stats->linesSettled());
        // The initializer list is evaluated once, so the third and near-end positions use the
        // length before any of these insertions.
        for (const int position : {5, 40, editor.textLength() / 3, editor.textLength() - 3}) {
            editor.setSelStart(position);
            editor.typeText(QStringLiteral("вставка, которая переносится\r\nи новый абзац "));
            // Lets pending layout and counting steps run between edits, so insertions interleave
            // with the stepwise work.
            QCoreApplication::processEvents();
        }
        QTRY_VERIFY_WITH_TIMEOUT(stats->linesSettled() && stats->textSettled(), 60000);
        const TextCounts narrow = stats->counts();
        QCOMPARE(describe(narrow), describe(reference(editor)));
    }

    void idleDoesNothing() {
        SheetEditor editor;
        editor.resize(400, 300);
        editor.show();
        QVERIFY(QTest::qWaitForWindowExposed(&editor));
        editor.setFocus();
        editor.typeText(paragraphs(200, QStringLiteral("текст")));
        DocumentStatistics *stats = DocumentStatistics::of(editor.document());
        QTRY_VERIFY(stats->linesSettled());
        // A short wait lets any work still queued after settling run before the baseline is read.
        QTest::qWait(50);
        const quint64 before = stats->workCount();
        QTest::qWait(700);  // the caret blinks meanwhile
        // Caret blinking repaints the editor but must not make the statistics do any work.
        QCOMPARE(stats->workCount(), before);
        editor.typeText(QStringLiteral("x"));
        // Checked without waiting: typing itself must cause statistics work.
        QVERIFY(stats->workCount() > before);
    }

    void switchingSheets() {
        startForm();
        editor()->typeText(QStringLiteral("a b c"));
        QTRY_COMPARE(panel(3), QStringLiteral("Слова 3"));
        // Sets the name field before creating the sheet from the dialog input.
        form().mainPanel()->nameEdit()->setText(QStringLiteral("Второй"));
        Sheet *second = sheets().createFromDialog();
        QCOMPARE(sheets().activeSheet(), second);
        QTRY_COMPARE(panel(3), QStringLiteral("Слова 0"));
        second->editor()->typeText(QStringLiteral("x\r\ny"));
        // The second sheet's "x\r\ny" is 4 characters with the CR LF and 2 words; the panels now
        // follow the new active sheet.
        QTRY_COMPARE(panel(1), QStringLiteral("Символы(with Enter) 4"));
        QCOMPARE(panel(3), QStringLiteral("Слова 2"));
        form().pageControl()->setCurrentIndex(0);
        QTRY_COMPARE(panel(3), QStringLiteral("Слова 3"));
        // Back on the first sheet, "a b c" gives 5 characters, 1 line and 3 words again.
        QCOMPARE(panel(0), QStringLiteral("Символы(No Enter) 5"));
        QCOMPARE(panel(2), QStringLiteral("Строки 1"));
        // An edit of a sheet in the background leaves the panels alone.
        second->editor()->typeText(QStringLiteral(" z w"));
        // Gives a queued panel update time to run, so a wrong update from the background sheet
        // would be caught.
        QTest::qWait(20);
        QCOMPARE(panel(3), QStringLiteral("Слова 3"));
    }

    void report_data() {
        QTest::addColumn<int>("bytes");
        QTest::addColumn<QString>("kilobytes");
        // The kilobyte line truncates: 1023 bytes show as 0, 2048 bytes as 2.
        QTest::newRow("1023 bytes") << 1023 << "0";
        QTest::newRow("2048 bytes") << 2048 << "2";
    }

    void report() {
        QFETCH(int, bytes);
        QFETCH(QString, kilobytes);
        startForm();
        Messages messages;
        const QString path = writeFile(QStringLiteral("отчёт.v1.txt"), bytes);
        QVERIFY(!path.isEmpty());
        sheets().activeSheet()->setFilePath(path);
        // 13 characters in the first line and 16 in the second give 29 without the break and 31
        // with it, over 2 lines and 5 words.
        editor()->typeText(QStringLiteral("Первая строка\r\nвторая, и третья"));
        QTRY_VERIFY(panel(3) == QStringLiteral("Слова 5"));
        trigger("miFileInfo");
        QCOMPARE(messages.shown.size(), 1);
        const Message &m = messages.shown[0];
        QCOMPARE(m.caption, QStringLiteral("Velto"));
        QCOMPARE(m.icon, app::MessageIcon::None);
        QCOMPARE(m.buttons, app::MessageButtons::Ok);
        // Separator line of 42 dashes placed between the report's entries.
        const QString d(42, u'-');
        const QFileInfo info(path);
        const QStringList expected = {
            QStringLiteral("Размер файла (в Килобайтах):  ") + kilobytes,
            d,
            QStringLiteral("Размер файла (в Байтах):  ") + QString::number(bytes),
            d,
            QStringLiteral("Кол-во символов:(без перевода строки)  29"),
            QStringLiteral("Кол-во символов(с переводом строки):  31"),
            d,
            QStringLiteral("Кол-во строк:  2"),
            d,
            QStringLiteral("Кол-во слов:  5"),
            d,
            QStringLiteral("Файл создан : ") + text::reportDate(info.lastModified()),
            d,
            QStringLiteral("Имя файла: отчёт.v1.txt"),
            d,
            QStringLiteral("Расширение файла: .txt"),
            d,
            QStringLiteral("Диск на котором находится файл: ") + QStorageInfo(path).rootPath(),
            d,
            QStringLiteral("Папка с файлом ") + info.absolutePath(),
            d,
            QStringLiteral("Полный путь :  ") + path,
        };
        // The whole report is compared line by line after splitting on CR LF, 22 lines in all.
        QCOMPARE(m.text.split(QStringLiteral("\r\n")), expected);
        // The report must not end with a line break.
        QVERIFY(!m.text.endsWith(u'\n'));
        // Ensures the folder line's expectation has no trailing slash, so it matches how the
        // report prints folders.
        QVERIFY(!info.absolutePath().endsWith(u'/'));
    }

    // Local times are shown without the zone name Qt's long form carries.
    void longTimeHasNoZone_data() {
        QTest::addColumn<QLocale>("locale");
        QTest::addColumn<QString>("text");
        QTest::newRow("C") << QLocale::c() << QStringLiteral("14:03:07");
        QTest::newRow("Russian") << QLocale(QLocale::Russian, QLocale::Russia)
                                 << QStringLiteral("14:03:07");
        QTest::newRow("US") << QLocale(QLocale::English, QLocale::UnitedStates)
                            << QStringLiteral("2:03:07 PM");
    }

    void longTimeHasNoZone() {
        QFETCH(QLocale, locale);
        QFETCH(QString, text);
        // longTimeText gives the locale's long time format with the zone part left out; the
        // expected rows include the 12-hour US form.
        QString shown = velto::longTimeText(locale, QTime(14, 3, 7));
        shown.replace(QChar(0x20),
                      QChar(0x202f));  // the narrow space before PM varies by CLDR version
        QCOMPARE(shown, QString(text).replace(QChar(0x20), QChar(0x202f)));
    }

    void reportDate_data() {
        QTest::addColumn<QDateTime>("when");
        QTest::addColumn<QString>("expected");
        const QLocale l = QLocale::system();
        const QDate day(2024, 3, 9);
        // At exactly midnight only the short date is shown.
        QTest::newRow("midnight") << QDateTime(day, QTime(0, 0))
                                  << l.toString(day, QLocale::ShortFormat);
        // One second past midnight, the long time is appended after a single space.
        QTest::newRow("a second past") << QDateTime(day, QTime(0, 0, 1))
                                       << l.toString(day, QLocale::ShortFormat) + u' ' +
                                              velto::longTimeText(l, QTime(0, 0, 1));
        // An invalid QDateTime is shown as a fixed zero day, date only.
        QTest::newRow("unknown") << QDateTime()
                                 << l.toString(QDate(1899, 12, 30), QLocale::ShortFormat);
    }

    void reportDate() {
        QFETCH(QDateTime, when);
        QFETCH(QString, expected);
        QCOMPARE(text::reportDate(when), expected);
    }

    void reportNamesAndFolders_data() {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("extension");
        QTest::addColumn<QString>("folder");
        QTest::newRow("plain") << "/home/u/a.rtf"
                               << "a.rtf"
                               << ".rtf"
                               << "/home/u";
        // Only the last suffix counts as the extension, so "x.tar.gz" gives ".gz".
        QTest::newRow("two dots") << "/tmp/x.tar.gz"
                                  << "x.tar.gz"
                                  << ".gz"
                                  << "/tmp";
        QTest::newRow("no extension") << "/tmp/README"
                                      << "README"
                                      << ""
                                      << "/tmp";
        // A file in the root keeps "/" as its folder, while other folders have no trailing slash.
        QTest::newRow("root folder") << "/a.txt"
                                     << "a.txt"
                                     << ".txt"
                                     << "/";
    }

    void reportNamesAndFolders() {
        QFETCH(QString, path);
        QFETCH(QString, name);
        QFETCH(QString, extension);
        QFETCH(QString, folder);
        // Builds the report text directly, without a window, so only the path-derived lines are
        // checked.
        const QStringList lines =
            text::fileReport({path, 5, {}, QStringLiteral("/")}, {}).split(QStringLiteral("\r\n"));
        // Indices below follow the report's fixed layout of 22 lines, entries alternating with
        // separators.
        QCOMPARE(lines.size(), 22);
        QCOMPARE(lines[13], QStringLiteral("Имя файла: ") + name);
        QCOMPARE(lines[15], QStringLiteral("Расширение файла: ") + extension);
        QCOMPARE(lines[19], QStringLiteral("Папка с файлом ") + folder);
        QCOMPARE(lines[21], QStringLiteral("Полный путь :  ") + path);
    }

    void reportWithoutFile_data() {
        QTest::addColumn<bool>("deleted");
        QTest::newRow("sheet without a file") << false;
        QTest::newRow("deleted file") << true;
    }

    void reportWithoutFile() {
        QFETCH(bool, deleted);
        startForm();
        Messages messages;
        // The file is created and then deleted, so the sheet has a path that no longer exists.
        if (deleted) {
            const QString path = writeFile(QStringLiteral("gone.txt"), 100);
            sheets().activeSheet()->setFilePath(path);
            QVERIFY(QFile::remove(path));
        }
        editor()->typeText(QStringLiteral("text"));
        trigger("miFileInfo");
        QCOMPARE(messages.shown.size(), 1);
        QCOMPARE(messages.shown[0].caption, app::kServiceCaption);
        // With no file path and with a deleted file alike, the command shows a warning with the
        // service caption instead of the report.
        QCOMPARE(messages.shown[0].text, QStringLiteral("Файл не открыть!"));
        QCOMPARE(messages.shown[0].icon, app::MessageIcon::Warning);
    }
};

int main(int argc, char **argv) {
    // The application object must exist before the test creates any widget; qExec then runs each
    // private slot, with init and cleanup around each one.
    app::Application application(argc, argv);
    TestStatistics test;
    return QTest::qExec(&test, argc, argv);
}

#include "test_statistics.moc"
