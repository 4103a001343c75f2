"""The working modes come from the store at start-up: read-only mode
withdraws the editing commands (the text itself stays editable, only the
commands go), programmer mode shows its menu. Each run ends cleanly."""

import harness


class StoredModes(harness.Journey):

    def start_with(self, values, name):
        self.profile.write_settings({"setup": values})
        return self.start(name=name)

    def menu_item(self, program, caption):
        return harness.find(program.window, harness.pyatspi.ROLE_MENU_ITEM, caption,
                            showing=False)

    def enabled(self, acc):
        return harness.has_state(acc, harness.pyatspi.STATE_ENABLED)

    def test_read_only_mode(self):
        program = self.start_with({"Check1": "1"}, "velto-read-only")
        self.assertTrue(harness.name_of(program.window).startswith('[Режим "Только чтение"]'),
                        harness.name_of(program.window))
        self.assertFalse(self.enabled(self.menu_item(program, "Отменить")))
        self.assertFalse(self.enabled(self.menu_item(program, "Вставить")))
        self.assertFalse(self.enabled(program.button("Вырезать")))
        self.assertIsNone(harness.find_now(program.window, harness.pyatspi.ROLE_MENU_ITEM,
                                           "Кодировка"), "the Кодировка menu is shown")
        self.assertIsNone(harness.find_now(program.window, name="Панель форматирования"))

        program.focus_editor()
        self.desktop.type("abc")
        program.wait_text("abc")
        # Ctrl+Z went with its menu item. The key typed after it arrives only
        # once Ctrl+Z has been handled, so "abcd" shows that it did nothing.
        self.desktop.key("ctrl+z")
        self.desktop.type("d")
        program.wait_text("abcd")
        self.desktop.key("ctrl+Delete")
        program.answer("Сохранить документ?", "Нет")
        program.assert_exit_ok()

    def test_read_only_mode_stored_then_switched_off(self):
        # Every item the mode withdraws, as a click on the mode withdraws it
        # (the settings' own page "Форматирование +" among them), comes back
        # when the mode is switched off in the same run.
        program = self.start_with({"Check1": "1"}, "velto-read-only-off")
        items = ["Отменить", "Вставить", "Форматирование +"]
        for caption in items:
            self.assertFalse(self.enabled(self.menu_item(program, caption)), caption)
        program.activate()
        program.press("Настройки")
        dialog = program.window_titled("Настройки")
        box = harness.find(dialog, harness.pyatspi.ROLE_CHECK_BOX, "Только чтение")
        self.assertTrue(harness.has_state(box, harness.pyatspi.STATE_CHECKED))
        program.click(box)
        harness.wait_until(lambda: not harness.has_state(box, harness.pyatspi.STATE_CHECKED),
                           "the mode switched off")
        for caption in items:
            harness.wait_until(lambda: self.enabled(self.menu_item(program, caption)),
                               "%r enabled again" % caption)
        self.assertTrue(self.enabled(program.button("Вырезать")))
        harness.find(program.window, name="Панель форматирования")
        self.assertEqual(harness.name_of(program.window), "Текстовый редактор Velto")
        program.press("Отмена", dialog)
        self.desktop.key("ctrl+Delete")
        program.assert_exit_ok()

    def test_programmer_mode(self):
        program = self.start_with({"Check3": "1"}, "velto-programmer")
        self.assertTrue(harness.name_of(program.window).startswith('[Режим "Программист"]'),
                        harness.name_of(program.window))
        program.menu("Программист")
        harness.find(program.window, harness.pyatspi.ROLE_MENU_ITEM, "Синтаксис")
        self.desktop.key("Escape")
        self.desktop.key("ctrl+Delete")
        program.assert_exit_ok()


if __name__ == "__main__":
    harness.main()
