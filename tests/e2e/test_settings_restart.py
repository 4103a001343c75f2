"""A setting changed in the settings dialog and saved there survives a
restart: it is in the store's file, the next run acts on it, and the dialog
shows it again."""

import os
import re

import harness

BOX = "Убрать панель форматирования"
PANEL = "Панель форматирования"


class SettingsRestart(harness.Journey):

    def open_interface_page(self, program):
        program.activate()
        program.press("Настройки")  # the toolbar button
        dialog = program.window_titled("Настройки")
        program.click(harness.find(dialog, harness.pyatspi.ROLE_PAGE_TAB, "Интерфейс"))
        return dialog, harness.find(dialog, harness.pyatspi.ROLE_CHECK_BOX, BOX)

    def panel_shown(self, program):
        return harness.find_now(program.window, name=PANEL) is not None

    def test_checkbox_survives_restart(self):
        store = os.path.join(self.profile.config, "Velto", "registry.reg")
        program = self.start()
        self.assertTrue(self.panel_shown(program), "the formatting panel is hidden at first")
        dialog, box = self.open_interface_page(program)
        self.assertFalse(harness.has_state(box, harness.pyatspi.STATE_CHECKED))
        program.click(box)
        harness.wait_until(lambda: harness.has_state(box, harness.pyatspi.STATE_CHECKED),
                           "the box to be ticked")
        harness.wait_until(lambda: not self.panel_shown(program), "the panel to hide")
        program.press("Сохранить настройки", dialog)
        harness.wait_closed(dialog, "the settings dialog")
        text = harness.read_bytes(store).decode("utf-8-sig")
        self.assertRegex(text, r'\[HKEY_CURRENT_USER\\Velto\\setup\][^\[]*"Check22"="1"')
        self.desktop.key("ctrl+Delete")
        program.assert_exit_ok()

        program = self.start(name="velto-restarted")
        program.editor()  # the window is laid out: a missing panel is hidden, not late
        self.assertFalse(self.panel_shown(program), "the formatting panel is back after a restart")
        dialog, box = self.open_interface_page(program)
        self.assertTrue(harness.has_state(box, harness.pyatspi.STATE_CHECKED),
                        "the box is not ticked after a restart")
        program.press("Отмена", dialog)
        harness.wait_closed(dialog, "the settings dialog")
        self.desktop.key("ctrl+Delete")
        program.assert_exit_ok()
        self.assertRegex(harness.read_bytes(store).decode("utf-8-sig"), r'"Check22"="1"')


if __name__ == "__main__":
    harness.main()
