"""The calendar (Ctrl+Alt+K) shows today's date in the user's short date
form and the time of its clock, which keeps going while the window is open."""

import datetime
import re

import harness

at = None  # pyatspi, once the desktop runs


class Calendar(harness.Journey):

    def setUp(self):
        super().setUp()
        global at
        at = harness.pyatspi

    def test_calendar_shows_today(self):
        # A Russian user: the date reads day.month.year.
        program = self.start(env={"LC_ALL": "ru_RU.UTF-8", "LANG": "ru_RU.UTF-8"})
        program.activate()
        before = datetime.date.today()
        self.desktop.key("ctrl+alt+k")
        calendar = program.window_titled("Календарь")
        labels = lambda: [harness.name_of(a)
                          for a in harness.find_all_now(calendar, at.ROLE_LABEL)]
        shown = harness.wait_value(labels, lambda names: any(
            re.fullmatch(r"\d\d:\d\d:\d\d", n) for n in names), "the clock's time")
        after = datetime.date.today()
        today = {day.strftime("%d.%m.%Y") for day in (before, after)}
        self.assertTrue(today & set(shown), "no label shows today, %s: %r" % (today, shown))
        # The clock goes on while the window is open.
        first = next(n for n in shown if re.fullmatch(r"\d\d:\d\d:\d\d", n))
        harness.wait_value(labels, lambda names: first not in names, "the next second")

        self.desktop.key("Escape")
        harness.wait_closed(calendar, "the calendar")
        program.activate()
        self.desktop.key("ctrl+Delete")
        program.assert_exit_ok()


if __name__ == "__main__":
    harness.main()
