"""A Windows-1251 text file opened the three ways a user opens one (the
command line, Ctrl+O through the file dialog, the recent list), typed into
at its end and saved with Ctrl+S: the file keeps its code page and line ends
and gains exactly the typed letters."""

import harness

ORIGINAL = "Привет\r\n".encode(harness.CP1251)
# The line end after the last line belongs to that line, so Ctrl+End stops
# before it and the saved file ends with a line end again.
EXPECTED = "Приветabc\r\n".encode(harness.CP1251)


class OpenFile(harness.Journey):

    def edit_and_save(self, program, path):
        editor = program.wait_text("Привет", what="the file's text in the editor")
        # Right after opening nothing is selected, so a typed key adds to the
        # text instead of replacing it.
        self.assertEqual(harness.selection_count(editor), 0, "text selected right after opening")
        program.focus_editor()
        self.desktop.type("x")
        typed = harness.wait_value(lambda: harness.text_of(editor),
                                   lambda text: text and text != "Привет", "the typed key")
        self.assertEqual(len(typed), 7, "the typed key replaced text: %r" % typed)
        self.assertIn("Привет", typed)
        self.desktop.key("BackSpace")
        program.wait_text("Привет")

        program.click(editor)
        self.desktop.key("ctrl+End")
        self.desktop.type("abc")
        program.wait_text("Приветabc")
        self.desktop.key("ctrl+s")
        harness.wait_file(path, EXPECTED)
        self.desktop.key("ctrl+Delete")
        program.assert_exit_ok()

    def test_open_edit_save(self):
        path = self.path("greeting.txt")

        with self.subTest(way="Ctrl+O"):
            harness.write_bytes(path, ORIGINAL)
            program = self.start(name="velto-dialog")
            program.activate()
            self.desktop.key("ctrl+o")
            program.choose_file("Открыть файл", path)
            self.edit_and_save(program, path)

        with self.subTest(way="recent list"):
            harness.write_bytes(path, ORIGINAL)
            program = self.start(name="velto-recent")
            program.menu("Файл", "Недавние документы", path)
            self.edit_and_save(program, path)

        with self.subTest(way="command line"):
            harness.write_bytes(path, ORIGINAL)
            program = self.start(path, name="velto-argument")
            self.edit_and_save(program, path)


if __name__ == "__main__":
    harness.main()
