"""A 20 MB Windows-1251 file opened from the command line, typed into at its
end while it is still being laid out, then given a new paragraph at its
start, and saved: the status bar counts the whole file, the end is in view
at once and stays there, and the file holds the typed letters and is
otherwise intact. Without a screen reader listening, new paragraphs at its
start leave every line where a click finds it."""

import harness

SIZE = 20 * 1024 * 1024
LINE = "Строка %07d: съешь же ещё этих мягких французских булок, да выпей чаю\r\n"


def make_text():
    lines, size, n = [], 0, 0
    while size < SIZE:
        line = (LINE % n).encode(harness.CP1251)
        lines.append(line)
        size += len(line)
        n += 1
    return b"".join(lines), (LINE % (n - 1)).rstrip("\r\n")


class LargeFile(harness.Journey):

    def test_type_at_the_end_of_20_mb(self):
        path = self.path("large.txt")
        original, last_line = make_text()
        harness.write_bytes(path, original)
        program = self.start(path)
        editor = program.editor()
        text = editor.queryText()
        # Reading 20 MB over the bus would take longer than the test: the
        # length and the last line tell that the whole file is in.
        expected_length = len(original.decode(harness.CP1251).replace("\r\n", "\n")) - 1
        harness.wait_until(lambda: text.characterCount == expected_length,
                           "the whole file in the editor", timeout=120)
        self.assertEqual(text.getText(expected_length - len(last_line), expected_length),
                         last_line)
        # Its words and characters are counted after it is shown, in steps,
        # and the status bar ends with the whole file's counts: twelve words
        # a line.
        lines = original.count(b"\r\n")
        program.wait_status(["Символы(No Enter) %d" % (len(original) - 2 * lines),
                             "Слова %d" % (12 * lines)])

        program.focus_editor()
        self.desktop.key("ctrl+End")
        self.desktop.type("xyz")
        harness.wait_until(lambda: text.getText(text.characterCount - 5, -1) ==
                           last_line[-2:] + "xyz", "the typed letters at the end", timeout=60)
        self.assert_caret_in_view(editor, text)
        # Long after the background layout has reached the end.
        self.desktop.key("Prior", "Prior", "Next", "Next")
        harness.time.sleep(8)
        self.assert_caret_in_view(editor, text)

        # A new paragraph at the start moves every line below it: the end
        # is still where the view goes and the caret shows.
        self.desktop.key("ctrl+Home")
        self.desktop.type("abc")
        self.desktop.key("Return")
        harness.wait_until(lambda: text.getText(0, 5) == "abc\nС", "the typed letters at the start")
        self.desktop.key("ctrl+End")
        self.assert_caret_in_view(editor, text)
        self.desktop.key("ctrl+s")
        harness.wait_file(path, b"abc\r\n" + original[:-2] + b"xyz\r\n", timeout=120)
        self.desktop.key("ctrl+Delete")
        program.assert_exit_ok(timeout=60)

    def test_new_paragraphs_at_the_start_unheard(self):
        """With no screen reader listening, as for most users, new paragraphs
        at the start of the file, soon after it opened, move every line below
        at once: a click finds the line that now lies under the pointer."""
        path = self.path("large.txt")
        original, _ = make_text()
        harness.write_bytes(path, original)
        program = self.start(path, listened=False)
        x, y, width, height = program.x_geometry()
        # At the left edge of a line in the middle of the text.
        point = (x + 8, y + height * 3 // 5)
        lines = original.split(b"\r\n")

        def saved_after(added):
            size = len(original) + added
            harness.wait_until(lambda: harness.os.path.getsize(path) == size, "the file saved",
                               timeout=120)
            with open(path, "rb") as f:
                return f.read().split(b"\r\n")

        # The first click gives the window the keyboard; the second places
        # the caret.
        self.desktop.click_at(*point)
        harness.time.sleep(1)
        self.desktop.click_at(*point)
        self.desktop.key("Home")
        self.desktop.type("A")
        self.desktop.key("ctrl+s")
        saved = saved_after(1)
        below = next(i for i, (new, old) in enumerate(zip(saved, lines)) if new != old)
        self.assertEqual(saved[below], b"A" + lines[below])
        self.assertGreaterEqual(below, 3)

        # Three lines more at the start: the line that lay three lines
        # higher now lies under the pointer.
        self.desktop.key("ctrl+Home", "Return", "Return", "Return")
        self.desktop.click_at(*point)
        self.desktop.key("Home")
        self.desktop.type("B")
        self.desktop.key("ctrl+s")
        saved = saved_after(1 + 3 * 2 + 1)
        self.assertEqual(saved[:3], [b"", b"", b""])
        self.assertEqual(len(saved), len(lines) + 3)
        changed = [i for i, (new, old) in enumerate(zip(saved[3:], lines)) if new != old]
        self.assertEqual(changed, [below - 3, below])
        self.assertEqual(saved[3 + below - 3], b"B" + lines[below - 3])
        self.assertEqual(saved[3 + below], b"A" + lines[below])
        self.desktop.key("ctrl+Delete")
        program.assert_exit_ok(timeout=60)

    def assert_caret_in_view(self, editor, text):
        """The letter before the caret lies inside the editor on the screen."""
        def inside():
            x, y, w, h = text.getCharacterExtents(text.caretOffset - 1,
                                                  harness.pyatspi.DESKTOP_COORDS)
            ex, ey, ew, eh = harness.extents(editor)
            return ey <= y and y + h <= ey + eh and ex <= x <= ex + ew
        harness.wait_until(inside, "the caret in view", timeout=10)


if __name__ == "__main__":
    harness.main()
