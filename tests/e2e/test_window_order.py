"""Which window the user meets and where the keyboard is: after a failed
open the keys act in the editor, a message box is never hidden under the
always-on-top sheets dialog, a box that changes the main window's frame
never hides the window, and each window's frame has the buttons it should."""

import os
import subprocess

import harness

at = None  # pyatspi, once the desktop runs

ERROR_WINDOW = "Ошибка в программе Velto"
SERVICE = "Velto Message Service"


class WindowOrder(harness.Journey):

    def setUp(self):
        super().setUp()
        global at
        at = harness.pyatspi

    def x_windows(self, program, title):
        """The program's shown X windows titled exactly `title`."""
        found = subprocess.run(["xdotool", "search", "--onlyvisible", "--pid",
                                str(program.process.pid), "--name", "^%s$" % title],
                               env=self.desktop.env, capture_output=True, text=True, timeout=60)
        return [int(i) for i in found.stdout.split()]

    def x_window(self, program, title):
        return harness.wait_until(lambda: (self.x_windows(program, title) or [None])[-1],
                                  "the X window %r" % title)

    def root_property(self, name):
        return subprocess.run(["xprop", "-root", name], env=self.desktop.env,
                              capture_output=True, text=True, timeout=60).stdout

    def motif_functions(self, window):
        """The title-bar functions the program asks of the window manager
        (the Motif hints that window managers read), or None for all."""
        out = subprocess.run(["xprop", "-id", str(window), "_MOTIF_WM_HINTS"],
                             env=self.desktop.env, capture_output=True, text=True,
                             timeout=60).stdout
        flags, functions = [int(v, 16) for v in out.split("=", 1)[1].split(",")[:2]]
        if not flags & 1 or functions & 1:
            return None
        names = {2: "RESIZE", 4: "MOVE", 8: "MINIMIZE", 16: "MAXIMIZE", 32: "CLOSE"}
        return {name for bit, name in names.items() if functions & bit}

    def allowed_actions(self, window):
        """What the window manager lets the user do with the window, as it
        tells the desktop (its title-bar buttons among them)."""
        out = subprocess.run(["xprop", "-id", str(window), "_NET_WM_ALLOWED_ACTIONS"],
                             env=self.desktop.env, capture_output=True, text=True,
                             timeout=60).stdout
        return {a.strip().replace("_NET_WM_ACTION_", "") for a in out.split("=", 1)[-1].split(",")
                if "_NET_WM_ACTION_" in a}

    def stacking(self):
        """The managed windows, bottom to top."""
        out = self.root_property("_NET_CLIENT_LIST_STACKING")
        return [int(w, 16) for w in out.split("#", 1)[-1].replace(",", " ").split()]

    def font_shown(self, program):
        # The font list is the window's only list box; a screen reader reads
        # the font chosen as its name.
        combo = harness.find(program.window, at.ROLE_COMBO_BOX, what="the font list")
        return harness.name_of(combo)

    def test_failed_open_from_the_recent_list_leaves_the_keys_to_the_editor(self):
        gone = self.path("gone.txt")
        harness.write_bytes(gone, b"gone\r\n")
        program = self.start()
        program.activate()
        self.desktop.key("ctrl+o")
        program.choose_file("Открыть файл", gone)
        program.wait_text("gone")
        font = self.font_shown(program)
        os.remove(gone)

        program.menu("Файл", "Недавние документы", gone)
        box = program.window_titled(ERROR_WINDOW)
        # The error window is sized to its content: nothing to maximise.
        self.assertNotIn("MAXIMIZE_HORZ",
                         self.allowed_actions(self.x_window(program, ERROR_WINDOW)))
        program.press("Продолжить работу", box)
        harness.wait_closed(box, "the error window")

        # The sheet made for the file is gone and the keys act in the text,
        # not in the font list (where Down would change the whole font).
        editor = program.editor()
        harness.wait_until(lambda: harness.has_state(editor, at.STATE_FOCUSED),
                           "the editor to have the keyboard")
        self.desktop.key("Down", "ctrl+End")
        self.desktop.type("!")
        program.wait_text("gone!")
        self.assertEqual(self.font_shown(program), font)
        self.desktop.key("ctrl+Delete")
        program.answer("Сохранить документ?", "Нет")
        program.assert_exit_ok()

    def test_a_message_box_shows_above_the_sheets_dialog(self):
        program = self.start()
        program.focus_editor()
        self.desktop.type("text")
        program.wait_text("text")
        self.desktop.key("ctrl+alt+g")
        panel = program.window_titled("Листы")
        panel_id = self.x_window(program, "Листы")
        # Back in the main window by a click on its text, with the sheets
        # dialog on top of it.
        box = harness.extents(program.editor())
        self.desktop.click_at(box.x + 60, box.y + 10)
        harness.wait_until(lambda: harness.has_state(program.window, at.STATE_ACTIVE),
                           "the main window active")
        self.desktop.key("ctrl+n")
        program.message("Этот лист НЕ пуст")
        box_id = self.x_window(program, SERVICE)
        harness.wait_until(lambda: self.stacking().index(box_id) > self.stacking().index(panel_id),
                           "the message box above the sheets dialog")
        self.desktop.screenshot(self.path("box-over-sheets-dialog.png"))
        # A click lands on the box's button, not on the dialog over it.
        program.answer("Этот лист НЕ пуст", "Отмена")
        program.wait_text("text")
        program.click(harness.find(panel, at.ROLE_PUSH_BUTTON,
                                   "Отмена", what="the sheets dialog's Отмена"))
        harness.wait_closed(panel, "the sheets dialog")
        self.desktop.key("ctrl+Delete")
        program.answer("Сохранить документ?", "Нет")
        program.assert_exit_ok()

    def test_forbidding_the_close_button_keeps_the_window_shown(self):
        program = self.start()
        main_id = self.x_window(program, "Текстовый редактор Velto")
        program.activate()
        program.press("Настройки")
        dialog = program.window_titled("Настройки")
        # A tool window asks for a close button and nothing to minimise or
        # maximise; being of a fixed size, the window manager offers neither
        # maximising nor resizing.
        settings = self.x_window(program, "Настройки")
        self.assertEqual(self.motif_functions(settings), {"CLOSE", "MOVE", "RESIZE"})
        self.assertNotIn("MAXIMIZE_HORZ", self.allowed_actions(settings))
        self.assertNotIn("RESIZE", self.allowed_actions(settings))
        self.assertIn("CLOSE", self.motif_functions(main_id))
        box = harness.find(dialog, at.ROLE_CHECK_BOX, "Запретить закрывать главное окно")
        program.click(box)
        harness.wait_until(lambda: harness.has_state(box, at.STATE_CHECKED), "the box ticked")
        # The window is made anew with every button but close.
        harness.wait_value(
            lambda: [self.motif_functions(w)
                     for w in self.x_windows(program, "Текстовый редактор Velto")],
            lambda hints: {"MINIMIZE", "MAXIMIZE", "MOVE", "RESIZE"} in hints,
            "the main window without its close button")
        program.press("Отмена", dialog)
        harness.wait_until(lambda: harness.find_now(
            program.app(), name="Настройки",
            pred=lambda a: harness.role_of(a) in harness.WINDOW_ROLES) is None,
            "the settings dialog to close")
        # The window is on screen (the box's change lives on until saved or
        # the program ends): the user sees it, reaches it and can leave.
        self.assertTrue(harness.is_showing(program.main_window()))
        self.desktop.screenshot(self.path("after-cancel.png"))
        program.focus_editor()
        self.desktop.type("still here")
        program.wait_text("still here")
        self.desktop.key("ctrl+Delete")
        program.answer("Вы уверены что хотите выйти", "Да")
        program.answer("Сохранить документ?", "Нет")
        program.assert_exit_ok()


if __name__ == "__main__":
    harness.main()
