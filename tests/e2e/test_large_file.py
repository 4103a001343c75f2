"""A 20 MB Windows-1251 file opened from the command line, typed into at its
end and saved: the file ends with the typed letters and is otherwise intact."""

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

        program.focus_editor()
        self.desktop.key("ctrl+End")
        self.desktop.type("xyz")
        harness.wait_until(lambda: text.getText(text.characterCount - 5, -1) ==
                           last_line[-2:] + "xyz", "the typed letters at the end", timeout=60)
        self.desktop.key("ctrl+s")
        harness.wait_file(path, original[:-2] + b"xyz\r\n", timeout=120)
        self.desktop.key("ctrl+Delete")
        program.assert_exit_ok(timeout=60)


if __name__ == "__main__":
    harness.main()
