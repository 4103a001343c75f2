"""Files named on the command line whose names are the file system's bytes
as they come: Windows-1251 bytes from an old archive, which are no UTF-8, and
a name of 255 bytes, the longest there is. Each opens in the window, is typed
into and saved under its very own name, with nothing left beside it."""

import os

import harness

CP1251_NAME = "Привет.txt".encode(harness.CP1251)
LONG_NAME = b"n" * 251 + b".txt"


class FileNames(harness.Journey):

    def open_type_save(self, name, shown_name):
        # A folder of its own, so that anything a save leaves shows.
        folder = os.fsencode(self.path("docs"))
        os.makedirs(folder, exist_ok=True)
        path = os.path.join(folder, name)
        harness.write_bytes(path, "Привет\r\n".encode(harness.CP1251))
        program = self.start(os.fsdecode(path), name="velto-%d" % len(name))
        program.wait_text("Привет")
        # The path reads as the window shows names that are no UTF-8.
        program.wait_status([self.path("docs") + "/" + shown_name])
        program.activate()
        program.focus_editor()
        self.desktop.key("ctrl+End")
        self.desktop.type("!")
        program.wait_text("Привет!")
        self.desktop.key("ctrl+s")
        harness.wait_file(path, "Привет!\r\n".encode(harness.CP1251))
        self.desktop.key("ctrl+Delete")
        program.assert_exit_ok()
        self.assertEqual(os.listdir(folder), [name])
        os.remove(path)

    def test_windows_1251_name(self):
        self.open_type_save(CP1251_NAME, "\\xCF\\xF0\\xE8\\xE2\\xE5\\xF2.txt")

    def test_name_of_255_bytes(self):
        self.open_type_save(LONG_NAME, LONG_NAME.decode())


if __name__ == "__main__":
    harness.main()
