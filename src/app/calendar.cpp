/*
 * Builds the non-modal calendar window: a month view with today in bold and underlined, plus date
 * and time labels. A half-second timer, started in the constructor, feeds tick(), which rewrites
 * both labels in the window's locale and calls markToday() when the date changes.
 * installCalendar() parents the window to the shell's main window and binds a command that shows
 * it. showCalendar(Shell&) finds it there again as a direct child.
 */
#include "app/calendar.h"

#include "common/date_time.h"
#include "common/error.h"
#include "shell/command_surface.h"
#include "shell/shell.h"
#include "shell/window_frames.h"

#include <QCalendarWidget>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QScreen>
#include <QTextCharFormat>
#include <QTimer>
#include <QVBoxLayout>

namespace velto::app {

namespace {

QLabel *boldLabel(const QString &text, const QString &name, QWidget *parent) {
    auto *label = new QLabel(text, parent);
    label->setObjectName(name);
    QFont font = label->font();
    font.setBold(true);
    label->setFont(font);
    return label;
}

}  // namespace

TCalendar::TCalendar(QWidget *parent, const QLocale &locale)
    : QDialog(parent, frameFlags(Frame::Dialog)), locale_(locale) {
    setObjectName(QStringLiteral("Calendar"));
    setWindowTitle(QStringLiteral("Календарь"));
    setModal(false);

    calendar_ = new QCalendarWidget(this);
    calendar_->setObjectName(QStringLiteral("sMonthCalendar1"));
    calendar_->setLocale(locale_);
    calendar_->setVerticalHeaderFormat(QCalendarWidget::NoVerticalHeader);
    calendar_->setAccessibleName(QStringLiteral("Календарь"));

    date_ = boldLabel(QStringLiteral("Дата"), QStringLiteral("LabelDate"), this);
    time_ = boldLabel(QStringLiteral("Время"), QStringLiteral("LabelTime"), this);

    auto *labels = new QHBoxLayout;
    labels->addWidget(date_);
    labels->addStretch();
    labels->addWidget(time_);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(calendar_, 1);
    layout->addLayout(labels);

    markToday(QDate::currentDate());
    fixWindowSize(*this, QSize(224, 175));
    // Centres the window on the primary screen's free area; with no primary screen the window
    // keeps the position Qt gives it.
    if (const QScreen *screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());

    clock_ = new QTimer(this);
    clock_->setObjectName(QStringLiteral("TimeDate"));
    // At half a second, the shown time trails the real clock by at most about half a second.
    clock_->setInterval(500);
    connect(clock_, &QTimer::timeout, this, [this] { tick(QDateTime::currentDateTime()); });
    clock_->start();
}

void TCalendar::tick(const QDateTime &now) {
    date_->setText(locale_.toString(now.date(), QLocale::ShortFormat));
    time_->setText(longTimeText(locale_, now.time()));
    if (now.date() != today_)
        markToday(now.date());
}

void TCalendar::markToday(const QDate &today) {
    // Past midnight the mark moves on to the new day.
    if (today_.isValid())
        calendar_->setDateTextFormat(today_, QTextCharFormat());
    QTextCharFormat mark;
    mark.setFontWeight(QFont::Bold);
    mark.setFontUnderline(true);
    calendar_->setDateTextFormat(today, mark);
    // The selection follows the new day only on the first mark, or when it still sat on the old
    // today, so a date the user picked stays selected. For example, with 5 March selected and
    // today_ on 5 March, the move to 6 March selects 6 March; with 2 March selected, the selection
    // stays on 2 March.
    if (!today_.isValid() || calendar_->selectedDate() == today_)
        calendar_->setSelectedDate(today);
    today_ = today;
}

void TCalendar::showCalendar() {
    show();
    raise();
    activateWindow();
}

TCalendar *installCalendar(Shell &shell) {
    auto *calendar = new TCalendar(&shell.window());
    shell.commandSurface().bind("N32", [calendar] { calendar->showCalendar(); });
    return calendar;
}

void showCalendar(Shell &shell) {
    // Only the window that installCalendar() made a direct child of the main window is found, so
    // calling this before installation throws.
    auto *calendar = shell.window().findChild<TCalendar *>(QString(), Qt::FindDirectChildrenOnly);
    if (!calendar)
        throw Error(QStringLiteral("Окно календаря ещё не создано."));
    calendar->showCalendar();
}

}  // namespace velto::app
