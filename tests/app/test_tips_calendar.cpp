/*
 * Drives the tips window (TForm6) and the calendar window through their public accessors and
 * simulated clicks, and checks what a user would see. For each test function, init supplies a
 * fresh temporary profile, a settings object and an owner widget, and cleanup destroys the owner
 * before the settings. Tips tests either create the window directly with a chosen first-tip draw
 * or go through buildEditorWindow and installTips. They then walk the button stack with clickTop,
 * which succeeds only when exactly one stacked button is visible. The hide-at-start box lives in
 * the "sov"/"Check1" store entry, and calendar tests pass explicit times to tick so that labels
 * and today's mark can be compared exactly.
 */
#include "app/calendar.h"
#include "app/main_window.h"
#include "app/tips.h"
#include "program/composition.h"
#include "settings/live_settings.h"
#include "shell/application.h"
#include "shell/command_surface.h"
#include "store/settings_store.h"

#include "support/profile.h"

#include <QCalendarWidget>
#include <QCheckBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSet>
#include <QTemporaryDir>
#include <QTextCharFormat>
#include <QTimer>
#include <QtTest>

using namespace velto;
using app::TForm6;

namespace {

// The stored box, or "" while nothing is stored.
QString storedBox() {
    // A new Group is made on each call, so it reads whatever is stored at that moment. The
    // existence check turns an absent entry into an empty string, which is how the data rows spell
    // "nothing stored".
    store::Group group;
    return group.valueExists("sov", "Check1") ? group.readString("sov", "Check1", {}) : QString();
}

// Callers skip this for an empty data row, so that "nothing stored" really leaves the entry absent
// rather than storing an empty value.
void storeBox(const QString &text) {
    store::Group group;
    group.writeString("sov", "Check1", text);
    group.release();
}

// Buttons of the nine possible first tips, in draw order: draw 0 gives Button5, draw 5 gives
// Button11 and draw 8 gives Button14, matching the rows of
// firstTipIsOneOfNineAndLeavesTheStack_data.
const char *const kFirstTips[] = {"Button5",  "Button6",  "Button7",  "Button8", "Button9",
                                  "Button11", "Button12", "Button13", "Button14"};

}  // namespace

class TestTipsCalendar : public QObject {
    Q_OBJECT

private:
    // Replaced by init for each test function; assigning a new one destroys the previous
    // QTemporaryDir, which removes its directory by default.
    std::unique_ptr<QTemporaryDir> dir_;
    // Handed by reference to every tips window and editor window built in a test, so it has to
    // outlive them.
    std::unique_ptr<settings::LiveSettings> live_;
    std::unique_ptr<QWidget> owner_;

    // A tips window created as at start-up, with the first tip `firstTip`.
    TForm6 *createTips(int firstTip) {
        // The chosen tip is shown and taken out of the stack at creation. Whether the window
        // becomes visible follows the stored box, as shownAtStartUnlessTheBoxIsStored checks.
        auto *tips = new TForm6(owner_.get(), *live_);
        tips->create(firstTip);
        return tips;
    }

    // Clicks the top of the stack and tells whether the click reached it
    // alone: it was the one button shown and leaves the stack.
    static bool clickTop(TForm6 *tips) {
        // A null top means the stack is empty, and that also counts as a failed click.
        QPushButton *top = tips->topButton();
        // isVisibleTo(tips) measures visibility relative to the tips window, so the checks still
        // work while the window itself is hidden, as in showingAgainKeepsTheStack.
        if (!top || !top->isVisibleTo(tips))
            return false;
        // Every other tip's button must be hidden; if one is visible alongside the top, the helper
        // fails before clicking anything.
        for (const app::Tip &tip : TForm6::tips())
            if (tip.button != top->objectName() && tips->nextButton(tip.button)->isVisibleTo(tips))
                return false;
        QTest::mouseClick(top, Qt::LeftButton);
        // Success needs both effects: the clicked button hides, and its name drops out of the
        // stack so that topButton moves on.
        return !top->isVisibleTo(tips) && !tips->inStack(top->objectName());
    }

private slots:
    void init() {
        // Each test function starts from an empty profile, so a box value stored by one test never
        // decides visibility in the next.
        dir_ = temporaryProfile();
        live_ = std::make_unique<settings::LiveSettings>();
        owner_ = std::make_unique<QWidget>();
    }

    void cleanup() {
        // The owner goes first, so tips windows created on it are destroyed while the settings
        // they were given by reference still exist.
        owner_.reset();
        live_.reset();
    }

    void firstTipIsOneOfNineAndLeavesTheStack_data() {
        // Each row pairs a draw index with what it must show: the tip's button, the label text and
        // the start of the memo text.
        QTest::addColumn<int>("draw");
        QTest::addColumn<QString>("button");
        QTest::addColumn<QString>("label");
        QTest::addColumn<QString>("textStart");
        QTest::newRow("0") << 0 << "Button5"
                           << "Совет 18/26"
                           << "Velto поддерживает множество";
        QTest::newRow("1") << 1 << "Button6"
                           << "Совет 19/26"
                           << "Вы можете писать текст";
        QTest::newRow("2") << 2 << "Button7"
                           << "Совет 20/26"
                           << "Для того, что бы скрыть";
        QTest::newRow("3") << 3 << "Button8"
                           << "Совет 21/26"
                           << "Для более детальной информации смотирте";
        QTest::newRow("4") << 4 << "Button9"
                           << "Совет 22/26"
                           << "Как и во всех программах";
        QTest::newRow("5") << 5 << "Button11"
                           << "Совет 1/26"
                           << "В отличии от панели";
        QTest::newRow("6") << 6 << "Button12"
                           << "Совет 2/26"
                           << "Если у Вас мощный компьютер";
        QTest::newRow("7") << 7 << "Button13"
                           << "Совет 2/26"
                           << "В настройках программы Вы можете включить функцию "
                              "\"Автосохранение\"\nФункция";
        QTest::newRow("8") << 8 << "Button14"
                           << "Совет 2/26"
                           << "Если Вы хотите,что бы на Вашем компьютере";
    }

    void firstTipIsOneOfNineAndLeavesTheStack() {
        QFETCH(int, draw);
        QFETCH(QString, button);
        QFETCH(QString, label);
        QFETCH(QString, textStart);
        TForm6 *tips = createTips(draw);
        QCOMPARE(tips->label()->text(), label);
        QVERIFY2(tips->memo()->toPlainText().startsWith(textStart),
                 qPrintable(tips->memo()->toPlainText()));
        // The drawn tip's button is already gone from the stack straight after creation, before
        // any click.
        QVERIFY(!tips->inStack(button));
        // The rest of the stack is untouched: the next click goes to the top.
        QCOMPARE(tips->topButton()->objectName(), QStringLiteral("Button32"));
        // Twenty-seven of the listed tips remain stacked after one has been shown.
        int inStack = 0;
        for (const app::Tip &tip : TForm6::tips()) inStack += tips->inStack(tip.button) ? 1 : 0;
        QCOMPARE(inStack, 27);
        // Walking the stack skips the tip already shown.
        QStringList reached;
        // Clicking until topButton returns null empties the stack. Each clickTop must succeed, and
        // the collected names show which buttons came up.
        while (tips->topButton()) {
            reached << tips->topButton()->objectName();
            QVERIFY(clickTop(tips));
        }
        // The drawn tip never comes up again, and exactly 27 buttons are reached.
        QVERIFY(!reached.contains(button));
        QCOMPARE(reached.size(), 27);
    }

    void drawIsOneOfNineAndEachCanComeUp() {
        // Over many starts every one of the nine comes up, and nothing else.
        QSet<int> drawn;
        // All 500 draws must stay within 0..8, and together they must hit every value at least
        // once. A draw that could never yield one of the nine fails the size check.
        for (int start = 0; start < 500; ++start) {
            const int r = TForm6::drawFirstTip();
            QVERIFY2(r >= 0 && r < 9, qPrintable(QString::number(r)));
            drawn << r;
        }
        QCOMPARE(drawn.size(), 9);

        // The program's own installation shows one of them.
        program::EditorWindow built = program::buildEditorWindow(*live_);
        // installTips uses the program's own random draw, so the exact tip is unknown. The test
        // only requires that exactly one button is missing from the stack and that it belongs to
        // kFirstTips.
        TForm6 *tips = app::installTips(*built.window);
        QStringList missing;
        for (const app::Tip &tip : TForm6::tips())
            if (!tips->inStack(tip.button))
                missing << tip.button;
        QCOMPARE(missing.size(), 1);
        QVERIFY2(std::find(std::begin(kFirstTips), std::end(kFirstTips), missing.first()) !=
                     std::end(kFirstTips),
                 qPrintable(missing.first()));
    }

    void walkThroughTheStack_data() {
        // clicks is how many clickTop calls empty the stack. labelAfterTop is the label expected
        // after the first click, which keeps the drawn tip's label; for example, draw 5 shows
        // Button11 and leaves "Совет 1/26".
        QTest::addColumn<int>("draw");
        QTest::addColumn<bool>("fromStart");
        QTest::addColumn<int>("clicks");
        QTest::addColumn<QString>("labelAfterTop");
        // After start-up one tip is already shown, so 27 clicks empty the stack.
        QTest::newRow("after start, Button5 shown") << 0 << false << 27 << "Совет 18/26";
        QTest::newRow("after start, Button11 shown") << 5 << false << 27 << "Совет 1/26";
        QTest::newRow("after start, Button14 shown") << 8 << false << 27 << "Совет 2/26";
        // "В начало" brings all twenty-eight back.
        QTest::newRow("after В начало") << 3 << true << 28 << "Совет 0/26";
    }

    void walkThroughTheStack() {
        QFETCH(int, draw);
        QFETCH(bool, fromStart);
        QFETCH(int, clicks);
        QFETCH(QString, labelAfterTop);
        TForm6 *tips = createTips(draw);
        tips->show();
        if (fromStart) {
            // Somewhere in the middle of the stack first.
            for (int i = 0; i < 5; ++i) QVERIFY(clickTop(tips));
            // After five clicks the "В начало" button must reset the label to "Совет 0/26", empty
            // the memo and put every button back. The checks below then hold for both kinds of
            // row.
            QTest::mouseClick(tips->startButton(), Qt::LeftButton);
            QCOMPARE(tips->label()->text(), QStringLiteral("Совет 0/26"));
            QCOMPARE(tips->memo()->toPlainText(), QString());
        }
        // Either way the walk begins at Button32, whose caption is "Следующий---->" in bold.
        QCOMPARE(tips->topButton()->objectName(), QStringLiteral("Button32"));
        QCOMPARE(tips->topButton()->text(), QStringLiteral("Следующий---->"));
        QVERIFY(tips->topButton()->font().bold());

        QVERIFY(clickTop(tips));
        // The top button keeps the label as it was.
        QCOMPARE(tips->label()->text(), labelAfterTop);
        // Only the memo text changes on this first click.
        QCOMPARE(tips->memo()->toPlainText(),
                 QStringLiteral("Вы можете отключить Советы при каждом запуске программы!"));
        QCOMPARE(tips->topButton()->objectName(), QStringLiteral("Button30"));
        QCOMPARE(tips->topButton()->text(), QStringLiteral("-->"));
        QVERIFY(clickTop(tips));
        QCOMPARE(tips->label()->text(), QStringLiteral("Совет 15/26"));
        // A line break of the text is one in the memo.
        QCOMPARE(tips->memo()->toPlainText(),
                 QStringLiteral("Нажав Ctrl+D или \"О программе\" -> \"Проверить обновления\"\n"
                                "Вы можете загрузить не только оффициальную,но и BETA версию "
                                "Velto."));
        QCOMPARE(tips->memo()->document()->blockCount(), 2);

        // Two clicks are already done, so starting at 2 makes the total equal clicks. With 27 or
        // 28 clicks the last one must land on the final tip, labelled "Совет 17/26".
        for (int i = 2; i < clicks; ++i) QVERIFY(clickTop(tips));
        QCOMPARE(tips->label()->text(), QStringLiteral("Совет 17/26"));
        QVERIFY(tips->memo()->toPlainText().startsWith(
            QStringLiteral("Что бы зашифровать или расшифровать текст")));
        // An empty stack leaves no top button and hides every tip's button.
        QCOMPARE(tips->topButton(), nullptr);
        for (const app::Tip &tip : TForm6::tips())
            QVERIFY2(!tips->nextButton(tip.button)->isVisible(), tip.button);
    }

    void showingAgainKeepsTheStack() {
        // A stored "1" keeps the window hidden at start, so the first two clicks happen on an
        // invisible window. After Button32 and Button30 the top is Button28.
        storeBox("1");
        program::EditorWindow built = program::buildEditorWindow(*live_);
        TForm6 *tips = app::installTips(*built.window);
        QVERIFY(!tips->isVisible());
        QVERIFY(clickTop(tips));
        QVERIFY(clickTop(tips));
        const QString top = tips->topButton()->objectName();
        QCOMPARE(top, QStringLiteral("Button28"));
        // The action registered under the name N9 carries the F2 shortcut, and triggering it must
        // show the tips window.
        QAction *n9 = built.window->commands()->action("N9");
        QCOMPARE(n9->shortcut(), QKeySequence(QStringLiteral("F2")));
        QVERIFY(n9->isEnabled());
        // Two rounds of showing and closing check that the window comes back in the same state
        // each time; close must also report success.
        for (int showing = 0; showing < 2; ++showing) {
            n9->trigger();
            QVERIFY(tips->isVisible());
            // No new tip is drawn: what was shown stays, so does the stack.
            QCOMPARE(tips->topButton()->objectName(), top);
            // "Совет 15/26" and the Ctrl+D text are what the second of the two earlier clicks
            // showed.
            QCOMPARE(tips->label()->text(), QStringLiteral("Совет 15/26"));
            QVERIFY(tips->memo()->toPlainText().startsWith(QStringLiteral("Нажав Ctrl+D")));
            QVERIFY(tips->close());
        }
    }

    void shownAtStartUnlessTheBoxIsStored_data() {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<bool>("shown");
        // Any value that reads as a nonzero number ticks the box and hides the window. "0" or text
        // that is not a number leaves the window shown.
        QTest::newRow("nothing stored") << "" << true;
        QTest::newRow("0") << "0" << true;
        QTest::newRow("1") << "1" << false;
        QTest::newRow("2 reads as ticked") << "2" << false;
        QTest::newRow("no number") << "yes" << true;
    }

    void shownAtStartUnlessTheBoxIsStored() {
        QFETCH(QString, stored);
        QFETCH(bool, shown);
        if (!stored.isEmpty())
            storeBox(stored);
        // The draw has no bearing on anything this test checks.
        TForm6 *tips = createTips(4);
        QCOMPARE(tips->isVisible(), shown);
        // The box is ticked exactly when the window stays hidden.
        QCOMPARE(tips->hideAtStartBox()->isChecked(), !shown);
        QVERIFY(tips->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
        QCOMPARE(tips->windowTitle(), QStringLiteral("Советы"));
    }

    void boxIsStoredWhenTheWindowCloses_data() {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QString>("how");
        QTest::addColumn<QString>("expected");
        // An empty stored value starts with the box unticked, so one click ticks it and "1" is
        // expected. A stored "1" starts ticked, and the click gives "0". Escape is exercised only
        // in the ticked case.
        QTest::newRow("ticked, Закрыть") << ""
                                         << "button"
                                         << "1";
        QTest::newRow("ticked, frame") << ""
                                       << "frame"
                                       << "1";
        QTest::newRow("ticked, Escape") << ""
                                        << "escape"
                                        << "1";
        QTest::newRow("unticked, Закрыть") << "1"
                                           << "button"
                                           << "0";
        QTest::newRow("unticked, frame") << "1"
                                         << "frame"
                                         << "0";
    }

    void boxIsStoredWhenTheWindowCloses() {
        QFETCH(QString, stored);
        QFETCH(QString, how);
        QFETCH(QString, expected);
        if (!stored.isEmpty())
            storeBox(stored);
        TForm6 *tips = createTips(0);
        tips->show();
        // On the box itself: the widget is wider than its box and caption.
        QCheckBox *box = tips->hideAtStartBox();
        // The click point lies half the box's height in from the top-left corner; a 20-pixel-high
        // box, for example, is clicked at (10, 10).
        QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(box->height() / 2, box->height() / 2));
        QCOMPARE(tips->hideAtStartBox()->isChecked(), expected == "1");
        // The click changes nothing stored yet.
        QCOMPARE(storedBox(), stored);
        // Each way of closing must hide the window and write the box's state to the store.
        if (how == "button")
            QTest::mouseClick(tips->closeButton(), Qt::LeftButton);
        else if (how == "frame")
            QVERIFY(tips->close());
        else
            QTest::keyClick(tips, Qt::Key_Escape);
        QVERIFY(!tips->isVisible());
        QCOMPARE(storedBox(), expected);
    }

    void calendarLabels_data() {
        // Each locale formats 5 March 2024, 14:03:07 in its own short date and time formats, for
        // example "05.03.2024" in Russian and "3/5/24" in US English.
        QTest::addColumn<QLocale>("locale");
        QTest::addColumn<QString>("date");
        QTest::addColumn<QString>("time");
        QTest::newRow("Russian") << QLocale(QLocale::Russian, QLocale::Russia) << "05.03.2024"
                                 << "14:03:07";
        QTest::newRow("German") << QLocale(QLocale::German, QLocale::Germany) << "05.03.24"
                                << "14:03:07";
        QTest::newRow("US English") << QLocale(QLocale::English, QLocale::UnitedStates) << "3/5/24"
                                    << "2:03:07 PM";
    }

    void calendarLabels() {
        QFETCH(QLocale, locale);
        QFETCH(QString, date);
        QFETCH(QString, time);
        app::TCalendar calendar(nullptr, locale);
        // Before the first tick the labels hold their captions.
        QCOMPARE(calendar.dateLabel()->text(), QStringLiteral("Дата"));
        QCOMPARE(calendar.timeLabel()->text(), QStringLiteral("Время"));
        // tick takes the time to show as an argument, so the expected strings do not depend on the
        // real clock.
        calendar.tick(QDateTime(QDate(2024, 3, 5), QTime(14, 3, 7)));
        QCOMPARE(calendar.dateLabel()->text(), date);
        QCOMPARE(calendar.timeLabel()->text(), time);
        QVERIFY(calendar.dateLabel()->font().bold());
        QVERIFY(calendar.timeLabel()->font().bold());
    }

    void calendarClockRunsWhileHidden() {
        program::EditorWindow built = program::buildEditorWindow(*live_);
        auto *calendar = built.window->findChild<app::TCalendar *>();
        QVERIFY(calendar);
        QVERIFY(!calendar->isVisible());
        // The 500 ms timer runs from construction, even though the calendar is never shown.
        QVERIFY(calendar->clock()->isActive());
        QCOMPARE(calendar->clock()->interval(), 500);
        const QLocale system = QLocale::system();
        // QTRY_COMPARE keeps polling up to its default timeout, which gives the timer the chance
        // to fire at least once.
        QTRY_COMPARE(calendar->dateLabel()->text(),
                     system.toString(QDate::currentDate(), QLocale::ShortFormat));
        // Once the calendar has ticked, the time label no longer shows its caption.
        QVERIFY(calendar->timeLabel()->text() != QStringLiteral("Время"));
        QVERIFY(!calendar->isVisible());
    }

    void calendarMarksToday() {
        app::TCalendar calendar(nullptr);
        const QDate today = QDate::currentDate();
        // A new calendar selects today and makes it bold, while other days keep the default
        // weight.
        QCOMPARE(calendar.calendar()->selectedDate(), today);
        QCOMPARE(calendar.calendar()->dateTextFormat(today).fontWeight(), int(QFont::Bold));
        QCOMPARE(calendar.calendar()->dateTextFormat(today.addDays(1)).fontWeight(),
                 QTextCharFormat().fontWeight());
        // Past midnight the mark moves on.
        calendar.tick(QDateTime(today.addDays(1), QTime(0, 0, 1)));
        QCOMPARE(calendar.calendar()->selectedDate(), today.addDays(1));
        QCOMPARE(calendar.calendar()->dateTextFormat(today.addDays(1)).fontWeight(),
                 int(QFont::Bold));
        // The previous day loses the bold mark when the selection moves.
        QVERIFY(calendar.calendar()->dateTextFormat(today).fontWeight() != int(QFont::Bold));
    }

    void calendarCommandsShowIt() {
        program::EditorWindow built = program::buildEditorWindow(*live_);
        auto *calendar = built.window->findChild<app::TCalendar *>();
        // Both the action named N32, with shortcut Ctrl+Alt+K, and showCalendar must show the
        // TCalendar found in the window, including after it has been closed.
        QAction *n32 = built.window->commands()->action("N32");
        QCOMPARE(n32->shortcut(), QKeySequence(QStringLiteral("Ctrl+Alt+K")));
        QVERIFY(n32->isEnabled());
        n32->trigger();
        QVERIFY(calendar->isVisible());
        QCOMPARE(calendar->windowTitle(), QStringLiteral("Календарь"));
        calendar->close();
        QVERIFY(!calendar->isVisible());
        app::showCalendar(*built.window);
        QVERIFY(calendar->isVisible());
    }
};

int main(int argc, char **argv) {
    // main is written by hand so that the tests run under app::Application instead of the plain
    // application object QTEST_MAIN would create.
    app::Application application(argc, argv);
    TestTipsCalendar test;
    return QTest::qExec(&test, argc, argv);
}
#include "test_tips_calendar.moc"
