"""The status bar read through the accessibility bus: each panel's name is
the text it shows, so a screen reader hears the counts and the file's path,
and they follow the sheet in view."""

import harness


def counts(chars, chars_with_breaks, lines, words):
    return ["Символы(No Enter) %d" % chars, "Символы(with Enter) %d" % chars_with_breaks,
            "Строки %d" % lines, "Слова %d" % words]


class StatusPanels(harness.Journey):

    def test_panels_read_their_values(self):
        path = self.path("counts.txt")
        harness.write_bytes(path, "alpha beta\r\nгамма\r\n".encode(harness.CP1251))
        program = self.start(path)
        program.wait_text("alpha beta\nгамма")
        program.wait_status(counts(15, 17, 2, 3) + [path])

        # A new sheet (the Insert key) has no file and counts its own text.
        program.activate()
        self.desktop.key("Insert")
        program.tab("Новый лист" + " " * 9)
        program.wait_text("")
        program.focus_editor()
        self.desktop.type_lines("one two", "three")
        program.wait_text("one two\nthree")
        program.wait_status(counts(12, 14, 2, 3))
        self.assertNotIn(path, program.status_panels())

        self.desktop.key("ctrl+Delete")
        program.answer("Сохранить документ?", "Нет")
        program.assert_exit_ok()


if __name__ == "__main__":
    harness.main()
