"""Two changed sheets at exit: Cancel keeps the program running with both
files untouched; exiting again, Yes saves the first sheet's file and No
leaves the second one's as it was."""

import harness

PROMPT = "Сохранить документ?"
MAIN = "Главный лист "


class UnsavedSheets(harness.Journey):

    def test_exit_asks_for_each_changed_sheet(self):
        first, second = self.path("first.txt"), self.path("second.txt")
        harness.write_bytes(first, b"first\r\n")
        harness.write_bytes(second, b"second\r\n")

        program = self.start(first)
        program.wait_text("first")
        program.activate()
        self.desktop.key("ctrl+o")
        program.choose_file("Открыть файл", second)
        program.tab("second.txt")
        program.wait_text("second")
        # A file named on the command line goes into the main sheet, which
        # keeps its caption; an opened one gets a sheet named after it.
        sheets = {MAIN: "first", "second.txt": "second"}
        for caption, text in sheets.items():
            program.click(program.tab(caption))
            program.click(program.editor())
            self.desktop.key("ctrl+End")
            self.desktop.type("!")
            program.wait_text(text + "!")

        def asking_about(text):
            # The question concerns the sheet in view.
            program.message(PROMPT)
            program.wait_text(text, what="the sheet holding %r in view" % text)

        self.desktop.key("ctrl+Delete")
        asking_about("first!")
        program.answer(PROMPT, "Отмена")
        program.main_window()
        self.assertTrue(program.alive(), "the program ended although the exit was cancelled")
        self.assertEqual(harness.read_bytes(first), b"first\r\n")
        self.assertEqual(harness.read_bytes(second), b"second\r\n")

        program.activate()
        self.desktop.key("ctrl+Delete")
        asking_about("first!")
        program.answer(PROMPT, "Да")
        asking_about("second!")
        program.answer(PROMPT, "Нет")
        program.assert_exit_ok()
        self.assertEqual(harness.read_bytes(first), b"first!\r\n")
        self.assertEqual(harness.read_bytes(second), b"second\r\n")


if __name__ == "__main__":
    harness.main()
