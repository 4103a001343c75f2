"""Replace-all through the replace dialog, then one Ctrl+Z: the text is
back as it was, and saving writes the original bytes."""

import harness

TEXT = "one cat two cat three cat"
ORIGINAL = (TEXT + "\r\n").encode(harness.CP1251)


class ReplaceUndo(harness.Journey):

    def test_replace_all_then_undo(self):
        path = self.path("pets.txt")
        harness.write_bytes(path, ORIGINAL)
        program = self.start(path)
        program.wait_text(TEXT)
        program.activate()

        self.desktop.key("ctrl+h")
        dialog = program.window_titled("Заменить")
        what = harness.find(dialog, harness.pyatspi.ROLE_TEXT, "Что:")
        harness.wait_until(lambda: harness.has_state(what, harness.pyatspi.STATE_FOCUSED),
                           "the search field's focus")
        self.desktop.type("cat")
        program.click(harness.find(dialog, harness.pyatspi.ROLE_TEXT, "Чем:"))
        self.desktop.type("dog")
        program.press("Заменить все", dialog)
        # Replace-all goes on until a search fails, and says so.
        program.answer('Не могу найти "cat"')
        program.wait_text("one dog two dog three dog")
        program.press("Отмена", dialog)
        harness.wait_closed(dialog, "the replace dialog")

        program.focus_editor()
        self.desktop.key("ctrl+z")
        program.wait_text(TEXT, what="the text before the replacement, after one undo")
        harness.write_bytes(path, b"")  # so that only a save can bring the bytes back
        self.desktop.key("ctrl+s")
        # That emptying was another program's change: the save asks first.
        program.answer("изменён другой программой", "Да")
        harness.wait_file(path, ORIGINAL)
        self.desktop.key("ctrl+Delete")
        program.assert_exit_ok()


if __name__ == "__main__":
    harness.main()
