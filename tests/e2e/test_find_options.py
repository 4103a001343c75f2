"""Find with case not mattering, then replace whole words only, by keyboard
through the options of the find and replace windows; the saved file holds
exactly the replaced text."""

import harness

TEXT = "Кот спит. кот ест, котёнок играет."
ORIGINAL = (TEXT + "\r\n").encode(harness.CP1251)
REPLACED_ONE = "пёс спит. кот ест, котёнок играет."
REPLACED_ALL = "пёс спит. пёс ест, котёнок играет."


def selection(editor):
    return tuple(editor.queryText().getSelection(0))


class FindOptions(harness.Journey):

    def wait_selection(self, editor, expected):
        harness.wait_value(lambda: selection(editor), lambda s: s == expected,
                           "the selection %r" % (expected,))

    def check_box(self, dialog, name):
        return harness.find(dialog, harness.pyatspi.ROLE_CHECK_BOX, name,
                            what="the check box %r" % name)

    def wait_checked(self, box, checked):
        harness.wait_until(lambda: harness.has_state(box, harness.pyatspi.STATE_CHECKED)
                           == checked, "%r %s" % (harness.name_of(box),
                                                  "ticked" if checked else "not ticked"))

    def focus_field(self, dialog, name):
        field = harness.find(dialog, harness.pyatspi.ROLE_TEXT, name)
        harness.wait_until(lambda: harness.has_state(field, harness.pyatspi.STATE_FOCUSED),
                           "the focus in %r" % name)
        return field

    def fill(self, field, text):
        """Types `text` into the focused `field`. A letter that is not on the
        keyboard's map is typed through a key mapped for it on the spot, and
        the program may see the key before the new map: such a field is
        typed again."""
        for attempt in range(3):
            self.desktop.key("ctrl+a")
            self.desktop.type(text)
            try:
                harness.wait_value(lambda: harness.text_of(field), lambda t: t == text,
                                   "%r typed" % text, timeout=5)
                return
            except harness.Timeout:
                if attempt == 2:
                    raise

    def test_find_without_case_then_replace_whole_words(self):
        path = self.path("pets.txt")
        harness.write_bytes(path, ORIGINAL)
        program = self.start(path)
        editor = program.wait_text(TEXT)
        program.activate()

        # Find: the options start as the plain search.
        self.desktop.key("ctrl+f")
        find = program.window_titled("Найти")
        what = self.focus_field(find, "Что:")
        match_case = self.check_box(find, "Учитывать регистр")
        self.wait_checked(match_case, True)
        self.wait_checked(self.check_box(find, "Только слово целиком"), False)
        harness.find(find, harness.pyatspi.ROLE_PANEL, "Направление")
        down = harness.find(find, harness.pyatspi.ROLE_RADIO_BUTTON, "Вниз")
        harness.wait_until(lambda: harness.has_state(down, harness.pyatspi.STATE_CHECKED),
                           "downwards chosen")
        harness.find(find, harness.pyatspi.ROLE_RADIO_BUTTON, "Вверх")
        self.fill(what, "КОТ")
        self.desktop.key("Tab", "space")
        self.wait_checked(match_case, False)
        program.press("Найти далее", find)
        self.wait_selection(editor, (0, 3))
        program.press("Найти далее", find)
        self.wait_selection(editor, (10, 13))
        program.press("Отмена", find)
        harness.wait_closed(find, "the find window")

        # Replace whole words, case not mattering, all by keyboard.
        program.activate()
        self.desktop.key("ctrl+h")
        dialog = program.window_titled("Заменить")
        self.fill(self.focus_field(dialog, "Что:"), "кот")
        self.desktop.key("Tab")
        self.fill(self.focus_field(dialog, "Чем:"), "пёс")
        self.desktop.key("Tab", "space", "Tab", "space")
        self.wait_checked(self.check_box(dialog, "Учитывать регистр"), False)
        self.wait_checked(self.check_box(dialog, "Только слово целиком"), True)
        # "котёнок" is no whole word: after the match found last nothing more.
        program.press("Найти далее", dialog)
        program.answer('Больше не найдено  "кот" В тексте :(')
        self.wait_selection(editor, (10, 13))
        program.press("Найти далее", dialog)
        self.wait_selection(editor, (0, 3))
        program.press("Заменить", dialog)
        program.wait_text(REPLACED_ONE)
        program.press("Заменить все", dialog)
        program.answer('Не могу найти "кот" в тексте')
        program.wait_text(REPLACED_ALL)
        program.press("Отмена", dialog)
        harness.wait_closed(dialog, "the replace window")

        program.focus_editor()
        harness.write_bytes(path, b"")  # so that only a save can bring the bytes back
        self.desktop.key("ctrl+s")
        # That emptying was another program's change: the save asks first.
        program.answer("изменён другой программой", "Да")
        harness.wait_file(path, (REPLACED_ALL + "\r\n").encode(harness.CP1251))
        self.desktop.key("ctrl+Delete")
        program.assert_exit_ok()


if __name__ == "__main__":
    harness.main()
