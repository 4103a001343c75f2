#pragma once

#include <QDateTime>
#include <QDialog>
#include <QLocale>

class QCalendarWidget;
class QLabel;
class QTimer;

namespace velto::app {

class Shell;

// The calendar "Календарь": the month with today marked, and the date and
// time of its clock, which ticks from creation on, hidden or not, so that
// the window shows them fresh whenever it opens.
class TCalendar : public QDialog {
    Q_OBJECT
public:
    // The labels speak `locale`'s short date and long time (the system's
    // unless a caller chooses).
    explicit TCalendar(QWidget *parent, const QLocale &locale = QLocale::system());

    // One tick of the clock at `now`.
    void tick(const QDateTime &now);

    QCalendarWidget *calendar() const { return calendar_; }
    QLabel *dateLabel() const { return date_; }
    QLabel *timeLabel() const { return time_; }
    QTimer *clock() const { return clock_; }

    // "Календарь": shows the window and brings it to the front.
    void showCalendar();

private:
    void markToday(const QDate &today);

    QLocale locale_;
    QCalendarWidget *calendar_ = nullptr;
    QLabel *date_ = nullptr;
    QLabel *time_ = nullptr;
    QTimer *clock_ = nullptr;
    QDate today_;
};

// Creates the calendar window hidden, starts its clock and binds
// "Календарь" (Ctrl+Alt+K) to it.
TCalendar *installCalendar(Shell &shell);

// Shows the calendar installed on `shell`'s window; for the other ways to it
// (the tray menu's "Календарь").
void showCalendar(Shell &shell);

}  // namespace velto::app
