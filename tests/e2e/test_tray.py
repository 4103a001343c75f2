"""The notification area: with "Сворачивать в трей" on, a minimised window
leaves the task bar for the tray and says so in a balloon; a double click on
the icon brings it back with the keys in the text, and the icon's menu holds
the tools. Without a notification area the window minimises as usual."""

import os
import subprocess

import harness

MAIN = "Текстовый редактор Velto"


class Tray(harness.Journey):

    def start_with_tray_setting(self, name):
        store = os.path.join(self.profile.config, "Velto")
        os.makedirs(store, exist_ok=True)
        harness.write_bytes(os.path.join(store, "registry.reg"),
                            harness.registry_text({"setup": {"Check5": "1"}}))
        return self.start(name=name)

    def start_notification_area(self):
        trayer = self.desktop._spawn("trayer", [
            "trayer", "--edge", "bottom", "--align", "right", "--widthtype", "request",
            "--height", "32", "--SetDockType", "true", "--expand", "false"])
        self.addCleanup(lambda: (trayer.terminate(), trayer.wait()))
        return harness.wait_until(lambda: self.x_windows("^panel$"), "the notification area")[0]

    def x_windows(self, name, pid=None):
        args = ["xdotool", "search", "--onlyvisible"]
        if pid:
            args += ["--pid", str(pid)]
        found = subprocess.run(args + ["--name", name], env=self.desktop.env,
                               capture_output=True, text=True, timeout=60)
        return found.stdout.split()

    def colour_over(self, px, py):
        """The mean colour of the screen just above and left of the
        notification area, where the balloon and the icon's menu show."""
        shot = self.path("screen.png")
        self.desktop.screenshot(shot)
        out = subprocess.run(
            ["convert", shot, "-crop", "200x60+%d+%d" % (px - 220, py - 100), "+repage",
             "-scale", "1x1!", "-format", "%[fx:int(255*r)] %[fx:int(255*g)] %[fx:int(255*b)]",
             "info:"], capture_output=True, text=True, timeout=60).stdout.split()
        return tuple(int(v) for v in out) if len(out) == 3 else (0, 0, 0)

    def main_window(self, program):
        # The tray icon's own small window may carry the program's title too.
        def area(w):
            _, _, width, height = self.geometry(w)
            return width * height
        return max(self.x_windows("^%s$" % MAIN, program.process.pid), key=area)

    def wm_state(self, window):
        out = subprocess.run(["xprop", "-id", window, "WM_STATE"], env=self.desktop.env,
                             capture_output=True, text=True, timeout=60).stdout
        for state in ("Normal", "Iconic", "Withdrawn"):
            if "window state: " + state in out:
                return state
        return "Withdrawn"

    def icon_centre(self, panel):
        # The program's icon is the only one in the area.
        x, y, width, height = self.geometry(panel)
        return x + width // 2, y + height // 2

    def geometry(self, window):
        out = subprocess.run(["xdotool", "getwindowgeometry", "--shell", window],
                             env=self.desktop.env, capture_output=True, text=True,
                             check=True, timeout=60).stdout
        values = dict(line.split("=", 1) for line in out.split())
        return tuple(int(values[k]) for k in ("X", "Y", "WIDTH", "HEIGHT"))

    def test_minimise_to_the_tray_and_back(self):
        panel = self.start_notification_area()
        program = self.start_with_tray_setting("velto-tray")
        editor = program.focus_editor()
        self.desktop.type("abc")
        program.wait_text("abc")
        window = self.main_window(program)

        self.desktop.xdotool("windowminimize", window)
        # Off the task bar: the window is withdrawn, not iconified.
        harness.wait_until(lambda: self.wm_state(window) == "Withdrawn",
                           "the window gone to the tray")
        # The balloon (drawn by Qt itself beside a plain notification area,
        # out of a screen reader's reach) shows over the icon, on the bare
        # desktop: the place just above the icon turns from black to the
        # balloon's light colour. Its texts are the program's own, checked
        # where they are built.
        px, py, _, _ = self.geometry(panel)
        harness.wait_until(lambda: min(self.colour_over(px, py)) > 150,
                           "the balloon over the icon")

        x, y = self.icon_centre(panel)
        self.desktop.xdotool("mousemove", str(x), str(y), "click", "--repeat", "2",
                             "--delay", "80", "1")
        harness.wait_until(lambda: self.wm_state(window) == "Normal", "the window back")
        harness.wait_until(lambda: harness.has_state(editor, harness.pyatspi.STATE_FOCUSED),
                           "the keys in the text")
        self.desktop.type("d")
        program.wait_text("abcd")

        # The icon's menu, by the right button; its last item, reached with
        # the keys, is "Выход". (Its items are listed by the unit tests: the
        # menu of a notification-area icon does not reach the screen reader.)
        before = self.colour_over(px, py)
        self.desktop.xdotool("mousemove", str(x), str(y), "click", "3")
        harness.wait_until(lambda: self.colour_over(px, py) != before, "the tray menu open")
        self.desktop.key("Up", "Return")
        program.answer("Сохранить документ?", "Нет")
        program.assert_exit_ok()

    def test_without_a_notification_area_the_window_minimises(self):
        program = self.start_with_tray_setting("velto-no-tray")
        window = self.main_window(program)
        self.desktop.xdotool("windowminimize", window)
        harness.wait_until(lambda: self.wm_state(window) == "Iconic", "the window minimised")
        self.desktop.xdotool("windowactivate", window)
        harness.wait_until(lambda: self.wm_state(window) == "Normal", "the window back")
        program.focus_editor()
        self.desktop.type("x")
        program.wait_text("x")
        self.desktop.key("ctrl+Delete")
        program.answer("Сохранить документ?", "Нет")
        program.assert_exit_ok()


if __name__ == "__main__":
    harness.main()
