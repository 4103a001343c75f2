/*
 * Tests searching and replacing at two levels. First come the text::TextSearch engine and
 * text::planReplaceAll on plain strings; then FindCommands drives the find and replace dialogs
 * inside a full editor window, together with web search, scroll commands and the go-to page of the
 * main panel. init builds a fresh window for each test from program::buildEditorWindow, using a
 * temporary profile and HOME, and replaces the URL opener so that web search records addresses in
 * opened_. The helpers reach widgets through FindCommands::of(form) and the active sheet's editor.
 * A Messages object records the messages shown while it lives, and tests compare their texts. The
 * find position is shared by both dialogs and by all sheets, and several tests rely on that.
 */
#include "app/find_commands.h"
#include "app/find_dialogs.h"
#include "app/goto_position.h"
#include "app/main_panel.h"
#include "app/main_window.h"
#include "app/sheets.h"
#include "common/error.h"
#include "editing/sheet_editor.h"
#include "program/composition.h"
#include "settings/live_settings.h"
#include "shell/application.h"
#include "shell/command_surface.h"
#include "shell/error_handler.h"
#include "shell/message_box.h"
#include "shell/sheet.h"
#include "text/text_search.h"

#include "support/messages.h"
#include "support/profile.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QApplication>
#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTextCursor>
#include <QTextDocument>
#include <QtTest>

using namespace velto;
using app::Answer;
using app::Message;
using app::TForm1;
using text::TextSearch;

namespace {

// Expected warning texts. The double space in noMore is part of the message, as warningTexts
// checks.
QString notFound(const QString &what) {
    return "Не могу найти \"" + what + "\" в тексте";
}
QString noMore(const QString &what) {
    return "Больше не найдено  \"" + what + "\" В тексте :(";
}

// The options of a table row: "i" case does not matter, "w" whole words
// only, "u" upwards; "" is the plain search.
text::SearchOptions options(const QString &flags) {
    // Case matters unless the flags contain 'i'. For example, "iuw" gives a case-insensitive,
    // whole-word, upward search.
    text::SearchOptions o;
    o.matchCase = !flags.contains('i');
    o.wholeWord = flags.contains('w');
    o.backwards = flags.contains('u');
    return o;
}

}  // namespace

class TestFind : public QObject {
    Q_OBJECT

private:
    // Created fresh in each init; cleanup destroys form_ and live_, and dir_ goes when the next
    // init replaces it.
    std::unique_ptr<QTemporaryDir> dir_;
    std::unique_ptr<settings::LiveSettings> live_;
    std::unique_ptr<TForm1> form_;
    // Collects every URL handed to the opener that init installs, in order.
    QList<QUrl> opened_;

    TForm1 &form() { return *form_; }
    // The commands object is looked up from the window each time, so it always belongs to the
    // current form_.
    app::FindCommands &commands() { return *app::FindCommands::of(form()); }
    app::FindDialog &findDialog() { return *commands().findDialog(); }
    app::ReplaceDialog &replaceDialog() { return *commands().replaceDialog(); }
    app::TMainPanel &panel() { return *form().mainPanel(); }
    QAction *action(const char *name) { return form().commands()->actionNamed(name); }
    // Follows the active sheet, so after createFromDialog it returns the new sheet's editor.
    editing::SheetEditor *editor() { return form().sheetManager()->activeSheet()->editor(); }
    void setText(const QString &text) {
        // Clears the editor and then types, so the text enters as input rather than being set
        // directly.
        editor()->Clear();
        editor()->typeText(text);
    }
    void select(int start, int length) {
        // Sets the start first and then the length counted from it.
        editor()->setSelStart(start);
        editor()->setSelLength(length);
    }
    QPair<int, int> selection() { return {editor()->SelStart(), editor()->SelLength()}; }
    void findNextClick(const QString &what) {
        // Works whether or not the dialog is visible; the click alone runs the search.
        findDialog().findEdit()->setText(what);
        findDialog().findNextButton()->click();
    }
    void replaceClick(const QString &what, const QString &with, bool all) {
        replaceDialog().findEdit()->setText(what);
        replaceDialog().replaceEdit()->setText(with);
        (all ? replaceDialog().replaceAllButton() : replaceDialog().replaceButton())->click();
    }
    // Ticks the windows' options the way a table row names them.
    void setFindOptions(const QString &flags) {
        const text::SearchOptions o = options(flags);
        findDialog().matchCaseBox()->setChecked(o.matchCase);
        findDialog().wholeWordBox()->setChecked(o.wholeWord);
        (o.backwards ? findDialog().upButton() : findDialog().downButton())->click();
    }
    // The replace dialog has no direction buttons, so the 'u' flag is ignored here.
    void setReplaceOptions(const QString &flags) {
        const text::SearchOptions o = options(flags);
        replaceDialog().matchCaseBox()->setChecked(o.matchCase);
        replaceDialog().wholeWordBox()->setChecked(o.wholeWord);
    }
    void goTo(const QString &line, const QString &character) {
        panel().lineEdit()->setText(line);
        panel().charEdit()->setText(character);
        // Button4 is the panel's go-to button; the line and character fields are filled first.
        panel().findChild<QPushButton *>("Button4")->click();
    }

private slots:
    void init() {
        dir_ = temporaryProfile();
        // HOME is pointed at the temporary profile, so nothing a test saves reaches the real home
        // folder.
        qputenv("HOME", dir_->path().toUtf8());
        live_ = std::make_unique<settings::LiveSettings>();
        // The window is built from *live_, so live_ must exist before it.
        form_ = program::buildEditorWindow(*live_).window;
        opened_.clear();
        // No real browser is opened; web-search tests inspect opened_ instead.
        commands().setUrlOpener([this](const QUrl &url) { opened_ << url; });
    }

    void cleanup() {
        // The window goes first, the reverse of creation order, because it was built from *live_.
        form_.reset();
        live_.reset();
    }

    // --- The search alone ------------------------------------------------

    void findSteps_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("what");
        QTest::addColumn<QString>("flags");
        // One entry per find-next request: the selected start, or -1 with the
        // warning that request shows (1: nothing at all, 2: nothing more).
        QTest::addColumn<QList<int>>("starts");
        // warnings uses 0 for found, 1 for NotFound and 2 for NoMore, as findSteps maps them.
        QTest::addColumn<QList<int>>("warnings");

        // clang-format off
        QTest::newRow("walk and start over")
            << "abcabc" << "bc" << "" << QList<int>{1, 4, -1, 1} << QList<int>{0, 0, 2, 0};
        // "abcabc" and "bc": the search finds 1, then 4, then reports NoMore with -1, then starts
        // over at 1.
        QTest::newRow("case matters")
            << "abc" << "ABC" << "" << QList<int>{-1, -1} << QList<int>{1, 1};
        // After a match, the search resumes past its whole length, so "aaaa" yields 0 and 2 but
        // never 1.
        QTest::newRow("no overlapping matches")
            << "aaaa" << "aa" << "" << QList<int>{0, 2, -1} << QList<int>{0, 0, 2};
        // CR and LF are two characters of the text, so the second "ab" starts at 5.
        QTest::newRow("line breaks count two")
            << "ab\r\ncab" << "ab" << "" << QList<int>{0, 5, -1} << QList<int>{0, 0, 2};
        // A match may include a line break: "b\r\nc" starts at 1.
        QTest::newRow("across a line break")
            << "ab\r\ncab" << "b\r\nc" << "" << QList<int>{1, -1} << QList<int>{0, 2};
        // After the last match at the very end, the next request gives NoMore, and the one after
        // that starts over.
        QTest::newRow("match at the very end")
            << "xyz" << "z" << "" << QList<int>{2, -1, 2} << QList<int>{0, 2, 0};

        QTest::newRow("case matters in Cyrillic")
            << "Кот кот" << "кот" << "" << QList<int>{4, -1, 4} << QList<int>{0, 2, 0};
        QTest::newRow("case does not matter")
            << "abc ABC" << "aBc" << "i" << QList<int>{0, 4, -1} << QList<int>{0, 0, 2};
        QTest::newRow("case does not matter in Cyrillic")
            << "Кот кот КОТ" << "кОт" << "i" << QList<int>{0, 4, 8, -1} << QList<int>{0, 0, 0, 2};
        // Case folding treats Ё and ё as the same letter.
        QTest::newRow("Ё and ё")
            << "Ёж ёж" << "ёж" << "i" << QList<int>{0, 3, -1} << QList<int>{0, 0, 2};
        // "concat" has letters before "cat", and in "cat_" the underscore counts as a word
        // character, so both are rejected. In "cat." the full stop ends the word, so matches are
        // at 0 and 16.
        QTest::newRow("whole word")
            << "cat concat cat_ cat." << "cat" << "w" << QList<int>{0, 16, -1, 0}
            << QList<int>{0, 0, 2, 0};
        QTest::newRow("whole word in Cyrillic")
            << "котик кот скот" << "кот" << "w" << QList<int>{6, -1, 6} << QList<int>{0, 2, 0};
        // Digits join a word: "a1" and "1a" are rejected, and only the lone "a" at 3 counts.
        QTest::newRow("digits are word characters")
            << "a1 a 1a" << "a" << "w" << QList<int>{3, -1} << QList<int>{0, 2};
        // The candidates at 0 and 1 both lie inside "aa", so the first whole word is at 3.
        QTest::newRow("whole word after a rejected overlap")
            << "aa a" << "a" << "w" << QList<int>{3, -1} << QList<int>{0, 2};
        // The letter before the first "a" takes two UTF-16 units, so that "a" at index 2 joins it;
        // the lone "a" is at 4.
        QTest::newRow("whole word, letter beyond the basic plane")
            << "\U0001D400a a" << "a" << "w" << QList<int>{4, -1} << QList<int>{0, 2};
        // The combining mark at 1 continues the word begun by the "e" at 0, so only the "e" at 3
        // is whole.
        QTest::newRow("whole word, a mark continues the word")
            << "e\u0301 e" << "e" << "w" << QList<int>{3, -1} << QList<int>{0, 2};
        QTest::newRow("whole word nowhere")
            << "concat" << "cat" << "w" << QList<int>{-1} << QList<int>{1};
        QTest::newRow("whole word, case does not matter")
            << "Word words WORD" << "word" << "iw" << QList<int>{0, 11, -1}
            << QList<int>{0, 0, 2};
        // Upward, the search starts at the end: 4, then 1, then NoMore, then 4 again.
        QTest::newRow("up walks back and starts over at the end")
            << "abcabc" << "bc" << "u" << QList<int>{4, 1, -1, 4} << QList<int>{0, 0, 2, 0};
        QTest::newRow("up, no overlapping matches")
            << "aaaa" << "aa" << "u" << QList<int>{2, 0, -1} << QList<int>{0, 0, 2};
        QTest::newRow("up, line breaks count two")
            << "ab\r\ncab" << "ab" << "u" << QList<int>{5, 0, -1} << QList<int>{0, 0, 2};
        QTest::newRow("up, match at the very start")
            << "zxy" << "z" << "u" << QList<int>{0, -1, 0} << QList<int>{0, 2, 0};
        QTest::newRow("up, nothing")
            << "abc" << "x" << "u" << QList<int>{-1, -1} << QList<int>{1, 1};
        // The flags combine: "котик" is not a whole word, so upward, case-insensitive matches are
        // 10 and 0.
        QTest::newRow("up, whole words, case does not matter")
            << "Кот котик КОТ" << "кот" << "iuw" << QList<int>{10, 0, -1, 10}
            << QList<int>{0, 0, 2, 0};
        // clang-format on
    }

    void findSteps() {
        QFETCH(QString, text);
        QFETCH(QString, what);
        QFETCH(QString, flags);
        QFETCH(QList<int>, starts);
        QFETCH(QList<int>, warnings);
        // One TextSearch for all steps, since the find position it keeps decides where each
        // request starts.
        TextSearch search;
        for (int i = 0; i < starts.size(); ++i) {
            // true asks for find-next, which continues from the kept position;
            // searchWithoutFindNextCoversTheWholeText covers false.
            const TextSearch::Result r = search.find(text, what, true, options(flags));
            QCOMPARE(r.start, starts[i]);
            const TextSearch::Outcome outcome = warnings[i] == 0   ? TextSearch::Outcome::Found
                                                : warnings[i] == 1 ? TextSearch::Outcome::NotFound
                                                                   : TextSearch::Outcome::NoMore;
            QCOMPARE(r.outcome, outcome);
            // The position is one past the start of the last match, and 0 after a failure (-1 +
            // 1).
            QCOMPARE(search.findPosition(), starts[i] + 1);
            if (r.start >= 0)
                QCOMPARE(text.mid(r.start, r.length).compare(what, Qt::CaseInsensitive), 0);
        }
    }

    // With find-next false, the search covers the whole text from the start: after the match at 1
    // set the position to 2, the search still finds 1, not 4. A failed search resets the position
    // to 0.
    void searchWithoutFindNextCoversTheWholeText() {
        TextSearch search;
        QCOMPARE(search.find("abcabc", "bc", true).start, 1);
        QCOMPARE(search.find("abcabc", "bc", false).start, 1);
        QCOMPARE(search.find("abcabc", "zz", false).outcome, TextSearch::Outcome::NotFound);
        QCOMPARE(search.findPosition(), 0);
    }

    // Downward matches are 0, 3 and 6, leaving position 7. Turning upward skips the last match
    // itself and finds 3; turning down again from position 4 finds 6.
    void directionTurnsAtTheLastMatch() {
        TextSearch search;
        text::SearchOptions up;
        up.backwards = true;
        QCOMPARE(search.find("ab ab ab ab", "ab", true).start, 0);
        QCOMPARE(search.find("ab ab ab ab", "ab", true).start, 3);
        QCOMPARE(search.find("ab ab ab ab", "ab", true).start, 6);
        QCOMPARE(search.find("ab ab ab ab", "ab", true, up).start, 3);
        QCOMPARE(search.find("ab ab ab ab", "ab", true).start, 6);
        // Without find-next an upward search covers the whole text from its end.
        QCOMPARE(search.find("ab ab ab ab", "ab", false, up).start, 9);
    }

    void warningTexts() {
        QCOMPARE(TextSearch::warning(TextSearch::Outcome::NoMore, "bc"),
                 QString("Больше не найдено  \"bc\" В тексте :("));
        QCOMPARE(TextSearch::warning(TextSearch::Outcome::NotFound, "bc"),
                 QString("Не могу найти \"bc\" в тексте"));
    }

    // planReplaceAll returns the starts of every occurrence to replace, in text order, counting
    // the selection when it is a match itself.
    void replacePlans_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("what");
        QTest::addColumn<int>("selStart");
        QTest::addColumn<int>("selLength");
        QTest::addColumn<QList<int>>("starts");
        QTest::addColumn<QString>("flags");

        // clang-format off
        QTest::newRow("all") << "xax" << "x" << 0 << 0 << QList<int>{0, 2} << "";
        QTest::newRow("none") << "abc" << "x" << 0 << 0 << QList<int>{} << "";
        QTest::newRow("not overlapping") << "aaaa" << "aa" << 0 << 0 << QList<int>{0, 2} << "";
        // The selection is cut out first: the text around it is searched
        // on its own, so "aa" overlapping it is not an occurrence.
        QTest::newRow("selection in an overlap") << "aaaa" << "aa" << 1 << 2 << QList<int>{1} << "";
        QTest::newRow("selection last") << "x-x-x" << "x" << 4 << 1 << QList<int>{0, 2, 4} << "";
        QTest::newRow("selection first") << "x-x-x" << "x" << 0 << 1 << QList<int>{0, 2, 4} << "";
        // The selection "-" is no match, so only the two x's are planned.
        QTest::newRow("selection other text") << "x-x" << "x" << 1 << 1 << QList<int>{0, 2} << "";
        QTest::newRow("case matters") << "a A a" << "a" << 0 << 0 << QList<int>{0, 4} << "";
        QTest::newRow("case does not matter") << "a A a" << "a" << 0 << 0 << QList<int>{0, 2, 4} << "i";
        QTest::newRow("case does not matter in Cyrillic") << "Да да ДА" << "дА" << 0 << 0 << QList<int>{0, 3, 6} << "i";
        QTest::newRow("selection in other case") << "x-X-x" << "x" << 2 << 1 << QList<int>{0, 2, 4} << "i";
        // With case mattering, the selected "X" is no occurrence, so only 0 and 4 remain.
        QTest::newRow("selection in other case, case matters") << "x-X-x" << "x" << 2 << 1 << QList<int>{0, 4} << "";
        QTest::newRow("whole words") << "cat concat cat" << "cat" << 0 << 0 << QList<int>{0, 11} << "w";
        QTest::newRow("whole words judged in the text") << "aa a" << "a" << 0 << 0 << QList<int>{3} << "w";
        // The selected "a" is part of the word "ab", so it is not whole, and only 3 is planned.
        QTest::newRow("selection inside a word") << "ab a" << "a" << 0 << 1 << QList<int>{3} << "w";
        QTest::newRow("whole words, case does not matter") << "Cat concat CAT cat_" << "cat" << 0 << 0 << QList<int>{0, 11} << "iw";
        // clang-format on
    }

    void replacePlans() {
        QFETCH(QString, text);
        QFETCH(QString, what);
        QFETCH(int, selStart);
        QFETCH(int, selLength);
        QFETCH(QList<int>, starts);
        QFETCH(QString, flags);
        const text::ReplacePlan plan =
            text::planReplaceAll(text, what, selStart, selLength, options(flags));
        // Copied into a QList so QCOMPARE can show both lists on failure.
        QCOMPARE(QList<int>(plan.starts.begin(), plan.starts.end()), starts);
    }

    // --- Find in the main window -------------------------------------------

    void findNextWalksThroughTheMatches() {
        Messages m;
        setText("abcabc");
        commands().showFind();
        // The dialog is modeless, so the editor stays usable while it is open.
        QVERIFY(findDialog().isVisible());
        QVERIFY(!findDialog().isModal());
        // The third press finds nothing more and leaves the selection on (4, 2). The fourth starts
        // over at (1, 2), and only the third press shows a message.
        const QList<QPair<int, int>> expected = {{1, 2}, {4, 2}, {4, 2}, {1, 2}};
        for (int i = 0; i < expected.size(); ++i) {
            findNextClick("bc");
            QCOMPARE(selection(), expected[i]);
            QCOMPARE(m.shown.size(), i >= 2 ? 1 : 0);
        }
        QCOMPARE(m.texts(), QStringList{noMore("bc")});
        QCOMPARE(m.shown[0].caption, QString("Velto Message Service"));
        QCOMPARE(m.shown[0].icon, app::MessageIcon::Warning);
        QCOMPARE(m.shown[0].buttons, app::MessageButtons::Ok);
        // After a search, the keyboard focus goes back to the editor.
        QCOMPARE(form().focusWidget(), static_cast<QWidget *>(editor()));
    }

    void findIsCaseSensitive() {
        Messages m;
        setText("abc");
        editor()->setSelStart(1);
        findNextClick("ABC");
        QCOMPARE(m.texts(), QStringList{notFound("ABC")});
        // When nothing is found, the caret stays where it was and the position resets to 0.
        QCOMPARE(selection(), qMakePair(1, 0));
        QCOMPARE(commands().search().findPosition(), 0);
    }

    void findInTextStartsOver() {
        Messages m;
        setText("abcabcabc");
        findNextClick("bc");
        findNextClick("bc");
        QCOMPARE(selection(), qMakePair(4, 2));
        // ToolButton12 and miFindText both reset the position to 0, so the next press finds 1
        // again; miFindText also shows the find dialog.
        action("ToolButton12")->trigger();
        QCOMPARE(commands().search().findPosition(), 0);
        findNextClick("bc");
        QCOMPARE(selection(), qMakePair(1, 2));
        findNextClick("bc");
        action("miFindText")->trigger();
        QCOMPARE(commands().search().findPosition(), 0);
        QVERIFY(findDialog().isVisible());
        findNextClick("bc");
        QCOMPARE(selection(), qMakePair(1, 2));
        // "Заменить" keeps the position.
        action("N82")->trigger();
        QVERIFY(replaceDialog().isVisible());
        // Opening the replace dialog keeps position 2, which was left by the match at 1.
        QCOMPARE(commands().search().findPosition(), 2);
        QVERIFY(m.shown.isEmpty());
    }

    void findPositionIsOneForAllSheets() {
        Messages m;
        setText("abcabc");
        findNextClick("bc");
        form().mainPanel()->nameEdit()->setText("Второй");
        // Creates a second sheet named from nameEdit and makes it active, so editor() now returns
        // its editor.
        form().sheetManager()->createFromDialog();
        setText("bc bc bc");
        // Goes on after position 2 of the other sheet: from index 3.
        findNextClick("bc");
        // "bc bc bc" has matches at 0, 3 and 6; the shared position 2 skips the one at 0.
        QCOMPARE(selection(), qMakePair(3, 2));
    }

    void windowsKeepTheirTexts() {
        commands().showFind();
        findDialog().findEdit()->setText("слово");
        // Hiding and showing the dialog again does not clear the text typed into it.
        findDialog().hide();
        commands().showFind();
        QVERIFY(findDialog().isVisible());
        QCOMPARE(findDialog().findText(), QString("слово"));
        commands().showReplace();
        replaceDialog().findEdit()->setText("что");
        replaceDialog().replaceEdit()->setText("чем");
        // CancelButton only hides the dialog; both fields keep their texts.
        replaceDialog().findChild<QPushButton *>("CancelButton")->click();
        QVERIFY(!replaceDialog().isVisible());
        commands().showReplace();
        QVERIFY(replaceDialog().isVisible());
        QVERIFY(!replaceDialog().isModal());
        QCOMPARE(replaceDialog().findText(), QString("что"));
        QCOMPARE(replaceDialog().replaceText(), QString("чем"));
    }

    void windowsOfferTheirOptions() {
        QCOMPARE(findDialog().objectName(), QString("FindDialog1"));
        QCOMPARE(replaceDialog().objectName(), QString("ReplaceDialog1"));
        // The options start as the plain search: case matters, any
        // substring, downwards.
        app::FindDialog &find = findDialog();
        QCOMPARE(find.matchCaseBox()->text(), QString("Учитывать регистр"));
        QVERIFY(find.matchCaseBox()->isChecked());
        QCOMPARE(find.wholeWordBox()->text(), QString("Только слово целиком"));
        QVERIFY(!find.wholeWordBox()->isChecked());
        QCOMPARE(find.directionGroup()->title(), QString("Направление"));
        QCOMPARE(find.upButton()->text(), QString("Вверх"));
        QCOMPARE(find.downButton()->text(), QString("Вниз"));
        QVERIFY(!find.upButton()->isChecked());
        QVERIFY(find.downButton()->isChecked());
        QCOMPARE(find.findChildren<QRadioButton *>().size(), 2);
        QVERIFY(find.findChildren<QRadioButton *>().contains(find.upButton()));
        QVERIFY(find.findChildren<QRadioButton *>().contains(find.downButton()));
        // The two direction buttons are exclusive, so checking up unchecks down.
        find.upButton()->click();
        QVERIFY(!find.downButton()->isChecked());

        app::ReplaceDialog &replace = replaceDialog();
        QCOMPARE(replace.matchCaseBox()->text(), QString("Учитывать регистр"));
        QVERIFY(replace.matchCaseBox()->isChecked());
        QCOMPARE(replace.wholeWordBox()->text(), QString("Только слово целиком"));
        QVERIFY(!replace.wholeWordBox()->isChecked());
        // Replacing walks the text downwards only.
        QVERIFY(replace.findChildren<QRadioButton *>().isEmpty());
        QStringList buttons;
        // Sorted so the comparison does not depend on child order.
        for (QPushButton *b : replace.findChildren<QPushButton *>()) buttons << b->text();
        buttons.sort();
        QCOMPARE(buttons, (QStringList{"Заменить", "Заменить все", "Найти далее", "Отмена"}));
        QCOMPARE(replace.findNextButton()->text(), QString("Найти далее"));
        // Nothing to search for, nothing to press.
        QVERIFY(!find.findNextButton()->isEnabled());
        QVERIFY(!replace.findNextButton()->isEnabled());
        QVERIFY(!replace.replaceAllButton()->isEnabled());
        find.findEdit()->setText("a");
        QVERIFY(find.findNextButton()->isEnabled());
        replace.findEdit()->setText("a");
        QVERIFY(replace.findNextButton()->isEnabled());
        QVERIFY(replace.replaceAllButton()->isEnabled());
    }

    void everyControlIsReachedByTab_data() {
        QTest::addColumn<bool>("replacing");
        QTest::newRow("find") << false;
        QTest::newRow("replace") << true;
    }

    void everyControlIsReachedByTab() {
        QFETCH(bool, replacing);
        form().show();
        QDialog *dialog = replacing ? static_cast<QDialog *>(&replaceDialog())
                                    : static_cast<QDialog *>(&findDialog());
        if (replacing)
            commands().showReplace();
        else
            commands().showFind();
        // qWaitForWindowActive needs a shown window, which is why the form is shown before the
        // dialog opens.
        QVERIFY(QTest::qWaitForWindowActive(dialog));
        QLineEdit *what = dialog->findChild<QLineEdit *>("FindEdit");
        // Disabled buttons take no Tab focus, so the text is set first to make them reachable.
        what->setText("a");  // the buttons take part once there is a text
        QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget *>(what));
        QSet<QWidget *> reached;
        // Twelve Tab presses are enough to go around either dialog, and every focused widget is
        // collected.
        for (int i = 0; i < 12; ++i) {
            reached << QApplication::focusWidget();
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        }
        // One button of the direction group takes the focus: the Space bar
        // chooses it, the arrows move to the other one and choose that.
        if (!replacing) {
            QRadioButton *up = findDialog().upButton();
            QRadioButton *down = findDialog().downButton();
            QRadioButton *first = reached.contains(up) ? up : down;
            QRadioButton *other = first == up ? down : up;
            QVERIFY(reached.contains(first));
            first->setFocus();
            QTest::keyClick(first, Qt::Key_Space);
            QVERIFY(first->isChecked());
            // Right from up, or Left from down, moves to the other button and checks it.
            QTest::keyClick(first, first == up ? Qt::Key_Right : Qt::Key_Left);
            QVERIFY(other->isChecked());
            QCOMPARE(QApplication::focusWidget(), static_cast<QWidget *>(other));
        }
        QList<QWidget *> controls;
        for (QAbstractButton *b : dialog->findChildren<QAbstractButton *>()) controls << b;
        for (QLineEdit *edit : dialog->findChildren<QLineEdit *>()) controls << edit;
        for (QWidget *control : controls) {
            // Radio buttons are left out here because Tab reaches only one button of the group;
            // the other was checked above through the arrows.
            if (!qobject_cast<QRadioButton *>(control))
                QVERIFY2(reached.contains(control), qPrintable(control->objectName()));
            // A screen reader names each control by its caption.
            QAccessibleInterface *accessible = QAccessible::queryAccessibleInterface(control);
            QVERIFY(accessible);
            // Every control, radio buttons included, must have a non-empty accessible name, and
            // for buttons it must equal the caption.
            QVERIFY2(!accessible->text(QAccessible::Name).isEmpty(),
                     qPrintable(control->objectName()));
            if (auto *b = qobject_cast<QAbstractButton *>(control))
                QCOMPARE(accessible->text(QAccessible::Name), b->text());
        }
    }

    void findWithOptions_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("what");
        QTest::addColumn<QString>("flags");
        // One entry per press of "Найти далее": the selected start, or -1 for
        // a warning, after which the selection stays.
        QTest::addColumn<QList<int>>("starts");
        QTest::addColumn<QStringList>("messages");

        // clang-format off
        QTest::newRow("case matters by default")
            << "Кот кот" << "КОТ" << "" << QList<int>{-1} << QStringList{notFound("КОТ")};
        QTest::newRow("case does not matter")
            << "Кот кот" << "КОТ" << "i" << QList<int>{0, 4, -1, 0} << QStringList{noMore("КОТ")};
        QTest::newRow("whole words")
            << "cat concat cat" << "cat" << "w" << QList<int>{0, 11, -1, 0}
            << QStringList{noMore("cat")};
        // Upward with the find dialog: 4, 1, then NoMore, then starts over at 4.
        QTest::newRow("up from the end, then over again")
            << "abcabc" << "bc" << "u" << QList<int>{4, 1, -1, 4} << QStringList{noMore("bc")};
        // Each failed press shows its own NotFound warning, so two presses give two messages.
        QTest::newRow("up, nothing")
            << "abc" << "x" << "u" << QList<int>{-1, -1} << QStringList{notFound("x"), notFound("x")};
        // clang-format on
    }

    void findWithOptions() {
        QFETCH(QString, text);
        QFETCH(QString, what);
        QFETCH(QString, flags);
        QFETCH(QList<int>, starts);
        QFETCH(QStringList, messages);
        Messages m;
        setText(text);
        commands().showFind();
        setFindOptions(flags);
        // before tracks the expected selection: it becomes the match after a find and stays the
        // same after a warning.
        QPair<int, int> before = selection();
        for (int start : starts) {
            findNextClick(what);
            if (start >= 0)
                before = qMakePair(start, int(what.size()));
            QCOMPARE(selection(), before);
        }
        QCOMPARE(m.texts(), messages);
    }

    void replaceWindowFindsNext_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("what");
        QTest::addColumn<QString>("flags");
        QTest::addColumn<QList<int>>("starts");
        QTest::addColumn<QStringList>("messages");

        // clang-format off
        QTest::newRow("case matters by default")
            << "ab AB ab" << "ab" << "" << QList<int>{0, 6, -1, 0} << QStringList{noMore("ab")};
        QTest::newRow("case does not matter")
            << "ab AB ab" << "ab" << "i" << QList<int>{0, 3, 6, -1} << QStringList{noMore("ab")};
        // "abc" is not a whole word, so the matches are 0 and 7.
        QTest::newRow("whole words")
            << "ab abc ab" << "ab" << "w" << QList<int>{0, 7, -1} << QStringList{noMore("ab")};
        QTest::newRow("nothing")
            << "ab" << "x" << "" << QList<int>{-1} << QStringList{notFound("x")};
        // clang-format on
    }

    void replaceWindowFindsNext() {
        QFETCH(QString, text);
        QFETCH(QString, what);
        QFETCH(QString, flags);
        QFETCH(QList<int>, starts);
        QFETCH(QStringList, messages);
        Messages m;
        form().show();
        setText(text);
        commands().showReplace();
        setReplaceOptions(flags);
        replaceDialog().findEdit()->setText(what);
        QPair<int, int> before = selection();
        for (int start : starts) {
            replaceDialog().findNextButton()->click();
            if (start >= 0) {
                before = qMakePair(start, int(what.size()));
                // As find-next does: the match is selected in the editor,
                // which takes the keyboard.
                QCOMPARE(form().focusWidget(), static_cast<QWidget *>(editor()));
            }
            QCOMPARE(selection(), before);
        }
        QCOMPARE(m.texts(), messages);
    }

    void replaceTakesTheMatchFoundInTheReplaceWindow() {
        Messages m;
        setText("ab AB ab");
        // setReplaceOptions ticks the case-insensitive box before the dialog is shown; the options
        // take effect without showing it.
        setReplaceOptions("i");
        replaceDialog().findEdit()->setText("ab");
        replaceDialog().findNextButton()->click();
        replaceDialog().findNextButton()->click();
        // The first press finds 0 and the second finds "AB" at 3, which Replace then takes as the
        // selected match.
        QCOMPARE(selection(), qMakePair(3, 2));
        replaceDialog().replaceEdit()->setText("x");
        replaceDialog().replaceButton()->click();
        QCOMPARE(editor()->Text(), QString("ab x ab"));
        // The find window goes on from the same place: the position is one.
        findNextClick("ab");
        // The shared position, 4 after the match at 3, makes the find dialog continue in "ab x ab"
        // and find 5.
        QCOMPARE(selection(), qMakePair(5, 2));
        QVERIFY(m.shown.isEmpty());
    }

    // --- Replace -----------------------------------------------------------

    void replaceStep_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("selStart");
        QTest::addColumn<int>("selLength");
        QTest::addColumn<QString>("what");
        QTest::addColumn<QString>("with");
        QTest::addColumn<QString>("result");
        // caret is where the empty selection should end, or -1 when the original selection must
        // stay.
        QTest::addColumn<int>("caret");
        QTest::addColumn<QStringList>("messages");
        QTest::addColumn<QString>("flags");

        // The selection is itself a match, so it is replaced, and the caret lands after the
        // replacement: 3 + 3 = 6.
        QTest::newRow("selected occurrence, an earlier one exists")
            << "ab ab ab" << 3 << 2 << "ab"
            << "XYZ"
            << "ab XYZ ab" << 6 << QStringList() << "";
        // With no selection, the first occurrence in the text is replaced: "c" at 0 puts the caret
        // at 1.
        QTest::newRow("nothing selected: the first occurrence")
            << "ab ab" << 4 << 0 << "ab"
            << "c"
            << "c ab" << 1 << QStringList() << "";
        // The selected "xx" is no match, so the first "ab" at 3 is replaced, and the caret goes to
        // 3 + 1 = 4.
        QTest::newRow("other selection: the first occurrence")
            << "xx ab ab" << 0 << 2 << "ab"
            << "c"
            << "xx c ab" << 4 << QStringList() << "";
        QTest::newRow("not found: the selection stays")
            << "xx ab" << 0 << 2 << "zz"
            << "c"
            << "xx ab" << -1 << QStringList{notFound("zz")} << "";
        // An empty replacement deletes the match, leaving the caret at the match's start, 1.
        QTest::newRow("empty replacement deletes") << "a-b" << 0 << 0 << "-"
                                                   << ""
                                                   << "ab" << 1 << QStringList() << "";
        // The match spans the line break; "-" at 1 leaves the caret at 2.
        QTest::newRow("across lines") << "ab\r\ncd" << 0 << 0 << "b\r\nc"
                                      << "-"
                                      << "a-d" << 2 << QStringList() << "";
        // clang-format off
        QTest::newRow("selected match in other case")
            << "ab AB ab" << 3 << 2 << "ab" << "c" << "ab c ab" << 4 << QStringList() << "i";
        // With case mattering, the selected "AB" is skipped, and "ab" at 3 becomes "c", so the
        // caret is at 4.
        QTest::newRow("selection in other case, case matters: the first match")
            << "AB ab" << 0 << 2 << "ab" << "c" << "AB c" << 4 << QStringList() << "";
        QTest::newRow("first match in other case, Cyrillic")
            << "Привет привет" << 0 << 0 << "ПРИВЕТ" << "пока" << "пока привет" << 4 << QStringList() << "i";
        // "cat" inside "concat" is not a whole word, so the whole "cat" at 7 is replaced, and the
        // caret goes to 7 + 3 = 10.
        QTest::newRow("selected part of a word: the first whole word")
            << "concat cat" << 3 << 3 << "cat" << "dog" << "concat dog" << 10 << QStringList() << "w";
        QTest::newRow("no whole word anywhere: the selection stays")
            << "concat" << 3 << 3 << "cat" << "dog" << "concat" << -1 << QStringList{notFound("cat")} << "w";
        // clang-format on
    }

    void replaceStep() {
        QFETCH(QString, text);
        QFETCH(int, selStart);
        QFETCH(int, selLength);
        QFETCH(QString, what);
        QFETCH(QString, with);
        QFETCH(QString, result);
        QFETCH(int, caret);
        QFETCH(QStringList, messages);
        QFETCH(QString, flags);
        Messages m;
        setText(text);
        select(selStart, selLength);
        setReplaceOptions(flags);
        replaceClick(what, with, false);
        QCOMPARE(editor()->Text(), result);
        QCOMPARE(m.texts(), messages);
        if (caret < 0)
            QCOMPARE(selection(), qMakePair(selStart, selLength));
        else
            QCOMPARE(selection(), qMakePair(caret, 0));
        // One undo step gives the text back.
        if (result != text) {
            // A single undo must restore the original text, which means the replacement was one
            // step.
            editor()->Undo();
            QCOMPARE(editor()->Text(), text);
        }
    }

    void replaceAll_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("selStart");
        QTest::addColumn<int>("selLength");
        QTest::addColumn<QString>("what");
        QTest::addColumn<QString>("with");
        QTest::addColumn<QString>("result");
        QTest::addColumn<int>("caret");
        QTest::addColumn<QString>("flags");

        // The caret keeps its place in the text; at the start of an
        // occurrence or on a selected one it ends after the replacement.
        // clang-format off
        QTest::newRow("x by y in xax") << "xax" << 0 << 0 << "x" << "y" << "yay" << 1 << "";
        // The replacement contains the search text, yet replace-all makes one pass and ends: "aaa"
        // becomes "ababab".
        QTest::newRow("a by ab ends") << "aaa" << 0 << 0 << "a" << "ab" << "ababab" << 2 << "";
        QTest::newRow("text by itself ends") << "abab" << 0 << 0 << "ab" << "ab" << "abab" << 2 << "";
        // One pass does not search the result again: "aaaa" becomes "aa" and not "a".
        QTest::newRow("aa by a in aaaa, one pass") << "aaaa" << 0 << 0 << "aa" << "a" << "aa" << 1 << "";
        // The selected x at 4 is replaced first, then the rest; the caret ends after the selected
        // replacement, at 6 + 2 = 8.
        QTest::newRow("selection first, then the rest")
            << "x-x-x" << 4 << 1 << "x" << "yy" << "yy-yy-yy" << 8 << "";
        QTest::newRow("selection alone") << "x" << 0 << 1 << "x" << "" << "" << 0 << "";
        QTest::newRow("lines") << "a\r\nba\r\na" << 0 << 0 << "a" << "zz" << "zz\r\nbzz\r\nzz" << 2 << "";
        // The caret at 0 is not on a match, so it keeps its place at 0.
        QTest::newRow("line breaks replaced") << "a\r\nb\r\nc" << 0 << 0 << "\r\n" << "+" << "a+b+c" << 0 << "";
        // The caret at 3 is between the matches, and the "ab" before it shrinks by one, so it
        // moves to 2.
        QTest::newRow("caret between occurrences") << "ab x ab" << 3 << 0 << "ab" << "c" << "c x c" << 2 << "";
        // Each ends, also where the replacement is a match again.
        QTest::newRow("a by AA, case does not matter") << "A-a" << 0 << 0 << "a" << "AA" << "AA-AA" << 2 << "i";
        QTest::newRow("a by ab, case does not matter") << "aA" << 0 << 0 << "a" << "ab" << "abab" << 2 << "i";
        QTest::newRow("Cyrillic, case does not matter") << "Да, да, ДА" << 0 << 0 << "да" << "нет" << "нет, нет, нет" << 3 << "i";
        // The caret at 0 is on "Да", which is no match while case matters, so it stays at 0.
        QTest::newRow("case matters") << "Да, да, ДА" << 0 << 0 << "да" << "нет" << "Да, нет, ДА" << 0 << "";
        QTest::newRow("whole words") << "cat concat cat" << 0 << 0 << "cat" << "dog" << "dog concat dog" << 3 << "w";
        QTest::newRow("whole words, case does not matter") << "Cat concat CAT cat_" << 0 << 0 << "cat" << "cat cat" << "cat cat concat cat cat cat_" << 7 << "iw";
        // The selected "X" counts once case does not matter; the caret ends after its replacement,
        // at 2 + 1 = 3.
        QTest::newRow("selection in other case") << "x-X" << 2 << 1 << "x" << "y" << "y-y" << 3 << "i";
        // clang-format on
        QTest::newRow("nothing found") << "abc" << 1 << 1 << "x"
                                       << "y"
                                       << "abc" << -1 << "";
    }

    void replaceAll() {
        QFETCH(QString, text);
        QFETCH(int, selStart);
        QFETCH(int, selLength);
        QFETCH(QString, what);
        QFETCH(QString, with);
        QFETCH(QString, result);
        QFETCH(int, caret);
        QFETCH(QString, flags);
        Messages m;
        setText(text);
        select(selStart, selLength);
        // Cleared first, so the check below shows whether replace-all itself modified the
        // document.
        editor()->document()->setModified(false);
        setReplaceOptions(flags);
        replaceClick(what, with, true);
        QCOMPARE(editor()->Text(), result);
        // Every replace-all ends with the one warning of the search that fails.
        QCOMPARE(m.texts(), QStringList{notFound(what)});
        QCOMPARE(commands().search().findPosition(), 0);
        if (caret < 0) {
            QCOMPARE(selection(), qMakePair(selStart, selLength));
            // When nothing was found, neither the selection nor the modified flag may change.
            QVERIFY(!editor()->document()->isModified());
            return;
        }
        QCOMPARE(selection(), qMakePair(caret, 0));
        QVERIFY(editor()->document()->isModified());
        // All of it is one undo step, and one redo.
        editor()->Undo();
        QCOMPARE(editor()->Text(), text);
        editor()->Redo();
        QCOMPARE(editor()->Text(), result);
    }

    void replaceAllKeepsTheFormattingAround() {
        Messages m;
        setText("bold x plain x");
        QTextCursor cursor(editor()->document());
        cursor.setPosition(0);
        // Makes characters 0 to 3, "bold", bold, so the check can tell whether replacing the x's
        // disturbed the formatting around them.
        cursor.setPosition(4, QTextCursor::KeepAnchor);
        QTextCharFormat bold;
        bold.setFontWeight(QFont::Bold);
        cursor.mergeCharFormat(bold);
        replaceClick("x", "yy", true);
        QCOMPARE(editor()->Text(), QString("bold yy plain yy"));
        QTextCursor check(editor()->document());
        check.setPosition(2);
        QCOMPARE(check.charFormat().fontWeight(), int(QFont::Bold));
        check.setPosition(9);
        // Position 9 falls inside "plain", which must stay non-bold after the replacement grew the
        // text.
        QVERIFY(check.charFormat().fontWeight() != int(QFont::Bold));
    }

    void replaceAllKeepsTheView_data() {
        QTest::addColumn<bool>("caretMoved");
        QTest::newRow("view comes back") << false;
        QTest::newRow("a moved caret keeps its own view") << true;
    }

    void replaceAllKeepsTheView() {
        QFETCH(bool, caretMoved);
        Messages m;
        form().resize(700, 400);
        form().show();
        QVERIFY(QTest::qWaitForWindowExposed(&form()));
        // Large enough for Qt to lay the result out in several steps.
        QString text;
        // 40000 lines, each with one "x".
        for (int i = 0; i < 40000; ++i) text += QString("строка x %1\r\n").arg(i);
        editor()->setLinesText(text);
        // The view away from the caret, which stays at the start.
        editor()->setSelStart(0);
        // Scrolls to the middle while the caret stays at 0, so the view and the caret are far
        // apart.
        editor()->verticalScrollBar()->setValue(editor()->verticalScrollBar()->maximum() / 2);
        QCoreApplication::processEvents();
        const int topBlock = editor()->cursorForPosition(QPoint(0, 0)).blockNumber();
        QVERIFY(topBlock > 1000);
        replaceClick("x", "yy", true);
        QCOMPARE(editor()->Text().count("yy"), 40000);
        if (caretMoved) {
            editor()->setSelStart(5);
            // After the caret is moved, waiting lets any delayed restore of the view run; the view
            // must follow the caret instead.
            QTest::qWait(1500);
            QVERIFY(editor()->cursorForPosition(QPoint(0, 0)).blockNumber() < 100);
            return;
        }
        // Back on its text, give or take the line cut by the top edge.
        QTRY_VERIFY(qAbs(editor()->cursorForPosition(QPoint(0, 0)).blockNumber() - topBlock) <= 1);
        QCOMPARE(editor()->SelStart(), 0);
    }

    void protectedSheetIsNotChanged() {
        Messages m;
        setText("x x");
        // On a protected sheet, neither replace-all nor replace may change the text.
        form().sheetManager()->protectActiveSheet();
        replaceClick("x", "y", true);
        replaceClick("x", "y", false);
        QCOMPARE(editor()->Text(), QString("x x"));
    }

    // --- Web search, scrolling -----------------------------------------------

    void webSearchOpensTheSearchPage() {
        setText("secret text");
        editor()->SelectAll();
        action("miGoogle")->trigger();
        QCOMPARE(opened_.size(), 1);
        // The page is opened without a query: the selected text must not appear in the address.
        QCOMPARE(opened_[0].toString(), QString("https://www.google.com/search?"));
        QVERIFY(!opened_[0].toString().contains("secret"));
    }

    void scrollingKeepsTheCaret_data() {
        QTest::addColumn<QString>("command");
        QTest::addColumn<bool>("toBottom");
        QTest::newRow("toolbar down") << "ToolButton15" << true;
        QTest::newRow("popup down") << "miPopupScrollDown" << true;
        QTest::newRow("toolbar up") << "ToolButton16" << false;
        QTest::newRow("popup up") << "miPopupScrollUp" << false;
    }

    void scrollingKeepsTheCaret() {
        QFETCH(QString, command);
        QFETCH(bool, toBottom);
        form().resize(700, 400);
        form().show();
        QString text;
        for (int i = 0; i < 300; ++i) text += QString("строка %1\r\n").arg(i);
        setText(text);
        select(1500, 3);
        QScrollBar *bar = editor()->verticalScrollBar();
        QVERIFY(bar->maximum() > 0);
        // Starts at the opposite end, so the command has to scroll the whole way.
        bar->setValue(toBottom ? 0 : bar->maximum());
        action(command.toLatin1())->trigger();
        QCOMPARE(bar->value(), toBottom ? bar->maximum() : bar->minimum());
        // Scrolling moves only the view; the selection (1500, 3) stays.
        QCOMPARE(selection(), qMakePair(1500, 3));
    }

    // --- Go to line and character --------------------------------------------

    void goToPage() {
        QTabWidget *pages = panel().pages();
        QCOMPARE(pages->count(), 2);
        QCOMPARE(pages->tabText(1), QString("Переход на..."));
        action("miGoTo")->trigger();
        QVERIFY(panel().isVisible());
        QCOMPARE(pages->currentIndex(), 1);
        QStringList labels;
        for (QLabel *l : pages->widget(1)->findChildren<QLabel *>()) labels << l->text();
        // The label text has 45 spaces between the two captions, compared exactly.
        QVERIFY(labels.contains("Строка:" + QString(45, ' ') + "Символ:"));
        QLabel *error = panel().inputErrorLabel();
        QCOMPARE(error->objectName(), QString("Label3"));
        QCOMPARE(error->text(), QString("Ошибка ввода!"));
        QVERIFY(error->font().bold());
        QVERIFY(error->font().underline());
        // The input error label starts hidden and appears only on a failed attempt.
        QVERIFY(error->isHidden());
        QCOMPARE(panel().lineEdit()->objectName(), QString("StringEdit"));
        QCOMPARE(panel().charEdit()->objectName(), QString("SymEdit"));
        QCOMPARE(panel().findChild<QPushButton *>("Button4")->text(), QString("Переход"));
        QPushButton *cancel = panel().findChild<QPushButton *>("Button5");
        QCOMPARE(cancel->text(), QString("Отмена"));
        cancel->click();
        QVERIFY(!panel().isVisible());
    }

    void goToFieldsTakeDigits() {
        action("miGoTo")->trigger();
        QLineEdit *line = panel().lineEdit();
        // The field keeps only ASCII digits: letters, the blank, the sign and the dot are dropped.
        QTest::keyClicks(line, "1a2 -3.");
        QCOMPARE(line->text(), QString("123"));
        QTest::keyClick(line, Qt::Key_Backspace);
        QCOMPARE(line->text(), QString("12"));
        QTest::keyClicks(panel().charEdit(), "x7");
        // Sends a Cyrillic character with no key code, as a non-Latin keyboard layout would, and
        // it must be rejected too.
        QTest::sendKeyEvent(QTest::Click, panel().charEdit(), Qt::Key_unknown, QString("й"),
                            Qt::NoModifier);
        QCOMPARE(panel().charEdit()->text(), QString("7"));
        // The Ctrl shortcuts stay: select all, then a digit replaces it.
        QTest::keyClick(panel().charEdit(), Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(panel().charEdit(), "5");
        QCOMPARE(panel().charEdit()->text(), QString("5"));
    }

    void goTo_data() {
        QTest::addColumn<QString>("line");
        QTest::addColumn<QString>("character");
        // caret is the expected caret after going to the position, or -1 when it stays at 1.
        QTest::addColumn<int>("caret");  // -1: the caret stays
        QTest::addColumn<bool>("inputError");
        // error is the message expected from the error handler, or empty when no report is
        // expected.
        QTest::addColumn<QString>("error");

        // The text: "ab\r\ncdef\r\ng"
        QTest::newRow("start") << "0"
                               << "0" << 0 << false << "";
        QTest::newRow("second line") << "1"
                                     << "2" << 6 << false << "";
        // The character is not bounded by its line: 0 + 5 = 5 lies in the next line.
        QTest::newRow("character beyond the line") << "0"
                                                   << "5" << 5 << false << "";
        QTest::newRow("last line") << "2"
                                   << "0" << 10 << false << "";
        QTest::newRow("line past the end") << "3"
                                           << "0" << 11 << false << "";
        // Positions past the end are clamped to the text's length, 11.
        QTest::newRow("character past the end") << "1"
                                                << "65535" << 11 << false << "";
        QTest::newRow("highest values") << "65535"
                                        << "65535" << 11 << false << "";
        // An empty field only shows the input error label; nothing is reported, and the caret
        // stays.
        QTest::newRow("empty character") << "1"
                                         << "" << -1 << true << "";
        QTest::newRow("empty line") << ""
                                    << "1" << -1 << true << "";
        // Too-large numbers and non-digits typed into the fields go to the error handler; the
        // label stays hidden for them.
        QTest::newRow("line too large")
            << "65536"
            << "0" << -1 << false << "Число «65536» вне допустимых пределов: от 0 до 65535";
        QTest::newRow("character far too large")
            << "0"
            << "99999999999999999999" << -1 << false
            << "Число «99999999999999999999» вне допустимых пределов: от 0 до 65535";
        QTest::newRow("pasted letters")
            << "1x"
            << "0" << -1 << false << "«1x» не является допустимым целым числом";
        QTest::newRow("pasted sign")
            << "0"
            << "-1" << -1 << false << "«-1» не является допустимым целым числом";
    }

    void goTo() {
        QFETCH(QString, line);
        QFETCH(QString, character);
        QFETCH(int, caret);
        QFETCH(bool, inputError);
        QFETCH(QString, error);
        form().show();
        setText("ab\r\ncdef\r\ng");
        editor()->setSelStart(1);
        action("miGoTo")->trigger();
        // An earlier error's label goes away at the next attempt.
        panel().setInputErrorVisible(true);
        QSignalSpy errors(&app::ErrorHandler::instance(), &app::ErrorHandler::errorReported);
        goTo(line, character);
        QCOMPARE(selection(), qMakePair(caret < 0 ? 1 : caret, 0));
        QCOMPARE(!panel().inputErrorLabel()->isHidden(), inputError);
        QCOMPARE(errors.size(), error.isEmpty() ? 0 : 1);
        if (!error.isEmpty())
            QCOMPARE(errors.first().first().toString(), error);
        // The sheets dialog stays open.
        QVERIFY(panel().isVisible());
    }

    void goToCountsLinesAsLaidOut() {
        form().resize(700, 500);
        form().show();
        QVERIFY(QTest::qWaitForWindowExposed(&form()));
        QString paragraph;
        for (int i = 0; i < 60; ++i) paragraph += "слово ";
        setText(paragraph + "\r\nвторой");
        // 60 words wrap into several laid-out lines, which count as separate lines.
        QVERIFY(editor()->lineCount() >= 3);
        // lineIndex(1) is the start of the second laid-out line, inside the paragraph.
        const int second = editor()->lineIndex(1);
        QVERIFY(second > 0 && second < paragraph.size());
        goTo("1", "2");
        QCOMPARE(editor()->SelStart(), second + 2);
        // The paragraph after the wrapped one is the line after its last line.
        const int lines = editor()->lineCount();
        goTo(QString::number(lines - 1), "0");
        // The last line is "второй", which starts after the paragraph and its CRLF.
        QCOMPARE(editor()->SelStart(), paragraph.size() + 2);
    }

    void enterInAGoToFieldGoesAndCreatesNoSheet() {
        form().show();
        setText("ab\r\ncd");
        action("miGoTo")->trigger();
        panel().lineEdit()->setText("1");
        panel().charEdit()->setText("1");
        QTest::keyClick(panel().charEdit(), Qt::Key_Return);
        QCOMPARE(form().pageControl()->count(), 1);
        QCOMPARE(selection(), qMakePair(5, 0));
        // On the sheets page Enter still creates a sheet.
        form().mainPanel()->showSheetsPage();
        QTest::keyClick(form().mainPanel()->nameEdit(), Qt::Key_Return);
        QCOMPARE(form().pageControl()->count(), 2);
    }

    void goToNumbers_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("value");  // -1: an error
        QTest::newRow("zero") << "0" << 0;
        // Leading zeros are accepted, however many there are.
        QTest::newRow("leading zeros") << "000000000000000000042" << 42;
        QTest::newRow("largest") << "65535" << 65535;
        QTest::newRow("too large") << "65536" << -1;
        // A leading blank is rejected rather than trimmed.
        QTest::newRow("blank") << " 1" << -1;
        // A digit from another script is rejected; only ASCII digits count.
        QTest::newRow("other digits") << "١" << -1;
        QTest::newRow("empty") << "" << -1;
    }

    void goToNumbers() {
        QFETCH(QString, text);
        QFETCH(int, value);
        if (value < 0)
            QVERIFY_THROWS_EXCEPTION(Error, app::parseGoToNumber(text));
        else
            QCOMPARE(app::parseGoToNumber(text), value);
    }

    void commandsAreEnabled_data() {
        QTest::addColumn<QString>("name");
        // The actions of every command these tests trigger must be enabled in a fresh window.
        for (const char *name :
             {"N82", "miFindText", "ToolButton12", "miGoogle", "miGoTo", "ToolButton15",
              "ToolButton16", "miPopupScrollUp", "miPopupScrollDown"})
            QTest::newRow(name) << name;
    }

    void commandsAreEnabled() {
        QFETCH(QString, name);
        QVERIFY(form().commands()->actionNamed(name)->isEnabled());
    }
};

int main(int argc, char **argv) {
    // The Application must exist before the window and the dialogs are created in init.
    app::Application application(argc, argv);
    TestFind test;
    return QTest::qExec(&test, argc, argv);
}
#include "test_find.moc"
