"""Two instances of the program on one file. B opens the file and is typed
into; A, opened on the same file, is typed into and saves first. B's save
then asks before overwriting: "Нет" leaves A's text in the file, "Да" writes
B's. A, which has no unsaved text, is offered the file B wrote and shows it."""

import harness

OVERWRITE = "изменён другой программой. Перезаписать?"
RELOAD = "изменён другой программой. Загрузить его заново?"


class ChangedOnDisk(harness.Journey):

    def type_at_end(self, program, text, expected):
        program.activate()
        program.focus_editor()
        self.desktop.key("ctrl+End")
        self.desktop.type(text)
        program.wait_text(expected)

    def test_the_second_save_asks(self):
        path = self.path("shared.txt")
        harness.write_bytes(path, b"shared\r\n")
        a = self.start(path, name="velto-a")
        a.wait_text("shared")
        b = self.start(path, name="velto-b")
        b.wait_text("shared")

        self.type_at_end(b, "B", "sharedB")
        self.type_at_end(a, "A", "sharedA")
        self.desktop.key("ctrl+s")
        harness.wait_file(path, b"sharedA\r\n")

        b.activate()
        self.desktop.key("ctrl+s")
        b.answer(OVERWRITE, "Нет")
        self.assertEqual(harness.read_bytes(path), b"sharedA\r\n")
        b.wait_text("sharedB")

        b.activate()
        self.desktop.key("ctrl+s")
        b.answer(OVERWRITE, "Да")
        harness.wait_file(path, b"sharedB\r\n")

        # A saved its text and has nothing unsaved: it offers B's file.
        a.answer(RELOAD, "Да")
        a.wait_text("sharedB")

        for program in (a, b):
            program.activate()
            self.desktop.key("ctrl+Delete")
            program.assert_exit_ok()
        self.assertEqual(harness.read_bytes(path), b"sharedB\r\n")


if __name__ == "__main__":
    harness.main()
