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
#include <QCheckBox>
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

QString notFound(const QString &what) {
    return "Не могу найти \"" + what + "\" в тексте";
}
QString noMore(const QString &what) {
    return "Больше не найдено  \"" + what + "\" В тексте :(";
}

}  // namespace

class TestFind : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<QTemporaryDir> dir_;
    std::unique_ptr<settings::LiveSettings> live_;
    std::unique_ptr<TForm1> form_;
    QList<QUrl> opened_;

    TForm1 &form() { return *form_; }
    app::FindCommands &commands() { return *app::FindCommands::of(form()); }
    app::FindDialog &findDialog() { return *commands().findDialog(); }
    app::ReplaceDialog &replaceDialog() { return *commands().replaceDialog(); }
    app::TMainPanel &panel() { return *form().mainPanel(); }
    QAction *action(const char *name) { return form().commands()->actionNamed(name); }
    editing::SheetEditor *editor() { return form().sheetManager()->activeSheet()->editor(); }
    void setText(const QString &text) {
        editor()->Clear();
        editor()->typeText(text);
    }
    void select(int start, int length) {
        editor()->setSelStart(start);
        editor()->setSelLength(length);
    }
    QPair<int, int> selection() { return {editor()->SelStart(), editor()->SelLength()}; }
    void findNextClick(const QString &what) {
        findDialog().findEdit()->setText(what);
        findDialog().findNextButton()->click();
    }
    void replaceClick(const QString &what, const QString &with, bool all) {
        replaceDialog().findEdit()->setText(what);
        replaceDialog().replaceEdit()->setText(with);
        (all ? replaceDialog().replaceAllButton() : replaceDialog().replaceButton())->click();
    }
    void goTo(const QString &line, const QString &character) {
        panel().lineEdit()->setText(line);
        panel().charEdit()->setText(character);
        panel().findChild<QPushButton *>("Button4")->click();
    }

private slots:
    void init() {
        dir_ = temporaryProfile();
        qputenv("HOME", dir_->path().toUtf8());
        live_ = std::make_unique<settings::LiveSettings>();
        form_ = program::buildEditorWindow(*live_).window;
        opened_.clear();
        commands().setUrlOpener([this](const QUrl &url) { opened_ << url; });
    }

    void cleanup() {
        form_.reset();
        live_.reset();
    }

    // --- The search alone ------------------------------------------------

    void findSteps_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("what");
        // One entry per find-next request: the selected start, or -1 with the
        // warning that request shows (1: nothing at all, 2: nothing more).
        QTest::addColumn<QList<int>>("starts");
        QTest::addColumn<QList<int>>("warnings");

        QTest::newRow("walk and start over")
            << "abcabc"
            << "bc" << QList<int>{1, 4, -1, 1} << QList<int>{0, 0, 2, 0};
        QTest::newRow("case matters") << "abc"
                                      << "ABC" << QList<int>{-1, -1} << QList<int>{1, 1};
        QTest::newRow("no overlapping matches")
            << "aaaa"
            << "aa" << QList<int>{0, 2, -1} << QList<int>{0, 0, 2};
        QTest::newRow("line breaks count two")
            << "ab\r\ncab"
            << "ab" << QList<int>{0, 5, -1} << QList<int>{0, 0, 2};
        QTest::newRow("across a line break") << "ab\r\ncab"
                                             << "b\r\nc" << QList<int>{1, -1} << QList<int>{0, 2};
        QTest::newRow("match at the very end")
            << "xyz"
            << "z" << QList<int>{2, -1, 2} << QList<int>{0, 2, 0};
    }

    void findSteps() {
        QFETCH(QString, text);
        QFETCH(QString, what);
        QFETCH(QList<int>, starts);
        QFETCH(QList<int>, warnings);
        TextSearch search;
        for (int i = 0; i < starts.size(); ++i) {
            const TextSearch::Result r = search.find(text, what, true);
            QCOMPARE(r.start, starts[i]);
            const TextSearch::Outcome outcome = warnings[i] == 0   ? TextSearch::Outcome::Found
                                                : warnings[i] == 1 ? TextSearch::Outcome::NotFound
                                                                   : TextSearch::Outcome::NoMore;
            QCOMPARE(r.outcome, outcome);
            QCOMPARE(search.findPosition(), starts[i] + 1);
            if (r.start >= 0)
                QCOMPARE(text.mid(r.start, r.length), what);
        }
    }

    void searchWithoutFindNextCoversTheWholeText() {
        TextSearch search;
        QCOMPARE(search.find("abcabc", "bc", true).start, 1);
        QCOMPARE(search.find("abcabc", "bc", false).start, 1);
        QCOMPARE(search.find("abcabc", "zz", false).outcome, TextSearch::Outcome::NotFound);
        QCOMPARE(search.findPosition(), 0);
    }

    void warningTexts() {
        QCOMPARE(TextSearch::warning(TextSearch::Outcome::NoMore, "bc"),
                 QString("Больше не найдено  \"bc\" В тексте :("));
        QCOMPARE(TextSearch::warning(TextSearch::Outcome::NotFound, "bc"),
                 QString("Не могу найти \"bc\" в тексте"));
    }

    void replacePlans_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("what");
        QTest::addColumn<int>("selStart");
        QTest::addColumn<int>("selLength");
        QTest::addColumn<QList<int>>("starts");

        // clang-format off
        QTest::newRow("all") << "xax" << "x" << 0 << 0 << QList<int>{0, 2};
        QTest::newRow("none") << "abc" << "x" << 0 << 0 << QList<int>{};
        QTest::newRow("not overlapping") << "aaaa" << "aa" << 0 << 0 << QList<int>{0, 2};
        // The selection is cut out first: the text around it is searched
        // on its own, so "aa" overlapping it is not an occurrence.
        QTest::newRow("selection in an overlap") << "aaaa" << "aa" << 1 << 2 << QList<int>{1};
        QTest::newRow("selection last") << "x-x-x" << "x" << 4 << 1 << QList<int>{0, 2, 4};
        QTest::newRow("selection first") << "x-x-x" << "x" << 0 << 1 << QList<int>{0, 2, 4};
        QTest::newRow("selection other text") << "x-x" << "x" << 1 << 1 << QList<int>{0, 2};
        // clang-format on
    }

    void replacePlans() {
        QFETCH(QString, text);
        QFETCH(QString, what);
        QFETCH(int, selStart);
        QFETCH(int, selLength);
        QFETCH(QList<int>, starts);
        const text::ReplacePlan plan = text::planReplaceAll(text, what, selStart, selLength);
        QCOMPARE(QList<int>(plan.starts.begin(), plan.starts.end()), starts);
    }

    // --- Find in the main window -------------------------------------------

    void findNextWalksThroughTheMatches() {
        Messages m;
        setText("abcabc");
        commands().showFind();
        QVERIFY(findDialog().isVisible());
        QVERIFY(!findDialog().isModal());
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
        QCOMPARE(form().focusWidget(), static_cast<QWidget *>(editor()));
    }

    void findIsCaseSensitive() {
        Messages m;
        setText("abc");
        editor()->setSelStart(1);
        findNextClick("ABC");
        QCOMPARE(m.texts(), QStringList{notFound("ABC")});
        QCOMPARE(selection(), qMakePair(1, 0));
        QCOMPARE(commands().search().findPosition(), 0);
    }

    void findInTextStartsOver() {
        Messages m;
        setText("abcabcabc");
        findNextClick("bc");
        findNextClick("bc");
        QCOMPARE(selection(), qMakePair(4, 2));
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
        QCOMPARE(commands().search().findPosition(), 2);
        QVERIFY(m.shown.isEmpty());
    }

    void findPositionIsOneForAllSheets() {
        Messages m;
        setText("abcabc");
        findNextClick("bc");
        form().mainPanel()->nameEdit()->setText("Второй");
        form().sheetManager()->createFromDialog();
        setText("bc bc bc");
        // Goes on after position 2 of the other sheet: from index 3.
        findNextClick("bc");
        QCOMPARE(selection(), qMakePair(3, 2));
    }

    void windowsKeepTheirTexts() {
        commands().showFind();
        findDialog().findEdit()->setText("слово");
        findDialog().hide();
        commands().showFind();
        QVERIFY(findDialog().isVisible());
        QCOMPARE(findDialog().findText(), QString("слово"));
        commands().showReplace();
        replaceDialog().findEdit()->setText("что");
        replaceDialog().replaceEdit()->setText("чем");
        replaceDialog().findChild<QPushButton *>("CancelButton")->click();
        QVERIFY(!replaceDialog().isVisible());
        commands().showReplace();
        QVERIFY(replaceDialog().isVisible());
        QVERIFY(!replaceDialog().isModal());
        QCOMPARE(replaceDialog().findText(), QString("что"));
        QCOMPARE(replaceDialog().replaceText(), QString("чем"));
    }

    void windowsOfferNoUnusedOptions() {
        QCOMPARE(findDialog().objectName(), QString("FindDialog1"));
        QCOMPARE(replaceDialog().objectName(), QString("ReplaceDialog1"));
        for (QDialog *d :
             {static_cast<QDialog *>(&findDialog()), static_cast<QDialog *>(&replaceDialog())}) {
            QVERIFY(d->findChildren<QCheckBox *>().isEmpty());
            QVERIFY(d->findChildren<QRadioButton *>().isEmpty());
        }
        QStringList buttons;
        for (QPushButton *b : replaceDialog().findChildren<QPushButton *>()) buttons << b->text();
        buttons.sort();
        QCOMPARE(buttons, (QStringList{"Заменить", "Заменить все", "Отмена"}));
        // Nothing to search for, nothing to press.
        QVERIFY(!findDialog().findNextButton()->isEnabled());
        QVERIFY(!replaceDialog().replaceAllButton()->isEnabled());
        findDialog().findEdit()->setText("a");
        QVERIFY(findDialog().findNextButton()->isEnabled());
    }

    // --- Replace -----------------------------------------------------------

    void replaceStep_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("selStart");
        QTest::addColumn<int>("selLength");
        QTest::addColumn<QString>("what");
        QTest::addColumn<QString>("with");
        QTest::addColumn<QString>("result");
        QTest::addColumn<int>("caret");
        QTest::addColumn<QStringList>("messages");

        QTest::newRow("selected occurrence, an earlier one exists")
            << "ab ab ab" << 3 << 2 << "ab"
            << "XYZ"
            << "ab XYZ ab" << 6 << QStringList();
        QTest::newRow("nothing selected: the first occurrence") << "ab ab" << 4 << 0 << "ab"
                                                                << "c"
                                                                << "c ab" << 1 << QStringList();
        QTest::newRow("other selection: the first occurrence") << "xx ab ab" << 0 << 2 << "ab"
                                                               << "c"
                                                               << "xx c ab" << 4 << QStringList();
        QTest::newRow("not found: the selection stays")
            << "xx ab" << 0 << 2 << "zz"
            << "c"
            << "xx ab" << -1 << QStringList{notFound("zz")};
        QTest::newRow("empty replacement deletes") << "a-b" << 0 << 0 << "-"
                                                   << ""
                                                   << "ab" << 1 << QStringList();
        QTest::newRow("across lines") << "ab\r\ncd" << 0 << 0 << "b\r\nc"
                                      << "-"
                                      << "a-d" << 2 << QStringList();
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
        Messages m;
        setText(text);
        select(selStart, selLength);
        replaceClick(what, with, false);
        QCOMPARE(editor()->Text(), result);
        QCOMPARE(m.texts(), messages);
        if (caret < 0)
            QCOMPARE(selection(), qMakePair(selStart, selLength));
        else
            QCOMPARE(selection(), qMakePair(caret, 0));
        // One undo step gives the text back.
        if (result != text) {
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

        // The caret keeps its place in the text; at the start of an
        // occurrence or on a selected one it ends after the replacement.
        // clang-format off
        QTest::newRow("x by y in xax") << "xax" << 0 << 0 << "x" << "y" << "yay" << 1;
        QTest::newRow("a by ab ends") << "aaa" << 0 << 0 << "a" << "ab" << "ababab" << 2;
        QTest::newRow("text by itself ends") << "abab" << 0 << 0 << "ab" << "ab" << "abab" << 2;
        QTest::newRow("aa by a in aaaa, one pass") << "aaaa" << 0 << 0 << "aa" << "a" << "aa" << 1;
        QTest::newRow("selection first, then the rest")
            << "x-x-x" << 4 << 1 << "x" << "yy" << "yy-yy-yy" << 8;
        QTest::newRow("selection alone") << "x" << 0 << 1 << "x" << "" << "" << 0;
        QTest::newRow("lines") << "a\r\nba\r\na" << 0 << 0 << "a" << "zz" << "zz\r\nbzz\r\nzz" << 2;
        QTest::newRow("line breaks replaced") << "a\r\nb\r\nc" << 0 << 0 << "\r\n" << "+" << "a+b+c" << 0;
        QTest::newRow("caret between occurrences") << "ab x ab" << 3 << 0 << "ab" << "c" << "c x c" << 2;
        // clang-format on
        QTest::newRow("nothing found") << "abc" << 1 << 1 << "x"
                                       << "y"
                                       << "abc" << -1;
    }

    void replaceAll() {
        QFETCH(QString, text);
        QFETCH(int, selStart);
        QFETCH(int, selLength);
        QFETCH(QString, what);
        QFETCH(QString, with);
        QFETCH(QString, result);
        QFETCH(int, caret);
        Messages m;
        setText(text);
        select(selStart, selLength);
        editor()->document()->setModified(false);
        replaceClick(what, with, true);
        QCOMPARE(editor()->Text(), result);
        // Every replace-all ends with the one warning of the search that fails.
        QCOMPARE(m.texts(), QStringList{notFound(what)});
        QCOMPARE(commands().search().findPosition(), 0);
        if (caret < 0) {
            QCOMPARE(selection(), qMakePair(selStart, selLength));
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
        for (int i = 0; i < 40000; ++i) text += QString("строка x %1\r\n").arg(i);
        editor()->setLinesText(text);
        // The view away from the caret, which stays at the start.
        editor()->setSelStart(0);
        editor()->verticalScrollBar()->setValue(editor()->verticalScrollBar()->maximum() / 2);
        QCoreApplication::processEvents();
        const int topBlock = editor()->cursorForPosition(QPoint(0, 0)).blockNumber();
        QVERIFY(topBlock > 1000);
        replaceClick("x", "yy", true);
        QCOMPARE(editor()->Text().count("yy"), 40000);
        if (caretMoved) {
            editor()->setSelStart(5);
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
        bar->setValue(toBottom ? 0 : bar->maximum());
        action(command.toLatin1())->trigger();
        QCOMPARE(bar->value(), toBottom ? bar->maximum() : bar->minimum());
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
        QVERIFY(labels.contains("Строка:" + QString(45, ' ') + "Символ:"));
        QLabel *error = panel().inputErrorLabel();
        QCOMPARE(error->objectName(), QString("Label3"));
        QCOMPARE(error->text(), QString("Ошибка ввода!"));
        QVERIFY(error->font().bold());
        QVERIFY(error->font().underline());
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
        QTest::keyClicks(line, "1a2 -3.");
        QCOMPARE(line->text(), QString("123"));
        QTest::keyClick(line, Qt::Key_Backspace);
        QCOMPARE(line->text(), QString("12"));
        QTest::keyClicks(panel().charEdit(), "x7");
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
        QTest::addColumn<int>("caret");  // -1: the caret stays
        QTest::addColumn<bool>("inputError");
        QTest::addColumn<QString>("error");

        // The text: "ab\r\ncdef\r\ng"
        QTest::newRow("start") << "0"
                               << "0" << 0 << false << "";
        QTest::newRow("second line") << "1"
                                     << "2" << 6 << false << "";
        QTest::newRow("character beyond the line") << "0"
                                                   << "5" << 5 << false << "";
        QTest::newRow("last line") << "2"
                                   << "0" << 10 << false << "";
        QTest::newRow("line past the end") << "3"
                                           << "0" << 11 << false << "";
        QTest::newRow("character past the end") << "1"
                                                << "65535" << 11 << false << "";
        QTest::newRow("highest values") << "65535"
                                        << "65535" << 11 << false << "";
        QTest::newRow("empty character") << "1"
                                         << "" << -1 << true << "";
        QTest::newRow("empty line") << ""
                                    << "1" << -1 << true << "";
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
        QVERIFY(editor()->lineCount() >= 3);
        const int second = editor()->lineIndex(1);
        QVERIFY(second > 0 && second < paragraph.size());
        goTo("1", "2");
        QCOMPARE(editor()->SelStart(), second + 2);
        // The paragraph after the wrapped one is the line after its last line.
        const int lines = editor()->lineCount();
        goTo(QString::number(lines - 1), "0");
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
        QTest::newRow("leading zeros") << "000000000000000000042" << 42;
        QTest::newRow("largest") << "65535" << 65535;
        QTest::newRow("too large") << "65536" << -1;
        QTest::newRow("blank") << " 1" << -1;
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
    app::Application application(argc, argv);
    TestFind test;
    return QTest::qExec(&test, argc, argv);
}
#include "test_find.moc"
